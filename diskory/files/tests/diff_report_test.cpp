// The change report in its three forms.

#include "diskory/files/diff_report.h"

#include "qt_printers.h"
#include "test_files.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace diskory {
namespace {

using test::entry;

// Compares the two catalogues and writes the report into memory. The catalogues are handed to the
// writer along with the comparison, and the default open mode keeps line ends as written.
QByteArray reportOf(DiffFormat format, const Catalogue& oldCatalogue, const Catalogue& newCatalogue)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeDiffReport(format, buffer, compareCatalogues(oldCatalogue, newCatalogue), oldCatalogue,
                                newCatalogue));
    return bytes;
}

// Old and new: /b.txt grows, /a.txt goes, /c.txt and a second "/" headline come, a path beyond the
// first plane sorts after one near its end, a path with a line break in it.
const Catalogue kOld({entry(0, "Notes", "", "/"), entry(6, "b.txt", "1KB", "/b.txt"), entry(6, "a.txt", "5Byte", "/a.txt"),
                      entry(6, "x", "1KB", "/\xef\xbf\xbd"), entry(6, "two", "1KB", "/two\r\nlines")});
// Rows are listed in another order than in the old catalogue, which must not count as a change.
// The old "/" row, Notes, finds its equal here, so only More is reported as added. For the path
// with the line break just the caption differs, two against Two.
const Catalogue kNew({entry(6, "c.txt", "2KB", "/c.txt"), entry(0, "Notes", "", "/"), entry(0, "More", "", "/"),
                      entry(6, "b.txt", "2KB", "/b.txt"), entry(6, "y", "7Byte", "/\xf0\x9f\x98\x80"),
                      entry(6, "x", "1KB", "/\xef\xbf\xbd"), entry(6, "Two", "1KB", "/two\r\nlines")});

TEST(DiffReport, TextLinesInCodePointOrderOfThePaths)
{
    // A changed caption makes a row changed even when the size is the same, hence 1KB -> 1KB. CR
    // and LF in a path become one blank each, so a change stays on one line; More has an empty
    // size, which leaves nothing after the tab.
    EXPECT_EQ(reportOf(DiffFormat::Text, kOld, kNew),
              "+ /\t\n"
              "- /a.txt\t5Byte\n"
              "~ /b.txt\t1KB -> 2KB\n"
              "+ /c.txt\t2KB\n"
              "~ /two  lines\t1KB -> 1KB\n"
              "+ /\xf0\x9f\x98\x80\t7Byte\n"
              "3 added, 1 removed, 2 changed\n");
    // Unchanged rows are not listed, so equal catalogues give the line of counts alone.
    EXPECT_EQ(reportOf(DiffFormat::Text, kOld, kOld), "0 added, 0 removed, 0 changed\n");
}

TEST(DiffReport, CsvKeepsBothRowsWhole)
{
    // Every line has nine columns: an added row leaves the four old ones empty, a removed row the
    // four new ones. The line break in the path is kept within quotes instead of being blanked,
    // and there is no line of counts.
    EXPECT_EQ(reportOf(DiffFormat::Csv, kOld, kNew),
              "change,old_kind,old_caption,old_size,old_path,new_kind,new_caption,new_size,new_path\r\n"
              "added,,,,,0,More,,/\r\n"
              "removed,6,a.txt,5Byte,/a.txt,,,,\r\n"
              "changed,6,b.txt,1KB,/b.txt,6,b.txt,2KB,/b.txt\r\n"
              "added,,,,,6,c.txt,2KB,/c.txt\r\n"
              "changed,6,two,1KB,\"/two\r\nlines\",6,Two,1KB,\"/two\r\nlines\"\r\n"
              "added,,,,,6,y,7Byte,/\xf0\x9f\x98\x80\r\n");
    EXPECT_EQ(reportOf(DiffFormat::Csv, {}, {}),
              "change,old_kind,old_caption,old_size,old_path,new_kind,new_caption,new_size,new_path\r\n");
}

TEST(DiffReport, JsonCountsAndChanges)
{
    const QByteArray bytes = reportOf(DiffFormat::Json, kOld, kNew);
    EXPECT_TRUE(bytes.startsWith("{\"added\":3,\"removed\":1,\"changed\":2,\"changes\":[{\"change\":\"added\",\"new\":"
                                 "{\"kind\":0,\"caption\":\"More\",\"size\":\"\",\"path\":\"/\"}},"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.endsWith("]}\n"));
    // The line break in the path has to be escaped, which leaves the final line feed as the only
    // one.
    EXPECT_EQ(bytes.count('\n'), 1);
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    const QJsonArray changes = top.value("changes").toArray();
    ASSERT_EQ(changes.size(), 6);
    // The changes come in path order: More, a.txt, b.txt, c.txt, two, the last added row. Index 4
    // is therefore the changed caption, and index 1 below is the removed a.txt.
    const QJsonObject changed = changes.at(4).toObject();
    EXPECT_EQ(changed.value("change").toString(), "changed");
    EXPECT_EQ(changed.value("old").toObject().value("caption").toString(), "two");
    EXPECT_EQ(changed.value("new").toObject().value("caption").toString(), "Two");
    EXPECT_EQ(changed.value("new").toObject().value("path").toString(), "/two\r\nlines");
    EXPECT_FALSE(changes.at(1).toObject().contains("new")) << "a removed row has no new side";
    EXPECT_EQ(reportOf(DiffFormat::Json, {}, {}), "{\"added\":0,\"removed\":0,\"changed\":0,\"changes\":[]}\n");
}

TEST(DiffReport, FormatNames)
{
    // Names match in lower case alone, and dkx, though a name for saving catalogues, is not one
    // for a report.
    EXPECT_EQ(diffFormatNamed(u"txt"), DiffFormat::Text);
    EXPECT_EQ(diffFormatNamed(u"csv"), DiffFormat::Csv);
    EXPECT_EQ(diffFormatNamed(u"json"), DiffFormat::Json);
    EXPECT_EQ(diffFormatNamed(u"dkx"), std::nullopt);
    EXPECT_EQ(diffFormatNamed(u"TXT"), std::nullopt);
}

} // namespace
} // namespace diskory
