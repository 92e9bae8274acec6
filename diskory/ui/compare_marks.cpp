/*
 * Keeps the result of one catalogue comparison and shows it in two places. CompareMarks::show
 * turns the change lists into one mark per catalogue row and emits changed; CompareMarkDelegate
 * looks those marks up when a row is drawn or hovered, and RemovedRowsPanel refills its own small
 * table on each such signal. The marks are found by row number, so the model's change signals lead
 * to clear, which empties the state and emits changed once more. The delegate and the panel hold
 * only pointers to the shared CompareMarks, which has to outlive their use of it.
 */
#include "diskory/ui/compare_marks.h"

#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/icons.h"
#include "diskory/ui/list_filter.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <memory>

namespace diskory {
namespace {

// The removed rows the panel has room for before it scrolls.
constexpr std::size_t kPanelRows = 4;

// The catalogue row a list's index shows, whether the list shows the catalogue model or the
// filter's model over it.
int catalogueRowOf(const QModelIndex& index)
{
    // The view's row differs from the catalogue's as soon as the filter hides rows: with catalogue
    // rows 0 and 1 hidden, the view's row 0 would be catalogue row 2.
    if (const auto* filter = qobject_cast<const FilterProxyModel*>(index.model()))
        return filter->sourceRow(index.row());
    return index.row();
}

QString rowText(const CatalogueEntry& row)
{
    return QStringLiteral("\"%1\", %2, %3").arg(row.Caption, row.Size, row.Path);
}

} // namespace

// ---- CompareMarks -------------------------------------------------------------------------------

CompareMarks::CompareMarks(CatalogueModel* model, QObject* parent) : QObject(parent), m_model(model)
{
    // Any change of the catalogue ends the marks: they belong to the rows as they were compared.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CompareMarks::clear);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CompareMarks::clear);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CompareMarks::clear);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CompareMarks::clear);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &CompareMarks::clear);
}

void CompareMarks::show(const QString& oldFile, Catalogue oldCatalogue, CatalogueChanges changes)
{
    // Starts every row at None, then writes marks by index. Numbers beyond the catalogue are
    // skipped, so a list that does not fit the model cannot write past the vector.
    m_marks.assign(m_model->catalogue().count(), RowMark::None);
    for (const std::size_t row : changes.added)
        if (row < m_marks.size())
            m_marks[row] = RowMark::Added;
    for (const ChangedRow& row : changes.changed)
        if (row.newRow < m_marks.size())
            m_marks[row.newRow] = RowMark::Changed;
    m_oldFile = oldFile;
    // The new catalogue is in place before the previous one is handed to disposeOf.
    disposeOf(std::exchange(m_old, std::move(oldCatalogue)));
    m_changes = std::move(changes);
    m_shown = true;
    // Emitted last, because a slot such as RemovedRowsPanel::refresh runs inside the emit and
    // reads the state set above.
    emit changed();
}

void CompareMarks::clear()
{
    // Edits arrive here through the model's signals; once the marks are gone, later ones return
    // without another changed.
    if (!m_shown)
        return;
    m_shown = false;
    m_marks = {};
    m_changes = {};
    disposeOf(std::exchange(m_old, Catalogue()));
    emit changed();
}

// Takes any int: -1, a row past the end and a time without marks all give None, so callers need no
// check of their own.
RowMark CompareMarks::markOf(int row) const noexcept
{
    return m_shown && row >= 0 && static_cast<std::size_t>(row) < m_marks.size() ? m_marks[static_cast<std::size_t>(row)]
                                                                                  : RowMark::None;
}

const CatalogueEntry* CompareMarks::oldRowOf(int row) const
{
    if (markOf(row) != RowMark::Changed)
        return nullptr;
    // The binary search relies on changed being sorted by rising newRow. With newRow values 2, 5
    // and 9, row 5 finds the second entry, while row 6 would stop at 9 and be turned away by the
    // comparison below.
    const auto at = std::lower_bound(m_changes.changed.begin(), m_changes.changed.end(), static_cast<std::size_t>(row),
                                     [](const ChangedRow& changed, std::size_t r) { return changed.newRow < r; });
    if (at == m_changes.changed.end() || at->newRow != static_cast<std::size_t>(row) || at->oldRow >= m_old.count())
        return nullptr;
    // Points into m_old, so it is good only until the next show or clear.
    return &m_old[at->oldRow];
}

std::vector<CatalogueEntry> CompareMarks::removedRows() const
{
    std::vector<CatalogueEntry> rows;
    rows.reserve(m_changes.removed.size());
    for (const std::size_t row : m_changes.removed)
        if (row < m_old.count())
            rows.push_back(m_old[row]);
    return rows;
}

QString CompareMarks::countsText() const
{
    return tr("%1 added, %2 removed, %3 changed")
        .arg(m_changes.added.size())
        .arg(m_changes.removed.size())
        .arg(m_changes.changed.size());
}

// ---- CompareMarkDelegate ------------------------------------------------------------------------

CompareMarkDelegate::CompareMarkDelegate(const CompareMarks* marks, QObject* parent)
    : QStyledItemDelegate(parent), m_marks(marks)
{
}

QString CompareMarkDelegate::markText(RowMark mark)
{
    switch (mark) {
    case RowMark::Added: return QStringLiteral("+ ");
    case RowMark::Changed: return QStringLiteral("~ ");
    case RowMark::None: break;
    }
    return {};
}

void CompareMarkDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call comes first: it fills the text, font and brushes from the model, and would
    // overwrite changes made before it.
    QStyledItemDelegate::initStyleOption(option, index);
    const RowMark mark = m_marks->markOf(catalogueRowOf(index));
    if (mark == RowMark::None)
        return;
    // Bold with a sign before the name, so that the mark reads without its colour.
    option->font.setBold(true);
    // The option carries its metrics apart from its font, so they are renewed here; otherwise the
    // wider bold text would be measured with the regular font.
    option->fontMetrics = QFontMetrics(option->font);
    if (index.column() == CatalogueModel::NameColumn)
        option->text = markText(mark) + option->text;
    option->backgroundBrush = mark == RowMark::Added ? QColor(0xd4, 0xf0, 0xcc) : QColor(0xf8, 0xe4, 0xb8);
    // The tints are pale, so the light text of a dark palette would hardly show on them.
    option->palette.setColor(QPalette::Text, Qt::black);
}

