#pragma once
// ResultsList: a light list box over a RowSource. It paints only the rows in view and asks the
// source for their texts, so a list of 200 million primes costs no more than a list of ten. The
// scroll bar counts rows, not pixels, which keeps every position inside an int.
//
// Single selection; arrow keys, Page Up/Down, Home/End (with Ctrl too), the wheel and a click (or a
// drag with the button held) move it; Ctrl+C copies the selected line as text. selectionChanged() is emitted only for a change the user made, as a list
// box reports it; setRows() and clear() reset the selection silently.
//
// Accessibility tools see a list whose children are the rows in view, with the selected one marked.
// User-interface thread only.

#include "vardel/ui/row_source.h"

#include <QAbstractScrollArea>

#include <memory>

namespace vardel {

class ResultsList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ResultsList(QWidget* parent = nullptr);

    // Shows rows (an empty list for nullptr), scrolled to the top, nothing selected.
    void setRows(std::shared_ptr<const RowSource> rows);
    void clear() { setRows(nullptr); }
    [[nodiscard]] const std::shared_ptr<const RowSource>& rows() const { return m_rows; }

    [[nodiscard]] qsizetype count() const;
    [[nodiscard]] QString text(qsizetype row) const;
    // -1 when no row is selected.
    [[nodiscard]] qsizetype currentRow() const { return m_current; }
    // Selects row (-1: none) and scrolls it into view; emits nothing.
    void setCurrentRow(qsizetype row);

    [[nodiscard]] qsizetype topRow() const;
    [[nodiscard]] int rowHeight() const;
    // Rows that fit whole into the viewport (at least 1).
    [[nodiscard]] int pageRows() const;
    // Row under a viewport point, or -1 below the last row.
    [[nodiscard]] qsizetype rowAt(QPoint viewportPos) const;
    [[nodiscard]] QRect rowRect(qsizetype row) const;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBar();
    void ensureVisible(qsizetype row);
    void selectByUser(qsizetype row);
    void notifyAccessibility();

    std::shared_ptr<const RowSource> m_rows;
    qsizetype m_current = -1;
};

} // namespace vardel
