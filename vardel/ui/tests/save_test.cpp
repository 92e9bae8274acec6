// Save: the file byte for byte under a fixed clock, the field read again while saving, and the
// failures, all through the prompter.

#include "dialog_fixture.h"
#include "file_dialog_watch.h"

#include "vardel/ui/results_save.h"

#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

namespace vardel::uitest {
namespace {

// Month, day, hour, minute and second all have one digit, so the heading shows which are padded:
// 3/9/98 7:05:09 pads only minutes and seconds.
const QDateTime kSavedOn(QDate(1998, 3, 9), QTime(7, 5, 9));

class SaveTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The heading contains the time of saving; with the clock fixed, whole files can be
        // compared byte for byte.
        dialog.setClock([] { return kSavedOn; });
    }

    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    // Saves to the answer given, and waits until the save has ended.
    void save(const QString& to)
    {
        // The answer has to be queued before the click, because the click is what asks the
        // prompter for a file name.
        prompter->answers.push_back(to);
        click("save");
        waitForSave();
    }

    // A save that fails at once, such as on a file that cannot be opened, is over before this is
    // called, and no signal would follow. Hence busy() is tested before each wait, with the spy
    // already attached so that an end during the wait is seen.
    void waitForSave()
    {
        QSignalSpy finished(&dialog.saver(), &ResultsSaver::finished);
        while (dialog.saver().busy())
            ASSERT_TRUE(finished.wait(120'000)) << "the save did not end";
    }

    // Opened without text mode, so the \r\n line ends are compared as they are on disk. The check
    // is an EXPECT because gtest's fatal assertions need a function that returns void.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }

    static QByteArray heading(const char* countLine)
    {
        return QByteArray("\t\t\tVardel\r\n\r\n\r\n\t\tSaved on 3/9/98 7:05:09\r\n\r\n") + countLine
            + "\r\n\r\n";
    }

    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir folder;
};

TEST_F(SaveTest, WritesTheHeadingTheCountLineAndOneNumberedLinePerPrime)
{
    generate("10");
    save(path("ten.txt"));
    EXPECT_EQ(read(path("ten.txt")),
              heading("4 Prime Numbers upto 10") + "(1)\t\t2\r\n(2)\t\t3\r\n(3)\t\t5\r\n(4)\t\t7\r\n");
    EXPECT_TRUE(takeShown().empty());
    // Nothing in the dialog changed, and the same results can be saved again.
    EXPECT_TRUE(button("save")->isEnabled());
    EXPECT_EQ(results()->count(), 4);
    EXPECT_EQ(countLabel()->text(), "4");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The bound itself is not included: 2 is prime, yet a run to 2 finds nothing, and the file
    // ends after the count line.
    generate("2");
    save(path("two.txt"));
    EXPECT_EQ(read(path("two.txt")), heading("0 Prime Numbers upto 2"));
}

TEST_F(SaveTest, TheCountLineTakesTheFieldAsItReadsWhenSaving)
{
    generate("100");
    QByteArray primes;
    // The expected lines are taken from the list on screen, numbered from 1, so the file must hold
    // the same primes in the same order.
    for (qsizetype i = 0; i < results()->count(); ++i)
        primes += "(" + QByteArray::number(i + 1) + ")\t\t" + results()->text(i).toLatin1() + "\r\n";

    // Only the field changes; there is no new run. The file therefore still has the 25 primes
    // below 100 under a count line that says 50.
    setField("50");
    save(path("fifty.txt"));
    EXPECT_EQ(read(path("fifty.txt")), heading("25 Prime Numbers upto 50") + primes);
    EXPECT_TRUE(takeShown().empty());
    // Saving also stores the value it read from the field, just as a run would.
    EXPECT_EQ(dialog.number(), 50u);

    // A field that no longer reads is reported and the number read before goes into the file.
    setField("");
    save(path("empty.txt"));
    EXPECT_EQ(takeShown(), (std::vector<Shown>{{QMessageBox::Warning, "Please enter a positive integer."}}));
    EXPECT_EQ(read(path("empty.txt")), heading("25 Prime Numbers upto 50") + primes);

    // Saving over a file replaces all of it.
    setField("100");
    save(path("fifty.txt"));
    EXPECT_EQ(read(path("fifty.txt")), heading("25 Prime Numbers upto 100") + primes);
}

TEST_F(SaveTest, BigPrimesAndBoundsAreWrittenUnsigned)
{
    generate("3");
    // 2^32 - 1 would print as -1 if it passed through a signed 32-bit integer. The single result,
    // 2, comes from the run to 3.
    setField("4294967295");
    save(path("big.txt"));
    EXPECT_EQ(read(path("big.txt")), heading("1 Prime Numbers upto 4294967295") + "(1)\t\t2\r\n");
}

TEST_F(SaveTest, AFileThatCannotBeOpenedIsNamedAndNothingIsWritten)
{
    generate("10");
    const QString missing = path("no-such-folder/primes.txt");
    save(missing);
    EXPECT_EQ(takeShown(), (std::vector<Shown>{{QMessageBox::Warning, "Failed to open " + missing}}));
    EXPECT_FALSE(QFile::exists(missing));

    // The open fails before the field is read again: only the one message. A folder that looks
    // writable (as /proc does to root) but takes no new file fails at the open itself.
    setField("");
    for (const QString& target : {path("no-such-folder/again.txt"), QStringLiteral("/proc/primes.txt")}) {
        save(target);
        EXPECT_EQ(takeShown(), (std::vector<Shown>{{QMessageBox::Warning, "Failed to open " + target}}));
        // Still the bound from the run above.
        EXPECT_EQ(dialog.number(), 10u);
    }

    // An existing folder is not a file that can be opened for writing, so it takes the same path
    // as a missing one. Afterwards the cursor and the Save button must be back as they were.
    save(folder.path());
    EXPECT_EQ(takeShown(), (std::vector<Shown>{{QMessageBox::Warning, "Failed to open " + folder.path()}}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(button("save")->isEnabled());
}

// A save of every prime below 2^32 (4.9 GB) takes seconds: meanwhile the commands are disabled as
// during a run, the bar moves, and Cancel, Esc and the close box each stop it, leaving the old file
// as it was, no temporary file, and the results for another save.
TEST_F(SaveTest, ASaveInProgressDisablesTheCommandsShowsItsProgressAndCanBeCancelled)
{
    generate("4294967295");
    const QString target = path("primes.txt");
    {
        // The inner scope closes the file, which flushes its content, before the first save can
        // touch it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    QSignalSpy progressed(&dialog.saver(), &ResultsSaver::progress);
    // The three ways share one loop and one target. Each pass relies on the one before it having
    // restored everything: the results, the enabled buttons and the old file.
    const struct {
        const char* way;
        std::function<void()> cancel;
    } ways[] = {
        {"Cancel", [&] { click("cancel"); }},
        {"Esc", [&] { QTest::keyClick(field(), Qt::Key_Escape); }},
        {"close box", [&] { dialog.close(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        prompter->answers.push_back(target);
        click("save");
        // The click returns while the save is still running; the checks below depend on that.
        ASSERT_TRUE(dialog.saver().busy());
        for (const char* name : {"generate", "prime", "clear", "save", "exit"})
            EXPECT_FALSE(button(name)->isEnabled()) << name;
        EXPECT_TRUE(button("cancel")->isEnabled());
        EXPECT_TRUE(button("about")->isEnabled());
        EXPECT_TRUE(field()->isEnabled());
        // The Save button has just been disabled and cannot keep the focus. The field needs it for
        // Esc to reach the dialog.
        EXPECT_TRUE(field()->hasFocus());
        // Enter in the field starts nothing while the save runs.
        QTest::keyClick(field(), Qt::Key_Return);
        EXPECT_FALSE(dialog.runner().busy());

        // A progress signal can arrive while the bar still rounds to 0, so the loop looks at the
        // bar itself and waits for another signal until it moves.
        progressed.clear();
        while (progress()->value() == 0)
            ASSERT_TRUE(progressed.wait(60'000)) << "no progress shown";
        EXPECT_GT(progress()->value(), 0);
        // Below the maximum, so the cancel that follows interrupts a save that is only partly
        // done.
        EXPECT_LT(progress()->value(), ListingRunner::kProgressSteps);

        w.cancel();
        // No event loop runs between the cancel and this line: cancelling must have finished its
        // work by the time it returns, or the checks of the folder below would race with the save.
        EXPECT_FALSE(dialog.saver().busy());
        // Matters most for the close box, which during a save stops the save and leaves the dialog
        // open.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(progress()->value(), 0);
        for (const char* name : {"generate", "prime", "clear", "save", "exit"})
            EXPECT_TRUE(button(name)->isEnabled()) << name;
        EXPECT_FALSE(button("cancel")->isEnabled());
        EXPECT_EQ(results()->count(), 203280221);
        EXPECT_EQ(countLabel()->text(), "203280221");
        // Hidden entries are listed too, since a temporary file may have a name that starts with a
        // dot.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"primes.txt"});
        EXPECT_EQ(read(target), "old content");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Stopping a save is not an error, so none of the three ways shows a message.
    EXPECT_TRUE(takeShown().empty());
}

TEST_F(SaveTest, AFullDiskIsReported)
{
    // On Linux this device opens normally and fails each write with "no space left", so the save
    // gets past the open and fails while writing.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    generate("100");
    save("/dev/full");
    // Critical here, where a failed open gives only a Warning.
    EXPECT_EQ(takeShown(),
              (std::vector<Shown>{{QMessageBox::Critical, "Disk full while accessing /dev/full."}}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(button("save")->isEnabled());
}

TEST_F(SaveTest, CancellingTheSaveAsDialogDoesNothing)
{
    generate("10");
    // An empty optional stands for a chooser closed without a file.
    prompter->answers.push_back(std::nullopt);
    // Reading an empty field would bring up a warning, so the absence of messages below shows that
    // the field is not read until a file has been chosen.
    setField("");
    click("save");
    EXPECT_EQ(prompter->saveDialogs, 1);
    EXPECT_TRUE(takeShown().empty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(dialog.number(), 10u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SaveTest, SaveIsOnlyEnabledByACompletedRun)
{
    EXPECT_FALSE(button("save")->isEnabled());
    generate("10");
    EXPECT_TRUE(button("save")->isEnabled());
    click("clear");
    EXPECT_FALSE(button("save")->isEnabled());
    // The button is disabled at this point, so the click must not get as far as asking for a file
    // name.
    click("save");
    EXPECT_EQ(prompter->saveDialogs, 0);
}

TEST_F(SaveTest, TheRealSaveAsDialogAddsTxtAndAsksBeforeReplacing)
{
    DialogPrompter real;
    QStringList filters;
    QString suffix;
    bool confirms = false;
    // saveFileName() blocks in the chooser's own event loop. The timer is set beforehand and fires
    // inside that loop, where it can operate the chooser; the checks on the captured values wait
    // until the call has returned.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        filters = chooser->nameFilters();
        suffix = chooser->defaultSuffix();
        // The option is a negative one: when it is not set, the chooser asks before replacing a
        // file.
        confirms = !chooser->testOption(QFileDialog::DontConfirmOverwrite);
        chooser->setDirectory(folder.path());
        chooser->selectFile(QStringLiteral("primes"));
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's version, which adds the suffix.
        static_cast<QDialog*>(chooser)->accept();
    });
    const std::optional<QString> chosen = real.saveFileName(&dialog);
    EXPECT_EQ(filters, QStringList{"Text Files (*.txt)"});
    EXPECT_EQ(suffix, "txt");
    EXPECT_TRUE(confirms);
    EXPECT_EQ(chosen, std::optional<QString>(path("primes.txt")));
}

TEST_F(SaveTest, TheRealSaveAsDialogDrawsItsListWithoutOpeningAFile)
{
    DialogPrompter real;
    testsupport::FileDialogWatch watch;
    // Armed before the call, because saveFileName() does not return until the chooser is closed.
    watch.arm([&](QFileDialog& chooser) { chooser.setDirectory(watch.folder()); });
    (void)real.saveFileName(&dialog);
    testsupport::expectDrawnFromNamesOnly(watch.result());
}

TEST_F(SaveTest, TheRealSaveAsDialogRefusesAFolderThatDoesNotExistAndStaysOpen)
{
    DialogPrompter real;
    QString caption;
    QString message;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->setDirectory(folder.path());
        // A second timer for a second modal loop: the click on Save below blocks in the message
        // box, and this one, queued before the click, fires there to read the box and close it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            message = box->text();
            box->accept();
        });
        // A relative name is resolved against the chooser's folder, so the message has to give the
        // full path of "missing" inside the temporary folder.
        chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("missing/primes"));
        chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        // Reached only once the message box has been closed, so it shows that the refusal left the
        // chooser open.
        stillOpen = chooser->isVisible();
        // Ends the chooser's loop without a choice, which makes saveFileName() return nullopt.
        chooser->reject();
    });
    EXPECT_EQ(real.saveFileName(&dialog), std::nullopt);
    EXPECT_EQ(caption, programName());
    EXPECT_EQ(message, QStringLiteral("The folder %1 does not exist.").arg(path("missing")));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(SaveTest, TheRealSaveAsDialogOpensInTheFolderOfTheLastFileChosen)
{
    // Both calls below use this one prompter: the first chooses a file, the second shows where the
    // chooser opens next.
    DialogPrompter real;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // A full path typed into the name field: the dialog itself never went to the folder.
        chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path("primes"));
        chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    });
    ASSERT_EQ(real.saveFileName(&dialog), std::optional<QString>(path("primes.txt")));
    QString opened;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // Read before anything in this second chooser is touched, so it is the folder the prompter
        // opened it in.
        opened = chooser->directory().absolutePath();
        chooser->reject();
    });
    EXPECT_EQ(real.saveFileName(&dialog), std::nullopt);
    EXPECT_EQ(opened, folder.path());
}

} // namespace
} // namespace vardel::uitest
