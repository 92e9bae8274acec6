// Opening a catalogue file by the other ways than the Load dialog: the command line's argument,
// a file dropped onto the window, and the recent files of the Load button's menu.

#include "diskory/ui/main_window.h"

#include "diskory/files/catalogue_file.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/recent_files.h"
#include "fakes.h"
#include "qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace diskory {
namespace {

using fakes::TestWindow;

// These numbers go into the second field of a FileChoice, beside the file name. In the save test
// the names all end in .dkx, so only this number tells the kinds of save apart: a file saved with
// 0 is not remembered, one saved with 2 is.
constexpr int kHtmlType = 0;
constexpr int kCatalogueType = 2;

// A catalogue file with two rows, a total of 3 KB and the path /cd/.
const QByteArray kCatalogueBytes = "Content of \r\nMyCD\r\n3072\r\n/cd/\r\n0\r\n15658734\r\n16777215\r\n10485760\r\n0\r\n"
                                   "12644592\r\n2\r\nDocs\r\n3KB\r\n/Docs\r\n6\r\na.txt\r\n10Byte\r\n/Docs/a.txt\r\n";
// The rows must stay in step with the bytes above. After ten header lines each row takes four
// lines with the number first, as in 2, Docs, 3KB, /Docs, while an entry here starts with the
// name.
const Catalogue kCatalogueRows({{"Docs", 2, "3KB", "/Docs"}, {"a.txt", 6, "10Byte", "/Docs/a.txt"}});
const QString kLoadedCaption = QStringLiteral("Diskory 1.0\u00df20 [/cd/ (3KB)]");
const QString kLoadedStatus = QStringLiteral("Loaded diskory-file (intern format).");

// Each test starts from an empty list of recent files in the test run's own settings.
class Opening : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The test main gives every run a configuration folder of its own.
        ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(QDir::tempPath()));
        // The check above has to come first. If it fails, SetUp returns here and the test body
        // does not run, so a list outside the temporary folder is neither cleared nor written.
        clearRecentFiles(*programSettings());
    }

    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }

    // Leaves the file complete on return, since the QFile closes and flushes when it goes out of
    // scope, and gives back the full path for the window to open. The check is an EXPECT because
    // the fatal ASSERT macros only work in functions that return void.
    QString write(const QString& name, const QByteArray& bytes = kCatalogueBytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    [[nodiscard]] static QStringList recent() { return recentFiles(*programSettings()); }

    // The window as it starts: nothing loaded, nothing scanned.
    static void expectUntouched(const TMainWindow& main)
    {
        EXPECT_TRUE(main.model().catalogue().empty());
        EXPECT_EQ(main.windowTitle(), TMainWindow::startCaption());
        EXPECT_EQ(main.panelText(0), QStringLiteral("Ok"));
        EXPECT_EQ(fakes::editPath(main)->text(), QStringLiteral("/"));
        EXPECT_FALSE(main.scanRunning());
    }

    static void expectLoaded(const TMainWindow& main)
    {
        EXPECT_EQ(main.model().catalogue(), kCatalogueRows);
        EXPECT_EQ(main.windowTitle(), kLoadedCaption);
        EXPECT_EQ(main.panelText(0), kLoadedStatus);
        EXPECT_EQ(fakes::editPath(main)->text(), QStringLiteral("/cd/"));
        EXPECT_EQ(main.settings().CDName, QStringLiteral("MyCD"));
    }

    // Each test gets a folder of its own, deleted with its contents when the fixture goes, so
    // tests can use the same file names.
    QTemporaryDir m_dir;
};

