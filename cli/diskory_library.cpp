// diskory-cli library add|list|remove|init|copy: the catalogues kept in the library, and the add of
// `scan --add-to-library`.

#include "diskory_commands.h"
#include "diskory_library.h"

#include "diskory/files/catalogue_file.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace diskory::cli {
namespace {

// Shared by libraryOption, which declares the option, and openLibraryFor, which reads it: the
// parser finds a value by name, so the two must agree.
const QString kLibraryOptionName = QStringLiteral("library");

// Says on a terminal that a write waits for another program's.
void noticeWaits(library::LibraryStore& store)
{
    if (::isatty(STDERR_FILENO) != 1)
        return;
    // The text is made here and copied into the lambda, because the store keeps the notifier after
    // this function has returned.
    const QString location = QDir::toNativeSeparators(store.location());
    store.setWaitNotifier([location](bool waiting) {
        // The notifier is also told when the waiting ends; that call prints nothing.
        if (waiting)
            std::fprintf(stderr, "%s\n",
                         qUtf8Printable(Messages::tr("diskory-cli: waiting for another program to finish writing to the library %1 ...").arg(location)));
    });
}

// Reports one added file on standard output. Both texts number their places alike, %1 file, %2 id,
// %3 library, %4 rows, although the second names the library before the id. One chain of arg calls
// thus serves both, and a changed text must keep these numbers.
void printAdded(const QString& file, const library::AddOutcome& outcome, const QString& location)
{
    const QString text =
        (outcome.replaced ? QStringLiteral("%1: catalogue %2 replaced in the library %3, %4 rows.\n")
                          : QStringLiteral("%1: added to the library %3 as catalogue %2, %4 rows.\n"))
            .arg(file)
            .arg(outcome.id)
            .arg(QDir::toNativeSeparators(location))
            .arg(outcome.rows);
    std::fputs(qUtf8Printable(text), stdout);
}

// Adds the files one after another to a library opened once. A file that cannot be read, loaded or
// stored is reported and skipped, and the rest are still tried: with a good, a bad and a good
// file, two are added and the status is that of the failure.
int runAdd(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "Adds catalogue files to the library. A file added again (the same file by its canonical path) replaces "
        "its earlier entry and keeps its id; a file that does not load adds nothing. - reads one from standard "
        "input (a new entry each time)."));
    parser.addPositionalArgument(QStringLiteral("FILE.dkx"), Messages::tr("The catalogue files to add."),
                                 QStringLiteral("FILE.dkx..."));
    if (const std::optional<int> status =
            parseSubcommand(parser, arguments, QStringLiteral("library add [options] FILE.dkx...")))
        return *status;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return fail(Messages::tr("No catalogue file given."), kBadUsage);

    std::unique_ptr<library::LibraryStore> store = openLibraryFor(parser);
    if (!store)
        return kFailed;
    noticeWaits(*store);
    // Stays 0 when each file succeeds. A later success does not reset it, so one failure among
    // many still shows in the exit status.
    int status = 0;
    for (const QString& file : files) {
        // Both are made anew for each file. For standard input source keeps its default value,
        // since there is no path to recognise the catalogue by.
        LoadResult result;
        library::CatalogueSource source;
        if (file == QStringLiteral("-")) {
            QFile in;
            if (!in.open(stdin, QIODevice::ReadOnly)) {
                status = fail(Messages::tr("Cannot read standard input: %1").arg(in.errorString()));
                continue;
            }
            result = readCatalogueFile(in.readAll(), Messages::tr("standard input"));
        } else {
            result = LoadAll(file);
            // The canonical path is absolute, with links and ".." resolved, so a.dkx and ./a.dkx
            // name the same source and the second add replaces the first.
            source = library::CatalogueSource::ofFile(QFileInfo(file).canonicalFilePath());
        }
        if (!result) {
            status = fail(result.error);
            continue;
        }
        // Needs the check above: result.loaded may be dereferenced only after a successful load.
        const library::StoreResult<library::AddOutcome> added = store->add(*result.loaded, source);
        if (!added) {
            status = fail(added.error());
            continue;
        }
        printAdded(file == QStringLiteral("-") ? QStringLiteral("standard input") : file, added.value(),
                   store->location());
    }
    std::fflush(stdout);
    return status;
}

