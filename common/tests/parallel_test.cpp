/*
 * Drives runTasks, ThreadGroup and writeInOrder with real threads, and swaps the thread starter
 * where starts have to fail. LimitedStart rations the threads, so the same results are expected
 * with full, partial and no parallelism. For most writeInOrder tests a Recorder supplies both
 * ends: its encoders count pieces up in inFlight and its writer counts them down, which measures
 * how far the workers run ahead. Its expectations are checked inside those callbacks, while the
 * run is going on, and the totals after the call has joined its threads.
 */
#include "common/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <latch>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Far more threads than any test here asks for, so a LimitedStart given this number refuses none.
constexpr int kAnyNumber = 1 << 20;

// Starts the first `allowed` threads asked for, then throws as a system out of threads does.
class LimitedStart {
public:
    explicit LimitedStart(int allowed) : m_left(allowed) {}

    // Const because the library takes its starter by const reference; the count is mutable for
    // that reason.
    template <typename Body>
    std::jthread operator()(Body&& body) const
    {
        // fetch_sub returns the count before the subtraction. With 1 allowed, the first call sees
        // 1 and starts a thread, the second sees 0 and throws, the third sees -1 and throws.
        if (m_left.fetch_sub(1) <= 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::jthread(std::forward<Body>(body));
    }

private:
    mutable std::atomic<int> m_left;
};

// ---- runTasks --------------------------------------------------------------------------------------

TEST(RunTasks, EveryTaskRunsOnceWhateverThreadsStart)
{
    for (std::size_t tasks : {0u, 1u, 2u, 5u, 16u}) {
        for (int allowed : {kAnyNumber, 0, 1, 3}) {
            SCOPED_TRACE("tasks " + std::to_string(tasks) + ", threads allowed " + std::to_string(allowed));
            // Atomic, so that a task run twice by mistake shows as a count of 2 and not as a data
            // race. The ids in ranOn need no such care: each element is written by its own task
            // and read after runTasks has joined the threads.
            std::vector<std::atomic<int>> runs(tasks);
            std::vector<std::thread::id> ranOn(tasks);
            common::runTasks(
                tasks,
                [&](std::size_t task) {
                    ++runs[task];
                    ranOn[task] = std::this_thread::get_id();
                },
                LimitedStart(allowed));
            const auto caller = std::this_thread::get_id();
            for (std::size_t task = 0; task < tasks; ++task) {
                EXPECT_EQ(runs[task], 1) << "task " << task;
                // Task 0 belongs to the caller and threads are started for tasks 1, 2, ... until a
                // start fails. With 5 tasks and 3 threads allowed, tasks 1 to 3 run elsewhere and
                // tasks 0 and 4 on the caller.
                const bool started = task >= 1 && task <= static_cast<std::size_t>(allowed);
                EXPECT_EQ(ranOn[task] != caller, started) << "task " << task;
            }
        }
    }
}

TEST(RunTasks, LowestFailingTaskIsRethrownOnceEveryTaskHasEnded)
{
    struct Case {
        std::vector<std::size_t> failing;
        int allowed;
        const char* expected;
    };
    // The order within a failing list means nothing. In the last case tasks 1 and 2 get threads
    // and task 5 runs on the caller, so either failure may come first in time, yet the lower
    // number has to win.
    const Case cases[] = {
        {{2, 4}, kAnyNumber, "task 2"},
        {{4, 2}, 0, "task 2"},
        {{0, 3}, kAnyNumber, "task 0"},
        {{5, 1}, 2, "task 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        constexpr std::size_t kTasks = 6;
        const auto fails = [&](std::size_t task) {
            return std::find(c.failing.begin(), c.failing.end(), task) != c.failing.end();
        };
        std::vector<std::atomic<bool>> ended(kTasks);
        try {
            common::runTasks(
                kTasks,
                [&](std::size_t task) {
                    if (fails(task))
                        throw std::runtime_error("task " + std::to_string(task));
                    // Reached only by a task that did not throw, so the check at the end also
                    // covers the tasks numbered above the failing ones.
                    ended[task] = true;
                },
                LimitedStart(c.allowed));
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
        for (std::size_t task = 0; task < kTasks; ++task)
            EXPECT_EQ(ended[task].load(), !fails(task)) << "task " << task;
    }
}

// ---- ThreadGroup -----------------------------------------------------------------------------------

TEST(ThreadGroup, StartThatFailsRunsNothingAndIsNoFailure)
{
    std::atomic<int> ran{0};
    common::ThreadGroup group;
    const LimitedStart start(1);
    EXPECT_TRUE(group.tryStart([&] { ++ran; }, start));
    // The refused body would add 100, so a final count of 1 proves that the first body ran and
    // this one did not.
    EXPECT_FALSE(group.tryStart([&] { ran += 100; }, start));
    EXPECT_EQ(group.size(), 1u);
    EXPECT_NO_THROW(group.join());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(group.size(), 0u);
}

TEST(ThreadGroup, JoinRethrowsTheFirstFailureKeptOnce)
{
    common::ThreadGroup group;
    EXPECT_TRUE(group.tryStart([] { throw std::runtime_error("body"); }));
    try {
        group.join();
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "body");
    }
    // The join above handed its failure over and cleared it, so an empty group now joins quietly.
    EXPECT_NO_THROW(group.join());

    // A failure kept first wins over the ones that come after it.
    group.keep(std::make_exception_ptr(std::runtime_error("kept")));
    // "kept" is stored before these threads exist, so the outcome does not depend on when they
    // throw. Their failures and "last" may arrive in any order, and all of them are dropped.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(group.tryStart([] { throw std::runtime_error("later"); }));
    group.keep(std::make_exception_ptr(std::runtime_error("last")));
    try {
        group.join();
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "kept");
    }
}

TEST(ThreadGroup, JoinTicksOnTheCallerWhileThreadsRun)
{
    common::ThreadGroup group;
    std::atomic<int> ticks{0};
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(group.tryStart([&] {
            // The threads cannot end before the third tick, so join() has to call tick at least
            // three times. More are possible, because another interval may pass before the threads
            // are seen to have ended.
            while (ticks.load() < 3)
                std::this_thread::yield();
        }));
    const auto caller = std::this_thread::get_id();
    group.join(std::chrono::milliseconds(1), [&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++ticks;
    });
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(group.size(), 0u);
}

// Threads that start threads as they find work, under the caller's lock, and do the work
// themselves when no thread can be had: the work is done whatever the number that start.
TEST(ThreadGroup, ThreadsStartedAsWorkAppearsDoAllOfIt)
{
    // The items form a chain: item i first passes on item i + 1, to a new thread or by a direct
    // call, and then records itself.
    constexpr int kItems = 12;
    for (int allowed : {kAnyNumber, 0, 3}) {
        SCOPED_TRACE("threads allowed " + std::to_string(allowed));
        const LimitedStart start(allowed);
        common::ThreadGroup group;
        std::mutex mutex;
        std::vector<int> done;
        std::latch allDone(kItems);
        // A std::function, so that the lambda can call itself through the reference it captures.
        std::function<void(int)> item = [&](int i) {
            if (i + 1 < kItems) {
                bool started = false;
                {
                    const std::lock_guard lock(mutex);
                    // The lock meets the group's rule that one thread at a time calls tryStart.
                    // The index is copied, as this call may return before the new thread reads it.
                    started = group.tryStart([&item, i] { item(i + 1); }, start);
                }
                // Called after the lock is released: item() locks the same non-recursive mutex, so
                // a call from inside the block above would deadlock.
                if (!started)
                    item(i + 1);
            }
            const std::lock_guard lock(mutex);
            done.push_back(i);
            allDone.count_down();
        };
        item(0);
        allDone.wait();  // no thread starts another once all the work is done
        // Item 0 runs on the caller, so at most 11 of the 12 items can have a thread of their own.
        EXPECT_LE(group.size(), static_cast<std::size_t>(std::min(allowed, kItems - 1)));
        group.join();
        // The order of recording varies. With no threads the calls nest and item 11 records itself
        // first, item 0 last.
        std::sort(done.begin(), done.end());
        std::vector<int> expected(kItems);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(done, expected);
    }
}

// ---- writeInOrder ----------------------------------------------------------------------------------

struct Slot {
    // SIZE_MAX matches no piece in these tests, so a slot handed to the writer unfilled is
    // noticed.
    std::size_t piece = SIZE_MAX;
    std::uint64_t value = 0;
};

std::uint64_t valueOf(std::size_t piece)
{
    // Piece 0 gives 7 rather than 0, which tells a filled slot from one that still has its default
    // value.
    return piece * 2654435761u + 7;
}

// Counts what the workers do, and checks that the slots come to the writer in order, each with
// its own piece, never more than `bound` of them encoded and not yet written.
struct Recorder {
    explicit Recorder(std::size_t bound) : bound(bound) {}

