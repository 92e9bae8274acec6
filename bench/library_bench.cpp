// The library side by side with grep over the same catalogue files, as a user runs both: process
// start included, warm from the cache.
//
// Usage: bench_library [FOLDER] (default BUILD/bench-library). Generates there, once, 100
// catalogues of 100,000 rows and one of 1,000,000 (names and paths like those of music, photo,
// document and source trees, a few in other scripts) and a library of the hundred; later runs
// reuse them. Then measures:
// - `diskory-cli find WORD --limit 100` for a common word, a rare one (under 1000 matches), two
//   words, words of one and two characters and a word that is nowhere, against
//   `LC_ALL=C.UTF-8 grep -c -i -F WORD` over the hundred files (the median of BENCH_RUNS runs,
//   default 11);
// - adding the 1,000,000-row catalogue to an empty library, beside `diskory-cli convert` of it;
// - the library's bytes per row against the catalogue files' bytes per row.

#include "random_words.h"
#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"
#include "diskory/core/size_text.h"
#include "diskory/files/catalogue_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable; runSeconds copies it for the child
// processes.
extern char** environ;

namespace {

using namespace diskory;

constexpr int kCatalogues = 100;
constexpr std::size_t kRowsEach = 100'000;
constexpr std::size_t kBigRows = 1'000'000;
// One row in this many holds the rare word.
constexpr std::uint64_t kRareEvery = 20'000;

// The searches in main depend on this list: "holiday" has to stay in it to be the common word, and
// "xylophone" has to stay out to be found nowhere. The rare word is not listed, as catalogue()
// adds it by itself.
const std::array kWords = {
    "alpha", "summer", "winter", "holiday", "italy", "france", "spain", "garden", "house", "family", "wedding",
    "birthday", "party", "concert", "music", "album", "live", "session", "studio", "remix", "demo", "track",
    "song", "best", "greatest", "hits", "collection", "volume", "part", "chapter", "report", "letter", "invoice",
    "receipt", "contract", "tax", "bank", "insurance", "school", "university", "lecture", "notes", "thesis",
    "draft", "final", "project", "source", "build", "release", "backup", "archive", "photos", "pictures",
    "images", "videos", "movies", "series", "season", "episode", "document", "presentation", "budget", "plan",
    "meeting", "minutes", "agenda", "travel", "trip", "beach", "mountain", "lake", "river", "city", "night",
    "morning", "evening", "sunset", "sunrise", "snow", "rain", "storm", "forest", "park", "museum", "castle",
    "church", "bridge", "ocean", "island", "village", "market", "street", "station", "airport", "hotel",
    "camping", "hiking", "skiing", "cycling", "football", "tennis", "chess", "guitar", "piano", "violin",
    "drums", "jazz", "blues", "rock", "classical", "opera", "symphony", "sonata", "recipe", "kitchen", "dinner",
    "breakfast", "cake", "bread", "coffee", "wine", "cheese", "pasta", "pizza", "kernel", "driver", "module",
    "library", "package", "install", "setup", "config", "readme", "license", "changelog", "manual", "guide",
    "test", "sample", "example", "template", "theme", "icon", "font", "sound", "voice", "record", "podcast",
    "radio", "news", "Müller", "Café", "Ångström", "Straße", "Größe", "東京", "写真", "Москва", "Ελλάδα"};
const std::array kNames = {"anna",  "bob",   "carla", "david", "emma",  "frank",  "greta", "hans",  "ines",  "jonas",
                           "klara", "lukas", "maria", "nina",  "oskar", "paul",   "rita",  "sven",  "tina",  "ulrich"};
const std::array kExtensions = {"mp3", "flac", "jpg",  "JPG", "png", "mp4", "mkv", "avi", "pdf", "docx",
                                "xlsx", "txt", "cpp", "h",   "py",  "zip", "odt", "wav", "ogg", "tar.gz"};

class Generator : public bench::RandomWords {
public:
    using RandomWords::RandomWords;
    QString word()
    {
        // Six draws in ten get a capital first letter, so that a search has to ignore case to find
        // them. Scripts without capitals, such as the Japanese words, come through toUpper
        // unchanged.
        QString w = pick(kWords);
        if (below(10) < 6)
            w[0] = w[0].toUpper();
        return w;
    }
    QString name()
    {
        // One draw chooses the shape of the name by rising bounds: 25 in 100 are tracks, 20 camera
        // pictures, 15 words joined by underscores, 20 words with a person's name and the last 20
        // a word with a year. A draw of 52 falls under 60 and gives something like
        // "album_lake_417.pdf".
        const std::uint64_t r = below(100);
        // The number is padded to two digits with zeros, so a 7 gives "07 - Summer beach.mp3".
        if (r < 25)
            return QStringLiteral("%1 - %2 %3.%4").arg(below(20) + 1, 2, 10, QLatin1Char('0')).arg(word(), word(),
                                                                                                    below(2) ? "mp3" : "flac");
        if (r < 45)
            return QStringLiteral("IMG_%1.%2").arg(below(10000), 4, 10, QLatin1Char('0')).arg(below(2) ? "JPG" : "jpg");
        if (r < 60)
            return QStringLiteral("%1_%2_%3.%4").arg(pick(kWords), pick(kWords)).arg(below(999) + 1).arg(pick(kExtensions));
        if (r < 80)
            return QStringLiteral("%1 %2 %3.%4").arg(word(), pick(kWords), pick(kNames), pick(kExtensions));
        return QStringLiteral("%1-%2.%3").arg(pick(kWords)).arg(1990 + below(36)).arg(pick(kExtensions));
    }
    QString folderName()
    {
        // The same scheme as in name(), with bounds out of ten: two words, a year and month with a
        // word, a single word, or a person with a word and a year in brackets.
        const std::uint64_t r = below(10);
        if (r < 3)
            return word() + QLatin1Char(' ') + word();
        if (r < 5)
            return QStringLiteral("%1-%2 %3").arg(1995 + below(31)).arg(below(12) + 1, 2, 10, QLatin1Char('0')).arg(word());
        if (r < 7)
            return word();
        return QStringLiteral("%1 %2 (%3)").arg(pick(kNames), word()).arg(1990 + below(36));
    }

