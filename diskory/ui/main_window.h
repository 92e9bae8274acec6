#pragma once
// TMainWindow: diskory's main window. It owns the catalogue (through the list model), the
// settings of the run, the button bar, the path field, the list and the status bar, and runs the
// commands that belong to no dialog: scan and stop, load, save, preview, print, about, help, exit.
//
// The dialogs are created after the main window (see startup.h) and handed in with setDialogs();
// the window does not own them beyond Qt's parent ownership. Everything runs on the
// user-interface thread except the scan itself, which runs on a worker (see scan_runner.h).
//
// The code is split by concern: main_window.cpp (creation, status panels, hint, caption, size),
// main_window_layout.cpp (building the controls), main_window_commands.cpp (the commands),
// main_window_editing.cpp (the editing commands and the list's events), main_window_open.cpp
// (opening a catalogue file: from Load, the command line, a drop or the recent files).

#include "diskory/core/settings.h"
#include "diskory/ui/prompter.h"
#include "diskory/ui/scan_runner.h"

#include <QHash>
#include <QMainWindow>
#include <QPersistentModelIndex>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeView;
QT_END_NAMESPACE

namespace diskory {

class CatalogueModel;
class CompareMarks;
class ListFilter;
class StatusPanel;
class TFormInfo;
class TFormOptions;
class TFormHeadline;
class TFormPrintPrev;
class TFrmFont;
class TFormFind;

namespace library {
struct LibraryCatalogue;
}

// The windows made after the main window, in their order of creation.
struct DiskoryDialogs {
    TFormInfo* info = nullptr;
    TFormOptions* options = nullptr;
    TFormHeadline* headline = nullptr;
    TFormPrintPrev* printPrev = nullptr;
    TFrmFont* fonts = nullptr;
};

class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The caption with no catalogue named; BaseCaption of the settings.
    static QString startCaption();
    // The texts of the status line that the window itself writes.
    static QString searchingText() { return tr("Searching ..."); }

    // prompter answers the commands' questions (file dialogs, error boxes); scan runs the folder
    // scan on the worker. Both default to the real ones.
    explicit TMainWindow(QWidget* parent = nullptr, std::unique_ptr<Prompter> prompter = nullptr,
                         ScanFunction scan = nullptr);
    ~TMainWindow() override;

    void setDialogs(const DiskoryDialogs& dialogs);
    [[nodiscard]] const DiskoryDialogs& dialogs() const noexcept { return m_dialogs; }

    [[nodiscard]] CatalogueSettings& settings() noexcept { return m_settings; }
    [[nodiscard]] const CatalogueSettings& settings() const noexcept { return m_settings; }
    [[nodiscard]] CatalogueModel& model() noexcept { return *m_model; }
    [[nodiscard]] const CatalogueModel& model() const noexcept { return *m_model; }
    [[nodiscard]] QTreeView* listView() const noexcept { return ListView1; }
    [[nodiscard]] bool scanRunning() const noexcept;
    // The filter bar above the list (Ctrl+F), which maps the list's rows to the catalogue's.
    [[nodiscard]] ListFilter* listFilter() const noexcept { return m_filter; }
    // The marks of "Compare with..." on the list's rows, and the command's action (Ctrl+Shift+D),
    // for the Load button's menu.
    [[nodiscard]] CompareMarks* compareMarks() const noexcept { return m_compare; }
    [[nodiscard]] QAction* compareAction() const noexcept { return m_compareAction; }

    // The three panels of the status bar: 0 the status line, 1 the folder count, 2 the hint.
    [[nodiscard]] QString panelText(int panel) const;
    void setStatusText(const QString& text);  // panel 0

    // The help page: beside the program in the build tree, or where the install put it.
    [[nodiscard]] static QString helpPagePath();

    // Loads a catalogue file as Load does once its dialog is confirmed: the list, the settings,
    // the caption, the status line and the recent files; a failure shows its message and changes
    // nothing. Does nothing while a scan runs. True when the file was loaded.
    bool openCatalogue(const QString& fileName);
    // What the command line names: a folder goes into the path field (it is not scanned), anything
    // else is loaded with openCatalogue.
    void openArgument(const QString& argument);
    // The Load button's menu (right click, Ctrl+Shift+O): the recent files, then other commands.
    [[nodiscard]] QMenu* loadMenu() const noexcept { return m_loadMenu; }

    // The library (main_window_library.cpp): the --library option, then DISKORY_LIBRARY, then the
    // Find window's setting, then the default.
    void setLibraryOption(const QString& location) { m_libraryOption = location; }
    [[nodiscard]] QString libraryLocation() const;
    // The Find window, once it has been opened; nullptr before.
    [[nodiscard]] TFormFind* findWindow() const noexcept { return m_findWindow; }
    // Shows a catalogue from the library with its row `row` selected and in view, as Load shows a
    // file. Does nothing while a scan runs; true when it was shown.
    bool showLibraryCatalogue(const library::LibraryCatalogue& catalogue, std::int64_t row);

signals:
    void scanStarted();
    // Emitted after the finished rows are in the list and the caption is set.
    void scanFinished();
    void scanRunningChanged(bool running);

public slots:
    // Button bar commands (a click runs them; a double click, being two clicks, runs them twice).
    void BtnRunClick();
    void BtnStop1Click();
    void BtnLoadClick();
    void BtnSaveClick();
    void BtnDeleteClick();
    void BtnInsertClick();
    void BtnPrintClick();
    void BtnPreviewClick();
    void BtnOptionClick();
    void BtnInfoClick();
    void BtnHelp1Click();
    void BtnExitClick();
    void BtnBrowseClick();
    // Compare with...: marks what changed from a catalogue file to the list (main_window_list_tools.cpp).
    void CompareWithClick();
    void BtnFindClick();  // opens the Find window (made the first time)
    // Adds the list to the library: keyed by its catalogue file when it was loaded from or saved
    // to one, otherwise a new entry. The add runs on a worker; the status line tells the outcome.
    void addToLibrary();

