// The cover's geometry and row flow, checked on the recording surface.
#include "diskory/cover/cover.h"
#include "diskory/cover/recording_surface.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace diskory {
namespace {

using Kind = CoverCall::Kind;

// Numbers the captions from 0, so a test can tell from the text alone which row a call drew. With
// the default fonts each of these rows is 30 high and takes a pitch of 45.
Catalogue plainRows(int count)
{
    Catalogue rows;
    for (int i = 0; i < count; ++i)
        rows.append(CatalogueEntry{QStringLiteral("row %1").arg(i), kPlainEntry, "1KB", "/x"});
    return rows;
}

// Draws one cover on a fresh surface and returns its calls by value, as the surface ends with this
// function. Tests that need the surface afterwards, or draw on it twice, make their own.
std::vector<CoverCall> draw(const Catalogue& rows, int columns, const QString& cdName = "MyCD",
                            const PrintFonts& fonts = DefaultPrintFonts())
{
    RecordingCoverSurface surface;
    DrawCover(surface, rows, cdName, columns, fonts);
    return surface.calls();
}

// The calls after the footer: the rows and the "...".
std::vector<CoverCall> rowCalls(const std::vector<CoverCall>& calls)
{
    auto footer = std::find_if(calls.begin(), calls.end(),
                               [](const CoverCall& c) { return c.text == "Created by diskory!"; });
    // A missing footer fails the test here but does not stop it, so the return below must still
    // cope: it gives an empty list instead of stepping past end().
    EXPECT_NE(footer, calls.end());
    return {footer == calls.end() ? calls.end() : footer + 1, calls.end()};
}

// Rows are recorded as TextBox calls and the overflow mark as Text, so checking the kind keeps a
// row captioned "..." from being taken for the mark.
bool isEllipsis(const CoverCall& c)
{
    return c.kind == Kind::Text && c.text == "...";
}

// The font expected for the cover's own texts. Its face is "Times", while the default row fonts
// say "Times New Roman", so a row font left in place would show in the comparison.
CoverFont times(int height)
{
    return CoverFont{"Times", height, false, false, false, false, Qt::black};
}

TEST(CoverSheet, EmptyCatalogueDrawsOutlinesSpinesTitleAndFooterOnly)
{
    // Red and blue differ from the black the outlines are drawn in, so the checks at the end can
    // tell a restored colour from a left-over one.
    RecordingCoverSurface surface(Qt::red, Qt::blue);
    DrawCover(surface, Catalogue{}, "MyCD", kDefaultColumnCount, DefaultPrintFonts());
    const std::vector<CoverCall>& calls = surface.calls();
    // Four outlines, two spines, the title and the footer. This must be an ASSERT, because the
    // fixed indices below would otherwise read past the end of a shorter list.
    ASSERT_EQ(calls.size(), 8u);

    const CoverRect outlines[] = {{0, -300, 60, -1470}, {60, -300, 1440, -1470},
                                  {1440, -300, 1500, -1470}, {1510, -300, 2710, -1500}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].kind, Kind::Rectangle);
        EXPECT_EQ(calls[i].box, outlines[i]);
        EXPECT_EQ(calls[i].pen, QColor(Qt::black));
        EXPECT_TRUE(calls[i].brushHollow);
    }
    // The outlines are 150 x 117 mm for the inlay and 120 x 120 mm for the front.
    EXPECT_EQ(calls[2].box.Right - calls[0].box.Left, 1500);
    EXPECT_EQ(calls[0].box.height(), 1170);
    EXPECT_EQ(calls[3].box.width(), 1200);
    EXPECT_EQ(calls[3].box.height(), 1200);

    // Text turned by 90 degrees reads downwards and its height extends to the left of x. With a
    // height of 40 the left spine text takes roughly x 50 to 10, inside the outline from 0 to 60,
    // and the right one 1490 to 1450, inside 1440 to 1500.
    const int spineX[] = {50, 1490};
    for (int i = 0; i < 2; ++i) {
        const CoverCall& spine = calls[4 + i];
        EXPECT_EQ(spine.kind, Kind::Text);
        EXPECT_EQ(spine.x, spineX[i]);
        EXPECT_EQ(spine.y, -350);
        EXPECT_EQ(spine.angle, 90);
        EXPECT_EQ(spine.text, "MyCD");
        EXPECT_EQ(spine.height, FontHeight::Em);
        EXPECT_EQ(spine.font, times(40));
    }
    EXPECT_EQ(calls[6].kind, Kind::TextBox);
    EXPECT_EQ(calls[6].box, (CoverRect{1550, -400, 2670, -1300}));
    EXPECT_EQ(calls[6].text, "MyCD");
    EXPECT_EQ(calls[6].font, times(100));

    EXPECT_EQ(calls[7].kind, Kind::Text);
    EXPECT_EQ(calls[7].x, 1600);
    EXPECT_EQ(calls[7].y, -1440);
    EXPECT_EQ(calls[7].angle, 0);
    EXPECT_EQ(calls[7].text, "Created by diskory!");
    EXPECT_EQ(calls[7].height, FontHeight::Em);
    EXPECT_EQ(calls[7].font, times(20));

    EXPECT_EQ(surface.penColour(), QColor(Qt::red));
    EXPECT_EQ(surface.brushColour(), QColor(Qt::blue));
    // Only the colours come back. The surface started with a brush that was not hollow, and the
    // hollow style set for the outlines is still in force after the cover.
    EXPECT_TRUE(surface.brushHollow());
}

