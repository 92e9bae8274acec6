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

QByteArray head(std::string_view cd = "MyCD", std::string_view size = "0Byte")
{
    return crlfLines({kPlus, cd, kPlus, "", "Content of      : " + std::string(cd), "Size            : " + std::string(size),
                      "Catalogue", "  Craetion Date : 12/22/26", "  Craetion Time : 3:04:05 AM",
                      "  Created by    : DISKORY", "", ""});
}

TEST(SaveAsText, EmptyCatalogueIsFifteenLines)
{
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
    EXPECT_EQ(rows, crlfLines({
        "   \xc3\x84rger       [1KB]   /\xc3\x84",
        "   e\xcc\x81t\xc3\xa9         [2KB]   /e",
        "   ab          [3K\xe2\x9c\x93]   /ab",
        "", "", "",
    }));
}

TEST(CharacterCount, GraphemeClusters)
{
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const CreationStamp stamp = creationStamp(when, c.locale);
        EXPECT_EQ(stamp.date, QString::fromUtf8(c.date));
        // Blanks around the day period differ between locale data versions; the digits do not.
        EXPECT_EQ(QString(stamp.time).replace(QChar(0x202f), u' '), QString::fromUtf8(c.time).replace(QChar(0x202f), u' '));
        EXPECT_FALSE(stamp.time.contains(QLatin1String("UTC")));
    }
}

TEST(SaveAsText, WritesTheFile)
{
    test::TempFolder folder;
    const QString fileName = folder.path(QStringLiteral("content.txt"));
    ASSERT_EQ(SaveAsText(fileName, test::sampleCatalogue(), CatalogueSettings{}, kStamp), std::nullopt);
    EXPECT_EQ(test::readBytes(fileName), listing(test::sampleCatalogue()));
}

} // namespace
} // namespace diskory
