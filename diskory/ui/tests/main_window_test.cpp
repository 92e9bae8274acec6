// The main window driven as a user would: start-up, the button bar, the status panels and the
// hint, the scan and its stop, load, save and preview through the prompter seam.

#include "diskory/ui/main_window.h"

#include "diskory/print/fonts.h"
#include "diskory/print/printprev.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/info.h"
#include "diskory/ui/inshline.h"
#include "diskory/ui/options.h"
#include "diskory/ui/startup.h"
#include "diskory/ui/status_panel.h"
#include "fakes.h"
#include "qt_printers.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace diskory {
namespace {


// A scan the test holds open until it lets it go (or the window stops it), so the window's state
// during a scan can be looked at without racing the worker.
class HeldScan {
public:
    // The returned callable keeps a pointer to this object, so a HeldScan has to outlive the
    // window that may call it. The tests declare it before their Window, which makes it the later
    // of the two to be destroyed.
    ScanFunction function()
    {
        return [this](const ScanInput& input, const std::atomic<bool>& stop,
                      const ScanReport& report) {
            {
                // This lock ends with its block, so the mutex is free while report() runs and can
                // be taken again for the wait below; std::mutex must not be locked twice by one
                // thread.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(input);
            }
            // One report goes out before the wait, which gives a test something to see in the
            // folder counter while the scan is still held.
            report(ScanProgress{1, 1, input.ScanPath});
            // The window sets the stop flag without knowing this condition variable, so the wait
            // looks at the flag again every few milliseconds instead of waiting for a notify.
            std::unique_lock lock(m_mutex);
            // wait_for returns the predicate's value, so a timeout yields false and the loop goes
            // round again. m_released stays true once set: a release that comes before the scan
            // reaches this point is not lost, and later scans pass straight through.
            while (!m_changed.wait_for(lock, std::chrono::milliseconds(5),
                                       [&] { return m_released || stop.load(); })) {
            }
            ScanResult result;
            result.Scanned = true;
            // A slash is added only where it is missing: "/srv/cd" becomes "/srv/cd/", while "/"
            // stays as it is. The caption checks below rely on both cases.
            result.Path = input.ScanPath.endsWith('/') ? input.ScanPath : input.ScanPath + '/';
            result.Rows.append({QStringLiteral("A"), 2, QStringLiteral("2KB"), QStringLiteral("/A")});
            // 2048 bytes is what the tests expect to see as "(2KB)" in the caption.
            result.TotalSize = 2048;
            // Differs on purpose from the 1 reported as progress, so a counter showing 3 must have
            // come from the result.
            result.DirCount = 3;
            // The flag is read again after the wait, and the caption of this second row tells a
            // test how the scan ended. A scan that was both released and stopped counts as
            // stopped.
            result.Rows.append({stop.load() ? QStringLiteral("stopped") : QStringLiteral("done"), 6,
                                QStringLiteral("0Byte"), QStringLiteral("/A/x")});
            return result;
        };
    }
    void release()
    {
        // The flag changes under the mutex, so a worker that has just tested the predicate and is
        // about to sleep cannot miss the notify.
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<ScanInput> requests()
    {
        // Hands out a copy made under the lock, so the caller can look through it while the worker
        // adds another request.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Wakes a worker that still waits but does not join it; the callable must have returned before
    // the members are destroyed.
    ~HeldScan() { release(); }

private:
    // Guards m_released and m_requests, which the test and the scan's worker both touch.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::vector<ScanInput> m_requests;
};

using Window = fakes::TestWindow;

TEST(Startup, CreatesTheSixWindowsInOrderWithTheirCaptions)
{
    Window w;
    TMainWindow& main = *w.main;
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Diskory 1.0\u00df20"));
    EXPECT_EQ(main.settings().BaseCaption, main.windowTitle());

    // The dialogs are the main window's children, in the order they were made.
    const QList<QDialog*> dialogs = main.findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
    // Five dialogs and the main window itself make up the six windows. The assertion stops the
    // test here, since the loop below indexes the list up to 4.
    ASSERT_EQ(dialogs.size(), 5);
    const char* const classes[] = {"diskory::TFormInfo", "diskory::TFormOptions",
                                   "diskory::TFormHeadline", "diskory::TFormPrintPrev",
                                   "diskory::TFrmFont"};
    const QString captions[] = {"Info", "Options", "Insert or Edit Headline", "Print Prevue",
                                "Print Fonts"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The meta-object names the dynamic class with its namespace, so a dialog of the wrong
        // type fails even under the right caption.
        EXPECT_STREQ(dialogs[i]->metaObject()->className(), classes[i]);
        EXPECT_EQ(dialogs[i]->windowTitle(), captions[i]);
        EXPECT_FALSE(dialogs[i]->isVisible());
    }
    EXPECT_EQ(main.dialogs().info, dialogs[0]);
    EXPECT_EQ(main.dialogs().options, dialogs[1]);
    EXPECT_EQ(main.dialogs().headline, dialogs[2]);
    EXPECT_EQ(main.dialogs().printPrev, dialogs[3]);
    EXPECT_EQ(main.dialogs().fonts, dialogs[4]);
}

TEST(Startup, SetsTheApplicationTitleWithoutTouchingCaptions)
{
    // The application name belongs to the whole process, so it is remembered here and put back at
    // the end; otherwise the tests that run later would inherit the changed one.
    const QString before = QCoreApplication::applicationName();
    initApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Diskory Converter"));
    // The window is made after the name was set, which is when the name could have found its way
    // into the caption.
    Window w;
    EXPECT_EQ(w.main->windowTitle(), QStringLiteral("Diskory 1.0\u00df20"));
    QCoreApplication::setApplicationName(before);
}

TEST(MainWindow, StartsWithItsDesignedSizeAndKeepsItsMinimum)
{
    Window w;
    TMainWindow& main = *w.main;
    main.show();
    // The frame is known only once the window system has shown the window, so the outer sizes are
    // read after the exposure and after the pending events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QCoreApplication::processEvents();
    // The designed sizes are outer sizes, frame included.
    EXPECT_EQ(main.frameGeometry().size(), QSize(503, 385));
    // Both sides are below the minimum and both are raised, to 500 by 150.
    main.resize(200, 80);
    EXPECT_EQ(main.frameGeometry().size(), QSize(500, 150));
    // Only the height is too small here. resize() sets the size without the frame, so the outer
    // width comes out larger than the 700 asked for, while the height is held at 150.
    main.resize(700, 100);
    EXPECT_EQ(main.frameGeometry().height(), 150);
    EXPECT_GT(main.frameGeometry().width(), 700);
    EXPECT_EQ(fakes::statusBar1(main)->height(), 19);
}

TEST(MainWindow, ButtonBarHasTwelveFlatButtonsInSixGroups)
{
    Window w;
    struct Expected {
        const char* name;
        int left;
        const char* tip;
    };
    const Expected expected[] = {
        {"SBtnStart1", 8, "Start the process."},
        {"SBtnStop1", 40, "Stop the process."},
        {"SBtnOpen1", 80, "Load a diskory-file."},
        {"SBtnSave1", 112, "Save the result."},
        {"SBtnDelete1", 152, "Delete items from the list."},
        {"SBtnInsert1", 184, "Insert an item to the list."},
        {"SBtnPrint1", 224, "Prints a cd-cover."},
        {"SBtnPreview1", 256, "Preview (html)."},
        {"SBtnOptions1", 288, "Options."},
        {"SBtnAbout1", 328, "About this programm."},
        {"SBtnHelp1", 360, "Help."},
        {"SBtnExit1", 408, "Exit."},
    };
    // Starts at one because the first button opens a group without a gap before it.
    int groups = 1;
    int previousRight = -1;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        QToolButton* button = w.button(e.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(e.left, 3, 30, 30));
        EXPECT_EQ(button->iconSize(), QSize(23, 23));
        EXPECT_TRUE(button->autoRaise());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->toolTip().startsWith(QString::fromUtf8(e.tip)));  // and the key, if any
        EXPECT_EQ(button->statusTip(), QString::fromUtf8(e.tip));
        EXPECT_TRUE(button->isEnabled());
        // Neighbours within a group are 2 pixels apart: Start ends at 8 + 30 = 38 and Stop begins
        // at 40. Open begins at 80, 10 pixels after Stop's end at 70, and so starts a new group.
        // The count uses the table's positions, which the geometry check above ties to the real
        // buttons.
        if (previousRight >= 0 && e.left - previousRight > 2)
            ++groups;
        previousRight = e.left + 30;
    }
    EXPECT_EQ(groups, 6);
}

TEST(MainWindow, PathStripAndListAsDesigned)
{
    Window w;
    TMainWindow& main = *w.main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QLineEdit* path = fakes::editPath(main);
    EXPECT_EQ(path->text(), QStringLiteral("/"));
    EXPECT_EQ(path->toolTip(), QStringLiteral("That's the path the index will be created from."));
    // Positions are mapped into the window's coordinates, so the check holds whatever container
    // the field sits in.
    EXPECT_EQ(path->mapTo(&main, QPoint(0, 0)), QPoint(8, 48));
    EXPECT_EQ(path->size(), QSize(217, 21));
    QPushButton* browse = fakes::button1(main);
    EXPECT_EQ(browse->text(), QStringLiteral("..."));
    EXPECT_EQ(browse->toolTip(), QStringLiteral("Browse for a folder."));
    EXPECT_EQ(browse->mapTo(&main, QPoint(0, 0)), QPoint(232, 48));
    EXPECT_EQ(browse->size(), QSize(25, 21));

    QTreeView* list = fakes::listView1(main);
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_TRUE(list->uniformRowHeights());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->model(), &main.model());
    EXPECT_TRUE(list->toolTip().isEmpty());
    EXPECT_EQ(list->statusTip(), QStringLiteral("Here you can edit, delete, insert and move items."));
    // The selection looks the same with and without the focus.
    const QPalette palette = list->palette();
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
              palette.color(QPalette::Active, QPalette::Highlight));
    // The list fills the window between the strip and the status bar.
    EXPECT_EQ(list->mapTo(&main, QPoint(0, 0)).y(), 73);
    // A y of height() is the row just below the list's last one, so equality means that the list
    // and the status bar meet with neither gap nor overlap.
    EXPECT_EQ(list->mapTo(&main, QPoint(0, list->height())).y(), fakes::statusBar1(main)->y());
}

