#pragma once
// ScanRunner: runs one folder scan at a time on a worker thread for the main window.
//
// The scan's inputs are taken as a snapshot when it starts; the worker builds a catalogue of its
// own, so nothing the window shows is touched off the user-interface thread. Progress arrives
// coalesced (at most one pending update at a time) and the result is handed over in one piece
// after the worker has ended. Destroying the runner stops a running scan and waits for it.

#include "diskory/core/scanner.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace diskory {

// The scan itself: called on the worker thread with the snapshot of its inputs; it reports its
// progress through report (on the worker) and winds down soon after stop becomes true.
using ScanReport = std::function<void(const ScanProgress&)>;
using ScanFunction =
    std::function<ScanResult(const ScanInput&, const std::atomic<bool>& stop, const ScanReport& report)>;

// The folder scanner of diskory/core, as the window runs it.
[[nodiscard]] ScanFunction defaultScanFunction();

class ScanRunner : public QObject {
    Q_OBJECT
public:
    explicit ScanRunner(ScanFunction scan, QObject* parent = nullptr);
    ~ScanRunner() override;

    // Starts a scan; returns false (and does nothing) while one is still running.
    bool start(ScanInput input);
    // Asks the running scan to wind down; it still ends with finished(). No effect when idle.
    void requestStop() noexcept { m_stop.store(true); }
    // Stops the running scan and waits for its worker; finished() is not emitted for it.
    void abandon();

    [[nodiscard]] bool isRunning() const noexcept { return m_running; }
    // The outcome of the scan that has just finished; valid in slots connected to finished().
    [[nodiscard]] ScanResult takeResult() { return std::move(m_result); }
    // Why the scan that has just finished failed as a whole, or empty.
    [[nodiscard]] const QString& failure() const noexcept { return m_failure; }

signals:
    void progress(qint64 foldersListed);
    void finished();

private:
    void workerDone(std::uint64_t generation);

    ScanFunction m_scan;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_latestCount{0};
    std::atomic<bool> m_progressPending{false};
    bool m_running = false;
    std::uint64_t m_generation = 0;  // user-interface thread only
    ScanResult m_result;  // written by the worker, read after it has been joined
    QString m_failure;    // likewise
};

} // namespace diskory
