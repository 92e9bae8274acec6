/*
 * Filters a flat catalogue list by a typed text. A proxy model holds m_rows, the rising catalogue
 * row numbers that are shown, and a bar puts this proxy into the tree view on open() and takes it
 * out on close(). Text goes from the field through applyText to setFilterText, which gets the new
 * rows from a text index. Changes of the catalogue model arrive as signals, and the proxy
 * renumbers m_rows and passes them on in list rows. While rows are hidden the two numberings
 * differ, so rows must be translated at the border between list and catalogue.
 */
#include "diskory/ui/list_filter.h"

#include "diskory/ui/catalogue_model.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <limits>
#include <numeric>

namespace diskory {
namespace {

// Taken from the rows while filtering: between shown catalogue rows 3 and 9 a drop could mean any
// place from 4 to 9.
constexpr Qt::ItemFlags kDragFlags = Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

// The rows a selection covers, rising, each once; read from its ranges, not row by row.
std::vector<int> selectedRows(const QItemSelectionModel* selection)
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    // Ranges come in the order they were selected, and two of them can cover different columns of
    // the same row, so the rows are sorted and repeats dropped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Selects whole rows (rising), one range per run of consecutive rows.
void selectRows(QItemSelectionModel* selection, const std::vector<int>& rows)
{
    const QAbstractItemModel* model = selection->model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection ranges;
    // Rows {2, 3, 4, 7} give the ranges 2..4 and 7..7. With no rows the ranges stay empty, and the
    // select call below just clears the selection.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] + 1)
            ++j;
        ranges.select(model->index(rows[i], 0), model->index(rows[j - 1], lastColumn));
        i = j;
    }
    selection->select(ranges, QItemSelectionModel::ClearAndSelect);
}

} // namespace

// ---- FilterProxyModel ---------------------------------------------------------------------------

FilterProxyModel::FilterProxyModel(CatalogueModel* source, QObject* parent)
    : QAbstractItemModel(parent), m_source(source)
{
    refilter();
    // The catalogue model reorders rows by layout changes and never moves them by rowsMoved.
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
        // A reset can replace every row, so the index cannot be adjusted and must be rebuilt. The
        // flag has to be set before refilter, which would otherwise search the old texts.
        m_indexStale = true;
        refilter();
        endResetModel();
    });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { sourceRowsAboutToBeInserted(first, last); });
    connect(m_source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { sourceRowsInserted(first, last); });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { sourceRowsAboutToBeRemoved(first, last); });
    connect(m_source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { sourceRowsRemoved(first, last); });
    connect(m_source, &QAbstractItemModel::dataChanged, this, &FilterProxyModel::sourceDataChanged);
    connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this](const QList<QPersistentModelIndex>&, LayoutChangeHint hint) { sourceLayoutAboutToBeChanged(hint); });
    connect(m_source, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex>&, LayoutChangeHint hint) { sourceLayoutChanged(hint); });
    connect(m_source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void FilterProxyModel::refilter()
{
    // With no text, list row i is catalogue row i. The index is not touched here: a stale one
    // stays stale until a text needs it, so a list without a text never pays for a rebuild.
    if (m_text.isEmpty()) {
        m_rows.resize(static_cast<std::size_t>(m_source->rowCount()));
        std::iota(m_rows.begin(), m_rows.end(), 0u);
        return;
    }
    if (m_indexStale) {
        m_index.rebuild(m_source->catalogue());
        m_indexStale = false;
    }
    m_rows = m_index.visibleRows(m_text);
}

void FilterProxyModel::setFilterText(const QString& text)
{
    if (text == m_text)
        return;
    // A longer text often shows the same rows (every row holds "file", and "fil" too): then the
    // list is left as it is, which spares it laying out every row again.
    std::vector<std::uint32_t> before = std::move(m_rows);
    m_text = text;
    refilter();
    if (m_rows == before)
        return;
    // The old rows go back for the moment of beginResetModel, because listeners to its signal may
    // still read the model as it was; the second swap puts the new rows in before endResetModel.
    std::swap(m_rows, before);
    beginResetModel();
    std::swap(m_rows, before);
    endResetModel();
}

// List row to catalogue row: with m_rows {0, 4, 9}, row 1 gives 4 and row 3 gives -1.
int FilterProxyModel::sourceRow(int row) const noexcept
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return -1;
    return static_cast<int>(m_rows[static_cast<std::size_t>(row)]);
}

