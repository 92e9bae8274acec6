// The main window from the keyboard: the window's keys of the bar's commands, Return in the path
// field, Esc during a scan, and the tooltips that name the keys.

#include "diskory/ui/main_window.h"

#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/list_filter.h"
#include "fakes.h"
#include "qt_printers.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace diskory {
namespace {

using fakes::TestWindow;

// A scan that runs until the test releases it or the window stops it; its one row tells which.
class HeldScan {
public:
    ScanFunction function()
    {
        return [this](const ScanInput& input, const std::atomic<bool>& stop, const ScanReport&) {
            ++m_started;
            std::unique_lock lock(m_mutex);
            // The window sets the stop flag without a notify: look at it every few milliseconds.
            while (!m_changed.wait_for(lock, std::chrono::milliseconds(5),
                                       [&] { return m_released || stop.load(); })) {
            }
            ScanResult result;
            result.Scanned = true;
            result.Path = input.ScanPath;
            result.Rows.append({stop.load() ? QStringLiteral("stopped") : QStringLiteral("done"), 6,
                                QStringLiteral("0Byte"), QStringLiteral("/x")});
            return result;
        };
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    [[nodiscard]] int started() const { return m_started; }
    ~HeldScan() { release(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::atomic<int> m_started{0};
};

// A window on the screen with the focus, so that its keys reach it as a user's would.
struct KeyWindow : TestWindow {
    explicit KeyWindow(ScanFunction scan = nullptr) : TestWindow(std::move(scan))
    {
        main->show();
        main->activateWindow();
        ready = QTest::qWaitForWindowActive(main.get());
    }
    bool ready = false;
};

// Presses key on target and returns the caption of the modal dialog it opened ("" for none),
// closing that dialog.
QString modalOpenedBy(QWidget* target, const QKeySequence& key)
{
    QString opened;
    QTimer::singleShot(0, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = modal->windowTitle();
            modal->reject();
        }
    });
    QTest::keySequence(target, key);
    QTest::qWait(20);
    // The window takes the focus back from the closed dialog, as a window manager would give it.
    QWidget* window = target->window();
    if (!opened.isEmpty()) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([window] {
            return QApplication::activeWindow() == window
                   && QGuiApplication::focusWindow() == window->windowHandle();
        }));
    }
    target->setFocus();
    return opened;
}

