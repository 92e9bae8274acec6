/*
 * Checks the line-based catalogue format from both sides: catalogues are written to memory or disk
 * and compared byte by byte, and hand-made byte strings are parsed and compared with the expected
 * rows, settings or error texts. The layout behind it is ten header lines, then four lines per
 * row: kind code, caption, size text and path. Most cases put their rows behind one default
 * header, so that they state only what is special to them. Other tests call the UTF-8 check and
 * the Windows-1252 decoder directly, or save onto pipes, folders and protected files. One test
 * changes the process's file size limit and a signal handler and has to put both back.
 */
#include "diskory/files/catalogue_file.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/text_decoding.h"
#include "as_nobody.h"
#include "qt_printers.h"
#include "test_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diskory {
namespace {

using test::crlfLines;
using test::entry;

const QByteArray kDefaultHeader = crlfLines(
    {"Content of ", "MyCD", "0", "/", "0", "15658734", "16777215", "10485760", "0", "12644592"});

QByteArray catalogueBytes(const Catalogue& catalogue, const CatalogueSettings& settings)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeCatalogueFile(buffer, catalogue, settings));
    return bytes;
}

// A refused load fails the test without ending it and yields an empty value, so the optional is
// not dereferenced when it holds nothing.
LoadedCatalogue load(const QByteArray& bytes)
{
    LoadResult result = readCatalogueFile(bytes, QStringLiteral("test.dkx"));
    EXPECT_TRUE(result) << result.error.toStdString();
    return result ? std::move(*result.loaded) : LoadedCatalogue{};
}

// The default header followed by the given lines.
QByteArray withRows(std::initializer_list<std::string_view> rowLines)
{
    return kDefaultHeader + crlfLines(rowLines);
}

TEST(SaveAll, EmptyCatalogueIsExactlyTenLines)
{
    EXPECT_EQ(catalogueBytes({}, CatalogueSettings{}), kDefaultHeader);
}

TEST(SaveAll, RowsFollowTheHeaderFourLinesEach)
{
    Catalogue catalogue;
    catalogue.append(entry(2, "Docs", "3KB", "/Docs"));
    catalogue.append(entry(6, "a.txt", "10Byte", "/Docs/a.txt"));
    CatalogueSettings settings;
    // The total goes out as the plain number 3072, while a row's size is the text it was given,
    // such as 3KB.
    settings.TotalSize = 3072;
    settings.ScanPath = QStringLiteral("/home/me/");
    settings.CDName = QStringLiteral("Backup 7");
    const QByteArray expected =
        crlfLines({"Content of ", "Backup 7", "3072", "/home/me/", "0", "15658734", "16777215", "10485760", "0",
                   "12644592", "2", "Docs", "3KB", "/Docs", "6", "a.txt", "10Byte", "/Docs/a.txt"});
    EXPECT_EQ(catalogueBytes(catalogue, settings), expected);
}

TEST(SaveAll, LineBreaksAndCtrlZInTextsBecomeBlanks)
{
    Catalogue catalogue;
    // CR LF in the caption becomes two blanks, one for each character; a break left in place would
    // push the row's later fields onto the wrong lines. The size literal is split because the
    // escape \x1a would otherwise take in the digit 2.
    catalogue.append(entry(6, "two\r\nlines", "1\x1a" "2", "/a\rb\nc"));
    CatalogueSettings settings;
    settings.HeadLineText = QStringLiteral("head\nline");
    const QByteArray bytes = catalogueBytes(catalogue, settings);
    EXPECT_TRUE(bytes.startsWith("head line\r\n"));
    EXPECT_TRUE(bytes.endsWith(crlfLines({"6", "two  lines", "1 2", "/a b c"})));
    const LoadedCatalogue loaded = load(bytes);
    ASSERT_EQ(loaded.catalogue.count(), 1u);
    EXPECT_EQ(loaded.catalogue[0].Caption, "two  lines");
}

