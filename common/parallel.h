#pragma once
// Work shared out over threads, in the shapes the libraries use: tasks on a few threads (runTasks),
// threads started one by one as work appears (ThreadGroup), and pieces encoded on workers and
// written in order a bounded number ahead (writeInOrder). Standard C++ only.
//
// What every one of them guarantees:
// - The calling thread takes part, and a call returns (or throws) only once every thread it started
//   has ended. Nothing here owns the caller's data; the callables and what they refer to need only
//   outlive the call (a ThreadGroup's, until its join() or its destructor returns).
// - A thread that cannot be started (std::thread throws std::system_error) is no failure: its share
//   is done by the threads that did start, or by the caller. What the work makes does not depend on
//   how many threads there were.
// - A failure, an exception thrown by the work, reaches the calling thread: one of them is rethrown
//   there once all the threads have stopped, the others are dropped. Which one is said below.
// - Threads are started by a starter, StartThread unless the caller passes another: a callable that
//   takes the thread's body and returns the std::jthread running it. Tests pass one that throws.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace common {

struct StartThread {
    template <typename Body>
    std::jthread operator()(Body&& body) const
    {
        return std::jthread(std::forward<Body>(body));
    }
};

// Threads started one at a time, as work for them appears, and joined together. The first failure
// kept, whether thrown by a thread's body or handed to keep(), is rethrown by join().
//
// tryStart, reserve, size and join are called by one thread at a time: a caller that starts threads
// from several threads (a thread of the group included) does so under a lock of its own. No thread
// is started once join() has begun. keep() may be called from any thread.
class ThreadGroup {
public:
    ThreadGroup() = default;
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;
    // Joins the threads still running. A failure that join() did not rethrow is dropped.
    ~ThreadGroup();

    // Room for this many threads in all, so that starting them allocates nothing more.
    void reserve(std::size_t threads);

    // Runs body() on a new thread. Returns false, having run nothing, when no thread can be
    // started; the caller then does the work itself or leaves it to the threads already running.
    // An exception that body throws is kept as by keep(). Any other failure to start is thrown.
    template <typename Body, typename Start = StartThread>
    bool tryStart(Body&& body, const Start& start = {});

    // The threads started since the last join().
    [[nodiscard]] std::size_t size() const noexcept { return m_threads.size(); }

    // Keeps failure for join() if none is kept yet; a later one is dropped.
    void keep(std::exception_ptr failure) noexcept;

    // Waits for every thread, then rethrows the kept failure, if any. The group is then empty, with
    // no failure kept, and may start threads again.
    void join();
    // The same, calling tick() on this thread every interval while any thread is still running.
    template <typename Tick>
    void join(std::chrono::milliseconds interval, const Tick& tick);

private:
    void beforeStart();
    void notStarted() noexcept;
    void finished() noexcept;
    [[nodiscard]] bool waitAll(std::chrono::milliseconds interval);

    std::vector<std::jthread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::size_t m_running = 0;     // guarded by m_mutex
    std::exception_ptr m_failure;  // guarded by m_mutex
};

// Runs work(task) once for every task in [0, tasks), each on a thread of its own and task 0 on the
// calling thread. A task whose thread cannot be started runs on the calling thread after task 0, in
// task order (once one start fails, no further one is tried). Every task runs to its end, failed or
// not; then the failure of the lowest-numbered task that failed is rethrown.
template <typename Work, typename Start = StartThread>
void runTasks(std::size_t tasks, const Work& work, const Start& start = {});

// Encodes pieces [0, pieces) on up to `workers` threads and writes them in order on the calling
// thread, through the caller's ring of slots; returns true when every piece was written.
//
// - Piece p is encoded into ring[p % K], K = ring.size() >= 1, and that slot takes piece p + K
//   only once write(slot, p) has returned: at no time are more than K pieces encoded, or being
//   encoded, and not yet written. K is the bound ahead; K = 1 leaves nothing to run ahead.
// - makeEncoder() is called once on each worker, before its first piece, and returns the encoder
//   that worker keeps: encoder(Slot&, std::size_t piece) fills the slot for the piece. An encoder's
//   state thus belongs to one thread. Each worker takes the next piece not yet taken.
// - write(Slot&, std::size_t piece) runs on the calling thread for pieces 0, 1, 2, ... in that
//   order and returns false to stop: nothing more is written, and writeInOrder returns false.
// - A failure thrown by an encoder (or by makeEncoder, for the pieces its worker takes) is rethrown
//   when the writer comes to that piece, every piece before it written; one thrown by write is
//   rethrown at once. Either way the workers stop first. The pieces after a failed one are never
//   written, so an encoder that failed need not be left fit for the next piece.
// - With no workers (workers == 0, or none can be started) the calling thread encodes and writes
//   each piece in turn, with one encoder and ring[0]. Workers that cannot be started leave the
//   pieces to those that did. No more workers than pieces are started.
template <typename Slot, typename MakeEncoder, typename Write, typename Start = StartThread>
bool writeInOrder(std::span<Slot> ring, std::size_t pieces, unsigned workers, const MakeEncoder& makeEncoder,
                  const Write& write, const Start& start = {});

