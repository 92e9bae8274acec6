/*
 * Asks the user for folders and files and reports errors through modal Qt dialogs, so each call
 * returns only after the user has answered. Both choosers set up a local dialog, run it, and turn
 * a cancel or an empty selection into nullopt. The file chooser also keeps the default suffix in
 * step with the selected type while the dialog is open.
 */
#include "diskory/ui/prompter.h"

#include "common/file_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

namespace diskory {

std::optional<QString> DialogPrompter::chooseFolder(QWidget* parent, const QString& title,
                                                    const QString& startFolder)
{
    common::FileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<FileChoice> DialogPrompter::chooseFile(QWidget* parent, const FileRequest& request)
{
    // Qt's own dialog: the per-type suffix and the overwrite question behave the same everywhere.
    common::FileDialog dialog(parent, request.title);
    const bool save = request.mode == FileRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    // An index without a suffix, including the -1 that indexOf() gives for an unknown filter,
    // yields an empty string, which means no default suffix.
    const auto suffixFor = [&request](int index) {
        return index >= 0 && index < request.suffixes.size() ? request.suffixes[index] : QString();
    };
    int index = request.filterIndex;
    if (index >= 0 && index < request.filters.size())
        dialog.selectNameFilter(request.filters[index]);
    dialog.setDefaultSuffix(suffixFor(index));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &request, &suffixFor](const QString& filter) {
                         dialog.setDefaultSuffix(suffixFor(request.filters.indexOf(filter)));
                     });
    // An absolute name such as /cds/a.txt opens /cds with a.txt offered; a bare a.txt opens
    // request.folder, if one is given.
    const QFileInfo offered(request.fileName);
    if (offered.isAbsolute())
        dialog.setDirectory(offered.absolutePath());
    else if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(offered.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // A filter that is not in the request gives -1, which is reported as type 0.
    index = static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()));
    return FileChoice{dialog.selectedFiles().constFirst(), index < 0 ? 0 : index};
}

void DialogPrompter::showError(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

} // namespace diskory
