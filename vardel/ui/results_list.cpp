/*
 * Paints a single-selection list and moves its selection, fetching row texts from a shared source
 * as they are needed. Key and mouse moves meet in selectByUser(), which clamps the row, scrolls to
 * it and, if the selection really changed, repaints, tells accessibility tools and emits
 * selectionChanged(). The vertical scroll bar's value is the one record of the top row; painting,
 * hit testing and accessible child indexes are worked out from it. Its range depends on row count,
 * viewport height and font, so updateScrollBar() has to run after a change to one of these. The
 * accessible classes reach the list through a factory the first constructor installs.
 */
#include "vardel/ui/results_list.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

namespace vardel {

namespace {

// Pixels kept free on each side of a row's text; the highlight still covers the full width.
constexpr int kTextMargin = 2;

// One row of the list as accessibility tools see it. It names its row by index, so it stays
// correct (or reports itself invalid) whatever the list shows later.
class RowAccessible final : public QAccessibleInterface {
public:
    RowAccessible(ResultsList* list, qsizetype row) : m_list(list), m_row(row) {}

    // The QPointer turns null when the list is destroyed, and a shorter source can leave m_row
    // past the end. Either makes the row invalid, so text(), rect() and state() test this before
    // they ask the list about the row.
    bool isValid() const override { return m_list && m_row < m_list->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_list ? m_list->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_list->text(m_row);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // rowRect() answers in viewport coordinates, while accessibility tools expect screen
        // coordinates. For a row far out of view it is empty, and the result is then a rectangle
        // without size.
        const QRect local = m_list->rowRect(m_row);
        return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (!isValid())
            return s;
        const bool current = m_list->currentRow() == m_row;
        s.selected = current;
        s.focused = current && m_list->hasFocus();
        const qsizetype top = m_list->topRow();
        // One row more than pageRows() counts as in view, for the row cut off at the bottom edge.
        // With top row 10 and 6 whole rows, rows 10 to 16 are in view and row 17 is offscreen.
        if (m_row < top || m_row >= top + m_list->pageRows() + 1) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    qsizetype row() const { return m_row; }

private:
    QPointer<ResultsList> m_list;
    qsizetype m_row;
};

// The list itself: a List whose children are the rows in view.
class ResultsListAccessible final : public QAccessibleWidget {
public:
    explicit ResultsListAccessible(ResultsList* list) : QAccessibleWidget(list, QAccessible::List) {}
    // deleteAccessibleInterface() takes a row out of Qt's registry and deletes it; without this
    // loop the cached rows would outlive the list's interface.
    ~ResultsListAccessible() override
    {
        for (const auto& [row, id] : m_rowIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const ResultsList* l = list();
        const qsizetype left = l->count() - l->topRow();
        // Rounds up, so a row partly in view is a child too: 100 pixels with rows of 16 give (100
        // + 15) / 16 = 7. Near the end of the list the rows left may be fewer, and then that
        // number counts.
        const int inView = (l->viewport()->height() + l->rowHeight() - 1) / l->rowHeight();
        return static_cast<int>(std::clamp<qsizetype>(left, 0, inView));
    }
    // Child 0 is the top row, so the same index names another row after a scroll.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return rowInterface(list()->topRow() + index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr || child->role() != QAccessible::ListItem)
            return -1;
        // The ListItem role tested above is what makes this cast valid: the children this list
        // hands out are RowAccessible objects.
        const auto* row = static_cast<const RowAccessible*>(child);
        const qsizetype index = row->row() - list()->topRow();
        return index >= 0 && index < childCount() ? static_cast<int>(index) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const ResultsList* l = list();
        const qsizetype row = l->rowAt(l->viewport()->mapFromGlobal(QPoint(x, y)));
        return row < 0 ? nullptr : rowInterface(row);
    }
    // The current row is reported even when it is scrolled out of view, where it has no child
    // index.
    QAccessibleInterface* focusChild() const override
    {
        const qsizetype row = list()->currentRow();
        return row < 0 ? nullptr : rowInterface(row);
    }

private:
    ResultsList* list() const { return static_cast<ResultsList*>(widget()); }