// ---------------------------------------------------------------------------------------------------

template <typename Body, typename Start>
bool ThreadGroup::tryStart(Body&& body, const Start& start)
{
    beforeStart();
    try {
        // beforeStart() made room, so adding the thread cannot fail and lose it.
        m_threads.push_back(start([this, body = std::forward<Body>(body)]() mutable {
            try {
                body();
            } catch (...) {
                keep(std::current_exception());
            }
            finished();
        }));
    } catch (const std::system_error&) {
        notStarted();
        return false;
    } catch (...) {
        notStarted();
        throw;
    }
    return true;
}

template <typename Tick>
void ThreadGroup::join(std::chrono::milliseconds interval, const Tick& tick)
{
    while (!waitAll(interval))
        tick();
    join();
}

template <typename Work, typename Start>
void runTasks(std::size_t tasks, const Work& work, const Start& start)
{
    if (tasks <= 1) {
        if (tasks == 1)
            work(std::size_t{0});
        return;
    }
    std::vector<std::exception_ptr> failures(tasks);
    const auto runTask = [&](std::size_t task) noexcept {
        try {
            work(task);
        } catch (...) {
            failures[task] = std::current_exception();
        }
    };
    {
        ThreadGroup threads;
        threads.reserve(tasks - 1);
        std::size_t started = 1;
        for (; started < tasks; ++started)
            if (!threads.tryStart([&runTask, started] { runTask(started); }, start))
                break;
        runTask(0);
        for (std::size_t task = started; task < tasks; ++task)
            runTask(task);
        threads.join();  // the tasks keep their own failures
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

namespace detail {

// The hand-over between writeInOrder's workers and its writer: which piece each slot holds, whether
// it is encoded, and its failure.
class OrderedSlots {
public:
    explicit OrderedSlots(std::size_t count);
    OrderedSlots(const OrderedSlots&) = delete;
    OrderedSlots& operator=(const OrderedSlots&) = delete;
    ~OrderedSlots();

    // The next piece for a worker to encode.
    [[nodiscard]] std::size_t take() noexcept { return m_next.fetch_add(1, std::memory_order_relaxed); }
    // Waits until the piece's slot is free for it; false once stopped.
    [[nodiscard]] bool waitToEncode(std::size_t piece);
    void encoded(std::size_t piece, std::exception_ptr failure);
    // Waits until the piece is encoded; returns its failure, if any.
    [[nodiscard]] std::exception_ptr waitEncoded(std::size_t piece);
    // Frees the piece's slot for the piece K further on.
    void written(std::size_t piece);
    // Ends the workers' waits for good.
    void stop() noexcept;

private:
    struct State;
    std::unique_ptr<State[]> m_states;
    std::size_t m_count;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_mutex;
    bool m_stopped = false;  // guarded by m_mutex
};

// Stops the workers on every way out of writeInOrder, before the group joins them.
struct StopOnExit {
    OrderedSlots& order;
    ~StopOnExit() { order.stop(); }
};

template <typename Encode>
void encodePieces(OrderedSlots& order, std::size_t pieces, const Encode& encode)
{
    for (;;) {
        const std::size_t piece = order.take();
        if (piece >= pieces || !order.waitToEncode(piece))
            return;
        std::exception_ptr failure;
        try {
            encode(piece);
        } catch (...) {
            failure = std::current_exception();
        }
        order.encoded(piece, std::move(failure));
    }
}

} // namespace detail

template <typename Slot, typename MakeEncoder, typename Write, typename Start>
bool writeInOrder(std::span<Slot> ring, std::size_t pieces, unsigned workers, const MakeEncoder& makeEncoder,
                  const Write& write, const Start& start)
{
    if (ring.empty())
        throw std::invalid_argument("writeInOrder needs at least one slot");
    const std::size_t count = ring.size();
    const auto alone = [&] {
        auto encoder = makeEncoder();
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            encoder(ring[0], piece);
            if (!write(ring[0], piece))
                return false;
        }
        return true;
    };
    if (workers == 0 || pieces == 0)
        return alone();

    detail::OrderedSlots order(count);
    const auto work = [&] {
        std::exception_ptr noEncoder;
        try {
            auto encoder = makeEncoder();
            detail::encodePieces(order, pieces, [&](std::size_t piece) { encoder(ring[piece % count], piece); });
            return;
        } catch (...) {
            noEncoder = std::current_exception();
        }
        detail::encodePieces(order, pieces, [&](std::size_t) { std::rethrow_exception(noEncoder); });
    };
    ThreadGroup group;
    const detail::StopOnExit stopOnExit{order};
    if (workers > pieces)
        workers = static_cast<unsigned>(pieces);
    group.reserve(workers);
    for (unsigned w = 0; w < workers; ++w)
        if (!group.tryStart(work, start))
            break;
    if (group.size() == 0)
        return alone();
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        if (std::exception_ptr failure = order.waitEncoded(piece))
            std::rethrow_exception(failure);
        if (!write(ring[piece % count], piece))
            return false;
        order.written(piece);
    }
    return true;
}

} // namespace common
