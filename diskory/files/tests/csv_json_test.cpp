// The CSV and JSON files: their bytes, read by other programs' rules, and read back.

#include "diskory/files/csv_file.h"
#include "diskory/files/formats.h"
#include "diskory/files/json_file.h"
#include "qt_printers.h"
#include "test_files.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace diskory {
namespace {

// Runs a writer against a memory buffer and returns what it wrote. Any callable that takes the
// device and returns something testable as a bool fits, so the CSV and the JSON helper share it.
// The check on the result is an EXPECT because an ASSERT returns without a value and so cannot
// stand in a function that returns bytes: after a failed write the test goes on with whatever
// arrived.
template <typename Write>
QByteArray bytesOf(const Write& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Opened without QIODevice::Text, so no line end is translated and the tests see CR LF or LF
    // exactly as the writer sent it.
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(write(buffer));
    return bytes;
}

QByteArray csvOf(const Catalogue& catalogue)
{
    return bytesOf([&](QIODevice& device) { return writeCsvFile(device, catalogue); });
}

QByteArray jsonOf(const Catalogue& catalogue, const CatalogueSettings& settings)
{
    return bytesOf([&](QIODevice& device) { return writeJsonFile(device, catalogue, settings); });
}

// A CSV reader by RFC 4180 alone, as a spreadsheet reads the file: records end at CR LF, fields
// are split at commas, a field in double quotes may hold commas, quotes (doubled) and line breaks.
// It fails the test on anything the RFC does not allow, a lone LF outside quotes included.
struct CsvField {
    QString text;
    // Kept beside the text because the parser strips the quotes: from the text alone a test could
    // no longer tell "a" in quotes from a bare a.
    bool quoted = false;
};
using CsvRecord = std::vector<CsvField>;

// Walks the bytes once with i, collecting a field, then a record, then the list. Splitting before
// decoding is sound because in UTF-8 the bytes of comma, quote, CR and LF never occur inside a
// longer character. For example, 6,"a""b" and CR LF give one record of two fields: 6 unquoted and
// a"b quoted. A breach of the rules is reported with ADD_FAILURE, which does not stop the parse,
// so the caller still gets records to look at.
std::vector<CsvRecord> parseRfc4180(const QByteArray& bytes)
{
    std::vector<CsvRecord> records;
    CsvRecord record;
    QByteArray field;
    bool quoted = false;
    qsizetype i = 0;
    // Decodes the finished field and resets both the bytes and the quoted flag. Without the reset
    // of the flag, each field after a quoted one would count as quoted too.
    const auto endField = [&] {
        record.push_back({QString::fromUtf8(field), quoted});
        field.clear();
        quoted = false;
    };
    while (i < bytes.size()) {
        // A quote opens a quoted field only as the first byte of the field. A quote further in
        // falls through to the plain branch below and is reported there.
        if (field.isEmpty() && !quoted && bytes[i] == '"') {
            quoted = true;
            // Starts behind the opening quote and has no end condition of its own: the loop is
            // left at the closing quote, or by the return when the bytes run out.
            for (++i;; ++i) {
                if (i >= bytes.size()) {
                    ADD_FAILURE() << "a quoted field is never closed";
                    // The open field and its record are dropped here; the caller gets the records
                    // completed before them.
                    return records;
                }
                if (bytes[i] == '"') {
                    // Two quotes in a row stand for one. At the first of them one quote is added,
                    // the extra step moves to the second, and the loop's own step moves past it.
                    // The bound is checked first, so a quote as the last byte of the input counts
                    // as the closing one.
                    if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    // Leaves i on the byte after the closing quote, normally a comma or CR. The
                    // outer loop then ends the field there, with the flag still set.
                    ++i;
                    break;
                }
                field += bytes[i];
            }
            if (i < bytes.size() && bytes[i] != ',' && bytes[i] != '\r')
                ADD_FAILURE() << "text after a closing quote at byte " << i;
            continue;
        }
        const char c = bytes[i];
        if (c == ',') {
            endField();
            ++i;
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            // CR LF ends the field and the record together. An empty line therefore becomes a
            // record with one empty field instead of vanishing, and the record count in the test
            // would show it.
            endField();
            records.push_back(std::move(record));
            // A moved-from vector has no guaranteed content, so it is emptied explicitly before
            // the next record is collected.
            record.clear();
            i += 2;
        } else {
            // The offending byte is reported but kept in the field, so the parse moves on by one
            // byte and further faults in the same output show up in the same run.
            if (c == '"' || c == '\r' || c == '\n')
                ADD_FAILURE() << "a quote or a line break outside quotes at byte " << i;
            field += c;
            ++i;
        }
    }
    // Each CR LF empties both, so anything left over belongs to a record that was cut short.
    if (!field.isEmpty() || !record.empty())
        ADD_FAILURE() << "the last record has no CR LF";
    return records;
}

TEST(CsvFile, AnRfc4180ReaderReadsEveryTextWhole)
{
    const Catalogue catalogue = test::hostileCatalogue();
    const QByteArray bytes = csvOf(catalogue);
    EXPECT_TRUE(bytes.startsWith("kind,caption,size,path\r\n")) << "no byte order mark, the header first";
    const std::vector<CsvRecord> records = parseRfc4180(bytes);
    // The extra record is the header. This has to be an ASSERT, as the loop below indexes records
    // by the catalogue's count.
    ASSERT_EQ(records.size(), catalogue.count() + 1);
    ASSERT_EQ(records[0].size(), 4u);
    for (int f = 0; f < 4; ++f)
        EXPECT_FALSE(records[0][static_cast<std::size_t>(f)].quoted);
    for (std::size_t r = 0; r < catalogue.count(); ++r) {
        SCOPED_TRACE(r);
        // Record 0 is the header, so row r of the catalogue stands in record r + 1.
        const CsvRecord& record = records[r + 1];
        const CatalogueEntry& row = catalogue[r];
        ASSERT_EQ(record.size(), 4u);
        EXPECT_EQ(record[0].text, QString::number(row.StateIndex));
        // In the column order caption, size, path, so that text f belongs to field f + 1; field 0
        // is the kind, checked as a number above.
        const QString* texts[] = {&row.Caption, &row.Size, &row.Path};
        for (std::size_t f = 0; f < 3; ++f) {
            EXPECT_EQ(record[f + 1].text, *texts[f]);
            // Quoted exactly when it must be.
            const bool mustQuote = texts[f]->contains(u',') || texts[f]->contains(u'"') ||
                                   texts[f]->contains(u'\r') || texts[f]->contains(u'\n');
            // Comparing for equality tests both directions: a text with a comma, quote, CR or LF
            // has to be quoted, and a text with none of them, even with blanks at its ends, must
            // not be.
            EXPECT_EQ(record[f + 1].quoted, mustQuote) << texts[f]->toStdString();
        }
    }
    // No guard against formulas: a text that starts with = is written as it stands.
    EXPECT_TRUE(bytes.contains(",=SUM(A1:A2),=SUM(A1:A2),/=SUM(A1:A2)\r\n")) << bytes.left(2000).toStdString();
}

// The round trip through the project's own reader. The CSV form has columns for the rows alone, so
// whatever settings the catalogue was shown with, reading gives the default ones.
TEST(CsvFile, ReadsBackItsOwnRowsWithTheSettingsOfANewWindow)
{
    const Catalogue catalogue = test::hostileCatalogue();
    const LoadResult result = readCsvFile(csvOf(catalogue), QStringLiteral("x.csv"));
    // Checked before result.loaded is dereferenced below; the reader's message is printed if the
    // load failed.
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(result.loaded->catalogue, catalogue);
    EXPECT_EQ(result.loaded->settings, StoredSettings{});
    EXPECT_EQ(result.loaded->settings.Colours, ColourSet{});
    // An empty catalogue still writes the header line, which is what marks the content as CSV for
    // readableFormatOf.
    EXPECT_EQ(csvOf(Catalogue()), "kind,caption,size,path\r\n");
}

TEST(CsvFile, ReadingRules)
{
    using test::entry;
    // Inputs the reader accepts although the writer would not produce them. Kind codes need not be
    // in range: 65539 is 65536 + 3 and reads as 3, while 70000, which is 65536 + 4464, and -1 both
    // read as 6, the plain entry. In the Windows-1252 case the byte E9 is é and 80 is the euro
    // sign; neither is valid UTF-8 where it stands, and the expected texts are the same characters
    // in UTF-8.
    const struct {
        const char* name;
        QByteArray bytes;
        std::vector<CatalogueEntry> rows;
    } cases[] = {
        {"the header alone", "kind,caption,size,path", {}},
        {"LF line ends", "kind,caption,size,path\n6,a,1KB,/a\n2,b,,/b", {entry(6, "a", "1KB", "/a"), entry(2, "b", "", "/b")}},
        {"a byte order mark", "\xef\xbb\xbfkind,caption,size,path\r\n6,a,1KB,/a\r\n", {entry(6, "a", "1KB", "/a")}},
        {"empty lines are skipped", "kind,caption,size,path\r\n\r\n6,a,1KB,/a\r\n\n\r\n", {entry(6, "a", "1KB", "/a")}},
        {"quotes around any field, line breaks in them",
         "kind,caption,size,path\r\n\"3\",\"a\"\"b\",\"1,5\",\"/x\r\ny\n\"\r\n", {entry(3, "a\"b", "1,5", "/x\r\ny\n")}},
        {"kind codes as in a catalogue file", "kind,caption,size,path\r\n70000,a,,\r\n+3,b,,\r\n-1,c,,\r\n65539,d,,\r\n",
         {entry(6, "a", "", ""), entry(3, "b", "", ""), entry(6, "c", "", ""), entry(3, "d", "", "")}},
        {"blanks are part of a field", "kind,caption,size,path\r\n6, a , 1KB,/a \r\n", {entry(6, " a ", " 1KB", "/a ")}},
        {"Windows-1252 where it is not UTF-8", "kind,caption,size,path\r\n6,Caf\xe9,\x80,/\r\n",
         {entry(6, "Caf\xc3\xa9", "\xe2\x82\xac", "/")}},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all cases fail at the same source lines.
        SCOPED_TRACE(c.name);
        const LoadResult result = readCsvFile(c.bytes, QStringLiteral("x.csv"));
        // An ASSERT inside the loop ends the whole test, so after a refused case the later ones
        // are not run.
        ASSERT_TRUE(result) << result.error.toStdString();
        // Compares the full row lists, so a skipped empty line must leave no row behind and the
        // order must be kept.
        EXPECT_EQ(result.loaded->catalogue.rows(), c.rows);
    }
}

TEST(CsvFile, BadInputNamesTheFileAndTheLine)
{
    const QByteArray header = "kind,caption,size,path\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        qsizetype line;
        const char* reason;
    } cases[] = {
        {"another header", "kind,caption,path\r\n", 1, "line 1: the first line is not kind,caption,size,path"},
        {"a header with more", "kind,caption,size,path,extra\r\n", 1, "line 1: the first line is not kind,caption,size,path"},
        {"three fields", header + "6,a,/a\r\n", 2, "line 2: 3 fields instead of 4 (kind,caption,size,path)"},
        {"one field", header + "6,a,1KB,/a\r\nx\r\n", 3, "line 3: 1 field instead of 4 (kind,caption,size,path)"},
        {"five fields", header + "6,a,1KB,/a,b\r\n", 2, "line 2: 5 fields instead of 4 (kind,caption,size,path)"},
        {"a kind that is not a number", header + "six,a,1KB,/a\r\n", 2, "line 2: \"six\" is not a number"},
        {"an empty kind", header + ",a,1KB,/a\r\n", 2, "line 2: \"\" is not a number"},
        {"a kind out of range", header + "99999999999999999999,a,,\r\n", 2, "line 2: \"99999999999999999999\" is out of range"},
        {"a quote never closed", header + "6,\"a\r\n\r\n6,b,c,d\r\n", 2,
         "line 2: the double quote that opens a field here is never closed"},
        {"text after a closing quote", header + "6,\"a\r\nb\"c,1KB,/a\r\n", 3,
         "line 3: a field in double quotes goes on after its closing quote"},
        {"a quote inside a bare field", header + "6,a\"b,1KB,/a\r\n", 2,
         "line 2: a double quote inside a field that is not in quotes"},
        {"a lone CR outside quotes", header + "6,a\rb,1KB,/a\r\n", 2,
         "line 2: a carriage return inside a field that is not in quotes"},
        {"the line after a quoted line break", header + "6,\"x\ny\",1,/a\r\n7", 4,
         "line 4: 1 field instead of 4 (kind,caption,size,path)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = readCsvFile(c.bytes, QStringLiteral("in.csv"));
        ASSERT_FALSE(result);
        // The name passed in is used for the message, followed by the reason; the bytes come from
        // memory and no in.csv is opened.
        EXPECT_EQ(result.error, QStringLiteral("Cannot load in.csv: ") + QString::fromUtf8(c.reason));
        // The line is also available as a number, so a caller need not pick it out of the message.
        EXPECT_EQ(result.errorLine, c.line);
    }
}

TEST(JsonFile, OneCompactObjectWithItsKeysInOrder)
{
    CatalogueSettings settings;
    settings.TotalSize = 3072;
    settings.ScanPath = QStringLiteral("/cd/");
    const Catalogue catalogue({test::entry(2, "Docs", "3KB", "/Docs"), test::entry(6, "a\"\\\n\x01", "1KB", "/Docs/a")});
    // The bytes are compared whole because QJsonObject sorts its keys, so a parsed document could
    // not show the written order. Colours are plain numbers with red in the lowest byte: the
    // default head_back of red 0, green 0, blue 160 is 160 * 65536 = 10485760.
    EXPECT_EQ(jsonOf(catalogue, settings),
              "{\"headline\":\"Content of \",\"cd_name\":\"MyCD\",\"total_size\":3072,\"path\":\"/cd/\","
              "\"colors\":{\"doc_text\":0,\"doc_back\":15658734,\"head_text\":16777215,\"head_back\":10485760,"
              "\"table_text\":0,\"table_back\":12644592},\"rows\":[{\"kind\":2,\"caption\":\"Docs\",\"size\":\"3KB\","
              "\"path\":\"/Docs\"},{\"kind\":6,\"caption\":\"a\\\"\\\\\\n\\u0001\",\"size\":\"1KB\",\"path\":\"/Docs/a\"}]}\n");
    // The last 11 bytes are the rows member with an empty array, the closing brace and the line
    // feed: the member is written even when there are no rows.
    EXPECT_EQ(jsonOf(Catalogue(), CatalogueSettings{}).right(11), "\"rows\":[]}\n");
}

// Qt's parser serves as the independent reader here, and the project's own reader gets the same
// bytes at the end. Both have to return the texts and the 64-bit numbers unchanged.
TEST(JsonFile, QJsonDocumentReadsEveryTextAndNumberWhole)
{
    const Catalogue catalogue = test::hostileCatalogue();
    const CatalogueSettings settings = test::hostileSettings();
    const QByteArray bytes = jsonOf(catalogue, settings);
    // The one line feed is the last byte; line breaks within the texts have to appear as escapes.
    EXPECT_EQ(bytes.count('\n'), 1) << "compact: one line";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " at " << error.offset;
    const QJsonObject top = document.object();
    EXPECT_EQ(top.value("headline").toString(), settings.HeadLineText);
    EXPECT_EQ(top.value("cd_name").toString(), settings.CDName);
    EXPECT_EQ(top.value("total_size").toInteger(), settings.TotalSize);
    EXPECT_EQ(top.value("path").toString(), settings.ScanPath);
    const QJsonObject colours = top.value("colors").toObject();
    EXPECT_EQ(colours.value("doc_text").toInteger(), -1);
    EXPECT_EQ(colours.value("doc_back").toInteger(), std::numeric_limits<std::int64_t>::min());
    // 2^53 + 1 = 9007199254740993 is the first whole number a double cannot hold; it would turn
    // into 9007199254740992. The check therefore uses toInteger, and the writer must not go
    // through a double either.
    EXPECT_EQ(colours.value("head_text").toInteger(), (std::int64_t{1} << 53) + 1);
    EXPECT_EQ(colours.value("table_back").toInteger(), 0x7fffffff);
    const QJsonArray rows = top.value("rows").toArray();
    ASSERT_EQ(static_cast<std::size_t>(rows.size()), catalogue.count());
    for (std::size_t r = 0; r < catalogue.count(); ++r) {
        SCOPED_TRACE(r);
        const QJsonObject row = rows.at(static_cast<qsizetype>(r)).toObject();
        // Exactly the four members compared below, so an additional one would fail the test.
        EXPECT_EQ(row.keys().size(), 4);
        EXPECT_EQ(row.value("kind").toInteger(), catalogue[r].StateIndex);
        EXPECT_EQ(row.value("caption").toString(), catalogue[r].Caption);
        EXPECT_EQ(row.value("size").toString(), catalogue[r].Size);
        EXPECT_EQ(row.value("path").toString(), catalogue[r].Path);
    }

    const LoadResult result = readJsonFile(bytes, QStringLiteral("x.json"));
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(result.loaded->catalogue, catalogue);
    // StoredSettings::of reduces the window's settings to the part a file keeps, which is the type
    // the reader returns.
    EXPECT_EQ(result.loaded->settings, StoredSettings::of(settings));
}

TEST(JsonFile, ReadingRules)
{
    // Inputs the reader accepts beyond its own output. Members may be absent, in which case the
    // default stands: an empty text, kind 6 for a row, the default settings. Kind codes follow the
    // same rule as in CSV, and 1e0 counts as the whole number 1. The expected text of the escapes
    // case has 5 UTF-16 units: é, two surrogates for U+1F600, a NUL and a slash. The length is
    // passed because the NUL would otherwise end the string.
    const struct {
        const char* name;
        QByteArray bytes;
        StoredSettings settings;
        std::vector<CatalogueEntry> rows;
    } cases[] = {
        {"rows alone: the settings of a CSV file", "{\"rows\":[]}", StoredSettings{}, {}},
        {"members in any order, unknown ones ignored, blanks between",
         "\xef\xbb\xbf{ \"rows\" : [ {\"path\":\"/a\",\"kind\":2,\"extra\":[1]} ],\n \"cd_name\": \"X\", \"colors\": "
         "{\"head_back\": 5}, \"version\": 2 }\n",
         [] {
             // Starts from the defaults and changes the two values the input names, so the
             // comparison also proves that the other colours and texts were left alone.
             StoredSettings s;
             s.CDName = QStringLiteral("X");
             s.Colours.HeadBackColor = 5;
             return s;
         }(),
         {test::entry(2, "", "", "/a")}},
        {"a row's missing kind is a plain entry; codes as in a catalogue file",
         "{\"rows\":[{\"caption\":\"a\"},{\"kind\":70000},{\"kind\":-1},{\"kind\":65539},{\"kind\":1e0}]}",
         StoredSettings{},
         {test::entry(6, "a", "", ""), test::entry(6, "", "", ""), test::entry(6, "", "", ""), test::entry(3, "", "", ""),
          test::entry(1, "", "", "")}},
        {"escapes", "{\"rows\":[{\"caption\":\"\\u00e9\\ud83d\\ude00\\u0000\\/\"}]}", StoredSettings{},
         {{QString::fromUtf16(u"\u00e9\U0001F600\0/", 5), 6, {}, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = readJsonFile(c.bytes, QStringLiteral("x.json"));
        ASSERT_TRUE(result) << result.error.toStdString();
        EXPECT_EQ(result.loaded->settings, c.settings);
        EXPECT_EQ(result.loaded->catalogue.rows(), c.rows);
    }
}

TEST(JsonFile, BadInputNamesTheFileAndThePlace)
{
    // Broken JSON is reported by line and column, well-formed JSON of the wrong shape by member
    // and row. Columns count characters: in the second case each é is two bytes but one column,
    // which gives 16 where bytes would give 18. Rows count from 1, so the 6 in [{},6] is row 2.
    // The total 9223372036854775808 is 2^63, one more than a signed 64-bit number can hold.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"cut off", "{\"rows\":[{\"kind\":6}", "line 1, column 20: unterminated array"},
        {"the line and the column in characters", "{\"rows\": [],\n \"path\": \"\xc3\xa9\xc3\xa9\" x}",
         "line 2, column 16: unterminated object"},
        {"not UTF-8", "{\"rows\":[],\"path\":\"\xff\"}", "line 1, column 20: invalid UTF8 string"},
        {"an array, not an object", "[]", "the file holds no JSON object"},
        {"no rows", "{\"headline\":\"a\"}", "\"rows\" is missing"},
        {"rows not an array", "{\"rows\":{}}", "\"rows\" is not an array"},
        {"a row not an object", "{\"rows\":[{},6]}", "row 2 is not an object"},
        {"a kind with a fraction", "{\"rows\":[{\"kind\":1.5}]}", "row 1: \"kind\" is not a whole number in the 64-bit range"},
        {"a kind as a string", "{\"rows\":[{},{\"kind\":\"6\"}]}", "row 2: \"kind\" is not a whole number in the 64-bit range"},
        {"a caption as a number", "{\"rows\":[{\"caption\":6}]}", "row 1: \"caption\" is not a string"},
        {"a null path", "{\"rows\":[{\"path\":null}]}", "row 1: \"path\" is not a string"},
        {"a total beyond 64 bits", "{\"total_size\":9223372036854775808,\"rows\":[]}",
         "\"total_size\" is not a whole number in the 64-bit range"},
        {"a headline that is not a string", "{\"headline\":[],\"rows\":[]}", "\"headline\" is not a string"},
        {"colours not an object", "{\"colors\":[],\"rows\":[]}", "\"colors\" is not an object"},
        {"a colour as a string", "{\"colors\":{\"doc_back\":\"red\"},\"rows\":[]}",
         "\"colors\": \"doc_back\" is not a whole number in the 64-bit range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = readJsonFile(c.bytes, QStringLiteral("in.json"));
        // Even a wrong type in a single member refuses the whole file; no partly filled catalogue
        // is returned.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error, QStringLiteral("Cannot load in.json: ") + QString::fromUtf8(c.reason));
    }
}

TEST(ReadableFormat, TakenFromTheContentAlone)
{
    // An opening brace as the first byte means JSON, the exact header as the first line means CSV,
    // and anything else, empty input included, is taken as a catalogue file. A byte order mark
    // before the brace or the header is skipped, but a blank before the brace is not. The header
    // has to match in case and end there: with a fifth column it is no longer CSV.
    const struct {
        QByteArray bytes;
        FileFormat format;
    } cases[] = {
        {"{", FileFormat::Json},
        {"\xef\xbb\xbf{\"rows\":[]}", FileFormat::Json},
        {"kind,caption,size,path\r\n", FileFormat::Csv},
        {"kind,caption,size,path\n6,a,b,c", FileFormat::Csv},
        {"kind,caption,size,path", FileFormat::Csv},
        {"\xef\xbb\xbfkind,caption,size,path\r\n", FileFormat::Csv},
        {"kind,caption,size,path,more\r\n", FileFormat::Catalogue},
        {"Kind,caption,size,path\r\n", FileFormat::Catalogue},
        {" {", FileFormat::Catalogue},
        {"Content of \r\nMyCD\r\n", FileFormat::Catalogue},
        {"", FileFormat::Catalogue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(readableFormatOf(c.bytes), c.format);
    }

    // Each form, whatever its file is called, reads back as what it holds.
    test::TempFolder folder;
    const Catalogue catalogue = test::sampleCatalogue();
    const CatalogueSettings settings = test::hostileSettings();
    for (const FileFormat format : {FileFormat::Catalogue, FileFormat::Csv, FileFormat::Json}) {
        // The same name for all three formats: each save replaces the file of the round before,
        // and the suffix fits none of the contents better than another.
        const QString fileName = folder.path(QStringLiteral("catalogue.txt"));
        ASSERT_EQ(saveInFormat(format, fileName, catalogue, settings), std::nullopt);
        const LoadResult result = loadAnyCatalogue(fileName);
        ASSERT_TRUE(result) << result.error.toStdString();
        EXPECT_EQ(result.loaded->catalogue, catalogue);
        // A CSV file carries no settings to compare, and for the catalogue format this test looks
        // at the rows alone.
        if (format == FileFormat::Json) {
            EXPECT_EQ(result.loaded->settings, StoredSettings::of(settings));
        }
    }
    // A file that cannot be opened gives an ordinary failed result. The wording after the colon is
    // left open, as it is not the point here.
    const LoadResult missing = loadAnyCatalogue(folder.path(QStringLiteral("none.json")));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("Cannot load ") + folder.path(QStringLiteral("none.json")) +
                                         QStringLiteral(": ")));
}

} // namespace
} // namespace diskory
