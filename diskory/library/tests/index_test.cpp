// The pieces of the SQLite library that have no SQL: the lists of row positions, the index an add
// builds and the blocks of rows.

#include "diskory/library/row_blocks.h"
#include "diskory/library/trigram_index.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <random>

namespace diskory::library {
namespace {

using trigram::ChunkedList;
using trigram::PostingWriter;
using trigram::RowBitmap;

// Joins the chunks in order, decoding each one without its neighbours. The callers compare the
// result with absolute positions, so a chunk must carry all that is needed to place its own rows.
std::vector<std::uint32_t> positionsOf(const ChunkedList& list)
{
    std::vector<std::uint32_t> all;
    for (const std::string& chunk : list.chunks) {
        EXPECT_LE(chunk.size(), trigram::kChunkBytes);
        const std::vector<std::uint32_t> some = trigram::decodePositions(chunk);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

TEST(PostingList, RunsAndGapsReadBackAndLongListsAreCut)
{
    std::mt19937 random(3);
    std::vector<std::uint32_t> positions;
    std::uint32_t next = 0;
    for (int i = 0; i < 20000; ++i) {
        // A step of 1 extends a run, 2 leaves a one-row gap, and every third step may reach 5000.
        // Steps are never 0, so the positions rise strictly, and they stay below about 33.4
        // million, which leaves room for the huge one added last.
        next += 1 + random() % (i % 3 == 0 ? 5000 : 2);  // runs, short gaps and long ones
        positions.push_back(next);
    }
    // The highest position whose end still fits in 32 bits: list.end is one past the last row,
    // here 0xffffffff.
    positions.push_back(0xfffffffeu);
    PostingWriter writer;
    for (const std::uint32_t p : positions)
        writer.add(p);
    const ChunkedList list = writer.take();
    // Without a second chunk the cutting would go untested.
    EXPECT_GT(list.chunks.size(), 1u);
    EXPECT_EQ(positionsOf(list), positions);
    EXPECT_EQ(list.end, 0xffffffffu);

    // One list for the whole matches two lists for its halves, joined.
    PostingWriter first;
    PostingWriter second;
    // Because the positions rise strictly, this sends exactly the first 10000 to one writer and
    // the other 10001 to the next.
    for (const std::uint32_t p : positions)
        (p < positions[10000] ? first : second).add(p);
    ChunkedList joined = first.take();
    // The appended list starts above the end of the first one, so the joined positions stay in
    // order.
    joined.append(second.take());
    EXPECT_EQ(positionsOf(joined), positions);

    // A run given whole is the same as its rows one by one.
    PostingWriter runs;
    // Both ends of a run are included. The run 10 to 10 touches 5 to 9 and reads on from it
    // without a gap or a repeated row, while 12 leaves 11 out.
    runs.addRun(5, 9);
    runs.addRun(10, 10);
    runs.add(12);
    EXPECT_EQ(positionsOf(runs.take()), (std::vector<std::uint32_t>{5, 6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(trigram::decodePositions(trigram::encodeList({1, 2, 3, 7, 100})),
              (std::vector<std::uint32_t>{1, 2, 3, 7, 100}));
}

TEST(PostingList, DamagedOrOutOfRangeListsNeverWriteOutsideTheBitmap)
{
    PostingWriter writer;
    writer.addRun(60, 70);
    writer.add(1000);
    const std::string chunk = writer.take().chunks.front();
    // The bitmap is smaller than the list on purpose: positions at or past its size are dropped
    // and the decode still succeeds, as the list itself is well formed.
    RowBitmap bits(64);
    EXPECT_TRUE(trigram::decodeInto(chunk, bits));
    EXPECT_EQ(bits.count(), 4u);  // 60..63; the rest lies beyond the catalogue
    RowBitmap more(2000);
    // A byte with its high bit set says that more of the number follows, so a chunk that stops
    // there is refused.
    EXPECT_FALSE(trigram::decodeInto(chunk.substr(0, 1) + "\x80", more)) << "ends inside a number";
    // Eleven such bytes never finish a number, so this must fail too instead of shifting on
    // without end.
    EXPECT_FALSE(trigram::decodeInto(std::string(11, '\xff'), more));
}

TEST(RowBitmap, RangesAndWalking)
{
    RowBitmap bits(200);
    // The arguments are a start and a length, so this sets row 3 alone.
    bits.setRange(3, 1);
    bits.setRange(62, 70);  // across three words
    bits.setRange(199, 5);  // cut at the end
    // 1 row at 3, 70 rows from 62 to 131, and 1 row at 199, since the other four of that range lie
    // past the end.
    EXPECT_EQ(bits.count(), 72u);
    EXPECT_EQ(bits.next(0), 3u);
    EXPECT_EQ(bits.next(4), 62u);
    EXPECT_EQ(bits.next(132), 199u);
    // The size of the bitmap is the answer when no set row is left, which is how a walk knows to
    // stop.
    EXPECT_EQ(bits.next(200), 200u);
    RowBitmap other(200);
    other.setAll();
    EXPECT_EQ(other.count(), 200u);
    other.andNotWith(bits);
    // 200 rows less the 72 set in bits. What remains shares no row with bits, so the and that
    // follows leaves nothing.
    EXPECT_EQ(other.count(), 128u);
    other.andWith(bits);
    EXPECT_TRUE(other.none());
}

TEST(TrigramKeys, WordsAndRanges)
{
    const trigram::WordKeys three = trigram::wordKeys(QStringLiteral("abc"));
    ASSERT_FALSE(three.isRange);
    // Three code points make one exact key; fewer cannot fill a key and become a range of keys
    // instead.
    EXPECT_EQ(three.keys, (std::vector<trigram::Key>{trigram::keyOf(U'a', U'b', U'c')}));
    // "aaaa" holds "aaa" twice, and a repeated key is given once.
    EXPECT_EQ(trigram::wordKeys(QStringLiteral("aaaa")).keys.size(), 1u);

    // A supplementary character is one code point, so two of them are a short word.
    const trigram::WordKeys two = trigram::wordKeys(QString::fromUcs4(U"\U00010428\U00010429", 2));
    ASSERT_TRUE(two.isRange);
    // The two known code points fix the upper parts of the key, and the third runs from 0 to the
    // largest value, so every trigram that starts with the pair is inside.
    EXPECT_EQ(two.range.first, trigram::keyOf(0x10428, 0x10429, 0));
    EXPECT_EQ(two.range.last, trigram::keyOf(0x10428, 0x10429, trigram::kCodePointMask));
    const trigram::WordKeys one = trigram::wordKeys(QStringLiteral("x"));
    ASSERT_TRUE(one.isRange);
    // The range must take in the key of a text that ends in "x", where only end marks follow, yet
    // stop before the first key that starts with "y".
    EXPECT_LE(one.range.first, trigram::keyOf(U'x', trigram::kEnd, trigram::kEnd));
    EXPECT_GE(one.range.last, trigram::keyOf(U'x', trigram::kEnd, trigram::kEnd));
    EXPECT_LT(one.range.last, trigram::keyOf(U'y', 0, 0));
    // A whole caption is matched with its marks: start, a, b, end, end gives three trigrams. The
    // vectors are compared in order, so the key with the start mark has to come last.
    EXPECT_EQ(trigram::equalCaptionKeys(QStringLiteral("ab")),
              (std::vector<trigram::Key>{trigram::keyOf(U'a', U'b', trigram::kEnd),
                                         trigram::keyOf(U'b', trigram::kEnd, trigram::kEnd),
                                         trigram::keyOf(trigram::kStart, U'a', U'b')}));
}

// The seed is fixed, so a given count yields the same rows on each call. The words mix cases,
// scripts and lengths to exercise folding and short names.
Catalogue generatedRows(std::size_t count)
{
    std::mt19937 random(11);
    const char* const words[] = {"Alpha", "beta", "Gamma", "delta", "ÆON", "über", "東京", "x", "photos", "IMG"};
    Catalogue rows;
    QString folder = QStringLiteral("/");
    for (std::size_t i = 0; i < count; ++i) {
        // Every 40th row is a folder, and the rows after it live in it until the next. Its number
        // i keeps folder paths distinct even when the random words repeat.
        if (i % 40 == 0) {
            folder = QStringLiteral("/%1/%2 %3").arg(QString::fromUtf8(words[random() % 10]),
                                                      QString::fromUtf8(words[random() % 10]))
                         .arg(i);
            rows.append({folder.mid(1), 2, QStringLiteral("1KB"), folder});
            continue;
        }
        const QString name = QStringLiteral("%1_%2.%3").arg(QString::fromUtf8(words[random() % 10])).arg(random() % 1000)
                                 .arg(QString::fromUtf8(words[random() % 10]));
        // Now and then a caption that is not the end of its path, and a path without a folder.
        if (i % 97 == 0)
            rows.append({QStringLiteral("Renamed ") + name, 6, QStringLiteral("1KB"), folder + QLatin1Char('/') + name});
        else if (i % 101 == 0)
            rows.append({name, 6, QStringLiteral("1KB"), name});
        else
            rows.append({name, 6, QStringLiteral("1KB"), folder + QLatin1Char('/') + name});
    }
    return rows;
}

// Turns the index into plain positions by key, so two indexes compare equal when they name the
// same rows, however their lists were cut into chunks.
std::map<trigram::Key, std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>> decoded(
    const std::vector<trigram::Gram>& grams)
{
    std::map<trigram::Key, std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>> lists;
    for (const trigram::Gram& gram : grams)
        lists[gram.key] = {positionsOf(gram.caption), positionsOf(gram.other)};
    return lists;
}

TEST(IndexBuilder, TheSameIndexOnOneThreadAndOnMany)
{
    const Catalogue rows = generatedRows(140000);  // five pieces of 32768 rows or more
    const std::vector<trigram::Gram> one = trigram::buildIndex(rows, 1);
    const std::vector<trigram::Gram> many = trigram::buildIndex(rows, 8);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end(),
                               [](const trigram::Gram& a, const trigram::Gram& b) { return a.key < b.key; }));
    // Joining the pieces must shift no row and lose none at a border between them.
    EXPECT_EQ(decoded(one), decoded(many));
}

// Which rows an index says hold a trigram, against the rows' own texts.
TEST(IndexBuilder, ListsHoldExactlyTheRowsWithTheTrigram)
{
    const Catalogue rows = generatedRows(3000);
    const auto lists = decoded(trigram::buildIndex(rows, 1));
    std::map<trigram::Key, std::pair<std::set<std::uint32_t>, std::set<std::uint32_t>>> expected;
    std::u32string text;
    for (std::uint32_t i = 0; i < rows.count(); ++i) {
        trigram::codePoints(rows[i].Caption.toCaseFolded(), text);
        // A caption gets one start mark and two end marks, so even "x" yields two trigrams: start,
        // x, end and x, end, end.
        text = std::u32string(1, trigram::kStart) + text + std::u32string(2, trigram::kEnd);
        for (const trigram::Key key : trigram::keysOf(text))
            expected[key].first.insert(i);
        trigram::codePoints(rows[i].Path.toCaseFolded(), text);
        // A path gets end marks only, so a key with the start mark can come from a caption alone.
        text += std::u32string(2, trigram::kEnd);
        for (const trigram::Key key : trigram::keysOf(text))
            expected[key].second.insert(i);
    }
    // Equal sizes, with each expected key found below, rule out keys that no row holds.
    ASSERT_EQ(lists.size(), expected.size());
    for (const auto& [key, sets] : expected) {
        SCOPED_TRACE(key);
        const auto found = lists.find(key);
        ASSERT_NE(found, lists.end());
        const std::vector<std::uint32_t>& caption = found->second.first;
        // The caption list is checked on its own, as it must be exact.
        EXPECT_EQ(std::set<std::uint32_t>(caption.begin(), caption.end()), sets.first);
        // The caption list and the other list together: every row that holds the key anywhere.
        std::set<std::uint32_t> anywhere(caption.begin(), caption.end());
        // The other list is not compared alone, because it may leave out a row that the caption
        // list already names: for "/Docs/a.txt" captioned "a.txt", "txt" is in both texts. Only
        // the union has to match.
        anywhere.insert(found->second.second.begin(), found->second.second.end());
        std::set<std::uint32_t> holders = sets.first;
        holders.insert(sets.second.begin(), sets.second.end());
        EXPECT_EQ(anywhere, holders);
    }
}

TEST(RowBlocks, RowsReadBackAsWritten)
{
    // The rows vary how caption and path relate: unrelated, the path's last part, a different
    // name, the same text without a folder, both empty, and a path ending in a slash. Sizes
    // include free text that is no number with a unit.
    const std::vector<CatalogueEntry> rows = {
        {QStringLiteral("[/usr/ (8507MB)]"), 0, QString(), QStringLiteral("/")},
        {QStringLiteral("Docs"), 2, QStringLiteral("3KB"), QStringLiteral("/Docs")},
        {QStringLiteral("a.txt"), 6, QStringLiteral("10Byte"), QStringLiteral("/Docs/a.txt")},
        {QStringLiteral("renamed"), 6, QStringLiteral("1KB"), QStringLiteral("/Docs/b.txt")},
        {QStringLiteral("Straße 東京 \U0001F600"), 6, QStringLiteral("edited size"), QStringLiteral("Straße 東京 \U0001F600")},
        {QString(), 3, QString(), QString()},
        {QStringLiteral("trailing"), 6, QStringLiteral("0Byte"), QStringLiteral("/Docs/")},
        {QStringLiteral("tab\tand\nline"), 6, QStringLiteral("1"), QStringLiteral("/Docs/tab\tand\nline")},
    };
    std::vector<CatalogueEntry> read;
    ASSERT_TRUE(decodeBlock(encodeBlock(rows), read));
    EXPECT_EQ(read, rows);

    // A lone surrogate comes back as "?", as in every file the program writes.
    const QString lone = QString(QChar(0xd800)) + QStringLiteral("x");
    read.clear();
    ASSERT_TRUE(decodeBlock(encodeBlock(std::vector<CatalogueEntry>{{lone, 6, {}, QStringLiteral("/") + lone}}), read));
    EXPECT_EQ(read.front().Caption, QStringLiteral("?x"));

    const std::string block = encodeBlock(rows);
    // Losing even the last byte must make the decode fail, not return fewer or shortened rows.
    for (std::size_t cut = 1; cut < 12; ++cut) {
        read.clear();
        EXPECT_FALSE(decodeBlock(std::string_view(block).substr(0, block.size() - cut), read)) << cut;
    }
}

} // namespace
} // namespace diskory::library