TEST(CoverSheet, EmptyCDNameLeavesOutSpinesAndTitle)
{
    const std::vector<CoverCall> calls = draw(plainRows(1), 3, QString());
    // Four outlines, the footer and one row. Without the two spines and the title the footer moves
    // up from index 7 to 4.
    ASSERT_EQ(calls.size(), 6u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(calls[i].kind, Kind::Rectangle);
    EXPECT_EQ(calls[4].text, "Created by diskory!");
    EXPECT_EQ(calls[5].text, "row 0");
}

TEST(CoverSheet, CoverTextsNeverInheritAnEarlierRowFont)
{
    // Both covers go onto one surface, so the second starts with the red 16-point Arial that the
    // last row of the first left as the current font.
    RecordingCoverSurface surface;
    PrintFonts fonts = DefaultPrintFonts();
    fonts[6] = PrintFont{"Arial", 16, true, true, true, true, Qt::red};
    DrawCover(surface, plainRows(3), "MyCD", 3, fonts);
    DrawCover(surface, plainRows(3), "MyCD", 3, fonts);
    const std::vector<CoverCall>& calls = surface.calls();
    // Each cover makes 8 fixed calls and 3 rows, 11 in all, so the second begins at index 11: 11 +
    // 4 is its left spine and 11 + 7 its footer.
    ASSERT_EQ(calls.size(), 22u);
    EXPECT_EQ(calls[11 + 4].font, times(40));
    EXPECT_EQ(calls[11 + 7].font, times(20));
}

TEST(CoverSheet, LongTextsAreCutTo79CodePoints)
{
    QString name;
    // The letters run in a cycle, so the test also shows which end is kept: the first 79 begin
    // with A, while the last 79 of 150 would begin at index 71, a T.
    for (int i = 0; i < 150; ++i)
        name += QChar(u'A' + i % 26);
    Catalogue rows;
    rows.append(CatalogueEntry{QString(500, QLatin1Char('c')), kPlainEntry, "0", "/"});
    const std::vector<CoverCall> calls = draw(rows, 3, name);
    EXPECT_EQ(calls[4].text, name.first(79));  // left spine
    EXPECT_EQ(calls[5].text, name.first(79));  // right spine
    EXPECT_EQ(calls[6].text, name.first(79));  // title, clipped to its box by the surface as well
    EXPECT_EQ(calls[6].box.Right, 2670);
    const std::vector<CoverCall> row = rowCalls(calls);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].text, QString(79, QLatin1Char('c')));
    // The box depends on the column, not on the text. Three columns are 1280 / 3 = 426 wide, so it
    // runs from 110 + 30 = 140 to 110 + 426 - 20 = 516, and is one pitch of 45 high.
    EXPECT_EQ(row[0].box, (CoverRect{140, -350, 516, -395}));
}

