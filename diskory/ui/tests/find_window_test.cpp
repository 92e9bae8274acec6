// The Find window and the library commands of the main window, against real library files in a
// temporary folder: searching as you type, the count, a newer search dropping an older one, opening
// a found row, adding the list to the library, the keys, the library setting, and a PostgreSQL
// server of the test's own that goes away and comes back.

#include "diskory/ui/find_window.h"

#include "diskory/files/catalogue_file.h"
#include "diskory/library/library_store.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/command_line.h"
#include "diskory/ui/main_window.h"
#include "fakes.h"
#include "private_pg_server.h"
#include "qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace diskory {
namespace {

using fakes::TestWindow;

// Waits (up to 5 s, the events running) for a condition the worker brings about, then checks it.
#define WAIT_EQ(actual, expected)                                                      \
    do {                                                                                \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 5000);            \
        ASSERT_EQ(actual, expected);                                                    \
    } while (false)
#define WAIT_TRUE(condition) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, 5000)) << #condition

constexpr int kCatalogueType = 2;

// A catalogue file with two rows, CD name MyCD.
const QByteArray kCatalogueBytes = "Content of \r\nMyCD\r\n3072\r\n/cd/\r\n0\r\n15658734\r\n16777215\r\n10485760\r\n0\r\n"
                                   "12644592\r\n2\r\nDocs\r\n3KB\r\n/Docs\r\n6\r\na.txt\r\n10Byte\r\n/Docs/a.txt\r\n";

LoadedCatalogue catalogueOf(const QString& cdName, int rows, const QString& stem)
{
    LoadedCatalogue loaded;
    loaded.settings.CDName = cdName;
    loaded.settings.ScanPath = QStringLiteral("/media/") + cdName + QLatin1Char('/');
    loaded.catalogue.append({QStringLiteral("Music"), 2, QStringLiteral("1MB"), QStringLiteral("/Music")});
    for (int i = 0; i < rows; ++i)
        loaded.catalogue.append({QStringLiteral("%1 %2.ogg").arg(stem).arg(i), 6, QStringLiteral("10KB"),
                                 QStringLiteral("/Music/%1 %2.ogg").arg(stem).arg(i)});
    return loaded;
}

class FindWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qunsetenv("DISKORY_LIBRARY");
        setLibrarySetting({});
        location = m_dir.filePath(QStringLiteral("library.sqlite"));
        w.main->setLibraryOption(location);
    }

    std::int64_t add(const LoadedCatalogue& catalogue, const library::CatalogueSource& source = {})
    {
        auto store = library::openLibrary(location);
        EXPECT_TRUE(store) << store.error().toStdString();
        auto added = (*store)->add(catalogue, source);
        EXPECT_TRUE(added) << added.error().toStdString();
        return added ? added->id : 0;
    }

    std::vector<library::CatalogueInfo> entries()
    {
        auto store = library::openLibrary(location);
        auto listed = (*store)->list();
        return listed ? *listed : std::vector<library::CatalogueInfo>{};
    }

    TFormFind* openFind()
    {
        w.main->BtnFindClick();
        return w.main->findWindow();
    }

    // Types text into the field and waits until its results are painted.
    static bool typeAndWait(TFormFind* find, const QString& text)
    {
        find->findField()->clear();
        QTest::keyClicks(find->findField(), text);
        return QTest::qWaitFor([find] { return find->searchPainted(); }, 5000);
    }

    static QStringList names(const TFormFind* find)
    {
        QStringList result;
        for (int i = 0; i < find->foundList()->topLevelItemCount(); ++i)
            result << find->foundList()->topLevelItem(i)->text(1);
        return result;
    }

    [[nodiscard]] QString filePath(const QString& name) const { return m_dir.filePath(name); }

    QString writeCatalogue(const QString& name)
    {
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kCatalogueBytes);
        return filePath(name);
    }

    QTemporaryDir m_dir;
    QString location;
    TestWindow w;
};