    // Gives the same interface for a row as long as it is cached. The map holds Qt's ids, not
    // pointers, and it is mutable because the const queries above fill it.
    QAccessibleInterface* rowInterface(qsizetype row) const
    {
        if (auto it = m_rowIds.find(row); it != m_rowIds.end())
            return QAccessible::accessibleInterface(it->second);
        // Keep the cache to the rows near the view; a reader that walks the whole list must not
        // leave one interface behind per row.
        if (m_rowIds.size() > 512)
            dropRowsOutOfView();
        auto* iface = new RowAccessible(const_cast<ResultsList*>(list()), row);
        m_rowIds.emplace(row, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }
    // Keeps the range that RowAccessible::state() calls visible. It runs before the new row is
    // added, so it cannot delete the interface about to be returned; an interface obtained earlier
    // for a row out of view may be gone afterwards.
    void dropRowsOutOfView() const
    {
        const qsizetype top = list()->topRow();
        const qsizetype bottom = top + list()->pageRows() + 1;
        for (auto it = m_rowIds.begin(); it != m_rowIds.end();) {
            if (it->first < top || it->first >= bottom) {
                QAccessible::deleteAccessibleInterface(it->second);
                it = m_rowIds.erase(it);
            } else {
                ++it;
            }
        }
    }

    mutable std::map<qsizetype, QAccessible::Id> m_rowIds;
};

// The name compared is the meta-object's, namespace included, so renaming the class or the
// namespace means changing this string too. Returning nullptr leaves other objects to Qt's other
// factories.
QAccessibleInterface* resultsListFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("vardel::ResultsList") && object && object->isWidgetType())
        return new ResultsListAccessible(static_cast<ResultsList*>(object));
    return nullptr;
}

} // namespace

ResultsList::ResultsList(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The factory is global to the process, so it is installed once, however many lists are made.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(resultsListFactory); });

    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // ClickFocus keeps the list out of the Tab order; a click gives it the keyboard.
    setFocusPolicy(Qt::ClickFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The bar counts rows, so a single step of 1 is one row.
    verticalScrollBar()->setSingleStep(1);
    updateScrollBar();
}

void ResultsList::setRows(std::shared_ptr<const RowSource> rows)
{
    m_rows = std::move(rows);
    // Reset together with the source, because an index into the old rows could lie past the end of
    // the new ones. The scroll range is then renewed from the new count.
    m_current = -1;
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        // The rows behind the child indexes have changed, so tools are told to read the children
        // again.
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

qsizetype ResultsList::count() const
{
    return m_rows ? m_rows->rowCount() : 0;
}

QString ResultsList::text(qsizetype row) const
{
    // rowText() requires a row in range, so an index outside it is answered here with an empty
    // string.
    if (row < 0 || row >= count())
        return {};
    return m_rows->rowText(row);
}

void ResultsList::setCurrentRow(qsizetype row)
{
    // An index past the end clears the selection instead of being clamped as in selectByUser():
    // with 25 rows, 25 becomes -1. ensureVisible() then leaves the scroll position alone.
    if (row < -1 || row >= count())
        row = -1;
    m_current = row;
    ensureVisible(row);
    viewport()->update();
}

qsizetype ResultsList::topRow() const
{
    return verticalScrollBar()->value();
}

int ResultsList::rowHeight() const
{
    // At least 1, because other methods divide by it.
    return std::max(1, fontMetrics().height());
}

int ResultsList::pageRows() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

qsizetype ResultsList::rowAt(QPoint viewportPos) const
{
    // Tested before the division, which rounds toward zero: with rows of 16 pixels, -5 / 16 is 0
    // and would name the top row.
    if (viewportPos.y() < 0)
        return -1;
    const qsizetype row = topRow() + viewportPos.y() / rowHeight();
    return row < count() ? row : -1;
}

QRect ResultsList::rowRect(qsizetype row) const
{
    const qsizetype offset = row - topRow();
    // Rows well out of view are turned away before the offset is narrowed to int and multiplied:
    // 200 million rows of 16 pixels would overflow it.
    if (offset < -1 || offset > pageRows() + 1)
        return {};
    return QRect(0, static_cast<int>(offset) * rowHeight(), viewport()->width(), rowHeight());
}

// The largest scroll value puts the last row at the bottom: 25 rows with 6 to a page give 19,
// which shows rows 19 to 24. A list that fits gives 0, and the bar is not needed.
void ResultsList::updateScrollBar()
{
    // A row count beyond INT_MAX cannot be scrolled to; no list of primes below 2^32 comes near it.
    const qsizetype maxTop = std::clamp<qsizetype>(count() - pageRows(), 0, INT_MAX);
    verticalScrollBar()->setRange(0, static_cast<int>(maxTop));
    verticalScrollBar()->setPageStep(pageRows());
}

// Scrolls no further than it must: a row above the view becomes the top row, one below it the last
// whole row. With top row 0 and 6 rows to a page, row 8 gives 8 - 6 + 1 = 3, so rows 3 to 8 show.
void ResultsList::ensureVisible(qsizetype row)
{
    if (row < 0)
        return;
    const qsizetype top = topRow();
    if (row < top)
        verticalScrollBar()->setValue(static_cast<int>(std::min<qsizetype>(row, INT_MAX)));
    else if (row >= top + pageRows())
        verticalScrollBar()->setValue(
            static_cast<int>(std::min<qsizetype>(row - pageRows() + 1, INT_MAX)));
}

void ResultsList::selectByUser(qsizetype row)
{
    const qsizetype last = count() - 1;
    if (last < 0)
        return;
    row = std::clamp<qsizetype>(row, 0, last);
    // Comes before the test for an unchanged row, so a key press also brings back a selection that
    // was scrolled away. Up on row 0 asks for -1, is clamped to 0, scrolls there and emits
    // nothing.
    ensureVisible(row);
    if (row == m_current)
        return;
    m_current = row;
    viewport()->update();
    // The selection and the scroll position must both be final by now, as the child index sent is
    // the difference of the two.
    notifyAccessibility();
    emit selectionChanged();
}

void ResultsList::notifyAccessibility()
{
    if (!QAccessible::isActive() || m_current < 0)
        return;
    const qsizetype index = m_current - topRow();
    if (index < 0 || index > INT_MAX)
        return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(static_cast<int>(index));
    QAccessible::updateAccessibility(&selection);
    // Focus is reported only while the list has the keyboard, or a tool would be led away from the
    // control that really has it.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(static_cast<int>(index));
        QAccessible::updateAccessibility(&focus);
    }
}

