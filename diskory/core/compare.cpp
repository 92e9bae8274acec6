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
    for (qsizetype i = 0; i < a.text.size(); ++i)
        if (a.at(i) != b.at(i))
            return false;
    return true;
}

// The folded paths of one catalogue's rows and their hashes.
class PathKeys {
public:
    PathKeys(const Catalogue& catalogue, std::size_t seed)
        : m_rows(catalogue.rows()), m_hashes(m_rows.size()), m_folded(m_rows.size()), m_seed(seed)
    {
    }

    // Computes the keys of rows [first, last); threads may fill disjoint ranges at once.
    void fill(std::size_t first, std::size_t last)
    {
        char16_t buffer[kStackPathLength];
        for (std::size_t i = first; i < last; ++i) {
            const QString& path = m_rows[i].Path;
            if (!isAscii(path)) {
                m_folded[i] = path.toCaseFolded();
                m_hashes[i] = qHash(QStringView(m_folded[i]), m_seed);
            } else if (path.size() <= kStackPathLength) {
                for (qsizetype k = 0; k < path.size(); ++k)
                    buffer[k] = foldAscii(path[k].unicode());
                m_hashes[i] = qHash(QStringView(buffer, path.size()), m_seed);
            } else {
                m_hashes[i] = qHash(QStringView(path.toCaseFolded()), m_seed);
            }
        }
    }

    [[nodiscard]] std::size_t size() const noexcept { return m_rows.size(); }
    [[nodiscard]] std::size_t hash(std::size_t row) const noexcept { return m_hashes[row]; }
    [[nodiscard]] FoldedPath path(std::size_t row) const noexcept
    {
        if (!m_folded[row].isNull())
            return {m_folded[row], false};
        return {m_rows[row].Path, true};
    }

private:
    const std::vector<CatalogueEntry>& m_rows;
    std::vector<std::size_t> m_hashes;
    std::vector<QString> m_folded;  // null where the path is all ASCII
    std::size_t m_seed;
};

[[nodiscard]] bool differ(const CatalogueEntry& a, const CatalogueEntry& b) noexcept
{
    return a.StateIndex != b.StateIndex || a.Caption != b.Caption || a.Size != b.Size || a.Path != b.Path;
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

    // Matches the rows of partition `part` of `parts`.
    void run(std::size_t part, std::size_t parts)
    {
        const auto inPart = [&](std::size_t hash) { return parts == 1 || (hash >> 32) % parts == part; };

        // 1. A table of the old side's folded paths, each slot holding the chain of the path's rows
        //    in row order (built from the last row back, so each row goes to the chain's front).
        std::size_t count = 0;
        for (std::size_t i = 0; i < m_oldKeys.size(); ++i)
            count += inPart(m_oldKeys.hash(i));
        m_slots.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * count)), Slot{});
        m_mask = m_slots.size() - 1;
        for (std::size_t i = m_oldKeys.size(); i-- > 0;) {
            const std::size_t hash = m_oldKeys.hash(i);
            if (!inPart(hash))
                continue;
            Slot& slot = find(hash, m_oldKeys.path(i));
            if (slot.first == kNoRow)
                slot.hash = hash;
            m_next[i] = slot.cursor;
            slot.first = slot.cursor = i;
        }

        // 2. Each new row, in row order, takes the next old row of its path that is not taken yet.
        for (std::size_t j = 0; j < m_newKeys.size(); ++j) {
            const std::size_t hash = m_newKeys.hash(j);
            if (!inPart(hash))
                continue;
            Slot& slot = find(hash, m_newKeys.path(j));
            if (slot.cursor == kNoRow) {
                added.push_back(j);
                continue;
            }
            const std::size_t i = slot.cursor;
            slot.cursor = m_next[i];
            if (differ(m_old[i], m_new[j]))
                changed.push_back({i, j});
        }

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
    PathKeys oldKeys(oldCatalogue, seed);
    PathKeys newKeys(newCatalogue, seed);
    common::runTasks(threads, [&](std::size_t task) {
        for (PathKeys* keys : {&oldKeys, &newKeys}) {
            const std::size_t share = (keys->size() + threads - 1) / threads;
            keys->fill(std::min(keys->size(), task * share), std::min(keys->size(), (task + 1) * share));
        }
    });

    std::vector<std::size_t> nextOccurrence(oldCatalogue.count());
    std::vector<Partition> parts;
    parts.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        parts.emplace_back(oldCatalogue, newCatalogue, oldKeys, newKeys, nextOccurrence);
    common::runTasks(threads, [&](std::size_t task) { parts[task].run(task, threads); });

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
