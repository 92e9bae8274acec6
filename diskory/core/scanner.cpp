#include "diskory/core/scanner.h"

#include "diskory/core/order.h"
#include "diskory/core/size_text.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace diskory {
namespace {

// One getdents64 call fills this much; 64 KiB lists most folders in one call.
constexpr std::size_t DirentBufferSize = 64 * 1024;
// More readers than this only contend for the queue and the disk.
constexpr unsigned MaxThreads = 64;
// A folder read only for its size looks at the stop flag after this many entries, so a stop is
// not held up by one huge folder.
constexpr std::size_t StopCheckEntries = 4096;
// Folders with more entries to stat than this share the stats with idle readers, in chunks of
// StatChunk: a chunk takes about a millisecond, so helpers come and go often enough.
constexpr std::size_t SharedStatEntries = 2048;
constexpr std::size_t StatChunk = 256;
// Below this many rows per thread, making the rows on more threads costs more than it saves; and
// beyond eight threads the page faults of their new strings only queue up behind each other.
constexpr std::size_t MinRowsPerThread = 4096;
constexpr std::size_t MaxRowThreads = 8;
// Relative paths longer than this are opened in pieces (the kernel refuses paths of PATH_MAX).
constexpr std::size_t MaxPathPiece = PATH_MAX - 256;

// Kernel pseudo file systems: their mount points are not entered. Values of f_type from statfs.
constexpr long PseudoFileSystems[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x1cd1,      // devpts
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x6165676c,  // pstore
    0xcafe4a11,  // bpf
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0x19800202,  // mqueue
    0x42494e4d,  // binfmt_misc
    0xde5e81e4,  // efivarfs
    0x0187,      // autofs
};

bool isPseudoFileSystem(long type)
{
    const auto unsignedType = static_cast<unsigned long>(type) & 0xffffffffu;
    return std::any_of(std::begin(PseudoFileSystems), std::end(PseudoFileSystems),
                       [&](long t) { return static_cast<unsigned long>(t) == unsignedType; });
}

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    [[nodiscard]] int get() const noexcept { return m_fd; }
    [[nodiscard]] bool valid() const noexcept { return m_fd >= 0; }

private:
    int m_fd = -1;
};

struct DirNode;

// One row of a listed folder, kept compact until the catalogue is built.
struct RowRecord {
    std::uint32_t nameOffset;
    std::uint32_t nameLength;
    std::int64_t size;      // file rows
    const DirNode* folder;  // folder rows: the subfolder whose tree sum is the size
};

// What a listed folder contributes, in its own reading order.
struct Listing {
    std::string names;
    std::vector<RowRecord> rows;
    std::vector<DirNode*> subfolders;  // those that are listed one level deeper
};

// A folder of the tree. Name, parent and level are set when it is found and never change; the
// device is the parent's until the one thread that reads the folder opens it and sets it. The
// tree sum is complete once `pending` (its own read plus its unfinished subfolders) reaches 0.
struct DirNode {
    DirNode(const DirNode* parent_, std::string name_, int level_, dev_t device_)
        : parent(parent_), name(std::move(name_)), level(level_), device(device_)
    {
    }

    const DirNode* parent;
    std::string name;
    int level;
    dev_t device;  // the parent's readers see it only after it is set, through the queue's lock
    std::atomic<std::int64_t> sum{0};
    std::atomic<std::int32_t> pending{1};
    std::atomic<bool> complete{false};
    std::unique_ptr<Listing> listing;  // set by the one thread that lists the folder
};

// One entry of the folder being read, before it is committed. Its name in the reader's
// scratchNames ends in a 0, so the stat can take it as it lies.
struct ScratchEntry {
    std::uint32_t nameOffset;
    std::uint32_t nameLength;
    std::int64_t size = 0;
    unsigned char type;   // from the listing; DT_UNKNOWN where the file system gives none
    bool present = true;  // false once the stat found it gone
    bool isFolder = false;
    bool row = false;
};