// A scan that holds the window busy until the test lets it end.
struct HeldScan {
    // Atomic because the test sets it while the scan is polling it. The function below keeps a
    // pointer to this object, so a HeldScan is declared before its window and is therefore
    // destroyed after it.
    std::atomic<bool> released{false};
    ScanFunction function()
    {
        return [this](const ScanInput&, const std::atomic<bool>& stop, const ScanReport&) {
            // The window's stop flag ends the wait as well, so the scan can end even when a test
            // never sets released.
            while (!released && !stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return ScanResult{};
        };
    }
};

// ---- The command line's argument ------------------------------------------------------------------

TEST_F(Opening, ACatalogueFileArgumentLoadsAsLoadDoes)
{
    write(QStringLiteral("cd.dkx"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    TestWindow w;
    w.main->openArgument(QStringLiteral("cd.dkx"));  // relative, as typed in a shell
    // The current folder belongs to the whole process, so it is put back before the checks. The
    // recent list must still hold the full path, which shows that the name was resolved while the
    // folder was set.
    QDir::setCurrent(before);
    EXPECT_TRUE(w.prompter->errors.empty());
    expectLoaded(*w.main);
    EXPECT_EQ(recent(), QStringList{path(QStringLiteral("cd.dkx"))});
    // The Load dialog starts at that file next.
    w.button("SBtnOpen1")->click();
    ASSERT_EQ(w.prompter->fileRequests.size(), 1u);
    EXPECT_EQ(w.prompter->fileRequests[0].fileName, path(QStringLiteral("cd.dkx")));
}

TEST_F(Opening, AFolderArgumentGoesIntoThePathFieldUnscanned)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("media/cd"))));
    TestWindow w;
    // A spy counts only the signals sent after it is made, so it has to exist before the argument
    // is opened.
    QSignalSpy started(w.main.get(), &TMainWindow::scanStarted);
    // The "." step and the trailing slash are there to be cleaned away: media/./cd/ must arrive in
    // the field and in the settings as media/cd.
    w.main->openArgument(path(QStringLiteral("media/./cd/")));
    EXPECT_EQ(fakes::editPath(*w.main)->text(), path(QStringLiteral("media/cd")));
    EXPECT_EQ(w.main->settings().ScanPath, path(QStringLiteral("media/cd")));
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(w.prompter->errors.empty());
    EXPECT_TRUE(w.main->model().catalogue().empty());
    EXPECT_EQ(w.main->windowTitle(), TMainWindow::startCaption());
    EXPECT_EQ(w.main->panelText(0), QStringLiteral("Ok"));
    EXPECT_TRUE(recent().isEmpty());
}

TEST_F(Opening, AnArgumentThatDoesNotLoadIsNamedWithItsReason)
{
    // Mode 0600 lets the owner read the pipe, so its kind and not its permissions must be the
    // reason for the refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.dkx"))).constData(), 0600), 0);
    const struct {
        QString argument;
        const char* reason;
    } cases[] = {
        {path(QStringLiteral("missing.dkx")), "No such file or directory"},
        {path(QStringLiteral("missing/cd.dkx")), "No such file or directory"},
        {path(QStringLiteral("pipe.dkx")), "Not a regular file"},  // never opened: it would block
        {QStringLiteral("/dev/null"), "Not a regular file"},
        {write(QStringLiteral("broken.dkx"), "H\r\nN\r\nlots\r\n"), "line 3"},
    };
    // A new window for each case starts with no errors and an untouched state, so exactly one
    // error can be expected every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        TestWindow w;
        w.main->openArgument(c.argument);
        ASSERT_EQ(w.prompter->errors.size(), 1u);
        const QString text = w.prompter->errors[0].text;
        EXPECT_TRUE(text.contains(c.argument) && text.contains(QLatin1String(c.reason))) << text.toStdString();
        EXPECT_EQ(w.prompter->errors[0].title, QCoreApplication::applicationName());  // the usual box
        expectUntouched(*w.main);
    }
    EXPECT_TRUE(recent().isEmpty());
}