TEST(CoverText, CutNeverSplitsASurrogatePair)
{
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");  // one code point, two UTF-16 units
    const struct {
        QString text;
        QString drawn;
    } cases[] = {
        {QString(79, u'a'), QString(79, u'a')},
        {QString(80, u'a'), QString(79, u'a')},
        // The pair as the 79th code point (units 79 and 80) is kept whole.
        {QString(78, u'a') + clef + "bc", QString(78, u'a') + clef},
        // As the 80th it goes whole; half of it is never drawn.
        {QString(79, u'a') + clef, QString(79, u'a')},
        // Every code point a pair: 79 of them, 158 units.
        {clef.repeated(100), clef.repeated(79)},
        {QString(78, u'a') + clef, QString(78, u'a') + clef},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        // A new surface for each case keeps the text call at index 0 and the box call at index 1.
        // Both functions get the same string because both must cut it alike.
        RecordingCoverSurface surface;
        DrawCoverText(surface, 0, 0, 90, c.text);
        DrawCoverTextBox(surface, CoverRect{0, 0, 10, -10}, c.text);
        ASSERT_EQ(surface.calls().size(), 2u);
        EXPECT_EQ(surface.calls()[0].text, c.drawn);
        EXPECT_EQ(surface.calls()[1].text, c.drawn);
    }

    // Rows get the same cut.
    Catalogue rows;
    // This caption has 80 code points in 82 UTF-16 units. The cut drops the second clef and leaves
    // 79 code points in 80 units, so counting units instead would give a different text.
    rows.append(CatalogueEntry{QString(78, u'r') + clef + clef, 2, "0", "/"});
    const std::vector<CoverCall> row = rowCalls(draw(rows, 3));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].text, QString(78, u'r') + clef);
}

TEST(CoverText, HeightsAndPitchesOfEveryChooserSize)
{
    // Index 0 is 1 point. The heights fit 15/4 units a point, rounded down: 10 points give 37.5,
    // so 37. The pitches fit the height plus half of it, also rounded down: 37 + 18 = 55.
    const int heights[] = {3, 7, 11, 15, 18, 22, 26, 30, 33, 37, 41, 45, 48, 52, 56, 60};
    const int pitches[] = {4, 10, 16, 22, 27, 33, 39, 45, 49, 55, 61, 67, 72, 78, 84, 90};
    for (int points = 1; points <= 16; ++points) {
        SCOPED_TRACE(points);
        EXPECT_EQ(CoverTextHeight(points), heights[points - 1]);
        EXPECT_EQ(CoverLinePitch(CoverTextHeight(points)), pitches[points - 1]);
    }
}

TEST(CoverText, EmptyTextDrawsNothing)
{
    RecordingCoverSurface surface;
    DrawCoverText(surface, 0, 0, 0, QString());
    DrawCoverTextBox(surface, CoverRect{0, 0, 10, -10}, QString());
    EXPECT_TRUE(surface.calls().empty());
}

// One overflow case and its expected result. perColumn has an entry for each column that gets a
// row, so it is empty for an empty catalogue, and the ellipsis position is compared only when
// ellipsis is true.
struct FlowCase {
    int columns;
    int rows;
    std::vector<int> perColumn;  // rows drawn in each column used
    bool ellipsis;
    int ellipsisX = 0;
    int ellipsisY = 0;
};

