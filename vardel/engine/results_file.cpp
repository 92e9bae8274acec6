#include "vardel/engine/results_file.h"

#include "common/parallel.h"
#include "vardel/engine/config.h"
#include "vardel/engine/interval.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

namespace {

// The row number as tens (digits, left-aligned in 16 bytes, so that a line is built from one
// fixed-size copy) and a last digit. The tens change only every tenth row: rewriting their digits
// makes the next wide copy of them wait for the narrow stores to land, which must not happen per row.
struct RowDigits {
    char tens[16] = {};
    unsigned tensLength = 0; // 0 while the row is below 10
    unsigned last = 0;

    void set(std::uint64_t value)
    {
        last = static_cast<unsigned>(value % 10);
        const std::uint64_t t = value / 10;
        tensLength = t == 0 ? 0 : static_cast<unsigned>(std::to_chars(tens, tens + 16, t).ptr - tens);
    }

    void increment()
    {
        if (++last < 10)
            return;
        last = 0;
        int i = static_cast<int>(tensLength) - 1;
        while (i >= 0 && tens[i] == '9')
            tens[i--] = '0';
        if (i >= 0) {
            ++tens[i];
            return;
        }
        std::memmove(tens + 1, tens, tensLength);
        tens[0] = '1';
        ++tensLength;
    }
};

unsigned decimalLength(std::uint32_t v)
{
    return 1u + (v >= 10u) + (v >= 100u) + (v >= 1000u) + (v >= 10000u) + (v >= 100000u) + (v >= 1000000u) +
           (v >= 10000000u) + (v >= 100000000u) + (v >= 1000000000u);
}

// Writes v in decimal at out, plus scratch up to 16 bytes from out, and returns the number of digits.
// The ten digits are made in registers, eight of them at once in the lanes of one 64-bit word (two
// 4-digit lanes, split into 2-digit and then 1-digit lanes by multiplying with fixed-point
// reciprocals), and the leading zeros are shifted out before one 16-byte store: no chain of
// divisions, and no wide load of bytes just stored.
unsigned writeDecimal(std::uint32_t v, char* out)
{
    const std::uint32_t high = v / 100000000;
    const std::uint32_t low = v % 100000000;
    const std::uint64_t fours = (low / 10000) | (std::uint64_t{low % 10000} << 32);
    const std::uint64_t hundreds4 = ((fours * 10486) >> 20) & 0x0000007F0000007FULL; // x / 100 per lane
    const std::uint64_t twos = ((fours - 100 * hundreds4) << 16) + hundreds4;
    const std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000FULL; // x / 10 per lane
    const std::uint64_t eight = tens + ((twos - 10 * tens) << 8) + 0x3030303030303030ULL;
    const unsigned __int128 ten = (static_cast<unsigned __int128>(eight) << 16) |
                                  (0x3030u + high / 10 + ((high % 10) << 8));
    const unsigned length = decimalLength(v);
    const unsigned __int128 shown = ten >> (8 * (10 - length));
    std::memcpy(out, &shown, 16);
    return length;
}

// Longest row: "(" 9 digits ")" TAB TAB 10 digits CR LF is 25 bytes; the fixed 16-byte copy of the
// row number may reach 16 bytes past the last row.
constexpr std::size_t kMaxRowBytes = 25;
constexpr std::size_t kSlack = 16;

std::size_t formatRows(const PrimeStore& primes, std::size_t first, std::size_t last, char* out)
{
    if (first >= last)
        return 0;
    char* p = out;
    RowDigits row;
    row.set(first);
    // The cursor lives in a register: held by reference, it would be reloaded after every byte
    // stored, since a char store may alias anything.
    primes.forEach(first, last, [&p, &row](std::size_t, std::uint32_t prime) __attribute__((always_inline)) {
        char* q = p;
        row.increment();
        *q++ = '(';
        std::memcpy(q, row.tens, 16);
        q += row.tensLength;
        q[0] = static_cast<char>('0' + row.last);
        std::memcpy(q + 1, ")\t\t", 3);
        q += 4;
        q += writeDecimal(prime, q);
        q[0] = '\r';
        q[1] = '\n';
        p = q + 2;
    });
    return static_cast<std::size_t>(p - out);
}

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
    std::string reason = std::system_category().message(error);
    if (error == ENOSPC || error == EDQUOT)
        return {SaveError::Kind::DiskFull, "Disk full while accessing " + name + ".", std::move(reason)};
    return {SaveError::Kind::Write, "Failed to write " + name + ": " + reason, reason};
}