    // Rows as a files-and-folders scan lists them: top-level folders (kind 2) and their subfolders
    // (kind 6), each followed by its files.
    Catalogue catalogue(std::size_t rows)
    {
        Catalogue c;
        c.rows().reserve(rows);
        // The row limit is tested before each append, here and in both inner loops, so the result
        // has exactly the number of rows asked for, even if the last folder is cut short.
        while (c.count() < rows) {
            const QString top = QLatin1Char('/') + folderName();
            c.append({top.mid(1), 2, SizeText(static_cast<std::int64_t>(below(1ull << 34))), top});
            const std::uint64_t subfolders = below(4);
            // Round 0 lists the files directly in the top folder; rounds 1 to subfolders each open
            // a subfolder first. With subfolders at 0 there is just the one round.
            for (std::uint64_t s = 0; s <= subfolders && c.count() < rows; ++s) {
                QString folder = top;
                if (s > 0) {
                    const QString name = folderName();
                    folder += QLatin1Char('/') + name;
                    c.append({name, kPlainEntry, SizeText(static_cast<std::int64_t>(below(1ull << 32))), folder});
                }
                // Between 5 and 60 files per folder.
                const std::uint64_t files = 5 + below(56);
                for (std::uint64_t f = 0; f < files && c.count() < rows; ++f) {
                    QString file = name();
                    // About one file in 20,000 gets the rare word in front. Over 100 catalogues of
                    // 100,000 rows that is close to 500 matches, which keeps the word rare but
                    // still present.
                    if (below(kRareEvery) == 0)
                        file = QStringLiteral("Zanzibar ") + file;
                    c.append({file, kPlainEntry, SizeText(static_cast<std::int64_t>(below(1ull << 30))),
                              folder + QLatin1Char('/') + file});
                }
            }
        }
        return c;
    }
};

QString catalogueFile(const QString& folder, int index)
{
    // The index is padded to three digits, so 7 gives "cat-007.dkx".
    return QStringLiteral("%1/cat-%2.dkx").arg(folder).arg(index, 3, 10, QLatin1Char('0'));
}

void generate(const QString& file, std::uint64_t seed, std::size_t rows, const QString& cdName)
{
    // A file that exists is kept whatever it holds. After a change to the word lists, the row
    // counts or the Generator, the folder has to be deleted, or the old rows are measured again.
    if (QFileInfo::exists(file))
        return;
    Generator generator(seed);
    CatalogueSettings settings;
    settings.CDName = cdName;
    settings.ScanPath = QStringLiteral("/media/") + cdName;
    const Catalogue catalogue = generator.catalogue(rows);
    if (const std::optional<QString> error = SaveAll(file, catalogue, settings)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*error));
        std::exit(1);
    }
}

// Where the commands' output goes: a file, not /dev/null, for grep stops at its first match when
// its output is /dev/null.
std::string g_outputFile = "/dev/null";