// Printed by value, so test names and failure messages name the case instead of its bytes.
void PrintTo(const FlowCase& fc, std::ostream* os)
{
    *os << fc.columns << " columns, " << fc.rows << " rows";
}

// The parameterised tests run under the suite name Cases/CoverFlow. The plain TEST(CoverFlow, ...)
// tests below therefore form a suite of their own and do not use this fixture.
class CoverFlow : public testing::TestWithParam<FlowCase> {};

TEST_P(CoverFlow, RowsFillColumnsThenEllipsis)
{
    const FlowCase& fc = GetParam();
    const std::vector<CoverCall> calls = rowCalls(draw(plainRows(fc.rows), fc.columns));
    // The column width is a whole number, so a remainder is lost: 1280 / 3 is 426, not 426.67. The
    // count is clamped first, which also keeps a count of 0 from dividing by zero.
    const int a = 1280 / std::clamp(fc.columns, kMinColumnCount, kMaxColumnCount);

    std::vector<int> perColumn;
    int expectedTop = -350;
    int column = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const CoverCall& c = calls[i];
        if (isEllipsis(c)) {
            ASSERT_EQ(i, calls.size() - 1) << "the ellipsis ends the rows";
            break;
        }
        ASSERT_EQ(c.kind, Kind::TextBox);
        EXPECT_EQ(c.text, QStringLiteral("row %1").arg(i));
        // Recovers the column from the left edge of a plain row, which lies at 110 + j * a + 30.
        // With three columns, 992 gives (992 - 140) / 426 = 2.
        const int j = (c.box.Left - 140) / a;
        if (j != column) {
            // Stops at a skipped column or a return to an earlier one. Each new column starts
            // again at the top, -350.
            ASSERT_EQ(j, column + 1) << "columns are filled in order";
            column = j;
            perColumn.push_back(0);
            expectedTop = -350;
        }
        ++perColumn.back();
        EXPECT_EQ(c.box, (CoverRect{110 + j * a + 30, expectedTop, 110 + j * a + a - 20, expectedTop - 45}))
            << "row " << i;
        EXPECT_EQ(c.font.Height, 30);
        expectedTop -= 45;
    }
    EXPECT_EQ(perColumn, fc.perColumn);
    // Must be an ASSERT: once it holds and an ellipsis is expected, the list is known not to be
    // empty, so calls.back() below is valid.
    ASSERT_EQ(!calls.empty() && isEllipsis(calls.back()), fc.ellipsis);
    if (fc.ellipsis) {
        // The mark stands where the first row left out would have begun, indent included, and has
        // that row's font. Unlike the cover's own texts it is placed by cell height.
        const CoverCall& e = calls.back();
        EXPECT_EQ(e.x, fc.ellipsisX);
        EXPECT_EQ(e.y, fc.ellipsisY);
        EXPECT_EQ(e.angle, 0);
        EXPECT_EQ(e.height, FontHeight::Cell);
        EXPECT_EQ(e.font.Face, "Times New Roman");
        EXPECT_EQ(e.font.Height, 30);
    }
}

// A column that is followed by another holds 23 plain rows: -350 - 23 * 45 = -1385. The last one
// overflows a row earlier, since a row there needs room for a second pitch, which leaves 22 rows
// and the mark at -350 - 22 * 45 = -1340.
std::vector<int> columnsOf(int full, int last)
{
    std::vector<int> result(static_cast<std::size_t>(full), 23);
    result.push_back(last);
    return result;
}