// The child opens the file and sends the error text through a pipe, and the parent does the
// checking. A check that fails in the child would be counted only in the child's copy of the test
// state, so the child reports by text and exit status instead.
TEST_F(Opening, AnUnreadableArgumentIsRefusedWithTheSystemsReason)
{
    const QString fileName = write(QStringLiteral("locked.dkx"));
    ASSERT_EQ(::chmod(QFile::encodeName(fileName).constData(), 0), 0);
    TestWindow w;
    // Root reads any file: the open runs in a child process that is an ordinary user.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The child gets a copy of the window, prompter included. What it does there leaves the
    // parent's window as it was.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The groups must go before the user: once the process is an ordinary user it may no
        // longer change them. Changing them needs the rights of root, and without those the child
        // ends with status 3, which the parent reports as a failure.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        w.main->openArgument(fileName);
        QByteArray report = w.prompter->errors.size() == 1 ? w.prompter->errors[0].text.toUtf8() : QByteArray("no error");
        // A changed window replaces the error text, so the parent's comparison fails even if the
        // right message was shown.
        if (w.main->model().rowCount() != 0 || w.main->windowTitle() != TMainWindow::startCaption())
            report = "changed the window";
        // Status 4 means that the report did not go out whole. The child leaves through _exit
        // because a return would take it on into the fixture's cleanup and the remaining tests, as
        // a second process beside the parent.
        const bool written = ::write(pipeEnds[1], report.constData(), std::size_t(report.size())) == report.size();
        ::_exit(written ? 0 : 4);
    }
    ::close(pipeEnds[1]);
    QByteArray report;
    char buffer[512];
    // read() gives 0 only when no write end is open any more, which is why the parent has closed
    // its own first. Otherwise this loop would wait forever. Reading before waitpid() also means
    // the child cannot get stuck on a full pipe.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal, so this
    // is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The comparison is for the whole text, so the child's "no error" and "changed the window"
    // fail here too.
    EXPECT_EQ(QString::fromUtf8(report), QStringLiteral("Cannot load %1: Permission denied").arg(fileName));
}

// ---- Dropping a file onto the window -----------------------------------------------------------

// Drags data over the list, as a file manager would, and drops it where the drag was taken.
// True when the window took the drag.
bool dropOnList(TMainWindow& main, const QMimeData& data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    // A scrolling view receives its mouse and drag events through its viewport, so the events are
    // sent there and not to the list itself.
    QWidget* viewport = fakes::listView1(main)->viewport();
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // A refused drag gets no drop event, as in a real drag. sendEvent() returns after the event
    // has been handled, so the answer can be read at once.
    if (!enter.isAccepted())
        return false;
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);  // never a move: the file stays where it is
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    QCoreApplication::processEvents();  // the file loads once the drop is over
    return true;
}

