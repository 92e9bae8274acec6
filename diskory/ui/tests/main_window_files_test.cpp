// Load, save, preview and help through the window, with the prompter seam answering the dialogs.

#include "diskory/ui/main_window.h"

#include "diskory/ui/catalogue_model.h"
#include "as_nobody.h"
#include "fakes.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diskory {
namespace {

using fakes::TestWindow;
using fakes::UrlCatcher;

// Drives a real window through its toolbar buttons and checks what reaches the disk, the status
// line, the dialogs and the URL opener. Each test queues answers on the fake prompter, clicks,
// then reads back the requests and errors the prompter recorded; an answer must be queued before
// the click that uses it. The save tests write sample rows and examine the bytes, and the load
// tests feed such a file to a second window. Failure tests compare rows, caption and settings with
// their state before the click. The type constants are positions in the save dialog's filter list,
// so they must keep its order.
constexpr int kHtmlType = 0;
constexpr int kTextType = 1;
constexpr int kCatalogueType = 2;
constexpr int kCsvType = 3;
constexpr int kJsonType = 4;

Catalogue sampleRows()
{
    // The third name holds the characters HTML has to escape: the preview test looks for it as "b
    // &lt;&amp;&gt;.txt", while JSON output must keep it unchanged.
    return Catalogue({
        {"Docs", 2, "3KB", "/Docs"},
        {"a.txt", 6, "10Byte", "/Docs/a.txt"},
        {"b <&>.txt", 6, "2KB", "/Docs/b <&>.txt"},
    });
}

QByteArray contentsOf(const QString& fileName)
{
    // A file that cannot be opened reads as empty, so a missing file shows up as failed content
    // checks in the callers.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window holding the sample rows as if a scan of /media/cd had just ended.
void fill(TMainWindow& main)
{
    // The path is put in the edit field alone, yet it has to appear in the saved file and return
    // as ScanPath after a load. The size of 3072 bytes is what the JSON header writes as
    // total_size and the caption shows as 3KB.
    main.model().replaceCatalogue(sampleRows());
    main.settings().TotalSize = 3 * 1024;
    fakes::editPath(main)->setText(QStringLiteral("/media/cd/"));
}

TEST(WindowSave, TheChosenTypeAloneDecidesTheWriter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestWindow w;
    fill(*w.main);
    struct Case {
        const char* name;  // deliberately misleading extensions
        int type;
        const char* status;
        // For JSON this is just the start of the output, cut off where the colour values begin;
        // for the other types it is the complete first line.
        const char* firstLine;
    };
    const Case cases[] = {
        {"page.txt", kHtmlType, "Saved as html-file.", "<HTML>"},
        {"listing.html", kTextType, "Saved as text-file.", "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++"},
        {"catalogue.htm", kCatalogueType, "Saved as diskory-file (intern format).", "Content of "},
        {"table.dkx", kCsvType, "Saved as csv-file.", "kind,caption,size,path"},
        {"data.csv", kJsonType, "Saved as json-file.",
         "{\"headline\":\"Content of \",\"cd_name\":\"MyCD\",\"total_size\":3072,\"path\":\"/media/cd/\",\"colors\":"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fileName = dir.filePath(QLatin1String(c.name));
        // One answer serves one click. The type travels beside the name, so "table.dkx" with type
        // 3 must give CSV although its extension belongs to the catalogue format.
        w.prompter->fileAnswers.push_back(FileChoice{fileName, c.type});
        w.button("SBtnSave1")->click();
        EXPECT_EQ(w.main->panelText(0), QLatin1String(c.status));
        const QByteArray bytes = contentsOf(fileName);
        // JSON ends in a bare line feed and is checked by its start and end. The other writers end
        // their first line with CR LF, so that line can be cut out and compared whole, which also
        // catches trailing text.
        if (c.type == kJsonType) {
            EXPECT_TRUE(bytes.startsWith(c.firstLine)) << bytes.left(200).toStdString();
            EXPECT_TRUE(bytes.endsWith("\"path\":\"/Docs/b <&>.txt\"}]}\n"));
        } else {
            EXPECT_EQ(bytes.left(bytes.indexOf("\r\n")), QByteArray(c.firstLine));
        }
    }
    EXPECT_TRUE(w.prompter->errors.empty());
}

TEST(WindowSave, AsksWithTheSaveDialogAndRemembersTheLastChoice)
{
    QTemporaryDir dir;
    TestWindow w;
    fill(*w.main);
    // An empty optional stands for a cancelled dialog. Both requests are recorded, so the second
    // shows what the first answer left behind: filter index 1 instead of 0, and the full chosen
    // path instead of "content".
    w.prompter->fileAnswers = {FileChoice{dir.filePath("first.txt"), kTextType}, std::nullopt};
    w.button("SBtnSave1")->click();
    w.button("SBtnSave1")->click();  // cancelled
    ASSERT_EQ(w.prompter->fileRequests.size(), 2u);
    const FileRequest& first = w.prompter->fileRequests[0];
    EXPECT_EQ(first.mode, FileRequest::Mode::Save);
    EXPECT_EQ(first.title, QStringLiteral("Save File"));
    // The first three types as they always were, then CSV and JSON.
    EXPECT_EQ(first.filters, QStringList({"HTML-File (*.htm *.html)", "Text (*.txt)", "DISKORY-File (*.dkx)",
                                          "CSV (*.csv)", "JSON (*.json)"}));
    EXPECT_EQ(first.suffixes, QStringList({"htm", "txt", "dkx", "csv", "json"}));
    EXPECT_EQ(first.filterIndex, kHtmlType);
    EXPECT_EQ(first.fileName, QStringLiteral("content"));
    const FileRequest& second = w.prompter->fileRequests[1];
    EXPECT_EQ(second.filterIndex, kTextType);
    EXPECT_EQ(second.fileName, dir.filePath("first.txt"));
    // A cancelled save leaves "Saving ..." and writes nothing more.
    EXPECT_EQ(w.main->panelText(0), QStringLiteral("Saving ..."));
    // The listing covers the whole folder, so a second file under another name would fail here
    // too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"first.txt"}));
}

TEST(WindowSave, AFailureNamesTheFileAndChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ordinary file takes the place of a folder, so "plain/out.htm" fails for a different
    // reason than a folder that does not exist.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Case {
        const char* what;
        QString fileName;
    };
    const Case cases[] = {
        {"missing folder", dir.filePath("missing/out.htm")},
        {"folder is a file", dir.filePath("plain/out.htm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int type : {kHtmlType, kTextType, kCatalogueType}) {
            SCOPED_TRACE(type);
            // A new window for each type keeps the error count at one and the remembered file name
            // out of the next round.
            TestWindow w;
            fill(*w.main);
            const QString caption = w.main->windowTitle();
            w.prompter->fileAnswers.push_back(FileChoice{c.fileName, type});
            w.button("SBtnSave1")->click();
            ASSERT_EQ(w.prompter->errors.size(), 1u);
            EXPECT_TRUE(w.prompter->errors[0].text.contains(c.fileName))
                << w.prompter->errors[0].text.toStdString();
            // The status is set before the writing starts and no success text replaces it, so
            // after a failure the line still reads "Saving ...".
            EXPECT_EQ(w.main->panelText(0), QStringLiteral("Saving ..."));
            EXPECT_EQ(w.main->model().catalogue(), sampleRows());
            EXPECT_EQ(w.main->windowTitle(), caption);
            EXPECT_FALSE(QFileInfo::exists(c.fileName));
        }
    }
}

TEST(WindowSave, AFolderThatTakesNoNewFileIsNamedWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    // QTemporaryDir creates its folder for the owner alone. The other user must be able to pass
    // through it, or the save would fail here and not at the locked folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Mode 0555 lets anyone enter and list the folder but takes away the right to create files.
    // Root is not held by these bits, which is why the click has to run as another user.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const QString fileName = locked + QStringLiteral("/out.htm");
    for (int type : {kHtmlType, kTextType, kCatalogueType}) {
        SCOPED_TRACE(type);
        // The window is made here: the child only clicks (it has none of the threads that drawing
        // may hand work to). It returns the error shown and the status line after it.
        TestWindow w;
        fill(*w.main);
        w.prompter->fileAnswers.push_back(FileChoice{fileName, type});
        // Changes made in the child's memory do not reach this process, so the error texts and the
        // status line are joined into one string and handed back. An empty result means the child
        // gave no answer, which must not pass for a save without errors.
        const std::optional<std::string> seen = testsupport::runAsNobody([&] {
            w.button("SBtnSave1")->click();
            QStringList texts;
            for (const fakes::FakePrompter::Error& error : w.prompter->errors)
                texts.append(error.text);
            texts.append(w.main->panelText(0));
            return texts.join(QLatin1Char('\n')).toStdString();
        });
        ASSERT_TRUE(seen.has_value()) << "the save did not run as another user";
        // Comparing the joined text whole also proves that there was exactly one error: a second
        // one would add a line before "Saving ...".
        EXPECT_EQ(QString::fromStdString(*seen),
                  QStringLiteral("Cannot save %1: Cannot create a file in the folder %2: Permission denied\nSaving ...")
                      .arg(fileName, locked));
        EXPECT_FALSE(QFileInfo::exists(fileName));
    }
}

TEST(WindowLoad, LoadsBackWhatWasSavedWithCaptionPathAndStatus)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("cd.dkx");
    {
        // The saving window is gone before the loading one exists, and the second is never filled,
        // so the values checked below can come only from the file.
        TestWindow source;
        fill(*source.main);
        source.main->settings().CDName = QStringLiteral("Holiday");
        source.main->settings().Colours.TableBackColor = rgb(1, 2, 3);
        source.prompter->fileAnswers.push_back(FileChoice{fileName, kCatalogueType});
        source.button("SBtnSave1")->click();
        ASSERT_TRUE(source.prompter->errors.empty());
    }
    TestWindow w;
    TMainWindow& main = *w.main;
    w.prompter->fileAnswers = {FileChoice{fileName, 0}, std::nullopt};
    w.button("SBtnOpen1")->click();
    ASSERT_TRUE(w.prompter->errors.empty());
    EXPECT_EQ(main.model().catalogue(), sampleRows());
    EXPECT_EQ(fakes::editPath(main)->text(), QStringLiteral("/media/cd/"));
    EXPECT_EQ(main.settings().ScanPath, QStringLiteral("/media/cd/"));
    EXPECT_EQ(main.settings().TotalSize, 3 * 1024);
    EXPECT_EQ(main.settings().CDName, QStringLiteral("Holiday"));
    EXPECT_EQ(main.settings().Colours.TableBackColor, rgb(1, 2, 3));
    // The escape takes exactly four hex digits, so the "20" after it stays ordinary text. The 3KB
    // is the loaded total of 3072 divided by 1024.
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Diskory 1.0\u00df20 [/media/cd/ (3KB)]"));
    EXPECT_EQ(main.panelText(0), QStringLiteral("Loaded diskory-file (intern format)."));

    const FileRequest& request = w.prompter->fileRequests[0];
    EXPECT_EQ(request.mode, FileRequest::Mode::Open);
    EXPECT_EQ(request.title, QStringLiteral("Load File"));
    EXPECT_EQ(request.filters, QStringList({"DISKORY-file (*.dkx)"}));
    EXPECT_EQ(request.suffixes, QStringList({"dkx"}));
    EXPECT_TRUE(request.fileName.isEmpty());

    // Cancelling the next load changes nothing; the dialog offers the last file again.
    main.setStatusText(QStringLiteral("Ok"));
    w.button("SBtnOpen1")->click();
    EXPECT_EQ(w.prompter->fileRequests[1].fileName, fileName);
    EXPECT_EQ(main.panelText(0), QStringLiteral("Ok"));
    EXPECT_EQ(main.model().catalogue(), sampleRows());
}

TEST(WindowLoad, AFileThatDoesNotLoadNamesItselfAndChangesNothing)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.dkx");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bad number stands on the third line, after two readable ones. A loader that applied
        // each line as it read it would already have changed the settings, which the CDName check
        // below would notice.
        file.write("Head\r\nCD\r\nnot a number\r\n/x/\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    }
    for (const QString& fileName : {broken, dir.filePath("missing.dkx")}) {
        SCOPED_TRACE(fileName.toStdString());
        TestWindow w;
        TMainWindow& main = *w.main;
        fill(main);
        const QString caption = main.windowTitle();
        // This is a copy, not a reference; a reference would follow the window's settings and make
        // the later comparisons meaningless.
        const CatalogueSettings before = main.settings();
        w.prompter->fileAnswers.push_back(FileChoice{fileName, 0});
        w.button("SBtnOpen1")->click();
        ASSERT_EQ(w.prompter->errors.size(), 1u);
        EXPECT_TRUE(w.prompter->errors[0].text.contains(fileName)) << w.prompter->errors[0].text.toStdString();
        EXPECT_EQ(main.model().catalogue(), sampleRows());
        EXPECT_EQ(main.windowTitle(), caption);
        EXPECT_EQ(fakes::editPath(main)->text(), QStringLiteral("/media/cd/"));
        EXPECT_EQ(main.settings().TotalSize, before.TotalSize);
        EXPECT_EQ(main.settings().CDName, before.CDName);
        // Unlike a failed save, a failed load leaves the earlier status text standing.
        EXPECT_EQ(main.panelText(0), QStringLiteral("Ok"));
    }
}

TEST(WindowLoad, WhatIsNotARegularFileIsRefusedBeforeItIsOpened)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.dkx");
    // Opening a pipe for reading blocks until a writer opens it, so a window that opened the file
    // before checking its kind would hang in the click.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = dir.filePath("link.dkx");
    // The link is named like a catalogue but leads to the pipe, so the check has to look at the
    // target and not at the link itself.
    ASSERT_TRUE(QFile::link(pipe, link));
    // Should the window wait on the pipe after all, a writer comes after a while to end the wait.
    std::atomic<bool> done{false};
    // The thread first waits up to 500 times 10 ms, about five seconds, so a correct run is over
    // before it touches the pipe. After that, a non-blocking open for writing fails at once while
    // nobody reads, and succeeds when a reader is stuck; closing it then gives that reader end of
    // file.
    std::thread writer([&] {
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!done) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // A pipe, a link to one, a character device and a folder must all give the same message, with
    // the path exactly as it was chosen.
    for (const QString& fileName : {pipe, link, QStringLiteral("/dev/null"), dir.path()}) {
        SCOPED_TRACE(fileName.toStdString());
        TestWindow w;
        fill(*w.main);
        const QString caption = w.main->windowTitle();
        w.prompter->fileAnswers.push_back(FileChoice{fileName, 0});
        w.button("SBtnOpen1")->click();
        ASSERT_EQ(w.prompter->errors.size(), 1u);
        EXPECT_EQ(w.prompter->errors[0].text, QStringLiteral("Cannot load %1: Not a regular file").arg(fileName));
        EXPECT_EQ(w.main->model().catalogue(), sampleRows());
        EXPECT_EQ(w.main->windowTitle(), caption);
        EXPECT_EQ(w.main->panelText(0), QStringLiteral("Ok"));
    }
    // The thread's second loop ends only on this flag, so it must be set before the join or the
    // join would never return.
    done = true;
    writer.join();
}

TEST(WindowFiles, LoadAndSaveOpenWhereAFileWasLastChosenUntilEachHasItsOwn)
{
    QTemporaryDir dir;
    const QString loaded = dir.filePath("cd.dkx");
    {
        TestWindow source;
        fill(*source.main);
        source.prompter->fileAnswers.push_back(FileChoice{loaded, kCatalogueType});
        source.button("SBtnSave1")->click();
    }
    TestWindow w;
    fill(*w.main);
    // The answers are used in click order across both dialogs: load, cancelled save, save into
    // sub, cancelled save, cancelled load.
    w.prompter->fileAnswers = {FileChoice{loaded, 0}, std::nullopt, FileChoice{dir.filePath("sub/page.htm"), kHtmlType},
                               std::nullopt, std::nullopt};
    // The folder has to exist before the third click, since a save into a missing folder is an
    // error.
    QDir(dir.path()).mkdir("sub");
    w.button("SBtnOpen1")->click();  // the first dialog of the run: the dialog's own choice
    w.button("SBtnSave1")->click();  // not used yet: where the load found its file
    w.button("SBtnSave1")->click();  // saved into sub/
    w.button("SBtnSave1")->click();  // its own last name
    w.button("SBtnOpen1")->click();  // its own last name, not the save's folder
    const std::vector<FileRequest>& asked = w.prompter->fileRequests;
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].folder, QString());
    EXPECT_EQ(asked[0].fileName, QString());
    // The save dialog has no file of its own yet, so it takes the load's folder but keeps the
    // default name "content".
    EXPECT_EQ(asked[1].folder, dir.path());
    EXPECT_EQ(asked[1].fileName, QStringLiteral("content"));
    EXPECT_EQ(asked[3].fileName, dir.filePath("sub/page.htm"));
    EXPECT_EQ(asked[4].fileName, loaded);
}

