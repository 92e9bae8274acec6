#include "diskory/core/order.h"

#include "common/parallel.h"

#include <QCollator>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

namespace diskory {
namespace {

const QCollator& collator()
{
    thread_local const QCollator instance = [] {
        QCollator c(userLocale());
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return instance;
}

bool hasHyphens(const QString& text)
{
    return text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('\''));
}

// The text with every '-' and '\'' removed, written into out (whose buffer is reused).
void stripHyphens(const QString& text, QString& out)
{
    out.resize(text.size());
    QChar* to = out.data();
    qsizetype length = 0;
    for (QChar c : text)
        if (c != QLatin1Char('-') && c != QLatin1Char('\''))
            to[length++] = c;
    out.truncate(length);
}

QString withoutHyphens(const QString& text)
{
    if (!hasHyphens(text))
        return text;
    QString stripped;
    stripHyphens(text, stripped);
    return stripped;
}

int sign(int value) { return (value > 0) - (value < 0); }

// Sorting a large catalogue is dominated by making the collation keys, so the keys are made on
// every thread, and the rows are then split into chunks that are sorted on their own threads and
// merged. Stable sorts and merges of neighbouring runs give exactly the order one stable sort
// would, whatever the thread count. Chunks of this size keep every processor busy on a catalogue
// of a hundred thousand rows while each thread still has enough to do to pay for starting it.
constexpr std::size_t kRowsPerSortThread = 16384;
constexpr unsigned kMaxSortThreads = 16;
// Keys are made in runs of this many rows, each taken by the next thread that is free: the cost
// of a key grows with its text, so equal shares would leave threads waiting for the slowest.
constexpr std::size_t kRowsPerKeyRun = 1024;
constexpr std::size_t kMinRowsPerKeyThread = 4096;

unsigned keyThreads(std::size_t rows)
{
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t wanted = std::max<std::size_t>(1, (rows + kMinRowsPerKeyThread - 1) / kMinRowsPerKeyThread);
    return static_cast<unsigned>(std::min<std::size_t>({wanted, hardware, kMaxSortThreads}));
}

unsigned sortThreads(std::size_t rows)
{
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t wanted = std::max<std::size_t>(1, (rows + kRowsPerSortThread - 1) / kRowsPerSortThread);
    return static_cast<unsigned>(std::min<std::size_t>({wanted, hardware, kMaxSortThreads}));
}

// Pieces below this size are merged by one thread: splitting them costs more than it saves.
constexpr std::size_t kMinMergePiece = 32768;

// The order of rows [0, count) by their keys: element k is the row that goes k-th, rows whose keys
// tie (less(a, b, ia, ib) false both ways) in their index order. keyMaker(thread) gives each of
// the keyThreads(count) threads its own callable that makes the key of row i, so it may keep
// buffers between rows. Neighbouring runs of sorted chunks are merged pairwise, each merge split
// into independent pieces at matching points of its two runs.
template <typename Index, typename Key, typename KeyMaker, typename Less>
std::vector<Index> orderByKeys(std::size_t count, const KeyMaker& keyMaker, const Less& less)
{
    static_assert(std::is_trivially_destructible_v<Key>);
    if (count > std::numeric_limits<Index>::max())
        throw std::length_error("too many rows to sort");
    std::vector<Key> keys(count);
    std::atomic<std::size_t> nextRun{0};
    common::runTasks(keyThreads(count), [&](std::size_t thread) {
        auto makeKey = keyMaker(thread);
        for (;;) {
            const std::size_t first = nextRun.fetch_add(kRowsPerKeyRun, std::memory_order_relaxed);
            if (first >= count)
                return;
            const std::size_t last = std::min(count, first + kRowsPerKeyRun);
            for (std::size_t i = first; i < last; ++i)
                keys[i] = makeKey(i);
        }
    });

    std::vector<Index> order(count);
    std::iota(order.begin(), order.end(), Index{0});
    using Iterator = typename std::vector<Index>::iterator;
    const auto at = [](std::vector<Index>& v, std::size_t i) -> Iterator {
        return v.begin() + static_cast<std::ptrdiff_t>(i);
    };
    const auto byKey = [&](Index a, Index b) { return less(keys[a], keys[b], a, b); };
    const unsigned chunks = sortThreads(count);
    std::vector<std::size_t> bounds;
    for (unsigned i = 0; i <= chunks; ++i)
        bounds.push_back(count * i / chunks);
    common::runTasks(chunks, [&](std::size_t chunk) {
        std::stable_sort(at(order, bounds[chunk]), at(order, bounds[chunk + 1]), byKey);
    });

    if (bounds.size() > 2) {
        std::vector<Index> merged(count);
        while (bounds.size() > 2) {
            struct Piece {
                std::size_t left, leftEnd, right, rightEnd, out;
            };
            std::vector<Piece> pieces;
            std::vector<std::size_t> nextBounds;
            for (std::size_t run = 0; run + 1 < bounds.size(); run += 2) {
                nextBounds.push_back(bounds[run]);
                const std::size_t left = bounds[run];
                const std::size_t mid = bounds[run + 1];
                const std::size_t end = run + 2 < bounds.size() ? bounds[run + 2] : mid;
                const std::size_t parts = std::clamp<std::size_t>((end - left) / kMinMergePiece, 1, chunks);
                // Piece k takes the left run from its k-th split point on, and the right run from
                // the first element not less than that point, so equal elements keep left before
                // right.
                std::size_t previousLeft = left;
                std::size_t previousRight = mid;
                for (std::size_t k = 1; k <= parts; ++k) {
                    const std::size_t nextLeft = k == parts ? mid : left + (mid - left) * k / parts;
                    const std::size_t nextRight =
                        k == parts ? end
                                   : static_cast<std::size_t>(
                                         std::lower_bound(at(order, mid), at(order, end), order[nextLeft], byKey)
                                         - order.begin());
                    pieces.push_back({previousLeft, nextLeft, previousRight, nextRight,
                                      previousLeft + (previousRight - mid)});
                    previousLeft = nextLeft;
                    previousRight = nextRight;
                }
            }
            nextBounds.push_back(count);
            common::runTasks(pieces.size(), [&](std::size_t i) {
                const Piece& p = pieces[i];
                std::merge(at(order, p.left), at(order, p.leftEnd), at(order, p.right), at(order, p.rightEnd),
                           at(merged, p.out), byKey);
            });
            order.swap(merged);
            bounds = std::move(nextBounds);
        }
    }
    return order;
}

// ICU's collator for the same locale and with the same settings as collator(), so that its keys
// order texts exactly as collator().compare does. Its keys are plain bytes, so a large sort keeps
// them in a few large blocks and compares them with strcmp, where a QCollatorSortKey costs two
// allocations per text and more memory than the rows being sorted. One per thread.
class ByteKeyCollator {
public:
    ByteKeyCollator()
    {
        QByteArray name = userLocale().bcp47Name().toLatin1();
        name.replace('-', '_');
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open(name.constData(), &status);
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            if (m_collator != nullptr)
                ucol_close(m_collator);
            m_collator = nullptr;
        }
    }
    ByteKeyCollator(const ByteKeyCollator&) = delete;
    ByteKeyCollator& operator=(const ByteKeyCollator&) = delete;
    ~ByteKeyCollator()
    {
        if (m_collator != nullptr)
            ucol_close(m_collator);
    }

