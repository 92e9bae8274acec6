/*
 * Turns byte counts into short texts. The caching operator picks its slot with the thresholds and
 * rounding of SizeText, so counts that share a slot also share a text.
 */
#include "diskory/core/size_text.h"

namespace diskory {
namespace {

std::int64_t divideHalfToEven(std::int64_t count, std::int64_t divisor)
{
    // Only reached with count > divisor > 0.
    std::int64_t quotient = count / divisor;
    // Doubling the rest finds a half without fractions: 2560 / 1024 is 2 rest 512, a tie, and the
    // even 2 stays; 3584 / 1024 ties at 3, which becomes 4.
    const std::int64_t twiceRest = (count % divisor) * 2;
    if (twiceRest > divisor || (twiceRest == divisor && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

} // namespace

QString SizeText(std::int64_t count)
{
    if (count > 1048576)
        return QString::number(divideHalfToEven(count, 1048576)) + QLatin1String("MB");
    if (count > 1024)
        return QString::number(divideHalfToEven(count, 1024)) + QLatin1String("KB");
    return QString::number(count) + QLatin1String("Byte");
}

QString SharedSizeTexts::operator()(std::int64_t count)
{
    QString* slot = nullptr;
    if (count >= 0 && count <= 1024)
        slot = &m_bytes[static_cast<std::size_t>(count)];
    else if (count > 1024 && count <= 1048576)
        slot = &m_kilobytes[static_cast<std::size_t>(divideHalfToEven(count, 1024))];
    else if (count > 1048576)
        slot = &m_others[divideHalfToEven(count, 1048576)];  // from 1 up
    else
        slot = &m_others[count];  // below 0: keys of their own
    // Null marks a slot not filled yet; SizeText always returns a text with a unit, so a filled
    // slot is never null.
    if (slot->isNull())
        *slot = SizeText(count);
    return *slot;
}

} // namespace diskory
