#include "vardel/ui/listing_runner.h"

#include "vardel/engine/listing.h"

#include <cmath>
#include <system_error>

namespace vardel {

ListingRunner::ListingRunner(QObject* parent) : QObject(parent) {}

ListingRunner::~ListingRunner()
{
    // Joins the worker before this object stops existing; its last queued reports die with it.
    m_thread.reset();
}

void ListingRunner::start(std::uint32_t bound)
{
    ++m_generation;
    if (m_thread) {
        // The run before is still ending; this one follows as soon as it has.
        m_thread->requestCancel();
        m_pending = bound;
        return;
    }
    launch(bound);
}

void ListingRunner::cancel()
{
    ++m_generation;
    m_pending.reset();
    if (m_thread)
        m_thread->requestCancel();
}

void ListingRunner::waitForWorker()
{
    if (m_thread)
        m_thread->wait();
}

void ListingRunner::launch(std::uint32_t bound)
{
    const std::uint64_t generation = m_generation;
    GenerateThread::Callbacks callbacks;
    callbacks.progress = [this, generation](double share) {
        const int steps = static_cast<int>(std::lround(share * kProgressSteps));
        QMetaObject::invokeMethod(
            this,
            [this, generation, steps] {
                if (generation == m_generation)
                    emit progress(steps);
            },
            Qt::QueuedConnection);
    };
    callbacks.finished = [this, generation](ListingResult result) {
        QMetaObject::invokeMethod(
            this, [this, generation, result = std::move(result)]() mutable {
                finished(generation, std::move(result));
            },
            Qt::QueuedConnection);
    };
    try {
        m_thread = std::make_unique<GenerateThread>(bound, m_threads, std::move(callbacks));
    } catch (const std::system_error&) {
        // No thread could be had: as short of resources as a store that cannot be had.
        m_thread.reset();
        emit outOfMemory(bound);
        emit workerEnded();
    }
}

void ListingRunner::finished(std::uint64_t generation, ListingResult result)
{
    // finished is the worker's last act, so this join is immediate.
    m_thread.reset();
    if (generation == m_generation) {
        if (result.status == ListingStatus::Completed)
            emit completed(std::move(result.primes));
        else if (result.status == ListingStatus::OutOfMemory)
            emit outOfMemory(result.bound);
    }
    emit workerEnded();
    if (m_pending) {
        const std::uint32_t bound = *m_pending;
        m_pending.reset();
        launch(bound);
    }
}

} // namespace vardel
