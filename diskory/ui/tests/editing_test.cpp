// Editing the catalogue through the main window's list and the headline dialog, and the options
// dialog as the window opens it: through the real widgets and the model, with the modal dialogs
// answered from inside their own event loop.

#include "diskory/core/settings.h"
#include "diskory/files/html_page.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/inshline.h"
#include "diskory/ui/main_window.h"
#include "diskory/ui/options.h"
#include "diskory/ui/startup.h"
#include "fakes.h"
#include "qt_printers.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace diskory {
namespace {

// Rows captioned "1" to "n", each with its own size and path.
Catalogue numbered(int count)
{
    // Five rows get the sizes 3KB, 6KB, 2KB, 5KB and 1KB (i * 3 % 7) and paths falling from /d4/f
    // to /d0/f, so the three columns run in different orders. Sizes repeat after seven rows;
    // captions and paths stay unique at any count.
    Catalogue catalogue;
    for (int i = 1; i <= count; ++i)
        catalogue.append({QString::number(i), kPlainEntry, QStringLiteral("%1KB").arg(i * 3 % 7),
                          QStringLiteral("/d%1/f").arg(count - i)});
    return catalogue;
}

// One string holds both the captions and their order, so tests can check a move, an insert or a
// removal with a single comparison.
QString captions(const CatalogueModel& model)
{
    QStringList list;
    for (const CatalogueEntry& row : model.catalogue())
        list << row.Caption;
    return list.join(QLatin1Char(','));
}

// Runs answer(dialog) on the next modal dialog, from inside its event loop.
void whenModal(std::function<void(QWidget*)> answer)
{
    // The zero timer fires in the next event loop to run, which is meant to be the dialog's own.
    // Call this right before the action that opens the dialog: if events are processed in between,
    // the timer finds no dialog and the test fails. One call answers one dialog.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no dialog was opened";
        answer(modal);
        // A dialog that the answer left open is closed here, even after a failed assertion inside
        // it, so that the blocked caller returns and the test does not hang.
        if (modal->isVisible())
            static_cast<QDialog*>(modal)->reject();
    });
}

// Looks through nested children as well. A wrong name or widget type is reported with the name,
// and the null result is still returned to the caller.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs action and counts the modal dialogs it opened, closing each at once.
int modalsOpenedBy(const std::function<void()>& action)
{
    // The timer also fires inside a dialog's own event loop, which is how a dialog gets closed
    // while action() is still blocked in it. Since the dialog is rejected in the same tick that
    // counts it, it is counted once. Unlike whenModal(), this can also prove that no dialog came
    // up.
    int opened = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++opened;
            modal->reject();
        }
    });
    watcher.start(1);
    action();
    // Gives work that was only queued by the action time to run, including a dialog opened late.
    QTest::qWait(50);
    return opened;
}

// Sends a real press and release, so the button's click handling runs as it does for a user.
void clickButton(QWidget* dialog, const char* name)
{
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
}

// The URL handler is called by slot name through Qt's meta-object system. That is why this class
// needs Q_OBJECT, a slot named "open", and the moc include at the end of the file.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Each test gets a new fixture: a window with five numbered rows, a fake prompter and a scan that
// waits until it is released. Tests act on the list or the window and then read the result from
// the model and the status line.
class Editing : public testing::Test {
protected:
    Editing()
    {
        auto fake = std::make_unique<fakes::FakePrompter>();
        // Taken before the prompter is moved into the window; from then on this pointer only
        // observes it.
        prompter = fake.get();
        main = createWindows(std::move(fake), scanFunction());
        list = fakes::listView1(*main);
        model().replaceCatalogue(numbered(5));
    }
    // A test may end, or fail, with its scan still waiting, so the scan is let go here.
    ~Editing() override { releaseScan(); }