    [[nodiscard]] bool valid() const noexcept { return m_collator != nullptr; }

    // Writes the key of text, ending in a 0 byte, to out if it fits in room bytes; returns its
    // size either way.
    std::size_t write(QStringView text, std::uint8_t* out, std::size_t room) const
    {
        const int size = ucol_getSortKey(m_collator, reinterpret_cast<const UChar*>(text.utf16()),
                                         static_cast<int32_t>(text.size()), out,
                                         static_cast<int32_t>(std::min<std::size_t>(room, INT32_MAX)));
        return static_cast<std::size_t>(std::max(size, 0));
    }

    static const ByteKeyCollator& forThisThread()
    {
        thread_local const ByteKeyCollator instance;
        return instance;
    }

private:
    UCollator* m_collator = nullptr;
};

// One chunk's keys, one after the other in blocks of a megabyte or more that never move, so a
// key is a pointer and the chunk's keys are freed at once.
class KeyArena {
public:
    // The key of text, kept in the arena.
    const std::uint8_t* add(const ByteKeyCollator& collator, QStringView text)
    {
        // Room for any key of a text of this length in the common scripts; a longer one is
        // written again where it fits.
        const std::size_t likely = 64 + 4 * static_cast<std::size_t>(text.size());
        if (m_room < likely)
            newBlock(likely);
        std::size_t size = collator.write(text, m_free, m_room);
        if (size > m_room) {
            newBlock(size);
            size = collator.write(text, m_free, m_room);
        }
        if (size == 0) {  // ICU could not make it: the empty key
            *m_free = 0;
            size = 1;
        }
        const std::uint8_t* key = m_free;
        m_free += size;
        m_room -= size;
        return key;
    }

private:
    static constexpr std::size_t kBlockSize = 1 << 20;

