#include "diskory/print/page_fit.h"

#include <algorithm>
#include <cmath>

namespace diskory {

namespace {

// Far beyond any screen, small enough that every sum of two such values fits an int.
constexpr double kMaxPixels = 1 << 24;

// Nearest integer, halves to even (the default floating-point rounding mode), kept in range.
int roundEven(double value)
{
    if (!(value > -kMaxPixels))  // also catches NaN
        return static_cast<int>(-kMaxPixels);
    return static_cast<int>(std::nearbyint(std::min(value, kMaxPixels)));
}

int atLeastOne(int value)
{
    return std::max(value, 1);
}

} // namespace

PageSizeMm PrintableAreaMm(const QPageLayout& layout)
{
    const QRectF area = layout.paintRect(QPageLayout::Millimeter);
    // The layout works in points internally; a page of exactly 277 mm can come back a hair short.
    constexpr double kSlack = 1e-3;
    const auto wholeMm = [](double mm) { return std::max(0, static_cast<int>(std::floor(mm + kSlack))); };
    return {wholeMm(area.width()), wholeMm(area.height())};
}

std::optional<QRect> FitPreviewPage(QSize client, PageSizeMm page)
{
    if (page.width <= 0 || page.height <= 0)
        return std::nullopt;

    const int cw = client.width();
    const int ch = client.height();

    // Both ratios are single-precision values; the products and quotients below are worked out in
    // double from those single-precision ratios.
    const float r = static_cast<float>(page.width) / static_cast<float>(page.height);
    const float q = static_cast<float>(atLeastOne(cw - 5)) / static_cast<float>(atLeastOne(ch - 35));

    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    if (q < r) {
        width = atLeastOne(cw - 20);
        height = atLeastOne(roundEven(width / static_cast<double>(r)));
        left = 5;
        top = roundEven(ch / 2.0 + 8 - height / 2.0);
    } else {
        height = atLeastOne(ch - 45);
        width = atLeastOne(roundEven(height * static_cast<double>(r)));
        top = 35;
        left = roundEven(cw / 2.0 - width / 2.0);
    }
    return QRect(left, top, width, height);
}

} // namespace diskory
