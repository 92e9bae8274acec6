// A million-row catalogue: sorting it by each order, loading it, writing each format, and
// diskory-cli convert of it to each format (load included), as a user would run it; comparing it
// with one that differs in 1% of its rows, in-process and with diskory-cli diff (loads included).

#include "diskory/core/catalogue.h"
#include "diskory/core/compare.h"
#include "diskory/core/order.h"
#include "diskory/core/size_text.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/files/formats.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace diskory;

constexpr std::size_t kRows = 1'000'000;

// Folders as level-3 headlines, each followed by about 50 files, like a files-and-folders scan.
const Catalogue& bigCatalogue()
{
    // Built on the first call and then shared by the benchmarks, which must copy it before
    // changing it. The fixed seed makes the rows the same on each run.
    static const Catalogue catalogue = [] {
        std::mt19937_64 random(1);
        Catalogue c;
        c.rows().reserve(kRows);
        QString folder;
        for (std::size_t i = 0; i < kRows; ++i) {
            // Rows 0, 50, 100 and so on are headlines: 20,000 of them, each with 49 files after
            // it. The number i / 50 in the path keeps folders apart even when the random part
            // repeats.
            if (i % 50 == 0) {
                folder = QStringLiteral("/Folder %1/sub-%2").arg(random() % 5000).arg(i / 50);
                c.append({QStringLiteral("sub-%1").arg(i / 50), 2, SizeText(static_cast<std::int64_t>(random() % (1ull << 34))), folder});
                continue;
            }
            const QString name = QStringLiteral("file_%1-%2.txt").arg(random() % 100000).arg(i);
            c.append({name, kPlainEntry, SizeText(static_cast<std::int64_t>(random() % (1ull << 30))),
                      folder + QLatin1Char('/') + name});
        }
        return c;
    }();
    return catalogue;
}

// One directory for the whole process, so that a file made for one benchmark serves the next. It
// is deleted with its contents when the static object is destroyed at exit.
const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

const QString& bigFile()
{
    static const QString fileName = [] {
        const QString name = folder().filePath(QStringLiteral("big.dkx"));
        // SaveAll returns an error text or nothing. Without the file the benchmarks that read it
        // have nothing to measure, so the run ends here.
        if (SaveAll(name, bigCatalogue(), CatalogueSettings{}))
            std::abort();
        return name;
    }();
    return fileName;
}

// The big catalogue with 1% of its rows changed: every 300th row removed, every 300th (from the
// 100th) grown, and a new row after every 300th (from the 200th).
const Catalogue& changedCatalogue()
{
    static const Catalogue catalogue = [] {
        Catalogue c;
        // Room for the rows plus one insertion per 300, which is more than the result needs, so
        // appending does not reallocate.
        c.rows().reserve(kRows + kRows / 300);
        const Catalogue& big = bigCatalogue();
        for (std::size_t i = 0; i < big.count(); ++i) {
            // For 1,000,000 rows this drops 3,334 rows, changes 3,333 and inserts 3,333: 10,000
            // differences, with 999,999 rows left. Since 300 and 100 are multiples of 50, the rows
            // dropped, changed and inserted after are folder headlines.
            if (i % 300 == 0)
                continue;
            CatalogueEntry row = big[i];
            if (i % 300 == 100)
                row.Size = QStringLiteral("1Byte");
            const bool insertAfter = i % 300 == 200;
            c.append(std::move(row));
            if (insertAfter)
                c.append({QStringLiteral("new"), kPlainEntry, QStringLiteral("7KB"), QStringLiteral("/new/%1").arg(i)});
        }
        return c;
    }();
    return catalogue;
}

const QString& changedFile()
{
    static const QString fileName = [] {
        const QString name = folder().filePath(QStringLiteral("changed.dkx"));
        if (SaveAll(name, changedCatalogue(), CatalogueSettings{}))
            std::abort();
        return name;
    }();
    return fileName;
}