    void newBlock(std::size_t atLeast)
    {
        const std::size_t size = std::max(kBlockSize, atLeast);
        m_blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
        m_free = m_blocks.back().get();
        m_room = size;
    }

    std::vector<std::unique_ptr<std::uint8_t[]>> m_blocks;
    std::uint8_t* m_free = nullptr;
    std::size_t m_room = 0;
};

// The order of texts by compareTexts, each text written by textAt(i, out) when it is needed. The
// key of a text is made without its hyphens; where two of those tie (rare: texts that differ only
// in hyphens, or that the collation holds equal), both texts are made again to decide.
template <typename Index, typename TextAt>
std::vector<Index> orderByTexts(std::size_t count, const TextAt& textAt)
{
    const auto tieBreak = [&](Index ia, Index ib) {
        QString textA;
        QString textB;
        textAt(ia, textA);
        textAt(ib, textB);
        if (int r = collator().compare(textA, textB); r != 0)
            return r < 0;
        return textA.compare(textB) < 0;
    };
    if (!ByteKeyCollator::forThisThread().valid()) {
        // No collator to be had for the locale: compareTexts itself, pair by pair.
        std::vector<Index> order(count);
        std::iota(order.begin(), order.end(), Index{0});
        std::stable_sort(order.begin(), order.end(), [&](Index a, Index b) {
            QString textA;
            QString textB;
            textAt(a, textA);
            textAt(b, textB);
            return compareTexts(textA, textB) < 0;
        });
        return order;
    }
    std::vector<KeyArena> arenas(keyThreads(count));  // one per thread of orderByKeys
    return orderByKeys<Index, const std::uint8_t*>(
        count,
        [&](std::size_t thread) {
            return [&, &arena = arenas[thread], text = QString(), stripped = QString()](std::size_t i) mutable {
                textAt(i, text);
                const ByteKeyCollator& c = ByteKeyCollator::forThisThread();
                if (!hasHyphens(text))
                    return arena.add(c, text);
                stripHyphens(text, stripped);
                return arena.add(c, stripped);
            };
        },
        [&](const std::uint8_t* a, const std::uint8_t* b, Index ia, Index ib) {
            if (int r = std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)); r != 0)
                return r < 0;
            return tieBreak(ia, ib);
        });
}

} // namespace

QLocale userLocale()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

int compareTexts(const QString& a, const QString& b)
{
    const QCollator& c = collator();
    if (int r = c.compare(withoutHyphens(a), withoutHyphens(b)); r != 0)
        return sign(r);
    if (int r = c.compare(a, b); r != 0)
        return sign(r);
    return sign(a.compare(b));
}

int NameOrder(const CatalogueEntry& a, const CatalogueEntry& b)
{
    return compareTexts(a.Caption, b.Caption);
}

int PathOrder(const CatalogueEntry& a, const CatalogueEntry& b)
{
    return compareTexts(a.Path, b.Path);
}

