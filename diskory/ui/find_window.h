#pragma once
// TFormFind: the Find window, which searches the whole library as the user types. Modeless; the
// main window makes it when it is first opened.
//
// The search runs on a worker thread that keeps its own connection to the library: each keystroke
// stops the search before it and starts a new one, and results of a stopped search are dropped on
// arrival (each search carries a number, and only the newest is shown). The first kShownRows
// matches are painted as soon as they are found; the matches are counted afterwards, up to
// kCountCap. Opening a found row reads its catalogue on the worker too, so the window never waits
// for the database.

#include "diskory/library/library_store.h"

#include <QDialog>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;
QT_END_NAMESPACE

namespace diskory {

class TMainWindow;
class FindWorker;

class TFormFind : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kShownRows = 500;
    static constexpr std::int64_t kCountCap = 1000;

    explicit TFormFind(TMainWindow* main);
    ~TFormFind() override;

    // The list of matches shows up to kShownRows rows; each item keeps the catalogue id and the
    // row position (Qt::UserRole and Qt::UserRole + 1 of column 0).
    [[nodiscard]] QTreeWidget* foundList() const noexcept { return FoundList; }
    [[nodiscard]] QLineEdit* findField() const noexcept { return EditFind; }
    [[nodiscard]] QString countText() const;
    // Why the last search or open failed, on a line of its own under the field; empty after one
    // that worked.
    [[nodiscard]] QString errorText() const;
    // The library searched: see TMainWindow::libraryLocation().
    [[nodiscard]] QString location() const;
    // Whether the results of the newest search are painted (the tests wait on it).
    [[nodiscard]] bool searchPainted() const noexcept { return m_paintedGeneration == m_generation; }

    // Opens the selected match's catalogue in the main window, the row selected. Does nothing
    // while a scan runs.
    void openSelected();
    // Searches for text now (the field's text changes call it).
    void search(const QString& text);

signals:
    void resultsPainted(int generation);
    void countShown(int generation);

private:
    friend class FindWorker;
    void showRows(int generation, const std::vector<library::FoundRow>& rows, bool complete, const QString& error);
    void showCount(int generation, const library::MatchCount& count, const QString& error);
    void showCatalogue(int generation, const library::LibraryCatalogue& catalogue, std::int64_t row,
                       const QString& error);
    void editSettings();
    void showError(const QString& error);

    TMainWindow* m_main;
    QLineEdit* EditFind = nullptr;
    QLabel* LabelCount = nullptr;
    QLabel* LabelError = nullptr;
    QTreeWidget* FoundList = nullptr;
    QPushButton* BtnAddToLibrary = nullptr;
    QPushButton* BtnSettings = nullptr;

    QThread* m_thread = nullptr;
    FindWorker* m_worker = nullptr;
    int m_generation = 0;
    int m_openGeneration = 0;
    int m_paintedGeneration = 0;
    std::shared_ptr<std::atomic<bool>> m_stop;
};

// The Find window's settings: the library's location. OK refuses a location that holds a
// password (no password is kept in the settings) or one that libpq cannot read; the dialog then
// stays open, says why under the field and keeps the text for correction.
class TFormFindSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormFindSettings(QWidget* parent);
    [[nodiscard]] QLineEdit* locationField() const noexcept { return EditLibrary; }
    // Why OK was refused; empty when it was not.
    [[nodiscard]] QString refusal() const;

    void accept() override;

private:
    QLineEdit* EditLibrary = nullptr;
    QLabel* LabelRefused = nullptr;
};

// The setting of the library's location ("Library/Location" of the program's settings).
[[nodiscard]] QString librarySetting();
void setLibrarySetting(const QString& location);

} // namespace diskory
