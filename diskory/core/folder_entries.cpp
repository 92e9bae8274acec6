#include "diskory/core/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace diskory::detail {
namespace {

// statEntries looks at the stop flag after this many entries, so a stop is not held up by one
// huge folder.
constexpr std::size_t kStopCheckEntries = 4096;
// A chunk of a shared StatJob takes about a millisecond, so helpers come and go often enough.
constexpr std::size_t kStatChunkEntries = 256;

bool isSelfOrParent(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A folder's own size counts nowhere, so one the listing calls a folder needs no stat (its device
// is read once it is opened).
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

} // namespace

EntriesRead readEntries(int fd, bool withFiles, const std::atomic<bool>* stop, FolderEntries& out)
{
    out.entries.clear();
    out.names.clear();
    if (fd < 0)
        return EntriesRead::Unreadable;
    for (;;) {
        const ssize_t bytes = ::getdents64(fd, out.direntBuffer.data(), out.direntBuffer.size());
        if (bytes == 0)
            return EntriesRead::Complete;
        if (bytes < 0) {
            if (errno == EINTR)
                continue;
            out.entries.clear();  // counts as empty, as if it could not be opened
            return EntriesRead::Unreadable;
        }
        for (ssize_t offset = 0; offset < bytes;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(out.direntBuffer.data() + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (isSelfOrParent(name))
                continue;
            const unsigned char type = entry->d_type;
            // A dot folder adds nothing and is not entered.
            if (isDotName(name) && type == DT_DIR)
                continue;
            if (!withFiles && type != DT_DIR && type != DT_UNKNOWN)
                continue;
            const std::size_t length = std::strlen(name);
            out.entries.push_back(ScratchEntry{static_cast<std::uint32_t>(out.names.size()),
                                               static_cast<std::uint32_t>(length), 0, type});
            out.names.append(name, length + 1);
        }
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return EntriesRead::Stopped;
    }
}

bool statEntries(int fd, FolderEntries& out, const std::atomic<bool>* stop)
{
    const std::size_t count = out.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        statEntry(fd, out.names.data(), out.entries[i]);
        if (stop != nullptr && (i + 1) % kStopCheckEntries == 0 && stop->load(std::memory_order_relaxed))
            return false;
    }
    return true;
}

void statChunks(StatJob& job)
{
    for (;;) {
        const std::size_t first = job.next.fetch_add(kStatChunkEntries, std::memory_order_relaxed);
        if (first >= job.count)
            return;
        const std::size_t last = std::min(job.count, first + kStatChunkEntries);
        for (std::size_t i = first; i < last; ++i)
            statEntry(job.fd, job.names, job.entries[i]);
    }
}

} // namespace diskory::detail
