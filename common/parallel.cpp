/*
 * Runs a group of threads whose first failure reaches the caller, and passes numbered pieces from
 * encoding workers to a writer through a fixed ring of slots. A piece goes through waitToEncode,
 * encoded, waitEncoded and written in that order, and the last step frees its slot for a later
 * piece. One mutex per object guards the shared state.
 */
#include "common/parallel.h"

#include <algorithm>

namespace common {

ThreadGroup::~ThreadGroup()
{
    m_threads.clear();  // joins them while the members they use still exist
}

void ThreadGroup::reserve(std::size_t threads)
{
    m_threads.reserve(threads);
}

// Only the first failure is kept; later ones are dropped. It is rethrown by join(), so destroying
// the group without that call discards it.
void ThreadGroup::keep(std::exception_ptr failure) noexcept
{
    const std::lock_guard lock(m_mutex);
    if (!m_failure)
        m_failure = std::move(failure);
}

void ThreadGroup::join()
{
    for (std::jthread& thread : m_threads)
        thread.join();
    m_threads.clear();
    std::exception_ptr failure;
    {
        const std::lock_guard lock(m_mutex);
        // Taking the failure out leaves the group empty, so a second join() does not throw it
        // again.
        failure = std::exchange(m_failure, nullptr);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ThreadGroup::beforeStart()
{
    // Growing comes before counting, so a failed allocation leaves m_running unchanged. Capacity
    // goes from 0 to 4, then 4 to 8.
    if (m_threads.size() == m_threads.capacity())
        m_threads.reserve(std::max<std::size_t>(4, 2 * m_threads.size()));
    const std::lock_guard lock(m_mutex);
    ++m_running;
}

void ThreadGroup::notStarted() noexcept
{
    const std::lock_guard lock(m_mutex);
    --m_running;
}

void ThreadGroup::finished() noexcept
{
    // Told under the lock: once the count is seen at zero the group may be joined and destroyed.
    const std::lock_guard lock(m_mutex);
    if (--m_running == 0)
        m_done.notify_all();
}

bool ThreadGroup::waitAll(std::chrono::milliseconds interval)
{
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, interval, [this] { return m_running == 0; });
}

namespace detail {

struct OrderedSlots::State {
    std::size_t piece = 0;  // the piece the slot waits for or holds
    bool ready = false;     // the piece is encoded and not yet written
    std::exception_ptr failure;
    std::condition_variable changed;  // wakes the slot's writer and the worker of its piece
};

OrderedSlots::OrderedSlots(std::size_t count) : m_states(std::make_unique<State[]>(count)), m_count(count)
{
    for (std::size_t s = 0; s < count; ++s)
        m_states[s].piece = s;
}

OrderedSlots::~OrderedSlots() = default;

bool OrderedSlots::waitToEncode(std::size_t piece)
{
    State& state = m_states[piece % m_count];
    std::unique_lock lock(m_mutex);
    // With 4 slots, piece 6 shares slot 2 with piece 2 and waits here until written(2) sets the
    // slot's piece to 6.
    state.changed.wait(lock, [&] { return m_stopped || (state.piece == piece && !state.ready); });
    return !m_stopped;
}

void OrderedSlots::encoded(std::size_t piece, std::exception_ptr failure)
{
    State& state = m_states[piece % m_count];
    const std::lock_guard lock(m_mutex);
    state.failure = std::move(failure);
    state.ready = true;
    state.changed.notify_all();
}

std::exception_ptr OrderedSlots::waitEncoded(std::size_t piece)
{
    State& state = m_states[piece % m_count];
    std::unique_lock lock(m_mutex);
    // Only encoded() ends this wait, stop() does not, so a failed piece must be reported too.
    state.changed.wait(lock, [&] { return state.ready; });
    return std::exchange(state.failure, nullptr);
}

void OrderedSlots::written(std::size_t piece)
{
    State& state = m_states[piece % m_count];
    const std::lock_guard lock(m_mutex);
    state.ready = false;
    state.piece = piece + m_count;
    state.changed.notify_all();
}

void OrderedSlots::stop() noexcept
{
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    for (std::size_t s = 0; s < m_count; ++s)
        m_states[s].changed.notify_all();
}

} // namespace detail
} // namespace common
