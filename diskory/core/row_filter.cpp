#include "diskory/core/row_filter.h"

#include "common/parallel.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace diskory {
namespace {

// Rows per chunk: small enough that an edit rebuilds little (about 0.3 ms), large enough that the
// per-chunk overhead of a search (a vector, a task) stays far below its scan.
constexpr std::size_t kChunkRows = 4096;
// Below this many chunks a build or a search runs on the calling thread alone: starting threads
// would cost more than the work.
constexpr std::size_t kMinChunksPerThread = 8;
constexpr unsigned kMaxThreads = 16;
// Never part of UTF-8, so never part of a folded text or of what is searched for.
constexpr char kSeparator = '\xFF';

unsigned threadsFor(std::size_t chunks)
{
    const unsigned hardware = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return static_cast<unsigned>(std::clamp<std::size_t>(chunks / kMinChunksPerThread, 1, hardware));
}

// Runs work(i) for every i in [0, count), shared out over threads that each take the next i.
template <typename Work>
void forEachChunk(std::size_t count, const Work& work)
{
    std::atomic<std::size_t> next{0};
    common::runTasks(threadsFor(count), [&](std::size_t) {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    });
}

void appendFolded(std::string& out, const QString& text)
{
    // ASCII folds to its lower case; anything else goes through Qt's folding.
    const std::size_t start = out.size();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80) {
            out.resize(start);
            const QByteArray folded = text.toCaseFolded().toUtf8();
            out.append(folded.constData(), static_cast<std::size_t>(folded.size()));
            return;
        }
        out.push_back(static_cast<char>(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit));
    }
}

// The first place of needle (not empty) in [from, end), or nullptr. Short needles in short texts
// are the rule here, where memmem's set-up per call costs more than its search: the first byte is
// looked for with memchr, the rest compared where it is.
const char* findIn(const char* from, const char* end, std::string_view needle)
{
    const std::size_t length = needle.size();
    const char first = needle.front();
    while (static_cast<std::size_t>(end - from) >= length) {
        const auto* at = static_cast<const char*>(std::memchr(from, first, static_cast<std::size_t>(end - from) - length + 1));
        if (at == nullptr)
            return nullptr;
        if (std::memcmp(at + 1, needle.data() + 1, length - 1) == 0)
            return at;
        from = at + 1;
    }
    return nullptr;
}

std::uint8_t codeOf(int stateIndex)
{
    return static_cast<std::uint8_t>(isHeadline(stateIndex) ? stateIndex : kPlainEntry);
}

} // namespace

std::string foldedForFilter(QStringView text)
{
    std::string folded;
    appendFolded(folded, text.toString());
    return folded;
}

void RowFilterIndex::clear() noexcept
{
    m_chunks.clear();
    m_rowCount = 0;
}

void RowFilterIndex::fill(Chunk& chunk, const Catalogue& catalogue, std::size_t firstRow, std::size_t count)
{
    chunk.firstRow = firstRow;
    chunk.bytes.clear();
    chunk.ends.clear();
    chunk.codes.clear();
    chunk.heads.clear();
    chunk.ends.reserve(count);
    chunk.codes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CatalogueEntry& row = catalogue[firstRow + i];
        appendFolded(chunk.bytes, row.Caption);
        chunk.bytes.push_back(kSeparator);
        appendFolded(chunk.bytes, row.Path);
        chunk.bytes.push_back(kSeparator);
        if (chunk.bytes.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("the texts of a filter chunk pass 4 GiB");
        chunk.ends.push_back(static_cast<std::uint32_t>(chunk.bytes.size()));
        const std::uint8_t code = codeOf(row.StateIndex);
        chunk.codes.push_back(code);
        if (code != kPlainEntry)
            chunk.heads.push_back(static_cast<std::uint32_t>(i));
    }
}

void RowFilterIndex::build(const Catalogue& catalogue, std::size_t firstChunk, std::size_t firstRow, std::size_t count)
{
    // The new chunks take the place of nothing: the caller has erased what they replace.
    const std::size_t chunks = (count + kChunkRows - 1) / kChunkRows;
    std::vector<Chunk> made(chunks);
    forEachChunk(chunks, [&](std::size_t i) {
        const std::size_t begin = i * kChunkRows;
        fill(made[i], catalogue, firstRow + begin, std::min(kChunkRows, count - begin));
    });
    m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(firstChunk),
                    std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
}