TEST(WindowFiles, TheFolderChooserFallsBackOnItsLastAnswerWhenThePathIsNoFolder)
{
    QTemporaryDir dir;
    TestWindow w;
    w.prompter->folderAnswers = {dir.path(), std::nullopt, std::nullopt};
    fakes::button1(*w.main)->click();
    EXPECT_EQ(fakes::editPath(*w.main)->text(), dir.path());
    fakes::button1(*w.main)->click();  // the path field names the folder
    fakes::editPath(*w.main)->setText(QStringLiteral("/no/such/folder"));
    fakes::button1(*w.main)->click();
    // The first start is the field's initial "/". The second is the folder just chosen, read from
    // the field. For the third the field names no folder, so the last answer is used; the
    // cancelled second dialog did not erase it.
    EXPECT_EQ(w.prompter->folderStarts, (std::vector<QString>{QStringLiteral("/"), dir.path(), dir.path()}));
}

// Points the user's cache folder at a temporary one for the life of the object.
class CacheFolder {
public:
    // The flag is kept beside the old value because qgetenv returns an empty array both for an
    // unset variable and for an empty one, and the destructor must restore the right case.
    CacheFolder() : m_old(qgetenv("XDG_CACHE_HOME")), m_hadOld(qEnvironmentVariableIsSet("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", m_dir.path().toLocal8Bit());
    }
    ~CacheFolder()
    {
        // This body runs before m_dir is destroyed, so the variable stops naming the temporary
        // folder before that folder is removed.
        if (m_hadOld)
            qputenv("XDG_CACHE_HOME", m_old);
        else
            qunsetenv("XDG_CACHE_HOME");
    }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

TEST(WindowPreview, WritesThePageAndOpensItWithoutAShell)
{
    // The cache folder is redirected before the window exists, so the page lands in the temporary
    // folder and not in the user's own cache.
    CacheFolder cache;
    UrlCatcher catcher(QStringLiteral("file"));
    TestWindow w;
    fill(*w.main);
    w.main->setStatusText(QStringLiteral("Ok"));
    w.button("SBtnPreview1")->click();
    ASSERT_TRUE(w.prompter->errors.empty()) << w.prompter->errors[0].text.toStdString();
    const QString page = cache.path() + QStringLiteral("/diskory/~temp.htm");
    // The catcher receives the file URL in place of the desktop's handler, so no browser starts
    // during the test.
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(page));
    const QByteArray bytes = contentsOf(page);
    EXPECT_TRUE(bytes.startsWith("<HTML>\r\n"));
    EXPECT_TRUE(bytes.contains("b &lt;&amp;&gt;.txt"));
    // The folder holding the page must not be readable by group or others.
    EXPECT_EQ(QFileInfo(cache.path() + "/diskory").permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // A page with rows sets no status text; an empty catalogue's page does.
    EXPECT_EQ(w.main->panelText(0), QStringLiteral("Ok"));
    w.main->model().clear();
    w.button("SBtnPreview1")->click();
    EXPECT_EQ(w.main->panelText(0), QStringLiteral("Saved as html-file."));
    EXPECT_EQ(catcher.urls.size(), 2u);
}

TEST(WindowPreview, ARefusedPreviewFolderIsShownAndNothingOpens)
{
    CacheFolder cache;
    QTemporaryDir elsewhere;
    // The name the preview folder would use is already taken by a link to another folder. The
    // window must refuse it and not follow it, hence the check below that the target stayed empty.
    ASSERT_TRUE(QFile::link(elsewhere.path(), cache.path() + "/diskory"));
    UrlCatcher catcher(QStringLiteral("file"));
    TestWindow w;
    fill(*w.main);
    w.button("SBtnPreview1")->click();
    ASSERT_EQ(w.prompter->errors.size(), 1u);
    EXPECT_TRUE(w.prompter->errors[0].text.contains(cache.path() + "/diskory"))
        << w.prompter->errors[0].text.toStdString();
    EXPECT_TRUE(catcher.urls.empty());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST(WindowHelp, OpensTheProgramsOwnHelpPage)
{
    UrlCatcher catcher(QStringLiteral("file"));
    TestWindow w;
    w.button("SBtnHelp1")->click();
    ASSERT_TRUE(w.prompter->errors.empty()) << w.prompter->errors[0].text.toStdString();
    ASSERT_EQ(catcher.urls.size(), 1u);
    const QString page = catcher.urls[0].toLocalFile();
    // Only the end of the path is compared, because the folder the help page is found in depends
    // on where the program runs.
    EXPECT_TRUE(page.endsWith(QStringLiteral("/diskory-help.html")));
    EXPECT_TRUE(contentsOf(page).contains("<h1>Diskory</h1>"));
    // F1 anywhere in the window opens it too.
    w.main->show();
    w.main->activateWindow();
    // Shortcuts reach only an active window, so the key press has to wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.main.get()));
    QTest::keyClick(fakes::editPath(*w.main), Qt::Key_F1);
    EXPECT_EQ(catcher.urls.size(), 2u);
    // In the list too, and only once.
    fakes::listView1(*w.main)->setFocus();
    QTest::keyClick(fakes::listView1(*w.main), Qt::Key_F1);
    // One click and two key presses make three openings; were F1 handled by both the list and the
    // window, the count would be four.
    EXPECT_EQ(catcher.urls.size(), 3u);
}

} // namespace
} // namespace diskory
