/*
 * Checks the HTML page byte for byte, mostly in memory. The expected pages are put together from
 * the default head, a table head and the lines of the case at hand, all ending in CR LF. The tests
 * follow the page from top to bottom: settings and colours in the head, an index of links to the
 * headline rows, then headlines with their tables. Later ones cover escaping, line breaks in
 * texts, UTF-8, and writing to a real file.
 */
#include "diskory/files/html_page.h"

#include "qt_printers.h"
#include "test_files.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace diskory {
namespace {

using test::crlfLines;
using test::entry;

// Uses default settings unless a test passes its own, so its output can be compared with the
// default head below.
QByteArray page(const Catalogue& catalogue, const CatalogueSettings& settings = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeHtmlPage(buffer, catalogue, settings));
    return bytes;
}

// The seven lines that open each page with default settings. Two blanks stand before 'MyCD'
// because the default headline ends in one and the page adds another.
const QByteArray kDefaultHead = crlfLines({
    "<HTML>",
    "<meta charset=\"utf-8\">",
    "<BODY BGCOLOR=\"#EEEEEE\" TEXT =\"#000000\" LINK   =\"#009900\" VLINK=\"#003300\">",
    "<center>",
    "<h2>Content of  'MyCD'</h2>",
    "<i>Size: 0Byte</i>",
    "<br><br>",
});

// The arguments replace the colours alone; the defaults are those of a window nobody has changed.
// The cell start is used three times, as each heading repeats its colours.
QByteArray tableHead(std::string_view tableBack = "F0F0C0", std::string_view cell = "<th bgcolor=#0000A0><font color=#FFFFFF>")
{
    const std::string table = "<table border bgcolor=#" + std::string(tableBack) + ">";
    const std::string c(cell);
    return crlfLines({table, "<tr>", c + "Program/Directory</th>", c + "Size</th>", c + "Path</th>", "</tr>"});
}

TEST(RGB2hex, RedThenGreenThenBlue)
{
    // Red is the lowest byte and comes first in the text; bits above the lowest 24 are ignored. So
    // 0x7F12345678 leaves the bytes 78, 56, 34, and -16777201, which is -16777216 + 15, leaves red
    // 15 and gives 0F0000.
    const struct {
        Colour colour;
        const char* hex;
    } cases[] = {
        {rgb(0, 0, 160), "0000A0"},     {rgb(240, 240, 192), "F0F0C0"}, {rgb(238, 238, 238), "EEEEEE"},
        {rgb(0x12, 0x34, 0x56), "123456"}, {0, "000000"},              {0xFFFFFF, "FFFFFF"},
        {0x7F12345678, "785634"},        {-1, "FFFFFF"},                {-16777201, "0F0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(RGB2hex(c.colour), QString::fromLatin1(c.hex));
    }
}

TEST(SaveAsHTML, EmptyCatalogueIsNineLines)
{
    // Seven lines of head and two to close: without rows there is neither an index nor the break
    // after it.
    EXPECT_EQ(page({}), kDefaultHead + crlfLines({"</center>", "</HTML>"}));
}

TEST(SaveAsHTML, LinksAnchorsAndTablesByPositionAmongAllRows)
{
    // Anchors are numbered by position among all rows, so Deep, the second headline but the fourth
    // row, is #3. The heading level is the kind plus one: kind 0 gives h1 and kind 5 gives h6. A
    // headline opens a table, and the next headline or the end of the rows closes it, even if it
    // stayed empty.
    Catalogue catalogue;
    catalogue.append(entry(0, "Docs", "3KB", "/Docs"));
    catalogue.append(entry(6, "a.txt", "10Byte", "/Docs/a.txt"));
    catalogue.append(entry(6, "b.txt", "2KB", "/Docs/b.txt"));
    catalogue.append(entry(5, "Deep", "0", "/"));
    const QByteArray expected = kDefaultHead + crlfLines({
        "<A HREF=\"#0\">[Docs]</A>",
        "<A HREF=\"#3\">[Deep]</A>",
        "<br><br>",
        "<br>",
        "<a name=\"0\">",
        "<h1>Docs<i>  [3KB]</i></h1><br>",
    }) + tableHead() + crlfLines({
        "<tr><td> a.txt <td> 10Byte <td> /Docs/a.txt </tr>",
        "<tr><td> b.txt <td> 2KB <td> /Docs/b.txt </tr>",
        "</TABLE>",
        "<br>",
        "<a name=\"3\">",
        "<h6>Deep<i>  [0]</i></h6><br>",
    }) + tableHead() + crlfLines({"</TABLE>", "</center>", "</HTML>"});
    EXPECT_EQ(page(catalogue), expected);
}

TEST(SaveAsHTML, EntryRowsOnlyGiveAnEmptyIndexAndNoTableOpened)
{
    Catalogue catalogue;
    catalogue.append(entry(6, "a", "1KB", "/a"));
    // Opening a table is tied to headline rows, so here the row follows the index break directly.
    const QByteArray expected =
        kDefaultHead + crlfLines({"<br><br>", "<tr><td> a <td> 1KB <td> /a </tr>", "</TABLE>", "</center>", "</HTML>"});
    EXPECT_EQ(page(catalogue), expected);
}

TEST(SaveAsHTML, HeadlineAfterEntriesClosesATableThatWasNeverOpened)
{
    Catalogue catalogue;
    catalogue.append(entry(6, "a", "1KB", "/a"));
    catalogue.append(entry(2, "H", "0", "/"));
    // The headline is row 1 and links to #1; its kind 2 gives h3.
    const QByteArray expected = kDefaultHead + crlfLines({
        "<A HREF=\"#1\">[H]</A>", "<br><br>", "<tr><td> a <td> 1KB <td> /a </tr>", "</TABLE>", "<br>",
        "<a name=\"1\">", "<h3>H<i>  [0]</i></h3><br>",
    }) + tableHead() + crlfLines({"</TABLE>", "</center>", "</HTML>"});
    EXPECT_EQ(page(catalogue), expected);
}

TEST(SaveAsHTML, ColoursAndSettingsComeFromTheSettings)
{
    CatalogueSettings settings;
    settings.HeadLineText = QStringLiteral("Inhalt von");
    settings.CDName = QStringLiteral("Fotos");
    // 1572864 bytes are exactly 1.5 * 1048576, and the page shows them as 2MB.
    settings.TotalSize = 1572864;
    // Eighteen different bytes, so a swapped colour or a swapped channel would show. The order is
    // text and background of the document, of the table head and of the table.
    settings.Colours = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12), rgb(13, 14, 15), rgb(16, 17, 18)};
    Catalogue catalogue;
    catalogue.append(entry(1, "H", "0", "/"));
    const QByteArray bytes = page(catalogue, settings);
    EXPECT_TRUE(bytes.contains("\r\n<BODY BGCOLOR=\"#040506\" TEXT =\"#010203\" LINK   =\"#009900\" VLINK=\"#003300\">\r\n"));
    // This headline has no blank at its end, so a single one stands before the quoted name, unlike
    // in the default head.
    EXPECT_TRUE(bytes.contains("\r\n<h2>Inhalt von 'Fotos'</h2>\r\n<i>Size: 2MB</i>\r\n"));
    EXPECT_TRUE(bytes.contains(tableHead("101112", "<th bgcolor=#0A0B0C><font color=#070809>")));
    EXPECT_FALSE(bytes.contains("0D0E0F")) << "the table text colour is not used by the page";
}