// The row counts sit on both sides of each limit: 22 rows fit one column and 23 do not; 68 = 23 +
// 23 + 22 fit three and 69 do not. The x values are written as 110 + column * width + 30 with the
// width already rounded down, such as 213 for six columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverFlow,
    testing::Values(FlowCase{3, 0, {}, false},
                      FlowCase{1, 22, {22}, false},
                      FlowCase{1, 23, {22}, true, 140, -1340},
                      FlowCase{3, 200, {23, 23, 22}, true, 992, -1340},
                      FlowCase{3, 68, {23, 23, 22}, false},
                      FlowCase{3, 69, {23, 23, 22}, true, 992, -1340},
                      FlowCase{3, 24, {23, 1}, false},
                      FlowCase{2, 300, columnsOf(1, 22), true, 110 + 640 + 30, -1340},
                      FlowCase{4, 300, columnsOf(3, 22), true, 110 + 3 * 320 + 30, -1340},
                      FlowCase{5, 300, columnsOf(4, 22), true, 110 + 4 * 256 + 30, -1340},
                      FlowCase{6, 300, columnsOf(5, 22), true, 110 + 5 * 213 + 30, -1340},
                      FlowCase{7, 300, columnsOf(6, 22), true, 110 + 6 * 182 + 30, -1340},
                      FlowCase{8, 300, columnsOf(7, 22), true, 110 + 7 * 160 + 30, -1340},
                      // Counts outside 1..8 are taken as the nearest allowed count.
                      FlowCase{0, 23, {22}, true, 140, -1340},
                      FlowCase{9, 300, columnsOf(7, 22), true, 1260, -1340}),
    [](const testing::TestParamInfo<FlowCase>& info) {
        // GoogleTest needs names that are unique within the suite and made of letters, digits and
        // underscores, so two cases must not share both their column and row counts.
        return "Columns" + std::to_string(info.param.columns) + "Rows" + std::to_string(info.param.rows);
    });

TEST(CoverFlow, EightColumnsGiveAPlainEntryBox110Wide)
{
    const std::vector<CoverCall> calls = rowCalls(draw(plainRows(1), 8));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].box.Left, 140);
    // A column is 1280 / 8 = 160 wide; the indent takes 30 on the left and the gap 20 on the
    // right.
    EXPECT_EQ(calls[0].box.width(), 110);
}

TEST(CoverFlow, EachCodeHasItsFontIndentAndPitch)
{
    PrintFonts fonts = DefaultPrintFonts();
    // By default code 4 and code 6 have the same font, Times New Roman 8 regular. Changing this
    // one lets the test notice if they are mixed up; the size stays 8, so the height is still 30.
    fonts[6] = PrintFont{"DejaVu Sans", 8, false, false, true, true, QColor(200, 0, 0)};
    Catalogue rows;
    for (int code = 0; code <= 6; ++code)
        rows.append(CatalogueEntry{QStringLiteral("code %1").arg(code), code, "0", "/"});
    const std::vector<CoverCall> calls = rowCalls(draw(rows, 3, "MyCD", fonts));
    ASSERT_EQ(calls.size(), 7u);

    const int heights[] = {37, 33, 30, 30, 30, 26, 30};
    int top = -350;
    for (int code = 0; code <= 6; ++code) {
        SCOPED_TRACE(code);
        const CoverCall& c = calls[static_cast<std::size_t>(code)];
        const PrintFont& pf = fonts[static_cast<std::size_t>(code)];
        const int pitch = heights[code] + heights[code] / 2;
        // Headlines move in by 3 units a level, from 0 to 15, and plain entries by 30. Only the
        // left edge moves; the right edge stays at 516 for each code.
        const int indent = code == 6 ? 30 : 3 * code;
        EXPECT_EQ(c.kind, Kind::TextBox);
        EXPECT_EQ(c.box, (CoverRect{110 + indent, top, 516, top - pitch}));
        EXPECT_EQ(c.font, (CoverFont{pf.Face, heights[code], pf.Bold, pf.Italic, pf.Underline,
                                     pf.StrikeOut, pf.Colour}));
        top -= pitch;
    }
}