SaveError openFailure(const std::string& name, int error)
{
    return {SaveError::Kind::Open, "Failed to open " + name, std::system_category().message(error)};
}

// What a save in progress reports to its owner: rows written; and whether to stop, which it is
// asked to once *running no longer holds 0 (ResultsFileSave's kOpen).
struct WriteWatch {
    std::atomic<std::size_t>* rows = nullptr;
    const std::atomic<int>* running = nullptr;
};

// The error number that stands for a save stopped on request, never one the system gives.
constexpr int kStopped = -1;

// Formats pieces of rows on worker threads and writes them in order on the caller's thread, from
// a ring of buffers; a worker may run at most one piece per buffer ahead of the writer.
class ParallelWriter {
public:
    ParallelWriter(const PrimeStore& primes, unsigned threads) : m_primes(primes)
    {
        m_pieces = (primes.count() + config::kWriteChunkRows - 1) / config::kWriteChunkRows;
        m_threads = static_cast<unsigned>(std::min<std::size_t>(threads, m_pieces));
        // One piece being written and one waiting, beyond one per thread, keeps every thread busy.
        m_slots = std::vector<Slot>(std::size_t{m_threads} + 2);
        for (Slot& slot : m_slots)
            slot.text = std::make_unique_for_overwrite<char[]>(config::kWriteChunkRows * kMaxRowBytes + kSlack);
    }

    // Returns 0, the errno of the failed write, or kStopped.
    int run(int fd, const WriteWatch& watch)
    {
        int error = 0;
        (void)common::writeInOrder(
            std::span(m_slots), m_pieces, m_threads <= 1 ? 0 : m_threads,
            [this] { return [this](Slot& slot, std::size_t piece) { format(slot, piece); }; },
            [&](const Slot& slot, std::size_t) {
                if (watch.running && watch.running->load(std::memory_order_relaxed) != 0) {
                    error = kStopped;
                    return false;
                }
                if (!writeAll(fd, slot.text.get(), slot.size, error))
                    return false;
                if (watch.rows)
                    watch.rows->fetch_add(slot.rows, std::memory_order_relaxed);
                return true;
            });
        return error;
    }

private:
    struct Slot {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
        std::size_t rows = 0;
    };

    void format(Slot& slot, std::size_t piece)
    {
        const std::size_t first = piece * config::kWriteChunkRows;
        const std::size_t last = std::min(first + config::kWriteChunkRows, m_primes.count());
        slot.size = formatRows(m_primes, first, last, slot.text.get());
        slot.rows = last - first;
    }

