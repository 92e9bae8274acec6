#include "diskory/core/order.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <exception>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>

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

QString withoutHyphens(const QString& text)
{
    if (!text.contains(QLatin1Char('-')) && !text.contains(QLatin1Char('\'')))
        return text;
    QString stripped;
    stripped.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char('-') && c != QLatin1Char('\''))
            stripped.append(c);
    return stripped;
}

int sign(int value) { return (value > 0) - (value < 0); }

// Precomputed key for one row's text. The key of the whole text is needed only where the keys
// without hyphens tie, which is rare, so it is made only for those rows.
struct TextKey {
    QCollatorSortKey stripped;
    const QString* text;
};

// Sorting a large catalogue is dominated by making the collation keys, so rows are split into
// chunks that are keyed and sorted on their own threads and then merged. Stable sorts and merges
// of neighbouring runs give exactly the order one stable sort would, whatever the thread count.
constexpr std::size_t RowsPerSortThread = 50000;
constexpr unsigned MaxSortThreads = 8;

unsigned sortThreads(std::size_t rows)
{
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t wanted = std::max<std::size_t>(1, rows / RowsPerSortThread);
    return static_cast<unsigned>(std::min<std::size_t>({wanted, hardware, MaxSortThreads}));
}

// Runs work(task) for every task in [0, tasks), spread over threads; rethrows the first failure.
template <typename Work>
void runTasks(std::size_t tasks, const Work& work)
{
    if (tasks <= 1) {
        if (tasks == 1)
            work(0);
        return;
    }
    std::vector<std::exception_ptr> failures(tasks);
    {
        std::vector<std::jthread> threads;
        threads.reserve(tasks - 1);
        for (std::size_t task = 1; task < tasks; ++task)
            threads.emplace_back([&, task] {
                try {
                    work(task);
                } catch (...) {
                    failures[task] = std::current_exception();
                }
            });
        try {
            work(0);
        } catch (...) {
            failures[0] = std::current_exception();
        }
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// Pieces below this size are merged by one thread: splitting them costs more than it saves.
constexpr std::size_t MinMergePiece = 32768;

// The order of rows by the keys that makeKeys(first, last, keys) writes for rows [first, last).
// Each chunk is keyed and sorted on its own thread; neighbouring runs are then merged pairwise,
// each merge split into independent pieces at matching points of its two runs.
template <typename Key, typename MakeKeys, typename Less>
std::vector<std::size_t> orderByKeys(const std::vector<CatalogueEntry>& rows, const MakeKeys& makeKeys,
                                     const Less& less)
{
    const std::size_t count = rows.size();
    std::vector<std::optional<Key>> keys(count);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto byKey = [&](std::size_t a, std::size_t b) { return less(*keys[a], *keys[b]); };
    const auto at = [](std::vector<std::size_t>& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };

    const unsigned chunks = sortThreads(count);
    std::vector<std::size_t> bounds;
    for (unsigned i = 0; i <= chunks; ++i)
        bounds.push_back(count * i / chunks);
    runTasks(chunks, [&](std::size_t chunk) {
        makeKeys(bounds[chunk], bounds[chunk + 1], keys);
        std::stable_sort(at(order, bounds[chunk]), at(order, bounds[chunk + 1]), byKey);
    });

    std::vector<std::size_t> merged(count);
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
            const std::size_t parts = std::clamp<std::size_t>((end - left) / MinMergePiece, 1, chunks);
            // Piece k takes the left run from its k-th split point on, and the right run from the
            // first element not less than that point, so equal elements keep left before right.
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
        runTasks(pieces.size(), [&](std::size_t i) {
            const Piece& p = pieces[i];
            std::merge(at(order, p.left), at(order, p.leftEnd), at(order, p.right), at(order, p.rightEnd),
                       at(merged, p.out), byKey);
        });
        order.swap(merged);
        bounds = std::move(nextBounds);
    }

    // Freeing a million collation keys is worth spreading too.
    runTasks(chunks, [&](std::size_t chunk) {
        for (std::size_t i = count * chunk / chunks; i < count * (chunk + 1) / chunks; ++i)
            keys[i].reset();
    });
    return order;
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
    QString digits;
    const qsizetype length = text.size();
    if (length == 0)
        return 0;
    if (text.back() == QLatin1Char('e')) {
        digits = (length > 3 ? text.first(length - 4) : text).toString();
    } else if (length >= 2 && text[length - 2] == QLatin1Char('K')) {
        digits = text.first(length - 2).toString() + QLatin1String("000");
    } else {
        digits = (length >= 2 ? text.first(length - 2) : text).toString() + QLatin1String("000000");
    }

    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == QLatin1Char('-') || digits[i] == QLatin1Char('+'))) {
        negative = digits[i] == QLatin1Char('-');
        ++i;
    }
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        const int digit = c - u'0';
        if (!negative) {
            value = value > (max - digit) / 10 ? max : value * 10 + digit;
        } else {
            value = value < (min + digit) / 10 ? min : value * 10 - digit;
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
    std::vector<CatalogueEntry> sorted(rows.size());
    const std::size_t count = rows.size();
    const unsigned chunks = sortThreads(count);
    runTasks(chunks, [&](std::size_t chunk) {
        for (std::size_t i = count * chunk / chunks; i < count * (chunk + 1) / chunks; ++i)
            sorted[i] = std::move(rows[order[i]]);
    });
    rows = std::move(sorted);
}

std::vector<std::size_t> sortOrder(const std::vector<CatalogueEntry>& rows, SortColumn column)
{
    if (column == SortColumn::Size) {
        return orderByKeys<std::int64_t>(
            rows,
            [&](std::size_t first, std::size_t last, std::vector<std::optional<std::int64_t>>& keys) {
                for (std::size_t i = first; i < last; ++i)
                    keys[i] = sizeOrderNumber(rows[i].Size);
            },
            [](std::int64_t a, std::int64_t b) { return a > b; });
    }

    const QString& (*textOf)(const CatalogueEntry&) =
        column == SortColumn::Name ? [](const CatalogueEntry& row) -> const QString& { return row.Caption; }
                                   : [](const CatalogueEntry& row) -> const QString& { return row.Path; };
    return orderByKeys<TextKey>(
        rows,
        [&](std::size_t first, std::size_t last, std::vector<std::optional<TextKey>>& keys) {
            const QCollator& c = collator();  // this thread's own
            for (std::size_t i = first; i < last; ++i) {
                const QString& text = textOf(rows[i]);
                keys[i].emplace(TextKey{c.sortKey(withoutHyphens(text)), &text});
            }
        },
        [](const TextKey& a, const TextKey& b) {
            if (int r = a.stripped.compare(b.stripped); r != 0)
                return r < 0;
            // Equal without hyphens (rare): the whole texts decide, then the code points.
            if (int r = collator().compare(*a.text, *b.text); r != 0)
                return r < 0;
            return a.text->compare(*b.text) < 0;
        });
}

} // namespace diskory