// Wall seconds of one run of the command; -1 when it could not run. status receives the exit
// status.
double runSeconds(const std::vector<std::string>& command, int* status = nullptr, const std::vector<std::string>& env = {})
{
    // The pointers refer to the strings in command, which the caller keeps alive during the call.
    // posix_spawn takes non-const pointers but does not change the strings, hence the cast.
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    for (const std::string& e : env)
        environment.push_back(e);
    // Taken only after the last string has been added: a growing vector moves its strings, and
    // pointers taken earlier would then dangle.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects the child's standard output alone; its error messages still reach the terminal.
    // Truncating keeps the file from growing from run to run.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, g_outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Started after the arguments and environment are ready, so the time covers the start of the
    // process, its work and its end.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first element of the command must be a path, as
    // with /usr/bin/grep below.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // An exit status exists only for a process that ended by itself; one ended by a signal is
    // reported as -1.
    if (status != nullptr)
        *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return std::chrono::duration<double>(end - start).count();
}

int runs()
{
    // Gives 0 when the variable is unset or not a number, which leads to the default like a
    // negative value does.
    const int n = qEnvironmentVariableIntValue("BENCH_RUNS");
    return n > 0 ? n : 11;
}

// Runs the command once more than runs() says, the first time unmeasured. The middle of the sorted
// times is returned: the sixth of 11, and for an even number the upper of the two in the middle.
// The status is that of the last run.
double median(const std::vector<std::string>& command, int* status = nullptr, const std::vector<std::string>& env = {})
{
    runSeconds(command, status, env);  // warms the cache
    std::vector<double> times;
    for (int i = 0; i < runs(); ++i)
        times.push_back(runSeconds(command, status, env));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string utf8(const QString& s)
{
    return s.toStdString();
}

std::int64_t fileSize(const QString& file)
{
    return QFileInfo(file).size();
}

// The number of matches, from the find's own output.
std::int64_t countMatches(const std::string& cli, const std::string& library, const std::string& word)
{
    // Without --limit, unlike the timed searches, so that the full number is counted. The shell
    // reads this line, so none of the three texts may contain a single quote.
    const std::string command = "'" + cli + "' find --library '" + library + "' '" + word + "' | wc -l";
    FILE* pipe = popen(command.c_str(), "r");
    long long n = -1;
    if (pipe != nullptr) {
        // The result stays -1 when the pipe yields no number.
        if (std::fscanf(pipe, "%lld", &n) != 1)
            n = -1;
        pclose(pipe);
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(BENCH_LIBRARY_DIR);
    QDir().mkpath(folder);
    const std::string cli = DISKORY_CLI;
    const QString library = folder + QStringLiteral("/library.sqlite");
    // Set before the first command runs, as runSeconds sends output there from then on.
    g_outputFile = utf8(folder + QStringLiteral("/output.txt"));

    // 1. The catalogue files and the library of the hundred, made once.
    std::vector<std::string> files;
    for (int i = 0; i < kCatalogues; ++i) {
        const QString file = catalogueFile(folder, i);
        // Seeds 1000 to 1099 give each catalogue its own rows and the same ones whenever the files
        // are made again; the big catalogue uses 7, outside that range.
        generate(file, 1000 + static_cast<std::uint64_t>(i), kRowsEach, QStringLiteral("Disc %1").arg(i + 1));
        files.push_back(utf8(file));
    }
    const QString big = folder + QStringLiteral("/big.dkx");
    generate(big, 7, kBigRows, QStringLiteral("Big"));
    // An empty file that marks the library as finished. It is created only after the add has
    // succeeded, so an interrupted run leaves no marker and the next run removes the partial
    // library and starts again.
    const QString built = folder + QStringLiteral("/library.complete");
    // Stays 0 when the library is reused, and the line with the time it took is then left out of
    // the report.
    double buildSeconds = 0;
    if (!QFileInfo::exists(built)) {
        QFile::remove(library);
        std::vector<std::string> add = {cli, "library", "add", "--library", utf8(library)};
        add.insert(add.end(), files.begin(), files.end());
        int status = 0;
        std::fprintf(stderr, "Adding %d catalogues to %s ...\n", kCatalogues, qUtf8Printable(library));
        buildSeconds = runSeconds(add, &status);
        if (status != 0)
            return 1;
        QFile(built).open(QIODevice::WriteOnly);
    }
    std::int64_t dkxBytes = 0;
    for (const std::string& f : files)
        dkxBytes += fileSize(QString::fromStdString(f));
    const double rows = static_cast<double>(kCatalogues) * kRowsEach;

    std::printf("\nThe library: %d catalogues of %zu rows, %s\n", kCatalogues, kRowsEach, qUtf8Printable(library));
    if (buildSeconds > 0)
        std::printf("made in %.1f s (library add of the %d files in one run)\n", buildSeconds, kCatalogues);
    std::printf("median of %d warm runs, process start included\n\n", runs());
    std::printf("| search | matches | find --limit 100 | grep -c -i -F | ratio |\n|---|---|---|---|---|\n");
    // grep is false for the search of two words: grep -F would look for "holiday 2019" as one
    // unbroken text, which is a different question from two words in a row.
    struct Search {
        const char* label;
        std::string text;
        bool grep;
    };
    const std::vector<Search> searches = {
        {"common word", "holiday", true},        {"rare word", "zanzibar", true},
        {"two words", "holiday 2019", false},    {"nowhere", "xylophone", true},
        {"two characters", "mp", true},          {"two characters, rare", "qz", true},
        {"one character", "x", true},            {"non-Latin", "東京", true},
    };
    for (const Search& s : searches) {
        std::vector<std::string> find = {cli, "find", "--library", utf8(library), "--limit", "100"};
        find.push_back(s.text);
        int status = 0;
        const double findTime = median(find, &status);
        // Counted apart from the timing, since the timed command stops at 100 matches.
        const std::int64_t matches = countMatches(cli, utf8(library), s.text);
        double grepTime = 0;
        if (s.grep) {
            // -c makes grep read each file to its end and print a count per file. Its exit status
            // is not asked for, because grep returns 1 when a word is nowhere, which is an
            // expected result here.
            std::vector<std::string> grep = {"/usr/bin/grep", "-c", "-i", "-F", s.text};
            grep.insert(grep.end(), files.begin(), files.end());
            // The locale makes grep treat the files as UTF-8, so -i also covers letters outside
            // ASCII.
            grepTime = median(grep, nullptr, {"LC_ALL=C.UTF-8"});
        }
        if (s.grep)
            std::printf("| %s \"%s\" | %lld | %.1f ms | %.1f ms | %.3f |\n", s.label, s.text.c_str(),
                        static_cast<long long>(matches), findTime * 1e3, grepTime * 1e3, findTime / grepTime);
        else
            std::printf("| %s \"%s\" | %lld | %.1f ms | | |\n", s.label, s.text.c_str(), static_cast<long long>(matches),
                        findTime * 1e3);
        // Shows each row as soon as it is measured, also when the output goes to a file or a pipe.
        std::fflush(stdout);
    }
    // SQLite may still hold written pages in the -wal file beside the database, so both count. A
    // file that does not exist has the size 0.
    const std::int64_t libraryBytes = fileSize(library) + fileSize(library + QStringLiteral("-wal"));
    std::printf("\nsize: library %.1f MB, %.1f bytes per row; the catalogue files %.1f MB, %.1f bytes per row: %.2fx\n",
                libraryBytes / 1e6, libraryBytes / rows, dkxBytes / 1e6, dkxBytes / rows,
                static_cast<double>(libraryBytes) / static_cast<double>(dkxBytes));

    // 2. Adding a 1,000,000-row catalogue to an empty library, beside converting it.
    const QString single = folder + QStringLiteral("/single.sqlite");
    std::vector<double> addTimes;
    for (int i = 0; i < 3; ++i) {
        // Each round starts from an empty library. The -wal and -shm files belong to the database
        // just removed and must not be left beside the new one.
        QFile::remove(single);
        QFile::remove(single + QStringLiteral("-wal"));
        QFile::remove(single + QStringLiteral("-shm"));
        int status = 0;
        addTimes.push_back(runSeconds({cli, "library", "add", "--library", utf8(single), utf8(big)}, &status));
        if (status != 0)
            return 1;
    }
    std::sort(addTimes.begin(), addTimes.end());
    const QString converted = folder + QStringLiteral("/converted.dkx");
    std::vector<double> convertTimes;
    for (int i = 0; i < 3; ++i)
        convertTimes.push_back(runSeconds({cli, "convert", utf8(big), "--format", "dkx", "-o", utf8(converted)}));
    std::sort(convertTimes.begin(), convertTimes.end());
    QFile::remove(converted);
    // The size after the last of the three adds, each of which started from nothing.
    const std::int64_t singleBytes = fileSize(single) + fileSize(single + QStringLiteral("-wal"));
    // Index 1 of three sorted times is the median.
    std::printf("\n1,000,000 rows: library add %.2f s (median of 3), diskory-cli convert --format dkx %.2f s\n",
                addTimes[1], convertTimes[1]);
    std::printf("size: library %.1f MB, %.1f bytes per row; the catalogue file %.1f MB, %.1f bytes per row: %.2fx\n",
                singleBytes / 1e6, singleBytes / static_cast<double>(kBigRows), fileSize(big) / 1e6,
                fileSize(big) / static_cast<double>(kBigRows),
                static_cast<double>(singleBytes) / static_cast<double>(fileSize(big)));
    return 0;
}