// The caller owns the result. The drag events only point to it, so it must live until dropOnList()
// has returned.
QMimeData* urlData(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

TEST_F(Opening, ACatalogueFileDroppedOntoTheWindowLoads)
{
    // The ending is in capitals to show that its case does not matter.
    const QString fileName = write(QStringLiteral("Dropped.DKX"));
    TestWindow w;
    w.main->model().replaceCatalogue(Catalogue({{"old", 6, "1KB", "/old"}}));  // replaced without a question
    const std::unique_ptr<QMimeData> data(urlData({QUrl::fromLocalFile(fileName)}));
    ASSERT_TRUE(dropOnList(*w.main, *data));
    EXPECT_TRUE(w.prompter->errors.empty());
    expectLoaded(*w.main);
    EXPECT_EQ(recent(), QStringList{fileName});
    EXPECT_TRUE(QFile::exists(fileName));
}

TEST_F(Opening, DropsOfAnythingButOneCatalogueFileAreRefused)
{
    const QString catalogue = write(QStringLiteral("cd.dkx"));
    const QString other = write(QStringLiteral("cd.txt"));
    // Each case differs from a good drop in one respect. cd.txt holds the same valid bytes under
    // another ending, the two files are the same good file twice, and the last case offers a good
    // file without the copy action.
    const struct {
        const char* what;
        QList<QUrl> urls;
        Qt::DropActions actions;
    } cases[] = {
        {"another type", {QUrl::fromLocalFile(other)}, Qt::CopyAction},
        {"two files", {QUrl::fromLocalFile(catalogue), QUrl::fromLocalFile(catalogue)}, Qt::CopyAction},
        {"not a local file", {QUrl(QStringLiteral("https://example.org/cd.dkx"))}, Qt::CopyAction},
        {"only a move offered", {QUrl::fromLocalFile(catalogue)}, Qt::MoveAction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow w;
        const std::unique_ptr<QMimeData> data(urlData(c.urls));
        EXPECT_FALSE(dropOnList(*w.main, *data, c.actions));
        expectUntouched(*w.main);
    }
    // The list's own rows dragged in from elsewhere are still refused.
    TestWindow w;
    QMimeData rows;
    rows.setData(CatalogueModel::rowsMimeType(), {});
    EXPECT_FALSE(dropOnList(*w.main, rows));

    // While a scan runs Load is disabled, and so is the drop.
    HeldScan scan;
    TestWindow busy(scan.function());
    busy.button("SBtnStart1")->click();
    ASSERT_TRUE(busy.main->scanRunning());
    const std::unique_ptr<QMimeData> data(urlData({QUrl::fromLocalFile(catalogue)}));
    EXPECT_FALSE(dropOnList(*busy.main, *data));
    // The spy is made while the scan is still held, so the end of the scan cannot come before it
    // listens.
    QSignalSpy finished(busy.main.get(), &TMainWindow::scanFinished);
    scan.released = true;
    ASSERT_TRUE(finished.wait(10000));
    // The same data is now taken, which shows that the running scan was the only reason for the
    // refusal.
    EXPECT_TRUE(dropOnList(*busy.main, *data));
    expectLoaded(*busy.main);
}

// ---- Recent files ------------------------------------------------------------------------------

TEST_F(Opening, TheRecentFilesAreTheLastEightNewestFirst)
{
    QSettings settings(path(QStringLiteral("test.conf")), QSettings::IniFormat);
    EXPECT_TRUE(recentFiles(settings).isEmpty());
    // Names with commas, blanks and "&" survive the settings file.
    for (int i = 1; i <= 10; ++i)
        addRecentFile(settings, QStringLiteral("/cds/%1, & more.dkx").arg(i));
    addRecentFile(settings, QStringLiteral("/cds/5, & more.dkx"));  // again: moves to the front
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    addRecentFile(settings, QStringLiteral("sub/../own.dkx"));  // stored absolute
    QDir::setCurrent(before);
    settings.sync();

    const QSettings reread(path(QStringLiteral("test.conf")), QSettings::IniFormat);
    // Ten additions leave 10 to 3, newest first. Adding 5 again gives 5, 10, 9, 8, 7, 6, 4, 3, and
    // own.dkx in front then pushes out 3.
    const QStringList expected = {path(QStringLiteral("own.dkx")), "/cds/5, & more.dkx", "/cds/10, & more.dkx",
                                  "/cds/9, & more.dkx", "/cds/8, & more.dkx", "/cds/7, & more.dkx",
                                  "/cds/6, & more.dkx", "/cds/4, & more.dkx"};
    EXPECT_EQ(recentFiles(reread), expected);
    removeRecentFile(settings, QStringLiteral("/cds/9, & more.dkx"));
    // The list was full with eight entries, so removing one leaves seven and nothing dropped
    // earlier comes back.
    EXPECT_EQ(recentFiles(settings).size(), kRecentFileCount - 1);
    clearRecentFiles(settings);
    EXPECT_TRUE(recentFiles(settings).isEmpty());

    // The program's own list lives in $XDG_CONFIG_HOME/diskory/diskory.conf.
    addRecentFile(*programSettings(), QStringLiteral("/cds/a.dkx"));
    // Opening the file by its path checks both where the list is stored and that it is in INI
    // format.
    const QString conf = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QStringLiteral("/diskory/diskory.conf");
    EXPECT_EQ(recentFiles(QSettings(conf, QSettings::IniFormat)), QStringList{"/cds/a.dkx"});
}

TEST_F(Opening, LoadsAndCatalogueSavesAreRememberedOtherExportsAndFailuresAreNot)
{
    const QString loaded = write(QStringLiteral("loaded.dkx"));
    const QString broken = write(QStringLiteral("broken.dkx"), "H\r\nN\r\nlots\r\n");
    TestWindow w;
    // The answers are used in order, one for each click: the first click loads the good file, the
    // second the broken one.
    w.prompter->fileAnswers = {FileChoice{loaded, 0}, FileChoice{broken, 0}};
    w.button("SBtnOpen1")->click();
    w.button("SBtnOpen1")->click();
    EXPECT_EQ(w.prompter->errors.size(), 1u);
    EXPECT_EQ(recent(), QStringList{loaded});

    // The first name ends in .dkx but is saved as the other type, so the type chosen and not the
    // name decides whether a file is remembered.
    w.prompter->fileAnswers = {FileChoice{path(QStringLiteral("page.dkx")), kHtmlType},
                               FileChoice{path(QStringLiteral("saved.dkx")), kCatalogueType},
                               FileChoice{path(QStringLiteral("missing/x.dkx")), kCatalogueType}};
    for (int i = 0; i < 3; ++i)
        w.button("SBtnSave1")->click();
    // The prompter keeps its errors for the life of the window: one from the broken load above and
    // one from this save make two.
    EXPECT_EQ(w.prompter->errors.size(), 2u);  // the save into a missing folder
    EXPECT_EQ(recent(), QStringList({path(QStringLiteral("saved.dkx")), loaded}));
}

// The entries of the recent files' part of the menu, as shown.
QStringList entryTexts(const QMenu& menu)
{
    // Stops at the first separator, so the commands behind it are left out. A disabled entry is
    // marked in its text, so one comparison checks both the wording and the state.
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            break;
        texts.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    }
    return texts;
}

// The recent files come first in the menu, so the index is also the place in the recent list. An
// index past the end gives a null pointer.
QAction* entry(const QMenu& menu, int index)
{
    return menu.actions().value(index);
}

// Returns once the widget has handled the event, and the tests look at the menu directly
// afterwards. The menu therefore has to open without blocking until it is closed.
void rightClick(QWidget* widget)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
}