TEST(MainWindow, StatusPanelsStartWithTheirTextsAndWidths)
{
    Window w;
    TMainWindow& main = *w.main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(main.panelText(0), QStringLiteral("Ok"));
    EXPECT_EQ(main.panelText(1), QStringLiteral("0"));
    EXPECT_EQ(main.panelText(2), QStringLiteral("Move the mouse over a button to get a short help."));
    // The panels are looked up by object name, a common stem followed by the index that
    // panelText() takes too.
    const auto panel = [&](int i) {
        return fakes::statusBar1(main)->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
    };
    EXPECT_EQ(panel(0)->width(), 160);
    EXPECT_EQ(panel(1)->width(), 35);
    EXPECT_GT(panel(2)->width(), 200);
    // A message wider than its panel keeps the panel's width and shows whole on hover.
    main.setStatusText(QStringLiteral("Loaded diskory-file (intern format)."));
    // The width is compared again after the long message because a plain label would ask its
    // layout for more room.
    EXPECT_EQ(panel(0)->width(), 160);
    EXPECT_EQ(panel(0)->toolTip(), QStringLiteral("Loaded diskory-file (intern format)."));
    // The hint panel takes the rest when the window grows.
    const int before = panel(2)->width();
    main.resize(main.width() + 100, main.height());
    EXPECT_EQ(panel(2)->width(), before + 100);
}