// Counts the shown rows before sourceRow by binary search, so m_rows must stay rising. With {0, 4,
// 9}, 4 gives 1, 5 gives 2 and 10 gives 3, the size. The insert, remove and change handlers turn
// catalogue ranges into list ranges with it.
std::size_t FilterProxyModel::firstShownAtOrAfter(std::size_t sourceRow) const noexcept
{
    return static_cast<std::size_t>(std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow) - m_rows.begin());
}

// The reverse of sourceRow, -1 for a hidden row: with {0, 4, 9}, row 5 lands on position 2, which
// holds 9 and so does not match.
int FilterProxyModel::rowOf(int sourceRow) const noexcept
{
    if (sourceRow < 0)
        return -1;
    const std::size_t at = firstShownAtOrAfter(static_cast<std::size_t>(sourceRow));
    return at < m_rows.size() && m_rows[at] == static_cast<std::uint32_t>(sourceRow) ? static_cast<int>(at) : -1;
}

QModelIndex FilterProxyModel::mapToSource(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    return m_source->index(sourceRow(index.row()), index.column());
}

QModelIndex FilterProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_source)
        return {};
    // For a hidden row rowOf gives -1, which index() turns into an invalid index; callers test for
    // that to learn whether a row is shown.
    return index(rowOf(sourceIndex.row()), sourceIndex.column());
}

QModelIndex FilterProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || column >= CatalogueModel::ColumnCount || row >= rowCount())
        return {};
    return createIndex(row, column);
}

QModelIndex FilterProxyModel::parent(const QModelIndex&) const
{
    return {};
}

// The list has no parents, so the given index adds nothing and the usual call to parent() is
// spared.
QModelIndex FilterProxyModel::sibling(int row, int column, const QModelIndex&) const
{
    return index(row, column);
}

int FilterProxyModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : clampedRowCount(m_rows.size());
}

int FilterProxyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CatalogueModel::ColumnCount;
}

bool FilterProxyModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_rows.empty();
}

QVariant FilterProxyModel::data(const QModelIndex& index, int role) const
{
    return m_source->data(mapToSource(index), role);
}

QVariant FilterProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source->headerData(section, orientation, role);
}

Qt::ItemFlags FilterProxyModel::flags(const QModelIndex& index) const
{
    // Asked for every row when the list lays itself out: taken from the column, not the row.
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = m_source->columnFlags(index.column());
    return isFiltering() ? flags & ~kDragFlags : flags;
}

bool FilterProxyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Nothing is emitted here; the list hears of the change when the catalogue model reports it
    // and sourceDataChanged passes it on.
    return m_source->setData(mapToSource(index), value, role);
}

bool FilterProxyModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    // Only shown rows are removed, not the hidden ones between them: with m_rows {0, 4, 9},
    // removing list rows 1 and 2 passes {4, 9} and leaves 5 to 8. The numbers are collected before
    // the call because the removal changes m_rows through the signals.
    std::vector<int> rows;
    for (int r = row; r < row + count; ++r)
        rows.push_back(sourceRow(r));
    return m_source->removeEntries(std::move(rows));
}

Qt::DropActions FilterProxyModel::supportedDragActions() const
{
    return m_source->supportedDragActions();
}

Qt::DropActions FilterProxyModel::supportedDropActions() const
{
    return m_source->supportedDropActions();
}

QStringList FilterProxyModel::mimeTypes() const
{
    return m_source->mimeTypes();
}

QMimeData* FilterProxyModel::mimeData(const QModelIndexList& indexes) const
{
    // A null result makes the view start no drag.
    if (isFiltering())
        return nullptr;
    QModelIndexList sources;
    for (const QModelIndex& index : indexes)
        sources.append(mapToSource(index));
    return m_source->mimeData(sources);
}

bool FilterProxyModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                       const QModelIndex& parent) const
{
    return !isFiltering() && m_source->canDropMimeData(data, action, row, column, mapToSource(parent));
}

bool FilterProxyModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent)
{
    // The row goes on untranslated, which is right only while list and catalogue rows have the
    // same numbers, as they do with an empty text.
    return !isFiltering() && m_source->dropMimeData(data, action, row, column, mapToSource(parent));
}

void FilterProxyModel::sourceRowsAboutToBeInserted(int first, int last)
{
    // New rows are shown where they land, whether or not they contain the text. The insertion is
    // announced while the catalogue still holds the old rows, so listeners read them as they were.
    const std::size_t at = firstShownAtOrAfter(static_cast<std::size_t>(first));
    beginInsertRows({}, static_cast<int>(at), static_cast<int>(at) + (last - first));
}