TEST(CoverFlow, CodesOutsideTheModelUseThePlainEntryFontAndIndent)
{
    PrintFonts fonts = DefaultPrintFonts();
    // A face no other code uses proves that the font came from index 6 and not from another entry
    // that looks the same by default.
    fonts[6].Face = "DejaVu Sans";
    Catalogue rows;
    // 7 and -1 are the nearest codes on either side of 0 to 6. Used directly as an index, either
    // would fall outside the array of seven fonts.
    rows.append(CatalogueEntry{"high", 7, "0", "/"});
    rows.append(CatalogueEntry{"low", -1, "0", "/"});
    const std::vector<CoverCall> calls = rowCalls(draw(rows, 3, "MyCD", fonts));
    ASSERT_EQ(calls.size(), 2u);
    for (const CoverCall& c : calls) {
        EXPECT_EQ(c.box.Left, 140);
        EXPECT_EQ(c.font.Face, "DejaVu Sans");
    }
}

TEST(CoverFlow, EmptyCaptionsTakeTheirPitch)
{
    Catalogue rows;
    rows.append(CatalogueEntry{"a", kPlainEntry, "0", "/"});
    rows.append(CatalogueEntry{"", kPlainEntry, "0", "/"});
    rows.append(CatalogueEntry{"b", kPlainEntry, "0", "/"});
    const std::vector<CoverCall> calls = rowCalls(draw(rows, 3));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].box.Top, -350);
    EXPECT_EQ(calls[1].text, "b");
    // The empty caption leaves no call but still moves the next row down: -350 - 2 * 45 = -440.
    EXPECT_EQ(calls[1].box.Top, -440);
}

TEST(CoverFlow, ColumnBreakAndOverflowUseTheRowsOwnPitch)
{
    PrintFonts fonts = DefaultPrintFonts();
    fonts[0].Points = 16;  // pitch 90

    // Two columns: after 22 plain rows the top is -1340; a plain row still fits (-1385), a
    // 16-point headline (-1430) does not and opens the next column.
    Catalogue rows = plainRows(22);
    rows.append(CatalogueEntry{"big", 0, "0", "/"});
    rows.append(CatalogueEntry{"after", kPlainEntry, "0", "/"});
    std::vector<CoverCall> calls = rowCalls(draw(rows, 2, "MyCD", fonts));
    ASSERT_EQ(calls.size(), 24u);
    // Two columns are 640 wide, so the second starts at 110 + 640 = 750 and ends at 750 + 640 - 20
    // = 1370. The headline has no indent and takes its pitch of 90, which puts the plain row after
    // it at -440.
    EXPECT_EQ(calls[22].box, (CoverRect{750, -350, 1370, -440}));
    EXPECT_EQ(calls[23].box, (CoverRect{780, -440, 1370, -485}));

    // One column: after 21 plain rows (top -1295) a plain row would fit with its second pitch
    // (-1385), a level-1 headline of pitch 55 does not (-1405): "..." in the headline's font.
    rows = plainRows(21);
    rows.append(CatalogueEntry{"headline", 0, "0", "/"});
    // This row would fit by itself, since -1295 - 90 = -1385. It must still not be drawn, because
    // the first row that overflows ends the cover.
    rows.append(CatalogueEntry{"never", kPlainEntry, "0", "/"});
    // Drawn with the default fonts, not the changed ones above, so the headline has 10 points, a
    // height of 37 and a pitch of 55.
    calls = rowCalls(draw(rows, 1));
    ASSERT_EQ(calls.size(), 22u);
    ASSERT_TRUE(isEllipsis(calls.back()));
    // The headline's own indent is 0, so the mark stands at 110, not at the 140 of the plain rows
    // above it.
    EXPECT_EQ(calls.back().x, 110);
    EXPECT_EQ(calls.back().y, -1295);
    EXPECT_EQ(calls.back().font.Face, "Arial");
    EXPECT_TRUE(calls.back().font.Bold);
    EXPECT_EQ(calls.back().font.Height, 37);
}

