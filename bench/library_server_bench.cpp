// The library on a PostgreSQL server under load: eight clients adding and searching at once on a
// 10-million-row library, a client killed in the middle of an add and the server restarted in the
// middle of searches. Not a Google Benchmark: it prints its own report and exits 1 when the library
// lost or mangled anything, or showed an error it should not have.
//
// Usage: bench_library_server (no arguments). The server's data is in BUILD/pg-bench (started there
// by tests/pg_server.sh, made on the first run and kept; stopped again at the end). The first run
// generates the library once: diskory-cli library init's tables, several hundred catalogues added
// through the library's own add (their rows by COPY), the indexes of the searches dropped before the
// rows and built again after them from their own definitions, so that the result is what init and
// the adds make, only faster. Later runs reuse it (unless init now makes other tables or indexes)
// and remove what the previous run added.
//
// Then, on the server's socket:
// 1. BENCH_SECONDS (60) of BENCH_CLIENTS (8) clients, each with its own connection (a store of its
//    own on a thread), each in a loop: add a new 100,000-row catalogue, then search a few rounds
//    of words of every kind for their first 100 matches. Every error is printed and fails the run.
// 2. BENCH_FAULT_SECONDS (30) more of the same load, meanwhile a real `diskory-cli library add` is
//    killed (SIGKILL) while it sends its rows, the same add is run again, and the server is
//    restarted (tests/pg_server.sh restart: pg_ctl restart -m fast) while searches run. The clients
//    print every failure as they got it; each failure must be one line about the lost connection,
//    and each client's next search after the server is back must work.
// 3. Every catalogue an add reported as added is checked: its row count and an MD5 of all its rows
//    (kind, caption, size, path and the folded texts, in order) against the catalogue that was
//    added; no catalogue of the library may hold another number of rows than its own count.
//
// Reports the generation time, adds per minute, and per kind of word the median, the 95th
// percentile and the maximum latency of a search for the first 100 matches.
//
// BENCH_ROWS (10,000,000) sets the size of the generated library (a library of another size is
// generated again).

#include "random_words.h"
#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"
#include "diskory/core/size_text.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/library/find_rules.h"
#include "diskory/library/library_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Declared here because POSIX leaves that to the program; spawnAdd copies it for the child.
extern char** environ;

