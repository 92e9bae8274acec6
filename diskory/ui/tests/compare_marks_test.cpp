// "Compare with..." in the window: the marks on the added and changed rows, the panel of removed
// rows, the counts in the status line, the marks through the filter, and what ends them.

#include "diskory/ui/compare_marks.h"

#include "diskory/core/settings.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/list_filter.h"
#include "diskory/ui/main_window.h"
#include "fakes.h"
#include "qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace diskory {
namespace {

using fakes::TestWindow;

// Set against newRows(), this gives one row for each outcome: Docs goes from 3KB to 4KB, a.txt is
// equal, b.txt differs in case, and old.txt has no partner. Together with the added new.txt that
// makes "1 added, 1 removed, 2 changed", so a row altered here alters the counts the tests expect.
Catalogue oldRows()
{
    return Catalogue({
        {"Docs", 2, "3KB", "/Docs"},
        {"a.txt", 6, "10Byte", "/Docs/a.txt"},
        {"b.txt", 6, "2KB", "/Docs/b.txt"},
        {"old.txt", 6, "1KB", "/Docs/old.txt"},
    });
}

// The tests address these rows by position, 0 to 3, so their order matters as much as their
// contents.
Catalogue newRows()
{
    return Catalogue({
        {"Docs", 2, "4KB", "/Docs"},             // another size
        {"a.txt", 6, "10Byte", "/Docs/a.txt"},   // the same
        {"B.TXT", 6, "2KB", "/Docs/B.TXT"},      // the same path but for its case, another caption
        {"new.txt", 6, "1KB", "/Docs/new.txt"},  // added
    });
}

// A file that cannot be opened gives an empty array and no test failure.
QByteArray contentsOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE can only leave a void function; a failure ends this helper
// while the calling test goes on. The file closes when the QFile goes out of scope, so the rows
// are on disk by the time the caller uses them.
void writeCatalogue(const QString& fileName, const Catalogue& rows)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    CatalogueSettings settings;
    ASSERT_TRUE(writeCatalogueFile(file, rows, settings));
}

// What the list draws in a cell: the text, and whether it is bold.
struct Drawn {
    QString text;
    bool bold;
};

// Asks the delegate for its style option directly, so nothing has to be painted. The option first
// takes the list's own font, and the delegate then adjusts it, so bold shows up here as it would
// on screen. The row is counted in the list's model, which matters while a filter is on.
Drawn drawn(QTreeView* list, int row, int column)
{
    auto* delegate = qobject_cast<CompareMarkDelegate*>(list->itemDelegate());
    EXPECT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    option.initFrom(list);
    delegate->initStyleOption(&option, list->model()->index(row, column));
    return {option.text, option.font.bold()};
}

// Joining the names into one string lets a single comparison check the texts, the signs, the order
// and the number of rows.
QString drawnNames(QTreeView* list)
{
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names << drawn(list, row, 0).text;
    return names.join(QLatin1Char(','));
}

// The window holding newRows(), with oldRows() in old.dkx beside it.
struct CompareWindow : TestWindow {
    // The scan function hands back newRows() at once, so a test can run a real scan and still know
    // its result. It uses no member of this struct, as it is passed to the base before the members
    // exist; the temporary folder is ready by the time the body writes into it.
    CompareWindow()
        : TestWindow([](const ScanInput& input, const std::atomic<bool>&, const ScanReport&) {
              ScanResult result;
              result.Scanned = true;
              result.Path = input.ScanPath;
              result.Rows = newRows();
              return result;
          })
    {
        oldFile = folder.filePath(QStringLiteral("old.dkx"));
        writeCatalogue(oldFile, oldRows());
        main->model().replaceCatalogue(newRows());
        list = fakes::listView1(*main);
        marks = main->compareMarks();
        panel = main->findChild<RemovedRowsPanel*>();
    }
    void compare(const QString& fileName)
    {
        // Queued before the action is triggered, because the file request is made and answered
        // while the action runs.
        prompter->fileAnswers.push_back(FileChoice{fileName, 0});
        main->compareAction()->trigger();
    }
    void compare() { compare(oldFile); }

    QTemporaryDir folder;
    QString oldFile;
    QTreeView* list = nullptr;
    CompareMarks* marks = nullptr;
    RemovedRowsPanel* panel = nullptr;
};

