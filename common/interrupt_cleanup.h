#pragma once
// Temporary files that an interrupting signal removes before the program ends: the files a save
// writes beside its target until it renames them into place.
//
// On SIGTERM, SIGINT or SIGHUP the handler unlinks every file registered at that moment, then sets
// the signal back to its default action and raises it again, so the program ends by that signal as
// it would have without the handler (a shell sees 128 + the signal's number). The handler touches
// nothing but a fixed table of paths, atomics, unlink(), signal() and raise(), all safe in a signal
// handler, whichever thread it runs on.
//
// The handlers are installed once per process, by installInterruptCleanup() or by the first
// registration. A signal that is ignored or already has a handler of the program's own at that
// moment is left alone: `nohup` and a background job's ignored SIGINT keep working, and a program
// that handles a signal itself keeps doing so.
//
// SIGKILL cannot be caught: a save ended by it leaves its temporary file behind. A save that
// registers a name before it makes the file under it (with O_EXCL, so that the name is its own)
// leaves no moment uncovered; one that can register only after the file exists (forOpenFile) leaves
// the few instructions in between.
//
// Standard C++ and POSIX only.

#include <cstddef>
#include <string>
#include <vector>

namespace common {

// At most this many files are registered at once; a registration beyond them registers nothing.
inline constexpr std::size_t kInterruptCleanupSlots = 16;
// Bytes of one registered path, its terminating zero included; a longer path is not registered.
inline constexpr std::size_t kInterruptCleanupPathBytes = 4096;

// Installs the handlers for SIGTERM, SIGINT and SIGHUP where their action is the default one.
// Safe to call any number of times, from any thread.
void installInterruptCleanup();

// The registration of one temporary file for removal by an interrupting signal, for as long as
// this object lives or until forget(). Forgetting never removes the file: the save that made it
// renames or removes it itself.
class RemoveOnInterrupt {
public:
    RemoveOnInterrupt() noexcept = default;
    // Registers path, made absolute against the current folder if it is relative, so that a later
    // change of the current folder does not matter.
    explicit RemoveOnInterrupt(const std::string& path);
    // Registers the file open on fd under the name it has in the file system now
    // (/proc/self/fd), if that name still leads to this very file. A file without a name (made with
    // O_TMPFILE, which vanishes by itself when the program ends) is not registered.
    [[nodiscard]] static RemoveOnInterrupt forOpenFile(int fd);

    RemoveOnInterrupt(RemoveOnInterrupt&& other) noexcept;
    RemoveOnInterrupt& operator=(RemoveOnInterrupt&& other) noexcept;
    RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
    RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
    ~RemoveOnInterrupt() { forget(); }

    void forget() noexcept;
    // A file is registered: the table had room and the path fitted.
    [[nodiscard]] bool registered() const noexcept { return m_slot >= 0; }

private:
    void take(const std::string& absolutePath) noexcept;

    int m_slot = -1;
};

// The paths registered now, for tests.
[[nodiscard]] std::vector<std::string> pathsToRemoveOnInterrupt();

} // namespace common