    CatalogueModel& model() { return main->model(); }
    // Replaces the selection with whole rows. The list's current row is not set by this, which
    // matters where a command has to choose between the current and the selected row.
    void select(std::initializer_list<int> rows)
    {
        list->selectionModel()->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(model().index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void key(Qt::Key k) { QTest::keyClick(list, k); }
    // The in-place editor is a line edit inside the list's viewport. Qt hides a closed editor and
    // deletes it later, so one that is merely found may already be finished; hidden ones do not
    // count.
    bool captionEditorOpen() const
    {
        const auto editors = list->viewport()->findChildren<QLineEdit*>();
        return std::any_of(editors.begin(), editors.end(), [](QLineEdit* e) { return !e->isHidden(); });
    }
    // Null when no editor is open, so tests assert captionEditorOpen() before they use the result.
    QLineEdit* captionEditor() const
    {
        for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>())
            if (!editor->isHidden())
                return editor;
        return nullptr;
    }

    // A scan that holds until released, so the window's state during a scan can be tried.
    ScanFunction scanFunction()
    {
        // The result does not depend on the input: three numbered rows come back whatever path was
        // entered. Once released, the flag stays set, so a later scan would not wait at all.
        return [this](const ScanInput&, const std::atomic<bool>& stop, const ScanReport&) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_released || stop.load(); });
            ScanResult result;
            result.Scanned = true;
            result.Rows = numbered(3);
            return result;
        };
    }
    void releaseScan()
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so that the scan cannot check the flag, miss this change and then
        // sleep through the notification.
        m_released = true;
        m_changed.notify_all();
    }

    fakes::FakePrompter* prompter = nullptr;
    std::unique_ptr<TMainWindow> main;
    QTreeView* list = nullptr;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
};

TEST_F(Editing, InsertPutsAHeadlineBeforeTheSelectedRowWithCodeLevelMinusOne)
{
    // Two rows are selected to show that the insert goes before the first one, row 1, and happens
    // once.
    select({1, 3});
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Insert or Edit Headline");
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit")->text(), "");
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit2")->text(), "0");
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit3")->text(), "/");
        QTest::keyClicks(child<QLineEdit>(dialog, "Edit"), "Music");
        child<QSpinBox>(dialog, "Edit1")->setValue(7);
        clickButton(dialog, "BtnOk");
    });
    QTest::mouseClick(fakes::barButton(*main, "SBtnInsert1"), Qt::LeftButton);
    EXPECT_EQ(captions(model()), "1,Music,2,3,4,5");
    // Level 7 is stored as 6, the value of a plain entry: the dialog counts levels from 1 and the
    // catalogue from 0. Size and path keep the dialog's defaults, "0" and "/".
    EXPECT_EQ(model().catalogue()[1], (CatalogueEntry{"Music", kPlainEntry, "0", "/"}));
    EXPECT_EQ(main->panelText(0), "Item inserted.");
    EXPECT_EQ(main->selectedRows(), (std::vector<int>{2, 4}));  // still on the rows "2" and "4"

    // The Insert key runs the same command; the dialog shows the level last left in it.
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(child<QSpinBox>(dialog, "Edit1")->value(), 7);
        QTest::keyClicks(child<QLineEdit>(dialog, "Edit"), "Top");
        child<QSpinBox>(dialog, "Edit1")->setValue(1);
        clickButton(dialog, "BtnOk");
    });
    // The selection is now on rows 2 and 4, so "Top" goes in at row 2, right behind "Music". Its
    // level 1 is stored as 0.
    key(Qt::Key_Insert);
    EXPECT_EQ(captions(model()), "1,Music,Top,2,3,4,5");
    EXPECT_EQ(model().catalogue()[2].StateIndex, 0);

    // Cancel leaves everything as it was.
    main->setStatusText("Ok");
    whenModal([](QWidget* dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, "Edit"), "Nothing");
        clickButton(dialog, "BtnCancel");
    });
    key(Qt::Key_Insert);
    EXPECT_EQ(captions(model()), "1,Music,Top,2,3,4,5");
    EXPECT_EQ(main->panelText(0), "Ok");

    // Without a selected row no dialog opens at all.
    list->selectionModel()->clearSelection();
    // No answer is prepared here: a dialog opening by mistake would block the test. The count
    // stays at 7, the five first rows and two inserts.
    main->BtnInsertClick();
    EXPECT_EQ(model().rowCount(), 7);
}

TEST_F(Editing, AHeadlineInsertedAtLevel7IsExportedAsATableRow)
{
    select({0});
    whenModal([](QWidget* dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, "Edit"), "Loose");
        child<QSpinBox>(dialog, "Edit1")->setValue(7);
        clickButton(dialog, "BtnOk");
    });
    main->BtnInsertClick();
    QBuffer page;
    page.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeHtmlPage(page, model().catalogue(), main->settings()));
    // Level 7 makes the new row a plain entry, so it is written as a table row with the default
    // size and path, and not as a headline.
    EXPECT_TRUE(page.data().contains("<tr><td> Loose <td> 0 <td> / </tr>"));
    EXPECT_FALSE(page.data().contains("[Loose]"));
}

