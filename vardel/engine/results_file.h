#pragma once

// The results file: the listed primes under a heading with the time of saving and a count line.
// Its format is described in results-format.md beside this file.

#include "vardel/engine/prime_store.h"

#include "common/interrupt_cleanup.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace vardel {

struct SaveError {
    enum class Kind {
        Open,     // the file could not be created or is not writable: "Failed to open <path>"
        DiskFull, // "Disk full while accessing <path>."
        Write,    // "Failed to write <path>: <system's reason>"
        Cancelled, // ResultsFileSave::cancel() stopped the save; no message
    };
    Kind kind;
    std::string message; // the whole text to show
    std::string reason;  // the system's reason, also for an Open failure, whose message has none
};

// The current local time, broken down, for the "Saved on " line.
[[nodiscard]] std::tm localTimeNow();

// The date and time of the "Saved on " line: "M/d/yy H:mm:ss" (3/9/98 7:05:09).
[[nodiscard]] std::string savedOnText(const std::tm& when);

// Lines 1 to 7 of the file, CR LF ended: the title, "Saved on " with when, and the count line
// "<count> Prime Numbers upto <number>". Numbers are unsigned.
[[nodiscard]] std::string resultsHeading(std::size_t count, std::uint32_t number, const std::tm& when);

// The primes of [start, stop) for a results file: their count, known beforehand (countPrimes), and
// whether line 6 names the start ("<count> Prime Numbers from <start> upto <stop>") or, for a
// listing from 0 given by its stop alone, reads as the dialog's ("<count> Prime Numbers upto <stop>").
struct IntervalListing {
    std::uint64_t start = 0;
    std::uint64_t stop = 0;
    std::uint64_t count = 0;
    bool namesStart = false;
    // Sieving and formatting threads (0: one per hardware thread); the bytes do not depend on it.
    unsigned threads = 0;
    // The share of the rows written, from 0 to 1, on the writing thread at most every ~33 ms.
    std::function<void(double share)> progress;
};

// Lines 1 to 7 of the file of an interval listing.
[[nodiscard]] std::string intervalHeading(const IntervalListing& listing, const std::tm& when);

// Writes the whole file of an interval listing to fd, sieving the interval again round by round.
[[nodiscard]] std::optional<SaveError> writeIntervalResults(int fd, const std::string& name,
                                                            const IntervalListing& listing, const std::tm& when);

// Writes the whole file for primes, with number on the count line (the dialog's number, which may
// differ from the store's bound), to the open descriptor fd; name is what messages call it.
// threads formats rows in parallel (0: one per hardware thread); the bytes do not depend on it.
// Neither function throws: a lack of memory, too, comes back as a SaveError.
[[nodiscard]] std::optional<SaveError> writeResults(int fd, const std::string& name,
                                                    const PrimeStore& primes, std::uint32_t number,
                                                    const std::tm& when, unsigned threads = 0);

// A save of the results file at path in two steps, so that a caller learns whether the file can be
// opened before it does anything else, and may write on another thread:
// - The constructor opens: it makes the temporary file beside the target, or opens a target that
//   exists and is not a regular file (a device such as /dev/null, a pipe) where it is. A symbolic
//   link is followed and the file it names replaced. A new file gets the usual permissions (0666
//   less the umask); a replaced one keeps its own.
// - write() writes the whole file, flushes it to disk and renames it over the target, so a failure
//   leaves any old file as it was and no partial file behind.
// - cancel(), from any thread, stops a save that has not begun to replace its target: the
//   temporary file is removed at once, and write() ends with Kind::Cancelled after the piece it is
//   writing.
// - Until it is renamed or removed, the temporary file is registered with common::RemoveOnInterrupt,
//   so SIGTERM, SIGINT or SIGHUP removes it before the program ends.
// - The destructor removes the temporary file of a save that did not complete.
class ResultsFileSave {
public:
    // blockOnPipe false opens a pipe without waiting for a reader (a pipe without one is refused),
    // for a caller whose thread must not wait.
    explicit ResultsFileSave(const std::string& path, bool blockOnPipe = true);
    ResultsFileSave(const ResultsFileSave&) = delete;
    ResultsFileSave& operator=(const ResultsFileSave&) = delete;
    ~ResultsFileSave();

    // Why the file could not be opened (Kind::Open, or DiskFull when no file can be made), or nothing.
    [[nodiscard]] const std::optional<SaveError>& openError() const { return m_openError; }
    // The file beside the target being written; empty when the target is written in place.
    [[nodiscard]] const std::string& temporaryPath() const { return m_temp; }

    // Writes the file as writeResults() does and puts it in place. Called once.
    [[nodiscard]] std::optional<SaveError> write(const PrimeStore& primes, std::uint32_t number,
                                                 const std::tm& when, unsigned threads = 0);
    // Writes the file as writeIntervalResults() does and puts it in place; instead of the other write.
    [[nodiscard]] std::optional<SaveError> write(const IntervalListing& listing, const std::tm& when);
    // True when the target stays as it was: the save had not begun to replace it, or had failed.
    // False when the replacing is under way or done; write() then ends as if not cancelled.
    bool cancel() noexcept;
    // Rows of primes written so far; write() has written them all once it returns without error.
    [[nodiscard]] std::size_t rowsWritten() const noexcept { return m_rows.load(std::memory_order_relaxed); }

private:
    enum State : int { kOpen, kCommitting, kDone, kCancelled, kFailed };

    void removeTemporary() noexcept;
    // Flushes, closes and renames after the rows were written with result.
    [[nodiscard]] std::optional<SaveError> finish(std::optional<SaveError> result);

    std::string m_path;   // as given, for messages
    std::string m_target; // after following a symbolic link
    std::string m_folder; // the target's folder, synced after the rename
    std::string m_temp;
    int m_fd = -1;
    std::optional<SaveError> m_openError;
    common::RemoveOnInterrupt m_removeOnInterrupt;
    std::atomic<int> m_state{kOpen};
    std::atomic<std::size_t> m_rows{0};
};

// Saves the file at path atomically in one call: a ResultsFileSave opened and written.
[[nodiscard]] std::optional<SaveError> saveResultsFile(const std::string& path,
                                                       const PrimeStore& primes, std::uint32_t number,
                                                       const std::tm& when, unsigned threads = 0);

} // namespace vardel
