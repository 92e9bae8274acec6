#include "vardel/ui/number_field.h"

#include "vardel/engine/number_field.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vardel {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<std::uint32_t> readFieldText(const QString& text)
{
    // Every character that can make a number is ASCII, and the rule counts characters only up to
    // the first that is not, so reading the UTF-8 bytes gives the same answer.
    const QByteArray bytes = text.toUtf8();
    return readNumberField(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (fitsBox(text))
            m_fitting = text;
    });
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::keepWithinBox);
}

void NumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && !typed.isEmpty() && typed.front().isPrint()) {
        for (QChar c : typed) {
            if (!isAsciiDigit(c)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

bool NumberEdit::fitsBox(const QString& text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inner = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // The line edit keeps a small horizontal margin of its own inside the contents rectangle.
    const int room = inner.width() - margins.left() - margins.right() - 4;
    return fontMetrics().horizontalAdvance(text) <= room;
}

void NumberEdit::keepWithinBox(const QString& edited)
{
    if (fitsBox(edited) || edited.size() <= m_fitting.size())
        return;
    const int cursor = std::min<int>(cursorPosition(), m_fitting.size());
    const QSignalBlocker block(this);
    setText(m_fitting);
    setCursorPosition(std::max(0, cursor - static_cast<int>(edited.size() - m_fitting.size())));
}

} // namespace vardel
