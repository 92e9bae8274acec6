// The main window's scan against diskory-cli's on the same tree, the longest stall of the window's
// event loop during the scan, and scrolling the resulting list end to end.
//
// Usage: bench_main_window [TREE] (default /usr). Files mode, depth 100, warm cache; the fastest of
// BENCH_RUNS runs (default 3) counts. Runs on the offscreen platform unless QT_QPA_PLATFORM is set.

#include "diskory/core/size_text.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace diskory;

int runs()
{
    const int n = qEnvironmentVariableIntValue("BENCH_RUNS");
    return n > 0 ? n : 3;
}

double cliScanSeconds(const QString& tree)
{
    QElapsedTimer timer;
    timer.start();
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.start(QStringLiteral(DISKORY_CLI),
              {QStringLiteral("scan"), tree, QStringLiteral("--files"), QStringLiteral("--depth"),
               QStringLiteral("100"), QStringLiteral("--format"), QStringLiteral("dkx")});
    cli.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

struct WindowRun {
    double seconds = 0;
    double longestStallMs = 0;
    int rows = 0;
};

// Measures the gaps between ticks of a 1 ms timer: a gap is time the event loop was busy.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            if (now - m_last > m_longest) {
                m_longest = now - m_last;
                m_longestAt = now;
            }
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_longest;
    }
    // When the longest stall ended, in ms after start().
    [[nodiscard]] double longestAt() const { return m_longestAt; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
    double m_longestAt = 0;
};

WindowRun windowScan(TMainWindow& window, const QString& tree)
{
    window.settings().OnlyDirectories = false;
    window.settings().SearchDepth = 100;
    window.findChild<QLineEdit*>(QStringLiteral("EditPath"))->setText(tree);
    auto* start = window.findChild<QToolButton*>(QStringLiteral("SBtnStart1"));
    StallMeter meter;
    QSignalSpy finished(&window, &TMainWindow::scanFinished);
    QElapsedTimer timer;
    meter.start();
    timer.start();
    start->click();
    finished.wait(600000);
    WindowRun run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    // Let the repaint after the fill happen inside the measured span too.
    QCoreApplication::processEvents();
    run.longestStallMs = meter.stop();
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::printf("  run: %.3f s, longest stall %.1f ms ending at %.3f s\n", run.seconds, run.longestStallMs,
                    meter.longestAt() / 1e3);
    run.rows = window.model().rowCount();
    return run;
}

struct ScrollRun {
    int pages = 0;
    double slowestPageMs = 0;
    double meanPageMs = 0;
};

// Pages through the whole list, painting each page at once, as holding Page Down would.
ScrollRun scrollEndToEnd(QTreeView& list)
{
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(0);
    ScrollRun run;
    QElapsedTimer total;
    total.start();
    for (int value = 0;; value += bar->pageStep()) {
        QElapsedTimer page;
        page.start();
        bar->setValue(std::min(value, bar->maximum()));
        list.viewport()->repaint();
        run.slowestPageMs = std::max(run.slowestPageMs, page.nsecsElapsed() / 1e6);
        ++run.pages;
        if (value >= bar->maximum())
            break;
    }
    run.meanPageMs = total.nsecsElapsed() / 1e6 / run.pages;
    return run;
}

Catalogue generated(std::size_t count)
{
    Catalogue rows;
    rows.rows().reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const QString name = QStringLiteral("file-%1.dat").arg(i);
        rows.append({name, i % 50 == 0 ? 2 : kPlainEntry, SizeText(static_cast<std::int64_t>(i * 7919 % 100000000)),
                     QStringLiteral("/folder%1/%2").arg(i / 1000).arg(name)});
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString tree = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr");

    auto window = createWindows();
    window->show();

    double cliBest = 1e9;
    WindowRun windowBest;
    windowBest.seconds = 1e9;
    double worstStall = 0;
    cliScanSeconds(tree);  // warm the cache
    for (int i = 0; i < runs(); ++i) {
        cliBest = std::min(cliBest, cliScanSeconds(tree));
        const WindowRun run = windowScan(*window, tree);
        worstStall = std::max(worstStall, run.longestStallMs);
        if (run.seconds < windowBest.seconds)
            windowBest = run;
    }
    std::printf("scan of %s, files mode, depth 100 (%d rows), fastest of %d:\n", qPrintable(tree),
                windowBest.rows, runs());
    std::printf("  diskory-cli scan     %8.3f s\n", cliBest);
    std::printf("  main window scan     %8.3f s  (%+.1f %%)\n", windowBest.seconds,
                (windowBest.seconds / cliBest - 1) * 100);
    std::printf("  longest event-loop stall during the window's scans: %.1f ms\n", worstStall);

    auto* list = window->findChild<QTreeView*>(QStringLiteral("ListView1"));
    const ScrollRun scanned = scrollEndToEnd(*list);
    std::printf("scrolling the scanned list end to end: %d pages, %.2f ms a page, slowest %.2f ms\n",
                scanned.pages, scanned.meanPageMs, scanned.slowestPageMs);

    // A million rows, as a huge catalogue would come in from a scan or a load: the part of the
    // fill that runs on the user-interface thread.
    Catalogue millionRows = generated(1000000);
    QElapsedTimer fill;
    fill.start();
    window->model().replaceCatalogue(std::move(millionRows));
    const double reset = fill.nsecsElapsed() / 1e6;
    list->resizeColumnToContents(0);
    const double resized = fill.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    std::printf("1,000,000 rows: filling the list %.1f ms (reset %.1f, column widths %.1f, paint %.1f)\n",
                fill.nsecsElapsed() / 1e6, reset, resized - reset, fill.nsecsElapsed() / 1e6 - resized);
    const ScrollRun million = scrollEndToEnd(*list);
    std::printf("  scrolling end to end: %d pages, %.2f ms a page, slowest %.2f ms\n", million.pages,
                million.meanPageMs, million.slowestPageMs);
    return 0;
}
