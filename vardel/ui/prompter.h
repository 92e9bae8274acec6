#pragma once
// Prompter: the dialog's only way to ask the user something modal (a message box or the Save As
// dialog). The program uses DialogPrompter; tests put in one that records the messages and
// answers from a list, so no test runs a modal loop.

#include <QMessageBox>
#include <QString>

#include <optional>

class QWidget;

namespace vardel {

// The program's name: the executable's file name without its folder and its extension. It is
// the caption of every message box.
[[nodiscard]] QString programName();

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message box with only an OK button and programName() as its caption.
    virtual void message(QWidget* parent, QMessageBox::Icon icon, const QString& text) = 0;
    // The About box: a message box with the information icon whose lines are laid out as the text
    // has them, none wrapped, wherever the screen is wide enough for them.
    virtual void about(QWidget* parent, const QString& text) { message(parent, QMessageBox::Information, text); }
    // The Save As dialog for a results file: the full path chosen, or nullopt when cancelled.
    // A name typed without an extension gets ".txt"; an existing file is replaced only after
    // the user has confirmed it.
    virtual std::optional<QString> saveFileName(QWidget* parent) = 0;
};

class DialogPrompter final : public Prompter {
public:
    void message(QWidget* parent, QMessageBox::Icon icon, const QString& text) override;
    void about(QWidget* parent, const QString& text) override;
    // Opens in the folder of the last file chosen in the run; the first time, where Qt opens it.
    std::optional<QString> saveFileName(QWidget* parent) override;

private:
    QString m_lastFolder;
};

} // namespace vardel
