// diskory-cli library add|list|remove|init|copy, find and scan --add-to-library, run as a user runs
// them, on real library files and on a database of the test PostgreSQL server: their output, their
// exit statuses, an add killed half-way, adds and searches of several programs at once, and a
// server that goes away under a search.

#include "diskory/files/catalogue_file.h"
#include "private_pg_server.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <csignal>
#include <unistd.h>

namespace diskory {
namespace {

// Each test runs the built program as a child process on files in its own temporary folder and
// compares exit status and both output streams, gathered here, with what it expects. The fixture
// supplies two small catalogues and the environment for the runs; cli() runs a command to its end,
// while start() and finish() split this so that a test can kill the program, hold a lock or stop a
// server in between. Steps within a test build on each other, since ids and counts follow from
// earlier adds and removes. The server tests reuse the same helpers with a database location in
// place of a file path.
struct Outcome {
    int status = -1;  // -1: crashed, killed or never ended
    QByteArray out;
    QByteArray err;
};

// googletest makes a new object for each TEST_F, so each test has an empty folder and ids that
// start at 1 again. A test may edit m_env: it is handed to a process at its start, so a change
// reaches later runs and not those already going.
class LibraryCli : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        // A value from the shell that runs the suite would otherwise take the place of the default
        // library that WhichLibrary looks for.
        m_env.remove(QStringLiteral("DISKORY_LIBRARY"));
        // The default library of these runs lies in the test's folder, never in the user's.
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        // The names carry what the formats must cope with: a comma and quotes for csv, a tab for
        // txt. The third row has "Holiday" in its path and not in its caption, so finding it by
        // that word shows that paths are searched too.
        writeCatalogue("music.dkx", "Music",
                       {{QStringLiteral("Holiday"), 2, QStringLiteral("1MB"), QStringLiteral("/Holiday")},
                        {QStringLiteral("Holiday, \"best\".mp3"), 6, QStringLiteral("3KB"), QStringLiteral("/Holiday/Holiday, \"best\".mp3")},
                        {QStringLiteral("beach\ttab.jpg"), 6, QStringLiteral("2KB"), QStringLiteral("/Holiday/beach\ttab.jpg")}});
        // The same word in small letters and a name with ß test that case is ignored and that text
        // outside ASCII gets through arguments, library and output.
        writeCatalogue("photos.dkx", "Photos",
                       {{QStringLiteral("holiday"), 6, QStringLiteral("5KB"), QStringLiteral("/Pictures/holiday")},
                        {QStringLiteral("Straße"), 2, QStringLiteral("1KB"), QStringLiteral("/Straße")}});
    }

    [[nodiscard]] QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    [[nodiscard]] QString library() const { return path("library.sqlite"); }

    // The scan path is made from the CD name, so "Music" gives "/media/Music", which the list
    // tests expect to see. A failed ASSERT here leaves this helper alone and not the test that
    // called it.
    void writeCatalogue(const char* name, const char* cdName, std::vector<CatalogueEntry> rows)
    {
        CatalogueSettings settings;
        settings.CDName = QString::fromUtf8(cdName);
        settings.ScanPath = QStringLiteral("/media/") + settings.CDName;
        // SaveAll's result tests true when there is an error, hence ASSERT_FALSE.
        ASSERT_FALSE(SaveAll(path(name), Catalogue(std::move(rows)), settings));
    }

    // The caller owns the process and must pass it to finish(), which reads its output and deletes
    // it. EXPECT is used since ASSERT cannot stand in a function that returns a value.
    QProcess* start(const QStringList& arguments)
    {
        auto* process = new QProcess;
        process->setProcessEnvironment(m_env);
        process->start(QStringLiteral(DISKORY_CLI), arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    static Outcome finish(QProcess* process)
    {
        // waitForFinished() returns false for a process that has already ended, which is the usual
        // case after the polling loops below, so the wait is made only for one still going.
        if (process->state() != QProcess::NotRunning) {
            EXPECT_TRUE(process->waitForFinished(120000));
        }
        // A process ended by a signal has no exit code of its own and gives -1, which is what the
        // kill tests look for. The output must be read before the delete, as the QProcess holds
        // it.
        Outcome run{process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1, process->readAllStandardOutput(),
                process->readAllStandardError()};
        delete process;
        return run;
    }

    Outcome cli(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess* process = start(arguments);
        process->write(input);
        // Closing the channel gives the program its end of input; without it "library add -" would
        // wait for more. Runs with no input get an empty stream in the same way.
        process->closeWriteChannel();
        return finish(process);
    }

    // library list, lines split into fields.
    std::vector<QStringList> listed(const QString& location)
    {
        // The fields of a line are id, CD name, scanned folder, number of rows and time. A list
        // that fails is reported here, but the test goes on with whatever lines came out.
        const Outcome run = cli({"library", "list", "--library", location});
        EXPECT_EQ(run.status, 0) << run.err.constData();
        std::vector<QStringList> lines;
        // Empty parts are skipped between lines, to drop the piece after the last newline, so the
        // size of the result is the number of catalogues. They are kept between tabs, so an empty
        // field does not shift those behind it.
        for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.push_back(line.split(QLatin1Char('\t')));
        return lines;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

// One library is carried through the whole test: music.dkx becomes 1, photos.dkx 2 and the
// catalogue from standard input 3, until 2 and 3 are removed and 1 is left. A step put in between
// changes the ids and counts of those that follow.
TEST_F(LibraryCli, AddListRemove)
{
    Outcome run = cli({"library", "add", "--library", library(), path("music.dkx"), path("photos.dkx")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains("catalogue 1")) << run.out.constData();
    EXPECT_TRUE(run.out.contains("catalogue 2")) << run.out.constData();

    std::vector<QStringList> lines = listed(library());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].mid(0, 4), (QStringList{"1", "Music", "/media/Music", "3"}));
    EXPECT_EQ(lines[1].mid(0, 4), (QStringList{"2", "Photos", "/media/Photos", "2"}));
    const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    // value(4) gives an empty string where a field is missing, so a short line fails the match
    // instead of reading past the end.
    EXPECT_TRUE(iso.match(lines[0].value(4)).hasMatch()) << lines[0].value(4).toStdString();

    // The same file by another name (a link, a relative path) replaces its entry and keeps its id;
    // --library may come before the subcommand.
    ASSERT_TRUE(QFile::link(path("music.dkx"), path("link.dkx")));
    // The file now has one row in place of three. The count of 1 expected below shows that the add
    // through the link read the new content, and the unchanged id shows that it was matched to the
    // entry made under the other name.
    writeCatalogue("music.dkx", "Music", {{QStringLiteral("Other"), 6, QStringLiteral("1KB"), QStringLiteral("/Other")}});
    // start() is not used because the working directory must be set before the program runs;
    // "link.dkx" is looked up from there.
    QProcess* relative = new QProcess;
    relative->setProcessEnvironment(m_env);
    relative->setWorkingDirectory(m_dir.path());
    relative->start(QStringLiteral(DISKORY_CLI), {"--library", library(), "library", "add", "link.dkx"});
    run = finish(relative);
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains("catalogue 1 replaced")) << run.out.constData();
    lines = listed(library());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].mid(0, 4), (QStringList{"1", "Music", "/media/Music", "1"}));