    auto makeEncoder()
    {
        // Both lambdas keep a pointer to the Recorder, which must therefore outlive the
        // writeInOrder call.
        return [this] {
            ++encoders;
            // The thread id is captured when the encoder is made, on the worker that is to keep
            // it; each later piece is compared with it.
            return [this, thread = std::this_thread::get_id()](Slot& slot, std::size_t piece) {
                EXPECT_EQ(std::this_thread::get_id(), thread) << "an encoder moved to another thread";
                if (std::this_thread::get_id() == caller)
                    ++onCaller;
                // Counted before the slot is filled, so that pieces still being encoded are
                // included. The increment returns this thread's own result, which a separate load
                // would not guarantee.
                const std::size_t now = ++inFlight;
                EXPECT_LE(now, bound) << "piece " << piece;
                // A failed piece stays counted, since the writer never receives it. Its slot is
                // not freed either, so the bound still holds for the other pieces.
                if (piece == failAt)
                    throw std::runtime_error("piece " + std::to_string(piece));
                slot.piece = piece;
                slot.value = valueOf(piece);
            };
        };
    }

    auto writer()
    {
        return [this](Slot& slot, std::size_t piece) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            // The pieces written so far number exactly the next piece: after 0, 1 and 2 the size
            // is 3.
            EXPECT_EQ(piece, written.size());
            EXPECT_EQ(slot.piece, piece);
            EXPECT_EQ(slot.value, valueOf(piece));
            written.push_back(piece);
            // Must come before the return: once write has returned, the slot is freed and a worker
            // may count the next piece for it. Counting down later could show one more than the
            // bound.
            --inFlight;
            // The stopping piece is itself recorded first, so stopAt = 3 leaves pieces 0 to 3
            // written.
            return piece != stopAt;
        };
    }

