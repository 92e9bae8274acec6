// Catalogue editing through the list model with a view and a selection attached, as the main
// window does it: moving 10,000 selected rows of a 1,000,000-row catalogue and sorting it.
#include "diskory/core/size_text.h"
#include "diskory/ui/catalogue_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

// The seed is fixed and the braced initializer evaluates its parts from left to right, so the
// draws (caption, size, folder) fall in the same order and each run measures the same rows.
diskory::Catalogue scannedCatalogue(std::size_t count)
{
    std::mt19937 random(42);
    diskory::Catalogue catalogue;
    for (std::size_t i = 0; i < count; ++i) {
        const QString caption = QStringLiteral("file-%1.dat").arg(random());
        catalogue.append({caption, diskory::kPlainEntry,
                          diskory::SizeText(static_cast<std::int64_t>(random() % 100000000)),
                          QStringLiteral("/folder%1/%2").arg(random() % 1000).arg(caption)});
    }
    return catalogue;
}

struct ListFixture {
    ListFixture()
    {
        view.setUniformRowHeights(true);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setModel(&model);
        view.resize(500, 300);
    }
    // Selects about the given number of rows as separate one-row ranges, the hardest shape for a
    // selection to follow. With 1,000,000 rows and 10,000 selected the step is 100: rows 1, 101,
    // 201 up to 999,901. The number must be between 1 and the row count, as the step would
    // otherwise be a division by zero or 0.
    void fill(const diskory::Catalogue& rows, int selected)
    {
        model.replaceCatalogue(rows);
        QItemSelection selection;
        const int step = model.rowCount() / selected;
        for (int row = 1; row < model.rowCount(); row += step)
            selection.select(model.index(row, 0), model.index(row, diskory::CatalogueModel::ColumnCount - 1));
        // One call with the finished selection replaces the previous one, instead of 10,000 calls
        // that each notify the view.
        view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // As the window reads it: from the selection's ranges.
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (const QItemSelectionRange& range : view.selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.push_back(row);
        // The ranges come in no promised order, and the move is given ascending rows.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    diskory::CatalogueModel model;
    // Declared after the model, so the view is destroyed first and does not outlive the model it
    // shows.
    QTreeView view;
};

void BM_ModelMoveSelectedRows(benchmark::State& state)
{
    const diskory::Catalogue rows = scannedCatalogue(1000000);
    ListFixture list;
    for (auto _ : state) {
        state.PauseTiming();
        // A round changes the catalogue and the selection, so both are put back, untimed, before
        // the next.
        list.fill(rows, 10000);
        state.ResumeTiming();
        // What a drop does: read the selection, move, clear the selection.
        list.model.moveEntriesBefore(list.selectedRows(), list.model.rowCount() / 2);
        list.view.selectionModel()->clearSelection();
    }
}
// The count is fixed because the untimed refill is costly and the library would otherwise pick the
// rounds from the timed part alone.
BENCHMARK(BM_ModelMoveSelectedRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ModelSortColumn(benchmark::State& state)
{
    const diskory::Catalogue rows = scannedCatalogue(1000000);
    ListFixture list;
    const auto column = static_cast<diskory::SortColumn>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Refilled in scan order, so the second round does not sort rows that are already sorted.
        list.fill(rows, 10000);
        state.ResumeTiming();
        list.model.sortBy(column);
    }
}
BENCHMARK(BM_ModelSortColumn)
    ->Arg(static_cast<int>(diskory::SortColumn::Name))
    ->Arg(static_cast<int>(diskory::SortColumn::Size))
    ->Arg(static_cast<int>(diskory::SortColumn::Path))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
