// Scans through the window with the real folder scanner on fixture trees.

#include "diskory/ui/main_window.h"

#include "diskory/ui/catalogue_model.h"
#include "fakes.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace diskory {
namespace {

using fakes::TestWindow;

void writeFile(const QString& path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(QByteArray(bytes, 'x')), bytes);
}

// Start folder with folders A and B, each with files and a subfolder S, and a file at the top.
void makeSmallTree(const QString& root)
{
    writeFile(root + "/top.txt", 5000);
    writeFile(root + "/A/a.txt", 100);
    writeFile(root + "/A/S/s.txt", 1000);
    writeFile(root + "/B/b.txt", 2000);
    QDir().mkpath(root + "/B/S");
}

std::vector<CatalogueEntry> rowsOf(const TMainWindow& window)
{
    return window.model().catalogue().rows();
}

bool runScan(TestWindow& w)
{
    QSignalSpy finished(w.main.get(), &TMainWindow::scanFinished);
    w.button("SBtnStart1")->click();
    return finished.wait(30000);
}

TEST(WindowScan, FillsTheListSortedAndSetsCaptionAndPanels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeSmallTree(dir.path());
    TestWindow w;
    TMainWindow& main = *w.main;
    fakes::editPath(main)->setText(dir.path());  // without a trailing "/": one is appended
    ASSERT_TRUE(runScan(w));

    const std::vector<CatalogueEntry> expected = {
        {"A", 2, "1KB", "/A"},
        {"S", 6, "1000Byte", "/A/S"},
        {"B", 2, "2KB", "/B"},
        {"S", 6, "0Byte", "/B/S"},
    };
    EXPECT_EQ(rowsOf(main), expected);
    EXPECT_EQ(main.windowTitle(), "Diskory 1.0\u00df20 [" + dir.path() + "/ (3KB)]");
    EXPECT_EQ(main.panelText(0), QStringLiteral("Searching ..."));
    EXPECT_EQ(main.panelText(1), QStringLiteral("3"));
    EXPECT_EQ(main.settings().TotalSize, 3100);

    // Files mode, from the options the scan reads when it starts.
    main.settings().OnlyDirectories = false;
    ASSERT_TRUE(runScan(w));
    const auto rows = rowsOf(main);
    const auto has = [&](const char* path) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const CatalogueEntry& e) { return e.Path == QLatin1String(path); });
    };
    EXPECT_TRUE(has("/top.txt"));
    EXPECT_TRUE(has("/A/a.txt"));
    EXPECT_FALSE(has("/A/S/s.txt"));  // depth 2 lists A and B, not S
}

TEST(WindowScan, AMissingStartFolderGivesAnEmptyListAndAZeroTotal)
{
    QTemporaryDir dir;
    TestWindow w;
    fakes::editPath(*w.main)->setText(dir.path() + "/missing/");
    ASSERT_TRUE(runScan(w));
    EXPECT_EQ(w.main->model().rowCount(), 0);
    EXPECT_EQ(w.main->windowTitle(), "Diskory 1.0\u00df20 [" + dir.path() + "/missing/ (0Byte)]");
    EXPECT_EQ(w.main->panelText(1), QStringLiteral("1"));
    EXPECT_TRUE(w.prompter->errors.empty());
}

// The real scanner; in its first scan every reading thread is held before its first subfolder
// until the window's Stop has set the flag, so the stop lands in the middle of that scan every time.
ScanFunction scanHeldUntilStopped(std::atomic<bool>& held)
{
    auto first = std::make_shared<std::atomic<bool>>(true);
    return [&held, first](const ScanInput& input, const std::atomic<bool>& stop,
                          const ScanReport& report) {
        FolderScanner scanner(input);
        scanner.setProgressCallback(report, std::chrono::milliseconds(0));
        const bool hold = first->exchange(false);
        scanner.setFolderObserver([&held, &stop, hold](const QString& folder) {
            if (!hold || folder.isEmpty())
                return;
            held = true;
            for (int i = 0; i < 2000 && !stop.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        return scanner.run(stop);
    };
}

TEST(WindowScan, StopEndsTheScanEarlyAndTheNextScanStartsAfresh)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // More top folders than reading threads, so some are still unread when the stop comes.
    for (int top = 0; top < 64; ++top)
        for (int sub = 0; sub < 3; ++sub)
            writeFile(QStringLiteral("%1/d%2/e%3/f.bin").arg(dir.path()).arg(top, 2, 10, QLatin1Char('0')).arg(sub),
                      1000);

    std::atomic<bool> held{false};
    TestWindow w(scanHeldUntilStopped(held));
    TMainWindow& main = *w.main;
    fakes::editPath(main)->setText(dir.path() + "/");
    QSignalSpy finished(&main, &TMainWindow::scanFinished);
    w.button("SBtnStart1")->click();
    ASSERT_TRUE(main.scanRunning());
    // The window stays live while the worker is held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 10000));
    w.button("SBtnStop1")->click();
    ASSERT_TRUE(finished.wait(30000));

    const auto stopped = rowsOf(main);
    ASSERT_FALSE(stopped.empty());
    EXPECT_LT(stopped.size(), 64u + 192u);
    EXPECT_TRUE(std::any_of(stopped.begin(), stopped.end(),
                            [](const CatalogueEntry& e) { return e.Size == QLatin1String("0Byte"); }));
    // The caption shows the partial total.
    EXPECT_TRUE(main.windowTitle().startsWith("Diskory 1.0\u00df20 [" + dir.path() + "/ ("));
    EXPECT_TRUE(w.button("SBtnStart1")->isEnabled());

    // The stop belonged to that scan: the next one runs whole.
    w.button("SBtnStart1")->click();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(main.model().rowCount(), 64 + 192);
    EXPECT_EQ(main.windowTitle(), "Diskory 1.0\u00df20 [" + dir.path() + "/ (188KB)]");
}

TEST(WindowScan, ASecondScanResetsTheCaptionAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeSmallTree(dir.path());
    TestWindow w;
    TMainWindow& main = *w.main;
    fakes::editPath(main)->setText(dir.path());
    ASSERT_TRUE(runScan(w));
    ASSERT_NE(main.windowTitle(), main.settings().BaseCaption);

    QSignalSpy finished(&main, &TMainWindow::scanFinished);
    fakes::editPath(main)->setText(dir.path() + "/A");
    w.button("SBtnStart1")->click();
    EXPECT_EQ(main.windowTitle(), main.settings().BaseCaption);
    EXPECT_EQ(main.model().rowCount(), 0);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(main.windowTitle(), "Diskory 1.0\u00df20 [" + dir.path() + "/A/ (1000Byte)]");
}

} // namespace
} // namespace diskory