void BM_Sort(benchmark::State& state)
{
    const auto column = static_cast<SortColumn>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // sortRows works in place, so each round needs a fresh unsorted copy; the copying is kept
        // out of the time.
        Catalogue copy = bigCatalogue();
        state.ResumeTiming();
        sortRows(copy.rows(), column);
        benchmark::DoNotOptimize(copy.count());
    }
    state.SetLabel(column == SortColumn::Name ? "NameOrder" : column == SortColumn::Size ? "SizeOrder" : "PathOrder");
}
BENCHMARK(BM_Sort)
    ->Arg(static_cast<int>(SortColumn::Name))
    ->Arg(static_cast<int>(SortColumn::Size))
    ->Arg(static_cast<int>(SortColumn::Path))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_LoadAll(benchmark::State& state)
{
    // Fetched before the loop, so that making the file is not counted as loading.
    const QString& fileName = bigFile();
    for (auto _ : state) {
        LoadResult result = LoadAll(fileName);
        if (!result)
            state.SkipWithError(qPrintable(result.error));
        benchmark::DoNotOptimize(result.loaded->catalogue.count());
        state.PauseTiming();  // freeing the rows is not part of the load
        result = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->Iterations(5);

const char* formatName(int format)
{
    // The --format names of the FileFormat values in order.
    constexpr const char* kNames[] = {"html", "txt", "dkx", "csv", "json"};
    // The format must be 0 to 4, the range the benchmarks pass with DenseRange(0, 4); a new format
    // needs a name here and a wider range there.
    return kNames[format];
}

void BM_Save(benchmark::State& state)
{
    const auto format = static_cast<FileFormat>(state.range(0));
    // The rounds write to the same name, so from the second one on an existing file is replaced.
    const QString fileName = folder().filePath(QStringLiteral("out"));
    for (auto _ : state) {
        if (const std::optional<QString> error = saveInFormat(format, fileName, bigCatalogue(), CatalogueSettings{}))
            state.SkipWithError(qPrintable(*error));
    }
    state.SetLabel(formatName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Save)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConvertCli(benchmark::State& state)
{
    const QString& input = bigFile();
    const QString output = folder().filePath(QStringLiteral("converted"));
    const QString format = QString::fromLatin1(formatName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral(DISKORY_CLI),
                  {QStringLiteral("convert"), input, QStringLiteral("--format"), format, QStringLiteral("-o"), output});
        // waitForFinished returns false when the program could not start or is still running after
        // 120 s; the exit code is looked at only after it has finished.
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
            state.SkipWithError("diskory-cli convert failed");
    }
    state.SetLabel(qPrintable(format));
}
// The work happens in a child process, whose processor time is not in this process's own, so wall
// time is what counts.
BENCHMARK(BM_ConvertCli)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Compare(benchmark::State& state)
{
    // Both catalogues are built before the loop; inside it only the comparison and the freeing of
    // its result are timed.
    const Catalogue& before = bigCatalogue();
    const Catalogue& after = changedCatalogue();
    std::size_t changes = 0;
    for (auto _ : state) {
        const CatalogueChanges found = compareCatalogues(before, after);
        changes = found.added.size() + found.removed.size() + found.changed.size();
    }
    state.SetLabel(std::to_string(changes) + " changes");
}
BENCHMARK(BM_Compare)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DiffCli(benchmark::State& state)
{
    const QString& before = bigFile();
    const QString& after = changedFile();
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral(DISKORY_CLI),
                  {QStringLiteral("diff"), before, after, QStringLiteral("-o"), QStringLiteral("/dev/null")});
        // Exit status 1 is the success here: it reports differences, and these two files do
        // differ. A 0 would mean that none were found.
        if (!cli.waitForFinished(120000) || cli.exitCode() != 1)
            state.SkipWithError("diskory-cli diff did not find the changes");
    }
}
BENCHMARK(BM_DiffCli)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
