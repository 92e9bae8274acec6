/*
 * Turns a list of primes into the bytes of the results file and puts them on disk. Saving in one
 * call settles which file is really meant, then writes the heading and the rows to a temporary
 * file in the same folder and renames it over the target; a device or pipe is written directly.
 * The rows are cut into pieces, which worker threads format into a ring of buffers while the
 * calling thread writes them in order, so the bytes are the same for any thread count. Failures
 * travel back as an errno and become a message near the end.
 */
#include "vardel/engine/resultsfile.h"

#include "vardel/engine/config.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

namespace {

// A decimal number kept as its digits, left-aligned in 16 bytes so a line is built from fixed-size
// copies; consecutive rows and primes differ by small amounts, so adding beats converting afresh.
struct Decimal {
    char digits[16] = {};
    unsigned length = 0;

    // Both uses stay inside the 16 bytes: a row number, or a 32-bit prime of at most 10 digits. No
    // terminating zero is written; length alone marks the end.
    void set(std::uint64_t value)
    {
        length = static_cast<unsigned>(std::to_chars(digits, digits + 16, value).ptr - digits);
    }

    // Adds from the last digit leftwards, with amount holding what is still to be carried. 97 + 4:
    // 7 + 4 = 11 leaves 1 and carries 1, 9 + 1 = 10 leaves 0 and carries 1, then a new leading
    // digit takes the 1, giving 101. The loop ends once nothing is carried, so small gaps mostly
    // touch one or two digits.
    void add(std::uint32_t amount)
    {
        int i = static_cast<int>(length) - 1;
        while (amount != 0) {
            if (i < 0) {
                // The carry ran past the first digit: shift all digits right by one and let a
                // leading 0 receive it. The ranges overlap, hence memmove.
                std::memmove(digits + 1, digits, length);
                digits[0] = '0';
                ++length;
                i = 0;
            }
            const std::uint32_t sum = static_cast<std::uint32_t>(digits[i] - '0') + amount;
            digits[i] = static_cast<char>('0' + sum % 10);
            amount = sum / 10;
            --i;
        }
    }
};

// Longest row: "(" 9 digits ")" TAB TAB 10 digits CR LF is 25 bytes; the fixed 16-byte copies
// may reach 16 bytes past the last row.
constexpr std::size_t kMaxRowBytes = 25;
constexpr std::size_t kSlack = 16;

// Formats rows first to last (exclusive) into out and returns the bytes used. Only the first row
// is converted from scratch; later ones add 1 to the row number and the gap to the prime, so a
// piece needs nothing from the piece before it. Row 5 with prime 11 becomes "(5)", two tabs, "11",
// CR LF: 9 bytes.
std::size_t formatRows(const PrimeStore& primes, std::size_t first, std::size_t last, char* out)
{
    char* p = out;
    Decimal row;
    Decimal value;
    std::uint32_t previous = 0;
    bool started = false;
    primes.forEach(first, last, [&](std::size_t r, std::uint32_t prime) {
        if (!started) {
            row.set(r + 1);
            value.set(prime);
            started = true;
        } else {
            row.add(1);
            value.add(prime - previous);
        }
        previous = prime;
        *p++ = '(';
        // Copies all 16 bytes whatever the length; p moves on by the real length, so the next copy
        // overwrites the excess. This works only because the row is built from left to right.
        std::memcpy(p, row.digits, 16);
        p += row.length;
        std::memcpy(p, ")\t\t", 3);
        p += 3;
        std::memcpy(p, value.digits, 16);
        p += value.length;
        p[0] = '\r';
        p[1] = '\n';
        p += 2;
    });
    return static_cast<std::size_t>(p - out);
}

// One write may take only part of the data, so the rest is sent again, and a call interrupted by a
// signal is repeated. error is set only on failure; callers must start it at 0.
bool writeAll(int fd, const char* data, std::size_t size, int& error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

SaveError failure(const std::string& name, int error)
{
    // A used-up disk quota is reported like a full disk.
    if (error == ENOSPC || error == EDQUOT)
        return {SaveError::Kind::DiskFull, "Disk full while accessing " + name + "."};
    return {SaveError::Kind::Write, "Failed to write " + name + ": " + std::system_category().message(error)};
}

SaveError openFailure(const std::string& name)
{
    return {SaveError::Kind::Open, "Failed to open " + name};
}

// Formats pieces of rows on worker threads and writes them in order on the caller's thread. Each
// piece has a slot; a worker may run at most `slots` pieces ahead of the writer.
class ParallelWriter {
public:
    ParallelWriter(const PrimeStore& primes, unsigned threads) : m_primes(primes)
    {
        // Rounds up so that a short last piece counts too; an empty store gives 0 pieces, and then
        // run() writes nothing.
        m_pieces = (primes.count() + config::kWriteChunkRows - 1) / config::kWriteChunkRows;
        m_threads = static_cast<unsigned>(std::min<std::size_t>(threads, m_pieces));
        // Two slots per thread let workers format ahead while the writer is busy; at least one is
        // needed for the single-threaded path.
        const std::size_t slots = std::max<std::size_t>(1, 2 * std::size_t{m_threads});
        m_slots.resize(slots);
        for (std::size_t s = 0; s < slots; ++s) {
            m_slots[s].text.reset(new char[config::kWriteChunkRows * kMaxRowBytes + kSlack]);
            // Slot s first serves piece s, then s + slots, and so on: with 8 slots, slot 3 holds
            // pieces 3, 11, 19.
            m_slots[s].piece = s;
        }
    }

    // Returns 0 or the errno of the failed write.
    int run(int fd)
    {
        if (m_threads <= 1) {
            Slot& slot = m_slots[0];
            for (std::size_t piece = 0; piece < m_pieces; ++piece) {
                format(slot, piece);
                int error = 0;
                if (!writeAll(fd, slot.text.get(), slot.size, error))
                    return error;
            }
            return 0;
        }
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < m_threads; ++t) {
            try {
                workers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                // The system gave no further thread. Those already started share out all pieces,
                // so fewer of them only take longer.
                break;
            }
        }
        // Without any worker no piece has been claimed, so the call can start over on the
        // single-threaded path.
        if (workers.empty()) {
            m_threads = 1;
            return run(fd);
        }
        int error = 0;
        for (std::size_t piece = 0; piece < m_pieces && error == 0; ++piece) {
            Slot& slot = m_slots[piece % m_slots.size()];
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return slot.ready; });
            }
            // Written without the lock, so workers can go on; the slot is still marked ready,
            // which keeps them off its text.
            writeAll(fd, slot.text.get(), slot.size, error);
            std::lock_guard lock(m_mutex);
            slot.ready = false;
            // Hands the slot to the piece one full round later and wakes the worker that may be
            // waiting for it.
            slot.piece = piece + m_slots.size();
            m_changed.notify_all();
        }
        {
            std::lock_guard lock(m_mutex);
            // After a failed write, workers may be waiting for slots that will not be freed. They
            // must be told to stop before the jthread destructors join them on return.
            m_stop = true;
            m_changed.notify_all();
        }
        return error;
    }

