// TMainWindow: the tools over the list that change nothing in the catalogue: the filter bar
// (Ctrl+F) and Esc, which stops a running scan first and else closes the filter.

#include "diskory/ui/main_window.h"

#include "diskory/ui/catalogue_model.h"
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

void TMainWindow::escapeKey()
{
    if (scanRunning())
        BtnStop1Click();
    else if (m_filter->isOpen())
        m_filter->close();
}

void TMainWindow::updateEscapeKey()
{
    // While enabled, Esc belongs to the window wherever the focus is; an open caption editor still
    // takes its own Esc first, as it claims the key before the window's shortcuts see it.
    m_stopKey->setEnabled(scanRunning() || m_filter->isOpen());
}

} // namespace diskory