// The stats of one large folder, shared out in chunks so that idle readers help with it: a folder
// of tens of thousands of files would otherwise hold up the end of the scan on one thread. Each
// entry is written by the one thread that took its chunk; the folder's reader reads them only
// once every helper has left (helpers is guarded by the scan's mutex).
struct StatJob {
    int fd;
    ScratchEntry* entries;
    const char* names;
    std::size_t count;
    std::atomic<std::size_t> next{0};
    unsigned helpers = 0;
};

// A reading thread's own storage: the nodes it creates live here until the scan ends.
struct Reader {
    std::deque<DirNode> nodes;
    std::vector<char> direntBuffer = std::vector<char>(DirentBufferSize);
    std::string scratchNames;
    std::vector<ScratchEntry> scratch;
    std::vector<DirNode*> found;  // subfolders to read, handed to the queue
    std::string path;
    std::atomic<const DirNode*> current{nullptr};  // the folder being read, or the last one read
};

bool isDotName(const char* name) { return name[0] == '.'; }

// Stats one entry in the folder fd; a folder's own size counts nowhere, so one the listing calls
// a folder needs none (its device is read once it is opened).
void statEntry(int fd, const char* names, ScratchEntry& e)
{
    if (e.type == DT_DIR) {
        e.isFolder = true;
        return;
    }
    struct stat st;
    if (::fstatat(fd, names + e.nameOffset, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
        e.present = false;  // vanished since it was listed
        return;
    }
    e.isFolder = S_ISDIR(st.st_mode);
    e.size = e.isFolder ? 0 : st.st_size;
}

// Takes chunks of the job until none is left.
void statChunks(StatJob& job)
{
    for (;;) {
        const std::size_t first = job.next.fetch_add(StatChunk, std::memory_order_relaxed);
        if (first >= job.count)
            return;
        const std::size_t last = std::min(job.count, first + StatChunk);
        for (std::size_t i = first; i < last; ++i)
            statEntry(job.fd, job.names, job.entries[i]);
    }
}

bool isSelfOrParent(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The path of a node below the start folder, as the file system spells it ("" for the start).
void relativeBytes(const DirNode& node, std::string& out)
{
    out.clear();
    std::size_t length = 0;
    for (const DirNode* n = &node; n->parent != nullptr; n = n->parent)
        length += n->name.size() + 1;
    if (length == 0)
        return;
    out.resize(length - 1);
    std::size_t end = length - 1;
    for (const DirNode* n = &node; n->parent != nullptr; n = n->parent) {
        end -= n->name.size();
        std::memcpy(out.data() + end, n->name.data(), n->name.size());
        if (end > 0)
            out[--end] = '/';
    }
}

// The path below the start folder as text, ending in "/" ("" for the start).
QString relativeText(const DirNode& node)
{
    std::vector<const DirNode*> chain;
    for (const DirNode* n = &node; n->parent != nullptr; n = n->parent)
        chain.push_back(n);
    QString text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        text += decodeFileName((*it)->name);
        text += QLatin1Char('/');
    }
    return text;
}

// Appends a file name's bytes as decodeFileName gives them.
void appendFileName(QString& out, std::string_view bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        out.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    else
        out.append(decodeFileName(bytes));
}

// The last `length` characters of text as a string that shares text's buffer instead of copying
// it: a row's caption is the end of its path, so it needs no memory of its own. As with any
// shared string, changing either one gives it a buffer of its own first.
QString sharedTail(const QString& text, qsizetype length)
{
    QString::DataPointer tail = text.data_ptr();  // holds a reference to the buffer
    if (tail.d_ptr() == nullptr)
        return text.right(length);  // not a buffer of its own (a literal): a copy is as cheap
    tail.setBegin(tail.data() + (text.size() - length));
    tail.size = length;
    return QString(std::move(tail));
}

std::atomic<bool> openat2Missing{false};

// Opens a folder below `base` by its relative path without following any symbolic link on the
// way, even one that replaced a folder after it was found.
int openBeneath(int base, const char* path, int flags)
{
    if (!openat2Missing.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = static_cast<std::uint64_t>(flags) | O_NOFOLLOW | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const long fd = ::syscall(SYS_openat2, base, path, &how, sizeof how);
            if (fd >= 0)
                return static_cast<int>(fd);
            if (errno == EAGAIN || errno == EINTR)
                continue;  // a rename raced the lookup
            if (errno != ENOSYS && errno != EPERM)
                return -1;
            break;
        }
        if (errno == EAGAIN || errno == EINTR)
            return -1;
        openat2Missing.store(true, std::memory_order_relaxed);
    }
    // Older kernels: one component at a time, each refused if it is a link.
    Fd dir(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    const char* part = path;
    while (dir.valid()) {
        const char* slash = std::strchr(part, '/');
        const std::string name = slash ? std::string(part, slash) : std::string(part);
        const int partFlags = slash ? (O_PATH | O_DIRECTORY) : flags;
        const int next = ::openat(dir.get(), name.c_str(), partFlags | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 || slash == nullptr)
            return next;
        dir = Fd(next);
        part = slash + 1;
    }
    return -1;
}

// Opens a relative path of any length, in pieces below PATH_MAX.
int openRelative(int base, std::string& path, int flags)
{
    if (path.size() <= MaxPathPiece)
        return openBeneath(base, path.c_str(), flags);
    Fd dir;
    std::size_t start = 0;
    for (;;) {
        const int from = dir.valid() ? dir.get() : base;
        if (path.size() - start <= MaxPathPiece)
            return openBeneath(from, path.c_str() + start, flags);
        const std::size_t cut = path.rfind('/', start + MaxPathPiece);
        if (cut == std::string::npos || cut <= start)
            return -1;  // one name longer than a piece: no file system has those
        path[cut] = '\0';
        const int next = openBeneath(from, path.c_str() + start, O_PATH | O_DIRECTORY);
        path[cut] = '/';
        if (next < 0)
            return -1;
        dir = Fd(next);
        start = cut + 1;
    }
}

class Scan {
public:
    Scan(const ScanInput& input, const std::atomic<bool>& stop, const FolderScanner::ProgressCallback& progress,
         std::chrono::milliseconds progressInterval, const FolderScanner::FolderObserver& observer)
        : m_onlyDirectories(input.OnlyDirectories),
          m_depth(input.SearchDepth),
          m_wildcard(input.Wildcard),
          m_matchAll(input.Wildcard == QLatin1String("*.*") || input.Wildcard == QLatin1String("*")),
          m_stop(stop),
          m_progress(progress),
          m_progressInterval(progressInterval),
          m_observer(observer)
    {
        unsigned threads = input.Threads;
        if (threads == 0)
            threads = std::max(1u, std::thread::hardware_concurrency());
        m_threads = std::min(threads, MaxThreads);
    }

    ScanResult run(const QString& startPath);

private:
    void work(Reader& reader, bool reports);
    void walk(Reader& reader, bool reports);
    [[nodiscard]] bool read(DirNode& node, Reader& reader);
    [[nodiscard]] bool matches(int level, const char* name, std::size_t length) const;
    void finish(DirNode* node);
    void report(const QString& startPath);
    // Takes the listings out of the tree, freeing each as soon as its rows are made.
    [[nodiscard]] std::vector<CatalogueEntry> buildRows(DirNode& start, std::int64_t& totalSize) const;

    const bool m_onlyDirectories;
    const int m_depth;
    const QString m_wildcard;
    const bool m_matchAll;
    const std::atomic<bool>& m_stop;
    const FolderScanner::ProgressCallback& m_progress;
    const std::chrono::milliseconds m_progressInterval;
    const FolderScanner::FolderObserver& m_observer;
    unsigned m_threads = 1;

    Fd m_root;
    QString m_startPath;
    std::vector<std::unique_ptr<Reader>> m_readers;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    StatJob* m_statJob = nullptr;  // a large folder's stats that idle readers may help with
    std::condition_variable m_statJobLeft;
    std::vector<DirNode*> m_queue;  // last in, first out: keeps the frontier and the memory small
    std::vector<std::jthread> m_helpers;  // the readers beside the calling thread, started as needed
    unsigned m_running = 0;
    unsigned m_idle = 0;
    bool m_finished = false;
    std::exception_ptr m_failure;

    std::atomic<std::int64_t> m_listed{0};
    std::atomic<std::int64_t> m_read{0};
    std::atomic<std::size_t> m_rowCount{0};
    std::chrono::steady_clock::time_point m_nextReport;
};

bool Scan::matches(int level, const char* name, std::size_t length) const
{
    // The start folder is listed with "*.*", every deeper folder with the wildcard.
    if (level == 1 || m_matchAll)
        return true;
    return matchesWildcard(m_wildcard, decodeFileName(std::string_view(name, length)));
}

// Marks the node's own read done; completes its sum, and its ancestors', as far as they are done.
void Scan::finish(DirNode* node)
{
    DirNode* n = node;
    while (n->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const std::int64_t total = n->sum.load(std::memory_order_acquire);
        n->complete.store(true, std::memory_order_release);
        auto* parent = const_cast<DirNode*>(n->parent);
        if (parent == nullptr)
            return;
        parent->sum.fetch_add(total, std::memory_order_relaxed);
        n = parent;
    }
}

// Reads one folder: its rows if it is listed, its own sizes, and the subfolders to read next
// (left in reader.found). Returns false when a stop cut the read short, so its sum never completes.
bool Scan::read(DirNode& node, Reader& reader)
{
    reader.found.clear();
    reader.current.store(&node, std::memory_order_relaxed);
    if (m_observer)
        m_observer(relativeText(node));

    Fd fd;
    if (node.parent == nullptr) {
        fd = Fd(::openat(m_root.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    } else {
        relativeBytes(node, reader.path);
        fd = Fd(openRelative(m_root.get(), reader.path, O_RDONLY | O_DIRECTORY));
        // Subfolders are found by their entry type alone, without a stat, so whether one is a
        // mount point is seen here, on the open folder, which costs no path lookup.
        struct stat st;
        if (fd.valid() && ::fstat(fd.get(), &st) == 0) {
            node.device = st.st_dev;
            struct statfs fs;
            if (st.st_dev != node.parent->device && ::fstatfs(fd.get(), &fs) == 0 && isPseudoFileSystem(fs.f_type))
                return true;  // keeps its row with 0 bytes, never listed or read
        }
    }

    m_read.fetch_add(1, std::memory_order_relaxed);
    const bool listed = node.level <= m_depth;
    if (listed) {
        node.listing = std::make_unique<Listing>();
        m_listed.fetch_add(1, std::memory_order_relaxed);
    }
    const bool rowsOfFiles = listed && !m_onlyDirectories;
    // The start folder's own files are in no folder's total: without file rows they need no stat.
    const bool sizesNeeded = node.parent != nullptr || rowsOfFiles;
    // A folder read only for its size may be given up on a stop; a listed one is finished.
    const bool mayAbandon = !listed;

    // 1. The entries that need looking at, in reading order.
    reader.scratch.clear();
    reader.scratchNames.clear();
    std::int64_t sum = 0;
    bool readable = fd.valid();
    while (readable) {
        const ssize_t bytes = ::getdents64(fd.get(), reader.direntBuffer.data(), reader.direntBuffer.size());
        if (bytes == 0)
            break;
        if (bytes < 0) {
            if (errno == EINTR)
                continue;
            readable = false;  // counts as empty, as if it could not be opened
            break;
        }
        for (ssize_t offset = 0; offset < bytes;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(reader.direntBuffer.data() + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (isSelfOrParent(name))
                continue;
            const unsigned char type = entry->d_type;
            // A dot folder adds nothing and is not entered.
            if (isDotName(name) && type == DT_DIR)
                continue;
            if (!sizesNeeded && type != DT_DIR && type != DT_UNKNOWN)
                continue;
            const std::size_t length = std::strlen(name);
            reader.scratch.push_back(ScratchEntry{static_cast<std::uint32_t>(reader.scratchNames.size()),
                                                  static_cast<std::uint32_t>(length), 0, type});
            reader.scratchNames.append(name, length + 1);
        }
        if (mayAbandon && m_stop.load(std::memory_order_relaxed))
            return false;
    }
    if (!readable)
        reader.scratch.clear();

    // 2. Their stats: a large folder's shared with the readers that are idle, the rest here.
    const std::size_t count = reader.scratch.size();
    if (count > SharedStatEntries && m_threads > 1) {
        StatJob job{fd.get(), reader.scratch.data(), reader.scratchNames.data(), count};
        {
            const std::lock_guard lock(m_mutex);
            m_statJob = &job;
        }
        m_wake.notify_all();
        statChunks(job);
        std::unique_lock lock(m_mutex);
        m_statJob = nullptr;
        m_statJobLeft.wait(lock, [&] { return job.helpers == 0; });
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            statEntry(fd.get(), reader.scratchNames.data(), reader.scratch[i]);
            if (mayAbandon && (i + 1) % StopCheckEntries == 0 && m_stop.load(std::memory_order_relaxed))
                return false;
        }
    }

    // 3. Which of them give rows, and the folder's own sum.
    for (ScratchEntry& e : reader.scratch) {
        if (!e.present)
            continue;
        const char* name = reader.scratchNames.data() + e.nameOffset;
        const bool dot = isDotName(name);
        if (e.isFolder) {
            if (dot)
                e.present = false;
            else
                e.row = listed && matches(node.level, name, e.nameLength);
        } else {
            sum += e.size;
            e.row = rowsOfFiles && !dot && matches(node.level, name, e.nameLength);
            e.present = e.row;
        }
    }

    if (readable) {
        Listing* listing = node.listing.get();
        if (listing != nullptr) {
            // Sized exactly: the listings of a large tree are held until the rows are made.
            std::size_t rowCount = 0;
            std::size_t nameBytes = 0;
            for (const ScratchEntry& e : reader.scratch) {
                if (!e.present)
                    continue;
                rowCount += e.row;
                nameBytes += e.row ? e.nameLength : 0;
            }
            listing->rows.reserve(rowCount);
            listing->names.reserve(nameBytes);
        }
        for (const ScratchEntry& e : reader.scratch) {
            if (!e.present)
                continue;
            const char* name = reader.scratchNames.data() + e.nameOffset;
            const DirNode* folder = nullptr;
            if (e.isFolder) {
                DirNode& child =
                    reader.nodes.emplace_back(&node, std::string(name, e.nameLength), node.level + 1, node.device);
                reader.found.push_back(&child);
                if (listing != nullptr && child.level <= m_depth)
                    listing->subfolders.push_back(&child);
                folder = &child;
            }
            if (e.row && listing != nullptr) {
                listing->rows.push_back(
                    RowRecord{static_cast<std::uint32_t>(listing->names.size()), e.nameLength, e.size, folder});
                listing->names.append(name, e.nameLength);
            }
        }
        if (listing != nullptr)
            m_rowCount.fetch_add(listing->rows.size(), std::memory_order_relaxed);
        node.sum.fetch_add(sum, std::memory_order_relaxed);
        node.pending.fetch_add(static_cast<std::int32_t>(reader.found.size()), std::memory_order_relaxed);
    }
    return true;
}

void Scan::report(const QString& startPath)
{
    if (!m_progress)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextReport)
        return;
    m_nextReport = now + m_progressInterval;
    ScanProgress progress;
    progress.FoldersListed = m_listed.load(std::memory_order_relaxed);
    progress.FoldersRead = m_read.load(std::memory_order_relaxed);
    for (const auto& reader : m_readers) {
        if (const DirNode* node = reader->current.load(std::memory_order_relaxed)) {
            progress.CurrentFolder = startPath + relativeText(*node);
            break;
        }
    }
    m_progress(progress);
}

// A failure on any reader (memory, a callback that throws) ends the walk for all of them; run()
// rethrows it once every reader has stopped.
void Scan::work(Reader& reader, bool reports)
{
    try {
        walk(reader, reports);
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        if (!m_failure)
            m_failure = std::current_exception();
        m_finished = true;
        m_wake.notify_all();
    }
}

void Scan::walk(Reader& reader, bool reports)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_finished)
            return;
        if (m_queue.empty() || m_stop.load(std::memory_order_relaxed)) {
            if (m_statJob != nullptr && m_statJob->next.load(std::memory_order_relaxed) < m_statJob->count) {
                StatJob& job = *m_statJob;
                ++job.helpers;
                lock.unlock();
                statChunks(job);
                lock.lock();
                if (--job.helpers == 0)
                    m_statJobLeft.notify_all();
                continue;
            }
            if (m_running == 0) {
                m_finished = true;
                m_wake.notify_all();
                return;
            }
            ++m_idle;
            if (reports) {
                m_wake.wait_for(lock, m_progressInterval);
                --m_idle;
                lock.unlock();
                report(m_startPath);
                lock.lock();
            } else {
                m_wake.wait(lock);
                --m_idle;
            }
            continue;
        }
        DirNode* node = m_queue.back();
        m_queue.pop_back();
        ++m_running;
        lock.unlock();

        const bool done = read(*node, reader);

        lock.lock();
        // Pushed in reverse, so one reader alone takes them in the order they were found.
        for (auto it = reader.found.rbegin(); it != reader.found.rend(); ++it)
            m_queue.push_back(*it);
        --m_running;
        const std::size_t wake = std::min<std::size_t>(reader.found.size(), m_idle);
        // Another reader starts only once there is more waiting than the idle ones can take, so
        // a small tree is read without starting any.
        if (m_helpers.size() + 1 < m_threads && m_queue.size() > m_idle + 1) {
            const std::size_t index = m_helpers.size() + 1;
            try {
                m_helpers.emplace_back([this, index] { work(*m_readers[index], false); });
            } catch (const std::system_error&) {
                m_threads = static_cast<unsigned>(index);  // no more threads to be had: go on with those
            }
        }
        lock.unlock();
        for (std::size_t i = 0; i < wake; ++i)
            m_wake.notify_one();
        if (done)
            finish(node);
        if (reports)
            report(m_startPath);
        lock.lock();
    }
}

