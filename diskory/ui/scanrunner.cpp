/*
 * Keeps one scan at a time on a worker thread, with m_running and m_generation changed only on the
 * caller's side and the stop flag, count and pending flag shared as atomics. The outcome is a
 * plain member: the worker writes it before it posts workerDone(), which joins the thread before
 * finished() tells others to read it.
 */
#include "diskory/ui/scanrunner.h"

#include <QMetaObject>

namespace diskory {

ScanRunner::ScanRunner(ScanFunction scan, QObject* parent) : QObject(parent), m_scan(std::move(scan))
{
}

ScanRunner::~ScanRunner()
{
    abandon();
}

bool ScanRunner::start(ScanRequest request)
{
    if (m_running)
        return false;
    if (m_worker.joinable())
        m_worker.join();
    m_stop.store(false);
    m_latestCount.store(0);
    m_progressPending.store(false);
    m_outcome = {};
    m_running = true;
    // Calls posted by an abandoned worker may still be queued; the generation tells them apart.
    const std::uint64_t generation = ++m_generation;
    m_worker = std::thread([this, generation, request = std::move(request)] {
        const ScanProgress report = [this, generation](std::int64_t dirCount) {
            m_latestCount.store(dirCount, std::memory_order_relaxed);
            if (!m_progressPending.exchange(true)) {
                QMetaObject::invokeMethod(this, [this, generation] {
                    if (generation != m_generation || !m_running)
                        return;
                    // Cleared before the count is read, so a report that comes in later posts a
                    // new update.
                    m_progressPending.store(false);
                    emit progress(m_latestCount.load(std::memory_order_relaxed));
                }, Qt::QueuedConnection);
            }
        };
        ScanOutcome outcome;
        // An exception leaving the thread's function would call std::terminate; caught here, it
        // still lets finished() follow.
        try {
            outcome = m_scan(request, m_stop, report);
        } catch (...) {
            // A scan that fails as a whole (out of memory) leaves an empty catalogue.
            outcome = {};
        }
        m_outcome = std::move(outcome);
        QMetaObject::invokeMethod(this, [this, generation] { workerDone(generation); },
                                  Qt::QueuedConnection);
    });
    return true;
}

void ScanRunner::workerDone(std::uint64_t generation)
{
    if (generation != m_generation || !m_running)
        return;
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
    emit finished();
}

void ScanRunner::abandon()
{
    // Set before the join, which would otherwise wait for the whole scan.
    m_stop.store(true);
    if (m_worker.joinable())
        m_worker.join();
    // A workerDone() call still in the queue sees this and returns without emitting finished().
    m_running = false;
}

} // namespace diskory