    // A file that does not load adds nothing of itself, and the others still go in.
    QFile bad(path("bad.dkx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Content of \r\nBad\r\nnot a number\r\n");
    bad.close();
    // The test loads the same file itself to get the message, so the expected line follows the
    // loader's wording.
    const LoadResult refused = LoadAll(path("bad.dkx"));
    ASSERT_FALSE(refused);
    // photos.dkx is already catalogue 2 and is only replaced, so the count stays at 2. The one bad
    // file is enough to make the exit status 1.
    run = cli({"library", "add", path("bad.dkx"), path("photos.dkx"), "--library", library()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "diskory-cli: " + refused.error.toUtf8() + "\n");
    EXPECT_EQ(listed(library()).size(), 2u);

    // Standard input: a new entry each time.
    QFile photos(path("photos.dkx"));
    ASSERT_TRUE(photos.open(QIODevice::ReadOnly));
    // The bytes are those of catalogue 2, yet they become a third entry, since standard input is
    // not matched to the file they came from.
    run = cli({"library", "add", "-", "--library", library()}, photos.readAll());
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_EQ(listed(library()).size(), 3u);

    // An unknown id removes nothing; a bad one is refused.
    run = cli({"library", "remove", "2", "9", "--library", library()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith("diskory-cli: ")) << run.err.constData();
    // The space before the 9 ties the match to an id standing by itself and not to a digit inside
    // some file name.
    EXPECT_TRUE(run.err.contains(" 9")) << run.err.constData();
    EXPECT_EQ(listed(library()).size(), 3u);
    EXPECT_EQ(cli({"library", "remove", "two", "--library", library()}).status, 1);
    run = cli({"library", "remove", "2", "3", "--library", library()});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    lines = listed(library());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].front(), "1");

    // Usage: 2.
    EXPECT_EQ(cli({"library", "frobnicate"}).status, 2);
    EXPECT_EQ(cli({"library"}).status, 2);
    EXPECT_EQ(cli({"library", "add", "--library", library()}).status, 2);
    EXPECT_EQ(cli({"library", "list", "--bogus"}).status, 2);
    run = cli({"library", "list", "--version"});
    EXPECT_EQ(run.out, "diskory-cli 1.0ß20\n");
}

TEST_F(LibraryCli, WhichLibrary)
{
    // Without --library: DISKORY_LIBRARY, else the default in XDG_DATA_HOME.
    ASSERT_EQ(cli({"library", "add", path("music.dkx")}).status, 0);
    // The test never makes the folders data/diskory, so the add has to create them on its way.
    EXPECT_TRUE(QFile::exists(path("data/diskory/library.sqlite")));
    // From here on each run has the variable set, so the runs below that name another library show
    // which of the two wins.
    m_env.insert(QStringLiteral("DISKORY_LIBRARY"), path("variable.sqlite"));
    ASSERT_EQ(cli({"library", "add", path("photos.dkx")}).status, 0);
    EXPECT_EQ(listed(path("variable.sqlite")).size(), 1u);
    // --library wins over the variable, before or after the subcommand.
    ASSERT_EQ(cli({"--library=" + library(), "library", "add", path("photos.dkx")}).status, 0);
    ASSERT_EQ(cli({"--library", library(), "find", "straße"}).status, 0);
    ASSERT_EQ(cli({"find", "straße", "--library", library()}).status, 0);
    // Each of the three libraries holds the one catalogue meant for it. Had the add with --library
    // followed the variable instead, library() would lack its entry.
    EXPECT_EQ(listed(library()).size(), 1u);
    EXPECT_EQ(listed(path("variable.sqlite")).size(), 1u);
    EXPECT_EQ(listed(path("data/diskory/library.sqlite")).size(), 1u);
    // Every subcommand takes it.
    EXPECT_EQ(cli({"--library", library(), "convert", path("music.dkx"), "--format", "txt"}).status, 0);
    EXPECT_EQ(cli({"convert", path("music.dkx"), "--format", "txt", "--library", library()}).status, 0);
}

TEST_F(LibraryCli, FindWritesEachFormat)
{
    ASSERT_EQ(cli({"library", "add", "--library", library(), path("music.dkx"), path("photos.dkx")}).status, 0);
    Outcome run = cli({"find", "holiday", "--library", library()});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    // The expected order is by how well a row fits and not by catalogue: captions equal to the
    // word whatever their case, then a caption that begins with it, then a row that has it in its
    // path alone. The tab in the last name comes out as a space, so that a line keeps its five
    // fields.
    EXPECT_EQ(run.out, "Music\t2\t1MB\t/Holiday\tHoliday\n"
                       "Photos\t6\t5KB\t/Pictures/holiday\tholiday\n"
                       "Music\t6\t3KB\t/Holiday/Holiday, \"best\".mp3\tHoliday, \"best\".mp3\n"
                       "Music\t6\t2KB\t/Holiday/beach tab.jpg\tbeach tab.jpg\n");
    EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();

    run = cli({"find", "holiday", "--library", library(), "--format", "csv", "--limit", "3"});
    ASSERT_EQ(run.status, 0);
    // The limit of 3 counts rows and not the header. A field with a comma or quotes is quoted and
    // its quotes are doubled, so Holiday, "best".mp3 becomes "Holiday, ""best"".mp3"; the lines
    // end in CR LF.
    EXPECT_EQ(run.out, "cd_name,kind,size,path,caption\r\n"
                       "Music,2,1MB,/Holiday,Holiday\r\n"
                       "Photos,6,5KB,/Pictures/holiday,holiday\r\n"
                       "Music,6,3KB,\"/Holiday/Holiday, \"\"best\"\".mp3\",\"Holiday, \"\"best\"\".mp3\"\r\n");

    // A row must have both words, in any case. Three rows of Music and one of Photos have
    // "holiday", and just one of these also has "best".
    run = cli({"find", "HOLIDAY", "best", "--library", library(), "--format", "json"});
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.endsWith("]\n"));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.constData();
    ASSERT_TRUE(json.isArray());
    ASSERT_EQ(json.array().size(), 1);
    const QJsonObject found = json.array().at(0).toObject();
    EXPECT_EQ(found.value("catalogue").toInteger(), 1);
    // Rows count from 0, so 1 is the second row of music.dkx, while catalogue ids count from 1.
    EXPECT_EQ(found.value("row").toInteger(), 1);
    EXPECT_EQ(found.value("cd_name").toString(), "Music");
    EXPECT_EQ(found.value("kind").toInteger(), 6);
    EXPECT_EQ(found.value("caption").toString(), "Holiday, \"best\".mp3");
    EXPECT_EQ(found.value("size").toString(), "3KB");
    EXPECT_EQ(found.value("path").toString(), "/Holiday/Holiday, \"best\".mp3");
    run = cli({"find", "beach", "--library", library(), "--format", "json"});
    ASSERT_EQ(run.status, 0);
    // JSON can escape a tab, so here the name comes back unchanged where the text format put a
    // space.
    EXPECT_EQ(QJsonDocument::fromJson(run.out).array().at(0).toObject().value("caption").toString(), "beach\ttab.jpg");