void ResultsList::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = rowHeight();
    const qsizetype top = topRow();
    // The + 1 takes in a row cut off at the bottom: 100 pixels with rows of 16 give 6 + 1 = 7
    // rows. Without a source count() is 0, the loop does not run and m_rows is not dereferenced.
    const qsizetype end = std::min(count(), top + viewport()->height() / height + 1);
    const QPalette::ColorGroup group = isEnabled()
        ? (hasFocus() ? QPalette::Active : QPalette::Inactive)
        : QPalette::Disabled;
    const int width = viewport()->width();
    for (qsizetype row = top; row < end; ++row) {
        const QRect rect(0, static_cast<int>(row - top) * height, width, height);
        const bool selected = row == m_current;
        if (selected)
            painter.fillRect(rect, palette().brush(group, QPalette::Highlight));
        painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(rect.adjusted(kTextMargin, 0, -kTextMargin, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_rows->rowText(row));
        if (selected && hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rect;
            option.backgroundColor = palette().color(group, QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
}

void ResultsList::keyPressEvent(QKeyEvent* event)
{
    // Handled before the modifier test below, which would pass Ctrl+C on to the base class.
    if (event->matches(QKeySequence::Copy)) {
        // The selected line as plain text; with nothing selected the clipboard keeps what it has.
        if (m_current >= 0)
            QGuiApplication::clipboard()->setText(text(m_current));
        event->accept();
        return;
    }
    // Ctrl+Home and Ctrl+End move as Home and End do; other keys with Ctrl or Alt are not the list's.
    const bool controlHomeOrEnd = event->modifiers() == Qt::ControlModifier &&
                                  (event->key() == Qt::Key_Home || event->key() == Qt::Key_End);
    if (count() == 0 || (!controlHomeOrEnd && event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // With nothing selected, every move starts from the top row.
    const qsizetype from = m_current;
    // One row less than a page, so that a row of the old page stays in view: with 6 rows to a
    // page, Page Down goes from 0 to 5, then to 10, when rows 5 to 10 show. At least 1, so the key
    // still moves in a very low list.
    const qsizetype page = std::max(1, pageRows() - 1);
    switch (event->key()) {
    case Qt::Key_Up: selectByUser(from < 0 ? 0 : from - 1); break;
    case Qt::Key_Down: selectByUser(from < 0 ? 0 : from + 1); break;
    case Qt::Key_PageUp: selectByUser(from < 0 ? 0 : from - page); break;
    case Qt::Key_PageDown: selectByUser(from < 0 ? 0 : from + page); break;
    case Qt::Key_Home: selectByUser(0); break;
    case Qt::Key_End: selectByUser(count() - 1); break;
    // Returns before accept(), so the base class decides whether the key goes on to the parent.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void ResultsList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A click below the last row gives -1 and leaves the selection as it was.
    const qsizetype row = rowAt(event->position().toPoint());
    if (row >= 0)
        selectByUser(row);
    event->accept();
}

void ResultsList::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragging with the button held follows the pointer, and past an edge scrolls one row.
    const int y = event->position().toPoint().y();
    const qsizetype top = topRow();
    // Past the bottom edge the row is the first one after the page, so ensureVisible() scrolls by
    // one: top row 3 with 6 to a page gives row 9 and new top row 4. Above the first row it is -1
    // and the move is ignored. Below the last row a drag takes the last row, where rowAt() would
    // give -1.
    qsizetype row;
    if (y < 0)
        row = top - 1;
    else if (y >= viewport()->height())
        row = top + pageRows();
    else
        row = std::min(count() - 1, top + y / rowHeight());
    if (row >= 0 && count() > 0)
        selectByUser(row);
    event->accept();
}

void ResultsList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void ResultsList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void ResultsList::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The highlight's colours and the focus rectangle depend on hasFocus(), so a change of focus
    // needs a repaint.
    viewport()->update();
}

void ResultsList::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ResultsList::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateScrollBar();
        viewport()->update();
    }
}

// The deltas count rows, not pixels, so they are no use for shifting the painted image; the
// viewport is drawn anew from the new top row.
void ResultsList::scrollContentsBy(int, int)
{
    viewport()->update();
}

} // namespace vardel
