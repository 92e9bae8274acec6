// The list's filter on a 1,000,000-row catalogue: one keystroke in the filter field, from the text
// to the list laid out and painted again, as the window does it (the bar, its model and a shown
// view with a selection); and the index the first keystroke builds.
#include "diskory/core/row_filter.h"
#include "diskory/core/size_text.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/list_filter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// A scan's rows: a level-1 headline every 10,000 rows, a level-3 one every 100, files between.
diskory::Catalogue scannedCatalogue(std::size_t count)
{
    std::mt19937 random(42);
    diskory::Catalogue catalogue;
    for (std::size_t i = 0; i < count; ++i) {
        const int code = i % 10000 == 0 ? 0 : i % 100 == 0 ? 2 : diskory::kPlainEntry;
        const QString caption = QStringLiteral("file-%1.dat").arg(random());
        catalogue.append({caption, code, diskory::SizeText(static_cast<std::int64_t>(random() % 100000000)),
                          QStringLiteral("/folder%1/Sub%2/%3").arg(i / 10000).arg(i / 100 % 100).arg(caption)});
    }
    return catalogue;
}

const diskory::Catalogue& millionRows()
{
    static const diskory::Catalogue rows = scannedCatalogue(1000000);
    return rows;
}

struct FilteredList {
    FilteredList() : filter(&view, &model)
    {
        view.setUniformRowHeights(true);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setModel(&model);
        view.resize(500, 300);
        model.replaceCatalogue(millionRows());
        view.show();
        QCoreApplication::processEvents();
        view.selectionModel()->select(model.index(5000, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        filter.open();
    }
    // One keystroke: the field's new text, then the list laid out and painted.
    void type(const QString& text)
    {
        filter.field()->setText(text);
        QCoreApplication::processEvents();
        view.viewport()->repaint();
    }

    diskory::CatalogueModel model;
    QTreeView view;
    diskory::ListFilter filter;
};

// Typing "file-12" and deleting it again, one keystroke per iteration: the texts match every row,
// then a quarter, a thirtieth, then widen again. Most of them show the same rows as the text
// before, which leaves the list as it is; the counter gives the slowest keystroke.
void BM_FilterKeystroke(benchmark::State& state)
{
    FilteredList list;
    const QStringList texts = {QStringLiteral("f"),       QStringLiteral("fi"),     QStringLiteral("fil"),
                               QStringLiteral("file"),    QStringLiteral("file-"),  QStringLiteral("file-1"),
                               QStringLiteral("file-12"), QStringLiteral("file-1"), QStringLiteral("file-"),
                               QStringLiteral("file"),    QStringLiteral("fil"),    QStringLiteral("fi")};
    list.type(texts.front());  // the index is built by the first text
    std::size_t i = 1;
    std::int64_t shown = 0;
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        list.type(texts[static_cast<qsizetype>(i++ % static_cast<std::size_t>(texts.size()))]);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        shown += list.filter.proxy()->rowCount();
    }
    state.counters["rows_shown_avg"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(48);

// The worst keystroke: every one swaps a quarter of the rows for all of them and back, so the list
// lays out up to a million rows each time.
void BM_FilterKeystrokeWide(benchmark::State& state)
{
    FilteredList list;
    list.type(QStringLiteral("file-1"));
    bool wide = false;
    for (auto _ : state)
        list.type((wide = !wide) ? QStringLiteral("file-") : QStringLiteral("file-1"));
}
BENCHMARK(BM_FilterKeystrokeWide)->Unit(benchmark::kMillisecond)->Iterations(20);

// A text that matches few rows: the search alone dominates.
void BM_FilterKeystrokeRare(benchmark::State& state)
{
    FilteredList list;
    list.type(QStringLiteral("sub4"));
    bool flip = false;
    for (auto _ : state)
        list.type((flip = !flip) ? QStringLiteral("file-4242") : QStringLiteral("file-424"));
}
BENCHMARK(BM_FilterKeystrokeRare)->Unit(benchmark::kMillisecond)->Iterations(20);

// The first keystroke after opening, a sort or a new catalogue: the folded texts of every row.
void BM_FilterIndexBuild(benchmark::State& state)
{
    const diskory::Catalogue& rows = millionRows();
    for (auto _ : state) {
        diskory::RowFilterIndex index(rows);
        benchmark::DoNotOptimize(index.rowCount());
    }
}
BENCHMARK(BM_FilterIndexBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// The search alone, without the view: the folded texts scanned and the headlines kept.
void BM_FilterSearch(benchmark::State& state)
{
    const diskory::RowFilterIndex index(millionRows());
    const QString text = state.range(0) == 0 ? QStringLiteral("file") : QStringLiteral("file-42");
    for (auto _ : state)
        benchmark::DoNotOptimize(index.visibleRows(text).size());
}
BENCHMARK(BM_FilterSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