    [[nodiscard]] std::vector<std::size_t> firstPieces(std::size_t count) const
    {
        std::vector<std::size_t> pieces(count);
        std::iota(pieces.begin(), pieces.end(), std::size_t{0});
        return pieces;
    }

    const std::size_t bound;
    // Set on construction, so a Recorder has to be created on the thread that calls writeInOrder.
    const std::thread::id caller = std::this_thread::get_id();
    // SIZE_MAX equals no piece number used here, which leaves the failure, and likewise the stop
    // below, switched off.
    std::size_t failAt = SIZE_MAX;
    std::size_t stopAt = SIZE_MAX;
    std::atomic<std::size_t> inFlight{0};
    std::atomic<int> encoders{0};
    std::atomic<int> onCaller{0};
    // Needs no lock, because the writer runs on the calling thread and the tests read this after
    // the call.
    std::vector<std::size_t> written;
};

TEST(WriteInOrder, WritesEveryPieceInOrderWithinTheBoundWhateverThreadsStart)
{
    for (unsigned workers : {0u, 1u, 2u, 8u}) {
        for (std::size_t slots : {1u, 2u, 5u}) {
            for (std::size_t pieces : {0u, 1u, 7u, 200u}) {
                for (int allowed : {kAnyNumber, 0, 1}) {
                    SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(slots) + " slots, " +
                                 std::to_string(pieces) + " pieces, threads allowed " + std::to_string(allowed));
                    Recorder recorder(slots);
                    std::vector<Slot> buffers(slots);
                    EXPECT_TRUE(common::writeInOrder(std::span(buffers), pieces, workers, recorder.makeEncoder(),
                                                     recorder.writer(), LimitedStart(allowed)));
                    EXPECT_EQ(recorder.written, recorder.firstPieces(pieces));
                    // The smallest limit decides: 8 workers, 7 pieces and no limit on starts give
                    // 7 threads; with 1 start allowed it is 1.
                    const std::size_t threads = std::min<std::size_t>({workers, pieces, std::size_t(allowed)});
                    // Without threads the caller still makes one encoder, even for 0 pieces. A
                    // started worker makes its own before it takes a piece, so workers that get
                    // none are counted too.
                    EXPECT_EQ(recorder.encoders, static_cast<int>(std::max<std::size_t>(threads, 1)));
                    EXPECT_EQ(recorder.onCaller, threads == 0 ? static_cast<int>(pieces) : 0);
                }
            }
        }
    }
}

