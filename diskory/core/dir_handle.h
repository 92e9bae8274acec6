#pragma once
// Folder handles for the scanner: an owned file descriptor, opening a folder below another without
// following symbolic links, and telling kernel pseudo file systems apart. Private to diskory/core;
// every function is safe on any thread.

#include <unistd.h>

#include <string>
#include <utility>

namespace diskory::detail {

// Owns one file descriptor and closes it.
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

// Opens a folder below `base` by its relative path without following any symbolic link on the
// way, even one that replaced a folder after it was found. Returns the new descriptor or -1.
[[nodiscard]] int openBeneath(int base, const char* path, int flags);

// The same for a relative path of any length, opened in pieces below PATH_MAX (the kernel refuses
// longer ones). The path's bytes are changed while it works and restored before it returns.
[[nodiscard]] int openRelative(int base, std::string& path, int flags);

// Whether a statfs f_type is that of a kernel pseudo file system (proc, sysfs, cgroup, ...), whose
// mount points the scanner does not enter.
[[nodiscard]] bool isPseudoFileSystem(long type);

} // namespace diskory::detail