TEST(SaveAsHTML, TextsFromTheDataAreEscaped)
{
    // Markup characters go into every place that takes text from the data: headline, name, index,
    // heading and table cells. Ampersand, angle brackets and double quotes are replaced; the
    // apostrophe in the path stays as it is.
    CatalogueSettings settings;
    settings.HeadLineText = QStringLiteral("<b>");
    settings.CDName = QStringLiteral("Tom & \"Jerry\"");
    Catalogue catalogue;
    catalogue.append(entry(0, "a<b", "1&2", "/x>y"));
    catalogue.append(entry(6, "R&D \"<script>\"", "<1KB>", "/a&b/c'd"));
    const QByteArray bytes = page(catalogue, settings);
    EXPECT_TRUE(bytes.contains("<h2>&lt;b&gt; 'Tom &amp; &quot;Jerry&quot;'</h2>"));
    EXPECT_TRUE(bytes.contains("<A HREF=\"#0\">[a&lt;b]</A>"));
    EXPECT_TRUE(bytes.contains("<h1>a&lt;b<i>  [1&amp;2]</i></h1><br>"));
    EXPECT_TRUE(bytes.contains("<tr><td> R&amp;D &quot;&lt;script&gt;&quot; <td> &lt;1KB&gt; <td> /a&amp;b/c'd </tr>"));
}

TEST(SaveAsHTML, LineBreaksAndCtrlZInTextsAreBlanks)
{
    CatalogueSettings settings;
    settings.HeadLineText = QStringLiteral("Content\rof");
    settings.CDName = QStringLiteral("My\nCD");
    Catalogue catalogue;
    catalogue.append(entry(0, "two\r\nlines", "3\x1aKB", "/h"));
    catalogue.append(entry(6, "a&\nb", "1KB", "/a\r\n\x1a"));
    const QByteArray bytes = page(catalogue, settings);
    // Together with the next check: every CR and every LF belongs to a CR LF pair, so none from
    // the data got through on its own.
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains('\x1a'));
    EXPECT_TRUE(bytes.contains("\r\n<h2>Content of 'My CD'</h2>\r\n"));
    // One blank for each character, not for each break: CR LF gives two. The path further down
    // ends in CR, LF and Ctrl-Z, which with the blank before the closing tag makes four.
    EXPECT_TRUE(bytes.contains("\r\n<A HREF=\"#0\">[two  lines]</A>\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n<h1>two  lines<i>  [3 KB]</i></h1><br>\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n<tr><td> a&amp; b <td> 1KB <td> /a    </tr>\r\n"));
}

TEST(SaveAsHTML, NonAsciiTextIsUtf8)
{
    Catalogue catalogue;
    catalogue.append(entry(6, "Ärger ✓", "1KB", "/Ä"));
    // The expected bytes are spelled out, so the check does not depend on how the compiler reads
    // the literals of the expected side.
    EXPECT_TRUE(page(catalogue).contains("<tr><td> \xc3\x84rger \xe2\x9c\x93 <td> 1KB <td> /\xc3\x84 </tr>"));
}

TEST(SaveAsHTML, WritesTheFileAndReportsFailure)
{
    test::TempFolder folder;
    const QString fileName = folder.path(QStringLiteral("content.htm"));
    const Catalogue catalogue = test::sampleCatalogue();
    ASSERT_EQ(SaveAsHTML(fileName, catalogue, CatalogueSettings{}), std::nullopt);
    // The file holds the same bytes as the page written to memory, so the other tests speak for
    // saved files too.
    EXPECT_EQ(test::readBytes(fileName), page(catalogue));
    // The folder none was never made, so no file can be created there; the message has to start
    // with the full name that was asked for.
    const QString missing = folder.path(QStringLiteral("none/content.htm"));
    const std::optional<QString> error = SaveAsHTML(missing, catalogue, CatalogueSettings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Cannot save ") + missing)) << error->toStdString();
}

} // namespace
} // namespace diskory
