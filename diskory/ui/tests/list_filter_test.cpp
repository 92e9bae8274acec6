// The list's filter: the filtering model under the model tester and against the catalogue changing
// underneath it, and the bar in the window: typing, the count, the commands on the rows shown,
// sorting, dragging, saving and Esc.

#include "diskory/ui/list_filter.h"

#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/main_window.h"
#include "fakes.h"
#include "qt_printers.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace diskory {
namespace {

using fakes::TestWindow;

Catalogue media()
{
    return Catalogue({
        {"Music", 0, "3MB", "/Music"},
        {"Rock", 2, "2MB", "/Music/Rock"},
        {"Straße.mp3", 6, "1MB", "/Music/Rock/Straße.mp3"},
        {"song.MP3", 6, "1MB", "/Music/Rock/song.MP3"},
        {"Jazz", 2, "1MB", "/Music/Jazz"},
        {"café.ogg", 6, "1MB", "/Music/Jazz/café.ogg"},
        {"Video", 0, "5MB", "/Video"},
        {"clip.mp4", 6, "5MB", "/Video/clip.mp4"},
    });
}

// The captions a model shows, in its order.
QString shown(const QAbstractItemModel* model)
{
    QStringList captions;
    for (int row = 0; row < model->rowCount(); ++row)
        captions << model->index(row, 0).data().toString();
    return captions.join(QLatin1Char(','));
}

QString captions(const Catalogue& catalogue)
{
    QStringList list;
    for (const CatalogueEntry& row : catalogue)
        list << row.Caption;
    return list.join(QLatin1Char(','));
}

TEST(FilterProxyModel, FollowsTheCatalogueUnderneathThroughTheModelTester)
{
    CatalogueModel source;
    source.replaceCatalogue(media());
    FilterProxyModel proxy(&source);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(proxy.rowCount(), 8);  // no text: every row

    proxy.setFilterText(QStringLiteral("MP3"));
    EXPECT_EQ(shown(&proxy), "Music,Rock,Straße.mp3,song.MP3");
    EXPECT_FALSE(proxy.flags(proxy.index(2, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(proxy.flags(proxy.index(2, 0)) & Qt::ItemIsEditable);

    // An edit shows at once and keeps the row, even when it no longer contains the text.
    ASSERT_TRUE(proxy.setData(proxy.index(3, 0), QStringLiteral("song.ogg")));
    ASSERT_TRUE(source.replaceEntry(2, {"Strasse", 6, "1MB", "/s"}));
    EXPECT_EQ(source.catalogue()[3].Caption, "song.ogg");
    EXPECT_EQ(shown(&proxy), "Music,Rock,Strasse,song.ogg");
    // A row inserted among them is shown where it landed; one among the hidden rows too.
    ASSERT_TRUE(source.insertEntry(3, {"new", 1, "0", "/"}));
    ASSERT_TRUE(source.insertEntry(7, {"late", 6, "0", "/"}));
    EXPECT_EQ(shown(&proxy), "Music,Rock,Strasse,new,song.ogg,late");
    EXPECT_EQ(proxy.sourceRow(5), 7);
    EXPECT_EQ(proxy.rowOf(5), -1);  // Jazz, hidden
    // Removals of shown and of hidden rows.
    ASSERT_TRUE(source.removeEntries({1, 5, 6}));  // Rock, Jazz, café.ogg
    EXPECT_EQ(shown(&proxy), "Music,Strasse,new,song.ogg,late");
    EXPECT_EQ(captions(source.catalogue()), "Music,Strasse,new,song.ogg,late,Video,clip.mp4");

    // The next text runs on the edited texts.
    proxy.setFilterText(QStringLiteral("strasse"));
    EXPECT_EQ(shown(&proxy), "Music,Strasse");
    proxy.setFilterText(QStringLiteral("clip"));
    EXPECT_EQ(shown(&proxy), "Video,clip.mp4");

    // A sort filters the new order again; a persistent index follows its row or goes.
    const QPersistentModelIndex clip = proxy.index(1, 0);
    const QPersistentModelIndex video = proxy.index(0, 0);
    ASSERT_TRUE(source.sortBy(SortColumn::Name));
    EXPECT_EQ(captions(source.catalogue()), "clip.mp4,late,Music,new,song.ogg,Strasse,Video");
    EXPECT_EQ(shown(&proxy), "clip.mp4");  // its headline is now below it
    EXPECT_EQ(clip.row(), 0);
    EXPECT_FALSE(video.isValid());

    // A new catalogue is filtered with the same text; an empty one leaves nothing.
    source.replaceCatalogue(media());
    EXPECT_EQ(shown(&proxy), "Video,clip.mp4");
    source.clear();
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.setFilterText(QString());
    EXPECT_EQ(proxy.rowCount(), 0);
}

TEST(FilterProxyModel, ATextThatShowsTheSameRowsLeavesTheListAlone)
{
    CatalogueModel source;
    source.replaceCatalogue(media());
    FilterProxyModel proxy(&source);
    proxy.setFilterText(QStringLiteral("/music"));
    const QString before = shown(&proxy);
    QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);
    proxy.setFilterText(QStringLiteral("/music/"));  // "Music" itself is kept now as a headline
    EXPECT_EQ(shown(&proxy), before);
    EXPECT_EQ(resets.count(), 0);
    proxy.setFilterText(QStringLiteral("/music/j"));
    EXPECT_EQ(shown(&proxy), "Music,Jazz,café.ogg");
    EXPECT_EQ(resets.count(), 1);
}

TEST(FilterProxyModel, WithoutATextPassesEveryRowAndDrag)
{
    CatalogueModel source;
    source.replaceCatalogue(media());
    FilterProxyModel proxy(&source);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(shown(&proxy), captions(source.catalogue()));
    EXPECT_TRUE(proxy.flags(proxy.index(0, 0)) & Qt::ItemIsDragEnabled);
    ASSERT_TRUE(source.moveEntriesBefore({6, 7}, 0));
    EXPECT_EQ(shown(&proxy), captions(source.catalogue()));
    EXPECT_EQ(proxy.headerData(2, Qt::Horizontal).toString(), "Path");
}

// A window on the screen with the focus, holding media().
struct FilterWindow : TestWindow {
    FilterWindow()
    {
        main->model().replaceCatalogue(media());
        list = fakes::listView1(*main);
        filter = main->listFilter();
        main->show();
        main->activateWindow();
        ready = QTest::qWaitForWindowActive(main.get());
    }
    void open()
    {
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : list,
                           QKeySequence(QStringLiteral("Ctrl+F")));
    }
    void type(const QString& text) { filter->field()->setText(text); }
    void selectShown(std::initializer_list<int> rows)
    {
        list->selectionModel()->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The window takes the focus back from a closed dialog, as a window manager would give it.
    void refocus()
    {
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == main.get(); }));
        list->setFocus();
    }
    [[nodiscard]] QString listed() const { return shown(list->model()); }
    [[nodiscard]] QString all() const { return captions(main->model().catalogue()); }

