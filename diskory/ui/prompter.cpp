#include "diskory/ui/prompter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace diskory {

std::optional<QString> DialogPrompter::chooseFolder(QWidget* parent, const QString& title,
                                                    const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, title, startFolder,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<FileChoice> DialogPrompter::chooseFile(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent, request.title);
    // Qt's own dialog: the per-type suffix and the overwrite question behave the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool save = request.mode == FileRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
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
    if (!request.fileName.isEmpty()) {
        const QFileInfo offered(request.fileName);
        if (offered.isAbsolute())
            dialog.setDirectory(offered.absolutePath());
        dialog.selectFile(offered.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    index = static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()));
    return FileChoice{dialog.selectedFiles().constFirst(), index < 0 ? 0 : index};
}

void DialogPrompter::showError(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

} // namespace diskory