// Prints one line per catalogue. The text is gathered first and written in one piece, so a single
// check covers the whole output.
int runList(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "Lists the catalogues of the library, one line each: ID, CD name, scanned path, rows and the time it was "
        "added (UTC), separated by tabs."));
    if (const std::optional<int> status = parseSubcommand(parser, arguments, QStringLiteral("library list [options]")))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return fail(Messages::tr("library list takes no arguments."), kBadUsage);
    std::unique_ptr<library::LibraryStore> store = openLibraryFor(parser);
    if (!store)
        return kFailed;
    // Only a note on stderr; the listing goes on and decides the status by what list() returns.
    noteMissingLibrary(*store);
    const library::StoreResult<std::vector<library::CatalogueInfo>> infos = store->list();
    if (!infos)
        return fail(infos.error());
    QByteArray out;
    for (const library::CatalogueInfo& info : infos.value()) {
        // The CD name and the path are free text and go through lineField, as a tab or line break
        // in them would shift the columns. The id, the row count and the ISO time cannot hold such
        // characters.
        out += QByteArray::number(info.id) + '\t' + lineField(info.cdName).toUtf8() + '\t' +
               lineField(info.scanPath).toUtf8() + '\t' + QByteArray::number(info.rows) + '\t' +
               info.added.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    }
    // An empty list writes 0 of 0 bytes and counts as success. fflush is checked too, because
    // fwrite may merely have filled stdio's buffer and a full disk would show up only there.
    if (std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout) !=
            static_cast<std::size_t>(out.size()) ||
        std::fflush(stdout) != 0)
        return fail(Messages::tr("Cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return 0;
}

// Reads all the ids before it opens the library, so a mistyped one ends the command before
// anything is removed: with 3 and x, catalogue 3 stays.
int runRemove(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "Removes catalogues from the library by their ids (see library list). When one of the ids is not in the "
        "library, nothing is removed."));
    parser.addPositionalArgument(QStringLiteral("ID"), Messages::tr("The ids of the catalogues to remove."),
                                 QStringLiteral("ID..."));
    if (const std::optional<int> status =
            parseSubcommand(parser, arguments, QStringLiteral("library remove [options] ID...")))
        return *status;
    const QStringList texts = parser.positionalArguments();
    if (texts.isEmpty())
        return fail(Messages::tr("No catalogue id given."), kBadUsage);
    std::vector<std::int64_t> ids;
    for (const QString& text : texts) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        // Text that is not a whole number or does not fit 64 bits clears ok; 0 and negative
        // numbers are refused as well.
        if (!ok || id <= 0)
            return fail(Messages::tr("Bad catalogue id \"%1\": give the number that library list shows.").arg(text));
        ids.push_back(id);
    }
    std::unique_ptr<library::LibraryStore> store = openLibraryFor(parser);
    if (!store)
        return kFailed;
    noticeWaits(*store);
    // The ids go to the store in one call, not one by one. The promise in the help text, that an
    // unknown id removes nothing, depends on the store seeing the whole list at once.
    if (const library::StoreResult<library::Done> removed = store->remove(ids); !removed)
        return fail(removed.error());
    return 0;
}

// Opens the library like the other actions and then has the store make or update its tables. The
// closing message is printed after success alone, so a script can rely on it as well as on the
// status.
int runInit(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "Makes the library's tables (on PostgreSQL: in the database, with the pg_trgm extension), or brings an "
        "older library up to date. A library that is up to date stays as it is."));
    if (const std::optional<int> status = parseSubcommand(parser, arguments, QStringLiteral("library init [options]")))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return fail(Messages::tr("library init takes no arguments."), kBadUsage);
    std::unique_ptr<library::LibraryStore> store = openLibraryFor(parser);
    if (!store)
        return kFailed;
    noticeWaits(*store);
    if (const library::StoreResult<library::Done> made = store->initialise(); !made)
        return fail(made.error());
    std::fprintf(stdout, "The library %s is ready.\n", qUtf8Printable(QDir::toNativeSeparators(store->location())));
    return 0;
}