void RowFilterIndex::rebuild(const Catalogue& catalogue)
{
    if (catalogue.count() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the filter counts rows in 32 bits");
    clear();
    build(catalogue, 0, 0, catalogue.count());
    m_rowCount = catalogue.count();
}

std::size_t RowFilterIndex::chunkOf(std::size_t row) const
{
    // The last chunk whose first row is at or before row.
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), row,
                                        [](std::size_t r, const Chunk& chunk) { return r < chunk.firstRow; });
    return after == m_chunks.begin() ? 0 : static_cast<std::size_t>(after - m_chunks.begin()) - 1;
}

void RowFilterIndex::renumber(std::size_t fromChunk)
{
    std::size_t row = fromChunk == 0 ? 0 : m_chunks[fromChunk - 1].firstRow + m_chunks[fromChunk - 1].rows();
    for (std::size_t i = fromChunk; i < m_chunks.size(); ++i) {
        m_chunks[i].firstRow = row;
        row += m_chunks[i].rows();
    }
    m_rowCount = row;
}

void RowFilterIndex::rowsChanged(const Catalogue& catalogue, std::size_t first, std::size_t last)
{
    if (first > last || last >= m_rowCount)
        return;
    const std::size_t a = chunkOf(first);
    const std::size_t b = chunkOf(last);
    const std::size_t firstRow = m_chunks[a].firstRow;
    const std::size_t count = m_chunks[b].firstRow + m_chunks[b].rows() - firstRow;
    m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(a), m_chunks.begin() + static_cast<std::ptrdiff_t>(b + 1));
    build(catalogue, a, firstRow, count);
}

void RowFilterIndex::rowsInserted(const Catalogue& catalogue, std::size_t first, std::size_t count)
{
    if (count == 0 || first > m_rowCount)
        return;
    if (catalogue.count() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the filter counts rows in 32 bits");
    if (m_chunks.empty()) {
        rebuild(catalogue);
        return;
    }
    // The rows join the chunk they land in (at the end: the last chunk), which is made again.
    const std::size_t at = chunkOf(first);
    const std::size_t firstRow = m_chunks[at].firstRow;
    const std::size_t rows = m_chunks[at].rows() + count;
    m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(at));
    const std::size_t before = m_chunks.size();
    build(catalogue, at, firstRow, rows);
    renumber(at + (m_chunks.size() - before));
}

void RowFilterIndex::rowsRemoved(const Catalogue& catalogue, std::size_t first, std::size_t count)
{
    if (count == 0 || first >= m_rowCount)
        return;
    count = std::min(count, m_rowCount - first);
    // What is left of the chunks the removed rows touched is made again, in their place.
    const std::size_t a = chunkOf(first);
    const std::size_t b = chunkOf(first + count - 1);
    const std::size_t firstRow = m_chunks[a].firstRow;
    const std::size_t left = m_chunks[b].firstRow + m_chunks[b].rows() - firstRow - count;
    m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(a), m_chunks.begin() + static_cast<std::ptrdiff_t>(b + 1));
    const std::size_t before = m_chunks.size();
    build(catalogue, a, firstRow, left);
    renumber(a + (m_chunks.size() - before));
}

std::vector<std::vector<std::uint32_t>> RowFilterIndex::matchesByChunk(const std::string& needle) const
{
    std::vector<std::vector<std::uint32_t>> matches(m_chunks.size());
    forEachChunk(m_chunks.size(), [&](std::size_t i) {
        const Chunk& chunk = m_chunks[i];
        const char* base = chunk.bytes.data();
        const std::size_t size = chunk.bytes.size();
        std::vector<std::uint32_t>& found = matches[i];
        // One search per hit: after a hit the search goes on at the next row.
        std::size_t from = 0;
        std::size_t row = 0;
        while (from < size) {
            const char* hit = findIn(base + from, base + size, needle);
            if (hit == nullptr)
                break;
            const auto at = static_cast<std::size_t>(hit - base);
            while (chunk.ends[row] <= at)
                ++row;
            found.push_back(static_cast<std::uint32_t>(chunk.firstRow + row));
            from = chunk.ends[row];
            ++row;
        }
    });
    return matches;
}

std::vector<std::uint32_t> RowFilterIndex::matchingRows(QStringView text) const
{
    std::vector<std::uint32_t> rows;
    if (text.isEmpty()) {
        rows.resize(m_rowCount);
        std::iota(rows.begin(), rows.end(), 0u);
        return rows;
    }
    for (const std::vector<std::uint32_t>& found : matchesByChunk(foldedForFilter(text)))
        rows.insert(rows.end(), found.begin(), found.end());
    return rows;
}