TEST_F(Editing, DoubleClickEditsTheSelectedRowInTheHeadlineDialog)
{
    model().replaceCatalogue(Catalogue({{"Docs", 2, "3KB", "/Docs"}, {"a.txt", kPlainEntry, "10Byte", "/Docs/a.txt"}}));
    // A copy, so that later edits of the model leave it as it was.
    const Catalogue before = model().catalogue();
    select({1});
    // Mouse events of a list go to its viewport, and visualRect() gives the position in the
    // viewport's coordinates.
    const QPoint onRow = list->visualRect(model().index(1, 0)).center();

    // A plain row shows level 7; confirming the fields unchanged leaves the row as it was.
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit")->text(), "a.txt");
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit2")->text(), "10Byte");
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit3")->text(), "/Docs/a.txt");
        EXPECT_EQ(child<QSpinBox>(dialog, "Edit1")->value(), 7);
        clickButton(dialog, "BtnOk");
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(model().catalogue(), before);

    whenModal([](QWidget* dialog) {
        child<QLineEdit>(dialog, "Edit2")->setText("big");
        child<QSpinBox>(dialog, "Edit1")->setValue(2);
        clickButton(dialog, "BtnCancel");
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onRow);
    // The fields were changed before Cancel, so this shows that nothing reaches the model until
    // the dialog is confirmed.
    EXPECT_EQ(model().catalogue(), before);

    main->setStatusText("Ok");
    whenModal([](QWidget* dialog) {
        child<QLineEdit>(dialog, "Edit")->setText("b.txt");
        child<QLineEdit>(dialog, "Edit2")->setText("any text");
        child<QLineEdit>(dialog, "Edit3")->setText("/B");
        child<QSpinBox>(dialog, "Edit1")->setValue(2);
        clickButton(dialog, "BtnOk");
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onRow);
    // Level 2 becomes 1 in the catalogue, and the size is taken as free text without being parsed.
    // Unlike an insert from the button, an edit leaves the status line alone.
    EXPECT_EQ(model().catalogue()[1], (CatalogueEntry{"b.txt", 1, "any text", "/B"}));
    EXPECT_EQ(main->panelText(0), "Ok");
    EXPECT_FALSE(captionEditorOpen());
}

TEST_F(Editing, ReturnAndEnterInTheListEditTheSelectedRow)
{
    // The main Return key and the Enter key of the number pad have different key codes, so both
    // are tried.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(k);
        model().replaceCatalogue(numbered(5));
        select({2, 4});
        whenModal([](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Insert or Edit Headline");
            EXPECT_EQ(child<QLineEdit>(dialog, "Edit")->text(), "3");  // the first selected row
            child<QLineEdit>(dialog, "Edit")->setText("three");
            clickButton(dialog, "BtnOk");
        });
        key(k);
        EXPECT_EQ(captions(model()), "1,2,three,4,5");
    }
    // Without a selected row no dialog opens.
    list->selectionModel()->clearSelection();
    // whenModal() would report a failure if no dialog came, so the absence of one is checked by
    // counting.
    EXPECT_EQ(modalsOpenedBy([&] { key(Qt::Key_Return); }), 0);
}

TEST_F(Editing, ReturnWhileACaptionIsEditedOnlyConfirmsTheEdit)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    select({1});
    key(Qt::Key_F2);
    ASSERT_TRUE(captionEditorOpen());
    QLineEdit* editor = captionEditor();
    editor->selectAll();
    QTest::keyClicks(editor, "renamed");
    // The Return belongs to the editor and must not reach the list as its edit command as well.
    // The wait inside modalsOpenedBy() also lets the queued commit run, so the caption can be
    // checked right after.
    EXPECT_EQ(modalsOpenedBy([&] { QTest::keyClick(editor, Qt::Key_Return); }), 0);
    EXPECT_FALSE(captionEditorOpen());
    EXPECT_EQ(captions(model()), "1,renamed,3,4,5");

    // Sent to the list itself while the edit box is open, Return and Enter change nothing either.
    key(Qt::Key_F2);
    ASSERT_TRUE(captionEditorOpen());
    EXPECT_EQ(modalsOpenedBy([&] {
                  for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
                      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
                      QApplication::sendEvent(list, &press);
                  }
              }),
              0);
    EXPECT_TRUE(captionEditorOpen());
    EXPECT_EQ(captions(model()), "1,renamed,3,4,5");
}

