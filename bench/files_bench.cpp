// A million-row catalogue: sorting it by each order, loading it, writing each format, and
// diskory-cli convert of it to each format (load included), as a user would run it.

#include "diskory/core/catalogue.h"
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
    static const Catalogue catalogue = [] {
        std::mt19937_64 random(1);
        Catalogue c;
        c.rows().reserve(kRows);
        QString folder;
        for (std::size_t i = 0; i < kRows; ++i) {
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

const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

const QString& bigFile()
{
    static const QString fileName = [] {
        const QString name = folder().filePath(QStringLiteral("big.dkx"));
        if (SaveAll(name, bigCatalogue(), CatalogueSettings{}))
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
    return format == 0 ? "html" : format == 1 ? "txt" : "dkx";
}

void BM_Save(benchmark::State& state)
{
    const auto format = static_cast<FileFormat>(state.range(0));
    const QString fileName = folder().filePath(QStringLiteral("out"));
    for (auto _ : state) {
        if (const std::optional<QString> error = saveInFormat(format, fileName, bigCatalogue(), CatalogueSettings{}))
            state.SkipWithError(qPrintable(*error));
    }
    state.SetLabel(formatName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Save)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConvertCli(benchmark::State& state)
{
    const QString& input = bigFile();
    const QString output = folder().filePath(QStringLiteral("converted"));
    const QString format = QString::fromLatin1(formatName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral(DISKORY_CLI),
                  {QStringLiteral("convert"), input, QStringLiteral("--format"), format, QStringLiteral("-o"), output});
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
            state.SkipWithError("diskory-cli convert failed");
    }
    state.SetLabel(qPrintable(format));
}
BENCHMARK(BM_ConvertCli)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
