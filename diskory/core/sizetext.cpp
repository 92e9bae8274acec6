/*
 * Formats a byte count with a unit, choosing the unit by size and rounding the quotient in
 * integers.
 */
#include "diskory/core/sizetext.h"

namespace diskory {
namespace {

std::int64_t divideHalfToEven(std::int64_t count, std::int64_t divisor)
{
    // Only reached with count > divisor > 0.
    std::int64_t quotient = count / divisor;
    const std::int64_t twiceRest = (count % divisor) * 2;
    if (twiceRest > divisor || (twiceRest == divisor && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

} // namespace

QString SizeText(std::int64_t count)
{
    // Both limits are exclusive: 1048576 itself gives "1024KB" and 1024 gives "1024Byte".
    if (count > 1048576)
        return QString::number(divideHalfToEven(count, 1048576)) + QLatin1String("MB");
    if (count > 1024)
        return QString::number(divideHalfToEven(count, 1024)) + QLatin1String("KB");
    return QString::number(count) + QLatin1String("Byte");
}

} // namespace diskory