TEST(MainWindow, ATextWiderThanItsPanelIsElidedNeverCutThroughALetter)
{
    Window w;
    TMainWindow& main = *w.main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const auto panel = [&](int i) {
        return fakes::statusBar1(main)->findChild<StatusPanel*>(QStringLiteral("StatusPanel%1").arg(i));
    };
    // Whether any of the panel's text is drawn in the last pixel column of its text area.
    const auto inkAtTheRightEdge = [](StatusPanel* p) {
        const QString text = p->text();
        // The text was saved first, as it is emptied for the blank picture and set again before
        // the second one; the panel ends up as it was found.
        p->setText(QString());
        const QImage blank = p->grab().toImage();
        p->setText(text);
        const QImage drawn = p->grab().toImage();
        // right() is the last column inside the rectangle, not the one after it.
        const int x = p->contentsRect().right();
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixel(x, y) != blank.pixel(x, y))
                return true;
        return false;
    };
    const QString wide = QStringLiteral("Saved as WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.htm");
    main.setStatusText(wide);
    StatusPanel* status = panel(0);
    EXPECT_EQ(status->width(), 160);
    const QString shown = status->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // chopped(1) takes off the ellipsis; what remains has to be the unaltered beginning of the
    // message.
    EXPECT_TRUE(wide.startsWith(shown.chopped(1)));
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
    EXPECT_FALSE(inkAtTheRightEdge(status));
    // The whole text stays the panel's text, its tooltip and its accessible name.
    EXPECT_EQ(main.panelText(0), wide);
    EXPECT_EQ(status->toolTip(), wide);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), wide);

    // A text that fits is drawn whole; a text that looks like markup is drawn as typed.
    main.setStatusText(QStringLiteral("<b>Ok</b>"));
    EXPECT_EQ(status->shownText(), QStringLiteral("<b>Ok</b>"));
    EXPECT_EQ(status->textFormat(), Qt::PlainText);

    // The hint panel elides as well when the window is narrow.
    main.resize(500, main.height());
    QCoreApplication::processEvents();
    QString longHint;
    // Eight times 30 characters makes 240, far more than fits in the fewer than 305 pixels that
    // the first two panels (160 and 35) leave of a 500 pixel window.
    for (int i = 0; i < 8; ++i)
        longHint += QStringLiteral("Move the mouse over a button. ");
    // Qt delivers a widget's status tip to the window as this event, so sending one directly puts
    // any text into the hint panel without a widget that carries it.
    QStatusTipEvent tip(longHint);
    QCoreApplication::sendEvent(&main, &tip);
    EXPECT_EQ(main.panelText(2), longHint);
    EXPECT_TRUE(panel(2)->shownText().endsWith(QChar(0x2026)));
    EXPECT_FALSE(inkAtTheRightEdge(panel(2)));
}