TEST(MainWindowKeys, TheBarsCommandsHaveTheirKeysWhereverTheFocusIs)
{
    KeyWindow w;
    ASSERT_TRUE(w.ready);
    fakes::UrlCatcher help(QStringLiteral("file"));
    QLineEdit* path = fakes::editPath(*w.main);
    QTreeView* list = fakes::listView1(*w.main);
    w.main->model().replaceCatalogue(Catalogue({{QStringLiteral("a"), 6, QStringLiteral("1KB"), QStringLiteral("/a")}}));
    for (QWidget* focus : {static_cast<QWidget*>(path), static_cast<QWidget*>(list)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        w.prompter->fileRequests.clear();
        EXPECT_EQ(modalOpenedBy(focus, QKeySequence(QStringLiteral("Ctrl+O"))), QString());
        EXPECT_EQ(modalOpenedBy(focus, QKeySequence(QStringLiteral("Ctrl+S"))), QString());
        ASSERT_EQ(w.prompter->fileRequests.size(), 2u);
        EXPECT_EQ(w.prompter->fileRequests[0].title, QStringLiteral("Load File"));
        EXPECT_EQ(w.prompter->fileRequests[1].title, QStringLiteral("Save File"));
        EXPECT_EQ(modalOpenedBy(focus, QKeySequence(QStringLiteral("Ctrl+P"))), QStringLiteral("Print Prevue"));
        EXPECT_EQ(modalOpenedBy(focus, QKeySequence(QStringLiteral("Ctrl+,"))), QStringLiteral("Options"));
        const std::size_t helpBefore = help.urls.size();
        EXPECT_EQ(modalOpenedBy(focus, QKeySequence(Qt::Key_F1)), QString());
        EXPECT_EQ(help.urls.size(), helpBefore + 1);  // once, in the list too
    }
    // The path field's text is the path field's: Ctrl+S saved, the text stayed.
    EXPECT_EQ(path->text(), QStringLiteral("/"));
    EXPECT_EQ(w.main->model().rowCount(), 1);

    // A list key in the path field edits the text and leaves the rows alone.
    path->setFocus();
    path->setText(QStringLiteral("/abc"));
    path->setCursorPosition(1);
    QTest::keyClick(path, Qt::Key_Delete);
    EXPECT_EQ(path->text(), QStringLiteral("/bc"));
    EXPECT_EQ(w.main->model().rowCount(), 1);

    QTest::keySequence(list, QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_FALSE(w.main->isVisible());
}

TEST(MainWindowKeys, ReturnInThePathFieldScansEscStopsAndBusyKeysWait)
{
    HeldScan scan;
    KeyWindow w(scan.function());
    ASSERT_TRUE(w.ready);
    TMainWindow& main = *w.main;
    QLineEdit* path = fakes::editPath(main);
    path->setFocus();
    path->setText(QStringLiteral("/srv"));
    QSignalSpy finished(&main, &TMainWindow::scanFinished);

    QTest::keyClick(path, Qt::Key_Return);
    ASSERT_TRUE(main.scanRunning());
    EXPECT_EQ(main.panelText(0), TMainWindow::searchingText());
    // While it runs, the keys of the disabled commands do nothing; Return starts no second scan.
    QTest::keyClick(path, Qt::Key_Enter);
    EXPECT_EQ(modalOpenedBy(path, QKeySequence(QStringLiteral("Ctrl+P"))), QString());
    QTest::keySequence(path, QKeySequence(QStringLiteral("Ctrl+O")));
    QTest::keySequence(path, QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(w.prompter->fileRequests.empty());
    // Options stays available during a scan, as its button does.
    EXPECT_EQ(modalOpenedBy(path, QKeySequence(QStringLiteral("Ctrl+,"))), QStringLiteral("Options"));

    QTest::keyClick(path, Qt::Key_Escape);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(scan.started(), 1);
    ASSERT_EQ(main.model().rowCount(), 1);
    EXPECT_EQ(main.model().catalogue()[0].Caption, QStringLiteral("stopped"));

    // Enter (the keypad's) starts the next one; released, it runs to its end.
    QTest::keyClick(path, Qt::Key_Enter);
    ASSERT_TRUE(main.scanRunning());
    scan.release();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(scan.started(), 2);
    EXPECT_EQ(main.model().catalogue()[0].Caption, QStringLiteral("done"));
    // Ctrl+S works again.
    QTest::keySequence(path, QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(w.prompter->fileRequests.size(), 1u);
}

TEST(MainWindowKeys, EscStopsARunningScanBeforeItClosesTheFilter)
{
    HeldScan scan;
    KeyWindow w(scan.function());
    ASSERT_TRUE(w.ready);
    TMainWindow& main = *w.main;
    QSignalSpy finished(&main, &TMainWindow::scanFinished);
    QLineEdit* path = fakes::editPath(main);
    path->setFocus();
    QTest::keyClick(path, Qt::Key_Return);
    ASSERT_TRUE(main.scanRunning());
    QTest::keySequence(path, QKeySequence(QStringLiteral("Ctrl+F")));  // the filter opens during a scan
    ListFilter* filter = main.listFilter();
    ASSERT_TRUE(filter->isOpen());
    EXPECT_EQ(QApplication::focusWidget(), filter->field());
    QTest::keyClick(filter->field(), Qt::Key_Escape);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(filter->isOpen());
    EXPECT_EQ(main.model().catalogue()[0].Caption, QStringLiteral("stopped"));
    EXPECT_EQ(filter->countText(), QStringLiteral("1 of 1 rows"));
    QTest::keyClick(filter->field(), Qt::Key_Escape);
    EXPECT_FALSE(filter->isOpen());
    EXPECT_FALSE(filter->isVisible());
}

TEST(MainWindowKeys, EscWithNoScanRunningIsLeftToTheControls)
{
    KeyWindow w;
    ASSERT_TRUE(w.ready);
    TMainWindow& main = *w.main;
    QTreeView* list = fakes::listView1(main);
    main.model().replaceCatalogue(Catalogue({{QStringLiteral("a"), 6, QStringLiteral("1KB"), QStringLiteral("/a")}}));
    list->setFocus();
    list->selectionModel()->select(main.model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden())
            editor = e;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("changed"));
    QTest::keyClick(editor, Qt::Key_Escape);  // cancels the rename, as an edit box's Esc does
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(main.model().catalogue()[0].Caption, QStringLiteral("a"));
    EXPECT_FALSE(main.scanRunning());
}

TEST(MainWindowKeys, TooltipsNameTheKeysAndTheHintPanelDoesNot)
{
    TestWindow w;
    struct Expected {
        const char* name;
        const char* hint;
        const char* tooltip;
    };
    const Expected expected[] = {
        {"SBtnStart1", "Start the process.", "Start the process. (Return in the path field)"},
        {"SBtnStop1", "Stop the process.", "Stop the process. (Esc)"},
        {"SBtnOpen1", "Load a diskory-file.", "Load a diskory-file. (Ctrl+O)"},
        {"SBtnSave1", "Save the result.", "Save the result. (Ctrl+S)"},
        {"SBtnDelete1", "Delete items from the list.", "Delete items from the list. (Del)"},
        {"SBtnInsert1", "Insert an item to the list.", "Insert an item to the list. (Ins)"},
        {"SBtnPrint1", "Prints a cd-cover.", "Prints a cd-cover. (Ctrl+P)"},
        {"SBtnPreview1", "Preview (html).", "Preview (html)."},
        {"SBtnOptions1", "Options.", "Options. (Ctrl+,)"},
        {"SBtnAbout1", "About this programm.", "About this programm."},
        {"SBtnHelp1", "Help.", "Help. (F1)"},
        {"SBtnExit1", "Exit.", "Exit. (Ctrl+Q)"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        QToolButton* button = w.button(e.name);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(e.tooltip));
        EXPECT_EQ(button->statusTip(), QString::fromUtf8(e.hint));
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
}

} // namespace
} // namespace diskory