    const PrimeStore& m_primes;
    std::size_t m_pieces = 0;
    unsigned m_threads = 1;
    std::vector<Slot> m_slots;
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

namespace {

std::optional<SaveError> writeWatched(int fd, const std::string& name, const PrimeStore& primes,
                                      std::uint32_t number, const std::tm& when, unsigned threads,
                                      const WriteWatch& watch)
{
    try {
        if (threads == 0)
            threads = std::max(1u, std::thread::hardware_concurrency());
        // The buffers come first, so that a lack of memory shows before a byte is written; short of
        // memory for one per thread, one thread's worth may still be had.
        std::unique_ptr<ParallelWriter> writer;
        try {
            writer = std::make_unique<ParallelWriter>(primes, threads);
        } catch (const std::bad_alloc&) {
            writer = std::make_unique<ParallelWriter>(primes, 1);
        }
        const std::string heading = resultsHeading(primes.count(), number, when);
        int error = 0;
        if (!writeAll(fd, heading.data(), heading.size(), error))
            return failure(name, error);
        if (const int e = writer->run(fd, watch); e == kStopped)
            return SaveError{SaveError::Kind::Cancelled, {}, {}};
        else if (e != 0)
            return failure(name, e);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return failure(name, ENOMEM);
    }
}

// The decimal digits of v at out; returns their number (at most 20).
unsigned writeDecimal64(std::uint64_t v, char* out)
{
    return static_cast<unsigned>(std::to_chars(out, out + 20, v).ptr - out);
}

// Longest row of an interval listing: "(" 20 digits ")" TAB TAB 20 digits CR LF.
constexpr std::size_t kMaxIntervalRowBytes = 46;
// Bytes of bitmap formatted per piece (491,520 numbers): at most 131,072 rows, 6 MB of text.
constexpr std::uint64_t kIntervalPieceBytes = 16 * 1024;

// Rows firstRow + 1 onward for the primes in bytes [lo, hi) of round.
std::size_t formatIntervalRows(const SievedRound& round, std::uint64_t lo, std::uint64_t hi, std::uint64_t firstRow,
                               char* out)
{
    char* q = out;
    std::uint64_t row = firstRow;
    for (std::uint64_t i = lo; i < hi; ++i) {
        const std::uint64_t base = 30 * (round.firstByte + i);
        for (unsigned byte = round.bits[i]; byte != 0; byte &= byte - 1) {
            static constexpr std::uint8_t kResidues[8] = {1, 7, 11, 13, 17, 19, 23, 29};
            *q++ = '(';
            q += writeDecimal64(++row, q);
            std::memcpy(q, ")\t\t", 3);
            q += 3;
            q += writeDecimal64(base + kResidues[std::countr_zero(byte)], q);
            q[0] = '\r';
            q[1] = '\n';
            q += 2;
        }
    }
    return static_cast<std::size_t>(q - out);
}

std::optional<SaveError> writeIntervalWatched(int fd, const std::string& name, const IntervalListing& listing,
                                              const std::tm& when, const WriteWatch& watch)
{
    try {
        const unsigned threads =
            listing.threads != 0 ? listing.threads : std::max(1u, std::thread::hardware_concurrency());
        const std::string heading = intervalHeading(listing, when);
        int error = 0;
        if (!writeAll(fd, heading.data(), heading.size(), error))
            return failure(name, error);
        // 2, 3 and 5, which the bitmap has no bits for.
        std::string small;
        std::uint64_t rows = 0;
        for (const std::uint64_t p : {2u, 3u, 5u})
            if (listing.start <= p && p < listing.stop)
                small += "(" + std::to_string(++rows) + ")\t\t" + std::to_string(p) + "\r\n";
        if (!writeAll(fd, small.data(), small.size(), error))
            return failure(name, error);

        struct Slot {
            std::vector<char> text;
            std::size_t size = 0;
            std::size_t rows = 0;
        };
        std::vector<Slot> slots(std::size_t{threads} + 2);
        const auto stopped = [&] { return watch.running && watch.running->load(std::memory_order_relaxed) != 0; };
        auto lastReport = std::chrono::steady_clock::now();
        const IntervalStatus status = forEachRound(
            listing.start, listing.stop, {}, IntervalOptions{threads, {}}, 0, [&](const SievedRound& round) {
                // Each piece's first row, from the counts of all pieces of the round.
                const std::uint64_t pieces = (round.bytes + kIntervalPieceBytes - 1) / kIntervalPieceBytes;
                std::vector<std::uint64_t> firstRow(pieces + 1, 0);
                common::runTasks(threads, [&](std::size_t t) {
                    for (std::uint64_t piece = t; piece < pieces; piece += threads) {
                        const std::uint64_t lo = piece * kIntervalPieceBytes;
                        const std::uint64_t hi = std::min(lo + kIntervalPieceBytes, round.bytes);
                        std::uint64_t count = 0;
                        for (std::uint64_t i = lo; i < hi; ++i)
                            count += static_cast<std::uint64_t>(std::popcount(round.bits[i]));
                        firstRow[piece + 1] = count;
                    }
                });
                firstRow[0] = rows;
                for (std::uint64_t piece = 0; piece < pieces; ++piece)
                    firstRow[piece + 1] += firstRow[piece];
                const bool written = common::writeInOrder(
                    std::span(slots), pieces, threads <= 1 ? 0 : threads,
                    [&] {
                        return [&](Slot& slot, std::size_t piece) {
                            const std::uint64_t lo = piece * kIntervalPieceBytes;
                            const std::uint64_t hi = std::min(lo + kIntervalPieceBytes, round.bytes);
                            slot.rows = firstRow[piece + 1] - firstRow[piece];
                            slot.text.resize(std::max(slot.text.size(), slot.rows * kMaxIntervalRowBytes));
                            slot.size = formatIntervalRows(round, lo, hi, firstRow[piece], slot.text.data());
                        };
                    },
                    [&](const Slot& slot, std::size_t) {
                        if (stopped()) {
                            error = kStopped;
                            return false;
                        }
                        if (!writeAll(fd, slot.text.data(), slot.size, error))
                            return false;
                        if (watch.rows)
                            watch.rows->fetch_add(slot.rows, std::memory_order_relaxed);
                        const auto now = std::chrono::steady_clock::now();
                        if (listing.progress && listing.count != 0 && now - lastReport >= config::kProgressInterval) {
                            lastReport = now;
                            listing.progress(static_cast<double>(watch.rows ? watch.rows->load() : 0) /
                                             static_cast<double>(listing.count));
                        }
                        return true;
                    });
                rows = firstRow[pieces];
                return written;
            });
        if (error == kStopped)
            return SaveError{SaveError::Kind::Cancelled, {}, {}};
        if (error != 0)
            return failure(name, error);
        if (status == IntervalStatus::OutOfMemory)
            return failure(name, ENOMEM);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return failure(name, ENOMEM);
    }
}

} // namespace

std::string intervalHeading(const IntervalListing& listing, const std::tm& when)
{
    std::string line = std::to_string(listing.count) + " Prime Numbers ";
    if (listing.namesStart)
        line += "from " + std::to_string(listing.start) + " ";
    line += "upto " + std::to_string(listing.stop);
    return "\t\t\tVardel\r\n\r\n\r\n\t\tSaved on " + savedOnText(when) + "\r\n\r\n" + line + "\r\n\r\n";
}

std::optional<SaveError> writeIntervalResults(int fd, const std::string& name, const IntervalListing& listing,
                                              const std::tm& when)
{
    std::atomic<std::size_t> rows{0};
    return writeIntervalWatched(fd, name, listing, when, {&rows, nullptr});
}

std::optional<SaveError> writeResults(int fd, const std::string& name, const PrimeStore& primes,
                                      std::uint32_t number, const std::tm& when, unsigned threads)
{
    return writeWatched(fd, name, primes, number, when, threads, {});
}

ResultsFileSave::ResultsFileSave(const std::string& path, bool blockOnPipe) : m_path(path), m_target(path)
{
    try {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* resolved = ::realpath(path.c_str(), nullptr)) {
                m_target = resolved;
                std::free(resolved);
            }
        }
        const bool exists = ::stat(m_target.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) {
            m_openError = openFailure(path, EISDIR);
            return;
        }

