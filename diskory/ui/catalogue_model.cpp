/*
 * Presents the catalogue to Qt's views as a flat table and swaps it as a whole. Both index() and
 * rowCount() bound rows with clampedRowCount(), so no index is made for a row the count doesn't
 * report. Cell contents pass through data(), which checks its index before reading an entry. A
 * replaced or cleared catalogue goes to disposeOf() once the reset has ended.
 */
#include "diskory/ui/catalogue_model.h"

#include "diskory/ui/icons.h"

#include <QThreadPool>

#include <limits>
#include <memory>
#include <utility>

namespace diskory {

int clampedRowCount(std::size_t count)
{
    constexpr auto kMaxRows = static_cast<std::size_t>(std::numeric_limits<int>::max());
    return static_cast<int>(count < kMaxRows ? count : kMaxRows);
}

void disposeOf(Catalogue&& rows)
{
    constexpr Catalogue::size_type kLargeCatalogue = 20000;
    // Below 20000 rows nothing is moved out, so the rows stay with the caller and are freed when
    // its own variable goes out of scope.
    if (rows.count() < kLargeCatalogue)
        return;
    // The pool takes a copyable callable, so the rows are held by a shared pointer instead of
    // being captured by value.
    auto doomed = std::make_shared<Catalogue>(std::move(rows));
    QThreadPool::globalInstance()->start([doomed]() mutable { doomed.reset(); });
}

CatalogueModel::CatalogueModel(QObject* parent) : QAbstractItemModel(parent)
{
}

void CatalogueModel::replaceCatalogue(Catalogue catalogue)
{
    beginResetModel();
    // The swap leaves the old rows in the parameter, which keeps their destruction out of the
    // reset.
    std::swap(m_catalogue, catalogue);
    endResetModel();
    disposeOf(std::move(catalogue));
}

void CatalogueModel::clear()
{
    // An already empty model sends no reset to its views.
    if (m_catalogue.empty())
        return;
    Catalogue old;
    beginResetModel();
    std::swap(m_catalogue, old);
    endResetModel();
    disposeOf(std::move(old));
}

QModelIndex CatalogueModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || column >= ColumnCount
        || row >= clampedRowCount(m_catalogue.count()))
        return {};
    return createIndex(row, column);
}

QModelIndex CatalogueModel::parent(const QModelIndex&) const
{
    return {};
}

QModelIndex CatalogueModel::sibling(int row, int column, const QModelIndex&) const
{
    // Every row is at the top level, so the starting index doesn't matter.
    return index(row, column);
}

int CatalogueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : clampedRowCount(m_catalogue.count());
}

int CatalogueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool CatalogueModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_catalogue.empty();
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const
{
    // Rejects an index of another model or a row past the end, since the entry lookup below relies
    // on a valid row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CatalogueEntry& entry = m_catalogue[static_cast<Catalogue::size_type>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case NameColumn: return entry.Caption;
        case SizeColumn: return entry.Size;
        case PathColumn: return entry.Path;
        default: return {};
        }
    case Qt::DecorationRole:
        if (index.column() == NameColumn)
            return stateIcon(entry.StateIndex);
        return {};
    default:
        return {};
    }
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn: return tr("Name");
    case SizeColumn: return tr("Size");
    case PathColumn: return tr("Path");
    default: return {};
    }
}

Qt::ItemFlags CatalogueModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the root, which therefore takes no drop.
    return index.isValid() ? columnFlags(index.column()) : Qt::NoItemFlags;
}

Qt::ItemFlags CatalogueModel::columnFlags(int column) const noexcept
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!m_locked) {
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        if (column == NameColumn)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

} // namespace diskory
