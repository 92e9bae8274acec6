// CatalogueModel: the changes the editing commands make to the catalogue.

#include "diskory/ui/catalogue_model.h"

#include "diskory/core/move_rows.h"
#include "diskory/core/order.h"

#include <QMimeData>

#include <algorithm>
#include <numeric>

namespace diskory {
namespace {

// Removing many scattered rows one range at a time costs a pass over the list per range; past
// this many ranges one reset is cheaper.
constexpr std::size_t kMaxRemovedRanges = 64;

// Turns a caller's row list into ascending, distinct rows below count, as the range building and
// the sweep in removeEntries() require. With a count of 5, {4, -1, 2, 4, 9} becomes {2, 4}.
std::vector<std::size_t> validRows(std::vector<int> rows, std::size_t count)
{
    std::vector<std::size_t> valid;
    valid.reserve(rows.size());
    for (int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < count)
            valid.push_back(static_cast<std::size_t>(row));
    std::sort(valid.begin(), valid.end());
    // std::unique drops only adjacent duplicates, so the sort has to come first.
    valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
    return valid;
}

} // namespace

bool CatalogueModel::insertEntry(int row, const CatalogueEntry& entry)
{
    // A row equal to the count is accepted and appends.
    if (m_locked || row < 0 || static_cast<std::size_t>(row) > m_catalogue.count())
        return false;
    beginInsertRows({}, row, row);
    m_catalogue.insert(static_cast<std::size_t>(row), entry);
    endInsertRows();
    return true;
}

bool CatalogueModel::replaceEntry(int row, const CatalogueEntry& entry)
{
    if (m_locked || row < 0 || static_cast<std::size_t>(row) >= m_catalogue.count())
        return false;
    m_catalogue[static_cast<std::size_t>(row)] = entry;
    // The signal spans the whole row because any column may have changed with the entry.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

bool CatalogueModel::removeEntries(std::vector<int> rows)
{
    // An empty result, from an empty list or one with only out-of-range rows, ends below without
    // any signal to the views.
    const std::vector<std::size_t> doomed = validRows(std::move(rows), m_catalogue.count());
    if (m_locked || doomed.empty())
        return false;

    struct Range {
        std::size_t first;
        std::size_t count;
    };
    // Joins neighbouring rows into ranges: 2, 3, 4, 7 gives {first 2, count 3} and {first 7, count
    // 1}. A row extends the last range when it equals that range's first + count.
    std::vector<Range> ranges;
    for (std::size_t row : doomed) {
        if (!ranges.empty() && ranges.back().first + ranges.back().count == row)
            ++ranges.back().count;
        else
            ranges.push_back({row, 1});
    }

    if (ranges.size() <= kMaxRemovedRanges) {
        // From the last range up, so the earlier ranges keep their indices.
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            // Qt expects the last row inclusively, hence the - 1: first 2 with count 3 announces
            // rows 2 to 4. The announcement must precede the removal.
            beginRemoveRows({}, int(range->first), int(range->first + range->count - 1));
            m_catalogue.remove(range->first, range->count);
            endRemoveRows();
        }
        return true;
    }

    // Unlike the row-wise removal above, a reset invalidates persistent indexes, so views lose
    // their selection and current row here.
    beginResetModel();
    std::vector<CatalogueEntry>& all = m_catalogue.rows();
    std::vector<CatalogueEntry> kept;
    kept.reserve(all.size() - doomed.size());
    // Walks the doomed rows in step with the full list, so one pass is enough. This works only
    // because they are ascending and distinct; a duplicate would stall the iterator and keep all
    // later rows.
    auto next = doomed.begin();
    for (std::size_t row = 0; row < all.size(); ++row) {
        if (next != doomed.end() && *next == row)
            ++next;
        else
            kept.push_back(std::move(all[row]));
    }
    all = std::move(kept);
    endResetModel();
    return true;
}

bool CatalogueModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The sign checks come before the casts, and the sum is taken in std::size_t, so a large row
    // plus count can't overflow int.
    if (parent.isValid() || row < 0 || count <= 0
        || static_cast<std::size_t>(row) + static_cast<std::size_t>(count) > m_catalogue.count())
        return false;
    std::vector<int> rows(static_cast<std::size_t>(count));
    std::iota(rows.begin(), rows.end(), row);
    // The lock is checked in removeEntries(). Consecutive rows form a single range there, so this
    // path never ends in a reset.
    return removeEntries(std::move(rows));
}