TEST_F(Editing, ColumnsFitTheirContentsAfterAnInsertAnEditAndARename)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QHeaderView* header = list->header();
    // Wide enough for a row's whole text: its icon (the Name column), its text and a margin.
    const auto fits = [&](int column, const QString& text) {
        const int icon = column == CatalogueModel::NameColumn ? list->iconSize().width() : 0;
        return header->sectionSize(column) >= icon + list->fontMetrics().horizontalAdvance(text);
    };
    const QString caption = "A headline far wider than any caption of the list so far";
    const QString size = "a size text typed by hand, longer than the column";
    const QString path = "/a/path/typed/by/hand/that/is/much/longer/than/the/column";
    select({1});
    whenModal([&](QWidget* dialog) {
        child<QLineEdit>(dialog, "Edit")->setText(caption);
        clickButton(dialog, "BtnOk");
    });
    main->BtnInsertClick();
    // Without the new caption in the model, the width check below would prove nothing.
    ASSERT_EQ(model().catalogue()[1].Caption, caption);
    EXPECT_TRUE(fits(CatalogueModel::NameColumn, caption)) << header->sectionSize(0);

    // The insert moved the later rows down by one, so this is the row "3", and the row "4" is now
    // at index 4.
    select({3});
    whenModal([&](QWidget* dialog) {
        child<QLineEdit>(dialog, "Edit2")->setText(size);
        child<QLineEdit>(dialog, "Edit3")->setText(path);
        clickButton(dialog, "BtnOk");
    });
    main->ListView1DblClick();
    EXPECT_TRUE(fits(CatalogueModel::SizeColumn, size)) << header->sectionSize(1);
    EXPECT_TRUE(fits(CatalogueModel::PathColumn, path)) << header->sectionSize(2);

    // Longer than the caption the column already fits, so the column has to grow once more for the
    // check to pass.
    const QString renamed = caption + ", renamed to something longer still";
    select({4});
    key(Qt::Key_F2);
    ASSERT_TRUE(captionEditorOpen());
    captionEditor()->setText(renamed);
    QTest::keyClick(captionEditor(), Qt::Key_Return);
    // The delegate commits on Return through a queued call, so neither the caption nor the width
    // has changed before events are processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(model().catalogue()[4].Caption, renamed);
    EXPECT_TRUE(fits(CatalogueModel::NameColumn, renamed)) << header->sectionSize(0);
}

TEST_F(Editing, DeleteRemovesEverySelectedRowTheButtonSaysSo)
{
    main->setStatusText("Ok");
    select({0, 2, 4});
    // Rows 0, 2 and 4 are removed as they were numbered before the deletion, which leaves "2" and
    // "4". The key does not touch the status text; the button below does.
    key(Qt::Key_Delete);
    EXPECT_EQ(captions(model()), "2,4");
    EXPECT_EQ(main->panelText(0), "Ok");

    select({0, 1});
    QTest::mouseClick(fakes::barButton(*main, "SBtnDelete1"), Qt::LeftButton);
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(main->panelText(0), "Item(s) deleted.");

    model().replaceCatalogue(numbered(3));
    main->setStatusText("Ok");
    list->selectionModel()->clearSelection();
    QTest::mouseClick(fakes::barButton(*main, "SBtnDelete1"), Qt::LeftButton);
    EXPECT_EQ(model().rowCount(), 3);
    // The button writes its text even with no row selected, while the rows stay untouched.
    EXPECT_EQ(main->panelText(0), "Item(s) deleted.");
}

