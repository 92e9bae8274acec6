#pragma once
// Where the preview's page goes in the preview window, and the printable area in millimetres.
//
// Pure functions: no window, no printer. The window reads the page size from its printer and the
// client size from itself and hands both in, so the arithmetic can be checked on its own.

#include <QPageLayout>
#include <QRect>
#include <QSize>

#include <optional>

namespace diskory {

// The printable area of a page in whole millimetres, rounded down.
struct PageSizeMm {
    int width = 0;
    int height = 0;

    friend bool operator==(const PageSizeMm&, const PageSizeMm&) = default;
};

[[nodiscard]] PageSizeMm PrintableAreaMm(const QPageLayout& layout);

// The paint area for the whole printable page inside a client area of `client` pixels: as large as
// the window allows with the page's proportions kept, below the tool panel. When the width decides,
// the area keeps 5 pixels on the left and 15 on the right and its middle lies 8 pixels below the
// client area's middle; when the height decides it starts at 35, ends 10 above the bottom and is
// centred across. Halves round to the even neighbour.
//
// Never divides by zero: a window too small for the panel still gets an area of at least 1 by 1
// pixel, and a page without area (0 mm either way) gives no area at all, so nothing is drawn.
[[nodiscard]] std::optional<QRect> FitPreviewPage(QSize client, PageSizeMm page);

} // namespace diskory
