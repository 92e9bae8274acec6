// TMainWindow: the editing commands and the list's own events (insert, delete, edit, keys, sort,
// drag and drop) and the options dialog.
//
// Every command acts on "the selected row", the first selected row in list order. While a scan
// runs the model is locked and every command here does nothing.

#include "diskory/ui/main_window.h"

#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/inshline.h"
#include "diskory/ui/list_filter.h"
#include "diskory/ui/options.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace diskory {
namespace {

// The list opens its caption editor as a child of its viewport and hides it when editing ends.
bool captionBeingEdited(const QTreeView* list)
{
    const QList<QWidget*> children = list->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) { return !child->isHidden(); });
}

} // namespace

void TMainWindow::bindListEvents()
{
    // F2 and the click on a selected caption are handled here, so that F2 edits the first selected
    // row (not the current one) and a double click never also opens the caption editor.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setDragEnabled(true);
    ListView1->setAcceptDrops(true);
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->setDragDropMode(QAbstractItemView::DragDrop);
    // The drop goes onto a row (which the list highlights), not between rows.
    ListView1->setDragDropOverwriteMode(true);
    ListView1->setDropIndicatorShown(true);
    ListView1->setDefaultDropAction(Qt::MoveAction);
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TMainWindow::ListView1ColumnClick);
    // An inserted row, a row edited in the dialog and a caption renamed in place get their
    // columns fitted to the contents again, as a scan or a load does.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TMainWindow::resizeColumns);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TMainWindow::resizeColumns);

    m_clickEdit = new QTimer(this);
    m_clickEdit->setSingleShot(true);
    connect(m_clickEdit, &QTimer::timeout, this, [this] {
        if (m_clickEditIndex.isValid() && m_clickEditIndex.model() == ListView1->model() && !scanRunning()
            && !captionBeingEdited(ListView1))
            ListView1->edit(m_clickEditIndex);
        m_clickEditIndex = QPersistentModelIndex();
    });
}

std::vector<int> TMainWindow::selectedRows() const
{
    // Read from the selection's ranges: asking the selection model row by row costs a pass over
    // every range for each row, which a selection of thousands of scattered rows cannot afford.
    // The filter shows the catalogue's rows in their order, so its rows map to rising rows.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : ListView1->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(m_filter->sourceRow(row));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TMainWindow::deleteSelectedRows()
{
    if (scanRunning())
        return;
    m_model->removeEntries(selectedRows());
}

void TMainWindow::BtnDeleteClick()
{
    if (scanRunning())
        return;
    deleteSelectedRows();
    setStatusText(tr("Item(s) deleted."));
}

void TMainWindow::BtnInsertClick()
{
    TFormHeadline* form = m_dialogs.headline;
    if (scanRunning() || form == nullptr || selectedRows().empty())
        return;
    form->prepareInsert();
    if (form->exec() != QDialog::Accepted)
        return;
    // The new row takes the selected row's place; the selection stays on the row it was on.
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || !m_model->insertEntry(rows.front(), form->entry()))
        return;
    setStatusText(tr("Item inserted."));
}

void TMainWindow::ListView1DblClick()
{
    TFormHeadline* form = m_dialogs.headline;
    const std::vector<int> rows = selectedRows();
    if (scanRunning() || form == nullptr || rows.empty())
        return;
    const int row = rows.front();
    form->prepareEdit(m_model->catalogue()[static_cast<std::size_t>(row)]);
    if (form->exec() != QDialog::Accepted)
        return;
    m_model->replaceEntry(row, form->entry());
}

bool TMainWindow::ListView1KeyDown(int key)
{
    if (key == Qt::Key_F1)
        BtnHelp1Click();
    // While a caption is being edited in place the keys belong to the edit box.
    if (captionBeingEdited(ListView1))
        return false;
    switch (key) {
    case Qt::Key_Delete:
        deleteSelectedRows();
        return true;
    case Qt::Key_Insert:
        BtnInsertClick();
        return true;
    case Qt::Key_F2:
        if (const std::vector<int> rows = selectedRows(); !rows.empty() && !scanRunning())
            ListView1->edit(m_filter->listIndex(rows.front(), CatalogueModel::NameColumn));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The double click's command, from the keyboard.
        ListView1DblClick();
        return true;
    default:
        return false;
    }
}

void TMainWindow::ListView1ColumnClick(int column)
{
    if (scanRunning())
        return;
    switch (column) {
    case CatalogueModel::NameColumn: m_model->sortBy(SortColumn::Name); break;
    case CatalogueModel::SizeColumn: m_model->sortBy(SortColumn::Size); break;
    case CatalogueModel::PathColumn: m_model->sortBy(SortColumn::Path); break;
    default: break;
    }
}

bool TMainWindow::ListView1DragOver(const QObject* source) const
{
    // Rows are not moved while the filter hides some: "before the target" would be ambiguous.
    return source == ListView1 && !scanRunning() && !m_filter->isFiltering();
}

void TMainWindow::ListView1DragDrop(int targetRow)
{
    if (scanRunning() || m_filter->isFiltering() || targetRow < 0 || targetRow >= m_model->rowCount())
        return;
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    m_model->moveEntriesBefore(rows, targetRow);
    // The moved rows are no longer selected.
    ListView1->selectionModel()->clearSelection();
}

void TMainWindow::BtnOptionClick()
{
    if (m_dialogs.options != nullptr)
        m_dialogs.options->openModal();
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        syncKey(watched);
    if (ListView1 == nullptr)
        return QMainWindow::eventFilter(watched, event);

    if (watched == ListView1 && event->type() == QEvent::KeyPress)
        return ListView1KeyDown(static_cast<QKeyEvent*>(event)->key());
    if (watched != ListView1->viewport())
        return QMainWindow::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = ListView1->indexAt(mouse->position().toPoint());
        m_clickEdit->stop();
        const bool onSelectedCaption = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier
                                       && index.isValid() && index.column() == CatalogueModel::NameColumn
                                       && ListView1->selectionModel()->isSelected(index);
        m_clickEditIndex = onSelectedCaption ? QPersistentModelIndex(index) : QPersistentModelIndex();
        m_clickPressPos = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (m_clickEditIndex.isValid() && ListView1->indexAt(pos) == m_clickEditIndex
            && (pos - m_clickPressPos).manhattanLength() < QApplication::startDragDistance())
            m_clickEdit->start(QApplication::doubleClickInterval());
        return false;
    }
    case QEvent::MouseButtonDblClick:
        m_clickEdit->stop();
        m_clickEditIndex = QPersistentModelIndex();
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ListView1DblClick();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!ListView1DragOver(drag->source())) {
            drag->ignore();
            return true;
        }
        return false;  // the list shows the row under the mouse as the target
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (ListView1DragOver(drop->source())) {
            const QModelIndex target = ListView1->indexAt(drop->position().toPoint());
            ListView1DragDrop(target.isValid() ? m_filter->sourceRow(target.row()) : -1);
        }
        // The rows are in place already: the drag must not remove anything at its source.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        ListView1->viewport()->update();
        return true;
    }
    default:
        return false;
    }
}

} // namespace diskory