        // A device or a pipe cannot be replaced by renaming; it is written where it is.
        if (exists && !S_ISREG(st.st_mode)) {
            m_fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | (blockOnPipe ? 0 : O_NONBLOCK));
            if (m_fd < 0) {
                m_openError = openFailure(path, errno);
                return;
            }
            if (!blockOnPipe)
                (void)::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
            return;
        }
        if (exists && ::access(m_target.c_str(), W_OK) != 0) {
            m_openError = openFailure(path, errno);
            return;
        }

        const std::size_t slash = m_target.rfind('/');
        m_folder = slash == std::string::npos ? std::string(".") : m_target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        std::string temp;
        int error = 0;
        for (unsigned attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
            const auto tick = static_cast<unsigned long long>(
                std::chrono::steady_clock::now().time_since_epoch().count());
            char suffix[40];
            std::snprintf(suffix, sizeof suffix, ".%d.%llx", static_cast<int>(::getpid()), tick + attempt);
            temp = (slash == std::string::npos ? std::string() : m_folder) + "." + base + suffix;
            // Registered before it is made, so that no moment passes with the file there and not
            // registered. The name (this process's id and a fresh tick) is no other program's file.
            m_removeOnInterrupt = common::RemoveOnInterrupt(temp);
            m_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (st.st_mode & 07777) : 0666);
            if (m_fd < 0) {
                error = errno;
                m_removeOnInterrupt.forget();
                if (error != EEXIST)
                    break;
            }
        }
        if (m_fd < 0) {
            m_openError = error == ENOSPC || error == EDQUOT ? failure(path, error) : openFailure(path, error);
            return;
        }
        m_temp = temp;
        if (exists) {
            // The umask applied at creation; a replaced file keeps its own mode and, where allowed, owner.
            (void)::fchmod(m_fd, st.st_mode & 07777);
            (void)::fchown(m_fd, st.st_uid, st.st_gid);
        }
    } catch (const std::bad_alloc&) {
        m_openError = failure(path, ENOMEM);
    }
}

