#include "diskory/core/row_filter.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

namespace diskory {
namespace {

CatalogueEntry row(const char* caption, int code, const char* path = "/")
{
    return {QString::fromUtf8(caption), code, QStringLiteral("1KB"), QString::fromUtf8(path)};
}

QString captionsOf(const Catalogue& catalogue, const std::vector<std::uint32_t>& rows)
{
    QStringList captions;
    for (std::uint32_t r : rows)
        captions << catalogue[r].Caption;
    return captions.join(QLatin1Char(','));
}

// The rule as it reads: fold both texts, test each row, and walk back from each shown row keeping
// every headline whose code is below every code kept so far.
std::vector<std::uint32_t> naiveVisible(const Catalogue& catalogue, const QString& text)
{
    const QString needle = text.toCaseFolded();
    const auto codeOf = [&](std::size_t r) { return isHeadline(catalogue[r].StateIndex) ? catalogue[r].StateIndex : kPlainEntry; };
    std::vector<bool> keep(catalogue.count());
    for (std::size_t r = 0; r < catalogue.count(); ++r) {
        if (!catalogue[r].Caption.toCaseFolded().contains(needle) && !catalogue[r].Path.toCaseFolded().contains(needle))
            continue;
        keep[r] = true;
        int below = codeOf(r);
        for (std::size_t j = r; j-- > 0 && below > 0;) {
            if (codeOf(j) < below) {
                keep[j] = true;
                below = codeOf(j);
            }
        }
    }
    std::vector<std::uint32_t> rows;
    for (std::size_t r = 0; r < keep.size(); ++r)
        if (keep[r])
            rows.push_back(static_cast<std::uint32_t>(r));
    return rows;
}

Catalogue music()
{
    return Catalogue({
        row("Music", 0),
        row("Rock", 2, "/Music/Rock"),
        row("Straße.mp3", 6, "/Music/Rock/Straße.mp3"),
        row("Jazz", 2, "/Music/Jazz"),
        row("ΟΔΟΣ.flac", 6, "/Music/Jazz/ΟΔΟΣ.flac"),
        row("café", 6, "/Music/Jazz/café"),
        row("Live", 4, "/Music/Jazz/Live"),
        row("set1", 6, "/Music/Jazz/Live/set1"),
        row("Video", 0, "/Video"),
        row("Ａbc", 6, "/Video/Ａbc"),
        row("\u212A.txt", 6, "/Video/kelvin"),
        row("x", 6, "/Video/😀/x"),
    });
}

TEST(RowFilter, MatchesCaptionOrPathFoldedAndKeepsTheHeadlinesAbove)
{
    const Catalogue catalogue = music();
    const RowFilterIndex index(catalogue);
    struct Case {
        const char* text;
        const char* shown;
    } const cases[] = {
        {"", "Music,Rock,Straße.mp3,Jazz,ΟΔΟΣ.flac,café,Live,set1,Video,Ａbc,\u212A.txt,x"},
        {"MP3", "Music,Rock,Straße.mp3"},                  // case, and the headlines above
        {"STRASSE", ""},                                    // no full folding: ß is not ss
        {"straße", "Music,Rock,Straße.mp3"},
        {"οδοσ", "Music,Jazz,ΟΔΟΣ.flac"},                   // Σ folds to σ
        {"cafe", ""},                                       // no accent folding
        {"CAFÉ", "Music,Jazz,café"},
        {"abc", ""},                                        // no width folding
        {"ａBC", "Video,Ａbc"},
        {"k.", "Video,\u212A.txt"},                         // the Kelvin sign folds to k
        {"😀", "Video,x"},                                  // a text beyond the BMP, in the path
        {"set1", "Music,Jazz,Live,set1"},                   // level 5, then 3, then 1 above it
        {"live", "Music,Jazz,Live,set1"},                   // a headline matched keeps its own headlines
        {"jazz", "Music,Jazz,ΟΔΟΣ.flac,café,Live,set1"},    // the path of every row below matches
        {"rock/s", "Music,Rock,Straße.mp3"},
        {"mp3/", ""},                                       // never across the end of a text
        {"Music", "Music,Rock,Straße.mp3,Jazz,ΟΔΟΣ.flac,café,Live,set1"},
        {"/video/", "Video,Ａbc,\u212A.txt,x"},
        {"zzz", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(captionsOf(catalogue, index.visibleRows(text)), QString::fromUtf8(c.shown));
        EXPECT_EQ(index.visibleRows(text), naiveVisible(catalogue, text));
    }
    EXPECT_EQ(captionsOf(catalogue, index.matchingRows(QStringLiteral("set"))), "set1");
}

TEST(RowFilter, HeadlinesOfEqualOrHigherCodeEndTheReachOfThoseAbove)
{
    // Walking back from "f": code 4 "e" is kept, code 5 "d" passed over, code 2 "b" kept, code 3 "c"
    // and code 2 "a" passed over, code 0 "top" kept.
    const Catalogue catalogue({row("top", 0), row("a", 2), row("c", 3), row("b", 2), row("d", 5), row("e", 4), row("f", 6)});
    const RowFilterIndex index(catalogue);
    EXPECT_EQ(captionsOf(catalogue, index.visibleRows(QStringLiteral("f"))), "top,b,e,f");
    // A row above every headline keeps none, and plain rows are never kept for context.
    const Catalogue loose({row("x1", 6), row("h", 1), row("x2", 6), row("x3", 6)});
    EXPECT_EQ(captionsOf(loose, RowFilterIndex(loose).visibleRows(QStringLiteral("x"))), "x1,h,x2,x3");
    EXPECT_EQ(captionsOf(loose, RowFilterIndex(loose).visibleRows(QStringLiteral("3"))), "h,x3");
}

// A catalogue of n rows with headlines of random levels and texts from a small alphabet, so that
// short texts match often and headlines nest every way.
Catalogue randomCatalogue(std::mt19937& random, std::size_t n)
{
    static const QString kLetters = QStringLiteral("abAB\u00dfé/ΣςK\u212A");
    const auto text = [&] {
        QString t;
        for (int i = 0, length = int(random() % 5); i < length; ++i)
            t += kLetters[qsizetype(random() % kLetters.size())];
        return t;
    };
    Catalogue catalogue;
    for (std::size_t i = 0; i < n; ++i)
        catalogue.append({text(), random() % 4 == 0 ? int(random() % 6) : kPlainEntry, QString(), text()});
    return catalogue;
}

TEST(RowFilter, KeepsStepWithEditsInsertionsAndRemovalsAcrossChunks)
{
    std::mt19937 random(7);
    Catalogue catalogue = randomCatalogue(random, 9000);  // three chunks
    RowFilterIndex index(catalogue);
    const QStringList texts = {QStringLiteral("a"), QStringLiteral("Ab"), QStringLiteral("σ"), QStringLiteral("k"),
                               QStringLiteral("/b"), QStringLiteral("SS"), QStringLiteral("\u00df")};
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        const std::size_t at = random() % (catalogue.count() + 1);
        switch (step % 3) {
        case 0: {  // a run of new rows, sometimes far more than a chunk holds
            const std::size_t count = step % 9 == 0 ? 5000 : 1 + random() % 3;
            const Catalogue fresh = randomCatalogue(random, count);
            catalogue.rows().insert(catalogue.rows().begin() + std::ptrdiff_t(at), fresh.begin(), fresh.end());
            index.rowsInserted(catalogue, at, count);
            break;
        }
        case 1: {
            if (at == catalogue.count())
                break;
            const std::size_t count = std::min<std::size_t>(catalogue.count() - at, step % 10 == 1 ? 4500 : 1 + random() % 4);
            catalogue.remove(at, count);
            index.rowsRemoved(catalogue, at, count);
            break;
        }
        default: {
            if (at == catalogue.count())
                break;
            const std::size_t last = std::min(catalogue.count() - 1, at + random() % 3);
            Catalogue fresh = randomCatalogue(random, last - at + 1);
            for (std::size_t r = at; r <= last; ++r)
                catalogue[r] = fresh[r - at];
            index.rowsChanged(catalogue, at, last);
            break;
        }
        }
        ASSERT_EQ(index.rowCount(), catalogue.count());
        const QString& text = texts[step % texts.size()];
        ASSERT_EQ(index.visibleRows(text), naiveVisible(catalogue, text)) << text.toStdString();
    }
    const std::size_t all = catalogue.count();
    catalogue.clear();
    index.rowsRemoved(catalogue, 0, all);
    EXPECT_EQ(index.rowCount(), 0u);
    EXPECT_TRUE(index.visibleRows(QStringLiteral("a")).empty());
}

} // namespace
} // namespace diskory
