#include "common/interrupt_cleanup.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

// A slot's life: free → being written (by one registering thread) → ready → free again when the
// save forgets it, or claimed by a signal handler, which is the last thing the process does.
enum SlotState : int { kFree, kWriting, kReady, kClaimed };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kInterruptCleanupPathBytes];
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

// Zero-initialised static storage: nothing here runs a constructor the handler could race with.
std::array<Slot, kInterruptCleanupSlots> g_slots;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void removeAndRaiseAgain(int signalNumber)
{
    const int savedErrno = errno;
    for (Slot& slot : g_slots) {
        int ready = kReady;
        if (slot.state.compare_exchange_strong(ready, kClaimed, std::memory_order_acquire))
            (void)::unlink(slot.path);
    }
    // Blocked while this handler runs, the signal raised again is delivered as it returns, now
    // with its default action: the process ends by it.
    (void)std::signal(signalNumber, SIG_DFL);
    (void)std::raise(signalNumber);
    errno = savedErrno;
}

} // namespace

void installInterruptCleanup()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signalNumber : kSignals) {
            struct sigaction current {};
            if (::sigaction(signalNumber, nullptr, &current) != 0)
                continue;
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = removeAndRaiseAgain;
            sigemptyset(&action.sa_mask);
            for (const int other : kSignals)
                sigaddset(&action.sa_mask, other);
            action.sa_flags = SA_RESTART;
            (void)::sigaction(signalNumber, &action, nullptr);
        }
    });
}

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path)
{
    if (path.empty())
        return;
    installInterruptCleanup();
    if (path.front() == '/') {
        take(path);
        return;
    }
    char folder[kInterruptCleanupPathBytes];
    if (::getcwd(folder, sizeof folder) == nullptr)
        return;
    take(std::string(folder) + "/" + path);
}

RemoveOnInterrupt RemoveOnInterrupt::forOpenFile(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::string name(kInterruptCleanupPathBytes, '\0');
    const ssize_t length = ::readlink(link, name.data(), name.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= name.size() || name.front() != '/')
        return {};
    name.resize(static_cast<std::size_t>(length));
    // An unnamed file reads as "/folder/#inode (deleted)", which names nothing or something else.
    struct stat byName {};
    struct stat open {};
    if (::lstat(name.c_str(), &byName) != 0 || ::fstat(fd, &open) != 0 || !S_ISREG(byName.st_mode) ||
        byName.st_dev != open.st_dev || byName.st_ino != open.st_ino)
        return {};
    return RemoveOnInterrupt(name);
}

RemoveOnInterrupt::RemoveOnInterrupt(RemoveOnInterrupt&& other) noexcept : m_slot(other.m_slot)
{
    other.m_slot = -1;
}

RemoveOnInterrupt& RemoveOnInterrupt::operator=(RemoveOnInterrupt&& other) noexcept
{
    if (this != &other) {
        forget();
        m_slot = other.m_slot;
        other.m_slot = -1;
    }
    return *this;
}

void RemoveOnInterrupt::take(const std::string& absolutePath) noexcept
{
    if (absolutePath.size() >= kInterruptCleanupPathBytes)
        return;
    for (std::size_t i = 0; i < g_slots.size(); ++i) {
        Slot& slot = g_slots[i];
        int expected = kFree;
        if (!slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire))
            continue;
        std::memcpy(slot.path, absolutePath.c_str(), absolutePath.size() + 1);
        slot.state.store(kReady, std::memory_order_release);
        m_slot = static_cast<int>(i);
        return;
    }
}

void RemoveOnInterrupt::forget() noexcept
{
    if (m_slot < 0)
        return;
    // A slot that a handler has claimed stays so: the process is ending.
    int ready = kReady;
    (void)g_slots[static_cast<std::size_t>(m_slot)].state.compare_exchange_strong(ready, kFree,
                                                                                  std::memory_order_release);
    m_slot = -1;
}

std::vector<std::string> pathsToRemoveOnInterrupt()
{
    std::vector<std::string> paths;
    for (const Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kReady)
            paths.emplace_back(slot.path);
    return paths;
}

} // namespace common
