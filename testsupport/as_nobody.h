#pragma once
// Runs a piece of a test in a child process as the user and group 65534, so that a permission
// denial shows although the suite runs as root. Run by an ordinary user, the child keeps that user,
// whom the fixture's modes (a folder or file without write permission) deny as well.
//
// The work runs in a forked copy of the test process and hands back one text; the test checks it
// in the parent, where the assertions count. The copy has only the calling thread: work that hands
// tasks to threads the parent had started (Qt's drawing pool) would wait for them for ever, so
// make windows in the parent and only act in the child. A child that does not end within a minute
// is killed.

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include <csignal>

#include <grp.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

constexpr uid_t kNobody = 65534;

// The text work returned, or nothing when the child could not take the user or did not end by
// itself with that text.
inline std::optional<std::string> runAsNobody(const std::function<std::string()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        const std::string text = work();
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n < 0 && errno != EINTR)
                ::_exit(3);
            done += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        // No destructors and no exit handlers: they belong to the parent.
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    bool timedOut = false;
    for (;;) {
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, 60000);
        if (polled == 0) {
            timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

} // namespace testsupport