std::int64_t sizeOrderNumber(QStringView text)
{
    // The rules look at the last four characters at most. starts[k] is where the (k + 1)-th
    // character from the end begins; characters are grapheme clusters, so an emoji, a flag or a
    // letter with its accents is one character, as a reader counts them.
    std::array<qsizetype, 4> starts{};
    int characters = 0;  // how many of starts are known, at most 4
    const qsizetype length = text.size();
    if (length == 0)
        return 0;
    // Below U+0300 and from U+0020 on every code unit is a character of its own; the unit before
    // the last four must be one too, or it could join the first of them.
    const qsizetype tail = std::min<qsizetype>(length, starts.size() + 1);
    const bool simple = std::all_of(text.end() - tail, text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x300;
    });
    if (simple) {
        characters = static_cast<int>(std::min<qsizetype>(length, starts.size()));
        for (int k = 0; k < characters; ++k)
            starts[static_cast<std::size_t>(k)] = length - 1 - k;
    } else {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), length);
        finder.toEnd();
        for (qsizetype at = finder.toPreviousBoundary(); at >= 0 && characters < int(starts.size());
             at = finder.toPreviousBoundary())
            starts[static_cast<std::size_t>(characters++)] = at;
    }
    const auto characterIs = [&](int k, char16_t c) {  // the (k + 1)-th character from the end
        const qsizetype end = k == 0 ? length : starts[static_cast<std::size_t>(k - 1)];
        const qsizetype start = starts[static_cast<std::size_t>(k)];
        return end - start == 1 && text[start] == c;
    };

    QString digits;
    if (characterIs(0, u'e')) {
        // "Byte": the last four characters go; a text of three characters or fewer stays.
        digits = (characters == 4 ? text.first(starts[3]) : text).toString();
    } else if (characters >= 2 && characterIs(1, u'K')) {
        digits = text.first(starts[1]).toString() + QLatin1String("000");
    } else {
        digits = (characters >= 2 ? text.first(starts[1]) : text).toString() + QLatin1String("000000");
    }

    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == QLatin1Char('-') || digits[i] == QLatin1Char('+'))) {
        negative = digits[i] == QLatin1Char('-');
        ++i;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        const int digit = c - u'0';
        if (!negative) {
            value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        } else {
            value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
        }
    }
    return value;
}

int SizeOrder(const CatalogueEntry& a, const CatalogueEntry& b)
{
    const std::int64_t numberA = sizeOrderNumber(a.Size);
    const std::int64_t numberB = sizeOrderNumber(b.Size);
    return (numberB > numberA) - (numberB < numberA);
}

void sortRows(std::vector<CatalogueEntry>& rows, SortColumn column)
{
    applyOrder(rows, sortOrder(rows, column));
}

void applyOrder(std::vector<CatalogueEntry>& rows, const std::vector<std::size_t>& order)
{
    // In place, one cycle of the permutation at a time, so a large catalogue is never held twice.
    const std::size_t count = rows.size();
    std::vector<bool> placed(count);
    for (std::size_t start = 0; start < count; ++start) {
        if (placed[start])
            continue;
        placed[start] = true;
        if (order[start] == start)
            continue;
        CatalogueEntry first = std::move(rows[start]);
        std::size_t to = start;
        for (std::size_t from = order[to]; from != start; from = order[to]) {
            rows[to] = std::move(rows[from]);
            placed[from] = true;
            to = from;
        }
        rows[to] = std::move(first);
    }
}

std::vector<std::size_t> sortOrder(const std::vector<CatalogueEntry>& rows, SortColumn column)
{
    switch (column) {
    case SortColumn::Size:
        return orderByKeys<std::size_t, std::int64_t>(
            rows.size(), [&](std::size_t) { return [&](std::size_t i) { return sizeOrderNumber(rows[i].Size); }; },
            [](std::int64_t a, std::int64_t b, std::size_t, std::size_t) { return a > b; });
    case SortColumn::Name:
        return orderByTexts<std::size_t>(rows.size(),
                                         [&](std::size_t i, QString& out) { out = rows[i].Caption; });
    case SortColumn::Path:
        break;
    }
    return orderByTexts<std::size_t>(rows.size(), [&](std::size_t i, QString& out) { out = rows[i].Path; });
}

std::vector<std::uint32_t> textOrder(std::size_t count, const TextSource& text)
{
    return orderByTexts<std::uint32_t>(count, text);
}

} // namespace diskory
