#pragma once
// Reading one open folder's entries and their stats, for the scanner's readers. Private to
// diskory/core. A FolderEntries belongs to one reader and is reused folder after folder; a StatJob
// lets other threads help with the stats of one large folder.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace diskory::detail {

// One getdents64 call fills this much; 64 KiB lists most folders in one call.
inline constexpr std::size_t kDirentBufferBytes = 64 * 1024;

// One entry of the folder being read, before it is committed. Its name in FolderEntries::names
// ends in a 0, so the stat can take it as it lies.
struct ScratchEntry {
    std::uint32_t nameOffset;
    std::uint32_t nameLength;
    std::int64_t size = 0;
    unsigned char type;   // from the listing; DT_UNKNOWN where the file system gives none
    bool present = true;  // false once the stat found it gone
    bool isFolder = false;
    bool row = false;
};

// Names beginning with "." never get a row, and such folders are never entered.
[[nodiscard]] inline bool isDotName(const char* name) { return name[0] == '.'; }

// The entries of the folder a reader is reading, in reading order.
struct FolderEntries {
    std::vector<char> direntBuffer = std::vector<char>(kDirentBufferBytes);
    std::string names;
    std::vector<ScratchEntry> entries;
};

enum class EntriesRead {
    Complete,
    Unreadable,  // no entries: the folder could not be read, and counts as empty
    Stopped,     // the stop flag was set before the listing was read to its end
};

// Lists the entries of the open folder fd (-1 counts as unreadable) into out, leaving out "." and
// "..", folders whose names begin with ".", and, unless withFiles, every entry the listing says is
// not a folder. With a stop flag it gives up once the flag is set (looked at after each call to the
// kernel); without one it reads to the end.
[[nodiscard]] EntriesRead readEntries(int fd, bool withFiles, const std::atomic<bool>* stop, FolderEntries& out);

// Stats every entry of out on this thread. With a stop flag it gives up once the flag is set and
// returns false; it looks at the flag every kStopCheckEntries entries.
[[nodiscard]] bool statEntries(int fd, FolderEntries& out, const std::atomic<bool>* stop);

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

// Takes chunks of the job until none is left.
void statChunks(StatJob& job);

} // namespace diskory::detail
