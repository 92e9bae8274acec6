#include "diskory/core/order.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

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

// Precomputed keys for one row's text: the comparison of two keys equals compareTexts.
struct TextKey {
    QCollatorSortKey stripped;
    QCollatorSortKey whole;
    const QString* text;
};

int compareKeys(const TextKey& a, const TextKey& b)
{
    if (int r = a.stripped.compare(b.stripped); r != 0)
        return r;
    if (int r = a.whole.compare(b.whole); r != 0)
        return r;
    return a.text->compare(*b.text);
}

template <typename Less>
void applyOrder(std::vector<CatalogueEntry>& rows, std::vector<std::size_t>& order, Less less)
{
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<CatalogueEntry> sorted;
    sorted.reserve(rows.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(rows[index]));
    rows = std::move(sorted);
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
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});

    if (column == SortColumn::Size) {
        std::vector<std::int64_t> numbers;
        numbers.reserve(rows.size());
        for (const CatalogueEntry& row : rows)
            numbers.push_back(sizeOrderNumber(row.Size));
        applyOrder(rows, order, [&](std::size_t a, std::size_t b) { return numbers[a] > numbers[b]; });
        return;
    }

    const QCollator& c = collator();
    std::vector<TextKey> keys;
    keys.reserve(rows.size());
    for (const CatalogueEntry& row : rows) {
        const QString& text = column == SortColumn::Name ? row.Caption : row.Path;
        keys.push_back(TextKey{c.sortKey(withoutHyphens(text)), c.sortKey(text), &text});
    }
    applyOrder(rows, order, [&](std::size_t a, std::size_t b) { return compareKeys(keys[a], keys[b]) < 0; });
}

} // namespace diskory
