#include "diskory/core/scanner.h"

#include "common/parallel.h"
#include "diskory/core/dir_handle.h"
#include "diskory/core/folder_entries.h"
#include "diskory/core/scan_rows.h"
#include "diskory/core/scan_tree.h"
#include "diskory/core/size_text.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace diskory {
namespace {

using namespace detail;

// More readers than this only contend for the queue and the disk.
constexpr unsigned kMaxThreads = 64;
// Folder handles kept open for the subfolders still to be opened below them: a quarter of the
// process's limit of descriptors (the rest is left to the program, to the folders being read and
// to each reader's last folder), at least one and never more than kMaxHeldHandles.
constexpr std::int64_t kMaxHeldHandles = 4096;
// A folder whose parent keeps no handle is reached from its reader's last folder by going up
// through ".." at most this many levels, where that folder lies below the parent; else it is
// opened by its path below the nearest folder that keeps one, or below the start.
constexpr int kMaxClimb = 32;
// Folders with more entries to stat than this share the stats with idle readers (see StatJob).
constexpr std::size_t kSharedStatEntries = 2048;

std::int64_t defaultHandleBudget()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxHeldHandles;
    return static_cast<std::int64_t>(std::clamp<rlim_t>(limit.rlim_cur / 4, 1, kMaxHeldHandles));
}

// A reading thread's own storage: the nodes it creates live here until the scan ends.
struct Reader {
    std::deque<DirNode> nodes;
    FolderEntries entries;
    std::vector<DirNode*> found;  // subfolders to read, handed to the queue
    std::string path;
    std::atomic<const DirNode*> current{nullptr};  // the folder being read, or the last one read
    // The handle of the last folder this reader read, unless that folder keeps it for its
    // subfolders: the next folder is often a subfolder of it or of a folder just above it.
    Fd last;
    const DirNode* lastNode = nullptr;
};

class Scan {
public:
    Scan(const ScanInput& input, const std::atomic<bool>& stop, const FolderScanner::ProgressCallback& progress,
         std::chrono::milliseconds progressInterval, const FolderScanner::FolderObserver& observer, int handleBudget)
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
        m_threads = std::min(threads, kMaxThreads);
        m_handleBudget = handleBudget >= 0 ? handleBudget : defaultHandleBudget();
    }

    ScanResult run(const QString& startPath);

private:
    void work(Reader& reader, bool reports);
    void walk(Reader& reader, bool reports);
    [[nodiscard]] bool read(DirNode& node, Reader& reader);
    [[nodiscard]] bool matches(int level, const char* name, std::size_t length) const;
    void finish(DirNode* node);
    void release(DirNode* base);
    [[nodiscard]] static Fd climbTo(Reader& reader, const DirNode& target);
    void report(const QString& startPath);

    const bool m_onlyDirectories;
    const int m_depth;
    const QString m_wildcard;
    const bool m_matchAll;
    const std::atomic<bool>& m_stop;
    const FolderScanner::ProgressCallback& m_progress;
    const std::chrono::milliseconds m_progressInterval;
    const FolderScanner::FolderObserver& m_observer;
    unsigned m_threads = 1;
    std::int64_t m_handleBudget = 0;
    std::atomic<std::int64_t> m_heldHandles{0};

    Fd m_root;
    QString m_startPath;
    std::vector<std::unique_ptr<Reader>> m_readers;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    StatJob* m_statJob = nullptr;  // a large folder's stats that idle readers may help with
    std::condition_variable m_statJobLeft;
    std::vector<DirNode*> m_queue;  // last in, first out: keeps the frontier and the memory small
    common::ThreadGroup m_helpers;  // the readers beside the calling thread, started as needed
    unsigned m_running = 0;
    unsigned m_idle = 0;
    bool m_finished = false;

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
        addToSum(parent->sum, total);
        n = parent;
    }
}

// Ends one use of a kept handle; the last use closes it.
void Scan::release(DirNode* base)
{
    if (base != nullptr && base->handleUsers.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        base->handle.reset();
        m_heldHandles.fetch_sub(1, std::memory_order_relaxed);
    }
}

