#pragma once

// The results file: the listed primes under a heading with the time of saving and a count line.
// Its format is described in results-format.md beside this file.

#include "vardel/engine/prime_store.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace vardel {

struct SaveError {
    enum class Kind {
        Open,     // the file could not be created or is not writable: "Failed to open <path>"
        DiskFull, // "Disk full while accessing <path>."
        Write,    // "Failed to write <path>: <system's reason>"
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

// Writes the whole file for primes, with number on the count line (the dialog's number, which may
// differ from the store's bound), to the open descriptor fd; name is what messages call it.
// threads formats rows in parallel (0: one per hardware thread); the bytes do not depend on it.
// Neither function throws: a lack of memory, too, comes back as a SaveError.
[[nodiscard]] std::optional<SaveError> writeResults(int fd, const std::string& name,
                                                    const PrimeStore& primes, std::uint32_t number,
                                                    const std::tm& when, unsigned threads = 0);

// Saves the file at path atomically: it is written beside the target under a temporary name, flushed
// to disk and renamed over the target, so a failure leaves any old file as it was and no partial
// file behind. A target that exists and is not a regular file (a device such as /dev/null, a pipe)
// is written in place. A symbolic link is followed and the file it names replaced. A new file gets
// the usual permissions (0666 less the umask); a replaced one keeps its own.
[[nodiscard]] std::optional<SaveError> saveResultsFile(const std::string& path,
                                                       const PrimeStore& primes, std::uint32_t number,
                                                       const std::tm& when, unsigned threads = 0);

} // namespace vardel