void FilterProxyModel::sourceRowsInserted(int first, int last)
{
    const auto begin = static_cast<std::size_t>(first);
    const auto count = static_cast<std::size_t>(last - first + 1);
    // m_rows is still unchanged since the announcement, so this finds the same place. Two rows
    // inserted at 4 into {0, 4, 9}: the later rows shift first, giving {0, 6, 11}, then 4 and 5 go
    // in at position 1, giving {0, 4, 5, 6, 11}.
    const std::size_t at = firstShownAtOrAfter(begin);
    for (std::size_t i = at; i < m_rows.size(); ++i)
        m_rows[i] += static_cast<std::uint32_t>(count);
    std::vector<std::uint32_t> added(count);
    std::iota(added.begin(), added.end(), static_cast<std::uint32_t>(begin));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    // A stale index needs no update, since its next rebuild reads the whole catalogue.
    if (!m_indexStale)
        m_index.rowsInserted(m_source->catalogue(), begin, count);
    endInsertRows();
}

void FilterProxyModel::sourceRowsAboutToBeRemoved(int first, int last)
{
    // The shown part of the removed rows, end exclusive, kept for sourceRowsRemoved. With {0, 4,
    // 9}, removing 3..8 gives 1 and 2, so list row 1 goes. When all removed rows are hidden both
    // ends are equal and nothing is announced, as the list keeps its rows.
    m_removeFirst = firstShownAtOrAfter(static_cast<std::size_t>(first));
    m_removeEnd = firstShownAtOrAfter(static_cast<std::size_t>(last) + 1);
    if (m_removeFirst < m_removeEnd)
        beginRemoveRows({}, static_cast<int>(m_removeFirst), static_cast<int>(m_removeEnd - 1));
}

void FilterProxyModel::sourceRowsRemoved(int first, int last)
{
    const auto count = static_cast<std::uint32_t>(last - first + 1);
    const bool shown = m_removeFirst < m_removeEnd;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(m_removeFirst),
                 m_rows.begin() + static_cast<std::ptrdiff_t>(m_removeEnd));
    // Later rows move up even when none of the removed ones was shown. From {0, 4, 9}, removing
    // 3..8 leaves {0, 3}; removing the hidden 5..8 leaves {0, 4, 5}.
    for (std::size_t i = m_removeFirst; i < m_rows.size(); ++i)
        m_rows[i] -= count;
    if (!m_indexStale)
        m_index.rowsRemoved(m_source->catalogue(), static_cast<std::size_t>(first), count);
    m_removeFirst = m_removeEnd = 0;
    // Must match the condition of beginRemoveRows: an end call without its begin would break the
    // model's bookkeeping. The result was saved above because the range has been cleared by now.
    if (shown)
        endRemoveRows();
}

void FilterProxyModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                         const QList<int>& roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // The rows stay shown as they were; the index learns their new texts for the next text.
    if (!m_indexStale)
        m_index.rowsChanged(m_source->catalogue(), static_cast<std::size_t>(topLeft.row()),
                            static_cast<std::size_t>(bottomRight.row()));
    // Only the shown part is reported: with {0, 4, 9}, a change of 3..8 becomes list row 1 alone,
    // and a change of 5..8 is not passed on.
    const std::size_t begin = firstShownAtOrAfter(static_cast<std::size_t>(topLeft.row()));
    const std::size_t end = firstShownAtOrAfter(static_cast<std::size_t>(bottomRight.row()) + 1);
    if (begin < end)
        emit dataChanged(index(static_cast<int>(begin), topLeft.column()),
                         index(static_cast<int>(end - 1), bottomRight.column()), roles);
}

void FilterProxyModel::sourceLayoutAboutToBeChanged(LayoutChangeHint hint)
{
    // The listeners make their persistent indexes first (the selection keeps its rows that way);
    // then every persistent index is tied to its row in the catalogue model, which moves it.
    emit layoutAboutToBeChanged({}, hint);
    m_layoutIndexes = persistentIndexList();
    m_layoutSources.clear();
    m_layoutSources.reserve(m_layoutIndexes.size());
    // Entry i of both lists belongs together. The sources must be persistent indexes, since a
    // plain one would keep its old row number through the reordering.
    for (const QModelIndex& index : std::as_const(m_layoutIndexes))
        m_layoutSources.append(QPersistentModelIndex(mapToSource(index)));
}