// While the writer holds piece 0, the workers fill every other slot, and no more.
TEST(WriteInOrder, WorkersRunUpToTheBoundAheadOfTheWriter)
{
    constexpr std::size_t kSlots = 4;
    Recorder recorder(kSlots);
    std::vector<Slot> buffers(kSlots);
    const auto write = recorder.writer();
    const bool all = common::writeInOrder(std::span(buffers), 40, 8, recorder.makeEncoder(),
                                          [&](Slot& slot, std::size_t piece) {
                                              // Piece 0 is counted down by the inner write below,
                                              // after this wait, so the 4 in flight are piece 0
                                              // itself and pieces 1 to 3.
                                              if (piece == 0) {
                                                  // The deadline turns workers that fall short of the
                                                  // bound into a failed expectation instead of a test
                                                  // that hangs.
                                                  const auto giveUp = std::chrono::steady_clock::now() +
                                                                      std::chrono::seconds(30);
                                                  while (recorder.inFlight < kSlots &&
                                                         std::chrono::steady_clock::now() < giveUp)
                                                      std::this_thread::yield();
                                                  EXPECT_EQ(recorder.inFlight, kSlots);
                                              }
                                              return write(slot, piece);
                                          });
    EXPECT_TRUE(all);
    EXPECT_EQ(recorder.written, recorder.firstPieces(40));
}

TEST(WriteInOrder, FailureOfAPieceIsRethrownOnceThePiecesBeforeItAreWritten)
{
    for (unsigned workers : {0u, 1u, 4u}) {
        for (std::size_t slots : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(slots) + " slots");
            Recorder recorder(slots);
            recorder.failAt = 5;
            std::vector<Slot> buffers(slots);
            try {
                (void)common::writeInOrder(std::span(buffers), 50, workers, recorder.makeEncoder(),
                                           recorder.writer());
                ADD_FAILURE() << "no failure";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "piece 5");
            }
            // With 3 slots, pieces 6 and 7 may already be encoded when piece 5 fails, but neither
            // may reach the writer.
            EXPECT_EQ(recorder.written, recorder.firstPieces(5));
        }
    }
}

TEST(WriteInOrder, WorkerWithoutAnEncoderFailsThePiecesItTakes)
{
    for (unsigned workers : {1u, 3u}) {
        for (bool everyWorker : {true, false}) {
            SCOPED_TRACE(std::to_string(workers) + " workers" + (everyWorker ? ", none with an encoder" : ""));
            std::atomic<int> made{0};
            std::vector<std::size_t> written;
            std::vector<Slot> buffers(2);
            const auto makeEncoder = [&] {
                // When not every worker is to fail, the first call fails, whichever worker makes
                // it; the counter is atomic because workers call this at the same time.
                if (everyWorker || made++ == 0)
                    throw std::runtime_error("no encoder");
                return [](Slot& slot, std::size_t piece) { slot.piece = piece; };
            };
            try {
                (void)common::writeInOrder(std::span(buffers), 30, workers, makeEncoder,
                                           [&](Slot& slot, std::size_t piece) {
                                               EXPECT_EQ(slot.piece, piece);
                                               written.push_back(piece);
                                               return true;
                                           });
                ADD_FAILURE() << "no failure";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "no encoder");
            }
            // Which piece fails depends on which one the worker without an encoder takes, so the
            // number written is not fixed. What was written must still be an unbroken run from 0.
            for (std::size_t i = 0; i < written.size(); ++i)
                EXPECT_EQ(written[i], i);
            if (everyWorker) {
                // With no encoder anywhere piece 0 already fails, so the writer is not called at
                // all.
                EXPECT_TRUE(written.empty());
            }
        }
    }
}

TEST(WriteInOrder, WriterThatStopsOrThrowsEndsTheRun)
{
    // With 4 workers and 3 slots a worker can be waiting for a free slot when the writer ends the
    // run. The call can return only if that wait is ended too.
    for (unsigned workers : {0u, 4u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        Recorder stopping(3);
        stopping.stopAt = 3;
        std::vector<Slot> buffers(3);
        EXPECT_FALSE(common::writeInOrder(std::span(buffers), 100, workers, stopping.makeEncoder(),
                                          stopping.writer()));
        EXPECT_EQ(stopping.written, stopping.firstPieces(4));

        // A new Recorder, because the stopped run leaves its pieces in written and may leave some
        // counted in inFlight. The slots can be reused, as each is filled again before the writer
        // sees it.
        Recorder throwing(3);
        const auto write = throwing.writer();
        EXPECT_THROW((void)common::writeInOrder(std::span(buffers), 100, workers, throwing.makeEncoder(),
                                                [&](Slot& slot, std::size_t piece) {
                                                    // Thrown before the inner write records anything, so
                                                    // only pieces 0 and 1 are left as written.
                                                    if (piece == 2)
                                                        throw std::runtime_error("disk");
                                                    return write(slot, piece);
                                                }),
                     std::runtime_error);
        EXPECT_EQ(throwing.written, throwing.firstPieces(2));
    }
}

} // namespace
