/*
 * Turns folded captions and paths into posting lists of row positions per trigram, and turns
 * search words into the keys to look up in them. IndexBuilder collects one open run per key and
 * list, which PostingWriter encodes into chunks when the run ends. buildIndex gives each thread a
 * contiguous stretch of rows, and joinIndexes then merges the sorted results. On reading, the
 * lists are decoded into a RowBitmap, where sets of rows are combined word by word. Rows have to
 * arrive in ascending order throughout, because a list stores only unsigned gaps between runs.
 */
#include "trigram_index.h"

#include "find_rules.h"
#include "varint.h"

#include "common/parallel.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <thread>

namespace diskory::library::trigram {
namespace {

// Pieces of at least this many rows are worth a thread of their own.
constexpr std::size_t kRowsPerThread = 32768;

// The test i + 2 < size also covers texts shorter than three code points, where size - 2 would
// wrap. Keys are appended unsorted and may repeat.
void appendKeys(std::u32string_view text, std::size_t firstWindow, std::vector<Key>& out)
{
    for (std::size_t i = firstWindow; i + 2 < text.size(); ++i)
        out.push_back(keyOf(text[i], text[i + 1], text[i + 2]));
}

void sortUnique(std::vector<Key>& keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

// mask is the table size less one, and the size must be a power of two for the & to reach every
// slot.
std::size_t slotOf(Key key, std::size_t mask)
{
    // A multiplicative hash: trigrams of one script differ mostly in their low bits.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

} // namespace

// Reuses the buffer in out. A surrogate without its partner is kept as a code point of its own, so
// malformed text still gives keys and nothing is dropped.
void codePoints(const QString& text, std::u32string& out)
{
    out.clear();
    out.reserve(static_cast<std::size_t>(text.size()));
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p != end) {
        const char16_t unit = p->unicode();
        if (QChar::isHighSurrogate(unit) && p + 1 != end && (p + 1)->isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(unit, (p + 1)->unicode()));
            p += 2;
        } else {
            out.push_back(unit);
            ++p;
        }
    }
}

// The result is ascending without duplicates, which the binary searches in IndexBuilder::add rely
// on. Fewer than three code points give no keys.
std::vector<Key> keysOf(std::u32string_view text)
{
    std::vector<Key> keys;
    appendKeys(text, 0, keys);
    sortUnique(keys);
    return keys;
}

// Both bounds are inclusive: the unknown code points are all zero bits in the first key and all
// one bits in the last. This works because the first code point sits in the highest bits, so keys
// sharing a prefix are neighbours.
KeyRange prefixRange(std::u32string_view prefix)
{
    assert(prefix.size() == 1 || prefix.size() == 2);
    if (prefix.size() == 1) {
        const Key first = keyOf(prefix[0], 0, 0);
        return {first, first | (kCodePointMask << kBitsPerCodePoint) | kCodePointMask};
    }
    const Key first = keyOf(prefix[0], prefix[1], 0);
    return {first, first | kCodePointMask};
}

// Length is counted in code points, so two characters outside the BMP still make a range. Short
// words can be found even at the end of a text because add() appends two end marks: "ab" also
// yields the trigram b, end, end. An empty word gets neither keys nor a range.
WordKeys wordKeys(const QString& foldedWord)
{
    std::u32string points;
    codePoints(foldedWord, points);
    WordKeys result;
    if (points.size() >= 3) {
        result.keys = keysOf(points);
    } else if (!points.empty()) {
        result.isRange = true;
        result.range = prefixRange(points);
    }
    return result;
}

// The marks must be the same as those add() puts around a caption. Having all these keys is
// necessary but not sufficient for equality: "aaa" and "aaaa" give the same set, so a candidate's
// text still has to be compared.
std::vector<Key> equalCaptionKeys(const QString& foldedJoined)
{
    std::u32string text;
    codePoints(foldedJoined, text);
    text.insert(text.begin(), kStart);
    text.push_back(kEnd);
    text.push_back(kEnd);
    return keysOf(text);
}

// ---- RowBitmap

void RowBitmap::reset(std::size_t rows)
{
    m_rows = rows;
    // Rounds up to whole words: 130 rows take 3 words, 0 rows take none.
    m_words.assign((rows + 63) / 64, 0);
}

void RowBitmap::clear()
{
    std::fill(m_words.begin(), m_words.end(), 0);
}

void RowBitmap::setAll()
{
    // Bits past the last row must stay zero, or count() and next() would report rows that do not
    // exist. With 130 rows the last word keeps 2 bits, the value 3.
    std::fill(m_words.begin(), m_words.end(), ~std::uint64_t{0});
    if (m_rows % 64 != 0)
        m_words.back() = (std::uint64_t{1} << (m_rows % 64)) - 1;
}

// Adds to the bits already set and cuts the range off at the last row. Rows 60 to 69 are done in
// two steps: 4 bits at bit 60 of word 0, then 6 bits at bit 0 of word 1.
void RowBitmap::setRange(std::uint64_t first, std::uint64_t count)
{
    if (first >= m_rows)
        return;
    const std::uint64_t last = std::min<std::uint64_t>(first + count, m_rows);  // one past
    if (count == 1) {
        m_words[first / 64] |= std::uint64_t{1} << (first % 64);
        return;
    }
    std::uint64_t i = first;
    while (i < last) {
        const std::uint64_t word = i / 64;
        const unsigned bit = static_cast<unsigned>(i % 64);
        const std::uint64_t take = std::min<std::uint64_t>(64 - bit, last - i);
        // A full word is handled apart because shifting a 64-bit value by 64 is undefined.
        const std::uint64_t mask = take == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << take) - 1) << bit;
        m_words[word] |= mask;
        i += take;
    }
}

