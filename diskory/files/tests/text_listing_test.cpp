/*
 * Pins the plain text listing down to its blanks and line ends, and the date and time texts in its
 * heading. Most listing tests build a small catalogue, run writeTextListing() into memory through
 * listing() and compare the bytes with head() plus the expected rows. The others check the parts
 * the layout rests on: counting characters as a reader sees them, and taking the time zone out of
 * a locale's time format. The last test shows that the saved file holds the same bytes as the
 * listing in memory.
 */
#include "diskory/files/text_listing.h"

#include "qt_printers.h"
#include "test_files.h"

#include <QBuffer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace diskory {
namespace {

using test::crlfLines;
using test::entry;

// A fixed stamp keeps the expected bytes free of the clock and the user's locale.
const CreationStamp kStamp{QStringLiteral("12/22/26"), QStringLiteral("3:04:05 AM")};

QByteArray listing(const Catalogue& catalogue, const CatalogueSettings& settings = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeTextListing(buffer, catalogue, settings, kStamp));
    return bytes;
}

const std::string kPlus(80, '+');
const std::string kStars(80, '*');

// The twelve heading lines; the defaults are the name and size that default settings give. The
// labels have to match the writer letter for letter. The temporary strings live until crlfLines()
// returns, so the views of them stay valid.
QByteArray head(std::string_view cd = "MyCD", std::string_view size = "0Byte")
{
    return crlfLines({kPlus, cd, kPlus, "", "Content of      : " + std::string(cd), "Size            : " + std::string(size),
                      "Catalogue", "  Craetion Date : 12/22/26", "  Craetion Time : 3:04:05 AM",
                      "  Created by    : DISKORY", "", ""});
}

TEST(SaveAsText, EmptyCatalogueIsFifteenLines)
{
    // Twelve heading lines and the three empty lines that close each listing make fifteen.
    EXPECT_EQ(listing({}), head() + crlfLines({"", "", ""}));
}

TEST(SaveAsText, HeadlineAndEntryShareTheCaptionField)
{
    Catalogue catalogue;
    catalogue.append(entry(2, "Docs", "3KB", "/Docs"));
    catalogue.append(entry(6, "a.txt", "10Byte", "/Docs/a.txt"));
    CatalogueSettings settings;
    settings.TotalSize = 3072;
    settings.HeadLineText = QStringLiteral("never shown");
    // The longest caption, "a.txt", has 5 characters, so the caption field is 7 wide. "Docs" gets
    // 3 blanks to fill it, then 8 more because "[3KB]" is right-aligned in 13 columns. The entry
    // gets 2 blanks, then 2 more for "[10Byte]" in 10 columns.
    const QByteArray expected = head("MyCD", "3KB") + crlfLines({
        "",
        "Docs           [3KB]",
        kStars,
        "   a.txt    [10Byte]   /Docs/a.txt",
        "", "", "",
    });
    EXPECT_EQ(listing(catalogue, settings), expected);
}

TEST(SaveAsText, LongestCaptionSetsTheWidthAndLongSizesAreNotCut)
{
    Catalogue catalogue;
    catalogue.append(entry(0, "H", "123456789012KB", "/"));
    catalogue.append(entry(6, "a much longer caption", "123456789MB", "/x"));
    catalogue.append(entry(6, "b", "", "/b"));
    catalogue.append(entry(7, "code seven", "1KB", "/c"));
    // The caption field is 21 + 2 = 23. "[123456789012KB]" takes 16 columns of a field of 13 and
    // "[123456789MB]" 13 of a field of 10, so both follow the caption field without padding and
    // push the rest of the line to the right. An empty size still gets its brackets.
    const QByteArray expected = head() + crlfLines({
        "",
        "H                      [123456789012KB]",
        kStars,
        "   a much longer caption  [123456789MB]   /x",
        "   b                              []   /b",
        "   code seven                  [1KB]   /c",
        "", "", "",
    });
    EXPECT_EQ(listing(catalogue), expected);
}

TEST(SaveAsText, WidthsCountCharactersNotBytes)
{
    Catalogue catalogue;
    catalogue.append(entry(6, "Ärger", "1KB", "/Ä"));
    catalogue.append(entry(6, "e\xcc\x81t\xc3\xa9", "2KB", "/e"));  // "été" with a combining accent
    catalogue.append(entry(6, "ab", "3K✓", "/ab"));
    const QByteArray rows = listing(catalogue).mid(head().size());
    // "Ärger" is 5 characters in 6 bytes and sets the field to 7. The accented word below it is 3
    // characters in 6 bytes, so it gets 4 blanks, and 5 more before "[2KB]". The check mark is
    // three bytes but one column.
    EXPECT_EQ(rows, crlfLines({
        "   \xc3\x84rger       [1KB]   /\xc3\x84",
        "   e\xcc\x81t\xc3\xa9         [2KB]   /e",
        "   ab          [3K\xe2\x9c\x93]   /ab",
        "", "", "",
    }));
}