TEST(MainWindow, HintPanelFollowsTheWidgetUnderTheMouse)
{
    Window w;
    TMainWindow& main = *w.main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The move only leads to a hint once the enter events have been handled, hence the event round
    // before each check.
    const auto hover = [&](QWidget* widget) {
        QTest::mouseMove(widget, widget->rect().center());
        QCoreApplication::processEvents();
    };
    hover(w.button("SBtnStart1"));
    EXPECT_EQ(main.panelText(2), QStringLiteral("Start the process."));
    hover(w.button("SBtnExit1"));
    EXPECT_EQ(main.panelText(2), QStringLiteral("Exit."));
    // In a scroll area the viewport is the widget under the pointer, so this shows that the tip
    // set on the list itself is found from there.
    hover(fakes::listView1(main)->viewport());
    EXPECT_EQ(main.panelText(2), QStringLiteral("Here you can edit, delete, insert and move items."));
    hover(fakes::editPath(main));
    EXPECT_EQ(main.panelText(2), QStringLiteral("That's the path the index will be created from."));
    // Over the bar between the buttons there is no hint.
    QWidget* bar = main.findChild<QWidget*>(QStringLiteral("ButtonBar"));
    // Exit ends at 408 + 30 = 438, so x = 443 lies just past it, and y = 20 is within the buttons'
    // height. The panel held the path field's hint until now, so an empty text means it was
    // cleared.
    QTest::mouseMove(bar, QPoint(443, 20));  // between Exit and Find
    QCoreApplication::processEvents();
    EXPECT_EQ(main.panelText(2), QString());
}

TEST(MainWindow, AboutBoxAsDesigned)
{
    Window w;
    TFormInfo* info = w.main->dialogs().info;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(info->size(), QSize(328, 195));
    // Equal minimum and maximum sizes are what makes the box impossible to resize.
    EXPECT_EQ(info->minimumSize(), info->maximumSize());
    auto* text = info->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->size(), QSize(233, 153));
    EXPECT_EQ(text->toPlainText().split(QLatin1Char('\n')).constFirst(), QStringLiteral("Diskory"));
    auto* close = info->findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    EXPECT_EQ(close->size(), QSize(137, 25));
    auto* picture = info->findChild<QLabel*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(81, 105));

    // About shows it modally; Close ends it.
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(QApplication::activeModalWidget(), info);
        // Centred on the screen, wherever the main window is.
        const QPoint middle = info->screen()->availableGeometry().center();
        // A few pixels are allowed for the rounding that comes from halving odd sizes.
        EXPECT_LE((info->frameGeometry().center() - middle).manhattanLength(), 4);
        close->click();
    });
    // With the main window in the corner, a box centred on its parent instead of the screen would
    // be far from the middle.
    w.main->move(0, 0);
    w.button("SBtnAbout1")->click();
    EXPECT_FALSE(info->isVisible());
}