// Copies catalogue by catalogue from one store to another and stops at the first failure; the
// lines printed up to then tell which catalogues were copied. The two libraries are named by
// --from and --to alone: openLibraryFor, which falls back to a default location, is not used here.
int runCopy(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "Copies every catalogue of one library into another, with its source and the time it was added. Into an "
        "empty library the catalogues keep their ids, so the copy answers searches in the same order."));
    const QCommandLineOption from(QStringLiteral("from"), Messages::tr("The library to copy from."),
                                  QStringLiteral("LIBRARY"));
    const QCommandLineOption to(QStringLiteral("to"), Messages::tr("The library to copy into."),
                                QStringLiteral("LIBRARY"));
    parser.addOption(from);
    parser.addOption(to);
    if (const std::optional<int> status =
            parseSubcommand(parser, arguments, QStringLiteral("library copy --from LIBRARY --to LIBRARY")))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return fail(Messages::tr("library copy takes no arguments besides --from and --to."), kBadUsage);
    // value() is empty for an option that is missing as well as for one given an empty text, so
    // this refuses both before either library is opened.
    if (parser.value(from).isEmpty() || parser.value(to).isEmpty())
        return fail(Messages::tr("library copy needs --from LIBRARY and --to LIBRARY."), kBadUsage);
    library::StoreResult<std::unique_ptr<library::LibraryStore>> source = library::openLibrary(parser.value(from));
    if (!source)
        return fail(source.error());
    library::StoreResult<std::unique_ptr<library::LibraryStore>> target = library::openLibrary(parser.value(to));
    if (!target)
        return fail(target.error());
    // The notifier is set on the target alone, the library this command writes to; the source is
    // just read.
    noticeWaits(*target.value());
    const library::StoreResult<std::vector<library::CatalogueInfo>> catalogues = source.value()->list();
    if (!catalogues)
        return fail(catalogues.error());
    const library::StoreResult<std::vector<library::CatalogueInfo>> present = target.value()->list();
    if (!present)
        return fail(present.error());
    // Settled once, before the first copy, because the target is no longer empty after it.
    // Catalogues 3 and 7 copied into an empty library stay 3 and 7; in a library that holds some
    // already, keeping the ids could clash with those present.
    const bool keepIds = present->empty();
    for (const library::CatalogueInfo& info : catalogues.value()) {
        // Opened inside the loop, so this function holds one catalogue of the source at a time,
        // however many there are.
        library::StoreResult<library::LibraryCatalogue> catalogue = source.value()->open(info.id);
        if (!catalogue)
            return fail(catalogue.error());
        const library::StoreResult<library::AddOutcome> added = target.value()->copyIn(*catalogue, keepIds);
        if (!added)
            return fail(added.error());
        // The casts match %lld: std::int64_t is long on some platforms and long long on others.
        std::fprintf(stdout, "catalogue %lld copied as catalogue %lld, %lld rows.\n", static_cast<long long>(info.id),
                     static_cast<long long>(added->id), static_cast<long long>(added->rows));
    }
    return 0;
}

// The caller picks the stream: stdout when help was asked for, stderr after a wrong command, where
// standard output should stay empty.
void printLibraryUsage(std::FILE* to)
{
    std::fputs(qUtf8Printable(Messages::tr("Usage: diskory-cli library add [--library PATH] FILE.dkx...\n"
               "       diskory-cli library list [--library PATH]\n"
               "       diskory-cli library remove [--library PATH] ID...\n"
               "       diskory-cli library init [--library PATH]\n"
               "       diskory-cli library copy --from LIBRARY --to LIBRARY\n"
               "A library is an SQLite file's path, or a PostgreSQL database: a libpq URI (postgresql://...) or\n"
               "pg: and a libpq key=value string (pg:service=NAME); passwords come from ~/.pgpass, PGPASSWORD or\n"
               "a service file. The library is --library PATH, else $DISKORY_LIBRARY, else ~/.local/share/diskory/library.sqlite\n"
               "($XDG_DATA_HOME/diskory/library.sqlite where XDG_DATA_HOME is set). Each action takes --help.\n"
               "\n"
               "Options:\n"
               "  --library <PATH>  The library to use.\n"
               "  -h, --help        Displays help on commandline options.\n"
               "  -v, --version     Displays version information.\n")),
               to);
}

} // namespace

