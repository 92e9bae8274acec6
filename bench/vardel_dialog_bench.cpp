// The dialog's listing run against the engine's own: time from the Generate click to the completed
// dialog, how late a timer in the user-interface thread gets meanwhile, and how long the list takes
// to jump to its last line and select it.

#include "vardel/engine/listing.h"
#include "vardel/ui/listingrunner.h"
#include "vardel/ui/prompter.h"
#include "vardel/ui/resultslist.h"
#include "vardel/ui/vardeldlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

class SilentPrompter final : public vardel::Prompter {
public:
    void message(QWidget*, QMessageBox::Icon, const QString&) override {}
    std::optional<QString> saveFileName(QWidget*) override { return std::nullopt; }
};

std::unique_ptr<vardel::CVardelDlg> makeDialog()
{
    auto dialog = std::make_unique<vardel::CVardelDlg>();
    dialog->setPrompter(std::make_unique<SilentPrompter>());
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

// Clicks Generate for bound and runs the event loop until the run has completed. Returns the
// largest delay of a 10 ms timer beyond its interval, in milliseconds.
double generate(vardel::CVardelDlg& dialog, std::uint32_t bound)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("number"))->setText(QString::number(bound));
    QEventLoop loop;
    QObject::connect(&dialog.runner(), &vardel::ListingRunner::completed, &loop, &QEventLoop::quit);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QElapsedTimer since;
    double lateMax = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        lateMax = std::max(lateMax, since.nsecsElapsed() / 1e6 - 10.0);
        since.restart();
    });
    since.start();
    ticker.start();
    dialog.findChild<QPushButton*>(QStringLiteral("generate"))->click();
    loop.exec();
    return lateMax;
}

void BM_EngineListing(benchmark::State& state)
{
    const auto bound = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        vardel::ListingResult result = vardel::listPrimes(bound);
        benchmark::DoNotOptimize(result.primes);
    }
}

void BM_DialogGenerate(benchmark::State& state)
{
    const auto bound = static_cast<std::uint32_t>(state.range(0));
    auto dialog = makeDialog();
    double lateMax = 0;
    for (auto _ : state)
        lateMax = std::max(lateMax, generate(*dialog, bound));
    state.counters["ui_timer_late_max_ms"] = lateMax;
}

void BM_ScrollToLastLineAndSelectIt(benchmark::State& state)
{
    auto dialog = makeDialog();
    (void)generate(*dialog, 4294967295u);
    auto* list = dialog->findChild<vardel::ResultsList*>(QStringLiteral("results"));
    list->setFocus();
    for (auto _ : state) {
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_End);
        list->repaint();
    }
    if (list->text(list->currentRow()) != QStringLiteral("4294967291"))
        state.SkipWithError("the last line is not the last prime below 2^32");
}

BENCHMARK(BM_EngineListing)->Arg(1'000'000'000)->Arg(4294967295)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();
BENCHMARK(BM_DialogGenerate)->Arg(1'000'000'000)->Arg(4294967295)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();
BENCHMARK(BM_ScrollToLastLineAndSelectIt)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