namespace {

using namespace diskory;
using Clock = std::chrono::steady_clock;

// The name is also written out in the SQL texts of hasBenchDatabase and generateBase, so a new
// name has to be set there as well.
constexpr const char* kDatabase = "diskory_bench";
constexpr std::size_t kAddRows = 100'000;
constexpr std::int64_t kFirstMatches = 100;
// The pause between two searches of a client: a fast typist's keystrokes.
constexpr std::chrono::milliseconds kThinkTime{100};
// The catalogue files of the generated library; everything else is the load test's and removed.
const QString kBaseSource = QStringLiteral("/srv/archive/catalogues/");

int envInt(const char* name, int fallback)
{
    // Unset, not a number, zero and negative values lead to the fallback alike, so a phase cannot
    // be switched off by setting its length to 0.
    const int n = qEnvironmentVariableIntValue(name);
    return n > 0 ? n : fallback;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Ends the process through std::exit, so the handler that main registers still stops the server,
// while the destructors of local objects do not run.
[[noreturn]] void die(const QString& message)
{
    std::fprintf(stderr, "bench_library_server: %s\n", qUtf8Printable(message));
    std::exit(1);
}

// --- The rows -----------------------------------------------------------------------------------

// Words of folder and file names in several languages, accents and other scripts included.
const std::array kEnglish = {"holiday", "summer", "winter", "spring", "autumn", "beach", "mountain", "river", "city",
                             "night", "family", "garden", "house", "wedding", "birthday", "party", "concert",
                             "music", "album", "live", "session", "studio", "remix", "demo", "track", "best",
                             "collection", "volume", "report", "letter", "invoice", "contract", "school", "lecture",
                             "notes", "draft", "final", "project", "source", "release", "backup", "archive",
                             "photos", "pictures", "videos", "movies", "season", "episode", "budget", "meeting",
                             "travel", "trip", "lake", "forest", "castle", "bridge", "island", "market", "station",
                             "kitchen", "dinner", "recipe", "guitar", "piano", "jazz", "blues", "rock", "opera"};
const std::array kOther = {
    // German
    "Urlaub", "Sommer", "Größe", "Straße", "Müller", "Bücher", "Brücke", "Geburtstag", "Hochzeit", "Übersicht",
    "Rechnung", "Wandern", "Schlüssel", "Gemälde", "Fußball",
    // French
    "été", "hiver", "château", "café", "crème", "fête", "Noël", "école", "garçon", "français", "réunion", "théâtre",
    "forêt", "bibliothèque",
    // Spanish and Italian
    "año", "niño", "mañana", "España", "canción", "corazón", "fotografía", "Málaga", "città", "perché", "caffè",
    "università", "Venezia",
    // Swedish, Danish, Polish, Czech, Turkish
    "Ångström", "sjö", "fjäll", "smörgås", "København", "Ærø", "Łódź", "Kraków", "zdjęcia", "wakacje", "źródło",
    "Dvořák", "příběh", "hudba", "İstanbul", "ağaç", "çiçek",
    // Greek, Russian, Japanese, Chinese
    "Ελλάδα", "θάλασσα", "μουσική", "φωτογραφίες", "Москва", "музыка", "отпуск", "фотографии", "Отчёт", "東京",
    "写真", "音楽", "旅行", "報告書", "北京"};
// Each in about one row in 50,000.
const std::array kRare = {"Zanzibar", "Kilimanjaro", "Quokka"};
const std::array kNames = {"Anna Lindqvist", "Jürgen Maß", "Zoë Château", "Åsa Nyström", "José Núñez", "Łukasz Wójcik",
                           "Ингрид Петрова", "Γιώργος Παπαδόπουλος", "佐藤 花子", "Oskar Berg", "Rita Moreno-Díaz",
                           "Sven Ødegård", "Tina Ćosić", "Paul Dubois", "Emma Schäfer"};
const std::array kExtensions = {"mp3", "flac", "jpg", "JPG", "png", "mp4", "mkv", "avi", "pdf", "docx",
                                "xlsx", "txt", "cpp", "h", "py", "zip", "odt", "wav", "ogg", "tar.gz"};
const std::array kTops = {"Music", "Photos", "Documents", "Videos", "Projects", "Backup", "Musik", "Fotos",
                          "Dokumente", "Vidéos", "Música", "Фото", "写真", "Archiv"};

class Generator : public bench::RandomWords {
public:
    using RandomWords::RandomWords;
    QString word()
    {
        // Six words in ten come from the English list and the rest from the other languages; half
        // of the words then get a capital first letter. The searches use lower-case words, so they
        // depend on the folding of both case and accents.
        QString w = below(10) < 6 ? pick(kEnglish) : pick(kOther);
        if (below(10) < 5)
            w[0] = w[0].toUpper();
        return w;
    }
    QString year() { return QString::number(1995 + below(31)); }

    QString fileName()
    {
        // The six shapes are equally likely, the default being the draw of 5. Two of them, the
        // camera names, hold no words at all, as in real photo folders.
        QString name;
        switch (below(6)) {
        case 0:
            name = QStringLiteral("%1 - %2 %3.%4").arg(below(20) + 1, 2, 10, QLatin1Char('0')).arg(word(), word(),
                                                                                                 below(2) ? "mp3" : "flac");
            break;
        case 1:
            name = QStringLiteral("IMG_%1.%2").arg(below(10000), 4, 10, QLatin1Char('0')).arg(below(2) ? "JPG" : "jpg");
            break;
        case 2:
            name = QStringLiteral("%1_%2_%3.%4").arg(word(), word()).arg(below(999) + 1).arg(pick(kExtensions));
            break;
        case 3:
            name = QStringLiteral("%1 %2 %3.%4").arg(word(), word(), year(), pick(kExtensions));
            break;
        case 4:
            name = QStringLiteral("DSC%1.jpg").arg(below(100000), 5, 10, QLatin1Char('0'));
            break;
        default:
            name = QStringLiteral("%1-%2.%3").arg(word(), year(), pick(kExtensions));
        }
        // With three rare words the bound is 50000 / 3 = 16,666, and one of the three is then
        // picked. Each is so found in about one file in 50,000, or about 200 times in 10,000,000
        // rows, as the label in wordKinds says.
        if (below(50000 / kRare.size()) == 0)
            name = pick(kRare) + QLatin1Char(' ') + name;
        return name;
    }
    QString folderName()
    {
        switch (below(5)) {
        case 0: return word() + QLatin1Char(' ') + word();
        case 1: return QStringLiteral("%1-%2 %3").arg(year()).arg(below(12) + 1, 2, 10, QLatin1Char('0')).arg(word());
        case 2: return word();
        case 3: return QStringLiteral("%1 - %2 (%3)").arg(pick(kNames), word(), year());
        default: return QStringLiteral("%1 %2").arg(word(), year());
        }
    }

    // Rows as a files-and-folders scan lists them: top-level folders (kind 2) and their subfolders,
    // each followed by its files.
    Catalogue catalogue(std::size_t rows)
    {
        Catalogue c;
        c.rows().reserve(rows);
        // The limit is tested before each append here and in the inner loops, so the catalogue has
        // exactly the rows asked for. runLoad's report and the checks count on that.
        while (c.count() < rows) {
            const QString top = QLatin1Char('/') + pick(kTops) + QLatin1Char('/') + folderName();
            // The caption is the last part of the path: "/Music/Summer 2011" is listed as "Summer
            // 2011". The folder names contain no slash, so the last part is the whole name.
            c.append({top.section(QLatin1Char('/'), -1), 2, SizeText(static_cast<std::int64_t>(below(1ull << 34))), top});
            const std::uint64_t subfolders = below(4);
            // Round 0 lists the files of the top folder itself, and the later rounds one subfolder
            // each.
            for (std::uint64_t s = 0; s <= subfolders && c.count() < rows; ++s) {
                QString folder = top;
                if (s > 0) {
                    const QString name = folderName();
                    folder += QLatin1Char('/') + name;
                    c.append({name, kPlainEntry, SizeText(static_cast<std::int64_t>(below(1ull << 32))), folder});
                }
                const std::uint64_t files = 5 + below(56);
                for (std::uint64_t f = 0; f < files && c.count() < rows; ++f) {
                    const QString file = fileName();
                    c.append({file, kPlainEntry, SizeText(static_cast<std::int64_t>(below(1ull << 30))),
                              folder + QLatin1Char('/') + file});
                }
            }
        }
        return c;
    }

    LoadedCatalogue loaded(std::size_t rows, const QString& cdName)
    {
        // Fills the settings a scanned catalogue carries, so that the library has more than rows
        // to store.
        CatalogueSettings settings;
        settings.CDName = cdName;
        settings.ScanPath = QStringLiteral("/media/") + cdName;
        settings.HeadLineText = QStringLiteral("Content of ") + cdName;
        LoadedCatalogue loaded{catalogue(rows), StoredSettings::of(settings)};
        // An invented total, not the sum of the sizes in the rows. It is drawn after the rows are
        // complete and so leaves them unchanged. 100,000 draws below 1,048,576 can pass the range
        // of 32 bits, hence the 64-bit sum.
        std::int64_t total = 0;
        for (std::size_t i = 0; i < loaded.catalogue.count(); ++i)
            total += static_cast<std::int64_t>(below(1 << 20));
        loaded.settings.TotalSize = total;
        return loaded;
    }
};

// The MD5 of the rows as the server computes it in checksumSql.
QByteArray checksumOf(const Catalogue& catalogue)
{
    // The text hashed for a row is its kind, then caption, size, path, folded caption and folded
    // path, each after a tab, and a newline at the end. Order and separators must stay the same as
    // in kChecksumSql, or intact catalogues are reported as damaged.
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray line;
    for (const CatalogueEntry& row : catalogue) {
        line = QByteArray::number(row.StateIndex);
        // The folded texts are computed here rather than read back, so the comparison also covers
        // what the add stored in those two columns.
        for (const QString& text : {row.Caption, row.Size, row.Path, library::folded(row.Caption), library::folded(row.Path)})
            line += '\t' + text.toUtf8();
        line += '\n';
        hash.addData(line);
    }
    // Hexadecimal in lower case, the form PostgreSQL's md5() returns.
    return hash.result().toHex();
}

// An aggregate without GROUP BY returns one row even when the catalogue has none, so its reader
// needs no test for an empty result. The fallbacks fit that case: count 0, first position 0 and
// last position -1, which is the count less one. Ordering inside string_agg is needed because the
// server otherwise promises no order.
const char* const kChecksumSql =
    "SELECT count(*), coalesce(min(position), 0), coalesce(max(position), -1), "
    "md5(coalesce(string_agg(kind::text || E'\\t' || caption || E'\\t' || size || E'\\t' || path || E'\\t' || "
    "caption_folded || E'\\t' || path_folded || E'\\n', '' ORDER BY position), '')) "
    "FROM diskory_row WHERE catalogue = $1";

// --- The server ---------------------------------------------------------------------------------

QString g_pgDir;

int runScript(const char* command)
{
    // The script and the directory stand in single quotes for the shell, so a path with spaces
    // works but one with a single quote does not. The call returns when the script has ended, with
    // 0 for success. g_pgDir must be set before.
    const std::string line = "sh '" PG_SERVER_SCRIPT "' " + std::string(command) + " '" + g_pgDir.toStdString() + "'";
    return std::system(line.c_str());
}

// Lets a Result free the libpq result at the end of its scope. PQgetvalue returns pointers into
// that result, so texts read from it must be used or copied while the Result lives.
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A plain connection for the bench's own statements; any failure ends the run.
class Sql {
public:
    // Host and user are not in the connection text: libpq takes them from PGHOST and PGUSER, which
    // main sets first. The application name keeps these sessions apart from the two adds that
    // killAndRerun looks for by name.
    explicit Sql(const char* database = kDatabase)
        : m_conn(PQconnectdb((std::string("dbname=") + database + " application_name=bench-admin").c_str()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            die(QStringLiteral("cannot connect to %1: %2").arg(QString::fromUtf8(database), QString::fromUtf8(PQerrorMessage(m_conn))));
        // Drops the server's notices, such as the one DROP DATABASE IF EXISTS sends when there is
        // nothing to drop, which would otherwise appear among the report's lines.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    }
    ~Sql() { PQfinish(m_conn); }
    // Not copyable, because two objects would close the same connection.
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    // Sends one statement with its parameters as text, whose types the server works out. No
    // transaction is opened around it, which CREATE DATABASE, DROP DATABASE and VACUUM require. A
    // result that is neither a finished command nor a set of rows ends the program, so callers
    // need no test for errors.
    Result run(const char* sql, const std::vector<std::string>& params = {})
    {
        std::vector<const char*> values;
        for (const std::string& p : params)
            values.push_back(p.c_str());
        Result r(PQexecParams(m_conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
        const ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            die(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(PQresultErrorMessage(r.get()))));
        return r;
    }
    // The first column of the first row, copied before the result is freed. No row gives an empty
    // text, and so does an SQL NULL, so the statements used here are ones that return a value.
    std::string value(const char* sql, const std::vector<std::string>& params = {})
    {
        Result r = run(sql, params);
        return PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : std::string();
    }

private:
    PGconn* m_conn;
};

QString location()
{
    // Names the database alone; the server is found through the environment, here and in the
    // diskory-cli processes that inherit it.
    return QStringLiteral("pg:dbname=") + QString::fromLatin1(kDatabase);
}

std::unique_ptr<library::LibraryStore> openStore()
{
    library::StoreResult<std::unique_ptr<library::LibraryStore>> store = library::openLibrary(location());
    if (!store)
        die(store.error());
    return std::move(store).value();
}

// The definitions of diskory_row's indexes and constraints, by name, and its columns' statistics
// targets.
std::map<std::string, std::string> rowTableDefinitions(Sql& sql)
{
    // Collected as text in a map, so that two tables can be compared with a plain ==. generateBase
    // uses this to check its rebuilt indexes and main to see whether a library from an earlier run
    // still matches what init makes.
    std::map<std::string, std::string> definitions;
    // Four lists in one: the indexes, the constraints, the statistics targets of the table's
    // columns (attnum > 0 leaves out the system columns) and those of the index columns. The
    // prefix "statistics of" keeps the last two apart from index and constraint names.
    Result r = sql.run("SELECT indexname, indexdef FROM pg_indexes WHERE tablename = 'diskory_row' UNION ALL "
                       "SELECT conname, pg_get_constraintdef(oid) FROM pg_constraint "
                       "WHERE conrelid = 'diskory_row'::regclass UNION ALL "
                       "SELECT 'statistics of ' || attname, attstattarget::text FROM pg_attribute "
                       "WHERE attrelid = 'diskory_row'::regclass AND attnum > 0 UNION ALL "
                       "SELECT 'statistics of ' || c.relname || '.' || a.attname, a.attstattarget::text "
                       "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_attribute a ON a.attrelid = c.oid "
                       "WHERE i.indrelid = 'diskory_row'::regclass");
    for (int i = 0; i < PQntuples(r.get()); ++i)
        definitions[PQgetvalue(r.get(), i, 0)] = PQgetvalue(r.get(), i, 1);
    return definitions;
}

// What library init makes now, in a database of its own.
std::map<std::string, std::string> initialisedDefinitions()
{
    // Connected to the postgres database, because a database cannot be dropped or created from a
    // session inside it.
    Sql admin("postgres");
    // A run that was interrupted may have left the scratch database behind. FORCE ends sessions
    // that are still connected to it.
    admin.run("DROP DATABASE IF EXISTS diskory_bench_schema WITH (FORCE)");
    // template0 is the template that allows an encoding and locale other than those of the
    // server's default. Both match the ones generateBase uses, so the two sets of definitions are
    // comparable.
    admin.run("CREATE DATABASE diskory_bench_schema TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'");
    std::map<std::string, std::string> definitions;
    {
        // The store and the connection below live in this block alone, so both are closed before
        // the scratch database is dropped.
        library::StoreResult<std::unique_ptr<library::LibraryStore>> store =
            library::openLibrary(QStringLiteral("pg:dbname=diskory_bench_schema"));
        if (!store)
            die(store.error());
        if (const library::StoreResult<library::Done> made = store.value()->initialise(); !made)
            die(made.error());
        Sql sql("diskory_bench_schema");
        definitions = rowTableDefinitions(sql);
    }
    admin.run("DROP DATABASE diskory_bench_schema WITH (FORCE)");
    return definitions;
}

bool hasBenchDatabase()
{
    Sql admin("postgres");
    // The marker file and the database are separate things; this keeps a marker whose database is
    // gone from being taken for a finished library.
    return admin.value("SELECT count(*) FROM pg_database WHERE datname = 'diskory_bench'") == "1";
}

// --- Generating the library ---------------------------------------------------------------------

struct BaseLibrary {
    std::int64_t rows = 0;
    int catalogues = 0;
    double loadSeconds = 0;   // the adds, without the indexes of the searches
    double indexSeconds = 0;  // building those indexes
    double vacuumSeconds = 0;
    std::int64_t bytes = 0;
};

QString markerFile()
{
    return g_pgDir + QStringLiteral("/library.ready");
}

// Fills base only when the marker exists and has exactly six fields, and otherwise leaves it as it
// was. The caller then generates the library again, so a marker in another layout costs time but
// does not lead to wrong figures.
bool readMarker(BaseLibrary& base)
{
    QFile file(markerFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    if (fields.size() != 6)
        return false;
    base.rows = fields[0].toLongLong();
    base.catalogues = fields[1].toInt();
    base.loadSeconds = fields[2].toDouble();
    base.indexSeconds = fields[3].toDouble();
    base.vacuumSeconds = fields[4].toDouble();
    base.bytes = fields[5].toLongLong();
    return true;
}

// Writes the six fields in the order readMarker takes them, with the times in fixed notation to
// one decimal. Called as the last step of generateBase, since the file's presence declares the
// library complete.
void writeMarker(const BaseLibrary& base)
{
    QFile file(markerFile());
    if (!file.open(QIODevice::WriteOnly))
        die(QStringLiteral("cannot write %1").arg(markerFile()));
    file.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(base.rows)
                   .arg(base.catalogues)
                   .arg(base.loadSeconds, 0, 'f', 1)
                   .arg(base.indexSeconds, 0, 'f', 1)
                   .arg(base.vacuumSeconds, 0, 'f', 1)
                   .arg(base.bytes)
                   .toUtf8());
}

// Catalogue sizes of 5,000 to 45,000 rows, in pairs that add up to 50,000, and the rest in the last.
std::vector<std::size_t> baseSizes(std::int64_t rows)
{
    std::vector<std::size_t> sizes;
    // A fixed seed, so that the same number of rows is split in the same way each time.
    Generator g(1);
    std::int64_t left = rows;
    // For 10,000,000 rows the loop runs 199 times and stops with 50,000 left, which become the
    // last catalogue: 399 in all. With 50,000 rows or fewer there is a single catalogue.
    while (left > 50'000) {
        // From -20,000 to 20,000. A draw that gives 7,000 makes catalogues of 32,000 and 18,000
        // rows, so the pair still takes 50,000 from what is left and the sizes add up to exactly
        // the rows asked for.
        const std::int64_t d = static_cast<std::int64_t>(g.below(40'001)) - 20'000;
        sizes.push_back(static_cast<std::size_t>(25'000 + d));
        sizes.push_back(static_cast<std::size_t>(25'000 - d));
        left -= 50'000;
    }
    if (left > 0)
        sizes.push_back(static_cast<std::size_t>(left));
    return sizes;
}

BaseLibrary generateBase(std::int64_t rows)
{
    BaseLibrary base;
    base.rows = rows;
    // Removed before anything is touched: if the generation breaks off, no marker vouches for half
    // a library.
    QFile::remove(markerFile());
    {
        Sql admin("postgres");
        admin.run("DROP DATABASE IF EXISTS diskory_bench WITH (FORCE)");
        admin.run("CREATE DATABASE diskory_bench TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'");
    }
    std::unique_ptr<library::LibraryStore> store = openStore();
    if (const library::StoreResult<library::Done> made = store->initialise(); !made)
        die(made.error());
    Sql sql;
    // Taken while the tables are as init made them. It supplies the statements for rebuilding the
    // dropped indexes and is the reference for the check after it.
    const std::map<std::string, std::string> definitions = rowTableDefinitions(sql);
    // The indexes of the searches are built after the rows; the primary key and the reference stay.
    std::vector<std::string> searchIndexes;
    for (const auto& [name, definition] : definitions)
        if (definition.rfind("CREATE INDEX", 0) == 0) {
            // The test asks for definitions that begin with "CREATE INDEX". The index behind the
            // primary key begins with "CREATE UNIQUE INDEX" and is passed over, as are constraints
            // and statistics targets. The loop walks the saved copy, so dropping an index does not
            // disturb it.
            searchIndexes.push_back(definition);
            sql.run(("DROP INDEX " + name).c_str());
        }
    // With nothing to drop, the search for the indexes no longer fits the table, and the reported
    // times would not mean what their names say.
    if (searchIndexes.empty())
        die(QStringLiteral("found no index of the searches on diskory_row"));

    const std::vector<std::size_t> sizes = baseSizes(rows);
    base.catalogues = static_cast<int>(sizes.size());
    std::fprintf(stderr, "Generating the library: %lld rows in %d catalogues ...\n", static_cast<long long>(rows),
                 base.catalogues);
    const Clock::time_point loadStart = Clock::now();
    // Catalogues are generated on up to six threads ahead of the adds, which run one after another
    // here. The queue limits the memory, since finished catalogues wait in it until their turn.
    std::deque<std::future<LoadedCatalogue>> ahead;
    std::size_t next = 0;
    auto queue = [&] {
        const std::size_t i = next++;
        // The index and the size are captured by value because the task outlives this call. The
        // seed depends on the index alone, so the rows are the same whichever thread finishes
        // first.
        ahead.push_back(std::async(std::launch::async, [i, size = sizes[i]] {
            return Generator(100 + i).loaded(size, QStringLiteral("Archive %1").arg(i + 1, 3, 10, QLatin1Char('0')));
        }));
    };
    // Fills the queue at the start; after that the loop below starts one task for each it takes
    // out.
    while (next < sizes.size() && ahead.size() < 6)
        queue();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Waits for the oldest task. Tasks are queued and taken in order, so round i receives
        // catalogue i and the library is filled in the same order each time.
        LoadedCatalogue loaded = ahead.front().get();
        ahead.pop_front();
        if (next < sizes.size())
            queue();
        // The path begins with kBaseSource, which is how removeAdded later tells the generated
        // catalogues from those a load added.
        const library::CatalogueSource source =
            library::CatalogueSource::ofFile(kBaseSource + QStringLiteral("disc-%1.dkx").arg(i + 1, 3, 10, QLatin1Char('0')));
        const library::StoreResult<library::AddOutcome> added = store->add(loaded, source);
        if (!added)
            die(added.error());
        if ((i + 1) % 50 == 0)
            std::fprintf(stderr, "  %zu catalogues added, %.0f s\n", i + 1, secondsSince(loadStart));
    }
    base.loadSeconds = secondsSince(loadStart);

    std::fprintf(stderr, "Building the indexes ...\n");
    const Clock::time_point indexStart = Clock::now();
    std::vector<std::thread> builders;
    for (const std::string& definition : searchIndexes)
        builders.emplace_back([definition] {
            // A connection runs one statement at a time, so each index gets a thread and a
            // connection of its own and they are built side by side.
            Sql own;
            // Applies to this session only. The memory needed at once therefore grows with the
            // number of indexes being built.
            own.run("SET maintenance_work_mem = '1GB'");
            own.run(definition.c_str());
        });
    for (std::thread& t : builders)
        t.join();
    // As library init does again on a library of its format: the statistics targets of the indexes.
    if (const library::StoreResult<library::Done> made = store->initialise(); !made)
        die(made.error());
    base.indexSeconds = secondsSince(indexStart);
    // Compares names, definitions and statistics targets with those saved before the drop, so that
    // the measured library is the one that init and the adds would have made.
    if (rowTableDefinitions(sql) != definitions)
        die(QStringLiteral("the rebuilt indexes differ from those library init makes"));
    const Clock::time_point vacuumStart = Clock::now();
    // Gives the planner current statistics and marks pages as visible to all, which index-only
    // scans rely on. Without it the first searches of the load would be measured on a table in an
    // unsettled state.
    sql.run("VACUUM (ANALYZE) diskory_catalogue, diskory_row");
    base.vacuumSeconds = secondsSince(vacuumStart);
    // Read after the vacuum, so the size is that of the finished library.
    base.bytes = std::stoll(sql.value("SELECT pg_database_size('diskory_bench')"));
    writeMarker(base);
    return base;
}

// Removes what an earlier run added, so that every run starts on the generated library.
void removeAdded(library::LibraryStore& store)
{
    const library::StoreResult<std::vector<library::CatalogueInfo>> infos = store.list();
    if (!infos)
        die(infos.error());
    std::vector<std::int64_t> ids;
    // Collects the ids first and removes them in a single call. Catalogues whose source lies under
    // kBaseSource stay.
    for (const library::CatalogueInfo& info : *infos)
        if (!info.source.file.startsWith(kBaseSource))
            ids.push_back(info.id);
    if (ids.empty())
        return;
    if (const library::StoreResult<library::Done> removed = store.remove(ids); !removed)
        die(removed.error());
}

// --- The load -----------------------------------------------------------------------------------

struct WordKind {
    const char* name;
    std::vector<const char*> words;
};

// The position in this list is the index into Tally::latencies, so both have the same order and
// length. A static local is initialised once even if several client threads reach it together.
const std::vector<WordKind>& wordKinds()
{
    static const std::vector<WordKind> kinds = {
        {"rare (about 200 matches)", {"zanzibar", "kilimanjaro", "quokka"}},
        {"common", {"holiday", "summer", "music", "photos"}},
        {"one or two letters", {"x", "mp", "ü", "de"}},
        {"accented", {"größe", "château", "ελλάδα", "málaga"}},
        {"several words", {"holiday 2019", "summer beach jpg", "live concert flac"}},
        {"nowhere", {"xylophone", "nirgendwo"}},
    };
    return kinds;
}

// What an add reported, with the checksum of the rows as they were in memory before the add.
// checkWhole compares this with the server's tables, so a loss inside the library cannot hide by
// changing both sides.
struct AddRecord {
    std::int64_t id = 0;
    std::int64_t rows = 0;
    QByteArray checksum;
    QString source;
};

struct Failure {
    int client = 0;
    double at = 0;  // seconds since the start of the phase
    QString what;
    QString error;
};

// What the clients measured; shared, under its mutex.
struct Tally {
    // Needed for lastSearchWorked even though each client writes its own element: a
    // std::vector<bool> packs several elements into one word, and unguarded writes to neighbours
    // would be a data race.
    std::mutex mutex;
    // One list of seconds for each entry of wordKinds(), from successful searches only; failed
    // ones go to failures.
    std::vector<std::vector<double>> latencies = std::vector<std::vector<double>>(wordKinds().size());
    // addSeconds and waitSeconds are filled together for a successful add, so the same index means
    // the same add in both. printLatencies subtracts one from the other.
    std::vector<double> addSeconds;   // each add, its wait for the other adds included
    std::vector<double> waitSeconds;  // of that, the wait
    std::vector<AddRecord> added;
    std::vector<Failure> failures;
    // Per client: whether its last search worked.
    std::vector<bool> lastSearchWorked;
    std::int64_t searches = 0;
    double seconds = 0;  // the phase's length, to the end of the last add
};

// A client: a program with a search window open while it adds catalogues. Its adds run on one
// connection and its searches on another (as the window's worker has its own), each in a loop.
class LoadClient {
public:
    // Keeps references to the tally and the stop flag, so both must outlive the two threads of the
    // client. runLoad sees to that by joining the threads before it returns.
    LoadClient(int index, Tally& tally, const std::atomic<bool>& stop, Clock::time_point phaseStart, int phase)
        : m_index(index), m_tally(tally), m_stop(stop), m_phaseStart(phaseStart), m_phase(phase)
    {
    }

    void addLoop()
    {
        std::unique_ptr<library::LibraryStore> store = openStore();
        Clock::time_point waitStart;
        double waited = 0;
        // Called with true when the store begins to wait for another add and with false when the
        // wait ends. The times are summed, so an add that waits more than once is counted in full.
        // The add reports on this same thread, hence the plain variables.
        store->setWaitNotifier([&](bool waiting) {
            if (waiting)
                waitStart = Clock::now();
            else
                waited += secondsSince(waitStart);
        });
        // The flag is looked at between adds, so an add under way when the time is up runs to its
        // end and is checked like the others.
        for (std::uint64_t n = 0; !m_stop.load(); ++n) {
            const QString cdName = QStringLiteral("Load %1-%2-%3").arg(m_phase).arg(m_index).arg(n);
            const QString source = QStringLiteral("/srv/archive/incoming/%1-%2-%3.dkx").arg(m_phase).arg(m_index).arg(n);
            // Phase, client and round have their own places in the seed: phase 2, client 3, round
            // 4 gives 1,203,004. Below 100 clients and 1,000 rounds no two adds share a seed, and
            // the seeds lie above those of the generated library.
            const LoadedCatalogue loaded = Generator(1'000'000 + static_cast<std::uint64_t>(m_phase) * 100'000 +
                                                     static_cast<std::uint64_t>(m_index) * 1000 + n)
                                               .loaded(kAddRows, cdName);
            // Generating the rows and hashing them comes before the clock starts and so is not
            // part of the add's time.
            const QByteArray checksum = checksumOf(loaded.catalogue);
            waited = 0;
            const Clock::time_point addStart = Clock::now();
            const library::StoreResult<library::AddOutcome> added =
                store->add(loaded, library::CatalogueSource::ofFile(source));
            const double addTime = secondsSince(addStart);
            {
                // Taken after addTime is read, so waiting for the other clients' bookkeeping does
                // not count as adding.
                std::lock_guard lock(m_tally.mutex);
                if (added) {
                    m_tally.addSeconds.push_back(addTime);
                    m_tally.waitSeconds.push_back(waited);
                    m_tally.added.push_back({added->id, added->rows, checksum, source});
                } else {
                    fail(QStringLiteral("add of %1").arg(cdName), added.error());
                }
            }
            // Outside the block that holds the mutex, so a sleeping client does not hold up the
            // others. The next round makes a new catalogue instead of repeating the failed one.
            if (!added)
                pause();
        }
    }

    void searchLoop()
    {
        // The same store serves the whole phase, also after a failed search. Getting a connection
        // back once the server has restarted is thus left to the store, and this is what the fault
        // phase tests.
        std::unique_ptr<library::LibraryStore> store = openStore();
        Generator pick(static_cast<std::uint64_t>(m_index) * 7 + static_cast<std::uint64_t>(m_phase));
        while (!m_stop.load()) {
            // Goes through the kinds in turn, so they receive nearly the same number of searches;
            // the word within a kind is random. The flag is tested here too, so that a stop does
            // not wait for the whole round.
            for (std::size_t k = 0; k < wordKinds().size() && !m_stop.load(); ++k) {
                const std::vector<const char*>& words = wordKinds()[k].words;
                search(*store, k, QString::fromUtf8(words[pick.below(words.size())]));
                std::this_thread::sleep_for(kThinkTime);
            }
        }
    }

private:
    void search(library::LibraryStore& store, std::size_t kind, const QString& text)
    {
        library::FindQuery query;
        // One element even for several words, spaces included: "holiday 2019" is handed over as it
        // stands.
        query.words = QStringList{text};
        query.limit = kFirstMatches;
        std::int64_t rows = 0;
        const Clock::time_point start = Clock::now();
        const library::StoreResult<library::FindSummary> found = store.find(query, [&rows](const library::FoundRow&) {
            ++rows;
            return true;
        });
        // Read when find returns, so the latency includes the delivery of up to 100 rows to the
        // callback, but not the wait for the mutex below.
        const double seconds = secondsSince(start);
        {
            std::lock_guard lock(m_tally.mutex);
            ++m_tally.searches;
            // Overwritten by each search, so at the end of the phase it tells whether the client's
            // last one worked.
            m_tally.lastSearchWorked[static_cast<std::size_t>(m_index)] = static_cast<bool>(found);
            if (found)
                m_tally.latencies[kind].push_back(seconds);
            else
                fail(QStringLiteral("search \"%1\"").arg(text), found.error());
        }
        if (!found)
            pause();
    }

    // Under the tally's mutex.
    void fail(const QString& what, const QString& error)
    {
        // The caller already holds the mutex, and locking it again here would deadlock, as
        // std::mutex is not recursive. Printing under it also keeps the lines of different clients
        // apart.
        const double at = secondsSince(m_phaseStart);
        m_tally.failures.push_back({m_index, at, what, error});
        std::printf("  client %d at %.1f s, %s: %s\n", m_index, at, qUtf8Printable(what), qUtf8Printable(error));
        std::fflush(stdout);
    }

    // Keeps a client from repeating its failures without a break while the server is down.
    static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

    int m_index;
    Tally& m_tally;
    const std::atomic<bool>& m_stop;
    Clock::time_point m_phaseStart;
    int m_phase;
};

// Works on its own copy, as it sorts. The index is p times the number of values, cut to the last
// one: 200 values at 0.95 give index 190, the 191st in order, and p = 1 gives the maximum. No
// values give 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t i = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    return values[i];
}

// Reads the tally without its mutex, so it may be called only after runLoad has returned and the
// client threads have ended.
void printLatencies(const Tally& tally)
{
    std::printf("\n| words | searches | median | 95th percentile | max | over 100 ms |\n|---|---|---|---|---|---|\n");
    for (std::size_t k = 0; k < wordKinds().size(); ++k) {
        const std::vector<double>& l = tally.latencies[k];
        QStringList words;
        for (const char* w : wordKinds()[k].words)
            words << QStringLiteral("\"%1\"").arg(QString::fromUtf8(w));
        const auto over = std::count_if(l.begin(), l.end(), [](double s) { return s > 0.1; });
        std::printf("| %s: %s | %zu | %.1f ms | %.1f ms | %.1f ms | %lld |\n", wordKinds()[k].name,
                    qUtf8Printable(words.join(QStringLiteral(", "))), l.size(), percentile(l, 0.5) * 1e3,
                    percentile(l, 0.95) * 1e3, percentile(l, 1.0) * 1e3, static_cast<long long>(over));
    }
    const std::vector<double>& a = tally.addSeconds;
    // Includes the time the last adds took after the stop, since those adds are counted as well.
    // For example, 40 adds in 80 s are 30 a minute and 50,000 rows per second.
    const double seconds = tally.seconds;
    std::printf("\nadds: %zu of %zu rows in %.0f s, %.1f a minute (%.0f rows/s); the write itself (lock held) %.2f s "
                "median; an add with its wait for the others' %.1f s median, %.1f s max\n",
                a.size(), kAddRows, seconds, static_cast<double>(a.size()) * 60.0 / seconds,
                static_cast<double>(a.size() * kAddRows) / seconds,
                percentile([&] {
                    // The time an add needed once it was its turn: 12.0 s in total with 9.5 s of
                    // waiting leaves 2.5 s. The median of these shows the cost of the write,
                    // whatever the number of clients queueing.
                    std::vector<double> held;
                    for (std::size_t i = 0; i < a.size(); ++i)
                        held.push_back(a[i] - tally.waitSeconds[i]);
                    return held;
                }(), 0.5),
                percentile(a, 0.5), percentile(a, 1.0));
    std::printf("searches: %lld, %.0f a second\n", static_cast<long long>(tally.searches),
                static_cast<double>(tally.searches) / seconds);
    std::fflush(stdout);
}

// Runs the clients for seconds (the adds under way then run to their end); during runs at the
// same time on this thread, and the load goes on for at least 10 s after it.
void runLoad(Tally& tally, int clients, int phase, double seconds, const std::function<void(Clock::time_point)>& during = {})
{
    // Sized before a thread starts, because the clients write to their element by index. A client
    // that has not searched counts as working.
    tally.lastSearchWorked.assign(static_cast<std::size_t>(clients), true);
    std::atomic<bool> stop{false};
    const Clock::time_point start = Clock::now();
    std::vector<std::unique_ptr<LoadClient>> loadClients;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // Held by pointer so that the clients stay where they are when the vector grows; the
        // threads started below keep their addresses.
        loadClients.push_back(std::make_unique<LoadClient>(c, tally, stop, start, phase));
        LoadClient* client = loadClients.back().get();
        // Adding and searching run on separate threads with separate stores, so a long add does
        // not stop the client's searches. Eight clients make 16 threads and 16 stores.
        threads.emplace_back([client] { client->addLoop(); });
        threads.emplace_back([client] { client->searchLoop(); });
    }
    double until = seconds;
    if (during) {
        // Runs on this thread while the clients work. If it returns after 45 s of a 30 s phase,
        // the load goes on until 55 s, which gives the clients time to search again after the
        // restart.
        during(start);
        until = std::max(until, secondsSince(start) + 10);
    }
    while (secondsSince(start) < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    // Waits for the adds under way. The tally, the flag and the clients may be used or destroyed
    // only after this.
    for (std::thread& t : threads)
        t.join();
    tally.seconds = secondsSince(start);
}

// --- The faults ---------------------------------------------------------------------------------

// Starts diskory-cli library add FILE with its output in log; the process id.
pid_t spawnAdd(const QString& file, const QString& log, const char* applicationName)
{
    // Named strings, because argv points into them until posix_spawn has returned; the child then
    // has its own copy.
    const std::string cli = DISKORY_CLI;
    const std::string library = location().toStdString();
    const std::string path = file.toStdString();
    std::vector<char*> argv = {const_cast<char*>(cli.c_str()), const_cast<char*>("library"), const_cast<char*>("add"),
                               const_cast<char*>("--library"), const_cast<char*>(library.c_str()),
                               const_cast<char*>(path.c_str()), nullptr};
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    // libpq reads the application name from this variable, and the server shows it in
    // pg_stat_activity. killAndRerun finds the sessions of the add by it.
    environment.push_back(std::string("PGAPPNAME=") + applicationName);
    std::vector<char*> envp;
    // The pointers are taken after the last string is in place, since a growing vector would move
    // the strings.
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = log.toStdString();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: the log is opened as standard output first,
    // and standard error is then made a copy of it. In the other order the error messages would
    // not reach the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        die(QStringLiteral("cannot start %1").arg(QString::fromStdString(cli)));
    posix_spawn_file_actions_destroy(&actions);
    // The caller has to wait for this process with waitpid, or it stays behind as a zombie.
    return pid;
}

QString readAll(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened reads as empty. Trimming takes off the final newline, so a
    // one-line message fits into a line of the report.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// Filled on the main thread during the fault phase and read after it. The results start at their
// bad values (not killed in the COPY, lock left, exit status -1), so a step that did not happen
// cannot pass as a success.
struct FaultOutcome {
    bool killedMidCopy = false;
    double waitedForCopy = 0;     // from the start of the add to its COPY under way
    double copyRanBeforeKill = 0;
    QString killedOutput;
    bool lockLeft = true;         // the killed add's session still held the write lock
    double backendGoneAfter = 0;  // seconds from the kill until its session was gone
    QString killedCatalogue;      // what the library held of the killed add afterwards
    int rerunStatus = -1;
    double rerunSeconds = 0;
    QString rerunOutput;
    double restartAt = 0;
    double restartSeconds = 0;
    int activeSearchesAtRestart = 0;
};

// The 100,000-row catalogue file the killed add reads, made once.
QString killedAddFile()
{
    const QString file = g_pgDir + QStringLiteral("/killed-add.dkx");
    // An existing file is used as it is. Its seed lies outside those of the load, so its rows are
    // its own.
    if (!QFileInfo::exists(file)) {
        Generator g(424242);
        CatalogueSettings settings;
        settings.CDName = QStringLiteral("Killed add");
        settings.ScanPath = QStringLiteral("/media/killed");
        if (const std::optional<QString> error = SaveAll(file, g.catalogue(kAddRows), settings))
            die(*error);
    }
    return file;
}

void killAndRerun(Tally& tally, FaultOutcome& outcome, Clock::time_point phaseStart)
{
    const QString file = killedAddFile();
    // Resolves links, which works only for an existing file, hence after killedAddFile. The text
    // is compared with source_file in the library, so both have to be the same form of the path.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString log = g_pgDir + QStringLiteral("/killed-add.log");
    Sql sql;
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawnAdd(file, log, "bench-killed-add");
    // Wait until its COPY is under way (it may have to wait for the clients' adds first).
    bool copying = false;
    while (!copying && secondsSince(start) < 120) {
        // Counts the session only when a COPY is running in it; while it waits for the write lock
        // its current statement is another one.
        copying = sql.value("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'bench-killed-add' AND "
                            "state = 'active' AND query LIKE 'COPY%'") != "0";
        if (!copying) {
            int status = 0;
            // WNOHANG makes this a look without waiting: it returns 0 while the process runs and
            // the process id once it has ended. An add that has already ended can no longer be
            // killed halfway.
            if (waitpid(pid, &status, WNOHANG) == pid)
                die(QStringLiteral("the add to be killed ended before its rows were sent: %1").arg(readAll(log)));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (!copying)
        die(QStringLiteral("the add to be killed did not start sending its rows within 120 s"));
    outcome.waitedForCopy = secondsSince(start);
    const Clock::time_point copyStart = Clock::now();
    // Lets some of the rows reach the server, so that the kill leaves an unfinished COPY. The
    // query after it confirms that the COPY was still running at that point.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Still sending?
    outcome.killedMidCopy = sql.value("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                                      "'bench-killed-add' AND state = 'active' AND query LIKE 'COPY%'") != "0";
    outcome.copyRanBeforeKill = secondsSince(copyStart);
    ::kill(pid, SIGKILL);
    int status = 0;
    // Collects the killed process and tells in status how it ended, which the test below needs.
    waitpid(pid, &status, 0);
    const Clock::time_point killedAt = Clock::now();
    outcome.killedOutput = readAll(log);
    // The process ended by itself before the signal arrived, so this was not a kill during the
    // COPY, whatever the query had said.
    if (!WIFSIGNALED(status))
        outcome.killedMidCopy = false;
    std::printf("  at %.1f s: diskory-cli library add killed %.2f s into its COPY (after %.1f s waiting for the "
                "clients' adds)\n",
                secondsSince(phaseStart), outcome.copyRanBeforeKill, outcome.waitedForCopy);
    // Its session ends, and its lock with it.
    while (secondsSince(killedAt) < 30 &&
           sql.value("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'bench-killed-add'") != "0")
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The time until the server had noticed the broken connection, or about 30 s when the loop
    // gave up. In that case the session is still listed and lockLeft below becomes true.
    outcome.backendGoneAfter = secondsSince(killedAt);
    // The library's write lock is looked for as an advisory lock of that session. A session that
    // is still there counts as a lock left, even if it shows none.
    outcome.lockLeft = sql.value("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a USING (pid) WHERE "
                                 "l.locktype = 'advisory' AND a.application_name = 'bench-killed-add'") != "0" ||
                       sql.value("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'bench-killed-add'") != "0";
    // Looks for any trace of the killed add: its catalogue entry, the number of rows it claims and
    // the number it has. An add that takes effect as a whole leaves no entry.
    Result held = sql.run("SELECT c.id, c.row_count, (SELECT count(*) FROM diskory_row r WHERE r.catalogue = c.id) "
                          "FROM diskory_catalogue c WHERE c.source_file = $1",
                          {canonical.toStdString()});
    // main compares this text with "nothing" to decide whether the run passed, so the word must be
    // the same in both places.
    outcome.killedCatalogue = PQntuples(held.get()) == 0
                                  ? QStringLiteral("nothing")
                                  : QStringLiteral("catalogue %1 with %2 of its %3 rows")
                                        .arg(PQgetvalue(held.get(), 0, 0), PQgetvalue(held.get(), 0, 2), PQgetvalue(held.get(), 0, 1));

    // The same add again, to its end.
    const QString rerunLog = g_pgDir + QStringLiteral("/rerun-add.log");
    const Clock::time_point rerunStart = Clock::now();
    const pid_t rerun = spawnAdd(file, rerunLog, "bench-rerun-add");
    // Waits without a limit, and rerunSeconds includes the time the add spends queueing behind the
    // clients' adds.
    waitpid(rerun, &status, 0);
    outcome.rerunSeconds = secondsSince(rerunStart);
    outcome.rerunStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.rerunOutput = readAll(rerunLog);
    std::printf("  at %.1f s: the same add again: exit status %d after %.1f s: %s\n", secondsSince(phaseStart),
                outcome.rerunStatus, outcome.rerunSeconds, qUtf8Printable(outcome.rerunOutput));
    if (outcome.rerunStatus == 0) {
        // The expected checksum comes from the file as it is read now, the same source the command
        // had. If it cannot be read, the checksum stays empty and checkWhole reports the
        // catalogue.
        const LoadResult loaded = LoadAll(file);
        // Takes the catalogue's number from the command's message: what stands between " as
        // catalogue " and the next comma, so " as catalogue 412, ..." gives 412. A change to that
        // message has to be followed here.
        const QString line = outcome.rerunOutput.section(QStringLiteral(" as catalogue "), 1).section(QLatin1Char(','), 0, 0);
        // The clients are still running and add their own records to the same list.
        std::lock_guard lock(tally.mutex);
        tally.added.push_back({line.toLongLong(), static_cast<std::int64_t>(kAddRows),
                               loaded ? checksumOf(loaded.loaded->catalogue) : QByteArray(), canonical});
    }
}

void restartMidSearch(FaultOutcome& outcome, Clock::time_point phaseStart)
{
    {
        // In a block of its own, so this connection is closed before the restart and is not itself
        // cut off by it.
        Sql sql;
        const Clock::time_point start = Clock::now();
        while (secondsSince(start) < 10) {
            // Recognises a search by the beginning of its SQL text, which has to match the
            // statement the library sends. The look is repeated each millisecond because searches
            // can be short; after 10 s the restart goes ahead anyway and the report shows 0
            // searches running.
            outcome.activeSearchesAtRestart = std::stoi(sql.value(
                "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE 'SELECT r.catalogue%'"));
            if (outcome.activeSearchesAtRestart > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Measured from the start of the phase, like Failure::at, so that main can set the two against
    // each other.
    outcome.restartAt = secondsSince(phaseStart);
    const Clock::time_point start = Clock::now();
    std::printf("  at %.1f s: restarting the server (%d searches running)\n", outcome.restartAt,
                outcome.activeSearchesAtRestart);
    std::fflush(stdout);
    // Returns when the script has finished, so restartSeconds is the length of the whole restart.
    if (runScript("restart") != 0)
        die(QStringLiteral("the server did not restart"));
    outcome.restartSeconds = secondsSince(start);
    std::printf("  at %.1f s: the server is back after %.1f s\n", secondsSince(phaseStart), outcome.restartSeconds);
    std::fflush(stdout);
}

// --- The checks ---------------------------------------------------------------------------------

// Every reported add is there, whole; no catalogue holds another number of rows than its count.
int checkWhole(const std::vector<AddRecord>& added)
{
    Sql sql;
    int bad = 0;
    for (const AddRecord& a : added) {
        // Looked up first, because a missing catalogue has nothing to compare: it counts once as
        // lost and the checksum is skipped.
        Result c = sql.run("SELECT row_count, source_file FROM diskory_catalogue WHERE id = $1", {std::to_string(a.id)});
        if (PQntuples(c.get()) != 1) {
            std::printf("LOST: catalogue %lld (%s) is not in the library\n", static_cast<long long>(a.id), qUtf8Printable(a.source));
            ++bad;
            continue;
        }
        Result r = sql.run(kChecksumSql, {std::to_string(a.id)});
        const std::int64_t rows = std::atoll(PQgetvalue(r.get(), 0, 0));
        const std::int64_t first = std::atoll(PQgetvalue(r.get(), 0, 1));
        const std::int64_t last = std::atoll(PQgetvalue(r.get(), 0, 2));
        const QByteArray checksum = PQgetvalue(r.get(), 0, 3);
        // For an add of 100,000 rows the positions must run from 0 to 99,999. Count and positions
        // show missing rows, the checksum shows changed or reordered ones, and the source path
        // shows that the number belongs to the right catalogue.
        if (std::atoll(PQgetvalue(c.get(), 0, 0)) != a.rows || rows != a.rows || first != 0 || last != a.rows - 1 ||
            checksum != a.checksum || QString::fromUtf8(PQgetvalue(c.get(), 0, 1)) != a.source) {
            std::printf("DAMAGED: catalogue %lld (%s): %lld rows (positions %lld to %lld), MD5 %s, expected %lld rows, "
                        "MD5 %s\n",
                        static_cast<long long>(a.id), qUtf8Printable(a.source), static_cast<long long>(rows),
                        static_cast<long long>(first), static_cast<long long>(last), checksum.constData(),
                        static_cast<long long>(a.rows), a.checksum.constData());
            ++bad;
        }
    }
    // Covers the whole library, including the generated catalogues and adds that reported a
    // failure but left something behind. The LEFT JOIN keeps catalogues without a single row in
    // the result, where they count as 0.
    Result partial = sql.run("SELECT c.id, c.row_count, coalesce(r.n, 0) FROM diskory_catalogue c LEFT JOIN "
                             "(SELECT catalogue, count(*) AS n FROM diskory_row GROUP BY catalogue) r ON r.catalogue = c.id "
                             "WHERE coalesce(r.n, 0) <> c.row_count");
    for (int i = 0; i < PQntuples(partial.get()); ++i) {
        std::printf("PARTIAL: catalogue %s holds %s rows of %s\n", PQgetvalue(partial.get(), i, 0),
                    PQgetvalue(partial.get(), i, 2), PQgetvalue(partial.get(), i, 1));
        ++bad;
    }
    return bad;
}

bool isLostConnection(const QString& error)
{
    // An error passes as a lost connection when it is one line that mentions the connection. A
    // message of several lines fails, since users are meant to see a single one.
    return !error.contains(QLatin1Char('\n')) && error.contains(QStringLiteral("connection"));
}

} // namespace

int main()
{
    // Set before anything else, because the script calls, the marker and the log files are all
    // placed by it.
    g_pgDir = QStringLiteral(BENCH_PG_DIR);
    QDir().mkpath(QFileInfo(g_pgDir).path());
    // With a directory as its host, libpq connects through the Unix socket in it. The environment
    // is changed before the first thread starts, and the diskory-cli processes inherit it.
    qputenv("PGHOST", g_pgDir.toUtf8());
    qputenv("PGUSER", "postgres");
    // Values from the user's shell are taken away, so that no command reaches another database or
    // library by default.
    qunsetenv("PGDATABASE");
    qunsetenv("DISKORY_LIBRARY");
    const std::int64_t rows = envInt("BENCH_ROWS", 10'000'000);
    const int clients = envInt("BENCH_CLIENTS", 8);
    const int seconds = envInt("BENCH_SECONDS", 60);
    const int faultSeconds = envInt("BENCH_FAULT_SECONDS", 30);

    // PG_VERSION is a file PostgreSQL keeps in an initialised data directory. Its presence tells a
    // server to be resumed from one that has to be made first.
    if (runScript(QFileInfo::exists(g_pgDir + QStringLiteral("/data/PG_VERSION")) ? "resume" : "start") != 0)
        die(QStringLiteral("the server did not start"));
    // Registered only once the server runs. It is called on a normal return from main as well as
    // from die(), so a failed run stops the server too.
    std::atexit([] { (void)runScript("pause"); });

    BaseLibrary base;
    bool generated = false;
    // The order matters: the database is looked for before the connection below is opened, because
    // Sql ends the program when it cannot connect.
    bool current = readMarker(base) && base.rows == rows && hasBenchDatabase();
    if (current) {
        Sql sql;
        // A library made when init created other tables or indexes is not comparable, so it is
        // generated again even if its size is right.
        current = rowTableDefinitions(sql) == initialisedDefinitions();
    }
    if (!current) {
        base = generateBase(rows);
        generated = true;
    }
    {
        // An earlier run may have ended before its own clean-up, so the added catalogues are
        // removed here as well as at the end.
        std::unique_ptr<library::LibraryStore> store = openStore();
        removeAdded(*store);
    }
    std::printf("\nThe server library: %lld rows in %d catalogues, %.1f GB on disk (%s)\n", static_cast<long long>(base.rows),
                base.catalogues, static_cast<double>(base.bytes) / 1e9, qUtf8Printable(g_pgDir));
    std::printf("%s in %.0f s: the adds without the search indexes %.0f s, the indexes built at once %.0f s, "
                "VACUUM ANALYZE %.0f s\n",
                generated ? "generated" : "generated on the first run", base.loadSeconds + base.indexSeconds + base.vacuumSeconds,
                base.loadSeconds, base.indexSeconds, base.vacuumSeconds);

    std::printf("\n1. %d clients for %d s, each adding %zu-row catalogues and searching for the first %lld matches\n",
                clients, seconds, kAddRows, static_cast<long long>(kFirstMatches));
    std::fflush(stdout);
    // Each phase has its own tally: errors in this one fail the run without exception, while those
    // in the next are judged by their time and text.
    Tally clean;
    runLoad(clean, clients, 1, seconds);
    printLatencies(clean);
    const std::size_t cleanFailures = clean.failures.size();

    std::printf("\n2. The same load for %d s; a diskory-cli library add killed during its COPY, the server restarted "
                "during searches\n",
                faultSeconds);
    std::fflush(stdout);
    Tally faults;
    FaultOutcome outcome;
    runLoad(faults, clients, 2, faultSeconds, [&](Clock::time_point start) {
        // Gives the clients time to connect and get going. The kill and the second add come before
        // the restart, so that the restart cannot be the reason for a failure of either.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        killAndRerun(faults, outcome, start);
        restartMidSearch(outcome, start);
    });
    printLatencies(faults);

    // The failures of the fault phase: lost connections around the restart only.
    int unexpected = 0;
    std::map<int, int> perClient;
    for (const Failure& f : faults.failures) {
        // The number of entries gives how many clients saw a failure.
        ++perClient[f.client];
        // Allows 1 s before the restart and 5 s after it. With the restart at 40 s taking 3 s, a
        // failure between 39 s and 48 s is in place; one outside that span, or with another kind
        // of message, is unexpected.
        if (!isLostConnection(f.error) || f.at < outcome.restartAt - 1 || f.at > outcome.restartAt + outcome.restartSeconds + 5)
            ++unexpected;
    }
    // Counts the clients whose search did not work again, although the load went on for at least
    // 10 s after the restart.
    int unrecovered = 0;
    for (int c = 0; c < clients; ++c)
        if (!faults.lastSearchWorked[static_cast<std::size_t>(c)])
            ++unrecovered;

    std::printf("\n3. Checking the %zu catalogues the adds reported ...\n", clean.added.size() + faults.added.size());
    std::fflush(stdout);
    // Both phases together, so the adds of the first one are also checked for having survived the
    // restart.
    std::vector<AddRecord> all = clean.added;
    all.insert(all.end(), faults.added.begin(), faults.added.end());
    // Has to come before removeAdded, which deletes the catalogues being checked.
    const int bad = checkWhole(all);

    std::printf("\nOutcome\n");
    std::printf("- errors under the plain load: %zu\n", cleanFailures);
    std::printf("- the killed add: %s; it printed \"%s\"; its session was gone %.2f s after the kill, %s; the library "
                "held %s of it\n",
                outcome.killedMidCopy ? "killed during its COPY" : "NOT killed during its COPY",
                qUtf8Printable(outcome.killedOutput), outcome.backendGoneAfter,
                outcome.lockLeft ? "ITS LOCK WAS LEFT" : "no lock left", qUtf8Printable(outcome.killedCatalogue));
    std::printf("- the add run again: exit status %d in %.1f s\n", outcome.rerunStatus, outcome.rerunSeconds);
    std::printf("- the restart (%.1f s, %d searches running): %zu failures in %zu of %d clients, %d not lost "
                "connections or out of place; %d clients whose last search failed\n",
                outcome.restartSeconds, outcome.activeSearchesAtRestart, faults.failures.size(), perClient.size(), clients,
                unexpected, unrecovered);
    std::printf("- catalogues lost, damaged or partial: %d\n", bad);

    {
        std::unique_ptr<library::LibraryStore> store = openStore();
        removeAdded(*store);
        const Clock::time_point vacuumStart = Clock::now();
        Sql sql;
        // Removing the catalogues leaves dead rows in the tables; this makes their space reusable
        // and renews the statistics for the next run.
        sql.run("VACUUM (ANALYZE) diskory_catalogue, diskory_row");
        std::printf("- the load's catalogues removed again, VACUUM ANALYZE %.0f s\n", secondsSince(vacuumStart));
    }
    // The kill counts only if it really hit the COPY, left neither lock nor rows behind and did
    // not stop the same add from succeeding afterwards.
    const bool killedOk = outcome.killedMidCopy && !outcome.lockLeft && outcome.killedCatalogue == QStringLiteral("nothing") &&
                          outcome.rerunStatus == 0;
    const bool passed = cleanFailures == 0 && unexpected == 0 && unrecovered == 0 && bad == 0 && killedOk;
    std::printf("%s\n", passed ? "All checks passed." : "FAILED.");
    // The exit status carries the result, so that a script can use it without reading the report.
    return passed ? 0 : 1;
}