TEST(CompareWith, MarksAddedAndChangedRowsListsTheRemovedOnesAndCountsThem)
{
    CompareWindow w;
    ASSERT_NE(w.panel, nullptr);
    // Read before comparing, so that the bytes can be checked again afterwards.
    const QByteArray oldBytes = contentsOf(w.oldFile);
    EXPECT_EQ(w.main->compareAction()->text(), "Compare with...");
    EXPECT_EQ(w.main->compareAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    // Unmarked, the rows are drawn as they are.
    EXPECT_EQ(drawnNames(w.list), "Docs,a.txt,B.TXT,new.txt");
    EXPECT_FALSE(drawn(w.list, 0, 0).bold);

    w.compare();
    ASSERT_EQ(w.prompter->fileRequests.size(), 1u);
    EXPECT_EQ(w.prompter->fileRequests[0].title, "Compare With");
    EXPECT_EQ(w.prompter->fileRequests[0].filters, QStringList{"DISKORY-file (*.dkx)"});
    // The message reads errors[0] only when the assertion fails, and then there is a first
    // element.
    ASSERT_TRUE(w.prompter->errors.empty()) << w.prompter->errors[0].text.toStdString();
    EXPECT_EQ(w.main->panelText(0), "1 added, 1 removed, 2 changed");
    ASSERT_TRUE(w.marks->isShown());
    // Docs is marked for its size and B.TXT for its caption: one differing column is enough once
    // the paths match.
    EXPECT_EQ(w.marks->markOf(0), RowMark::Changed);
    EXPECT_EQ(w.marks->markOf(1), RowMark::None);
    EXPECT_EQ(w.marks->markOf(2), RowMark::Changed);
    EXPECT_EQ(w.marks->markOf(3), RowMark::Added);
    EXPECT_EQ(drawnNames(w.list), "~ Docs,a.txt,~ B.TXT,+ new.txt");
    // Bold reaches the path column too, not just the name that carries the sign.
    EXPECT_TRUE(drawn(w.list, 3, 2).bold);
    EXPECT_EQ(drawn(w.list, 3, 2).text, "/Docs/new.txt");  // only the name gets the sign
    EXPECT_FALSE(drawn(w.list, 1, 0).bold);
    // The row kept for Docs is the one from the file, so its size is 3KB where the catalogue now
    // says 4KB.
    ASSERT_NE(w.marks->oldRowOf(0), nullptr);
    EXPECT_EQ(w.marks->oldRowOf(0)->Size, "3KB");

    // isHidden() tells the panel's own state, so the check does not depend on the window being on
    // screen.
    EXPECT_FALSE(w.panel->isHidden());
    EXPECT_EQ(w.panel->title(), "Rows removed since old.dkx: 1");
    ASSERT_EQ(w.panel->list()->model()->rowCount(), 1);
    EXPECT_EQ(w.panel->list()->model()->index(0, 0).data().toString(), "old.txt");
    EXPECT_EQ(w.panel->list()->model()->index(0, 2).data().toString(), "/Docs/old.txt");

    // Nothing changed in the catalogue or in the file.
    EXPECT_EQ(w.main->model().catalogue(), newRows());
    EXPECT_EQ(contentsOf(w.oldFile), oldBytes);

    // The same catalogue compared with itself: nothing marked, no panel.
    const QString same = w.folder.filePath(QStringLiteral("same.dkx"));
    writeCatalogue(same, newRows());
    // Runs while the first result is still shown, so it also proves that a second comparison
    // replaces the earlier marks and panel.
    w.compare(same);
    EXPECT_EQ(w.main->panelText(0), "0 added, 0 removed, 0 changed");
    EXPECT_EQ(drawnNames(w.list), "Docs,a.txt,B.TXT,new.txt");
    EXPECT_TRUE(w.panel->isHidden());
}

TEST(CompareWith, TheMarksShowThroughTheFilterAndEscClearsThemAfterIt)
{
    CompareWindow w;
    w.main->show();
    w.main->activateWindow();
    // Keyboard shortcuts work only in the active window, so the key sequences below need this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.main.get()));
    w.list->setFocus();
    QTest::keySequence(w.list, QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    EXPECT_EQ(w.prompter->fileRequests.size(), 1u);  // answered with Cancel: nothing happens
    EXPECT_FALSE(w.marks->isShown());
    w.compare();
    ASSERT_TRUE(w.marks->isShown());

    QTest::keySequence(w.list, QKeySequence(QStringLiteral("Ctrl+F")));
    w.main->listFilter()->field()->setText(QStringLiteral("new"));
    // Docs stays in the list although none of its texts contains "new", and both rows keep the
    // signs they had before filtering.
    EXPECT_EQ(drawnNames(w.list), "~ Docs,+ new.txt");

    // One Esc ends one thing: sent to the field it closes the filter and must leave the marks, and
    // only the next one, sent to the list, clears them.
    QTest::keyClick(w.main->listFilter()->field(), Qt::Key_Escape);  // the filter first
    EXPECT_FALSE(w.main->listFilter()->isOpen());
    EXPECT_TRUE(w.marks->isShown());
    QTest::keyClick(w.list, Qt::Key_Escape);  // then the marks
    EXPECT_FALSE(w.marks->isShown());
    EXPECT_TRUE(w.panel->isHidden());
    EXPECT_EQ(drawnNames(w.list), "Docs,a.txt,B.TXT,new.txt");
    EXPECT_EQ(w.main->model().catalogue(), newRows());
}

TEST(CompareWith, AnyChangeOfTheCatalogueEndsTheMarks)
{
    CompareWindow w;
    const QString other = w.folder.filePath(QStringLiteral("other.dkx"));
    writeCatalogue(other, oldRows());
    // The cases share one window, and the loop below gives each of them the same rows and fresh
    // marks.
    const struct Case {
        const char* what;
        std::function<void(CompareWindow&)> change;
    } cases[] = {
        {"rename", [](CompareWindow& c) { c.main->model().setData(c.main->model().index(1, 0), "z"); }},
        {"edit", [](CompareWindow& c) { c.main->model().replaceEntry(1, {"z", 6, "1KB", "/z"}); }},
        {"insert", [](CompareWindow& c) { c.main->model().insertEntry(0, {"H", 0, "0", "/"}); }},
        {"delete", [](CompareWindow& c) { c.main->model().removeEntries({1}); }},
        {"sort", [](CompareWindow& c) { c.main->ListView1ColumnClick(CatalogueModel::SizeColumn); }},
        {"move", [](CompareWindow& c) {
             // Selects the last row and drops it before the first, which gives a real move; a drop
             // that moved nothing would not test the marks.
             c.list->selectionModel()->select(c.main->model().index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
             c.main->ListView1DragDrop(0);
         }},
        {"load", [&](CompareWindow& c) {
             // The comparison made just before this case has used up its own answer, so this one
             // goes to the load.
             c.prompter->fileAnswers.push_back(FileChoice{other, 0});
             c.main->BtnLoadClick();
         }},
        {"scan", [](CompareWindow& c) {
             // The spy is set up before the scan starts, so a quick finish cannot be missed.
             QSignalSpy finished(c.main.get(), &TMainWindow::scanFinished);
             c.main->BtnRunClick();
             EXPECT_FALSE(c.marks->isShown());  // from the start of the scan on
             EXPECT_FALSE(c.main->compareAction()->isEnabled());
             ASSERT_TRUE(finished.wait(10000));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has altered the rows, so they are put back before comparing again.
        w.main->model().replaceCatalogue(newRows());
        w.compare();
        ASSERT_TRUE(w.marks->isShown());
        c.change(w);
        EXPECT_FALSE(w.marks->isShown());
        EXPECT_TRUE(w.panel->isHidden());
        EXPECT_EQ(drawn(w.list, 0, 0).bold, false);
    }
    EXPECT_TRUE(w.prompter->errors.empty());
    EXPECT_TRUE(w.main->compareAction()->isEnabled());
}

TEST(CompareWith, AFileThatDoesNotLoadIsNamedAndMarksNothing)
{
    CompareWindow w;
    const QString bad = w.folder.filePath(QStringLiteral("bad.dkx"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Content of \r\nMyCD\r\n/\r\nnot a number\r\n");
    // Closed here so that the text is written out before the comparison opens the file.
    file.close();
    // A known text in the status line shows below that a failed comparison writes no counts there.
    w.main->setStatusText(QStringLiteral("Ok"));
    w.compare(bad);
    ASSERT_EQ(w.prompter->errors.size(), 1u);
    EXPECT_TRUE(w.prompter->errors[0].text.contains(bad)) << w.prompter->errors[0].text.toStdString();
    EXPECT_FALSE(w.marks->isShown());
    EXPECT_EQ(w.main->panelText(0), "Ok");
    // The dialog offers the last file compared next time.
    w.compare();
    // The name is remembered even though that file failed to load, and the failure does not stop
    // the next comparison from marking rows.
    EXPECT_EQ(w.prompter->fileRequests.back().fileName, bad);
    EXPECT_TRUE(w.marks->isShown());
}

} // namespace
} // namespace diskory
