// The dialog's listing run against the engine's own: time from the Generate click to the completed
// dialog, how late a timer in the user-interface thread gets meanwhile, how long the list takes to
// jump to its last line and select it, and a save of every prime below 2^32.

#include "vardel/engine/listing.h"
#include "vardel/ui/listing_runner.h"
#include "vardel/ui/prompter.h"
#include "vardel/ui/results_list.h"
#include "vardel/ui/results_save.h"
#include "vardel/ui/vardeldlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

class SilentPrompter final : public vardel::Prompter {
public:
    void message(QWidget*, QMessageBox::Icon, const QString& text) override { messages << text; }
    std::optional<QString> saveFileName(QWidget*) override
    {
        if (saveAs.isEmpty())
            return std::nullopt;
        return saveAs;
    }
    QString saveAs;
    QStringList messages;
};

std::unique_ptr<vardel::CVardelDlg> makeDialog(SilentPrompter** prompter = nullptr)
{
    auto dialog = std::make_unique<vardel::CVardelDlg>();
    auto silent = std::make_unique<SilentPrompter>();
    if (prompter)
        *prompter = silent.get();
    dialog->setPrompter(std::move(silent));
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

// Measures how late a 10 ms timer in the user-interface thread gets while it lives.
class LateTimer {
public:
    LateTimer()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_lateMax = std::max(m_lateMax, m_since.nsecsElapsed() / 1e6 - 10.0);
            m_since.restart();
        });
        m_since.start();
        m_ticker.start();
    }
    // The largest delay beyond the interval so far, in milliseconds.
    double lateMax() const { return m_lateMax; }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    double m_lateMax = 0;
};

// Clicks Generate for bound and runs the event loop until the run has completed. Returns the
// largest delay of a 10 ms timer beyond its interval, in milliseconds.
double generate(vardel::CVardelDlg& dialog, std::uint32_t bound)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("number"))->setText(QString::number(bound));
    QEventLoop loop;
    QObject::connect(&dialog.runner(), &vardel::ListingRunner::completed, &loop, &QEventLoop::quit);
    const LateTimer late;
    dialog.findChild<QPushButton*>(QStringLiteral("generate"))->click();
    loop.exec();
    return late.lateMax();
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

// Save of all 203,280,221 primes below 2^32 (about 4.9 GB) to a file in the temporary folder.
void BM_DialogSaveAll(benchmark::State& state)
{
    SilentPrompter* prompter = nullptr;
    auto dialog = makeDialog(&prompter);
    (void)generate(*dialog, 4294967295u);
    QTemporaryDir folder;
    prompter->saveAs = folder.filePath(QStringLiteral("primes.txt"));
    double lateMax = 0;
    for (auto _ : state) {
        const LateTimer late;
        QEventLoop loop;
        QObject::connect(&dialog->saver(), &vardel::ResultsSaver::finished, &loop, &QEventLoop::quit);
        dialog->findChild<QPushButton*>(QStringLiteral("save"))->click();
        if (dialog->saver().busy())
            loop.exec();
        lateMax = std::max(lateMax, late.lateMax());
    }
    state.counters["ui_timer_late_max_ms"] = lateMax;
    state.counters["bytes"] = static_cast<double>(QFileInfo(prompter->saveAs).size());
    if (!prompter->messages.isEmpty())
        state.SkipWithError(qPrintable(prompter->messages.join(QLatin1Char(' '))));
}

BENCHMARK(BM_EngineListing)->Arg(1'000'000'000)->Arg(4294967295)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();
BENCHMARK(BM_DialogGenerate)->Arg(1'000'000'000)->Arg(4294967295)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();
BENCHMARK(BM_ScrollToLastLineAndSelectIt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogSaveAll)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