    QTreeView* list = nullptr;
    ListFilter* filter = nullptr;
    bool ready = false;
};

// Runs answer(dialog) on the next modal dialog from inside its event loop, then closes it.
void whenModal(std::function<void(QDialog*)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

TEST(ListFilter, CtrlFOpensTheBarAndTypingNarrowsTheList)
{
    FilterWindow w;
    ASSERT_TRUE(w.ready);
    const int nameWidth = w.list->header()->sectionSize(0);
    EXPECT_FALSE(w.filter->isVisible());
    w.list->setFocus();
    w.open();
    ASSERT_TRUE(w.filter->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.filter->field());
    EXPECT_EQ(w.filter->countText(), "8 of 8 rows");
    EXPECT_EQ(w.list->header()->sectionSize(0), nameWidth);
    EXPECT_TRUE(w.filter->field()->toolTip().contains("whole list"));

    struct Case {
        const char* text;
        const char* listed;
        const char* count;
    } const cases[] = {
        {"mp3", "Music,Rock,Straße.mp3,song.MP3", "4 of 8 rows"},  // case
        {"MP3", "Music,Rock,Straße.mp3,song.MP3", "4 of 8 rows"},
        {"STRASSE", "", "0 of 8 rows"},                            // ß is not ss
        {"STRAßE", "Music,Rock,Straße.mp3", "3 of 8 rows"},
        {"CAFÉ", "Music,Jazz,café.ogg", "3 of 8 rows"},
        {"cafe", "", "0 of 8 rows"},                               // no accent folding
        {"/video", "Video,clip.mp4", "2 of 8 rows"},               // paths too
        {"jazz", "Music,Jazz,café.ogg", "3 of 8 rows"},            // a headline matched and its row
        {"", "Music,Rock,Straße.mp3,song.MP3,Jazz,café.ogg,Video,clip.mp4", "8 of 8 rows"},
    };
    w.main->setStatusText(QStringLiteral("Ok"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.type(QString::fromUtf8(c.text));
        EXPECT_EQ(w.listed(), QString::fromUtf8(c.listed));
        EXPECT_EQ(w.filter->countText(), QString::fromUtf8(c.count));
    }
    // Typed key by key as well; the status line stays the commands'.
    QTest::keyClicks(w.filter->field(), QStringLiteral("Mp4"));
    EXPECT_EQ(w.listed(), "Video,clip.mp4");
    EXPECT_EQ(w.main->panelText(0), "Ok");
    EXPECT_EQ(w.all(), captions(media()));
    // Down goes on to the list.
    QTest::keyClick(w.filter->field(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.list);
}

TEST(ListFilter, EscClosesItAndTheSelectionComesAlong)
{
    FilterWindow w;
    ASSERT_TRUE(w.ready);
    w.list->setFocus();
    w.open();
    w.type(QStringLiteral("mp3"));
    w.selectShown({3});  // song.MP3
    w.list->selectionModel()->setCurrentIndex(w.list->model()->index(3, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(w.main->selectedRows(), std::vector<int>{3});
    // The selected rows stay selected across a change of the text while they stay shown.
    w.type(QStringLiteral("mp"));
    EXPECT_EQ(w.main->selectedRows(), std::vector<int>{3});
    w.type(QStringLiteral("mp3"));

    QTest::keyClick(w.filter->field(), Qt::Key_Escape);
    EXPECT_FALSE(w.filter->isVisible());
    EXPECT_FALSE(w.filter->isOpen());
    EXPECT_EQ(w.list->model(), &w.main->model());
    EXPECT_EQ(w.listed(), captions(media()));
    EXPECT_EQ(w.main->selectedRows(), std::vector<int>{3});
    EXPECT_EQ(w.list->currentIndex().row(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w.list);
    // Opened again, the field is empty.
    w.open();
    EXPECT_TRUE(w.filter->field()->text().isEmpty());
    EXPECT_EQ(w.main->selectedRows(), std::vector<int>{3});

    // Esc in an open caption editor cancels the rename only; the next Esc closes the filter.
    w.type(QStringLiteral("mp3"));
    w.selectShown({2});
    w.list->setFocus();
    QTest::keyClick(w.list, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : w.list->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden())
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Straße.mp3");
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->isHidden());
    EXPECT_TRUE(w.filter->isOpen());
    EXPECT_EQ(w.all(), captions(media()));
    QTest::keyClick(w.list, Qt::Key_Escape);
    EXPECT_FALSE(w.filter->isOpen());
}

TEST(ListFilter, CommandsActOnTheSelectedRowsShown)
{
    FilterWindow w;
    ASSERT_TRUE(w.ready);
    w.list->setFocus();
    w.open();

    // Delete: the rows selected among those shown go; hidden rows stay, and so do the rows shown.
    w.type(QStringLiteral("mp3"));
    w.list->setFocus();
    w.selectShown({2, 3});
    QTest::keyClick(w.list, Qt::Key_Delete);
    EXPECT_EQ(w.all(), "Music,Rock,Jazz,café.ogg,Video,clip.mp4");
    EXPECT_EQ(w.listed(), "Music,Rock");
    EXPECT_EQ(w.filter->countText(), "2 of 6 rows");

    // Edit in the headline dialog: the catalogue row shown, not the row of the same number.
    w.type(QStringLiteral("CAFÉ"));
    ASSERT_EQ(w.listed(), "Music,Jazz,café.ogg");
    w.selectShown({2});
    whenModal([](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLineEdit*>("Edit")->text(), "café.ogg");
        dialog->findChild<QLineEdit*>("Edit")->setText("tea.ogg");
        dialog->findChild<QLineEdit*>("Edit3")->setText("/Music/Jazz/tea.ogg");
        dialog->accept();
    });
    QTest::keyClick(w.list, Qt::Key_Return);
    EXPECT_EQ(w.all(), "Music,Rock,Jazz,tea.ogg,Video,clip.mp4");
    EXPECT_EQ(w.listed(), "Music,Jazz,tea.ogg");  // the edited row stays until the text changes
    w.refocus();
    w.type(QStringLiteral("CAF"));
    EXPECT_EQ(w.listed(), "");
    w.type(QStringLiteral("TEA"));
    EXPECT_EQ(w.listed(), "Music,Jazz,tea.ogg");

    // Rename in place.
    w.selectShown({2});
    QTest::keyClick(w.list, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : w.list->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("coffee.ogg"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits on its next turn of the event loop
    EXPECT_EQ(w.all(), "Music,Rock,Jazz,coffee.ogg,Video,clip.mp4");

    // Insert: before the selected catalogue row, and shown there.
    whenModal([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("Edit")->setText("New");
        dialog->findChild<QSpinBox*>("Edit1")->setValue(4);
        dialog->accept();
    });
    w.selectShown({2});
    QTest::keyClick(w.list, Qt::Key_Insert);
    EXPECT_EQ(w.all(), "Music,Rock,Jazz,New,coffee.ogg,Video,clip.mp4");
    EXPECT_EQ(w.listed(), "Music,Jazz,New,coffee.ogg");
    EXPECT_EQ(w.main->selectedRows(), std::vector<int>{4});
}

TEST(ListFilter, SortingSortsTheWholeCatalogueAndFiltersAgain)
{
    FilterWindow w;
    ASSERT_TRUE(w.ready);
    w.open();
    w.type(QStringLiteral("mp"));
    ASSERT_EQ(w.listed(), "Music,Rock,Straße.mp3,song.MP3,Video,clip.mp4");
    w.selectShown({3});
    QHeaderView* header = w.list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(w.all(), "café.ogg,clip.mp4,Jazz,Music,Rock,song.MP3,Straße.mp3,Video");
    EXPECT_EQ(w.listed(), "clip.mp4,Music,Rock,song.MP3,Straße.mp3");
    EXPECT_EQ(w.filter->countText(), "5 of 8 rows");
    ASSERT_EQ(w.main->selectedRows().size(), 1u);
    EXPECT_EQ(w.main->model().catalogue()[std::size_t(w.main->selectedRows().front())].Caption, "song.MP3");
}

TEST(ListFilter, RowsAreNotDraggedWhileATextIsSet)
{
    FilterWindow w;
    ASSERT_TRUE(w.ready);
    w.open();
    w.type(QStringLiteral("mp3"));
    w.selectShown({2});
    EXPECT_FALSE(w.list->model()->flags(w.list->model()->index(2, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(w.main->ListView1DragOver(w.list));
    w.main->ListView1DragDrop(0);
    // A drop that arrives all the same is refused.
    QMimeData data;
    data.setData(CatalogueModel::rowsMimeType(), {});
    const QPoint onRow = w.list->visualRect(w.list->model()->index(0, 0)).center();
    QDragMoveEvent over(onRow, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.list->viewport(), &over);
    EXPECT_FALSE(over.isAccepted());
    EXPECT_EQ(w.all(), captions(media()));

    // With the field empty every row is shown and rows move again, by their catalogue rows.
    w.type(QString());
    EXPECT_TRUE(w.main->ListView1DragOver(w.list));
    w.selectShown({7});
    w.main->ListView1DragDrop(0);
    EXPECT_EQ(w.all(), "clip.mp4,Music,Rock,Straße.mp3,song.MP3,Jazz,café.ogg,Video");
}

TEST(ListFilter, SaveWritesTheWholeCatalogue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FilterWindow w;
    ASSERT_TRUE(w.ready);
    const auto saved = [&](const QString& name) {
        w.prompter->fileAnswers.push_back(FileChoice{dir.filePath(name), 2});
        w.button("SBtnSave1")->click();
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray whole = saved(QStringLiteral("whole.dkx"));
    ASSERT_TRUE(whole.contains("clip.mp4"));
    w.open();
    w.type(QStringLiteral("jazz"));
    ASSERT_EQ(w.listed(), "Music,Jazz,café.ogg");
    EXPECT_EQ(saved(QStringLiteral("filtered.dkx")), whole);
    EXPECT_TRUE(w.prompter->errors.empty());
}

} // namespace
} // namespace diskory