private:
    struct Slot {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
        std::size_t piece = 0; // the piece the slot waits for or holds
        bool ready = false;
    };

    void format(Slot& slot, std::size_t piece)
    {
        const std::size_t first = piece * config::kWriteChunkRows;
        const std::size_t last = std::min(first + config::kWriteChunkRows, m_primes.count());
        slot.size = formatRows(m_primes, first, last, slot.text.get());
    }

    void work()
    {
        for (;;) {
            // The counter gives each piece to exactly one worker, in rising order.
            const std::size_t piece = m_next.fetch_add(1);
            if (piece >= m_pieces)
                return;
            Slot& slot = m_slots[piece % m_slots.size()];
            {
                std::unique_lock lock(m_mutex);
                // Waits until the writer has emptied this slot of the piece one round earlier;
                // otherwise text not yet written would be overwritten.
                m_changed.wait(lock, [&] { return m_stop || (slot.piece == piece && !slot.ready); });
                if (m_stop)
                    return;
            }
            format(slot, piece);
            std::lock_guard lock(m_mutex);
            slot.ready = true;
            m_changed.notify_all();
        }
    }

    const PrimeStore& m_primes;
    std::size_t m_pieces = 0;
    unsigned m_threads = 1;
    std::vector<Slot> m_slots;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
};

} // namespace