TEST(SaveAll, TextIsWrittenAsUtf8)
{
    Catalogue catalogue;
    // The three special characters take two, three and four bytes in UTF-8, and the last is a
    // surrogate pair in the QString.
    catalogue.append(entry(6, "Café ✓ 𝄞", "1KB", "/Café"));
    const QByteArray bytes = catalogueBytes(catalogue, CatalogueSettings{});
    EXPECT_TRUE(bytes.contains("\r\nCaf\xc3\xa9 \xe2\x9c\x93 \xf0\x9d\x84\x9e\r\n"));
    // A lone surrogate cannot be UTF-8; it must not turn the whole file into Windows-1252.
    catalogue[0].Path = QString(QChar(0xD800)) + QStringLiteral("é");
    // The caption is compared because the lone surrogate in the path cannot survive. Had the file
    // been read as Windows-1252, the é of the caption would come back as two characters.
    EXPECT_EQ(load(catalogueBytes(catalogue, CatalogueSettings{})).catalogue[0].Caption, "Café ✓ 𝄞");
}

TEST(SaveAll, LargeCatalogueRowsComeOutInOrderWithEveryByte)
{
    // Enough rows that they are encoded on several threads in runs, with texts of every kind
    // and length so that the runs differ in size.
    Catalogue catalogue;
    QByteArray expected = kDefaultHeader;
    for (int i = 0; i < 50'000; ++i) {
        const QByteArray n = QByteArray::number(i);
        // i = 7 gets the line break, i = 5 the accent, and i = 35, which divides by both, the
        // accent. The path ends in the same caption, so it needs the same replacement below.
        const QByteArray caption = i % 5 == 0 ? "Caf\xc3\xa9 " + n : i % 7 == 0 ? "line\r\nbreak " + n : "f" + n;
        const QByteArray path = "/" + QByteArray(i % 300, 'd') + "/" + caption;
        const QByteArray size = n + "KB";
        catalogue.append(CatalogueEntry{QString::fromUtf8(caption), i % 7, QString::fromUtf8(size),
                                        QString::fromUtf8(path)});
        expected += QByteArray::number(i % 7) + "\r\n" + QByteArray(caption).replace("\r\n", "  ") + "\r\n" + size +
                    "\r\n" + QByteArray(path).replace("\r\n", "  ") + "\r\n";
    }
    EXPECT_TRUE(catalogueBytes(catalogue, CatalogueSettings{}) == expected);
}