TEST(MainWindow, BrowseTakesTheChosenFolderAndKeepsThePathOnCancel)
{
    Window w;
    TMainWindow& main = *w.main;
    // The answers are used in order: the first prompt returns a folder, the second is cancelled,
    // which an empty optional stands for.
    w.prompter->folderAnswers = {QStringLiteral("/usr/share"), std::nullopt};
    fakes::button1(main)->click();
    EXPECT_EQ(fakes::editPath(main)->text(), QStringLiteral("/usr/share"));
    EXPECT_EQ(main.settings().ScanPath, QStringLiteral("/usr/share"));
    fakes::button1(main)->click();
    EXPECT_EQ(fakes::editPath(main)->text(), QStringLiteral("/usr/share"));
    ASSERT_EQ(w.prompter->folderTitles.size(), 2u);
    EXPECT_EQ(w.prompter->folderTitles[0], QStringLiteral("Please choose a folder!"));
    // The second prompt has to open at the folder taken from the first, which shows that the
    // choice is carried on to the next browse.
    EXPECT_EQ(w.prompter->folderStarts[1], QStringLiteral("/usr/share"));
}

TEST(MainWindow, DuringAScanOnlyStopOptionsAboutHelpAndExitStayAvailable)
{
    HeldScan scan;
    Window w(scan.function());
    TMainWindow& main = *w.main;
    // These two values differ from the ones a new window starts with, so finding them in the
    // request later shows that they came from the settings.
    main.settings().OnlyDirectories = false;
    main.settings().SearchDepth = 7;
    fakes::editPath(main)->setText(QStringLiteral("/srv/cd"));
    // An old row and an old caption are put in place first; without them the emptying and the
    // reset at the start of the scan could not be seen.
    main.model().replaceCatalogue(Catalogue({{QStringLiteral("old"), 6, QStringLiteral("1KB"), QStringLiteral("/old")}}));
    main.setWindowTitle(QStringLiteral("Diskory 1.0\u00df20 [/old/ (1KB)]"));

    QSignalSpy progress(&main, &TMainWindow::scanRunningChanged);
    w.button("SBtnStart1")->click();
    // The click returns while the worker is held, so everything down to release() is checked in
    // the middle of the scan.
    ASSERT_TRUE(main.scanRunning());
    // At once: the list is empty, the caption is reset, the status line says so.
    EXPECT_EQ(main.model().rowCount(), 0);
    EXPECT_EQ(main.windowTitle(), main.settings().BaseCaption);
    EXPECT_EQ(main.panelText(0), QStringLiteral("Searching ..."));
    EXPECT_TRUE(main.model().isLocked());
    EXPECT_FALSE(fakes::listView1(main)->header()->sectionsClickable());
    for (const char* name : {"SBtnStart1", "SBtnOpen1", "SBtnSave1", "SBtnDelete1", "SBtnInsert1",
                             "SBtnPrint1", "SBtnPreview1"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(w.button(name)->isEnabled());
    }
    for (const char* name : {"SBtnStop1", "SBtnOptions1", "SBtnAbout1", "SBtnHelp1", "SBtnExit1"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(w.button(name)->isEnabled());
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // Panel 1 counts the folders as the worker reports them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.panelText(1) == QStringLiteral("1"); }, 10000));

    // Options changed now belong to the next scan: the running one took a snapshot.
    main.settings().SearchDepth = 2;
    // The spy is attached before the scan is let go, so the signal cannot pass unnoticed.
    QSignalSpy finished(&main, &TMainWindow::scanFinished);
    scan.release();
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(scan.requests().size(), 1u);
    const ScanInput request = scan.requests().front();
    EXPECT_EQ(request.ScanPath, QStringLiteral("/srv/cd"));
    EXPECT_FALSE(request.OnlyDirectories);
    // Still 7 although the setting is 2 by now.
    EXPECT_EQ(request.SearchDepth, 7);
    EXPECT_EQ(request.Wildcard, QStringLiteral("*.*"));

    EXPECT_FALSE(main.scanRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (const char* name : {"SBtnStart1", "SBtnOpen1", "SBtnSave1", "SBtnPrint1", "SBtnPreview1"})
        EXPECT_TRUE(w.button(name)->isEnabled()) << name;
    EXPECT_FALSE(main.model().isLocked());
    EXPECT_EQ(main.model().rowCount(), 2);
    // The path comes from the result, with its added slash, and the size from its 2048 bytes.
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Diskory 1.0\u00df20 [/srv/cd/ (2KB)]"));
    EXPECT_EQ(main.panelText(0), QStringLiteral("Searching ..."));
    // The result's folder count has replaced the 1 that was reported during the scan.
    EXPECT_EQ(main.panelText(1), QStringLiteral("3"));
    EXPECT_EQ(main.settings().TotalSize, 2048);
}

TEST(MainWindow, StopWindsTheScanDownAndAStopWhenIdleDoesNothing)
{
    HeldScan scan;
    Window w(scan.function());
    TMainWindow& main = *w.main;
    w.button("SBtnStop1")->click();  // idle: nothing visible happens
    EXPECT_EQ(main.panelText(0), QStringLiteral("Ok"));
    EXPECT_FALSE(main.scanRunning());

    QSignalSpy finished(&main, &TMainWindow::scanFinished);
    w.button("SBtnStart1")->click();
    ASSERT_TRUE(main.scanRunning());
    // It does not matter whether the worker is already waiting: the flag is looked at on entering
    // the wait as well as during it.
    w.button("SBtnStop1")->click();
    ASSERT_TRUE(finished.wait(10000));
    // Asserted rather than expected, since the next line reads the second row.
    ASSERT_EQ(main.model().rowCount(), 2);
    EXPECT_EQ(main.model().catalogue()[1].Caption, QStringLiteral("stopped"));
    // The scanned path was "/", which already ends in a slash and is not given another.
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Diskory 1.0\u00df20 [/ (2KB)]"));
}

TEST(MainWindow, EmptyPathScansNothingAndKeepsTheCatalogue)
{
    HeldScan scan;
    Window w(scan.function());
    TMainWindow& main = *w.main;
    main.model().replaceCatalogue(Catalogue({{QStringLiteral("kept"), 6, QStringLiteral("1KB"), QStringLiteral("/k")}}));
    main.setWindowTitle(QStringLiteral("Diskory 1.0\u00df20 [/k/ (1KB)]"));
    fakes::editPath(main)->clear();
    w.button("SBtnStart1")->click();
    EXPECT_FALSE(main.scanRunning());
    // The scan function was not called at all, so the refusal happens before a worker gets a
    // request.
    EXPECT_TRUE(scan.requests().empty());
    EXPECT_EQ(main.panelText(0), QStringLiteral("Please enter a folder."));
    EXPECT_EQ(main.model().rowCount(), 1);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Diskory 1.0\u00df20 [/k/ (1KB)]"));
}

TEST(MainWindow, ExitDuringAScanStopsItAndCloses)
{
    HeldScan scan;  // never released: only the stop can end it
    Window w(scan.function());
    TMainWindow& main = *w.main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QSignalSpy finished(&main, &TMainWindow::scanFinished);
    w.button("SBtnStart1")->click();
    ASSERT_TRUE(main.scanRunning());
    w.button("SBtnExit1")->click();
    // These checks follow the click with no waiting in between, so closing has to stop the scan
    // and wait for its end before it returns.
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(main.scanRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Gives a finish notice that might still be queued the chance to arrive; the count of 0 then
    // shows that a closing window does not announce its scan as finished.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
}

TEST(MainWindow, PrintShowsThePreviewModallyInTheSamplesFonts)
{
    Window w;
    TMainWindow& main = *w.main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    PrintFont changed = main.dialogs().fonts->sampleFonts()[0];
    changed.Points = 14;
    // The font is changed in the font dialog alone. The preview is not told, so it can only know
    // the new size by asking for the samples as it opens.
    main.dialogs().fonts->setSampleFont(0, changed);

    // Stays false if the timer's checks never got as far as a preview, which the closed state at
    // the end would not reveal by itself.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<TFormPrintPrev*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        shown = true;
        // The preview takes the print-font dialog's samples when it is shown.
        EXPECT_EQ(preview->printFonts()[0], changed);
        // Ends the modal loop, and with it the click on the print button that is waiting below.
        preview->findChild<QPushButton*>(QStringLiteral("Exit"))->click();
    });
    w.button("SBtnPrint1")->click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(main.dialogs().printPrev->isVisible());
}

} // namespace
} // namespace diskory
