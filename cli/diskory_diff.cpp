// diskory-cli diff: what changed from one catalogue to another, each a catalogue file of any form
// or a folder scanned on the spot, through the comparison the window uses.

#include "diskory_commands.h"

#include "common/parallel.h"
#include "diskory/core/compare.h"
#include "diskory/core/scanner.h"
#include "diskory/core/settings.h"
#include "diskory/files/diff_report.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIODevice>

#include <array>
#include <atomic>

namespace diskory::cli {
namespace {

// Every failure of diff, the command line's included, ends with this status.
constexpr int kTrouble = 2;

// How a side that is a folder gets scanned. The initial values agree with the command line's
// defaults: two levels, folders without their files.
struct ScanOptions {
    int depth = 2;
    bool onlyDirectories = true;
};

// One side of the comparison: its catalogue, or why there is none.
struct Side {
    // Meaningful when error is empty; runDiff looks at the errors of both sides before it touches
    // either catalogue.
    Catalogue catalogue;
    QString error;
};

// Fills one side from a folder scan or from a loaded file. It reports failure through Side::error
// and prints nothing, because it runs as one of two tasks and runDiff decides which message is
// shown. It works on its own locals and on arguments it does not change, so the two calls share no
// state that is written here.
Side readSide(const QString& name, const ScanOptions& options)
{
    Side side;
    // The test for "-" comes first, so that name means standard input even where a folder called
    // "-" exists. A path that does not exist is no folder either and goes to loadInput, whose
    // error then becomes this side's.
    if (name != kStandardStream && QFileInfo(name).isDir()) {
        if (std::optional<QString> error = unscannableFolder(name)) {
            side.error = std::move(*error);
            return side;
        }
        // Three settings come from the command line and the path; the others keep the defaults of
        // CatalogueSettings.
        CatalogueSettings settings;
        settings.ScanPath = name;
        settings.OnlyDirectories = options.onlyDirectories;
        settings.SearchDepth = options.depth;
        FolderScanner scanner(scanInputFrom(settings));
        // The scanner wants a flag to watch for a request to stop. Nothing sets this one, so the
        // scan is not cut short from here.
        const std::atomic<bool> stop{false};
        side.catalogue = std::move(scanner.run(stop).Rows);
        return side;
    }
    LoadResult result = loadInput(name);
    if (!result)
        side.error = std::move(result.error);
    else
        side.catalogue = std::move(result.loaded->catalogue);
    return side;
}

} // namespace

// Returns 0 for equal catalogues, 1 for different ones and kTrouble for the failures it finds.
// Each call of fail here passes kTrouble explicitly, since a script reads 1 as a successful
// comparison that found changes.
int runDiff(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "Lists what changed from the catalogue OLD to the catalogue NEW. Each is a catalogue file (.dkx,\n"
        "CSV or JSON, told apart by their content; \"-\" reads standard input for one of them) or a folder,\n"
        "scanned as scan does with --depth and --files.\n"
        "Rows are matched by their paths, both case folded; where a path occurs more than once, its i-th\n"
        "row on one side matches its i-th row on the other. A matched row is changed when its caption,\n"
        "size text, kind or the case of its path differ; the order of the rows plays no part.\n"
        "\n"
        "txt: a line for each change, in code-point order of the paths: \"+ PATH<TAB>SIZE\" for a row\n"
        "added, \"- PATH<TAB>SIZE\" for a row removed, \"~ PATH<TAB>OLDSIZE -> NEWSIZE\" for a row changed;\n"
        "then \"N added, N removed, N changed\".\n"
        "csv: the header change,old_kind,old_caption,old_size,old_path,new_kind,new_caption,new_size,new_path\n"
        "and a record for each change (added, removed or changed), the fields of a side it lacks empty.\n"
        "json: {\"added\":N,\"removed\":N,\"changed\":N,\"changes\":[...]}, each change\n"
        "{\"change\":\"added\"|\"removed\"|\"changed\",\"old\":ROW,\"new\":ROW} with the sides it has,\n"
        "a ROW {\"kind\":N,\"caption\":TEXT,\"size\":TEXT,\"path\":TEXT}.\n"
        "\n"
        "Exit status: 0 the catalogues are the same, 1 they differ, 2 trouble (a file that does\n"
        "not load, a folder that cannot be scanned, a failed write, a wrong command line)."));
    parser.addPositionalArgument(QStringLiteral("OLD"), Messages::tr("The catalogue file or folder of before."));
    parser.addPositionalArgument(QStringLiteral("NEW"), Messages::tr("The catalogue file or folder of now."));
    const QCommandLineOption depthOption(
        QStringLiteral("depth"), Messages::tr("Levels of folders to list of a folder OLD or NEW, 1 to 100 (default 2)."),
        QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption filesOption(QStringLiteral("files"),
                                         Messages::tr("List files as well as folders of a folder OLD or NEW."));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          Messages::tr("The form of the report: txt, csv or json (default txt)."),
                                          QStringLiteral("txt|csv|json"), QStringLiteral("txt"));
    const QCommandLineOption output =
        outputOption(Messages::tr("The file to write; standard output without it or with \"-\"."),
                     QStringLiteral("FILE"));
    for (const QCommandLineOption* option : {&depthOption, &filesOption, &formatOption, &output})
        parser.addOption(*option);
    if (const std::optional<int> status = parseSubcommand(parser, arguments, QStringLiteral("diff [options] OLD NEW")))
        return *status;

    const QStringList sides = parser.positionalArguments();
    if (sides.size() != 2)
        return fail(Messages::tr("diff takes two catalogues, OLD and NEW."), kTrouble);
    // Standard input can be read to its end once, so it cannot supply both sides.
    if (sides[0] == kStandardStream && sides[1] == kStandardStream)
        return fail(Messages::tr("Only one of OLD and NEW can be standard input."), kTrouble);
    // The option's default "2" passes through the same range check as a typed depth. The check
    // also applies when neither side is a folder: a bad --depth is refused even if it would not be
    // used.
    const std::optional<int> depth = numberIn(parser.value(depthOption), kMinSearchDepth, kMaxSearchDepth);
    if (!depth)
        return fail(Messages::tr("Bad depth \"%1\": give a whole number from %2 to %3.")
                        .arg(parser.value(depthOption))
                        .arg(kMinSearchDepth)
                        .arg(kMaxSearchDepth),
                    kTrouble);
    const std::optional<DiffFormat> format = diffFormatNamed(parser.value(formatOption));
    if (!format)
        return fail(Messages::tr("Unknown format \"%1\": use txt, csv or json.").arg(parser.value(formatOption)),
                    kTrouble);

    // Both sides are read at once: loading a large file is most of the work. They are left for the
    // end of the process to free, which is at hand: freeing the millions of texts of two large
    // catalogues one by one would add a fifth to the run.
    const ScanOptions options{*depth, !parser.isSet(filesOption)};
    // The pointer is static so that the memory stays reachable until the process ends. No delete
    // follows, for the reason given above. A second call in the same process would reuse this
    // array and assign new sides over the old ones.
    static std::array<Side, 2>* const kept = new std::array<Side, 2>();
    std::array<Side, 2>& read = *kept;
    // Task 0 reads OLD and task 1 reads NEW, each writing its own element, so no lock is needed.
    // The lambda holds references to locals and the results are used right below, so both tasks
    // must be finished when runTasks returns.
    common::runTasks(2, [&](std::size_t k) { read[k] = readSide(sides[static_cast<qsizetype>(k)], options); });
    // Goes through the sides in order, not by which task ended first: when both fail, the message
    // is the one for OLD, the same on each run.
    for (const Side& side : read)
        if (!side.error.isEmpty())
            return fail(side.error, kTrouble);

    // The report takes the two catalogues as well as the changes, so neither may be moved from or
    // altered between this line and the end of writeOutput.
    const CatalogueChanges changes = compareCatalogues(read[0].catalogue, read[1].catalogue);
    const QString target = parser.isSet(output) ? parser.value(output) : QString(kStandardStream);
    if (const std::optional<QString> error = writeOutput(target, [&](QIODevice& device) {
            return writeDiffReport(*format, device, changes, read[0].catalogue, read[1].catalogue);
        }))
        return fail(*error, kTrouble);
    // Reached after the report is written in full. One added row gives 1; two catalogues without a
    // change give 0, even though a report was written for them too.
    return changes.empty() ? 0 : 1;
}

} // namespace diskory::cli
