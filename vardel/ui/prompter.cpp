#include "vardel/ui/prompter.h"

#include "vardel/ui/file_dialog.h"

#include <QApplication>
#include <QFileInfo>

namespace vardel {

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void DialogPrompter::message(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, programName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // The wait cursor of a command in progress must not hide that the box wants an answer.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
}

std::optional<QString> DialogPrompter::saveFileName(QWidget* parent)
{
    FileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Text Files (*.txt)"));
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
