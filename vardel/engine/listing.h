#pragma once

// The listing run: every prime p with 2 <= p < n, for any n from 2 to 4294967295, into a PrimeStore.
//
// listPrimes() is the run itself and blocks its caller; GenerateThread runs it on a worker thread of
// its own. Neither knows about windows: progress and the result come back through callbacks, and a
// caller with a user interface passes them on to its own thread.

#include "vardel/engine/prime_store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

namespace vardel {

enum class ListingStatus {
    Completed,   // primes holds the result
    Cancelled,   // a stop was requested; nothing is kept
    OutOfMemory, // the store or a helper's buffers could not be had; message says so
};

// Where a run is; the hook lets tests stop a run in every phase.
enum class ListingPhase {
    Allocating, // taking the bitmap and the rank index
    Sieving,    // crossing off, segment by segment (nearly all of the work)
    Indexing,   // adding up the rank index
};

struct ListingResult {
    ListingStatus status = ListingStatus::Cancelled;
    std::uint32_t bound = 0;
    std::shared_ptr<const PrimeStore> primes; // set only when Completed
    std::string message;                      // set only when OutOfMemory
};

struct ListingOptions {
    // Sieving threads, the caller's included; 0 takes one per hardware thread. The store is the same
    // for every count.
    unsigned threads = 0;
    // Share of the work done, from 0 to 1, called on the caller's thread at most every ~33 ms.
    std::function<void(double share)> progress;
    // Called on the caller's thread as each phase begins. For tests.
    std::function<void(ListingPhase)> phase;
};

// "Not enough memory to list the primes below %u." for bound n.
[[nodiscard]] std::string notEnoughMemoryText(std::uint32_t n);

// Lists the primes below n (2 <= n; smaller n give the empty store). A stop requested through
// cancel ends the run within a few milliseconds in every phase and frees everything it took; the
// result is then Cancelled. Never throws for lack of memory: that comes back as OutOfMemory.
[[nodiscard]] ListingResult listPrimes(std::uint32_t n, std::stop_token cancel = {},
                                       const ListingOptions& options = {});

// One listing run on a worker thread of its own, started by the constructor.
//
// finished is called exactly once, on the worker thread, as its last act, with the result
// (Cancelled included); progress is called on the worker thread too. A user interface marshals both
// to its own thread and drops reports of a run it has given up on. The destructor requests a stop
// and waits for the worker, so a GenerateThread may be destroyed at any time.
class GenerateThread {
public:
    struct Callbacks {
        std::function<void(double share)> progress;
        std::function<void(ListingResult)> finished;
    };

    // Throws std::system_error when no thread can be started; nothing runs then.
    GenerateThread(std::uint32_t n, unsigned threads, Callbacks callbacks);
    GenerateThread(const GenerateThread&) = delete;
    GenerateThread& operator=(const GenerateThread&) = delete;
    ~GenerateThread();

    // Asks the run to stop; returns at once. The run ends within ~50 ms and then calls finished.
    void requestCancel() noexcept;
    // Waits until the worker has returned (finished has been called).
    void wait();

private:
    std::jthread m_thread;
};

} // namespace vardel
