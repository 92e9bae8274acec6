#include "diskory/core/compare.h"

#include "common/parallel.h"

#include <QHashFunctions>
#include <QString>

#include <algorithm>
#include <bit>
#include <limits>
#include <thread>

namespace diskory {
namespace {

// Smaller comparisons run on the calling thread alone: starting threads would cost more.
constexpr std::size_t kMinRowsForThreads = 16384;
// Matching is memory-bound; beyond this many threads it gains nothing.
constexpr unsigned kMaxThreads = 8;
// An ASCII path up to this length is folded into a buffer on the stack to be hashed.
constexpr qsizetype kStackPathLength = 512;
constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();

[[nodiscard]] constexpr char16_t foldAscii(char16_t unit) noexcept
{
    return static_cast<char16_t>(static_cast<unsigned>(unit - u'A') < 26u ? unit + (u'a' - u'A') : unit);
}

[[nodiscard]] bool isAscii(QStringView text) noexcept
{
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x80;
}

// A row's path as the comparison sees it: the folded copy where the path is not all ASCII (Unicode
// folding is left to QString::toCaseFolded), else the path itself, its letters A to Z read as a to z.
struct FoldedPath {
    QStringView text;
    bool foldLetters;

    [[nodiscard]] char16_t at(qsizetype i) const noexcept
    {
        const char16_t unit = text[i].unicode();
        return foldLetters ? foldAscii(unit) : unit;
    }
};

[[nodiscard]] bool operator==(const FoldedPath& a, const FoldedPath& b) noexcept
{
    if (a.text.size() != b.text.size())
        return false;
    if (a.foldLetters == b.foldLetters && a.text == b.text)
        return true;  // the common case: the very same text
    for (qsizetype i = 0; i < a.text.size(); ++i)
        if (a.at(i) != b.at(i))
            return false;
    return true;
}

// The folded paths of one catalogue's rows, their hashes, and the rows of each partition.
class PathKeys {
public:
    PathKeys(const Catalogue& catalogue, std::size_t seed, std::size_t tasks, std::size_t parts)
        : m_rows(catalogue.rows()), m_hashes(m_rows.size()), m_folded(m_rows.size()), m_seed(seed),
          m_tasks(tasks), m_parts(parts), m_buckets(tasks * parts)
    {
    }

    // Computes the keys of the task's share of the rows; the tasks may run at once.
    void fill(std::size_t task)
    {
        const std::size_t share = (m_rows.size() + m_tasks - 1) / m_tasks;
        const std::size_t first = std::min(m_rows.size(), task * share);
        const std::size_t last = std::min(m_rows.size(), first + share);
        for (std::size_t part = 0; part < m_parts; ++part)
            m_buckets[task * m_parts + part].reserve((last - first) / m_parts + (last - first) / (8 * m_parts) + 16);
        char16_t buffer[kStackPathLength];
        for (std::size_t i = first; i < last; ++i) {
            const QString& path = m_rows[i].Path;
            std::size_t hash;
            if (!isAscii(path)) {
                m_folded[i] = path.toCaseFolded();
                hash = qHash(QStringView(m_folded[i]), m_seed);
            } else if (path.size() <= kStackPathLength) {
                for (qsizetype k = 0; k < path.size(); ++k)
                    buffer[k] = foldAscii(path[k].unicode());
                hash = qHash(QStringView(buffer, path.size()), m_seed);
            } else {
                hash = qHash(QStringView(path.toCaseFolded()), m_seed);
            }
            m_hashes[i] = hash;
            m_buckets[task * m_parts + partOf(hash)].push_back(i);
        }
    }

    [[nodiscard]] std::size_t partOf(std::size_t hash) const noexcept
    {
        // The high half of the hash, scaled to [0, parts); the low bits pick the slot.
        return static_cast<std::size_t>(((hash >> 32) * m_parts) >> 32);
    }

    [[nodiscard]] std::size_t hash(std::size_t row) const noexcept { return m_hashes[row]; }
    [[nodiscard]] FoldedPath path(std::size_t row) const noexcept
    {
        if (!m_folded[row].isNull())
            return {m_folded[row], false};
        return {m_rows[row].Path, true};
    }

    // The rows of the partition in row order, as f(row) calls; backwards where reversed.
    template <typename F>
    void forEachRow(std::size_t part, bool reversed, const F& f) const
    {
        for (std::size_t k = 0; k < m_tasks; ++k) {
            const std::vector<std::size_t>& rows = m_buckets[(reversed ? m_tasks - 1 - k : k) * m_parts + part];
            if (reversed)
                std::for_each(rows.rbegin(), rows.rend(), f);
            else
                std::for_each(rows.begin(), rows.end(), f);
        }
    }