// A handle of target reached from the reader's last folder, where target is that folder or one
// of its kMaxClimb nearest ancestors, by going up through ".." (never a link); each step is
// checked to reach the folder read there (same device and inode), so a folder moved since is
// never taken for it. Invalid where that cannot be done; the last folder's handle is used up.
Fd Scan::climbTo(Reader& reader, const DirNode& target)
{
    const DirNode* const from = reader.lastNode;
    if (from == nullptr || !reader.last.valid())
        return {};
    int steps = 0;
    for (const DirNode* n = from; n != &target; n = n->parent) {
        if (n == nullptr || ++steps > kMaxClimb)
            return {};
    }
    Fd fd = std::move(reader.last);
    reader.lastNode = nullptr;
    for (const DirNode* n = from; n != &target;) {
        n = n->parent;
        Fd up(::openat(fd.get(), "..", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!up.valid() || ::fstat(up.get(), &st) != 0 || st.st_dev != n->device || st.st_ino != n->inode)
            return {};
        fd = std::move(up);
    }
    return fd;
}

// Reads one folder: its rows if it is listed, its own sizes, and the subfolders to read next
// (left in reader.found). Returns false when a stop cut the read short, so its sum never completes.
bool Scan::read(DirNode& node, Reader& reader)
{
    reader.found.clear();
    reader.current.store(&node, std::memory_order_relaxed);
    if (m_observer)
        m_observer(relativeText(node));

    // The folder's hold on the handle it opens from ends when this read does, once its own
    // subfolders hold theirs.
    const struct BaseUse {
        Scan& scan;
        DirNode* base;
        ~BaseUse() { scan.release(base); }
    } baseUse{*this, node.base};

    Fd fd;
    if (node.parent == nullptr) {
        fd = Fd(::openat(m_root.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    } else {
        // By its name below its parent's handle; where the parent keeps none, below the parent
        // reached from this reader's last folder, or else by its path below its base.
        const int base = node.base != nullptr ? node.base->handle.get() : m_root.get();
        if (node.base == node.parent) {
            fd = Fd(openBeneath(base, node.name.c_str(), O_RDONLY | O_DIRECTORY));
        } else if (const Fd parent = climbTo(reader, *node.parent); parent.valid()) {
            fd = Fd(openBeneath(parent.get(), node.name.c_str(), O_RDONLY | O_DIRECTORY));
        } else {
            relativeBytes(node, node.base, reader.path);
            fd = Fd(openRelative(base, reader.path, O_RDONLY | O_DIRECTORY));
        }
        // Subfolders are found by their entry type alone, without a stat, so whether one is a
        // mount point is seen here, on the open folder, which costs no lookup.
        struct stat st;
        if (fd.valid() && ::fstat(fd.get(), &st) == 0) {
            node.device = st.st_dev;
            node.inode = st.st_ino;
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
    const std::atomic<bool>* const stop = mayAbandon ? &m_stop : nullptr;
    FolderEntries& entries = reader.entries;
    const EntriesRead outcome = readEntries(fd.get(), sizesNeeded, stop, entries);
    if (outcome == EntriesRead::Stopped)
        return false;
    bool readable = outcome == EntriesRead::Complete;
    std::int64_t sum = 0;
    std::size_t subfolders = 0;
    bool lookedInside = false;  // an entry's stat succeeded

    // 2. Their stats: a large folder's shared with the readers that are idle, the rest here.
    const std::size_t count = entries.entries.size();
    if (count > kSharedStatEntries && m_threads > 1) {
        StatJob job{fd.get(), entries.entries.data(), entries.names.data(), count};
        {
            const std::lock_guard lock(m_mutex);
            m_statJob = &job;
        }
        m_wake.notify_all();
        statChunks(job);
        std::unique_lock lock(m_mutex);
        m_statJob = nullptr;
        m_statJobLeft.wait(lock, [&] { return job.helpers == 0; });
    } else if (!statEntries(fd.get(), entries, stop)) {
        return false;
    }

    // 3. Which of them give rows, and the folder's own sum.
    for (ScratchEntry& e : entries.entries) {
        if (!e.present)
            continue;
        const char* name = entries.names.data() + e.nameOffset;
        const bool dot = isDotName(name);
        lookedInside = lookedInside || e.type != DT_DIR;  // only those were looked at
        if (e.isFolder) {
            if (dot) {
                e.present = false;
            } else {
                e.row = listed && matches(node.level, name, e.nameLength);
                ++subfolders;
            }
        } else {
            sum = saturatingAdd(sum, e.size);
            e.row = rowsOfFiles && !dot && matches(node.level, name, e.nameLength);
            e.present = e.row;
        }
    }

    // A folder that may be listed but not entered (read permission without search permission):
    // its entries can be named but neither looked at nor opened, so it counts as a folder that
    // cannot be read, as such a start folder does (it is opened through "." above). A stat that
    // succeeded inside shows the folder can be entered; where none was made, a lookup of "."
    // inside it tells.
    struct stat self;
    if (readable && !lookedInside && !entries.entries.empty() && ::fstatat(fd.get(), ".", &self, 0) != 0)
        readable = false;

    if (readable) {
        Listing* listing = node.listing.get();
        if (listing != nullptr) {
            // Sized exactly: the listings of a large tree are held until the rows are made.
            std::size_t rowCount = 0;
            std::size_t nameBytes = 0;
            for (const ScratchEntry& e : entries.entries) {
                if (!e.present)
                    continue;
                rowCount += e.row;
                nameBytes += e.row ? e.nameLength : 0;
            }
            listing->rows.reserve(rowCount);
            listing->names.reserve(nameBytes);
        }
        // The subfolders open from this folder's handle, kept until the last of them is opened,
        // while the budget allows; else from the handle this folder was opened from. A folder
        // that is the last user of its base's handle takes over the base's place in the budget
        // (the base closes when this read ends), so a chain of single folders holds one or two
        // handles whatever the budget. Only users add users, so a count of 1 seen by one stays 1.
        DirNode* childBase = node.base;
        if (subfolders > 0) {
            const bool takesOver = node.base != nullptr && node.base->handleUsers.load(std::memory_order_acquire) == 1;
            if (m_heldHandles.fetch_add(1, std::memory_order_relaxed) < m_handleBudget || takesOver) {
                node.handleUsers.store(static_cast<std::int32_t>(subfolders), std::memory_order_relaxed);
                node.handle = std::move(fd);
                childBase = &node;
            } else {
                m_heldHandles.fetch_sub(1, std::memory_order_relaxed);
                if (childBase != nullptr)
                    childBase->handleUsers.fetch_add(static_cast<std::int32_t>(subfolders), std::memory_order_relaxed);
            }
        }
        for (const ScratchEntry& e : entries.entries) {
            if (!e.present)
                continue;
            const char* name = entries.names.data() + e.nameOffset;
            const DirNode* folder = nullptr;
            if (e.isFolder) {
                DirNode& child = reader.nodes.emplace_back(&node, childBase, std::string(name, e.nameLength),
                                                           node.level + 1, node.device);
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
        addToSum(node.sum, sum);
        node.pending.fetch_add(static_cast<std::int32_t>(reader.found.size()), std::memory_order_relaxed);
    }
    if (fd.valid() && node.inode != 0) {
        reader.last = std::move(fd);
        reader.lastNode = &node;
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
// rethrows the first once every reader has stopped.
void Scan::work(Reader& reader, bool reports)
{
    try {
        walk(reader, reports);
    } catch (...) {
        m_helpers.keep(std::current_exception());
        const std::lock_guard lock(m_mutex);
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
        // a small tree is read without starting any; and none once the walk has ended (a failure
        // ends it while other readers are still reading).
        if (!m_finished && m_helpers.size() + 1 < m_threads && m_queue.size() > m_idle + 1) {
            const std::size_t index = m_helpers.size() + 1;
            if (!m_helpers.tryStart([this, index] { work(*m_readers[index], false); }))
                m_threads = static_cast<unsigned>(index);  // no more threads to be had: go on with those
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
    DirNode& start = m_readers.front()->nodes.emplace_back(nullptr, nullptr, std::string(), 1, rootStat.st_dev);
    start.inode = rootStat.st_ino;
    m_queue.push_back(&start);
    m_nextReport = std::chrono::steady_clock::now() + m_progressInterval;
    m_helpers.reserve(m_threads - 1);
    work(*m_readers.front(), true);
    m_helpers.join();  // none is started once the walk has ended; rethrows the first failure

    std::vector<CatalogueEntry> rows =
        buildRows(start, static_cast<std::size_t>(m_listed.load()), m_threads, result.TotalSize);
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
    Scan scan(m_input, stop, m_progress, m_progressInterval, m_observer, m_handleBudget);
    return scan.run(startPath);
}

} // namespace diskory
