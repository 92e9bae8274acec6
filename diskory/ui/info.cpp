/*
 * Builds the about box at fixed positions and centres it each time it is shown. The constructor
 * fills the read-only text from the static aboutLines, so the lines can also be had without a
 * dialog, and the button ends the dialog through accept.
 */
#include "diskory/ui/info.h"

#include "diskory/ui/icons.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace diskory {

QStringList TFormInfo::aboutLines()
{
    return {
        QStringLiteral("Diskory"),
        tr("Catalogues the folders and files of a CD or any folder tree."),
        QString(),
        tr("Written by the Diskory developers"),
        tr("Written in 2026"),
        tr("Made by the Diskory project"),
        tr("Home page: the help page diskory-help.html installed with the program"),
    };
}

TFormInfo::TFormInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(tr("Info"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(328, 195);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(8, 8, 81, 105);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setPixmap(namedIcon(QStringLiteral("diskory")).pixmap(QSize(72, 72)));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Memo1"));
    m_text->setGeometry(87, 8, 233, 153);
    m_text->setReadOnly(true);
    m_text->setPlainText(aboutLines().join(QLatin1Char('\n')));

    Button1 = new QPushButton(tr("&Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(135, 166, 137, 25);
    connect(Button1, &QPushButton::clicked, this, &TFormInfo::Button1Click);
}

void TFormInfo::showEvent(QShowEvent* event)
{
    // Centred on the screen, not over the main window.
    const QWidget* anchor = parentWidget() != nullptr ? parentWidget() : this;
    // pos() minus the frame's centre is the way from centre to corner, so adding it to the
    // screen's centre gives the new corner. With the screen centre at (960, 540), the frame centre
    // at (400, 300) and pos() at (236, 200), the window moves to (796, 440).
    if (const QScreen* screen = anchor->screen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    QDialog::showEvent(event);
}

void TFormInfo::Button1Click()
{
    accept();
}

} // namespace diskory