QCommandLineOption libraryOption()
{
    return QCommandLineOption(kLibraryOptionName,
                              Messages::tr("The library to use: an SQLite file, or a PostgreSQL database as "
                                           "postgresql://... or pg:KEY=VALUE... (else $DISKORY_LIBRARY, else the "
                                           "default, ~/.local/share/diskory/library.sqlite)."),
                              QStringLiteral("PATH"));
}

// Makes a text fit for one field of a tab-separated line. Each tab, CR and LF becomes one blank,
// so the length stays the same and a CR LF pair gives two blanks. The change cannot be undone from
// the output; it is meant for listings, not for stored data.
QString lineField(const QString& text)
{
    QString field = text;
    for (QChar& c : field)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return field;
}

// Counts the arguments that a --library in front of the command takes up, working on the raw argv.
// The results are 0 without one, 1 for --library=PATH and 2 for --library PATH. It knows the same
// two spellings as withLibraryOptionAfterCommand, and the two must be changed together.
int leadingLibraryArguments(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    // 10 is the length of "--library=", so the comparison covers the prefix and leaves the path
    // open.
    if (std::strncmp(argv[1], "--library=", 10) == 0)
        return 1;
    // Without a value after it the option counts as itself alone, so the result never points past
    // the end of argv.
    if (std::strcmp(argv[1], "--library") == 0)
        return argc > 2 ? 2 : 1;
    return 0;
}

// Moves a --library given before the command to a place behind it, where the subcommand's own
// parser reads it. For example, program --library x library list becomes program library list
// --library x. Arguments that do not begin with the option come back unchanged.
QStringList withLibraryOptionAfterCommand(QStringList arguments)
{
    if (arguments.size() < 2)
        return arguments;
    // A reference into the list, valid until the list is changed; it must not be used after the
    // remove below.
    const QString& first = arguments.at(1);
    qsizetype taken = 0;
    if (first.startsWith(QStringLiteral("--library=")))
        taken = 1;
    else if (first == QStringLiteral("--library"))
        taken = arguments.size() > 2 ? 2 : 1;
    // When nothing follows the option there is no command to move it behind: program --library x
    // has 3 arguments and taken is 2, so 3 <= 1 + 2 returns the list as it came.
    if (taken == 0 || arguments.size() <= 1 + taken)
        return arguments;
    const QStringList option = arguments.mid(1, taken);
    arguments.remove(1, taken);
    // After the subcommand's name, and for the library command after its action's name too.
    qsizetype at = 2;
    // runLibrary takes its action from index 2, so the option must go behind the action: at is 3
    // for library list. For find foo it stays 2, which gives find --library x foo.
    if (arguments.at(1) == QStringLiteral("library") && arguments.size() > 2 &&
        !arguments.at(2).startsWith(QLatin1Char('-')))
        at = 3;
    // Adding i keeps the option in front of its value; inserting both at the same place would swap
    // them.
    for (qsizetype i = 0; i < option.size(); ++i)
        arguments.insert(at + i, option.at(i));
    return arguments;
}

// Opens the library that the parsed command line names. On failure it prints the reason itself and
// returns null, so callers return a status and print no second message.
std::unique_ptr<library::LibraryStore> openLibraryFor(const QCommandLineParser& parser)
{
    // Without --library the value is empty, and choosing the location is then left to
    // libraryLocation.
    const QString location = library::libraryLocation(parser.value(kLibraryOptionName));
    library::StoreResult<std::unique_ptr<library::LibraryStore>> store = library::openLibrary(location);
    if (!store) {
        fail(store.error());
        return nullptr;
    }
    // Moves the pointer out of the result, since a unique_ptr cannot be copied; the caller becomes
    // the owner of the store.
    return std::move(store).value();
}

