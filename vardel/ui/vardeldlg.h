#pragma once
// CVardelDlg: the program's one dialog. It reads the number, starts listing runs on a worker
// thread (through ListingRunner), tests single numbers, clears, cancels, saves and shows the
// About box. Every handler runs in the user-interface thread; the worker reaches the dialog only
// through ListingRunner's queued signals, and nothing of a cancelled run gets through.
//
// Message boxes and the Save As dialog go through a Prompter, and the time of saving comes from
// a clock, so tests can replace both.

#include <QDateTime>
#include <QDialog>
#include <QIcon>

#include <cstdint>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vardel {

class ListingRunner;
class NumberEdit;
class PrimeStore;
class Prompter;
class ResultsList;
class ResultsSaver;
struct SaveError;

class CVardelDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVardelDlg(QWidget* parent = nullptr);
    ~CVardelDlg() override;

    void setPrompter(std::unique_ptr<Prompter> prompter);
    void setClock(std::function<QDateTime()> clock);

    // The number last read from the input field.
    [[nodiscard]] std::uint32_t number() const { return m_nNumber; }
    [[nodiscard]] ListingRunner& runner() const { return *m_runner; }
    [[nodiscard]] ResultsSaver& saver() const { return *m_saver; }

    // Buttons for a running (false) or an idle (true) dialog. Save is always disabled here: only
    // a completed run enables it.
    void EnableControls(bool idle);

    void OnGenerate();
    void OnPrime();
    void OnClear();
    // Opens the chosen file, reads the field again and writes the file on a helper thread. While it
    // writes, the commands are disabled as during a run, the bar shows how far it has got, and Cancel
    // stops it, leaving any old file as it was.
    void OnSave();
    void OnAbout();
    void OnSelchangeResults();
    // The Cancel button, Esc and the close box: stops a run and resets the dialog, which stays open;
    // during a save, stops the save and keeps the results.
    void OnCancel();

    // Exit: closes the dialog when the field reads as a number.
    void accept() override;
    void reject() override { OnCancel(); }

private:
    void DoDataExchange();
    // The field → m_nNumber half of the data exchange. On refusal the message is shown, the field
    // gets the focus with its text selected, and m_nNumber keeps its value.
    [[nodiscard]] bool readField();
    void message(const QString& text);

    void runProgress(int steps);
    void runCompleted(std::shared_ptr<const PrimeStore> store);
    void runOutOfMemory(std::uint32_t bound);
    void saveFinished(const std::optional<SaveError>& error);
    void showSaveError(const SaveError& error);
    [[nodiscard]] static QString saveErrorText(const SaveError& error);

    QLabel* m_stCount = nullptr;
    ResultsList* m_lbResults = nullptr;
    QProgressBar* m_pcProgress = nullptr;
    std::uint32_t m_nNumber = 0;
    QIcon m_hIcon;

    NumberEdit* m_edNumber = nullptr;
    QPushButton* m_btGenerate = nullptr;
    QPushButton* m_btPrime = nullptr;
    QPushButton* m_btClear = nullptr;
    QPushButton* m_btSave = nullptr;
    QPushButton* m_btExit = nullptr;
    QPushButton* m_btCancel = nullptr;
    QPushButton* m_btAbout = nullptr;
    QLabel* m_stInput = nullptr;
    QGroupBox* m_gbResults = nullptr;

    // The primes of the last completed run, while the list shows them.
    std::shared_ptr<const PrimeStore> m_store;
    std::unique_ptr<Prompter> m_prompter;
    std::function<QDateTime()> m_clock;
    ListingRunner* m_runner = nullptr;
    ResultsSaver* m_saver = nullptr;
};

} // namespace vardel
