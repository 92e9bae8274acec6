#include "diskory/core/dir_handle.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace diskory::detail {
namespace {

// Relative paths longer than this are opened in pieces (the kernel refuses paths of PATH_MAX).
constexpr std::size_t kMaxPathPiece = PATH_MAX - 256;

// Kernel pseudo file systems: their mount points are not entered. Values of f_type from statfs.
constexpr long kPseudoFileSystems[] = {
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

std::atomic<bool> openat2Missing{false};

} // namespace

bool isPseudoFileSystem(long type)
{
    const auto unsignedType = static_cast<unsigned long>(type) & 0xffffffffu;
    return std::any_of(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems),
                       [&](long t) { return static_cast<unsigned long>(t) == unsignedType; });
}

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

int openRelative(int base, std::string& path, int flags)
{
    if (path.size() <= kMaxPathPiece)
        return openBeneath(base, path.c_str(), flags);
    Fd dir;
    std::size_t start = 0;
    for (;;) {
        const int from = dir.valid() ? dir.get() : base;
        if (path.size() - start <= kMaxPathPiece)
            return openBeneath(from, path.c_str() + start, flags);
        const std::size_t cut = path.rfind('/', start + kMaxPathPiece);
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

} // namespace diskory::detail