TEST_F(FindWindow, SearchesAsYouTypeAndShowsEveryColumn)
{
    add(catalogueOf(QStringLiteral("Disc One"), 3, QStringLiteral("Song")));
    add(catalogueOf(QStringLiteral("Disc Two"), 2, QStringLiteral("Tune")));
    TFormFind* find = openFind();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_TRUE(find->isWindow());
    EXPECT_FALSE(find->isModal());

    ASSERT_TRUE(typeAndWait(find, QStringLiteral("TUNE 1")));
    WAIT_EQ(names(find), QStringList{QStringLiteral("Tune 1.ogg")});
    const QTreeWidgetItem* item = find->foundList()->topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("Disc Two"));
    EXPECT_EQ(item->text(2), QStringLiteral("10KB"));
    EXPECT_EQ(item->text(3), QStringLiteral("/Music/Tune 1.ogg"));
    EXPECT_EQ(find->countText(), QStringLiteral("1 match"));

    // Words may match the path: "music" is in every row's path.
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("music")));
    WAIT_EQ(find->foundList()->topLevelItemCount(), 2 + 3 + 2);
    EXPECT_EQ(find->countText(), QStringLiteral("7 matches"));

    ASSERT_TRUE(typeAndWait(find, QStringLiteral("nothing here")));
    EXPECT_EQ(find->foundList()->topLevelItemCount(), 0);
    EXPECT_EQ(find->countText(), QStringLiteral("0 matches"));
}

TEST_F(FindWindow, CountsAfterTheFirstRowsArePainted)
{
    add(catalogueOf(QStringLiteral("Big"), 700, QStringLiteral("Song")));
    TFormFind* find = openFind();
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song")));
    EXPECT_EQ(find->foundList()->topLevelItemCount(), TFormFind::kShownRows);
    WAIT_EQ(find->countText(), QStringLiteral("700 matches"));

    add(catalogueOf(QStringLiteral("Bigger"), 700, QStringLiteral("Song")));
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song")));
    WAIT_EQ(find->countText(), QStringLiteral("1000+ matches"));
}

TEST_F(FindWindow, ANewerSearchDropsTheResultsOfAnOlderOne)
{
    add(catalogueOf(QStringLiteral("Big"), 20000, QStringLiteral("Song")));
    add(catalogueOf(QStringLiteral("Small"), 1, QStringLiteral("Tune")));
    TFormFind* find = openFind();
    QSignalSpy painted(find, &TFormFind::resultsPainted);
    find->search(QStringLiteral("song"));
    find->search(QStringLiteral("o"));
    find->search(QStringLiteral("tune"));
    WAIT_TRUE(find->searchPainted());
    QTest::qWait(200);  // anything of the older searches would have arrived by now
    ASSERT_EQ(painted.size(), 1);
    EXPECT_EQ(names(find), QStringList{QStringLiteral("Tune 0.ogg")});
}

TEST_F(FindWindow, OpensAFoundRowWithTheRowSelected)
{
    add(catalogueOf(QStringLiteral("Disc One"), 3, QStringLiteral("Song")));
    LoadedCatalogue two = catalogueOf(QStringLiteral("Disc Two"), 300, QStringLiteral("Tune"));
    add(two);
    TFormFind* find = openFind();
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("tune 250")));
    ASSERT_EQ(find->foundList()->topLevelItemCount(), 1);
    // Return in the field opens the first match.
    QTest::keyClick(find->findField(), Qt::Key_Return);
    WAIT_EQ(w.main->model().catalogue().count(), two.catalogue.count());
    EXPECT_EQ(w.main->model().catalogue(), two.catalogue);
    EXPECT_EQ(w.main->settings().CDName, QStringLiteral("Disc Two"));
    EXPECT_EQ(w.main->selectedRows(), std::vector<int>{251});
    EXPECT_EQ(w.main->listView()->currentIndex().row(), 251);
    EXPECT_EQ(w.main->panelText(0), QStringLiteral("Opened from the library."));

    // A double click on another match opens that one.
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song 2")));
    QTreeWidget* list = find->foundList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    const QRect rect = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    WAIT_EQ(w.main->settings().CDName, QStringLiteral("Disc One"));
    EXPECT_EQ(w.main->selectedRows(), std::vector<int>{3});
}

