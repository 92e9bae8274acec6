/*
 * Checks common::RemoveOnInterrupt against real files in a temporary folder made for each test.
 * The signal tests register and raise in a child process, through EXPECT_EXIT, and the parent then
 * looks at which files are left. The other tests register in the test process itself and read the
 * result from registered() and pathsToRemoveOnInterrupt(). That list belongs to the process, so
 * these tests end with every registration destroyed.
 */
#include "common/interrupt_cleanup.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class InterruptCleanup : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X's, so this must be a writable array.
        char pattern[] = "/tmp/interrupt-cleanup-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path make(const char* name) const
    {
        const fs::path file = m_dir / name;
        std::ofstream(file) << "partial";
        return file;
    }

    fs::path m_dir;
};

// The signals that end a program from outside; each removes what is registered and then ends the
// process by that very signal, whichever thread it lands on.
TEST_F(InterruptCleanup, EachSignalRemovesTheRegisteredFilesAndEndsTheProcessByItself)
{
    // raise() signals the calling thread, so the last case runs the handler on a thread other than
    // the child's main one.
    const struct {
        int signalNumber;
        bool onAnotherThread;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signalNumber << (c.onAnotherThread ? " on a thread" : ""));
        const fs::path absolute = make("absolute.tmp");
        const fs::path relative = make("relative.tmp");
        const fs::path forgotten = make("forgotten.tmp");
        const fs::path kept = make("kept.tmp");
        // Exit code 3 means a chdir failed and 2 that the process outlived the signal; neither is
        // a death by the signal, so both fail the expectation.
        EXPECT_EXIT(
            {
                const common::RemoveOnInterrupt first(absolute.string());
                // A relative path counts from the folder current at registration.
                if (::chdir(m_dir.c_str()) != 0)
                    std::_Exit(3);
                const common::RemoveOnInterrupt second("relative.tmp");
                if (::chdir("/") != 0)
                    std::_Exit(3);
                common::RemoveOnInterrupt third(forgotten.string());
                third.forget();
                if (c.onAnotherThread)
                    std::thread([&] { std::raise(c.signalNumber); }).join();
                else
                    std::raise(c.signalNumber);
                std::_Exit(2);
            },
            testing::KilledBySignal(c.signalNumber), "");
        EXPECT_FALSE(fs::exists(absolute));
        EXPECT_FALSE(fs::exists(relative));
        // Both files outlive the signal: one was registered and then released by forget(), the
        // other was never registered.
        EXPECT_TRUE(fs::exists(forgotten));
        EXPECT_TRUE(fs::exists(kept));
        fs::remove(forgotten);
        fs::remove(kept);
    }
}

// A signal ignored (nohup) or handled by the program itself before the first registration keeps
// that action.
TEST_F(InterruptCleanup, ASignalThatIsIgnoredOrHandledAlreadyIsLeftAlone)
{
    const fs::path file = make("ignored.tmp");
    // SIGHUP comes first: had registration replaced the ignored action, the child would die there
    // and not reach the handler that exits with 7.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            std::signal(SIGINT, [](int) { std::_Exit(7); });
            const common::RemoveOnInterrupt registered(file.string());
            std::raise(SIGHUP);
            std::raise(SIGINT);
            std::_Exit(2);
        },
        testing::ExitedWithCode(7), "");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(InterruptCleanup, AnOpenFileIsRegisteredByItsNameOnlyWhenItHasOne)
{
    const fs::path named = make("named.tmp");
    const int fd = ::open(named.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        const auto registered = common::RemoveOnInterrupt::forOpenFile(fd);
        EXPECT_TRUE(registered.registered());
        EXPECT_EQ(common::pathsToRemoveOnInterrupt(), std::vector<std::string>{named.string()});
    }
    EXPECT_TRUE(common::pathsToRemoveOnInterrupt().empty());
    // Once unlinked, the file shows as "NAME (deleted)"; a file that happens to bear that name is
    // another one and stays unregistered.
    fs::remove(named);
    make("named.tmp (deleted)");
    EXPECT_FALSE(common::RemoveOnInterrupt::forOpenFile(fd).registered());
    ::close(fd);

    // O_TMPFILE opens a file that has no name in the folder. Some file systems refuse it, and this
    // part is then left out.
    const int unnamed = ::open(m_dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        const auto registered = common::RemoveOnInterrupt::forOpenFile(unnamed);
        EXPECT_FALSE(registered.registered());
        EXPECT_TRUE(common::pathsToRemoveOnInterrupt().empty());
        ::close(unnamed);
    }
}

TEST_F(InterruptCleanup, TheTableHasRoomForAFixedNumberOfFilesOfBoundedLength)
{
    // The vector relocates its elements as it grows; the refusal of one more path below shows that
    // relocated registrations still hold their slots.
    std::vector<common::RemoveOnInterrupt> held;
    for (std::size_t i = 0; i < common::kInterruptCleanupSlots; ++i) {
        held.emplace_back((m_dir / ("f" + std::to_string(i))).string());
        EXPECT_TRUE(held.back().registered());
    }
    EXPECT_FALSE(common::RemoveOnInterrupt((m_dir / "one-too-many").string()).registered());
    held.pop_back();
    EXPECT_TRUE(common::RemoveOnInterrupt((m_dir / "room-again").string()).registered());
    held.clear();
    // The slash makes the path one character longer than kInterruptCleanupPathBytes. The table was
    // emptied first, so a lack of slots cannot be what refuses it.
    EXPECT_FALSE(common::RemoveOnInterrupt("/" + std::string(common::kInterruptCleanupPathBytes, 'x')).registered());
    EXPECT_TRUE(common::pathsToRemoveOnInterrupt().empty());
}

} // namespace
