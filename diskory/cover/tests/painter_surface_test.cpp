// The QPainter surface: the cover painted into images at a known resolution.
#include "diskory/cover/cover.h"
#include "diskory/cover/painter_surface.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <optional>

namespace diskory {
namespace {

// 254 dots per inch: one pixel per tenth of a millimetre.
QImage whitePage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    return image;
}

bool ink(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}

// The bounding box and the centre of the ink within an area of the image.
struct Ink {
    QRect box;
    QPointF centre;
};

std::optional<Ink> inkIn(const QImage& image, const QRect& area)
{
    QRect box;
    double sx = 0, sy = 0;
    long n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(image, x, y)) {
                box |= QRect(x, y, 1, 1);
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return std::nullopt;
    return Ink{box, QPointF(sx / n, sy / n)};
}

TEST(PainterSurface, CoverOutlinesAndSpineTextAtTheirPixels)
{
    QImage image = whitePage(2770, 1900);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::green, 3));
        painter.setBrush(QBrush(Qt::blue, Qt::SolidPattern));
        PainterCoverSurface surface(painter, CoverMapping::trueSize(image));
        Catalogue rows;
        rows.append(CatalogueEntry{"Holidays", 2, "0", "/"});
        DrawCover(surface, rows, "SPINENAME", 3, DefaultPrintFonts());
        // Pen and brush colours as found, the brush hollow; the outlines are black all the same.
        EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
        EXPECT_EQ(painter.brush().color(), QColor(Qt::blue));
        EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    }

    for (int x : {0, 60, 1440, 1500, 1510, 2710}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(QColor(image.pixel(x, 900)), QColor(Qt::black));
        EXPECT_FALSE(ink(image, x - 2 < 0 ? x + 5 : x - 2, 900) && ink(image, x + 2, 900));
    }
    for (int y : {300, 1470}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(ink(image, 30, y));
        EXPECT_TRUE(ink(image, 700, y));
        EXPECT_TRUE(ink(image, 1470, y));
    }
    EXPECT_TRUE(ink(image, 2000, 300));
    EXPECT_TRUE(ink(image, 2000, 1500));
    EXPECT_FALSE(ink(image, 30, 1480)) << "the inlay ends at 117 mm";
    EXPECT_FALSE(ink(image, 1505, 900)) << "1 mm between inlay and front";

    // The spine name lies inside the left spine, left of x = 50, starting 5 mm below the top and
    // running downwards over more than the height of one glyph.
    const std::optional<Ink> spine = inkIn(image, QRect(2, 302, 56, 1166));
    ASSERT_TRUE(spine);
    EXPECT_LE(spine->box.right(), 50);
    EXPECT_GE(spine->box.left(), 2);
    EXPECT_GE(spine->box.top(), 350);
    EXPECT_LE(spine->box.top(), 370);
    EXPECT_GT(spine->box.height(), 3 * spine->box.width());
    // The right spine carries the same text 1440 units further right.
    const std::optional<Ink> right = inkIn(image, QRect(1442, 302, 56, 1166));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->box.translated(-1440, 0), spine->box);
}

// Apostrophes sit at the glyph tops, full stops on the baseline: the two show which way the glyphs
// face and in which direction the line reads, so a mirrored rendering cannot pass.
TEST(PainterSurface, TextStaysUprightAtBothAngles)
{
    const struct {
        int angle;
    } cases[] = {{0}, {90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        QImage tops = whitePage(600, 600);
        QImage bases = whitePage(600, 600);
        const auto paint = [&](QImage& image, const QString& text) {
            QPainter painter(&image);
            PainterCoverSurface surface(painter, CoverMapping::trueSize(image));
            surface.setFont(CoverFont{"Times", 100, false, false, false, false, Qt::black});
            DrawCoverText(surface, 300, -300, c.angle, text);
        };
        paint(tops, "''''");
        paint(bases, "....");
        const QRect all(0, 0, 600, 600);
        const std::optional<Ink> t = inkIn(tops, all);
        const std::optional<Ink> b = inkIn(bases, all);
        ASSERT_TRUE(t && b);
        if (c.angle == 0) {
            // Hanging below y = 300 from x = 300, tops above the baseline.
            EXPECT_GE(t->box.top(), 300);
            EXPECT_GE(t->box.left(), 300);
            EXPECT_LT(t->centre.y(), b->centre.y());
        } else {
            // Left of x = 300, reading down from y = 300, tops towards +x.
            EXPECT_LE(t->box.right(), 300);
            EXPECT_LE(b->box.right(), 300);
            EXPECT_GE(t->box.top(), 300);
            EXPECT_GT(t->centre.x(), b->centre.x());
            EXPECT_GT(t->box.height(), t->box.width());
        }
    }
}

TEST(PainterSurface, TextBoxClipsAtItsEdgesAndTextHasNoBackground)
{
    QImage image = whitePage(800, 300);
    image.fill(QColor(200, 255, 200));
    {
        QPainter painter(&image);
        PainterCoverSurface surface(painter, CoverMapping::trueSize(image));
        surface.setFont(CoverFont{"Times", 60, false, false, false, false, Qt::black});
        DrawCoverTextBox(surface, CoverRect{100, -100, 300, -190}, QString(40, QLatin1Char('M')));
    }
    const std::optional<Ink> text = inkIn(image, QRect(0, 0, 800, 300));
    ASSERT_TRUE(text);
    EXPECT_GE(text->box.left(), 100);
    EXPECT_LE(text->box.right(), 299);
    EXPECT_GE(text->box.top(), 100);
    EXPECT_GT(text->box.right(), 280) << "the text runs up to the clip";
    // Between the glyphs the green shows through.
    int green = 0;
    for (int x = 100; x < 300; ++x)
        green += image.pixel(x, 105) == QColor(200, 255, 200).rgb();
    EXPECT_GT(green, 100);
}

TEST(PainterSurface, FittedMappingScalesThePage)
{
    const CoverMapping m = CoverMapping::fitted(QRectF(42, 35, 917, 655), 2800, 2000);
    EXPECT_DOUBLE_EQ(m.map(0, 0).x(), 42);
    EXPECT_DOUBLE_EQ(m.map(0, 0).y(), 35);
    EXPECT_DOUBLE_EQ(m.map(2800, -2000).x(), 42 + 917);
    EXPECT_DOUBLE_EQ(m.map(2800, -2000).y(), 35 + 655);
    const CoverMapping none = CoverMapping::fitted(QRectF(0, 0, 100, 100), 0, 0);
    EXPECT_EQ(none.XScale, 0.0);
    EXPECT_EQ(none.YScale, 0.0);
}

} // namespace
} // namespace diskory