void FilterProxyModel::sourceLayoutChanged(LayoutChangeHint hint)
{
    // A new order keeps which rows contain the text, but the headlines above them can change: the
    // filter runs again.
    m_indexStale = true;
    refilter();
    QModelIndexList moved;
    moved.reserve(m_layoutSources.size());
    // Each old list index gets the new place of its catalogue row, or an invalid index if that row
    // is gone or now hidden. This is done before layoutChanged, when views read their persistent
    // indexes again.
    for (const QPersistentModelIndex& source : std::as_const(m_layoutSources))
        moved.append(source.isValid() ? index(rowOf(source.row()), source.column()) : QModelIndex());
    changePersistentIndexList(m_layoutIndexes, moved);
    m_layoutIndexes.clear();
    m_layoutSources.clear();
    emit layoutChanged({}, hint);
}

// ---- ListFilter ---------------------------------------------------------------------------------

ListFilter::ListFilter(QTreeView* list, CatalogueModel* source, QWidget* parent)
    : QWidget(parent), m_list(list), m_source(source)
{
    setObjectName(QStringLiteral("FilterBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 8, 2);
    row->setSpacing(6);

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("BtnFilterClose"));
    m_closeButton->setAutoRaise(true);
    // A click leaves the focus where it is, so close() can still see that the field had it and
    // hand it to the list.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    const QString closeHint = tr("Close the filter and show every row.");
    m_closeButton->setToolTip(closeHint + QStringLiteral(" (Esc)"));
    m_closeButton->setStatusTip(closeHint);
    m_closeButton->setAccessibleName(tr("Close the filter"));
    connect(m_closeButton, &QToolButton::clicked, this, &ListFilter::close);
    row->addWidget(m_closeButton);

    auto* label = new QLabel(tr("&Filter:"), this);
    row->addWidget(label);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("EditFilter"));
    m_field->setClearButtonEnabled(true);
    m_field->setToolTip(tr(
        "Shows only the rows whose name or path contain this text, with the headlines above them.\n"
        "Save, Preview and Print still use the whole list. (Ctrl+F)"));
    m_field->setStatusTip(tr("Type a text to show only the rows that contain it."));
    label->setBuddy(m_field);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &ListFilter::applyText);
    row->addWidget(m_field, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelFilterCount"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_count);
    hide();
}

QString ListFilter::countText() const
{
    return m_count->text();
}

void ListFilter::updateCount()
{
    if (m_proxy == nullptr)
        return;
    // The total comes from the catalogue, hidden rows included: "12 of 340 rows".
    m_count->setText(tr("%1 of %2 rows").arg(m_proxy->rowCount()).arg(m_source->catalogue().count()));
}

// Gives the view another model and keeps the column widths, which the header may lose with the
// change. The view makes a new selection model, so pointers and connections to the old one end
// here: callers save selection and current row first and restore them through
// m_list->selectionModel() afterwards.
void ListFilter::setListModel(QAbstractItemModel* model)
{
    QHeaderView* header = m_list->header();
    std::vector<int> widths;
    for (int column = 0; column < header->count(); ++column)
        widths.push_back(header->sectionSize(column));
    QItemSelectionModel* old = m_list->selectionModel();
    m_list->setModel(model);
    // The view does not delete the selection model it replaces. It must go only after setModel, as
    // the view uses it until then.
    delete old;
    for (int column = 0; column < static_cast<int>(widths.size()) && column < header->count(); ++column)
        header->resizeSection(column, widths[static_cast<std::size_t>(column)]);
}