std::tm localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string savedOnText(const std::tm& when)
{
    char text[64];
    // The last two digits of the year: tm_year 98 gives 98, 126 gives 26. The second remainder
    // keeps years before 0 from going negative.
    const int year = ((when.tm_year + 1900) % 100 + 100) % 100;
    std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d:%02d", when.tm_mon + 1, when.tm_mday, year,
                  when.tm_hour, when.tm_min, when.tm_sec);
    return text;
}

std::string resultsHeading(std::size_t count, std::uint32_t number, const std::tm& when)
{
    return "\t\t\tVardel\r\n\r\n\r\n\t\tSaved on " + savedOnText(when) + "\r\n\r\n" + std::to_string(count) +
           " Prime Numbers upto " + std::to_string(number) + "\r\n\r\n";
}

std::optional<SaveError> writeResults(int fd, const std::string& name, const PrimeStore& primes,
                                      std::uint32_t number, const std::tm& when, unsigned threads)
{
    // hardware_concurrency() may return 0 when the count is unknown.
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // The buffers come first, so that a lack of memory shows before a byte is written.
    ParallelWriter writer(primes, threads);
    const std::string heading = resultsHeading(primes.count(), number, when);
    int error = 0;
    if (!writeAll(fd, heading.data(), heading.size(), error))
        return failure(name, error);
    if (const int e = writer.run(fd); e != 0)
        return failure(name, e);
    return std::nullopt;
}

std::optional<SaveError> saveResultsFile(const std::string& path, const PrimeStore& primes,
                                         std::uint32_t number, const std::tm& when, unsigned threads)
{
    // Renaming onto a symbolic link would replace the link itself, so the file it points to
    // becomes the target. Messages keep the path as given.
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return openFailure(path);

    // A device or a pipe cannot be replaced by renaming; it is written where it is.
    if (exists && !S_ISREG(st.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return openFailure(path);
        auto result = writeResults(fd, path, primes, number, when, threads);
        if (::close(fd) != 0 && !result && errno != EINTR)
            result = failure(path, errno);
        return result;
    }
    // Renaming needs write permission on the folder only, so without this check a read-only file
    // would be replaced.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return openFailure(path);

    const std::size_t slash = target.rfind('/');
    // The temporary file must share the target's folder, since rename cannot cross file systems.
    // "/a/b.txt" splits into "/a/" and "b.txt".
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name already taken, and adding attempt changes the name even if the clock
    // has not moved. Any other error ends the loop at once, leaving errno for the check below.
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const auto tick = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%d.%llx", static_cast<int>(::getpid()), tick + attempt);
        temp = (slash == std::string::npos ? std::string() : folder) + "." + base + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (st.st_mode & 07777) : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (errno == ENOSPC || errno == EDQUOT)
            return failure(path, errno);
        return openFailure(path);
    }
    if (exists) {
        // The umask applied at creation; a replaced file keeps its own mode and, where allowed, owner.
        (void)::fchmod(fd, st.st_mode & 07777);
        (void)::fchown(fd, st.st_uid, st.st_gid);
    }

    auto result = writeResults(fd, path, primes, number, when, threads);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!result && ::fsync(fd) != 0)
        result = failure(path, errno);
    // Closes even after a failure, but keeps the first error. An interrupted close is not counted
    // as one.
    if (::close(fd) != 0 && !result && errno != EINTR)
        result = failure(path, errno);
    if (!result && ::rename(temp.c_str(), target.c_str()) != 0)
        result = failure(path, errno);
    // The target has not been touched at this point; only the temporary file has to go.
    if (result) {
        ::unlink(temp.c_str());
        return result;
    }
    // Make the rename itself durable; a folder that cannot be synced changes nothing for the file.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

} // namespace vardel