ResultsFileSave::~ResultsFileSave()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A save that was never written; one that failed or was cancelled has removed its file already.
    if (m_state.load() == kOpen)
        removeTemporary();
}

void ResultsFileSave::removeTemporary() noexcept
{
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_removeOnInterrupt.forget();
}

bool ResultsFileSave::cancel() noexcept
{
    int open = kOpen;
    if (m_state.compare_exchange_strong(open, kCancelled)) {
        removeTemporary();
        return true;
    }
    return open == kCancelled || open == kFailed;
}

std::optional<SaveError> ResultsFileSave::write(const PrimeStore& primes, std::uint32_t number, const std::tm& when,
                                                unsigned threads)
{
    static_assert(kOpen == 0, "the writer stops once the state is no longer 0");
    if (m_openError)
        return m_openError;
    return finish(writeWatched(m_fd, m_path, primes, number, when, threads, {&m_rows, &m_state}));
}

std::optional<SaveError> ResultsFileSave::write(const IntervalListing& listing, const std::tm& when)
{
    if (m_openError)
        return m_openError;
    return finish(writeIntervalWatched(m_fd, m_path, listing, when, {&m_rows, &m_state}));
}

std::optional<SaveError> ResultsFileSave::finish(std::optional<SaveError> result)
{
    if (!result && !m_temp.empty() && ::fsync(m_fd) != 0)
        result = failure(m_path, errno);
    if (::close(std::exchange(m_fd, -1)) != 0 && !result && errno != EINTR)
        result = failure(m_path, errno);
    int open = kOpen;
    if (result) {
        // Whoever moves the state away from kOpen removes the temporary file: here, or cancel().
        if (m_state.compare_exchange_strong(open, kFailed))
            removeTemporary();
        return open == kCancelled ? SaveError{SaveError::Kind::Cancelled, {}, {}} : *result;
    }
    // From here on the target is replaced; a cancel that comes now is too late.
    if (!m_state.compare_exchange_strong(open, kCommitting))
        return SaveError{SaveError::Kind::Cancelled, {}, {}};
    if (m_temp.empty()) {
        // Written in place: there is nothing to rename.
        m_state.store(kDone);
        return std::nullopt;
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        result = failure(m_path, errno);
        removeTemporary();
        m_state.store(kFailed);
        return result;
    }
    m_removeOnInterrupt.forget();
    m_state.store(kDone);
    // Make the rename itself durable; a folder that cannot be synced changes nothing for the file.
    const int dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

std::optional<SaveError> saveResultsFile(const std::string& path, const PrimeStore& primes,
                                         std::uint32_t number, const std::tm& when, unsigned threads)
{
    try {
        ResultsFileSave save(path);
        if (save.openError())
            return save.openError();
        return save.write(primes, number, when, threads);
    } catch (const std::bad_alloc&) {
        return failure(path, ENOMEM);
    }
}

} // namespace vardel
