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

// The order of rows by the keys that makeKeys(first, last, keys) writes for rows [first, last);
// refine(order, keys) may then reorder runs of rows whose keys tie.
template <typename Key, typename MakeKeys, typename Less, typename Refine>
std::vector<std::size_t> orderByKeys(const std::vector<CatalogueEntry>& rows, const MakeKeys& makeKeys,
                                     const Less& less, const Refine& refine)
{
    const std::size_t count = rows.size();
    std::vector<std::optional<Key>> keys(count);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto byKey = [&](std::size_t a, std::size_t b) { return less(*keys[a], *keys[b]); };

    const unsigned chunks = sortThreads(count);
    std::vector<std::size_t> bounds;
    for (unsigned i = 0; i <= chunks; ++i)
        bounds.push_back(count * i / chunks);
    runTasks(chunks, [&](std::size_t chunk) {
        makeKeys(bounds[chunk], bounds[chunk + 1], keys);
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(bounds[chunk]),
                         order.begin() + static_cast<std::ptrdiff_t>(bounds[chunk + 1]), byKey);
    });
    while (bounds.size() > 2) {
        std::vector<std::size_t> merged;
        for (std::size_t i = 0; i < bounds.size(); i += 2)
            merged.push_back(bounds[i]);
        if (merged.back() != bounds.back())
            merged.push_back(bounds.back());
        runTasks((bounds.size() - 1) / 2, [&](std::size_t pair) {
            const auto at = [&](std::size_t i) { return order.begin() + static_cast<std::ptrdiff_t>(bounds[i]); };
            std::inplace_merge(at(2 * pair), at(2 * pair + 1), at(2 * pair + 2), byKey);
        });
        bounds = std::move(merged);
    }
    refine(order, keys);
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
    const std::vector<std::size_t> order = sortOrder(rows, column);
    std::vector<CatalogueEntry> sorted;
    sorted.reserve(rows.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(rows[index]));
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
            [](std::int64_t a, std::int64_t b) { return a > b; },
            [](std::vector<std::size_t>&, std::vector<std::optional<std::int64_t>>&) {});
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
        [](const TextKey& a, const TextKey& b) { return a.stripped.compare(b.stripped) < 0; },
        [&](std::vector<std::size_t>& order, std::vector<std::optional<TextKey>>& keys) {
            // Runs that tie without hyphens: the whole texts decide, then the code points.
            const QCollator& c = collator();
            const auto key = [&](std::size_t position) -> const TextKey& { return *keys[order[position]]; };
            for (std::size_t first = 0; first < order.size();) {
                std::size_t last = first + 1;
                while (last < order.size() && key(first).stripped.compare(key(last).stripped) == 0)
                    ++last;
                if (last - first > 1) {
                    std::vector<std::pair<QCollatorSortKey, std::size_t>> run;
                    run.reserve(last - first);
                    for (std::size_t p = first; p < last; ++p)
                        run.emplace_back(c.sortKey(*key(p).text), order[p]);
                    std::stable_sort(run.begin(), run.end(), [&](const auto& a, const auto& b) {
                        if (int r = a.first.compare(b.first); r != 0)
                            return r < 0;
                        return keys[a.second]->text->compare(*keys[b.second]->text) < 0;
                    });
                    for (std::size_t p = first; p < last; ++p)
                        order[p] = run[p - first].second;
                }
                first = last;
            }
        });
}

} // namespace diskory