    // The list's editing events (main_window_editing.cpp). Each does nothing while a scan runs.
    void ListView1DblClick();               // edit the selected row in the headline dialog
    void ListView1ColumnClick(int column);  // sort by that column

public:
    // Handles a key that reached the list; true when the key was used up.
    bool ListView1KeyDown(int key);
    // Whether a drag from source may be dropped on the list.
    [[nodiscard]] bool ListView1DragOver(const QObject* source) const;
    // Moves the selected rows directly before targetRow (no target: -1, nothing happens).
    void ListView1DragDrop(int targetRow);
    // The catalogue rows selected in the list, in order; the first of them is "the selected row".
    // While the filter shows some rows only, only those can be selected.
    [[nodiscard]] std::vector<int> selectedRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A catalogue file dragged from outside the program loads when it is dropped.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void buildButtonBar(QWidget* bar);
    [[nodiscard]] QWidget* buildPathStrip(QWidget* parent);
    void buildList();
    void buildStatusBar();
    void bindListEvents();  // the editing commands' hooks on the list (main_window_editing.cpp)
    void bindFileOpening(); // the Load button's menu, its key and drops (main_window_open.cpp)
    // The filter bar and the keys of the list's tools (main_window_list_tools.cpp).
    [[nodiscard]] QWidget* buildFilterBar(QWidget* parent);
    [[nodiscard]] QWidget* buildComparePanel(QWidget* parent);
    // Esc: stops a running scan, else closes the filter, else clears the compare marks.
    void escapeKey();
    void updateEscapeKey();

    void setHint(const QString& hint);
    void scanProgress(qint64 dirCount);
    void scanDone();
    void setScanRunning(bool running);
    void applyOuterSizes();
    void resizeColumns();
    void syncKey(QObject* button);
    void showFileError(const QString& text);
    void bindLibrary();  // the library's key (main_window_library.cpp)
    void noteCatalogueFile(const QString& fileName);
    void noteSavedCatalogue(const QString& fileName);

    // First, so they are set before the members below make children (which sends events).
    bool m_outerSizesApplied = false;
    bool m_closing = false;

    CatalogueSettings m_settings;
    CatalogueModel* m_model = nullptr;
    std::unique_ptr<Prompter> m_prompter;
    ScanRunner* m_scan = nullptr;
    DiskoryDialogs m_dialogs;

    // What the file dialogs remember within the run. Load and Save each offer their own last name;
    // until one has been used it opens in the folder of the file last chosen in the other.
    QString m_lastLoadName;
    QString m_lastSaveName;
    int m_lastSaveType = 0;
    QString m_lastFileFolder;
    QString m_lastChosenFolder;  // the folder chooser's last answer

    void showLoadMenu(const QPoint& at);
    void fillRecentFiles();
    void openRecentFile(const QString& fileName);
    void rememberRecentFile(const QString& fileName);
    QString m_lastCompareName;

    void deleteSelectedRows();
    // A click on the caption of a row that was already selected edits it in place, unless the
    // click turns out to be the first half of a double click.
    QTimer* m_clickEdit = nullptr;
    QPersistentModelIndex m_clickEditIndex;
    QPoint m_clickPressPos;

    // Controls; each has its name as its object name, by which the tests find it.
    QToolButton* SBtnStart1 = nullptr;
    QToolButton* SBtnStop1 = nullptr;
    QToolButton* SBtnOpen1 = nullptr;
    QToolButton* SBtnSave1 = nullptr;
    QToolButton* SBtnDelete1 = nullptr;
    QToolButton* SBtnInsert1 = nullptr;
    QToolButton* SBtnPrint1 = nullptr;
    QToolButton* SBtnPreview1 = nullptr;
    QToolButton* SBtnOptions1 = nullptr;
    QToolButton* SBtnAbout1 = nullptr;
    QToolButton* SBtnHelp1 = nullptr;
    QToolButton* SBtnExit1 = nullptr;
    QToolButton* SBtnFind1 = nullptr;
    QLineEdit* EditPath = nullptr;
    QPushButton* Button1 = nullptr;
    QTreeView* ListView1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<StatusPanel*, 3> m_panels{};

    // The Load button's menu; the recent files' entries stand before m_recentEnd.
    QMenu* m_loadMenu = nullptr;
    QAction* m_recentEnd = nullptr;
    QAction* m_clearRecent = nullptr;
    QList<QAction*> m_recentEntries;

    // The window's keys of the bar's commands, by button; each is enabled when its button is.
    // Esc (stop) is apart: it acts only while a scan runs, the filter is open or compare marks are
    // shown, and otherwise is left to the controls.
    QMultiHash<QObject*, QAction*> m_buttonKeys;
    QAction* m_stopKey = nullptr;
    QAction* m_filterKey = nullptr;
    ListFilter* m_filter = nullptr;
    QAction* m_compareAction = nullptr;
    CompareMarks* m_compare = nullptr;

    // The library: the Find window, the option of the command line, the catalogue file the list
    // was last loaded from or saved to (canonical; empty for a scan or a list from the library),
    // and whether an add is running.
    TFormFind* m_findWindow = nullptr;
    QString m_libraryOption;
    QString m_catalogueFile;
    bool m_adding = false;
};

} // namespace diskory