    // --in, --headlines, --entries.
    EXPECT_EQ(cli({"find", "holiday", "--library", library(), "--in", "PHOTOS"}).out,
              "Photos\t6\t5KB\t/Pictures/holiday\tholiday\n");
    // --headlines keeps rows of kind 2 and --entries leaves them out. "Straße" is of kind 2, so
    // the search with --entries on the next line finds nothing and ends with 1.
    EXPECT_EQ(cli({"find", "holiday", "--library", library(), "--headlines"}).out, "Music\t2\t1MB\t/Holiday\tHoliday\n");
    EXPECT_EQ(cli({"find", "straße", "--library", library(), "--entries"}).status, 1);

    // Nothing found: 1, with the csv header and the empty json array.
    run = cli({"find", "nowhere", "--library", library(), "--format", "csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "cd_name,kind,size,path,caption\r\n");
    run = cli({"find", "nowhere", "--library", library(), "--format", "json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "[]\n");
}

// For find, 1 already means that the search ran and matched nothing, so trouble needs a status of
// its own, as with grep. library list has no such case and reports the same broken libraries with
// 1.
TEST_F(LibraryCli, FindTroubleIsTwo)
{
    ASSERT_EQ(cli({"library", "add", "--library", library(), path("music.dkx")}).status, 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    QFile garbage(path("garbage.sqlite"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // A full page of bytes without SQLite's header, so the file is refused as no database at all,
    // unlike the next one, which is a sound library with a changed version number.
    garbage.write(QByteArray(4096, '\x01'));
    garbage.close();
    ASSERT_TRUE(QFile::copy(library(), path("newer.sqlite")));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("newer.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    for (const char* name : {"folder", "garbage.sqlite", "newer.sqlite"}) {
        SCOPED_TRACE(name);
        const Outcome run = cli({"find", "holiday", "--library", path(name)});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.startsWith("diskory-cli: ")) << run.err.constData();
        EXPECT_TRUE(run.err.contains(path(name).toUtf8())) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << "one line";
        // A script reading the output must not take part of an error for a result, so the message
        // goes to the error stream alone.
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(cli({"library", "list", "--library", path(name)}).status, 1);
    }
    for (const QStringList& arguments :
         {QStringList{"find"}, QStringList{"find", "  "}, QStringList{"find", "a", "--headlines", "--entries"},
          QStringList{"find", "a", "--limit", "0"}, QStringList{"find", "a", "--limit", "x"},
          QStringList{"find", "a", "--format", "xml"}, QStringList{"find", "a", "--bogus"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // The library given here is a good one, so the 2 can come from the arguments alone. A
        // search of blanks counts as no search.
        EXPECT_EQ(cli(arguments + QStringList{"--library", library()}).status, 2);
    }
    // A library that does not exist yet is empty, and is not made by reading it.
    const Outcome missing = cli({"find", "holiday", "--library", path("missing.sqlite")});
    // A missing library gives 1 like any search without a match, with a message to tell the two
    // apart.
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("no library")) << missing.err.constData();
    EXPECT_FALSE(QFile::exists(path("missing.sqlite")));
}

TEST_F(LibraryCli, ALibraryThatMayOnlyBeReadIsSearched)
{
    // The library in a folder this user may not write into, so that no reader can make SQLite's
    // shared-memory file beside it. Run as uid and gid 65534 where the suite runs as root.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("shelf")));
    const QString shelf = path("shelf/library.sqlite");
    ASSERT_EQ(cli({"library", "add", "--library", shelf, path("music.dkx")}).status, 0);
    // QTemporaryDir makes its folder for the owner alone. Others need read and search rights on it
    // to reach the shelf inside when the program runs as another user.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                        QFileDevice::ExeOther));
    // The owner loses the right to write as well, which covers a suite that does not run as root.
    // This has to come after the add above, which still needed to write here.
    ASSERT_TRUE(QFile::setPermissions(path("shelf"), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                         QFileDevice::ReadOther | QFileDevice::ExeOther));
    const auto asReader = [&](const QStringList& arguments) {
        QProcess* process = new QProcess;
        process->setProcessEnvironment(m_env);
        // The modifier runs in the child between fork and exec, so the test itself keeps its user
        // and can still clean up.
        process->setChildProcessModifier([] {
            // The group has to change first: once the uid is no longer root's, setgid() would be
            // refused. If either call fails the child ends with 99, so the program never runs with
            // root's rights, which would get past the folder's permissions.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(99);
        });
        process->start(QStringLiteral(DISKORY_CLI), arguments);
        return finish(process);
    };
    const Outcome found = asReader({"find", "holiday", "--library", shelf, "--limit", "1"});
    EXPECT_EQ(found.status, 0) << found.err.constData();
    EXPECT_EQ(found.out, "Music\t2\t1MB\t/Holiday\tHoliday\n");
    // Searching and adding part ways here: the same user who could read the library gets a plain
    // refusal with 1 when writing to it.
    const Outcome added = asReader({"library", "add", "--library", shelf, path("photos.dkx")});
    EXPECT_EQ(added.status, 1);
    EXPECT_TRUE(added.err.startsWith("diskory-cli: Cannot write to the library " + shelf.toUtf8() + ": "))
        << added.err.constData();
    // Without the right to write, an owner who is not root could not delete the files in the
    // shelf, and the temporary folder would be left behind.
    QFile::setPermissions(path("shelf"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(LibraryCli, ScanAddsWhatItScanned)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("tree/Songs")));
    QFile song(path("tree/Songs/Zanzibar.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write("x");
    song.close();

    // Keyed by the file it wrote...
    for (int i = 0; i < 2; ++i) {
        // Both rounds write to the same -o file, so the second replaces the entry of the first and
        // the list below has one line.
        const Outcome run = cli({"scan", path("tree"), "--files", "--add-to-library", "-o", path("tree.dkx"), "--library", library()});
        ASSERT_EQ(run.status, 0) << run.err.constData();
    }
    std::vector<QStringList> lines = listed(library());
    ASSERT_EQ(lines.size(), 1u);
    // The two rows are the folder Songs and the file in it. "MyCD" is the name a scan gets without
    // --cd-name, and the paths in the catalogue start below the scanned folder.
    EXPECT_EQ(lines[0].mid(0, 4), (QStringList{"1", "MyCD", path("tree"), "2"}));
    Outcome find = cli({"find", "zanzibar", "--library", library()});
    EXPECT_EQ(find.out, "MyCD\t6\t1Byte\t/Songs/Zanzibar.mp3\tZanzibar.mp3\n");
    // ... else by the folder and the CD name.
    for (const char* cdName : {"Disc", "Disc", "Other"}) {
        // "Disc" is scanned twice and keeps id 2, while "Other" is a new pair of folder and name
        // and gets 3. With the entry keyed by tree.dkx that makes three.
        const Outcome run = cli({"scan", path("tree"), "--cd-name", cdName, "--add-to-library", "--library", library()});
        ASSERT_EQ(run.status, 0) << run.err.constData();
        EXPECT_TRUE(run.out.startsWith("Content of ")) << "the catalogue still goes to standard output";
    }
    lines = listed(library());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].mid(0, 2), (QStringList{"2", "Disc"}));
    EXPECT_EQ(lines[2].mid(0, 2), (QStringList{"3", "Other"}));
}

// A catalogue big enough that adding it takes a while.
void writeBigCatalogue(const QString& fileName, int rows)
{
    Catalogue catalogue;
    for (int i = 0; i < rows; ++i) {
        // Fifty files share a folder, so the folder numbers stay far below the file numbers: with
        // 300000 rows the last is "file 299999" in "Folder 5999". A search for the last number
        // therefore matches exactly one row.
        const QString folder = QStringLiteral("/Folder %1").arg(i / 50);
        const QString name = QStringLiteral("file %1 of the big catalogue.txt").arg(i);
        catalogue.append({name, kPlainEntry, QStringLiteral("1KB"), folder + QLatin1Char('/') + name});
    }
    ASSERT_FALSE(SaveAll(fileName, catalogue, CatalogueSettings{}));
}

// True while another connection holds the library's write lock.
bool writeLocked(const QString& fileName)
{
    sqlite3* db = nullptr;
    // Without the CREATE flag a probe made before the library exists does not create it. SQLite
    // may hand out a handle even when opening fails, so it is closed on this path too.
    if (sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // BEGIN IMMEDIATE asks for the write lock at once, where a plain BEGIN would wait for the
    // first write. No busy timeout is set on this connection, so a held lock shows as SQLITE_BUSY
    // without delay. When the lock is free the probe gives it back immediately, to keep out of the
    // add's way.
    const int result = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return result == SQLITE_BUSY;
}

TEST_F(LibraryCli, AnAddKilledHalfWayLeavesTheLibraryAsItWas)
{
    writeBigCatalogue(path("big.dkx"), 400000);
    ASSERT_EQ(cli({"library", "add", "--library", library(), path("music.dkx")}).status, 0);
    // "o" is in Holiday and also in each name of the big catalogue, so a single row left over from
    // the killed add would change this output.
    const QByteArray before = cli({"find", "o", "--library", library()}).out;
    ASSERT_FALSE(before.isEmpty());

    // Killed once it holds the library's lock, and once it is writing its pages.
    for (const bool whileWriting : {false, true}) {
        SCOPED_TRACE(whileWriting ? "while writing" : "as soon as it holds the lock");
        QProcess* add = start({"library", "add", "--library", library(), path("big.dkx")});
        bool killed = false;
        // waitForFinished(0) does not wait but lets QProcess notice an end, so it must come before
        // the look at state(). The bound makes a program that never gets ready fail the test after
        // some 40 seconds of sleeping, plus the time of the probes.
        for (int i = 0; i < 200000 && !add->waitForFinished(0) && add->state() == QProcess::Running; ++i) {
            // Past 1 MiB in the write-ahead log the add is well into its rows but not yet done. A
            // new QFileInfo is made each time because one object may keep an old size; a log that
            // is not there yet counts as 0.
            const bool ready = whileWriting ? QFileInfo(library() + QStringLiteral("-wal")).size() > (1 << 20)
                                            : writeLocked(library());
            if (ready) {
                ::kill(static_cast<pid_t>(add->processId()), SIGKILL);
                killed = true;
                break;
            }
            QThread::usleep(200);
        }
        // An add that had finished would leave nothing to test, so this stops the test instead of
        // letting the checks below judge a complete library.
        ASSERT_TRUE(killed) << "the add ended before it could be killed";
        const Outcome run = finish(add);
        EXPECT_EQ(run.status, -1);
        // The next program to open the library has to cope with what the killed one left. SQLite
        // ignores pages in the log that no commit covers, so the old content is what it reads.
        EXPECT_EQ(listed(library()).size(), 1u);
        EXPECT_EQ(cli({"find", "o", "--library", library()}).out, before);
        // "big" is in each name of the big catalogue and nowhere in music.dkx, so 1 means that not
        // one of its rows can be found.
        EXPECT_EQ(cli({"find", "big", "--library", library()}).status, 1);
    }
    // And the library takes the next add.
    ASSERT_EQ(cli({"library", "add", "--library", library(), path("big.dkx")}).status, 0);
    EXPECT_EQ(listed(library()).size(), 2u);
}

TEST_F(LibraryCli, SearchesWhileAnotherProgramAdds)
{
    writeBigCatalogue(path("big.dkx"), 300000);
    writeBigCatalogue(path("big2.dkx"), 300000);
    ASSERT_EQ(cli({"library", "add", "--library", library(), path("music.dkx")}).status, 0);
    // The big catalogues do not contain this word, so the same bytes must come out however far the
    // two adds have got.
    const QByteArray before = cli({"find", "holiday", "--library", library()}).out;

    // Two adds at once: both land. Searches meanwhile see each catalogue whole or not at all.
    QProcess* first = start({"library", "add", "--library", library(), path("big.dkx")});
    // Just one program can write at a time, so one of the two has to wait for the other and must
    // not give up.
    QProcess* second = start({"library", "add", "--library", library(), path("big2.dkx")});
    int searches = 0;
    // QProcess notices an end only while it waits (there is no event loop here).
    const auto running = [](QProcess* p) { return !p->waitForFinished(0) && p->state() == QProcess::Running; };
    while (running(first) || running(second)) {
        const Outcome run = cli({"find", "holiday", "--library", library()});
        EXPECT_EQ(run.status, 0) << run.err.constData();
        EXPECT_EQ(run.out, before);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
        // Each big catalogue holds one row with 299999 in it, its last; an add may land between
        // one program and the next.
        const std::vector<QStringList> lines = listed(library());
        const Outcome last = cli({"find", "299999", "--library", library()});
        const std::vector<QStringList> after = listed(library());
        EXPECT_TRUE(last.err.isEmpty()) << last.err.constData();
        // music.dkx has no such row, so a library of n catalogues gives n - 1 matches. The search
        // ran between the two lists and must lie between their counts: with 2 catalogues before
        // and 3 after, 1 or 2 matches are right.
        EXPECT_GE(last.out.count('\n'), static_cast<qsizetype>(lines.size()) - 1);
        EXPECT_LE(last.out.count('\n'), static_cast<qsizetype>(after.size()) - 1);
        // A catalogue is listed with all its rows or is not listed; a number in between would mean
        // that a half-done add can be seen.
        for (const QStringList& line : lines)
            EXPECT_TRUE(line.value(3) == "3" || line.value(3) == "300000") << line.join(' ').toStdString();
        ++searches;
    }
    const Outcome firstRun = finish(first);
    const Outcome secondRun = finish(second);
    EXPECT_EQ(firstRun.status, 0) << firstRun.err.constData();
    EXPECT_EQ(secondRun.status, 0) << secondRun.err.constData();
    // "locked" is the word SQLite uses when a lock cannot be had, so it must not reach the user of
    // the add that waited.
    EXPECT_FALSE(firstRun.err.contains("locked"));
    EXPECT_FALSE(secondRun.err.contains("locked"));
    // Had both adds ended before the first round, nothing would have been tested at the same time.
    EXPECT_GT(searches, 0);
    EXPECT_EQ(listed(library()).size(), 3u);
    EXPECT_EQ(cli({"find", "299999", "--library", library()}).out.count('\n'), 2);
}

TEST_F(LibraryCli, AnAddThatWaitsSaysSoOnATerminal)
{
    ASSERT_EQ(cli({"library", "add", "--library", library(), path("music.dkx")}).status, 0);
    // The test plays the other program here: this connection takes the write lock and keeps it
    // until the COMMIT below, so the add cannot get on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(library().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // script(1) gives the program a terminal; what it writes there comes out on script's output.
    auto* add = new QProcess;
    add->setProcessEnvironment(m_env);
    // -e makes script end with the status of the command it ran, without which the status checked
    // below would be script's own. -q keeps its own messages out of the output, and /dev/null
    // takes the record it would otherwise write to a file.
    add->start(QStringLiteral("script"),
               {"-qec",
                QStringLiteral("'%1' library add --library '%2' '%3'").arg(QStringLiteral(DISKORY_CLI), library(), path("photos.dkx")),
                "/dev/null"});
    QByteArray seen;
    // Up to 600 waits of 100 ms, a minute in all. The pieces are joined because a read may end in
    // the middle of a line.
    for (int i = 0; i < 600 && !seen.contains("waiting"); ++i) {
        add->waitForReadyRead(100);
        seen += add->readAllStandardOutput();
    }
    // EXPECT and not ASSERT: if the message is missing, the test must still go on to release the
    // lock, or the add would keep waiting.
    EXPECT_TRUE(seen.contains("waiting for another program")) << seen.constData();
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const Outcome run = finish(add);
    EXPECT_EQ(run.status, 0);
    // finish() returns just what had not been read before, so the line may be in either part.
    EXPECT_TRUE((seen + run.out).contains("catalogue 2")) << (seen + run.out).constData();
    EXPECT_EQ(listed(library()).size(), 2u);
}

} // namespace
} // namespace diskory

namespace diskory {
namespace {

// The same commands on a database of the test PostgreSQL server (tests/pg_server.sh, started by
// ctest).
class ServerLibraryCli : public LibraryCli {
protected:
    void SetUp() override
    {
        LibraryCli::SetUp();
        // A server already named in PGHOST is used as it is. Otherwise both variables are set in
        // the test's own process, where libpq reads them for serverValue().
        if (qEnvironmentVariableIsEmpty("PGHOST")) {
            qputenv("PGHOST", PROJECT_TEST_PG_DIR);
            qputenv("PGUSER", "postgres");
        }
        // m_env was copied before the variables were set, so they have to be put in again for the
        // program to reach the same server.
        m_env.insert(QStringLiteral("PGHOST"), qEnvironmentVariable("PGHOST"));
        m_env.insert(QStringLiteral("PGUSER"), qEnvironmentVariable("PGUSER"));
        // The process id keeps test programs running at the same time apart. Tests in one process
        // share the name, which works because TearDown() drops the database after each.
        m_database = QStringLiteral("diskory_cli_%1").arg(::getpid()).toUtf8();
        ASSERT_EQ(serverSql("CREATE DATABASE " + m_database), QString());
    }
    // FORCE ends sessions still connected, such as that of a killed add, which would otherwise
    // block the drop. googletest calls this even after a failed SetUp(), hence IF EXISTS.
    void TearDown() override { (void)serverSql("DROP DATABASE IF EXISTS " + m_database + " WITH (FORCE)"); }

    // Returns the server's message, or an empty string when the statement went through.
    static QString serverSql(const QByteArray& sql)
    {
        QString error;
        (void)serverValue(sql, &error);
        return error;
    }

    // The first value of a query on the maintenance database; empty when it gives none.
    static QByteArray serverValue(const QByteArray& sql, QString* error = nullptr)
    {
        // Each call has its own connection, to the database postgres, because a database cannot be
        // dropped by a session connected to it.
        PGconn* conn = PQconnectdb("dbname=postgres");
        QByteArray value;
        if (PQstatus(conn) != CONNECTION_OK) {
            if (error)
                *error = QString::fromUtf8(PQerrorMessage(conn));
        } else {
            PGresult* r = PQexec(conn, sql.constData());
            // A command such as CREATE DATABASE ends with COMMAND_OK and a query with TUPLES_OK;
            // another status is taken as an error.
            if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
                if (error)
                    *error = QString::fromUtf8(PQresultErrorMessage(r));
            } else if (PQntuples(r) > 0) {
                // The value is copied here since the pointer belongs to the result and dies with
                // PQclear(). An SQL NULL comes back as an empty string.
                value = PQgetvalue(r, 0, 0);
            }
            PQclear(r);
        }
        // libpq wants this call for a connection that failed as well, so it stands outside both
        // branches.
        PQfinish(conn);
        return value;
    }

    // The location names no host or user; these come from PGHOST and PGUSER in the environment of
    // the run.
    [[nodiscard]] QString server() const { return QStringLiteral("pg:dbname=") + QString::fromUtf8(m_database); }

    QByteArray m_database;
};

TEST_F(ServerLibraryCli, InitCopyFindAndNoPasswordShown)
{
    // The database exists but holds no library yet. Unlike a missing library file, this is trouble
    // and not an empty library, so the status is 2 and the message names the command that helps.
    const Outcome early = cli({"find", "holiday", "--library", server()});
    EXPECT_EQ(early.status, 2);
    EXPECT_EQ(early.err, "diskory-cli: Cannot read the library " + server().toUtf8() + ": " + server().toUtf8() +
                             " is not a diskory library: run diskory-cli library init\n");
    ASSERT_EQ(cli({"library", "init", "--library", server()}).status, 0);
    ASSERT_EQ(cli({"library", "init", "--library", server()}).status, 0) << "again: nothing changes";

    ASSERT_EQ(cli({"library", "add", "--library", library(), path("music.dkx"), path("photos.dkx")}).status, 0);
    // Taking out 1 and adding the file again gives it id 3, as ids are not used twice. The library
    // then holds 2 and 3, so a copy that numbered from 1 would show in the output below.
    ASSERT_EQ(cli({"library", "remove", "--library", library(), "1"}).status, 0);
    ASSERT_EQ(cli({"library", "add", "--library", library(), path("music.dkx")}).status, 0);
    const Outcome copied = cli({"library", "copy", "--from", library(), "--to", server()});
    ASSERT_EQ(copied.status, 0) << copied.err.constData();
    EXPECT_EQ(copied.out, "catalogue 2 copied as catalogue 2, 2 rows.\ncatalogue 3 copied as catalogue 3, 3 rows.\n");
    const Outcome listed = cli({"library", "list", "--library", library()});
    // The whole text is compared, so the times of the entries have to survive the copy as well as
    // ids, names and counts.
    EXPECT_EQ(cli({"library", "list", "--library", server()}).out, listed.out);
    for (const char* format : {"txt", "json"}) {
        SCOPED_TRACE(format);
        const Outcome fromFile = cli({"find", "holiday", "--format", format, "--library", library()});
        EXPECT_EQ(fromFile.status, 0);
        const Outcome fromServer = cli({"find", "holiday", "--format", format, "--library", server()});
        EXPECT_EQ(fromServer.status, 0) << fromServer.err.constData();
        EXPECT_EQ(fromServer.out, fromFile.out);
    }
    EXPECT_EQ(cli({"find", "nowhere", "--library", server()}).status, 1);
    // Copying back to a new file shows that nothing in the list was lost or changed on the server
    // either.
    ASSERT_EQ(cli({"library", "copy", "--from", server(), "--to", path("back.sqlite")}).status, 0);
    EXPECT_EQ(cli({"library", "list", "--library", path("back.sqlite")}).out, listed.out);

    // A password in a URI is carried to the server but never written out.
    const QString uri = QStringLiteral("postgresql://postgres:s3cret@/%1?host=%2")
                            .arg(QString::fromUtf8(m_database), qEnvironmentVariable("PGHOST"));
    // Removing an id that is not there brings up a message that names the library. The user stays
    // in it and the password is cut out: postgres:s3cret@ becomes postgres@.
    const Outcome refused = cli({"library", "remove", "--library", uri, "99"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(refused.err.contains("s3cret")) << refused.err.constData();
    EXPECT_TRUE(refused.err.contains("postgresql://postgres@/" + m_database)) << refused.err.constData();
    const Outcome added = cli({"library", "add", "--library", uri, path("photos.dkx")});
    EXPECT_EQ(added.status, 0) << added.err.constData();
    EXPECT_FALSE(added.out.contains("s3cret")) << added.out.constData();
}

TEST_F(ServerLibraryCli, AnAddKilledHalfWayLeavesTheLibraryWhole)
{
    writeBigCatalogue(path("big.dkx"), 200000);
    ASSERT_EQ(cli({"library", "init", "--library", server()}).status, 0);
    ASSERT_EQ(cli({"library", "add", "--library", server(), path("music.dkx"), path("photos.dkx")}).status, 0);
    const QByteArray before = cli({"find", "o", "--library", server()}).out;
    ASSERT_FALSE(before.isEmpty());
    // This condition ends both queries below, so that locks and copies in other databases of the
    // same server are not mistaken for those of this add.
    const QByteArray database = "datname = '" + m_database + "'";
    // The add holds the library's write lock (an advisory lock) ...
    const QByteArray locked = "SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database WHERE "
                              "l.locktype = 'advisory' AND l.granted AND d." + database;
    // ... and is sending its rows.
    const QByteArray copying = "SELECT max(tuples_processed) FROM pg_stat_progress_copy WHERE " + database;

    for (const bool whileCopying : {false, true}) {
        SCOPED_TRACE(whileCopying ? "while it sends its rows" : "as soon as it holds the lock");
        QProcess* add = start({"library", "add", "--library", server(), path("big.dkx")});
        bool killed = false;
        for (int i = 0; i < 20000 && !add->waitForFinished(0) && add->state() == QProcess::Running; ++i) {
            // With no COPY going on, max() gives NULL, which arrives as an empty string and counts
            // as 0. Past 20000 of the 200000 rows the add is surely in the middle of sending.
            const bool ready = whileCopying ? serverValue(copying).toLongLong() > 20000 : serverValue(locked) != "0";
            if (ready) {
                ::kill(static_cast<pid_t>(add->processId()), SIGKILL);
                killed = true;
                break;
            }
            QThread::usleep(500);
        }
        ASSERT_TRUE(killed) << "the add ended before it could be killed";
        // The client is dead, but its session on the server may live a little longer. The searches
        // that follow must already see the old state, since nothing was committed.
        EXPECT_EQ(finish(add).status, -1);
        EXPECT_EQ(listed(server()).size(), 2u);
        EXPECT_EQ(cli({"find", "o", "--library", server()}).out, before);
        EXPECT_EQ(cli({"find", "big", "--library", server()}).status, 1);
    }
    // No lock is left behind once the server has seen the client go (it may first read what was
    // already on its way), and the next add goes through.
    for (int i = 0; i < 600 && serverValue(locked) != "0"; ++i)
        QThread::msleep(50);
    // The loop above gives the server up to 600 times 50 ms, half a minute, plus the time of the
    // queries. It also ends when that time is up, so the value is asked for once more.
    EXPECT_EQ(serverValue(locked), "0");
    const Outcome again = cli({"library", "add", "--library", server(), path("big.dkx")});
    ASSERT_EQ(again.status, 0) << again.err.constData();
    EXPECT_EQ(listed(server()).size(), 3u);
    EXPECT_EQ(cli({"find", "199999", "--library", server()}).out.count('\n'), 1);
}

// A server of the test's own, stopped and started again under the program.
TEST_F(LibraryCli, AServerThatGoesAwayIsOneLineAndExitStatusTwo)
{
    // The shared test server is used by other tests and cannot be stopped, so this test has one to
    // itself.
    PrivatePgServer server;
    ASSERT_EQ(server.error(), QString());
    const QString location = server.location();
    writeBigCatalogue(path("big.dkx"), 100000);
    ASSERT_EQ(cli({"library", "init", "--library", location}).status, 0);
    ASSERT_EQ(cli({"library", "add", "--library", location, path("big.dkx")}).status, 0);
    // The full line is spelled out, so a message from libpq added to it, or a second line, would
    // fail the comparison.
    const QByteArray lost = "diskory-cli: Cannot read the library " + location.toUtf8() +
                            ": the connection to the server was lost\n";

    // Stopped in the middle of a search: what was found so far is out, then one line, and 2. The
    // test reads nothing until the server is down, so the program is still receiving rows.
    QProcess* find = start({"find", "file", "--library", location});
    // Returns at the first output, which proves that rows are arriving before the server is
    // stopped.
    ASSERT_TRUE(find->waitForReadyRead(60000));
    ASSERT_EQ(server.pause(), QString());
    Outcome run = finish(find);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, lost);
    EXPECT_GT(run.out.count('\n'), 0);
    // "file" is in all 100000 names, so fewer lines mean that the search was really cut short, and
    // more than none that what had arrived was not thrown away.
    EXPECT_LT(run.out.count('\n'), 100000);

    // Away: one line that names the library, and 2 (1 for library list and add).
    for (const QStringList& arguments : {QStringList{"find", "file"}, QStringList{"library", "list"},
                                         QStringList{"library", "add", path("music.dkx")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        run = cli(arguments + QStringList{"--library", location});
        // The message now says "Cannot open" where the search cut short said "Cannot read", since
        // here no connection is made at all. The status still depends on the command.
        EXPECT_EQ(run.status, arguments.front() == "find" ? 2 : 1);
        EXPECT_TRUE(run.err.startsWith("diskory-cli: Cannot open the library " + location.toUtf8() + ": "))
            << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    }

    // Back: every catalogue is whole.
    ASSERT_EQ(server.resume(), QString());
    run = cli({"find", "file", "--library", location});
    EXPECT_EQ(run.status, 0) << run.err.constData();
    // The count is that of the catalogue added before the stop, so the broken search and the
    // failed add changed nothing.
    EXPECT_EQ(run.out.count('\n'), 100000);
}

} // namespace
} // namespace diskory
