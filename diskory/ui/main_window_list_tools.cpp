// TMainWindow: the tools over the list that change nothing in the catalogue: the filter bar
// (Ctrl+F), "Compare with..." (Ctrl+Shift+D) with its marks and the panel of removed rows, and Esc,
// which stops a running scan first, else closes the filter, else clears the marks.

#include "diskory/ui/main_window.h"

#include "diskory/core/compare.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/compare_marks.h"
#include "diskory/ui/list_filter.h"

#include <QAction>
#include <QTreeView>

namespace diskory {

QWidget* TMainWindow::buildFilterBar(QWidget* parent)
{
    m_filter = new ListFilter(ListView1, m_model, parent);
    m_filterKey = new QAction(this);
    m_filterKey->setShortcut(QKeySequence(QStringLiteral("Ctrl+F"), QKeySequence::PortableText));
    m_filterKey->setShortcutContext(Qt::WindowShortcut);
    connect(m_filterKey, &QAction::triggered, m_filter, &ListFilter::open);
    addAction(m_filterKey);
    connect(m_filter, &ListFilter::openChanged, this, &TMainWindow::updateEscapeKey);
    return m_filter;
}

QWidget* TMainWindow::buildComparePanel(QWidget* parent)
{
    m_compare = new CompareMarks(m_model, this);
    ListView1->setItemDelegate(new CompareMarkDelegate(m_compare, ListView1));
    // The marks are drawn in bold with a sign before the name: the columns fit them, and fit again
    // without them.
    connect(m_compare, &CompareMarks::changed, this, [this] {
        resizeColumns();
        ListView1->viewport()->update();
    });
    connect(m_compare, &CompareMarks::changed, this, &TMainWindow::updateEscapeKey);
    // A scan starts with a new catalogue, even where clearing the old one sent no signal.
    connect(this, &TMainWindow::scanStarted, m_compare, &CompareMarks::clear);

    // No button: the key works in the whole window, and the Load button's menu can take the action.
    m_compareAction = new QAction(tr("Compare with..."), this);
    m_compareAction->setObjectName(QStringLiteral("ActionCompareWith"));
    m_compareAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D"), QKeySequence::PortableText));
    m_compareAction->setShortcutContext(Qt::WindowShortcut);
    m_compareAction->setStatusTip(tr("Mark what changed in the list since a diskory-file."));
    connect(m_compareAction, &QAction::triggered, this, &TMainWindow::CompareWithClick);
    connect(this, &TMainWindow::scanRunningChanged, m_compareAction, [this](bool running) {
        m_compareAction->setEnabled(!running);
    });
    addAction(m_compareAction);
    return new RemovedRowsPanel(m_compare, parent);
}

void TMainWindow::CompareWithClick()
{
    if (scanRunning())
        return;
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.title = tr("Compare With");
    request.filters = {tr("DISKORY-file (*.dkx)")};
    request.suffixes = {QStringLiteral("dkx")};
    request.fileName = m_lastCompareName.isEmpty() ? m_lastLoadName : m_lastCompareName;
    const auto choice = m_prompter->chooseFile(this, request);
    if (!choice)
        return;
    m_lastCompareName = choice->fileName;

    // The picked file is the old catalogue, the list the new one; the list itself stays as it is.
    LoadResult result = LoadAll(choice->fileName);
    if (!result) {
        showFileError(result.error);
        return;
    }
    Catalogue old = std::move(result.loaded->catalogue);
    CatalogueChanges changes = compareCatalogues(old, m_model->catalogue());
    m_compare->show(choice->fileName, std::move(old), std::move(changes));
    setStatusText(m_compare->countsText());
}

void TMainWindow::escapeKey()
{
    if (scanRunning())
        BtnStop1Click();
    else if (m_filter->isOpen())
        m_filter->close();
    else
        m_compare->clear();
}

void TMainWindow::updateEscapeKey()
{
    // While enabled, Esc belongs to the window wherever the focus is; an open caption editor still
    // takes its own Esc first, as it claims the key before the window's shortcuts see it.
    m_stopKey->setEnabled(scanRunning() || m_filter->isOpen() || (m_compare != nullptr && m_compare->isShown()));
}

} // namespace diskory
