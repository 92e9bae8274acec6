// Catalogue editing at scale: moving 10,000 selected rows of a 1,000,000-row catalogue. Sorting a
// catalogue of that size is measured in files_bench.cpp, with the view attached in
// editing_model_bench.cpp.
#include "diskory/core/catalogue.h"
#include "diskory/core/move_rows.h"
#include "diskory/core/size_text.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

std::vector<diskory::CatalogueEntry> scannedRows(std::size_t count)
{
    std::mt19937 random(42);
    std::vector<diskory::CatalogueEntry> rows(count);
    for (auto& row : rows) {
        const auto folder = random() % 1000;
        row.Caption = QStringLiteral("file-%1.dat").arg(random());
        row.StateIndex = diskory::kPlainEntry;
        row.Size = diskory::SizeText(static_cast<std::int64_t>(random() % 100000000));
        row.Path = QStringLiteral("/folder%1/%2").arg(folder).arg(row.Caption);
    }
    return rows;
}

void BM_MoveSelectedRows(benchmark::State& state)
{
    const auto rows = scannedRows(static_cast<std::size_t>(state.range(0)));
    std::vector<std::size_t> selected;
    const std::size_t step = rows.size() / static_cast<std::size_t>(state.range(1));
    for (std::size_t i = 1; i < rows.size(); i += step)
        selected.push_back(i);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = rows;
        state.ResumeTiming();
        benchmark::DoNotOptimize(diskory::moveRowsBefore(copy, selected, rows.size() / 2));
    }
}
BENCHMARK(BM_MoveSelectedRows)->Args({1000000, 10000})->Unit(benchmark::kMillisecond);

} // namespace
