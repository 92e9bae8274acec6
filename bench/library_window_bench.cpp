// The Find window on a large library: the time from the keystroke that completes a word to its
// results painted, and the longest time the event loop went without running meanwhile.
//
// Usage: bench_library_window [LIBRARY [WORDS...]]. The default library is
// BUILD/bench-library/library.sqlite, the 10-million-row library that bench_library generates (make
// bench runs that first; without it this bench is skipped). For each word, BENCH_RUNS runs (default
// 11): the word but its last letter is typed and its results awaited, then the last letter is
// typed and timed up to the list painted. Prints the median and the worst of each, and the longest
// gap between two ticks of a 1 ms timer meanwhile (how long the event loop was blocked).

#include "diskory/ui/find_window.h"
#include "diskory/ui/main_window.h"
#include "diskory/ui/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace diskory;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initApplication();
    const QString library =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(BENCH_LIBRARY_DIR "/library.sqlite");
    if (!QFileInfo::exists(library)) {
        // make bench runs bench_library first, which makes it.
        std::fprintf(stderr, "bench_library_window: skipped: %s does not exist; bench_library makes it.\n",
                     qUtf8Printable(library));
        return 0;
    }
    const int runs = std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 11);
    const auto window = createWindows();
    window->setLibraryOption(library);
    window->show();
    window->BtnFindClick();
    TFormFind* find = window->findWindow();
    (void)QTest::qWaitForWindowExposed(find);

    // The longest time between two ticks of a 1 ms timer: how long the event loop was blocked.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick != 0)
            longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });

    std::vector<QByteArray> words = {"holiday", "zanzibar", "holiday 2019", "mp", "x", "xylophone", "qz"};
    if (argc > 2)
        words.assign(argv + 2, argv + argc);
    std::printf("%-16s %12s %12s %14s %10s\n", "word", "median ms", "worst ms", "loop gap ms", "shown");
    for (const QByteArray& word : words) {
        const QString text = QString::fromUtf8(word);
        std::vector<double> times;
        qint64 wordGap = 0;
        for (int run = 0; run < runs; ++run) {
            find->findField()->setText(text.chopped(1));
            (void)QTest::qWaitFor([find] { return find->searchPainted(); }, 60000);
            QCoreApplication::processEvents();
            lastTick = 0;
            longestGap = 0;
            ticker.start();
            const qint64 start = clock.nsecsElapsed();
            QTest::keyClick(find->findField(), text.back().toLatin1());
            while (!find->searchPainted())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            find->foundList()->viewport()->repaint();  // painted, not merely put in the list
            times.push_back(double(clock.nsecsElapsed() - start) / 1e6);
            ticker.stop();
            wordGap = std::max(wordGap, longestGap);
        }
        std::printf("%-16s %12.1f %12.1f %14.1f %10d\n", word.constData(), median(times),
                    *std::max_element(times.begin(), times.end()), double(wordGap) / 1e6,
                    find->foundList()->topLevelItemCount());
    }
    return 0;
}