TEST(CoverFlow, HeadlineThenPlainEntryIndents)
{
    Catalogue rows;
    rows.append(CatalogueEntry{"Level 1", 0, "0", "/"});
    rows.append(CatalogueEntry{"entry", kPlainEntry, "0", "/"});
    const std::vector<CoverCall> calls = rowCalls(draw(rows, 3));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].box, (CoverRect{110, -350, 516, -405}));
    // The entry starts where the headline's pitch of 55 ends, -350 - 55 = -405, and then takes its
    // own pitch of 45.
    EXPECT_EQ(calls[1].box, (CoverRect{140, -405, 516, -450}));
}

TEST(PrintFonts, DefaultsAndCaptions)
{
    const PrintFonts fonts = DefaultPrintFonts();
    struct Expected {
        const char* face;
        int points;
        bool bold;
        bool italic;
    } const expected[] = {{"Arial", 10, true, false},           {"Arial", 9, true, false},
                          {"Arial", 8, true, true},             {"Times New Roman", 8, false, true},
                          {"Times New Roman", 8, false, false}, {"Times New Roman", 7, false, true},
                          {"Times New Roman", 8, false, false}};
    for (std::size_t i = 0; i < kPrintFontCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fonts[i].Face, expected[i].face);
        EXPECT_EQ(fonts[i].Points, expected[i].points);
        EXPECT_EQ(fonts[i].Bold, expected[i].bold);
        EXPECT_EQ(fonts[i].Italic, expected[i].italic);
        EXPECT_FALSE(fonts[i].Underline);
        EXPECT_FALSE(fonts[i].StrikeOut);
        EXPECT_EQ(fonts[i].Colour, QColor(Qt::black));
    }
    EXPECT_STREQ(kPrintFontCaptions[0], "Header 1");
    EXPECT_STREQ(kPrintFontCaptions[5], "Header 6");
    EXPECT_STREQ(kPrintFontCaptions[6], "Text");
    EXPECT_EQ(kDefaultColumnCount, 3);

    // Each field but the face's mapping is away from its default, so a style or size lost on the
    // way would show. The face is one without a mapping and thus the only family, so it comes back
    // by the same name. The colour is passed in separately, as a QFont has none.
    const PrintFont styled{"DejaVu Sans", 12, true, true, true, true, Qt::red};
    EXPECT_EQ(fromQFont(toQFont(styled), Qt::red), styled);
}

TEST(PrintFonts, DefaultFacesResolveToTheirLiberationFamily)
{
    const struct {
        const char* face;
        QStringList families;
    } cases[] = {
        {"Arial", {"Liberation Sans", "Arial"}},
        {"arial", {"Liberation Sans", "arial"}},
        {"Arial Narrow", {"Liberation Sans Narrow", "Arial Narrow"}},
        {"Times New Roman", {"Liberation Serif", "Times New Roman"}},
        {"Times", {"Liberation Serif", "Times"}},
        {"Courier New", {"Liberation Mono", "Courier New"}},
        {"Courier", {"Liberation Mono", "Courier"}},
        {"DejaVu Serif", {"DejaVu Serif"}},
        {"Arial Black", {"Arial Black"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(printFaceFamilies(QString::fromLatin1(c.face)), c.families);
        // A mapped face gives two families, the Liberation one and then the name as the caller
        // spelt it, so "arial" stays in lower case. An unmapped face gives only itself, which
        // makes the list's size tell the two apart.
        EXPECT_EQ(isMappedPrintFace(QString::fromLatin1(c.face)), c.families.size() == 2);
    }
    // The samples on screen use the same families; the print font keeps its name.
    const PrintFont arial = DefaultPrintFonts()[0];
    EXPECT_EQ(toQFont(arial).families(), (QStringList{"Liberation Sans", "Arial"}));
    EXPECT_EQ(arial.Face, "Arial");
}

} // namespace
} // namespace diskory