TEST_F(Opening, TheLoadButtonsMenuListsTheRecentFilesAndOpensThem)
{
    const QString first = write(QStringLiteral("first.dkx"));
    // Works on a copy of the bytes and changes only the name inside, so CDName later tells which
    // of the two files was loaded.
    const QString second = write(QStringLiteral("a&b.dkx"), QByteArray(kCatalogueBytes).replace("MyCD", "Second"));
    TestWindow w;
    QMenu* menu = w.main->loadMenu();
    ASSERT_NE(menu, nullptr);

    rightClick(w.button("SBtnOpen1"));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(entryTexts(*menu), QStringList{"No Recent Files (disabled)"});
    menu->close();

    w.main->openCatalogue(first);
    w.main->openCatalogue(second);
    rightClick(w.button("SBtnOpen1"));
    ASSERT_TRUE(menu->isVisible());
    // In a menu text "&" marks the next character as the shortcut key, so "&1" makes 1 the key.
    // The "&" in a&b.dkx has to be doubled to be shown as itself.
    EXPECT_EQ(entryTexts(*menu), QStringList({"&1 " + QString(second).replace("&", "&&"), "&2 " + first}));
    // Entry 1 is the older file, first.dkx. Opening it must bring MyCD back in place of Second and
    // move the file to the front of the list.
    entry(*menu, 1)->trigger();
    menu->close();
    EXPECT_EQ(w.main->settings().CDName, QStringLiteral("MyCD"));
    EXPECT_EQ(w.main->panelText(0), kLoadedStatus);
    EXPECT_EQ(recent(), QStringList({first, second}));

    // Clear Recent Files empties the list.
    rightClick(w.button("SBtnOpen1"));
    // Found by its object name, so the test does not depend on its wording or position.
    QAction* clear = menu->findChild<QAction*>(QStringLiteral("ClearRecentFiles"));
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();
    menu->close();
    EXPECT_TRUE(recent().isEmpty());
    EXPECT_TRUE(w.prompter->errors.empty());

    // The menu's own command stands after the recent files.
    const auto* compare = w.main->findChild<QAction*>(QStringLiteral("ActionCompareWith"));
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(menu->actions().back(), compare);
}

