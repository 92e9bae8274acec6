#pragma once
// The folder scanner: turns a folder tree into catalogue rows.
//
// FolderScanner is a plain class with no window code. The main window runs it on a worker thread
// and the CLI on its main thread; both hand it a snapshot of the settings it reads (ScanInput), so
// options changed while a scan runs apply to the next one.
//
// What a scan gives, for a start folder P (ScanPath with "/" appended):
// - P itself is listed (level 1) with the pattern "*.*", each non-dot subfolder one level deeper
//   with the Wildcard pattern, down to SearchDepth levels. Names beginning with "." never get a
//   row and are never descended into (that is what "hidden" means here).
// - Each listed folder gives, in its own reading order, a folder row for every subfolder whose name
//   matches (code 2 at level 1, 6 deeper; its size is that subfolder's whole tree) and, unless
//   OnlyDirectories is set, a file row for every other entry (its own size; a symbolic link is an
//   entry of its own). Path texts are "/" + the path below P.
// - A folder's tree sum covers every non-folder entry in it (dot names included) and the trees of
//   its non-dot subfolders, to any depth whatever SearchDepth and Wildcard say. Symbolic links below
//   P are never followed (P itself may be one). Mount points of kernel pseudo file systems (proc,
//   sysfs, cgroup, ...) keep their row with 0 bytes and are not entered. A folder that cannot be
//   opened or read (one that may be listed but not entered among them), or that vanishes, counts
//   as empty. Each tree is read once per scan. Sums hold at the largest 64-bit value, never wrap.
// - TotalSize is the sum of the level-1 folder rows' trees; DirCount the number of folders listed.
// - The rows come out sorted by path. The result never depends on the number of threads.
//
// Stop: once the stop flag is set no further folder is listed; folders whose listing has begun get
// all their rows; a folder row whose tree sum had not completed shows 0Byte (and adds nothing to
// TotalSize). The scanner never clears the flag: the caller clears it before run().
//
// Threading: run() may be called from any thread, and several scanners may run at once. It reads
// folders on up to Threads threads (the calling thread being one of them) and returns when every
// one of them has ended. The callbacks are called while run() is working, never after it returns.

#include "diskory/core/catalogue.h"
#include "diskory/core/file_names.h"
#include "diskory/core/settings.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace diskory {

struct ScanInput {
    QString ScanPath;
    bool OnlyDirectories = true;
    QString Wildcard = QStringLiteral("*.*");
    int SearchDepth = 2;
    // Folders read at once: 0 picks one per processor; 1 reads them one at a time on the calling
    // thread.
    unsigned Threads = 0;
};

// The snapshot of the settings a scan reads.
[[nodiscard]] ScanInput scanInputFrom(const CatalogueSettings& settings, unsigned threads = 0);

struct ScanProgress {
    std::int64_t FoldersListed = 0;  // what DirCount has reached so far
    std::int64_t FoldersRead = 0;    // listed folders plus those read only for their sizes
    QString CurrentFolder;           // full path of a folder being read, ending in "/"
};

struct ScanResult {
    bool Scanned = false;  // false only for an empty ScanPath: nothing was scanned
    bool Stopped = false;  // the stop flag was set when the scan ended
    QString Path;          // P: the start path with "/" appended, as the caption shows it
    Catalogue Rows;        // sorted by path
    std::int64_t TotalSize = 0;
    std::int64_t DirCount = 0;
};

// The window caption after a scan: baseCaption + " [" + P + " (" + SizeText(TotalSize) + ")]".
[[nodiscard]] QString ScanCaption(const QString& baseCaption, const ScanResult& result);

class FolderScanner {
public:
    // Called on the thread that called run(), at most once per interval.
    using ProgressCallback = std::function<void(const ScanProgress&)>;
    // Called on the reading thread just before a folder is opened, with its path below P ("" for
    // P itself, else ending in "/"). Meant for tests and tracing; it may set the stop flag or
    // change the tree.
    using FolderObserver = std::function<void(const QString& relativeFolder)>;

    static constexpr std::chrono::milliseconds kDefaultProgressInterval{33};  // ~30 a second

    explicit FolderScanner(ScanInput input) : m_input(std::move(input)) {}

    void setProgressCallback(ProgressCallback callback,
                             std::chrono::milliseconds interval = kDefaultProgressInterval)
    {
        m_progress = std::move(callback);
        m_progressInterval = interval;
    }
    void setFolderObserver(FolderObserver observer) { m_observer = std::move(observer); }
    // How many folder handles a scan may keep open for the subfolders still to be opened below
    // them; a negative number (the default) takes a share of the process's descriptor limit. With
    // 0 no folder keeps one. Meant for tests: the result is the same with any budget.
    void setHandleBudget(int handles) { m_handleBudget = handles; }

    [[nodiscard]] const ScanInput& input() const noexcept { return m_input; }

    [[nodiscard]] ScanResult run(const std::atomic<bool>& stop) const;

private:
    ScanInput m_input;
    ProgressCallback m_progress;
    std::chrono::milliseconds m_progressInterval = kDefaultProgressInterval;
    FolderObserver m_observer;
    int m_handleBudget = -1;
};

} // namespace diskory
