// The real file dialog behind the prompter, driven as a user would.

#include "diskory/ui/prompter.h"

#include "file_dialog_watch.h"
#include "qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace diskory {
namespace {

// Drives a modal file dialog from inside its own event loop. chooseFile does not return until the
// dialog closes, so a test first queues its user actions with whenDialogShows or arms a
// FileDialogWatch, and only then calls the prompter. The queued code finds the dialog as the
// active modal widget and types, clicks or rejects. What it saw comes back through variables
// captured by reference, and the user's choice through the returned optional.
FileRequest saveRequest(const QString& folder)
{
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.title = QStringLiteral("Save File");
    request.filters = {QStringLiteral("HTML-File (*.htm *.html)"), QStringLiteral("Text (*.txt)"),
                       QStringLiteral("DISKORY-File (*.dkx)")};
    // Matched to filters by position: choosing filter 1, the text type, must add "txt".
    request.suffixes = {QStringLiteral("htm"), QStringLiteral("txt"), QStringLiteral("dkx")};
    request.fileName = folder + QStringLiteral("/content");
    return request;
}

// Runs `user` on the file dialog once it is up.
void whenDialogShows(std::function<void(QFileDialog&)> user)
{
    // The zero timer can fire only once an event loop runs, which here is the one the modal dialog
    // starts. `user` is captured by copy because this function returns before that.
    QTimer::singleShot(0, [user] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
    });
}

void typeNameAndAccept(QFileDialog& dialog, const QString& name)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    // click() runs the dialog's accept handling before it returns, so a caller can check straight
    // afterwards whether the dialog closed or refused the name.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
}

TEST(DialogPrompter, ANameWithoutSuffixGetsTheSuffixOfTheChosenType)
{
    QTemporaryDir dir;
    DialogPrompter prompter;
    // `downs` is both the number of Down presses and the expected filter index: 0 stays on HTML
    // and gives listing.htm, 2 reaches the third type and gives listing.dkx.
    for (int downs = 0; downs < 3; ++downs) {
        SCOPED_TRACE(downs);
        whenDialogShows([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save File"));
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(types->count(), 3);
            types->setFocus();
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            typeNameAndAccept(dialog, QStringLiteral("listing"));
        });
        const auto choice = prompter.chooseFile(nullptr, saveRequest(dir.path()));
        ASSERT_TRUE(choice.has_value());
        const char* const suffixes[] = {"htm", "txt", "dkx"};
        EXPECT_EQ(choice->fileName, dir.path() + "/listing." + suffixes[downs]);
        EXPECT_EQ(choice->filterIndex, downs);
    }
}

TEST(DialogPrompter, OffersTheRememberedTypeAndNameAndCancelGivesNothing)
{
    QTemporaryDir dir;
    DialogPrompter prompter;
    FileRequest request = saveRequest(dir.path());
    request.filterIndex = 2;
    whenDialogShows([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("DISKORY-File (*.dkx)"));
        // The request's fileName is the folder plus "/content"; the edit must show only the last
        // part.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("content"));
        dialog.reject();
    });
    EXPECT_FALSE(prompter.chooseFile(nullptr, request).has_value());
}

TEST(DialogPrompter, EveryDialogDrawsItsListWithoutOpeningAFile)
{
    DialogPrompter prompter;
    struct Case {
        const char* dialog;
        // Blocks until the dialog it opened has closed.
        std::function<void(const QString& folder)> show;
    };
    const Case cases[] = {
        {"load",
         [&](const QString& folder) {
             FileRequest request;
             request.title = QStringLiteral("Load File");
             request.filters = {QStringLiteral("DISKORY-file (*.dkx)")};
             request.suffixes = {QStringLiteral("dkx")};
             // The folder travels in its own field here, while the save case carries it inside
             // fileName.
             request.folder = folder;
             (void)prompter.chooseFile(nullptr, request);
         }},
        {"save", [&](const QString& folder) { (void)prompter.chooseFile(nullptr, saveRequest(folder)); }},
        {"folder chooser",
         [&](const QString& folder) {
             (void)prompter.chooseFolder(nullptr, QStringLiteral("Please choose a folder!"), folder);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // A new watch for each case, so ticks, opened entries and the watched folder start afresh.
        testsupport::FileDialogWatch watch;
        // Must come before show(): the watch's timer is what rejects the dialog, and without it
        // show() would not return.
        watch.arm();
        c.show(watch.folder());
        testsupport::expectDrawnFromNamesOnly(watch.result());
    }
}

TEST(DialogPrompter, OpensInTheGivenFolderWhenTheNameHasNone)
{
    QTemporaryDir dir;
    DialogPrompter prompter;
    FileRequest request = saveRequest(dir.path());
    // Replaces the full path set by saveRequest with a bare name, so that only request.folder can
    // tell the dialog where to open.
    request.fileName = QStringLiteral("content");
    request.folder = dir.path();
    QString opened;
    whenDialogShows([&](QFileDialog& dialog) {
        // Read while the dialog is up, since the prompter hands back nothing after a cancel.
        opened = dialog.directory().absolutePath();
        dialog.reject();
    });
    (void)prompter.chooseFile(nullptr, request);
    EXPECT_EQ(opened, dir.path());
}

TEST(DialogPrompter, ASaveIntoAFolderThatDoesNotExistIsRefusedWhileTheDialogStaysOpen)
{
    QTemporaryDir dir;
    DialogPrompter prompter;
    QString message;
    bool stillOpen = false;
    whenDialogShows([&](QFileDialog& dialog) {
        // Queued before the click below, because the refusal opens a message box with an event
        // loop of its own and click() does not return until that box is closed. This timer fires
        // in that inner loop, where the active modal widget is the box and no longer the file
        // dialog.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            message = box->text();
            box->accept();
        });
        typeNameAndAccept(dialog, QStringLiteral("missing/listing"));
        stillOpen = dialog.isVisible();
        // A second, valid name ends the dialog; otherwise chooseFile would keep waiting. The first
        // type is still selected, hence listing.htm.
        typeNameAndAccept(dialog, QStringLiteral("listing"));
    });
    const auto choice = prompter.chooseFile(nullptr, saveRequest(dir.path()));
    EXPECT_EQ(message, QStringLiteral("The folder %1/missing does not exist.").arg(dir.path()));
    EXPECT_TRUE(stillOpen);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->fileName, dir.path() + QStringLiteral("/listing.htm"));
}

} // namespace
} // namespace diskory