TEST_F(Editing, F2EditsTheCaptionInPlaceAndTheListKeysWaitWhileItIsOpen)
{
    select({1, 3});
    // NoUpdate moves the current row to 4 and leaves rows 1 and 3 selected, so current and
    // selected rows differ and the test can tell which one F2 takes.
    list->selectionModel()->setCurrentIndex(model().index(4, 0), QItemSelectionModel::NoUpdate);
    key(Qt::Key_F2);
    ASSERT_TRUE(captionEditorOpen());
    EXPECT_EQ(captionEditor()->text(), "2");  // the first selected row, not the current one

    for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F2}) {
        // Sent to the list itself and not to the editor, to reach the list's own key handling
        // while the editor is open.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
    }
    EXPECT_EQ(captions(model()), "1,2,3,4,5");

    QLineEdit* editor = captionEditor();
    editor->selectAll();
    QTest::keyClicks(editor, "renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the list commits the edit once the editor is done with the key
    EXPECT_FALSE(captionEditorOpen());
    EXPECT_EQ(captions(model()), "1,renamed,3,4,5");
    // Only the caption changes; the other columns are not editable in place.
    EXPECT_FALSE(model().flags(model().index(1, 1)) & Qt::ItemIsEditable);

    // Without a selected row F2 opens nothing.
    list->selectionModel()->clearSelection();
    key(Qt::Key_F2);
    EXPECT_FALSE(captionEditorOpen());
}

TEST_F(Editing, F1OpensTheHelpEvenWhileACaptionIsEdited)
{
    UrlCatcher catcher;
    // Catches links to local files in this process, so no browser or viewer starts during the
    // test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    key(Qt::Key_F1);
    select({0});
    key(Qt::Key_F2);
    ASSERT_TRUE(captionEditorOpen());
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(list, &f1);
    // Given back before the checks, because a failing ASSERT ends the test and skips whatever
    // follows it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // One address from the F1 without an editor, and one from the F1 sent while the editor was
    // open.
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_TRUE(catcher.urls[0].toLocalFile().endsWith("diskory-help.html"));
}

TEST_F(Editing, AClickOnTheCaptionOfASelectedRowEditsIt)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const QPoint onRow2 = list->visualRect(model().index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRow2);  // selects it
    EXPECT_EQ(main->selectedRows(), std::vector<int>{1});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRow2);  // edits it, after a pause
    // Qt delays an edit started by a click on a selected item, so that a double click can still be
    // recognised. The editor therefore appears later and has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return captionEditorOpen(); }, 5000));
    EXPECT_EQ(captionEditor()->text(), "2");
}