bool CompareMarkDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event == nullptr || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const int row = catalogueRowOf(index);
    const QString file = QFileInfo(m_marks->oldFile()).fileName();
    QString tip;
    switch (m_marks->markOf(row)) {
    case RowMark::Added:
        tip = tr("Added since %1.").arg(file);
        break;
    case RowMark::Changed:
        // If no old row is found the tip stays empty, and showText with an empty text hides the
        // tooltip.
        if (const CatalogueEntry* was = m_marks->oldRowOf(row))
            tip = tr("Changed since %1. It was %2.").arg(file, rowText(*was));
        break;
    case RowMark::None:
        // An unmarked row keeps whatever tooltip the model itself gives.
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

// ---- RemovedRowsModel ---------------------------------------------------------------------------

void RemovedRowsModel::setRows(std::vector<CatalogueEntry> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RemovedRowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a child level, which a flat table must report as empty. The count is
    // capped because Qt's row numbers are int.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(m_rows.size(), INT_MAX));
}

int RemovedRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CatalogueModel::ColumnCount;
}

QVariant RemovedRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CatalogueEntry& row = m_rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case CatalogueModel::NameColumn: return row.Caption;
        case CatalogueModel::SizeColumn: return row.Size;
        case CatalogueModel::PathColumn: return row.Path;
        default: return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == CatalogueModel::NameColumn)
        return stateIcon(row.StateIndex);
    return {};
}

QVariant RemovedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case CatalogueModel::NameColumn: return tr("Name");
    case CatalogueModel::SizeColumn: return tr("Size");
    case CatalogueModel::PathColumn: return tr("Path");
    default: return {};
    }
}

// ---- RemovedRowsPanel ---------------------------------------------------------------------------

RemovedRowsPanel::RemovedRowsPanel(CompareMarks* marks, QWidget* parent) : QWidget(parent), m_marks(marks)
{
    setObjectName(QStringLiteral("RemovedRowsPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 0);
    column->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("LabelRemovedRows"));
    column->addWidget(m_title);
    m_model = new RemovedRowsModel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("ListRemovedRows"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(16, 16));
    m_list->header()->setStretchLastSection(false);
    m_list->setStatusTip(tr("The rows of the compared file that this list no longer has."));
    m_title->setBuddy(m_list);
    column->addWidget(m_list);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_marks, &CompareMarks::changed, this, &RemovedRowsPanel::refresh);
    hide();
}

QString RemovedRowsPanel::title() const
{
    return m_title->text();
}

void RemovedRowsPanel::refresh()
{
    std::vector<CatalogueEntry> rows = m_marks->isShown() ? m_marks->removedRows() : std::vector<CatalogueEntry>();
    // Taken before the move below, which leaves rows without a dependable size.
    const std::size_t count = rows.size();
    m_model->setRows(std::move(rows));
    if (count == 0) {
        hide();
        return;
    }
    m_title->setText(tr("Rows removed since %1: %2").arg(QFileInfo(m_marks->oldFile()).fileName()).arg(count));
    for (int c = 0; c < CatalogueModel::ColumnCount; ++c)
        m_list->resizeColumnToContents(c);
    // Room for a few rows, so that the list above keeps most of the window; more scroll.
    const int shownRows = static_cast<int>(std::min<std::size_t>(count, kPanelRows));
    // Header, visible rows and both frame edges: with a 24 pixel header, 20 pixel rows and a 1
    // pixel frame, seven removed rows give 24 + 4 * 20 + 2 = 106. sizeHintForRow(0) needs a first
    // row, which the return for an empty list above ensures.
    m_list->setFixedHeight(m_list->header()->sizeHint().height() + shownRows * m_list->sizeHintForRow(0)
                           + 2 * m_list->frameWidth());
    show();
}

} // namespace diskory