// Must run between layoutAboutToBeChanged and layoutChanged, with newIndex holding one entry for
// each old row.
void CatalogueModel::relayout(const std::vector<std::size_t>& newIndex, std::vector<CatalogueEntry> rows)
{
    // The rows go back first because index() checks against the current count; with the catalogue
    // still emptied, every persistent index would become invalid.
    m_catalogue.rows() = std::move(rows);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to.append(index(int(newIndex[static_cast<std::size_t>(old.row())]), old.column()));
    changePersistentIndexList(from, to);
}

bool CatalogueModel::sortBy(SortColumn column)
{
    if (m_locked)
        return false;
    // Views save their state on this signal, so it goes out before any row moves.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The catalogue is without its rows from here until relayout() puts them back, so nothing in
    // between may read through the model.
    std::vector<CatalogueEntry> rows = std::move(m_catalogue.rows());
    const std::vector<std::size_t> order = sortOrder(rows, column);
    std::vector<std::size_t> newIndex(order.size());
    // Inverts the order, which lists the old row for each new position, into the new position of
    // each old row. An order of {2, 0, 1} gives newIndex {1, 2, 0}: old row 2 is now first.
    for (std::size_t position = 0; position < order.size(); ++position)
        newIndex[order[position]] = position;
    applyOrder(rows, order);
    relayout(newIndex, std::move(rows));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

bool CatalogueModel::moveEntriesBefore(std::vector<int> rows, int target)
{
    // The target must be an existing row; the row count itself, meaning after the last row, is
    // refused.
    if (m_locked || target < 0 || static_cast<std::size_t>(target) >= m_catalogue.count())
        return false;
    const std::vector<std::size_t> moving = validRows(std::move(rows), m_catalogue.count());
    // One row moved before itself changes nothing, so no layout signals are sent. Several rows
    // that include the target do go on.
    if (moving.empty() || (moving.size() == 1 && moving.front() == static_cast<std::size_t>(target)))
        return false;
    emit layoutAboutToBeChanged();
    std::vector<CatalogueEntry> all = std::move(m_catalogue.rows());
    // Reorders the rows in place and returns the old-to-new map that relayout() needs for the
    // persistent indexes.
    const std::vector<std::size_t> newIndex = moveRowsBefore(all, moving, static_cast<std::size_t>(target));
    relayout(newIndex, std::move(all));
    emit layoutChanged();
    return true;
}

bool CatalogueModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An invalid index already fails the column test, as its column is -1; checkIndex() then rules
    // out foreign indexes and rows past the end.
    if (m_locked || role != Qt::EditRole || index.column() != NameColumn
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    m_catalogue[static_cast<std::size_t>(index.row())].Caption = value.toString();
    // Limits the signal to the two roles that show the caption; the decoration is unaffected.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::DropActions CatalogueModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions CatalogueModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList CatalogueModel::mimeTypes() const
{
    return {rowsMimeType()};
}

QMimeData* CatalogueModel::mimeData(const QModelIndexList& indexes) const
{
    // Without indexes there is nothing to drag, and a null result keeps the view from starting
    // one. Otherwise the caller takes ownership of the new object.
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(rowsMimeType(), QByteArray());
    return data;
}

bool CatalogueModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                     const QModelIndex&) const
{
    // Action and position are ignored: the format and the lock alone decide, so any spot in the
    // list can accept the drag.
    return !m_locked && data != nullptr && data->hasFormat(rowsMimeType());
}

bool CatalogueModel::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&)
{
    // The list's drop handler moves the selected rows itself (moveEntriesBefore).
    return false;
}

} // namespace diskory