    [[nodiscard]] std::size_t rowsIn(std::size_t part) const noexcept
    {
        std::size_t count = 0;
        for (std::size_t task = 0; task < m_tasks; ++task)
            count += m_buckets[task * m_parts + part].size();
        return count;
    }

private:
    const std::vector<CatalogueEntry>& m_rows;
    std::vector<std::size_t> m_hashes;
    std::vector<QString> m_folded;  // null where the path is all ASCII
    std::size_t m_seed;
    std::size_t m_tasks;
    std::size_t m_parts;
    std::vector<std::vector<std::size_t>> m_buckets;  // [task * parts + part]: rows in row order
};

[[nodiscard]] bool differ(const CatalogueEntry& a, const CatalogueEntry& b) noexcept
{
    return a.StateIndex != b.StateIndex || a.Size != b.Size || a.Caption != b.Caption || a.Path != b.Path;
}

// The rows whose hash falls in one partition are matched apart from the others: equal paths have
// equal hashes, so a path's occurrences on both sides all meet in the same partition.
class Partition {
public:
    Partition(const Catalogue& oldCatalogue, const Catalogue& newCatalogue, const PathKeys& oldKeys,
              const PathKeys& newKeys, std::vector<std::size_t>& nextOccurrence)
        : m_old(oldCatalogue), m_new(newCatalogue), m_oldKeys(oldKeys), m_newKeys(newKeys), m_next(nextOccurrence)
    {
    }

    // Matches the rows of one partition.
    void run(std::size_t part)
    {
        // 1. A table of the old side's folded paths, each slot holding the chain of the path's rows
        //    in row order (built from the last row back, so each row goes to the chain's front).
        m_slots.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * m_oldKeys.rowsIn(part))), Slot{});
        m_mask = m_slots.size() - 1;
        m_oldKeys.forEachRow(part, true, [&](std::size_t i) {
            const std::size_t hash = m_oldKeys.hash(i);
            Slot& slot = find(hash, m_oldKeys.path(i));
            if (slot.first == kNoRow)
                slot.hash = hash;
            m_next[i] = slot.cursor;
            slot.first = slot.cursor = i;
        });

        // 2. Each new row, in row order, takes the next old row of its path that is not taken yet.
        m_newKeys.forEachRow(part, false, [&](std::size_t j) {
            Slot& slot = find(m_newKeys.hash(j), m_newKeys.path(j));
            if (slot.cursor == kNoRow) {
                added.push_back(j);
                return;
            }
            const std::size_t i = slot.cursor;
            slot.cursor = m_next[i];
            if (differ(m_old[i], m_new[j]))
                changed.push_back({i, j});
        });

        // 3. The old rows left over are the removed ones.
        for (const Slot& slot : m_slots)
            for (std::size_t i = slot.cursor; i != kNoRow; i = m_next[i])
                removed.push_back(i);
        m_slots = {};
    }

    std::vector<std::size_t> added;
    std::vector<std::size_t> removed;
    std::vector<ChangedRow> changed;

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t first = kNoRow;   // an old row of the slot's path, kNoRow for a free slot
        std::size_t cursor = kNoRow;  // the first old row of the path not matched yet
    };

    // The slot of the path, or the free slot where it would go (open addressing, linear probing).
    Slot& find(std::size_t hash, const FoldedPath& path)
    {
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.first == kNoRow || (slot.hash == hash && m_oldKeys.path(slot.first) == path))
                return slot;
        }
    }

    const Catalogue& m_old;
    const Catalogue& m_new;
    const PathKeys& m_oldKeys;
    const PathKeys& m_newKeys;
    std::vector<std::size_t>& m_next;  // per old row: the next old row of its path; disjoint per partition
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

template <typename T, typename Less>
std::vector<T> gathered(std::vector<Partition>& parts, std::vector<T> Partition::*list, const Less& less)
{
    std::size_t total = 0;
    for (const Partition& part : parts)
        total += (part.*list).size();
    std::vector<T> all;
    all.reserve(total);
    for (Partition& part : parts) {
        all.insert(all.end(), (part.*list).begin(), (part.*list).end());
        part.*list = {};
    }
    std::sort(all.begin(), all.end(), less);
    return all;
}

} // namespace

CatalogueChanges compareCatalogues(const Catalogue& oldCatalogue, const Catalogue& newCatalogue)
{
    const std::size_t rows = oldCatalogue.count() + newCatalogue.count();
    const unsigned threads =
        rows < kMinRowsForThreads ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);

    // The hash is Qt's keyed one, so no catalogue can be made to put its paths in one chain.
    const std::size_t seed = QHashSeed::globalSeed();
    PathKeys oldKeys(oldCatalogue, seed, threads, threads);
    PathKeys newKeys(newCatalogue, seed, threads, threads);
    common::runTasks(threads, [&](std::size_t task) {
        oldKeys.fill(task);
        newKeys.fill(task);
    });

    std::vector<std::size_t> nextOccurrence(oldCatalogue.count());
    std::vector<Partition> parts;
    parts.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        parts.emplace_back(oldCatalogue, newCatalogue, oldKeys, newKeys, nextOccurrence);
    common::runTasks(threads, [&](std::size_t part) { parts[part].run(part); });

    CatalogueChanges changes;
    changes.added = gathered(parts, &Partition::added, std::less<>());
    changes.removed = gathered(parts, &Partition::removed, std::less<>());
    changes.changed = gathered(parts, &Partition::changed,
                               [](const ChangedRow& a, const ChangedRow& b) { return a.newRow < b.newRow; });
    return changes;
}

int compareCodePoints(QStringView a, QStringView b) noexcept
{
    // Surrogates (D800 to DFFF) stand for the code points above FFFF: moved above E000 to FFFF, the
    // units compare as code points do.
    const auto rank = [](char16_t unit) -> int {
        return unit < 0xD800 ? unit : unit >= 0xE000 ? unit - 0x800 : unit + 0x2000;
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i)
        if (a[i] != b[i])
            return rank(a[i].unicode()) - rank(b[i].unicode());
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace diskory