// Takes the first `room` bytes, then refuses every write.
class FillingDevice final : public QIODevice {
public:
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        // A write that does not fit is refused whole: with room for 10 bytes, a write of 8 leaves
        // 2 and the next one of 3 fails. Only accepted writes reduce the room.
        if (size > m_room)
            return -1;
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

TEST(SaveAll, AWriteThatFailsInALargeCatalogueIsReported)
{
    Catalogue catalogue;
    for (int i = 0; i < 100'000; ++i)
        catalogue.append(CatalogueEntry{QString::number(i), 6, QStringLiteral("1KB"), "/a/" + QString::number(i)});
    // A row takes about 25 bytes, so 100,000 rows come to some 2.5 MB, more than twice the room;
    // the device has to refuse before the end.
    FillingDevice device(1 << 20);
    EXPECT_FALSE(writeCatalogueFile(device, catalogue, CatalogueSettings{}));
}

TEST(SaveAll, RoundTripKeepsEveryRowAndStoredSetting)
{
    Catalogue catalogue = test::sampleCatalogue();
    for (int code = 0; code <= 6; ++code)
        catalogue.append(entry(code, "  blanks around  ", "", "\\windows\\path"));
    // This row is written as a 6 and three empty lines. It must come back as a row, which works
    // because only number lines skip empty lines, not text lines.
    catalogue.append(entry(6, "", "", ""));
    CatalogueSettings settings;
    settings.HeadLineText = QStringLiteral("Content of   ");
    settings.CDName = QStringLiteral("  My CD  ");
    settings.TotalSize = 9'000'000'000;
    settings.ScanPath = QStringLiteral("/media/cdrom/");
    // Several of these lie outside any 24-bit colour, up to both ends of the 64-bit range; they
    // must be kept as plain numbers and not clamped.
    settings.Colours = {rgb(1, 2, 3), -16777201, 4294967295, INT64_MAX, INT64_MIN, 0x12345678};
    settings.BaseCaption = QStringLiteral("not stored");

    test::TempFolder folder;
    const QString fileName = folder.path(QStringLiteral("round.dkx"));
    ASSERT_EQ(SaveAll(fileName, catalogue, settings), std::nullopt);
    const LoadResult result = LoadAll(fileName);
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(result.loaded->catalogue, catalogue);
    // Comparing through StoredSettings leaves out BaseCaption, which was set above but has no line
    // in the file.
    EXPECT_EQ(result.loaded->settings, StoredSettings::of(settings));
    // Saved again, the bytes are the same.
    EXPECT_EQ(catalogueBytes(result.loaded->catalogue, settings), test::readBytes(fileName));
}

TEST(StoredSettings, ApplyReplacesOnlyWhatTheFileHolds)
{
    CatalogueSettings settings;
    settings.BaseCaption = QStringLiteral("diskory");
    settings.SearchDepth = 7;
    settings.BorderWidth = 3;
    settings.HeadlineSize = 5;
    settings.OnlyDirectories = false;
    const StoredSettings stored{QStringLiteral("H"), QStringLiteral("N"), 42, QStringLiteral("/p"),
                                {1, 2, 3, 4, 5, 6}};
    stored.applyTo(settings);
    // Reading the settings back with of() shows that it and applyTo() agree on which fields are
    // stored.
    EXPECT_EQ(StoredSettings::of(settings), stored);
    EXPECT_EQ(settings.BaseCaption, "diskory");
    EXPECT_EQ(settings.SearchDepth, 7);
    EXPECT_EQ(settings.BorderWidth, 3);
    EXPECT_EQ(settings.HeadlineSize, 5);
    EXPECT_FALSE(settings.OnlyDirectories);
}

TEST(LoadAll, HeaderValuesGoWhereTheyBelong)
{
    const LoadedCatalogue loaded =
        load(crlfLines({"Head ", "CD", "2048", "c:\\", "1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(loaded.catalogue.empty());
    const StoredSettings expected{QStringLiteral("Head "), QStringLiteral("CD"), 2048, QStringLiteral("c:\\"),
                                  {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(loaded.settings, expected);
    // The caption joins the base text, the scan path and the total in readable form: 2048 bytes
    // show as 2KB.
    EXPECT_EQ(loadedCaption(QStringLiteral("DISKORY"), loaded.settings), "DISKORY [c:\\ (2KB)]");
}

TEST(LoadAll, TheTotalIsTheStoredNumberNotASumOverRows)
{
    const LoadedCatalogue loaded =
        load(crlfLines({"H", "N", "5", "/", "0", "0", "0", "0", "0", "0", "6", "big", "900MB", "/big"}));
    EXPECT_EQ(loaded.settings.TotalSize, 5);
}

// bytes is a whole file, header included, and rows is what it must load as; no case here expects
// an error.
struct ReadingCase {
    const char* name;
    QByteArray bytes;
    std::vector<CatalogueEntry> rows;
};

TEST(LoadAll, ReadingRules)
{
    const QString longText(300, QLatin1Char('x'));
    // Number lines skip blanks and empty lines, stop at a blank or tab, and count as 0 at the end
    // of the file. So one or three surplus empty lines both give a single row of kind 0 with empty
    // texts. Kind codes are reduced modulo 65536 and anything then above 6 becomes 6: 65539 gives
    // 3, -1 gives 65535 and so 6, and -65530 gives 6 directly. In the case of 32 characters the 5
    // is the 33rd, so neither it nor the letters behind it count. The NUL case passes its length,
    // 13, as the constructor would otherwise stop at the first NUL.
    const ReadingCase cases[] = {
        {"one extra empty line gives one extra headline row", withRows({"6", "a", "1KB", "/a", ""}),
         {entry(6, "a", "1KB", "/a"), entry(0, "", "", "")}},
        {"several extra empty lines still give one", withRows({"6", "a", "1KB", "/a", "", "", ""}),
         {entry(6, "a", "1KB", "/a"), entry(0, "", "", "")}},
        {"cut off after the kind code", withRows({"6", "a", "1KB", "/a", "3"}),
         {entry(6, "a", "1KB", "/a"), entry(3, "", "", "")}},
        {"cut off after the caption", kDefaultHeader + "3\r\nDocs", {entry(3, "Docs", "", "")}},
        {"cut off after the size text", withRows({"3", "Docs", "1KB"}), {entry(3, "Docs", "1KB", "")}},
        {"cut off inside a kind code", kDefaultHeader + "4", {entry(4, "", "", "")}},
        {"cut off inside a line end", kDefaultHeader + "4\r", {entry(4, "", "", "")}},
        {"blank, number, blank and more text", withRows({" 42 and more", "a", "b", "c"}), {entry(6, "a", "b", "c")}},
        {"leading tab and trailing garbage after a blank", withRows({"\t2\tx", "a", "b", "c"}),
         {entry(2, "a", "b", "c")}},
        {"a plus sign", withRows({"+1", "a", "b", "c"}), {entry(1, "a", "b", "c")}},
        {"an integer line skips empty lines before it", kDefaultHeader + "\r\n\r\n5\r\na\r\nb\r\nc\r\n",
         {entry(5, "a", "b", "c")}},
        {"a text line of 300 characters is read whole", withRows({"6", "x", "1KB", "/x"}).replace("\r\nx\r\n", "\r\n" + longText.toLatin1() + "\r\n"),
         {CatalogueEntry{longText, 6, QStringLiteral("1KB"), QStringLiteral("/x")}}},
        {"kind codes are taken modulo 65536", withRows({"65539", "a", "", "", "65536", "b", "", ""}),
         {entry(3, "a", "", ""), entry(0, "b", "", "")}},
        {"kind codes above 6 become plain entries",
         withRows({"7", "a", "", "", "65535", "b", "", "", "-1", "c", "", "", "65542", "d", "", "", "-65530", "e", "", ""}),
         {entry(6, "a", "", ""), entry(6, "b", "", ""), entry(6, "c", "", ""), entry(6, "d", "", ""),
          entry(6, "e", "", "")}},
        {"only the first 32 characters form the number",
         withRows({"000000000000000000000000000000005xyz", "a", "", ""}), {entry(0, "a", "", "")}},
        {"Ctrl-Z ends the file", withRows({"6", "a", "1KB", "/a", "2", "b"}).replace("\r\n2\r\nb", "\r\n2\r\n\x1a" "b"),
         {entry(6, "a", "1KB", "/a"), entry(2, "", "", "")}},
        {"Ctrl-Z right after a row ends the rows", withRows({"6", "a", "1KB", "/a"}) + "\x1a" "6\r\n",
         {entry(6, "a", "1KB", "/a")}},
        {"lone LF line ends", QByteArray(withRows({"6", "a", "1KB", "/a"})).replace("\r\n", "\n"),
         {entry(6, "a", "1KB", "/a")}},
        {"lone CR line ends", QByteArray(withRows({"6", "a", "1KB", "/a"})).replace("\r\n", "\r"),
         {entry(6, "a", "1KB", "/a")}},
        {"mixed line ends", kDefaultHeader + "6\ra\nb\r\nc\n\r", {entry(6, "a", "b", "c"), entry(0, "", "", "")}},
        {"LF CR is two line ends", kDefaultHeader + "6\n\ra\r\nb\r\n", {entry(6, "", "a", "b")}},
        {"NUL bytes are kept in texts and skipped before numbers", kDefaultHeader + QByteArray("\0" "6\r\na\0b\r\n\r\n\r\n", 13),
         {CatalogueEntry{QString::fromUtf16(u"a\0b", 3), 6, {}, {}}}},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedCatalogue loaded = load(c.bytes);
        EXPECT_EQ(loaded.catalogue.rows(), c.rows);
        // The rows, however damaged, must not disturb the header values read before them.
        EXPECT_EQ(loaded.settings, StoredSettings::of(CatalogueSettings{}));
    }
}

TEST(LoadAll, HeaderLinesMayEndInLoneLfOrCr)
{
    for (const char* lineEnd : {"\n", "\r"}) {
        SCOPED_TRACE(lineEnd[0] == '\n' ? "LF" : "CR");
        const LoadedCatalogue loaded = load(QByteArray(kDefaultHeader).replace("\r\n", lineEnd));
        EXPECT_EQ(loaded.settings, StoredSettings::of(CatalogueSettings{}));
    }
}

TEST(LoadAll, EmptyFileLoadsAsEmptyValues)
{
    const LoadedCatalogue loaded = load(QByteArray());
    EXPECT_TRUE(loaded.catalogue.empty());
    // Missing lines read as empty text and 0, not as the default settings, whose first stored
    // colour would be 15658734.
    EXPECT_EQ(loaded.settings, (StoredSettings{{}, {}, 0, {}, {0, 0, 0, 0, 0, 0}}));
}

TEST(LoadAll, ColoursAreKeptAsRead)
{
    const LoadedCatalogue loaded = load(crlfLines({"H", "N", "-7", "/", "-16777201", "4294967295", "16777216",
                                                   "9223372036854775807", "-9223372036854775808", "0"}));
    EXPECT_EQ(loaded.settings.TotalSize, -7);
    // No value is clamped or wrapped: 16777216 is one above the largest 24-bit colour, 4294967295
    // the largest unsigned 32-bit number, and the next two are the ends of the signed 64-bit
    // range.
    const ColourSet expected{-16777201, 4294967295, 16777216, INT64_MAX, INT64_MIN, 0};
    EXPECT_EQ(loaded.settings.Colours, expected);
}

TEST(LoadAll, NumberThatDoesNotConvertNamesFileAndLine)
{
    const struct {
        const char* name;
        QByteArray bytes;
        qsizetype line;
        const char* reason;
    } cases[] = {
        {"letters for the total", crlfLines({"H", "N", "many", "/"}), 3, "line 3: \"many\" is not a number"},
        {"digits then letters", crlfLines({"H", "N", "12ab", "/"}), 3, "line 3: \"12ab\" is not a number"},
        {"a sign alone", crlfLines({"H", "N", "-", "/"}), 3, "line 3: \"-\" is not a number"},
        {"hexadecimal", crlfLines({"H", "N", "$1A", "/"}), 3, "line 3: \"$1A\" is not a number"},
        {"above the 64-bit range", crlfLines({"H", "N", "9223372036854775808"}), 3,
         "line 3: \"9223372036854775808\" is out of range"},
        {"below the 64-bit range", crlfLines({"H", "N", "0", "/", "-9223372036854775809"}), 5,
         "line 5: \"-9223372036854775809\" is out of range"},
        {"a colour", kDefaultHeader.left(kDefaultHeader.lastIndexOf("12644592")) + "blue\r\n", 10,
         "line 10: \"blue\" is not a number"},
        {"a kind code in the second row", withRows({"6", "a", "b", "c", "x6", "d", "e", "f"}), 15,
         "line 15: \"x6\" is not a number"},
        {"the line of the number, not of the skip", kDefaultHeader + "\r\n\r\nDocs\r\n", 13,
         "line 13: \"Docs\" is not a number"},
        {"line count with lone LF ends", QByteArray(withRows({"6", "a", "b", "c", "?"})).replace("\r\n", "\n"), 15,
         "line 15: \"?\" is not a number"},
        {"a per cent sign in the number", withRows({"%3%2", "a", "b", "c"}), 11, "line 11: \"%3%2\" is not a number"},
        {"Windows-1252 text in the number", withRows({"6\xe9", "a", "b", "c"}), 11,
         "line 11: \"6\xc3\xa9\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = readCatalogueFile(c.bytes, QStringLiteral("/tmp/cd.dkx"));
        EXPECT_FALSE(result.loaded.has_value());
        EXPECT_EQ(result.errorLine, c.line);
        // The byte E9 makes the whole file Windows-1252, so the message shows é, spelled here as
        // its UTF-8 bytes C3 A9.
        EXPECT_EQ(result.error, QStringLiteral("Cannot load /tmp/cd.dkx: ") + QString::fromUtf8(c.reason));
    }
}

TEST(LoadAll, FileThatIsNotUtf8IsReadAsWindows1252)
{
    // Byte 81 has no character in Windows-1252 and comes through as the control character U+0081.
    // The literal is split after \xdc because b and e are hexadecimal digits and would extend the
    // escape.
    const LoadedCatalogue loaded =
        load(withRows({"6", "Caf\xe9 \x80\x9f\x81", "\xc3\xa9", "\\Daten\\\xdc" "bersicht"}));
    ASSERT_EQ(loaded.catalogue.count(), 1u);
    EXPECT_EQ(loaded.catalogue[0].Caption, QString::fromUtf16(u"Café €Ÿ\u0081"));
    // One bad byte anywhere decides for the whole file, valid UTF-8 sequences included.
    EXPECT_EQ(loaded.catalogue[0].Size, QString::fromUtf16(u"Ã©"));
    EXPECT_EQ(loaded.catalogue[0].Path, QString::fromUtf16(u"\\Daten\\Übersicht"));
}

TEST(LoadAll, Utf8FileAndByteOrderMark)
{
    EXPECT_EQ(load(withRows({"6", "Caf\xc3\xa9", "", ""})).catalogue[0].Caption, "Café");
    // A sequence cut off at the end of the file is not valid UTF-8.
    EXPECT_EQ(load("Head\xc3").settings.HeadLineText, QString::fromUtf16(u"HeadÃ"));
}

TEST(Utf8, WellFormedSequencesOnly)
{
    // The three overlong forms all spell the slash, U+002F, in more bytes than it needs. ED A0 80
    // would be the surrogate U+D800, and F4 90 80 80 would be U+110000, one past the highest code
    // point accepted above. The cut-off case puts eight ASCII bytes in front, so the fault lies
    // behind a run of plain text.
    const struct {
        const char* name;
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII longer than a word", "0123456789abcdef", true},
        {"two, three and four bytes", "\xc3\xa9\xe2\x9c\x93\xf0\x9d\x84\x9e", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"lone continuation", "a\x80", false},
        {"overlong two bytes", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"overlong four bytes", "\xf0\x80\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"cut off", "abcdefgh\xe2\x9c", false},
        {"bad continuation", "\xe2\x28\xa1", false},
        {"Latin-1", "Caf\xe9", false},
        {"FF byte", "\xff", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

TEST(LoadAll, ByteOrderMarkOnlyAtTheStartIsDropped)
{
    // CD stands in its own literal because C and D are hexadecimal digits and would extend the
    // escape before them.
    const LoadedCatalogue loaded = load("\xef\xbb\xbf" "Head\r\n\xef\xbb\xbf" "CD\r\n");
    EXPECT_EQ(loaded.settings.HeadLineText, "Head");
    EXPECT_EQ(loaded.settings.CDName, QString(QChar(0xFEFF)) + QStringLiteral("CD"));
}

TEST(Windows1252, EveryByteDecodes)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromWindows1252(all);
    // A shorter text ends the test here, since the loop below indexes all 256 positions.
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // Outside 80 to 9F a byte equals its code point. Within that range a few samples are
        // checked after the loop, among them 8D, which has no character assigned and keeps its
        // value.
        if (b < 0x80 || b >= 0xA0) {
            EXPECT_EQ(text[b].unicode(), b);
        }
    }
    EXPECT_EQ(text[0x80].unicode(), 0x20AC);
    EXPECT_EQ(text[0x8A].unicode(), 0x0160);
    EXPECT_EQ(text[0x8D].unicode(), 0x008D);
    EXPECT_EQ(text[0x96].unicode(), 0x2013);
    EXPECT_EQ(text[0x9F].unicode(), 0x0178);
}

TEST(LoadAll, ManyRowsWithOnlyOneKindOfLineEnd)
{
    // With one kind of line end absent from the file, a search for it on each line would run to
    // the end of the data every time, which over 800,000 lines grows with the square of the size.
    for (const char* lineEnd : {"\r", "\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CR" : "LF");
        QByteArray bytes = QByteArray(kDefaultHeader).replace("\r\n", lineEnd);
        for (int i = 0; i < 200000; ++i)
            bytes += QByteArray("6") + lineEnd + "row" + lineEnd + "1KB" + lineEnd + "/row" + lineEnd;
        const LoadedCatalogue loaded = load(bytes);
        ASSERT_EQ(loaded.catalogue.count(), 200000u);
        EXPECT_EQ(loaded.catalogue[199999], entry(6, "row", "1KB", "/row"));
    }
}

TEST(LoadAll, TenMegabyteLineLoadsWhole)
{
    QByteArray bytes = kDefaultHeader + "6\r\n";
    bytes.append(10 * 1024 * 1024, 'n');
    bytes.append("\r\n1KB\r\n/n\r\n");
    const LoadedCatalogue loaded = load(bytes);
    ASSERT_EQ(loaded.catalogue.count(), 1u);
    EXPECT_EQ(loaded.catalogue[0].Caption.size(), 10 * 1024 * 1024);
    // The size text behind the long line shows that reading went on at the right place after
    // 10,485,760 characters.
    EXPECT_EQ(loaded.catalogue[0].Size, "1KB");
}

TEST(LoadAll, HostileBytesLoadOrAreRefusedCleanly)
{
    // The fixed seed gives the same 2000 inputs in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(static_cast<qsizetype>(random() % 400), Qt::Uninitialized);
        // Mostly digits and line ends, so that many inputs reach the rows.
        static const char kAlphabet[] = "0123456789-+ \t\r\n\r\n\x1a\xff\xc3\xa9" "ab";
        // About a third of the bytes are arbitrary and the rest come from the alphabet; the - 1
        // leaves out the literal's closing NUL.
        for (char& c : bytes)
            c = random() % 3 == 0 ? static_cast<char>(random()) : kAlphabet[random() % (sizeof kAlphabet - 1)];
        const LoadResult result = readCatalogueFile(bytes, QStringLiteral("x.dkx"));
        // Exactly one of the two must be set: a value without an error text, or an error text
        // without a value.
        EXPECT_NE(result.loaded.has_value(), !result.error.isEmpty());
        if (!result)
            continue;
        for (const CatalogueEntry& row : result.loaded->catalogue)
            EXPECT_TRUE(row.StateIndex >= 0 && row.StateIndex <= 6);
    }
}

TEST(LoadAll, EveryCutOfAFileLoadsOrNamesItsLine)
{
    const QByteArray whole = catalogueBytes(test::sampleCatalogue(), CatalogueSettings{});
    // Both ends are included, the empty file and the whole one. A cut can shorten a number,
    // 15658734 to 156, or remove it, which reads as 0; neither is an error, so every length has to
    // load.
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        const LoadResult result = readCatalogueFile(whole.first(length), QStringLiteral("x.dkx"));
        ASSERT_TRUE(result) << result.error.toStdString();
        // A row cut short still counts as one row, so the count may reach that of the whole file
        // but not pass it.
        EXPECT_LE(result.loaded->catalogue.count(), test::sampleCatalogue().count());
    }
}

TEST(LoadAll, FileThatCannotBeOpenedIsNamed)
{
    test::TempFolder folder;
    const QString missing = folder.path(QStringLiteral("missing.dkx"));
    LoadResult result = LoadAll(missing);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("Cannot load ") + missing + QStringLiteral(": ")))
        << result.error.toStdString();
    // A folder exists but holds no bytes to read, so it must be refused with its name just like
    // the missing file.
    result = LoadAll(folder.path());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("Cannot load ") + folder.path())) << result.error.toStdString();
}

TEST(LoadAll, DeviceWithoutEndIsRefusedAtTheSizeLimit)
{
    // The device reports a size of 0 but never runs out of bytes, so the limit has to act on what
    // is actually read.
    const LoadResult result = LoadAll(QStringLiteral("/dev/zero"));
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(QStringLiteral("larger than"))) << result.error.toStdString();
}

TEST(SaveAll, FailedSaveLeavesTheOldFile)
{
    test::TempFolder folder;
    const QString fileName = folder.path(QStringLiteral("keep.dkx"));
    test::writeBytes(fileName, "old contents");
    // Returning false is how the callback reports failure. It does so after bytes have reached the
    // device, so the half-written data must be dropped and the target left alone.
    const std::optional<QString> error = saveAtomically(fileName, [](QIODevice& device) {
        device.write("half of the new");
        return false;
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Cannot save ") + fileName)) << error->toStdString();
    EXPECT_EQ(test::readBytes(fileName), "old contents");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.dkx")})
        << "no temporary file is left behind";
}

TEST(SaveAll, AWriteThatFailsInTheLastBufferIsReported)
{
    // A full disk often shows only when the last buffered bytes go out, after every write call
    // has returned success.
    test::TempFolder folder;
    const QString fileName = folder.path(QStringLiteral("keep.dkx"));
    test::writeBytes(fileName, "old contents");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default; when it is
    // ignored, the write fails with EFBIG, the "File too large" expected below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Only the soft limit is lowered, because without privileges a lowered hard limit could not be
    // raised again.
    limit.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::optional<QString> error = saveAtomically(fileName, [](QIODevice& device) {
        return device.write(QByteArray(1000, 'x')) == 1000;
    });
    // Both are restored before the checks, as they hold for the whole process. The limit goes
    // first: with the old handler back while 100 bytes is still the limit, a larger write could
    // end the test program.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // The system took part of the block and gave no reason; the reason comes from writing on.
    EXPECT_EQ(error, saveError(fileName, QStringLiteral("File too large")));
    EXPECT_EQ(test::readBytes(fileName), "old contents");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.dkx")});
}

TEST(SaveAll, WritesIntoAPipeOrDeviceInsteadOfReplacingIt)
{
    test::TempFolder folder;
    const QString fifo = folder.path(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a pipe for writing waits until someone opens it for reading, so the reader needs its
    // own thread. Its readAll ends when the writer closes the pipe.
    std::thread reader([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    const std::optional<QString> error = SaveAll(fifo, {}, CatalogueSettings{});
    // Joining comes before received is examined, since the other thread writes to it until then.
    reader.join();
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(received, kDefaultHeader);
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << "the pipe is still a pipe";
}

TEST(SaveAll, ReplacesAnExistingFileWhole)
{
    test::TempFolder folder;
    const QString fileName = folder.path(QStringLiteral("cd.dkx"));
    // The old file is far longer than the 71 bytes that replace it; writing over it in place
    // without cutting it off would leave a tail of x.
    test::writeBytes(fileName, QByteArray(100000, 'x'));
    ASSERT_EQ(SaveAll(fileName, {}, CatalogueSettings{}), std::nullopt);
    EXPECT_EQ(test::readBytes(fileName), kDefaultHeader);
}

TEST(SaveAll, RefusesWhatCannotBeWritten)
{
    test::TempFolder folder;
    const QString noFolder = folder.path(QStringLiteral("no/such/folder/cd.dkx"));
    std::optional<QString> error = SaveAll(noFolder, {}, CatalogueSettings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Cannot save ") + noFolder + QStringLiteral(": "))) << error->toStdString();

    error = SaveAll(folder.path(), {}, CatalogueSettings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("Is a directory"))) << error->toStdString();

    // A file the user may read but not write, in a folder the user may write into.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    // Renaming a new file over this one needs rights on the folder only, and the folder is open to
    // all here. The refusal must therefore come from looking at the file's own permissions.
    const QString readOnly = folder.path(QStringLiteral("readonly.dkx"));
    test::writeBytes(readOnly, "keep");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    // Root is not held back by permission bits, so the save has to run as another user. An empty
    // string would mean that it succeeded, and the comparison with the error text below would then
    // fail.
    const std::optional<std::string> asUser = testsupport::runAsNobody(
        [&] { return SaveAll(readOnly, {}, CatalogueSettings{}).value_or(QString()).toStdString(); });
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    ASSERT_TRUE(asUser.has_value()) << "the save did not run as another user";
    EXPECT_EQ(QString::fromStdString(*asUser), saveError(readOnly, QStringLiteral("Permission denied")));
    EXPECT_EQ(test::readBytes(readOnly), "keep");
}

} // namespace
} // namespace diskory
