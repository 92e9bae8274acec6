/*
 * Draws a label whose text is shortened with an ellipsis to the panel's current width at each
 * paint, while the stored text stays whole.
 */
#include "diskory/ui/status_panel.h"

#include <QPainter>
#include <QStyle>

namespace diskory {

StatusPanel::StatusPanel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The class's own setText() also sets the tooltip, which QLabel's constructor would not do.
    setText(text);
}

void StatusPanel::setText(const QString& text)
{
    QLabel::setText(text);
    setToolTip(text);
}

QString StatusPanel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void StatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, contentsRect(), int(align), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

} // namespace diskory