TEST_F(Editing, SortingByAColumnGivesTheSameOrderEveryTimeAndKeepsTheSelection)
{
    // Watches the model's signals and indexes during the sorts, and aborts the test at the first
    // inconsistency.
    QAbstractItemModelTester tester(&model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model().replaceCatalogue(Catalogue({{"b", 6, "2KB", "/x/b"},
                                        {"Docs", 2, "3MB", "/Docs"},
                                        {"a", 6, "500Byte", "/x/a"},
                                        {"c", 6, "2KB", "/a"}}));
    select({1});
    const struct {
        int column;
        const char* expected;
    } cases[] = {{0, "a,b,c,Docs"}, {1, "Docs,b,c,a"}, {2, "c,Docs,a,b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The second click on the same column must repeat the order and not reverse it.
        for (int click = 0; click < 2; ++click) {
            QHeaderView* header = list->header();
            const QPoint onSection(header->sectionViewportPosition(c.column) + 5, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onSection);
            EXPECT_EQ(captions(model()), c.expected);
        }
        // The selection follows its row.
        ASSERT_EQ(main->selectedRows().size(), 1u);
        EXPECT_EQ(model().catalogue()[std::size_t(main->selectedRows().front())].Caption, "Docs");
    }
    // No arrow is shown in the header, even after the clicks.
    EXPECT_FALSE(list->header()->isSortIndicatorShown());
}

TEST_F(Editing, DroppingMovesTheSelectedRowsBeforeTheTarget)
{
    QAbstractItemModelTester tester(&model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A target is a row number from before the move. Dropping row 0 on row 3 puts "1" before "4"
    // and gives 2,3,1,4,5; dropping rows 3 and 4 on row 1 puts "4" and "5" before "2", in their
    // old order.
    const struct {
        std::initializer_list<int> selected;
        int target;
        const char* expected;
    } cases[] = {
        {{3, 4}, 1, "1,4,5,2,3"},
        {{0}, 3, "2,3,1,4,5"},
        {{0, 2, 4}, 2, "2,1,5,3,4"},  // onto a selected row: it stays, the others come before it
        {{1}, -1, "1,2,3,4,5"},       // no target row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        model().replaceCatalogue(numbered(5));
        const Catalogue before = model().catalogue();
        select(c.selected);
        main->ListView1DragDrop(c.target);
        EXPECT_EQ(captions(model()), c.expected);
        // A completed drop clears the selection; the case without a target row is left out of this
        // check.
        if (c.target >= 0) {
            EXPECT_TRUE(main->selectedRows().empty());
        }
        // Rows move whole: every row is still there once, with its size and path.
        for (const CatalogueEntry& row : before)
            EXPECT_EQ(std::count(model().catalogue().begin(), model().catalogue().end(), row), 1);
    }
}

TEST_F(Editing, DropsFromOutsideTheListAreRefused)
{
    select({0});
    QMimeData data;
    // The data carry the list's own type, so a matching type is not enough for a drop to be
    // accepted.
    data.setData(CatalogueModel::rowsMimeType(), {});
    const QPoint onRow4 = list->visualRect(model().index(3, 0)).center();
    QDragMoveEvent over(onRow4, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &over);
    EXPECT_FALSE(over.isAccepted());
    QDropEvent drop(QPointF(onRow4), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    EXPECT_EQ(captions(model()), "1,2,3,4,5");
    // The drag's source decides: none is refused, and the list itself is accepted. The events
    // above were built by hand, without a running drag, so they have no source.
    EXPECT_FALSE(main->ListView1DragOver(nullptr));
    EXPECT_TRUE(main->ListView1DragOver(list));
}

TEST_F(Editing, NothingEditsTheCatalogueWhileAScanRuns)
{
    fakes::editPath(*main)->setText("/tmp");
    QTest::mouseClick(fakes::barButton(*main, "SBtnStart1"), Qt::LeftButton);
    // The scan is held in scanFunction() from here until releaseScan(), so the checks in between
    // meet a scan that is truly running.
    ASSERT_TRUE(main->scanRunning());
    // The scan cleared the list; rows that arrive by other ways (none do) must stay as they are.
    model().setLocked(false);
    model().replaceCatalogue(numbered(5));
    model().setLocked(true);
    select({1, 2});
    main->setStatusText("Searching ...");

    key(Qt::Key_Delete);
    key(Qt::Key_Insert);
    key(Qt::Key_F2);
    main->BtnDeleteClick();
    main->BtnInsertClick();
    main->ListView1DblClick();
    main->ListView1ColumnClick(0);
    main->ListView1DragDrop(4);
    EXPECT_FALSE(main->ListView1DragOver(list));
    EXPECT_FALSE(model().setData(model().index(0, 0), "x"));
    EXPECT_FALSE(captionEditorOpen());
    EXPECT_EQ(captions(model()), "1,2,3,4,5");
    EXPECT_EQ(main->panelText(0), "Searching ...");

    // Created before the release, so that the signal cannot come before anyone listens.
    QSignalSpy finished(main.get(), &TMainWindow::scanFinished);
    releaseScan();
    ASSERT_TRUE(finished.wait(10000));
    select({0});
    key(Qt::Key_Delete);
    // The scan brought its own three rows, "1" to "3". Deleting the first one shows that editing
    // works again after the scan.
    EXPECT_EQ(captions(model()), "2,3");
}

TEST_F(Editing, OptionsOpenedByTheWindowShowTheSettingsAndKeepControlsOnCancel)
{
    auto* options = main->dialogs().options;
    // Stands in for the colour dialog, so a click on a colour button yields this colour at once
    // and no second modal dialog opens.
    options->setColourChooser([](const QColor&, QWidget*) { return QColor(9, 9, 9); });
    ColourSet loaded;
    loaded.HeadBackColor = rgb(1, 2, 3);
    main->settings().Colours = loaded;  // as a catalogue load leaves them

    whenModal([](QWidget* dialog) {
        // The colour was changed in the settings while the dialog was closed, so this shows that
        // opening it reads the settings again.
        EXPECT_EQ(child<QLabel>(dialog, "TextHead")->palette().color(QPalette::Window), QColor(1, 2, 3));
        QLineEdit* cd = child<QLineEdit>(dialog, "EditCDName");
        cd->selectAll();
        QTest::keyClicks(cd, "Holiday");
        clickButton(dialog, "BtnChgBG3");
        clickButton(dialog, "BtnCancel");
    });
    QTest::mouseClick(fakes::barButton(*main, "SBtnOptions1"), Qt::LeftButton);
    // Cancel drops the colour chosen with BtnChgBG3.
    EXPECT_EQ(main->settings().Colours, loaded);
    QBuffer page;
    page.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeHtmlPage(page, model().catalogue(), main->settings()));
    // The name typed before Cancel is kept all the same and reaches the exported page; only the
    // colours go back.
    EXPECT_TRUE(page.data().contains("'Holiday'"));

    whenModal([](QWidget* dialog) {
        clickButton(dialog, "BtnChgBG3");
        clickButton(dialog, "BtnOk");
    });
    main->BtnOptionClick();
    // The same button followed by OK does store the colour, as the document background.
    EXPECT_EQ(main->settings().Colours.DocBackColor, rgb(9, 9, 9));
}

// The model's own editing calls, checked by Qt's model tester through each kind of change.
TEST(CatalogueModelEditing, EveryChangeKeepsTheModelConsistent)
{
    CatalogueModel model;
    // Attached while the model is empty, so that the first fill is checked as well.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.replaceCatalogue(numbered(300));
    EXPECT_TRUE(model.insertEntry(0, {"first", 0, "0", "/"}));
    // An insert at rowCount() appends; one position further is refused on the next line. With both
    // inserts the 300 rows become 302.
    EXPECT_TRUE(model.insertEntry(model.rowCount(), {"last", 6, "0", "/"}));
    EXPECT_FALSE(model.insertEntry(model.rowCount() + 1, {}));
    EXPECT_TRUE(model.replaceEntry(1, {"one", 3, "1KB", "/1"}));
    EXPECT_EQ(model.rowCount(), 302);

    // A few ranges one by one, many scattered rows at once: the same rows go either way.
    EXPECT_TRUE(model.removeEntries({5, 3, 4, 4, 200}));
    EXPECT_EQ(model.rowCount(), 298);
    std::vector<int> everyThird;
    for (int row = 0; row < model.rowCount(); row += 3)
        everyThird.push_back(row);
    // Worked out on the spot, before the removal, while the row numbers still match everyThird. Of
    // 298 rows, the 100 at 0, 3, up to 297 go and 198 stay.
    const QString expectedAfter = [&] {
        QStringList kept;
        for (int row = 0; row < model.rowCount(); ++row)
            if (row % 3 != 0)
                kept << model.catalogue()[std::size_t(row)].Caption;
        return kept.join(',');
    }();
    EXPECT_TRUE(model.removeEntries(everyThird));
    EXPECT_EQ(captions(model), expectedAfter);
    // With no valid row in the list nothing is removed, and the call says so.
    EXPECT_FALSE(model.removeEntries({-1, 100000}));
    EXPECT_TRUE(model.removeRows(0, 2));
    // Starts at the last row but asks for two, so the range runs past the end and is refused.
    EXPECT_FALSE(model.removeRows(model.rowCount() - 1, 2));

    EXPECT_TRUE(model.sortBy(SortColumn::Size));
    EXPECT_TRUE(model.moveEntriesBefore({0, 7, 9}, 3));
    // The target has to be an existing row, so rowCount() is refused here although an insert
    // accepts it.
    EXPECT_FALSE(model.moveEntriesBefore({2}, model.rowCount()));
    // A row moved before itself would change nothing, and that is reported as false.
    EXPECT_FALSE(model.moveEntriesBefore({2}, 2));
    EXPECT_TRUE(model.setData(model.index(0, 0), "caption"));
    // Editing through setData() is for the caption column; size and path are changed with
    // replaceEntry().
    EXPECT_FALSE(model.setData(model.index(0, 1), "size"));
    EXPECT_EQ(model.catalogue()[0].Caption, "caption");

    // The row numbers below are within range, so it is the lock that makes these calls fail. A
    // locked model also takes the drag flag off its rows, so no move can begin in the list.
    model.setLocked(true);
    EXPECT_FALSE(model.insertEntry(0, {}));
    EXPECT_FALSE(model.replaceEntry(0, {}));
    EXPECT_FALSE(model.removeEntries({0}));
    EXPECT_FALSE(model.sortBy(SortColumn::Name));
    EXPECT_FALSE(model.moveEntriesBefore({0}, 3));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsDragEnabled);
}

} // namespace
} // namespace diskory

#include "editing_test.moc"
