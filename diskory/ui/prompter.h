#pragma once
// Prompter: the questions the main window's commands ask the user (file and folder choosers,
// error boxes), behind one small interface so that tests can answer them without a modal loop.
//
// The window keeps what the dialogs remember within a run (the last file name, the last type) and
// hands it in with each request, so a prompter holds no state of its own.

#include <QString>
#include <QStringList>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace diskory {

struct FileRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QStringList filters;   // "Name (*.a *.b)", one per file type
    QStringList suffixes;  // the suffix a name typed without one gets, per file type
    int filterIndex = 0;   // the type offered first (0-based)
    QString fileName;      // the name offered first (may include a folder)
    QString folder;        // where the dialog opens when fileName names no folder (empty: its own choice)
};

struct FileChoice {
    QString fileName;     // absolute, with the chosen type's suffix where none was typed
    int filterIndex = 0;  // the type the user chose (0-based)
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A folder, or nothing when the user cancels.
    [[nodiscard]] virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                                              const QString& startFolder) = 0;
    // A file and its type, or nothing when the user cancels. Save mode asks before replacing a file.
    [[nodiscard]] virtual std::optional<FileChoice> chooseFile(QWidget* parent,
                                                               const FileRequest& request) = 0;
    virtual void showError(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The real dialogs.
class DialogPrompter final : public Prompter {
public:
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                        const QString& startFolder) override;
    std::optional<FileChoice> chooseFile(QWidget* parent, const FileRequest& request) override;
    void showError(QWidget* parent, const QString& title, const QString& text) override;
};

} // namespace diskory
