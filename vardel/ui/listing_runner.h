#pragma once
// ListingRunner: runs the dialog's listing runs on the engine's worker thread and brings their
// reports to the user-interface thread.
//
// - progress() arrives at most about 30 times a second (the engine throttles it), completed() or
//   outOfMemory() once at the end; all on the thread that owns the runner.
// - cancel() stops the current run and cuts it off at once: nothing it reports afterwards, even a
//   report already queued, reaches the signals.
// - start() while a cancelled run is still ending waits for that run to end first, so two runs
//   never hold their memory at the same time.
// - The destructor stops and waits for any run.

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace vardel {

class GenerateThread;
class PrimeStore;
struct ListingResult;

class ListingRunner : public QObject {
    Q_OBJECT
public:
    // Steps of a whole run, as progress() counts them and the dialog's bar shows them.
    static constexpr int kProgressSteps = 1000;

    explicit ListingRunner(QObject* parent = nullptr);
    ~ListingRunner() override;

    // Sieving threads per run; 0 (the default) takes one per hardware thread.
    void setThreads(unsigned threads) { m_threads = threads; }

    void start(std::uint32_t bound);
    void cancel();

    // Blocks until the current worker has returned. Its last reports may still be queued; they are
    // delivered (or dropped) by the event loop as usual.
    void waitForWorker();

    // A run (current, cancelled but still ending, or waiting to start) exists.
    [[nodiscard]] bool busy() const { return m_thread != nullptr || m_pending.has_value(); }

signals:
    // Share of the run done, in steps of kProgressSteps.
    void progress(int steps);
    void completed(std::shared_ptr<const PrimeStore> primes);
    void outOfMemory(std::uint32_t bound);
    // A run's worker has ended, whether it completed, failed or was cancelled. For tests.
    void workerEnded();

private:
    void launch(std::uint32_t bound);
    void finished(std::uint64_t generation, ListingResult result);

    std::unique_ptr<GenerateThread> m_thread;
    // Counts runs started and cancelled; a report carries the value of its run.
    std::uint64_t m_generation = 0;
    std::optional<std::uint32_t> m_pending;
    unsigned m_threads = 0;
};

} // namespace vardel
