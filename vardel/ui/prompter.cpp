#include "vardel/ui/prompter.h"

#include "vardel/ui/file_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace vardel {

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

namespace {

// A message box that keeps each line of its text on one line. QMessageBox wraps the text once the
// box would be wider than half the screen (at most 500 pixels), which at a scale factor of 2 breaks
// the About box's lines. This box takes the width its longest line needs instead, up to the width
// of the screen; only a text too wide for the screen is still wrapped by QMessageBox.
class WholeLinesMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // sizes the box, wrapping as it sees fit
        keepLinesWhole();
    }

    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        // QMessageBox sizes the box again on every layout request.
        if (event->type() == QEvent::LayoutRequest && isVisible())
            keepLinesWhole();
        return handled;
    }

private:
    void keepLinesWhole()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label == nullptr || !label->wordWrap())
            return;
        label->setWordWrap(false);
        layout()->activate();
        const QSize whole = layout()->totalMinimumSize();
        const QScreen* shownOn = screen();
        if (shownOn != nullptr && whole.width() > shownOn->availableGeometry().width())
            label->setWordWrap(true);
        else
            setFixedSize(std::max(whole.width(), minimumWidth()), whole.height());
        // The changes above ask for a layout request of their own, which would size the box again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};

void showBox(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // The wait cursor of a command in progress must not hide that the box wants an answer.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
}

} // namespace

void DialogPrompter::message(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, programName(), text, QMessageBox::Ok, parent);
    showBox(box);
}

void DialogPrompter::about(QWidget* parent, const QString& text)
{
    WholeLinesMessageBox box(QMessageBox::Information, programName(), text, QMessageBox::Ok, parent);
    showBox(box);
}

std::optional<QString> DialogPrompter::saveFileName(QWidget* parent)
{
    FileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QCoreApplication::translate("vardel::Prompter", "Text Files (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        dialog.setDirectory(m_lastFolder);
    // QFileDialog asks before it replaces an existing file and leaves the current folder alone.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    m_lastFolder = chosen.absolutePath();
    return chosen.absoluteFilePath();
}

} // namespace vardel