std::vector<std::uint32_t> RowFilterIndex::visibleRows(QStringView text) const
{
    if (text.isEmpty())
        return matchingRows(text);
    const std::string needle = foldedForFilter(text);
    const std::size_t chunks = m_chunks.size();

    // The headlines that a row further down may keep: from the bottom up, codes strictly rising,
    // each the last headline seen with its code (a later headline of a code at or below another's
    // ends the other's reach). Beside each: whether it is shown already, and where it came from.
    struct Kept {
        std::uint32_t row;
        std::uint8_t code;
        bool shown;
        std::int8_t carried;  // its place in the stack the chunk began with, -1 for the chunk's own
    };
    struct Stack {
        std::array<Kept, kPlainEntry> kept{};
        std::size_t depth = 0;
        void keep(std::uint32_t row, std::uint8_t code, bool shown, std::int8_t carried = -1)
        {
            while (depth > 0 && kept[depth - 1].code >= code)
                --depth;
            kept[depth++] = {row, code, shown, carried};
        }
    };

    // 1. The stack each chunk begins with, from the headlines alone.
    std::vector<Stack> carried(chunks);
    Stack running;
    for (std::size_t c = 0; c < chunks; ++c) {
        carried[c] = running;
        for (std::size_t k = 0; k < running.depth; ++k)
            carried[c].kept[k].carried = static_cast<std::int8_t>(k);
        const Chunk& chunk = m_chunks[c];
        for (const std::uint32_t head : chunk.heads)
            running.keep(static_cast<std::uint32_t>(chunk.firstRow + head), chunk.codes[head], false);
    }

    // 2. Each chunk on its own: its hits, and the headlines above them that it holds itself. Of the
    // headlines it began with it notes how many from the bottom it needs: those come before every
    // row of the chunk, and only they (a headline of the chunk that was passed over ends the reach
    // of those above it in the stack, and one shown shows them all first).
    std::vector<std::vector<std::uint32_t>> own(chunks);
    std::vector<std::size_t> needed(chunks, 0);
    forEachChunk(chunks, [&](std::size_t c) {
        const Chunk& chunk = m_chunks[c];
        Stack stack = carried[c];
        std::vector<std::uint32_t>& out = own[c];
        const char* base = chunk.bytes.data();
        const char* end = base + chunk.bytes.size();
        std::size_t head = 0;
        std::size_t row = 0;
        for (const char* from = base; from < end;) {
            const char* hit = findIn(from, end, needle);
            if (hit == nullptr)
                break;
            const auto at = static_cast<std::size_t>(hit - base);
            while (chunk.ends[row] <= at)
                ++row;
            for (; head < chunk.heads.size() && chunk.heads[head] < row; ++head)
                stack.keep(static_cast<std::uint32_t>(chunk.firstRow + chunk.heads[head]), chunk.codes[chunk.heads[head]], false);
            const std::uint8_t code = chunk.codes[row];
            for (std::size_t k = 0; k < stack.depth && stack.kept[k].code < code; ++k) {
                Kept& kept = stack.kept[k];
                if (kept.shown)
                    continue;
                kept.shown = true;
                if (kept.carried >= 0)
                    needed[c] = std::max(needed[c], static_cast<std::size_t>(kept.carried) + 1);
                else
                    out.push_back(kept.row);
            }
            const auto global = static_cast<std::uint32_t>(chunk.firstRow + row);
            out.push_back(global);
            if (code != kPlainEntry) {
                stack.keep(global, code, true);
                ++head;  // the row itself is the next headline
            }
            from = base + chunk.ends[row];
            ++row;
        }
    });

    // 3. In order: a chunk's needed headlines that no chunk before it has shown (those all lie
    // after the last row shown before it), then its own rows.
    std::vector<std::array<std::uint32_t, kPlainEntry>> lead(chunks);
    std::vector<std::size_t> leadCount(chunks, 0);
    std::vector<std::size_t> offset(chunks + 1, 0);
    std::int64_t last = -1;
    for (std::size_t c = 0; c < chunks; ++c) {
        for (std::size_t k = 0; k < needed[c]; ++k) {
            const std::uint32_t row = carried[c].kept[k].row;
            if (static_cast<std::int64_t>(row) > last) {
                lead[c][leadCount[c]++] = row;
                last = row;
            }
        }
        if (!own[c].empty())
            last = own[c].back();
        offset[c + 1] = offset[c] + leadCount[c] + own[c].size();
    }
    std::vector<std::uint32_t> shown(offset[chunks]);
    forEachChunk(chunks, [&](std::size_t c) {
        auto to = std::copy_n(lead[c].begin(), leadCount[c], shown.begin() + static_cast<std::ptrdiff_t>(offset[c]));
        std::copy(own[c].begin(), own[c].end(), to);
    });
    return shown;
}

} // namespace diskory