TEST(SaveAsText, LineBreaksAndCtrlZInTextsAreBlanks)
{
    Catalogue catalogue;
    // CR LF is a single grapheme cluster, yet it becomes two blanks, so this caption must count as
    // 10 columns and not 9.
    catalogue.append(entry(2, "two\r\nlines", "3\nKB", "/h"));
    catalogue.append(entry(6, "a\rb", "1KB", "/a\nb\x1a"));
    CatalogueSettings settings;
    settings.CDName = QStringLiteral("My\nCD");
    const QByteArray bytes = listing(catalogue, settings);
    // Every CR is the first half of a line end, every LF the second, and no Ctrl-Z is left.
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains('\x1a'));
    // Each character is one blank, and the fields count it as one (W is 10 + 2).
    EXPECT_EQ(bytes, head("My CD") + crlfLines({
        "",
        "two  lines         [3 KB]",
        kStars,
        "   a b              [1KB]   /a b ",
        "", "", "",
    }));

    // Wherever the character stands in a long text.
    for (int at = 0; at < 24; ++at) {
        for (const char breaking : {'\r', '\n', '\x1a'}) {
            SCOPED_TRACE(at);
            std::string path(24, 'p');
            path[static_cast<std::size_t>(at)] = breaking;
            Catalogue one;
            one.append(entry(6, "a", "1KB", path.c_str()));
            std::string line = "   a       [1KB]   " + std::string(24, 'p');
            // The path starts at column 19: 3 blanks, the caption, 7 blanks of padding, 5
            // characters of size and 3 blanks.
            line[19 + static_cast<std::size_t>(at)] = ' ';
            EXPECT_EQ(listing(one).mid(head().size()), crlfLines({line, "", "", ""}));
        }
    }
}

TEST(CharacterCount, GraphemeClusters)
{
    // The cases tell characters from UTF-16 units: the letter with a combining accent and the
    // character beyond the first plane are two units each, but count as one.
    const struct {
        const char* text;
        qsizetype count;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"Ärger", 5}, {"e\xcc\x81", 1}, {"\xf0\x9d\x84\x9e", 1}, {"日本", 2}, {"a\tb", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(characterCount(QString::fromUtf8(c.text)), c.count);
    }
}

TEST(CreationStamp, ShortDateAndLongTimeWithoutTimeZone)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(15, 6, 7), QTimeZone::utc());
    const struct {
        QLocale locale;
        const char* date;
        const char* time;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/4/26", "3:06:07\u202fPM"},
        {QLocale(QLocale::German, QLocale::Germany), "04.03.26", "15:06:07"},
        // Long time formats with the zone in brackets: "H:mm:ss (t)".
        {QLocale(QLocale::Spanish, QLocale::Spain), "4/3/26", "15:06:07"},
        {QLocale(QLocale::Persian, QLocale::Iran), "\u06f2\u06f0\u06f2\u06f6/\u06f3/\u06f4",
         "\u06f1\u06f5:\u06f0\u06f6:\u06f0\u06f7"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "2026/03/04", "15\u664206\u520607\u79d2"},
        {QLocale::c(), "4 Mar 2026", "15:06:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const CreationStamp stamp = creationStamp(when, c.locale);
        EXPECT_EQ(stamp.date, QString::fromUtf8(c.date));
        // Blanks around the day period differ between locale data versions; the digits do not.
        EXPECT_EQ(QString(stamp.time).replace(QChar(0x202f), u' '), QString::fromUtf8(c.time).replace(QChar(0x202f), u' '));
    }
}

TEST(CreationStamp, TimeFormatLosesTheZoneWithItsBracketsAndSeparators)
{
    // In "H:mm:ss (t)" the brackets go with the zone, then the blank before them, as no text
    // follows. In "h:mm:ss t AP" text stays on both sides, so one of the two blanks is kept. A run
    // such as "tttt" is one field, and a "t" between quotes is literal text.
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},
        {"H:mm:ss (t)", "H:mm:ss"},
        {"Bh:mm:ss [t]", "Bh:mm:ss"},
        {"'Klock' H.mm:ss (t)", "'Klock' H.mm:ss"},
        {"HH:mm:ss, t", "HH:mm:ss"},
        {"h:mm:ss AP, t", "h:mm:ss AP"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"t APh:mm:ss", "APh:mm:ss"},
        {"H:mm:ss 'ch'. t", "H:mm:ss 'ch'."},  // the dot ends the quoted unit, not the zone
        {"HH 'h' mm 'min' ss 's' t", "HH 'h' mm 'min' ss 's'"},
        {"h:mm:ss t AP", "h:mm:ss AP"},  // inside: one separator stays
        {"h:mm:ss (t) AP", "h:mm:ss AP"},
        {"HH:mm:ss tttt", "HH:mm:ss"},
        {"HH:mm:ss '(t)'", "HH:mm:ss '(t)'"},  // quoted: not a field
        {"'o''clock' H t", "'o''clock' H"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"t", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(timeFormatWithoutZone(QString::fromUtf8(c.format)), QString::fromUtf8(c.expected));
    }
}

TEST(CreationStamp, NoLocaleLeavesZoneDebris)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(15, 6, 7), QTimeZone::utc());
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Without this an empty list would let the loop pass with nothing checked.
    ASSERT_GT(locales.size(), 100);
    for (const QLocale& locale : locales) {
        const QString time = creationStamp(when, locale).time;
        SCOPED_TRACE(locale.name().toStdString() + " " + time.toStdString());
        // The time is given in UTC, so this is the zone name that would show up.
        EXPECT_FALSE(time.contains(QLatin1String("UTC")));
        EXPECT_FALSE(time.isEmpty());
        EXPECT_FALSE(time.front().isSpace() || time.back().isSpace());
        for (const char16_t debris : {u'(', u')', u'[', u']', u',', u'\uff08', u'\uff09'})
            EXPECT_FALSE(time.contains(QChar(debris)));
    }
}

TEST(SaveAsText, WritesTheFile)
{
    test::TempFolder folder;
    const QString fileName = folder.path(QStringLiteral("content.txt"));
    // An empty optional means success; otherwise it holds the error text.
    ASSERT_EQ(SaveAsText(fileName, test::sampleCatalogue(), CatalogueSettings{}, kStamp), std::nullopt);
    EXPECT_EQ(test::readBytes(fileName), listing(test::sampleCatalogue()));
}

} // namespace
} // namespace diskory