TEST_F(FindWindow, OpeningDoesNothingWhileAScanRuns)
{
    std::atomic<bool> release{false};
    TestWindow scanning([&release](const ScanInput&, const std::atomic<bool>& stop, const ScanReport&) {
        while (!release.load() && !stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ScanResult result;
        result.Scanned = true;
        return result;
    });
    scanning.main->setLibraryOption(location);
    add(catalogueOf(QStringLiteral("Disc One"), 3, QStringLiteral("Song")));
    scanning.main->BtnFindClick();
    TFormFind* find = scanning.main->findWindow();
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song 1")));
    scanning.main->BtnRunClick();
    ASSERT_TRUE(scanning.main->scanRunning());
    find->foundList()->setCurrentItem(find->foundList()->topLevelItem(0));
    find->openSelected();
    QTest::qWait(200);
    EXPECT_NE(scanning.main->settings().CDName, QStringLiteral("Disc One"));
    release = true;
    WAIT_TRUE(!scanning.main->scanRunning());
}

TEST_F(FindWindow, AddsTheListKeyedByItsFile)
{
    const QString file = writeCatalogue(QStringLiteral("my.dkx"));
    ASSERT_TRUE(w.main->openCatalogue(file));
    auto* key = w.main->findChild<QAction*>(QStringLiteral("AddToLibraryKey"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    key->trigger();
    WAIT_EQ(w.main->panelText(0), QStringLiteral("Added 2 rows to the library %1.").arg(location));
    ASSERT_EQ(entries().size(), 1U);
    EXPECT_EQ(entries().front().source.file, QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(entries().front().cdName, QStringLiteral("MyCD"));

    // Again, from the Find window's button: the same entry is replaced.
    TFormFind* find = openFind();
    auto* button = find->findChild<QPushButton*>(QStringLiteral("BtnAddToLibrary"));
    ASSERT_NE(button, nullptr);
    button->click();
    WAIT_EQ(w.main->panelText(0), QStringLiteral("Replaced with 2 rows to the library %1.").arg(location));
    EXPECT_EQ(entries().size(), 1U);

    // Saved again from the window: the library holds the older copy.
    w.prompter->fileAnswers.push_back(FileChoice{file, kCatalogueType});
    w.main->BtnSaveClick();
    EXPECT_EQ(w.main->panelText(0), QStringLiteral("Saved. The library holds the older copy (Ctrl+Shift+L adds this one)."));
    // Saved to a file the library does not hold: the usual text.
    w.prompter->fileAnswers.push_back(FileChoice{filePath(QStringLiteral("other.dkx")), kCatalogueType});
    w.main->BtnSaveClick();
    EXPECT_EQ(w.main->panelText(0), QStringLiteral("Saved as diskory-file (intern format)."));
}

TEST_F(FindWindow, AListWithoutAFileIsANewEntryEachTime)
{
    w.main->model().replaceCatalogue(catalogueOf(QStringLiteral("x"), 4, QStringLiteral("Song")).catalogue);
    w.main->addToLibrary();
    WAIT_EQ(w.main->panelText(0), QStringLiteral("Added 5 rows to the library %1.").arg(location));
    w.main->setStatusText(QStringLiteral("Ok"));
    w.main->addToLibrary();
    WAIT_EQ(w.main->panelText(0), QStringLiteral("Added 5 rows to the library %1.").arg(location));
    EXPECT_EQ(entries().size(), 2U);
}

TEST_F(FindWindow, ALibraryThatIsAFolderIsNamedInTheMessage)
{
    w.main->setLibraryOption(m_dir.path());
    w.main->addToLibrary();
    WAIT_EQ(w.prompter->errors.size(), 1U);
    EXPECT_TRUE(w.prompter->errors.front().text.contains(m_dir.path())) << w.prompter->errors.front().text.toStdString();
    TFormFind* find = openFind();
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song")));
    EXPECT_TRUE(find->errorText().contains(m_dir.path())) << find->errorText().toStdString();
    EXPECT_EQ(find->countText(), QString());
}

TEST_F(FindWindow, KeysButtonAndLocation)
{
    QToolButton* button = w.button("SBtnFind1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(448, 3, 30, 30));
    EXPECT_EQ(button->statusTip(), QStringLiteral("Find in the library."));
    EXPECT_EQ(button->toolTip(),
              QStringLiteral("Find in the library. (%1)")
                  .arg(QKeySequence(QStringLiteral("Ctrl+Shift+F")).toString(QKeySequence::NativeText)));
    // Made when first opened, not at start-up.
    EXPECT_EQ(w.main->findWindow(), nullptr);
    w.main->show();
    w.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.main.get()));
    QTest::keySequence(w.main.get(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    ASSERT_NE(w.main->findWindow(), nullptr);
    EXPECT_TRUE(w.main->findWindow()->isVisible());

    // --library, then DISKORY_LIBRARY, then the setting, then the default.
    const CommandLine line = readCommandLine({QStringLiteral("diskory"), QStringLiteral("--library"), location});
    EXPECT_FALSE(line.exitStatus);
    EXPECT_EQ(line.library, location);
    EXPECT_EQ(w.main->libraryLocation(), location);
    w.main->setLibraryOption({});
    EXPECT_EQ(w.main->libraryLocation(), library::defaultLibraryLocation());
    setLibrarySetting(QStringLiteral("/tmp/set.sqlite"));
    EXPECT_EQ(w.main->libraryLocation(), QStringLiteral("/tmp/set.sqlite"));
    qputenv("DISKORY_LIBRARY", "/tmp/env.sqlite");
    EXPECT_EQ(w.main->libraryLocation(), QStringLiteral("/tmp/env.sqlite"));
    qunsetenv("DISKORY_LIBRARY");
    setLibrarySetting({});
}

TEST_F(FindWindow, AServerThatGoesAwayIsOneLineAndTheNextSearchFindsAgain)
{
    PrivatePgServer server;
    ASSERT_EQ(server.error(), QString());
    {
        auto store = library::openLibrary(server.location());
        ASSERT_TRUE(store) << store.error().toStdString();
        ASSERT_TRUE((*store)->initialise());
        ASSERT_TRUE((*store)->add(catalogueOf(QStringLiteral("Disc One"), 3, QStringLiteral("Song")), {}));
    }
    w.main->setLibraryOption(server.location());
    TFormFind* find = openFind();
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song 1")));
    EXPECT_EQ(names(find), QStringList{QStringLiteral("Song 1.ogg")});

    // Restarted between two searches: the next one answers.
    ASSERT_EQ(server.pause(), QString());
    ASSERT_EQ(server.resume(), QString());
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song 2")));
    EXPECT_EQ(names(find), QStringList{QStringLiteral("Song 2.ogg")});
    EXPECT_EQ(find->countText(), QStringLiteral("1 match"));

    // Gone: a search, and opening a match found before, say so in one line; the window stays usable.
    ASSERT_EQ(server.pause(), QString());
    const QString lost = QStringLiteral("Cannot read the library %1: the connection to the server was lost").arg(server.location());
    find->foundList()->setCurrentItem(find->foundList()->topLevelItem(0));
    find->openSelected();
    WAIT_EQ(find->errorText(), lost);
    EXPECT_NE(w.main->settings().CDName, QStringLiteral("Disc One"));
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song 0")));
    EXPECT_EQ(find->foundList()->topLevelItemCount(), 0);
    EXPECT_EQ(find->errorText(), lost);
    EXPECT_EQ(find->countText(), QString());
    EXPECT_TRUE(find->findField()->isEnabled());

    // Back: the next search finds again, in the same window.
    ASSERT_EQ(server.resume(), QString());
    ASSERT_TRUE(typeAndWait(find, QStringLiteral("song 0")));
    EXPECT_EQ(names(find), QStringList{QStringLiteral("Song 0.ogg")});
    EXPECT_EQ(find->countText(), QStringLiteral("1 match"));
    EXPECT_EQ(find->errorText(), QString());

    // A window whose first search meets no server: one line too.
    ASSERT_EQ(server.pause(), QString());
    TestWindow other;
    other.main->setLibraryOption(server.location());
    other.main->BtnFindClick();
    ASSERT_TRUE(typeAndWait(other.main->findWindow(), QStringLiteral("song")));
    const QString refused = other.main->findWindow()->errorText();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Cannot open the library %1: ").arg(server.location())))
        << refused.toStdString();
    EXPECT_FALSE(refused.contains(QLatin1Char('\n'))) << refused.toStdString();
}

// What the Settings... dialog did with a location typed into it and OK.
struct SettingsAnswer {
    bool stayedOpen = false;
    QString refusal;
    QString field;
};

SettingsAnswer enterSetting(TFormFind* find, const QString& text)
{
    SettingsAnswer answer;
    QTimer::singleShot(0, find, [&] {
        auto* dialog = find->findChild<TFormFindSettings*>();
        ASSERT_NE(dialog, nullptr);
        QLineEdit* field = dialog->locationField();
        field->selectAll();
        QTest::keyClicks(field, text);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        answer = {dialog->isVisible(), dialog->refusal(), field->text()};
        if (dialog->isVisible())
            dialog->reject();
    });
    find->findChild<QPushButton*>(QStringLiteral("BtnFindSettings"))->click();
    return answer;
}

TEST_F(FindWindow, TheSettingKeepsNoPassword)
{
    TFormFind* find = openFind();
    const QString before = QStringLiteral("/tmp/before.sqlite");
    setLibrarySetting(before);
    const QString pgpass = QStringLiteral("~/.pgpass");
    const struct {
        const char* location;
        bool password;  // else: libpq cannot read it
    } refused[] = {
        {"postgresql://ann:s3cret@db.example:5433/lib", true},
        {"postgres://:s3cret@/lib?host=/run/pg", true},
        {"postgresql://ann@db.example/lib?sslmode=require&password=s3cret", true},
        {"pg:dbname=lib password=s3cret", true},
        {"pg:service=archive password = 's3 cret'", true},
        {"pg:dbname=lib password='s3cret", false},
        {"postgresql://ann@db.example/lib?bogus=1", false},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.location);
        const QString text = QString::fromUtf8(c.location);
        const SettingsAnswer answer = enterSetting(find, text);
        EXPECT_TRUE(answer.stayedOpen);
        EXPECT_EQ(answer.field, text) << "kept for correction";
        EXPECT_EQ(answer.refusal.contains(pgpass), c.password) << answer.refusal.toStdString();
        EXPECT_FALSE(answer.refusal.contains(QStringLiteral("s3"))) << answer.refusal.toStdString();
        EXPECT_EQ(librarySetting(), before);
    }
    for (const char* location : {"postgresql://ann@db.example:5433/lib?sslmode=require", "postgres:///lib?host=/run/pg",
                                 "pg:service=archive", "pg:dbname=lib user=ann password=", "/tmp/password=x.sqlite"}) {
        SCOPED_TRACE(location);
        const SettingsAnswer answer = enterSetting(find, QString::fromUtf8(location));
        EXPECT_FALSE(answer.stayedOpen) << answer.refusal.toStdString();
        EXPECT_EQ(librarySetting(), QString::fromUtf8(location));
    }
    setLibrarySetting({});
}

} // namespace
} // namespace diskory