// Tells the user why a listing or a search may come back empty. It changes no status and does not
// create the library, so the caller simply goes on.
void noteMissingLibrary(const library::LibraryStore& store)
{
    if (!store.exists())
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(Messages::tr("diskory-cli: there is no library at %1 yet; diskory-cli library add FILE.dkx makes it.")
                                        .arg(QDir::toNativeSeparators(store.location()))));
}

QCommandLineOption addToLibraryOption()
{
    return QCommandLineOption(QStringLiteral("add-to-library"),
                              Messages::tr("Also add the catalogue to the library (see --library), keyed by the "
                                             "-o file when one is written, else by the folder and the CD name."));
}

// Adds the catalogue of a finished scan to the library and returns the exit status. When
// outputFile names a file, it must have been written already: canonicalFilePath returns an empty
// text for a path that does not exist, and the entry would lose its key. rows is taken by value so
// that a caller done with it can move it in.
int addScanToLibrary(const QCommandLineParser& parser, Catalogue rows, const CatalogueSettings& settings,
                     const QString& outputFile, const QString& folder)
{
    std::unique_ptr<library::LibraryStore> store = openLibraryFor(parser);
    if (!store)
        return kFailed;
    noticeWaits(*store);
    // A written file identifies the entry in the same way as in runAdd, so adding that file later
    // by hand replaces this entry. With no file, or with "-" for standard output, there is no path
    // to use and the scanned folder stands in for it.
    const library::CatalogueSource source =
        !outputFile.isEmpty() && outputFile != QStringLiteral("-")
            ? library::CatalogueSource::ofFile(QFileInfo(outputFile).canonicalFilePath())
            : library::CatalogueSource::ofFolder(QFileInfo(folder).canonicalFilePath());
    // rows is moved from here and must not be read afterwards; the count in the note below comes
    // from the store's answer.
    const library::StoreResult<library::AddOutcome> added =
        store->add(LoadedCatalogue{std::move(rows), StoredSettings::of(settings)}, source);
    if (!added)
        return fail(added.error());
    // The catalogue itself may be on standard output: the note goes to stderr.
    const QString note = (added->replaced ? Messages::tr("diskory-cli: replaced catalogue %1 in the library %2, %3 rows.")
                                          : Messages::tr("diskory-cli: added as catalogue %1 to the library %2, %3 rows."))
                             .arg(added->id)
                             .arg(QDir::toNativeSeparators(store->location()))
                             .arg(added->rows);
    std::fprintf(stderr, "%s\n", qUtf8Printable(note));
    return 0;
}

// Chooses the action and hands it its arguments. The list must hold at least the program and the
// word library, as the second element is removed without a check.
int runLibrary(const QStringList& arguments)
{
    // arguments: program, "library", action, the action's own arguments.
    const QString action = arguments.size() > 2 ? arguments.at(2) : QString();
    QStringList own = arguments;
    // Leaves program, action and the rest, the shape a plain subcommand gets, so the actions can
    // use parseSubcommand like the other commands. The action was copied out before, so it is not
    // affected.
    own.removeAt(1);
    if (action == QStringLiteral("add"))
        return runAdd(own);
    if (action == QStringLiteral("list"))
        return runList(own);
    if (action == QStringLiteral("remove"))
        return runRemove(own);
    if (action == QStringLiteral("init"))
        return runInit(own);
    if (action == QStringLiteral("copy"))
        return runCopy(own);
    // Reached when the help option stands in the action's place; library add --help goes to
    // runAdd, whose own parser answers it.
    if (action == QStringLiteral("--help") || action == QStringLiteral("-h")) {
        printLibraryUsage(stdout);
        return 0;
    }
    // The status that fail returns is dropped in both branches: the usage text still has to follow
    // on stderr, and kBadUsage is returned for either mistake.
    if (action.isEmpty())
        fail(Messages::tr("No library action given: add, list, remove, init or copy."));
    else
        fail(Messages::tr("Unknown library action \"%1\": use add, list, remove, init or copy.").arg(action));
    printLibraryUsage(stderr);
    return kBadUsage;
}

} // namespace diskory::cli