// Both bitmaps must have been reset to the same number of rows, here and in the two methods below,
// since other is read by this one's word count.
void RowBitmap::andWith(const RowBitmap& other)
{
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i] &= other.m_words[i];
}

void RowBitmap::andNotWith(const RowBitmap& other)
{
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i] &= ~other.m_words[i];
}

void RowBitmap::orWith(const RowBitmap& other)
{
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i] |= other.m_words[i];
}

bool RowBitmap::none() const
{
    return std::all_of(m_words.begin(), m_words.end(), [](std::uint64_t w) { return w == 0; });
}

std::size_t RowBitmap::count() const
{
    std::size_t n = 0;
    for (const std::uint64_t w : m_words)
        n += static_cast<std::size_t>(std::popcount(w));
    return n;
}

// Returns the first set row at or after from, or the row count if there is none. To walk all set
// rows, start at next(0) and go on with next(row + 1).
std::size_t RowBitmap::next(std::size_t from) const
{
    if (from >= m_rows)
        return m_rows;
    std::size_t word = from / 64;
    // Drops the bits below from in its own word; the words after it are taken whole.
    std::uint64_t bits = m_words[word] & (~std::uint64_t{0} << (from % 64));
    while (bits == 0) {
        if (++word == m_words.size())
            return m_rows;
        bits = m_words[word];
    }
    return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// ---- PostingWriter and decoding

namespace {

// The bytes of one run; at most two varints.
void appendRun(std::string& out, std::uint64_t gap, std::uint64_t length)
{
    if (length == 1) {
        appendVarint(out, gap << 1);
    } else {
        appendVarint(out, (gap << 1) | 1);
        appendVarint(out, length - 2);
    }
}

// An upper bound for what one appendRun adds, so that room can be checked before encoding.
constexpr std::size_t kMaxRunBytes = 20;

} // namespace

// other must hold only positions after this list's end. Its chunks are moved out, so it is not to
// be used afterwards.
void ChunkedList::append(ChunkedList&& other)
{
    if (other.chunks.empty())
        return;
    if (chunks.empty()) {
        *this = std::move(other);
        return;
    }
    // other's first chunk counts from 0; counted from this list's end instead, it may fit into
    // this list's last chunk.
    std::string& last = chunks.back();
    const std::string& head = other.chunks.front();
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    const auto* stop = p + head.size();
    std::uint64_t first = 0;
    std::uint64_t length = 1;
    // Reads only the first run, the one whose gap depends on where the chunk starts. If it cannot
    // be read, the chunk is moved over unchanged.
    const bool read = readVarint(p, stop, first) && ((first & 1) == 0 || readVarint(p, stop, length));
    const std::size_t rest = static_cast<std::size_t>(stop - p);
    if (read && (first >> 1) >= end && last.size() + kMaxRunBytes + rest <= kChunkBytes) {
        // Rewrites the first gap and copies the remaining bytes as they are, since their gaps
        // count from the run before them. With end at 100 and a first run at 105, the gap becomes
        // 5.
        appendRun(last, (first >> 1) - end, (first & 1) != 0 ? length + 2 : 1);
        last.append(reinterpret_cast<const char*>(p), rest);
        other.chunks.erase(other.chunks.begin());
    }
    // Every chunk counts from 0 by itself, so the others need no rewriting.
    for (std::string& chunk : other.chunks)
        chunks.push_back(std::move(chunk));
    end = other.end;
}

// Keeps the latest run open so that adjacent rows, or adjacent folder runs, grow into one. The
// comparison is made in 64 bits because m_runLast + 1 would wrap to 0 at the highest position.
void PostingWriter::addRun(std::uint32_t first, std::uint32_t last)
{
    if (m_open && std::uint64_t{first} == std::uint64_t{m_runLast} + 1) {
        m_runLast = last;
        return;
    }
    assert(!m_open || first > m_runLast);
    if (m_open)
        flush();
    m_runFirst = first;
    m_runLast = last;
    m_open = true;
}

void PostingWriter::flush()
{
    std::vector<std::string>& chunks = m_list.chunks;
    // Starts a new chunk unless even the longest run would fit. Resetting m_next makes the chunk's
    // first gap an absolute position, so it can be decoded without the chunks before it.
    if (chunks.empty() || chunks.back().size() + kMaxRunBytes > kChunkBytes) {
        chunks.emplace_back();
        m_next = 0;
    }
    appendRun(chunks.back(), m_runFirst - m_next, std::uint64_t{m_runLast} - m_runFirst + 1);
    m_next = std::uint64_t{m_runLast} + 1;
    m_list.end = m_next;
    m_open = false;
}

// Closes the open run first, or the last rows would be lost. The writer is then empty and can
// start another list.
ChunkedList PostingWriter::take()
{
    if (m_open)
        flush();
    m_next = 0;
    ChunkedList list = std::move(m_list);
    m_list = {};
    return list;
}

// Makes a single list without chunks. Positions must be strictly ascending, as a duplicate would
// make the unsigned gap wrap. For 3, 4, 5, 9 the numbers written are 7, 1 for the run of three and
// 6 for the single row.
std::string encodeList(const std::vector<std::uint32_t>& positions)
{
    std::string list;
    std::uint64_t next = 0;
    for (std::size_t i = 0; i < positions.size();) {
        std::size_t j = i + 1;
        while (j < positions.size() && positions[j] == positions[j - 1] + 1)
            ++j;
        appendRun(list, positions[i] - next, j - i);
        next = std::uint64_t{positions[j - 1]} + 1;
        i = j;
    }
    return list;
}

// Sets bits without clearing any, so several chunks or lists can be united in one bitmap. False
// means a number was cut short or a position wrapped; bits set before that remain.
bool decodeInto(std::string_view list, RowBitmap& bits)
{
    const auto* p = reinterpret_cast<const unsigned char*>(list.data());
    const auto* end = p + list.size();
    std::uint64_t next = 0;
    while (p != end) {
        std::uint64_t head = 0;
        if (!readVarint(p, end, head))
            return false;
        std::uint64_t length = 1;
        if ((head & 1) != 0) {
            if (!readVarint(p, end, length))
                return false;
            length += 2;
        }
        const std::uint64_t first = next + (head >> 1);
        if (first < next || first >= bits.size())
            return first >= next;  // the rest lies beyond the bitmap
        bits.setRange(first, length);
        next = first + length;
    }
    return true;
}

// Stops at the first run that is unreadable or exceeds 32 bits and returns what came before, with
// no sign of the failure.
std::vector<std::uint32_t> decodePositions(std::string_view list)
{
    std::vector<std::uint32_t> positions;
    const auto* p = reinterpret_cast<const unsigned char*>(list.data());
    const auto* end = p + list.size();
    std::uint64_t next = 0;
    while (p != end) {
        std::uint64_t head = 0;
        std::uint64_t length = 1;
        if (!readVarint(p, end, head))
            break;
        if ((head & 1) != 0) {
            if (!readVarint(p, end, length))
                break;
            length += 2;
        }
        const std::uint64_t first = next + (head >> 1);
        // The last position, first + length - 1, must fit in 32 bits; written this way the test
        // itself cannot overflow. At first = 0xffffffff only a length of 1 passes.
        if (first > 0xffffffffu || length > 0xffffffffu - first + 1)
            break;
        for (std::uint64_t i = 0; i < length; ++i)
            positions.push_back(static_cast<std::uint32_t>(first + i));
        next = first + length;
    }
    return positions;
}

// ---- IndexBuilder

IndexBuilder::IndexBuilder()
{
    // A slot holds the key's index plus one, and 0 marks it empty. The table size must remain a
    // power of two for slotOf.
    m_slotKeys.assign(1 << 12, 0);
    m_slots.assign(1 << 12, 0);
}

void IndexBuilder::grow()
{
    const std::size_t size = m_slots.size() * 2;
    m_slotKeys.assign(size, 0);
    m_slots.assign(size, 0);
    const std::size_t mask = size - 1;
    // Only the table is rebuilt; keys and lists keep their indexes. The keys are distinct, so
    // finding an empty slot is enough.
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        std::size_t slot = slotOf(m_keys[i], mask);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slotKeys[slot] = m_keys[i];
        m_slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

// Finds the key's lists by linear probing, or creates them.
IndexBuilder::Lists& IndexBuilder::listsOf(Key key)
{
    std::size_t mask = m_slots.size() - 1;
    std::size_t slot = slotOf(key, mask);
    while (m_slots[slot] != 0) {
        if (m_slotKeys[slot] == key)
            return m_lists[m_slots[slot] - 1];
        slot = (slot + 1) & mask;
    }
    // Keeps the table at most half full, so a probe always meets an empty slot. With 4096 slots it
    // grows at key 2049, and the slot must then be looked up again under the new mask.
    if ((m_keys.size() + 1) * 2 > m_slots.size()) {
        grow();
        mask = m_slots.size() - 1;
        slot = slotOf(key, mask);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
    }
    m_keys.push_back(key);
    m_lists.emplace_back();
    m_slotKeys[slot] = key;
    m_slots[slot] = static_cast<std::uint32_t>(m_keys.size());
    return m_lists.back();
}

// Writes the folder's trigrams once for its whole stretch of rows instead of once per row.
void IndexBuilder::endFolder()
{
    if (m_inFolder)
        for (const Key key : m_folderKeys)
            listsOf(key).other.addRun(m_folderFirst, m_folderLast);
    m_inFolder = false;
}

// Positions must ascend, and be consecutive while the folder stays the same, because its run
// covers everything from m_folderFirst to m_folderLast.
void IndexBuilder::add(std::uint32_t position, const QString& foldedCaption, const QString& foldedPath)
{
    // 1. The caption's trigrams, marked at both ends.
    codePoints(foldedCaption, m_caption);
    m_caption.insert(m_caption.begin(), kStart);
    m_caption.push_back(kEnd);
    m_caption.push_back(kEnd);
    m_captionKeys.clear();
    appendKeys(m_caption, 0, m_captionKeys);
    sortUnique(m_captionKeys);

    // 2. The folder part of the path: a new folder ends the run of the one before.
    codePoints(foldedPath, m_path);
    const auto slash = std::find(m_path.rbegin(), m_path.rend(), U'/');
    // The folder excludes its final slash: "ab/c" has folder length 2, and a path without a slash
    // has 0.
    const std::size_t folderLength = slash == m_path.rend() ? 0 : static_cast<std::size_t>(m_path.rend() - slash) - 1;
    const std::u32string_view folder(m_path.data(), folderLength);
    if (!m_inFolder || folder != m_folder) {
        endFolder();
        m_folder.assign(folder);
        m_folderKeys = keysOf(folder);
        m_folderFirst = position;
        m_inFolder = true;
    }
    m_folderLast = position;

    // 3. The path's own trigrams: every one that is not wholly inside the folder part, less those
    //    that the folder's run or the caption list already give this row.
    m_path.push_back(kEnd);
    m_path.push_back(kEnd);
    m_pathKeys.clear();
    // Starts at the first window that reaches past the folder: for "ab/c" that is "ab/", at 0.
    // Windows starting earlier are covered by m_folderKeys.
    appendKeys(m_path, folderLength >= 2 ? folderLength - 2 : 0, m_pathKeys);
    sortUnique(m_pathKeys);
    // Leaving out the folder's keys also keeps the lists in order: the folder's run is added only
    // when it ends, and would otherwise come after later rows of the same list.
    std::erase_if(m_pathKeys, [this](Key key) {
        return std::binary_search(m_folderKeys.begin(), m_folderKeys.end(), key) ||
               std::binary_search(m_captionKeys.begin(), m_captionKeys.end(), key);
    });

    for (const Key key : m_captionKeys)
        listsOf(key).caption.add(position);
    for (const Key key : m_pathKeys)
        listsOf(key).other.add(position);
}

// Ends the last folder, which no further row would close, and returns the grams sorted by key as
// joinIndexes needs them. The builder is then as new.
std::vector<Gram> IndexBuilder::finish()
{
    endFolder();
    std::vector<std::uint32_t> order(m_keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) { return m_keys[a] < m_keys[b]; });
    std::vector<Gram> grams;
    grams.reserve(order.size());
    for (const std::uint32_t i : order)
        grams.push_back({m_keys[i], m_lists[i].caption.take(), m_lists[i].other.take()});
    *this = IndexBuilder();
    return grams;
}

// Pieces must be given in row order, since append() expects later positions each time.
std::vector<Gram> joinIndexes(std::vector<std::vector<Gram>>&& pieces)
{
    if (pieces.size() == 1)
        return std::move(pieces.front());
    // A merge of the sorted pieces by key; equal keys are joined in piece order.
    std::vector<Gram> joined;
    std::vector<std::size_t> at(pieces.size(), 0);
    for (;;) {
        // The starting value is only a filler; any tells whether a key was found, and stays false
        // once every piece is used up.
        Key smallest = ~Key{0};
        bool any = false;
        for (std::size_t p = 0; p < pieces.size(); ++p)
            if (at[p] < pieces[p].size() && (!any || pieces[p][at[p]].key < smallest)) {
                smallest = pieces[p][at[p]].key;
                any = true;
            }
        if (!any)
            break;
        Gram gram;
        gram.key = smallest;
        for (std::size_t p = 0; p < pieces.size(); ++p)
            if (at[p] < pieces[p].size() && pieces[p][at[p]].key == smallest) {
                gram.caption.append(std::move(pieces[p][at[p]].caption));
                gram.other.append(std::move(pieces[p][at[p]].other));
                ++at[p];
            }
        joined.push_back(std::move(gram));
    }
    return joined;
}

std::vector<Gram> buildIndex(const Catalogue& catalogue, unsigned threads)
{
    // hardware_concurrency() may return 0, and clamp needs an upper bound of at least 1.
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t rows = catalogue.count();
    // 100000 rows with 8 threads make 3 pieces, starting at rows 0, 33333 and 66666. An empty
    // catalogue still makes one piece.
    const std::size_t pieces = std::clamp<std::size_t>(rows / kRowsPerThread, 1, threads);
    std::vector<std::vector<Gram>> built(pieces);
    // Each task has its own builder and writes only its own element of built, so no lock is
    // needed. Rows keep their catalogue numbers; a folder split between pieces simply gives two
    // runs.
    common::runTasks(pieces, [&](std::size_t piece) {
        IndexBuilder builder;
        const std::size_t first = rows * piece / pieces;
        const std::size_t last = rows * (piece + 1) / pieces;
        for (std::size_t row = first; row < last; ++row)
            builder.add(static_cast<std::uint32_t>(row), folded(catalogue[row].Caption), folded(catalogue[row].Path));
        built[piece] = builder.finish();
    });
    return joinIndexes(std::move(built));
}

} // namespace diskory::library::trigram