void ListFilter::open()
{
    // With the filter already open only the field is focused and its text selected, ready to be
    // typed over.
    if (m_proxy == nullptr) {
        // The proxy starts with every row, so the rows keep their numbers for the hand-over.
        const std::vector<int> selected = selectedRows(m_list->selectionModel());
        const QModelIndex current = m_list->currentIndex();
        const int scrolled = m_list->verticalScrollBar()->value();
        m_proxy = new FilterProxyModel(m_source, this);
        // The count follows every change of the rows shown and of the catalogue (rows removed from
        // the catalogue need not have been shown). The proxy hears the catalogue model first.
        connect(m_proxy, &QAbstractItemModel::modelReset, this, &ListFilter::updateCount);
        connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &ListFilter::updateCount);
        connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &ListFilter::updateCount);
        connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &ListFilter::updateCount);
        // The proxy is the context object, so this connection ends when close() deletes it; with
        // this bar as the context, every reopening would add one more.
        connect(m_source, &QAbstractItemModel::rowsRemoved, m_proxy, [this] { updateCount(); });
        setListModel(m_proxy);
        // The selection comes first; the current index is then set with NoUpdate, which moves the
        // current row without changing what is selected.
        selectRows(m_list->selectionModel(), selected);
        if (current.isValid())
            m_list->selectionModel()->setCurrentIndex(m_proxy->index(current.row(), current.column()),
                                                      QItemSelectionModel::NoUpdate);
        m_list->verticalScrollBar()->setValue(scrolled);
        updateCount();
        show();
        emit openChanged(true);
    }
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void ListFilter::close()
{
    if (m_proxy == nullptr)
        return;
    std::vector<int> selected;
    // List rows are turned into catalogue rows while the proxy still exists and the view still has
    // its selection.
    for (int row : selectedRows(m_list->selectionModel()))
        selected.push_back(m_proxy->sourceRow(row));
    const QModelIndex current = m_proxy->mapToSource(m_list->currentIndex());
    // Asked before hide(), which takes the focus away from the field.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());

    // m_proxy is cleared first, so that sourceRow and listIndex already treat list rows as
    // catalogue rows when the view changes its model. The proxy is deleted only after the view has
    // let go of it.
    FilterProxyModel* proxy = m_proxy;
    m_proxy = nullptr;
    setListModel(m_source);
    delete proxy;
    {
        // The field is emptied without textChanged. It has to be empty for the next open(), whose
        // new proxy starts with no text and all rows.
        const QSignalBlocker quiet(m_field);
        m_field->clear();
    }
    selectRows(m_list->selectionModel(), selected);
    if (current.isValid()) {
        m_list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        // The row's place can change greatly when the hidden rows return, so the old scroll
        // position is of no use; the current row is centred instead.
        m_list->scrollTo(current, QAbstractItemView::PositionAtCenter);
    }
    hide();
    if (hadFocus)
        m_list->setFocus(Qt::OtherFocusReason);
    emit openChanged(false);
}

void ListFilter::applyText(const QString& text)
{
    if (m_proxy == nullptr)
        return;
    // The catalogue rows selected and current before, to be selected again where still shown. Both
    // lists rise, so one merge finds them.
    QItemSelectionModel* selection = m_list->selectionModel();
    // Saved as catalogue rows, since the reset in setFilterText drops the view's selection and
    // gives list rows new meanings.
    std::vector<std::uint32_t> selected;
    for (int row : selectedRows(selection))
        selected.push_back(static_cast<std::uint32_t>(m_proxy->sourceRow(row)));
    const QModelIndex current = m_proxy->mapToSource(m_list->currentIndex());

    m_proxy->setFilterText(text);

    std::vector<int> still;
    const std::vector<std::uint32_t>& shown = m_proxy->shownRows();
    // With selected {4, 9} and shown {0, 9, 12}, 0 is passed over, 4 is given up when 9 is
    // reached, and 9 matches at list row 1, so still becomes {1}. A row hidden by this text loses
    // its selection and does not regain it when the text gets shorter.
    for (std::size_t s = 0, r = 0; s < selected.size() && r < shown.size();) {
        if (shown[r] < selected[s]) {
            ++r;
        } else {
            if (shown[r] == selected[s])
                still.push_back(static_cast<int>(r));
            ++s;
        }
    }
    selectRows(selection, still);
    // If the current row is now hidden, none is set here; eventFilter then starts at the first row
    // when the user goes on to the list.
    if (const QModelIndex now = m_proxy->mapFromSource(current); now.isValid())
        selection->setCurrentIndex(now, QItemSelectionModel::NoUpdate);
}

int ListFilter::sourceRow(int listRow) const noexcept
{
    return m_proxy != nullptr ? m_proxy->sourceRow(listRow) : listRow;
}

// The result is invalid when the filter hides the row, so a caller must check it before use.
QModelIndex ListFilter::listIndex(int sourceRow, int column) const
{
    const QModelIndex index = m_source->index(sourceRow, column);
    return m_proxy != nullptr ? m_proxy->mapFromSource(index) : index;
}

bool ListFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Down, Return and Enter in the field go on to the list, on its current row (else the first).
    if (watched == m_field && event->type() == QEvent::KeyPress && m_proxy != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!m_list->currentIndex().isValid() && m_proxy->rowCount() > 0)
                m_list->selectionModel()->setCurrentIndex(m_proxy->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_list->setFocus(Qt::OtherFocusReason);
            // The key is used up here: Down only enters the list and does not also step to the
            // next row.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace diskory
