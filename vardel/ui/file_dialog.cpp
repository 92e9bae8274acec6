#include "vardel/ui/file_dialog.h"

#include "vardel/ui/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace vardel {

namespace {

// The message for a name whose folder cannot take it, or nothing.
QString missingFolderText(const QString& fileName)
{
    const QFileInfo chosen(fileName);
    if (chosen.isDir())
        return {};
    const QFileInfo folder(chosen.absolutePath());
    if (folder.isDir())
        return {};
    const QString name = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (folder.exists())
        return QCoreApplication::translate("vardel::FileDialog", "%1 is not a folder.").arg(name);
    return QCoreApplication::translate("vardel::FileDialog", "The folder %1 does not exist.").arg(name);
}

} // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    if (info.isDir())
        return icon(info.isRoot() ? Drive : Folder);
    return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    // Only a regular file would have its contents read; folders, links and devices are named by kind.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

FileDialog::FileDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&icons);
    setOption(QFileDialog::DontUseCustomDirectoryIcons);
}

void FileDialog::accept()
{
    if (acceptMode() == AcceptSave) {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            if (const QString text = missingFolderText(files.constFirst()); !text.isEmpty()) {
                // As every message of the program: OK only, the exclamation icon, its name as caption.
                QMessageBox box(QMessageBox::Warning, programName(), text, QMessageBox::Ok, this);
                box.setTextFormat(Qt::PlainText);
                box.exec();
                return;
            }
        }
    }
    QFileDialog::accept();
}

} // namespace vardel