TEST_F(Opening, CtrlShiftOOpensTheMenuUnlessLoadIsDisabled)
{
    HeldScan scan;
    TestWindow w(scan.function());
    TMainWindow* main = w.main.get();
    QMenu* menu = main->loadMenu();
    QLineEdit* field = fakes::editPath(*main);
    main->show();
    // The key works wherever the focus is in the window, as Ctrl+O does. The window gets the
    // focus back from the closed menu, as a window manager would give it.
    const auto press = [&] {
        main->activateWindow();
        // Activation arrives through the event loop, so it is waited for. A key sent earlier could
        // miss the window's shortcut.
        EXPECT_TRUE(QTest::qWaitFor([main] {
            return QApplication::activeWindow() == main && QGuiApplication::focusWindow() == main->windowHandle();
        }));
        field->setFocus();
        QTest::keySequence(field, QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        // Read before the menu is closed, which is done after every press so that the next one
        // starts with a closed menu.
        const bool opened = menu->isVisible();
        menu->close();
        return opened;
    };
    EXPECT_TRUE(press());

    w.button("SBtnStart1")->click();
    ASSERT_TRUE(main->scanRunning());
    EXPECT_FALSE(press());
    // The right click must be refused during a scan as the key is, since both lead to the same
    // menu.
    rightClick(w.button("SBtnOpen1"));
    EXPECT_FALSE(menu->isVisible());
    QSignalSpy finished(main, &TMainWindow::scanFinished);
    scan.released = true;
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(press());
}

TEST_F(Opening, ARecentFileThatHasGoneIsRemovedWithAMessage)
{
    const QString kept = write(QStringLiteral("kept.dkx"));
    const QString damaged = write(QStringLiteral("damaged.dkx"), "H\r\nN\r\nlots\r\n");
    const QString gone = path(QStringLiteral("gone.dkx"));
    // The last one added is the newest, so the menu shows gone, damaged, kept. gone.dkx was never
    // written, and the list accepts it all the same.
    for (const QString& name : {kept, damaged, gone})
        addRecentFile(*programSettings(), name);
    TestWindow w;
    QMenu* menu = w.main->loadMenu();

    rightClick(w.button("SBtnOpen1"));
    // All three are listed, so a missing file is noticed only when its entry is chosen, not when
    // the menu is built.
    ASSERT_EQ(entryTexts(*menu).size(), 3);
    entry(*menu, 0)->trigger();  // gone.dkx
    menu->close();
    ASSERT_EQ(w.prompter->errors.size(), 1u);
    EXPECT_EQ(w.prompter->errors[0].text,
              QStringLiteral("Cannot load %1: No such file or directory.\nIt has been removed from the recent files.").arg(gone));
    EXPECT_EQ(recent(), QStringList({damaged, kept}));
    expectUntouched(*w.main);

    // A file that is there but does not load keeps its place.
    rightClick(w.button("SBtnOpen1"));
    ASSERT_EQ(entryTexts(*menu).size(), 2);
    // With gone.dkx removed, entry 0 is now damaged.dkx.
    entry(*menu, 0)->trigger();
    menu->close();
    ASSERT_EQ(w.prompter->errors.size(), 2u);
    EXPECT_TRUE(w.prompter->errors[1].text.contains(QStringLiteral("line 3")));
    // Still the same order: a failed load neither removes the entry nor moves it.
    EXPECT_EQ(recent(), QStringList({damaged, kept}));
    expectUntouched(*w.main);
}

} // namespace
} // namespace diskory