std::vector<CatalogueEntry> Scan::buildRows(DirNode& start, std::int64_t& totalSize) const
{
    // 1. The listed folders in the order of a depth-first walk (a folder's rows, then its
    //    subfolders' listings in the order they were found), whatever order the threads read
    //    them in, each with the place of its first row.
    struct Block {
        const DirNode* node;
        std::unique_ptr<Listing> listing;
        QString relative;  // below the start folder, ending in "/" ("" for the start)
        std::size_t firstRow;
    };
    struct Pending {
        DirNode* node;
        QString relative;
    };
    const auto folderSize = [](const RowRecord& record) {
        return record.folder->complete.load(std::memory_order_acquire) ? record.folder->sum.load(std::memory_order_relaxed)
                                                                       : 0;
    };
    totalSize = 0;
    if (start.listing)
        for (const RowRecord& record : start.listing->rows)
            if (record.folder != nullptr)
                totalSize += folderSize(record);

    std::vector<Block> blocks;
    blocks.reserve(static_cast<std::size_t>(m_listed.load()));
    std::vector<Pending> stack;
    stack.push_back({&start, QString()});
    std::size_t rowCount = 0;
    while (!stack.empty()) {
        Pending next = std::move(stack.back());
        stack.pop_back();
        if (next.node->listing == nullptr)
            continue;  // never listed: the scan was stopped first
        const Listing& listing = *next.node->listing;
        for (auto it = listing.subfolders.rbegin(); it != listing.subfolders.rend(); ++it) {
            QString relative;
            relative.reserve(next.relative.size() + static_cast<qsizetype>((*it)->name.size()) + 1);
            relative += next.relative;
            appendFileName(relative, (*it)->name);
            relative += QLatin1Char('/');
            stack.push_back({*it, std::move(relative)});
        }
        blocks.push_back({next.node, std::move(next.node->listing), std::move(next.relative), rowCount});
        rowCount += listing.rows.size();
    }

    // 2. The order by path, found from the tree before any row is made, so that the collation
    //    keys and the rows are never in memory together. Rows are numbered in the walk's order.
    const auto blockOf = [&](std::size_t row) {
        return std::prev(std::upper_bound(blocks.begin(), blocks.end(), row,
                                          [](std::size_t r, const Block& b) { return r < b.firstRow; }));
    };
    const auto nameOf = [](const Listing& listing, const RowRecord& record) {
        return std::string_view(listing.names.data() + record.nameOffset, record.nameLength);
    };
    std::vector<std::uint32_t> place = textOrder(rowCount, [&](std::size_t row, QString& out) {
        const Block& block = *blockOf(row);
        const Listing& listing = *block.listing;
        out.resize(0);
        out += QLatin1Char('/');
        out += block.relative;
        appendFileName(out, nameOf(listing, listing.rows[row - block.firstRow]));
    });
    {
        // From "the row that goes k-th" to "where row i goes", in place.
        std::vector<std::uint32_t> order = std::move(place);
        place.assign(rowCount, 0);
        for (std::size_t k = 0; k < rowCount; ++k)
            place[order[k]] = static_cast<std::uint32_t>(k);
    }

    // 3. The rows, made on the scan's threads, each taking an equal run of them in the walk's
    //    order and putting each row in its place. A thread frees each listing it has made all the
    //    rows of, so their memory goes to the rows; those shared by two threads go at the end.
    std::vector<CatalogueEntry> rows(rowCount);
    const auto fill = [&](std::size_t firstRow, std::size_t lastRow) {
        if (firstRow >= lastRow)
            return;
        const std::size_t partStart = firstRow;
        SharedSizeTexts sizeTexts;
        QString name;
        for (auto block = blockOf(firstRow); firstRow < lastRow; ++block) {
            const Listing& listing = *block->listing;
            const bool topLevel = block->node->level == 1;
            const QString& relative = block->relative;
            const std::size_t end = std::min(lastRow, block->firstRow + listing.rows.size());
            // The paths of a folder's rows share one buffer, each ending in a 0 as a string of its
            // own does: one allocation per folder instead of one per row, and a folder's texts
            // lie together for the writer. A name's UTF-16 length is at most its byte length.
            qsizetype room = 0;
            for (std::size_t i = firstRow; i < end; ++i)
                room += 2 + relative.size() + static_cast<qsizetype>(listing.rows[i - block->firstRow].nameLength);
            QString paths(room, Qt::Uninitialized);
            QChar* to = paths.data();
            for (; firstRow < end; ++firstRow) {
                const RowRecord& record = listing.rows[firstRow - block->firstRow];
                name.resize(0);
                appendFileName(name, nameOf(listing, record));
                QChar* const start = to;
                *to++ = QLatin1Char('/');
                to = std::copy(relative.cbegin(), relative.cend(), to);
                to = std::copy(name.cbegin(), name.cend(), to);
                QString::DataPointer path = paths.data_ptr();  // holds a reference to the buffer
                path.setBegin(reinterpret_cast<char16_t*>(start));
                path.size = to - start;
                *to++ = QChar(0);
                CatalogueEntry& row = rows[place[firstRow]];
                row.Path = QString(std::move(path));
                row.Caption = sharedTail(row.Path, name.size());
                row.Size = sizeTexts(record.folder != nullptr ? folderSize(record) : record.size);
                // Top-level folders are headlines of level 3 in both modes.
                row.StateIndex = record.folder != nullptr && topLevel ? 2 : PlainEntry;
            }
            if (block->firstRow >= partStart && block->firstRow + listing.rows.size() <= lastRow) {
                block->listing.reset();
                block->relative = QString();
            }
        }
    };
    const std::size_t parts = std::min<std::size_t>({m_threads, MaxRowThreads,
                                                     std::max<std::size_t>(1, rowCount / MinRowsPerThread)});
    const auto bound = [&](std::size_t part) { return rowCount * part / parts; };
    std::vector<std::exception_ptr> failures(parts);
    {
        std::vector<std::jthread> helpers;
        std::size_t part = 1;
        try {
            for (; part < parts; ++part)
                helpers.emplace_back([&, part] {
                    try {
                        fill(bound(part), bound(part + 1));
                    } catch (...) {
                        failures[part] = std::current_exception();
                    }
                });
        } catch (const std::system_error&) {
            fill(bound(part), rowCount);  // no more threads to be had: the rest here
        }
        fill(0, bound(1));
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return rows;
}

ScanResult Scan::run(const QString& startPath)
{
    ScanResult result;
    result.Scanned = true;
    result.Path = startPath;
    m_startPath = startPath;
    if (m_depth < 1 || m_stop.load()) {
        result.Stopped = m_stop.load();
        return result;  // nothing is listed, so nothing needs reading
    }

    // The start path itself may be a symbolic link; below it none is followed.
    const QByteArray encoded = QFile::encodeName(startPath);
    m_root = Fd(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat rootStat {};
    if (!m_root.valid() || ::fstat(m_root.get(), &rootStat) != 0) {
        result.DirCount = 1;  // listed, and found empty
        return result;
    }

    for (unsigned i = 0; i < m_threads; ++i)
        m_readers.push_back(std::make_unique<Reader>());
    DirNode& start = m_readers.front()->nodes.emplace_back(nullptr, std::string(), 1, rootStat.st_dev);
    m_queue.push_back(&start);
    m_nextReport = std::chrono::steady_clock::now() + m_progressInterval;
    m_helpers.reserve(m_threads - 1);
    work(*m_readers.front(), true);
    m_helpers.clear();  // joins them; none is started once the walk has finished
    if (m_failure)
        std::rethrow_exception(m_failure);

    std::vector<CatalogueEntry> rows = buildRows(start, result.TotalSize);
    result.DirCount = m_listed.load();
    result.Stopped = m_stop.load();
    m_readers.clear();
    result.Rows = Catalogue(std::move(rows));
    return result;
}

} // namespace

ScanInput scanInputFrom(const CatalogueSettings& settings, unsigned threads)
{
    ScanInput input;
    input.ScanPath = settings.ScanPath;
    input.OnlyDirectories = settings.OnlyDirectories;
    input.Wildcard = settings.Wildcard;
    input.SearchDepth = settings.SearchDepth;
    input.Threads = threads;
    return input;
}

QString ScanCaption(const QString& baseCaption, const ScanResult& result)
{
    return baseCaption + QLatin1String(" [") + result.Path + QLatin1String(" (") + SizeText(result.TotalSize) +
           QLatin1String(")]");
}

ScanResult FolderScanner::run(const std::atomic<bool>& stop) const
{
    if (m_input.ScanPath.isEmpty())
        return {};
    QString startPath = m_input.ScanPath;
    if (!startPath.endsWith(QLatin1Char('/')))
        startPath += QLatin1Char('/');
    Scan scan(m_input, stop, m_progress, m_progressInterval, m_observer);
    return scan.run(startPath);
}

QString decodeFileName(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t ascii = 0;
    while (ascii < size && data[ascii] < 0x80)
        ++ascii;
    if (ascii == size)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(size));

    QString text;
    text.reserve(static_cast<qsizetype>(size));
    text.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(ascii)));
    auto continuation = [&](std::size_t at) { return at < size && (data[at] & 0xc0) == 0x80; };
    for (std::size_t i = ascii; i < size;) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            text.append(QChar(lead));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        char32_t code = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        bool valid = length != 0 && i + 1 < size && data[i + 1] >= low && data[i + 1] <= high;
        for (std::size_t k = 2; valid && k < length; ++k)
            valid = continuation(i + k);
        if (!valid) {
            text.append(QChar(QChar::ReplacementCharacter));
            ++i;
            continue;
        }
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (data[i + k] & 0x3f);
        if (code >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(static_cast<char16_t>(code)));
        }
        i += length;
    }
    return text;
}

namespace {

char16_t folded(QChar c) { return c.toCaseFolded().unicode(); }

bool matchPlain(QStringView pattern, QStringView name)
{
    // Greedy match with one step back to the last "*": linear in practice, never exponential.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesWildcard(QStringView pattern, QStringView name)
{
    if (pattern.isEmpty())
        return false;
    if (matchPlain(pattern, name))
        return true;
    // "x.*" also matches a name without an extension.
    return pattern.endsWith(QLatin1String(".*")) && matchPlain(pattern.chopped(2), name);
}

} // namespace diskory
