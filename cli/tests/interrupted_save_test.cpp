// A save ended by SIGTERM, SIGINT or SIGHUP leaves nothing in the target's folder, and the program
// ends by that signal. Each program is started as a shell would start it, caught while its save is
// under way (its temporary file is there, or it has a file open there), and sent the signal.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Starts program with arguments, its output thrown away and the three signals at their default
// action whatever this process inherited (a background job has SIGINT ignored).
pid_t spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Whether pid has a file in folder open, by name or as an unnamed O_TMPFILE ("folder/#123 (deleted)").
bool writesInto(pid_t pid, const fs::path& folder)
{
    std::error_code error;
    const std::string prefix = folder.string() + "/";
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(fd.path(), error);
        if (!error && target.string().starts_with(prefix))
            return true;
    }
    return false;
}

// Runs the program until its save has begun in folder (a file there, or one open there), sends
// the signal and waits for the end. False when the save was never seen.
bool interruptSave(const std::vector<std::string>& arguments, const fs::path& folder, int signalNumber,
                   int& status)
{
    const pid_t pid = spawn(arguments);
    if (pid < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return false;
        seen = !fs::is_empty(folder) || writesInto(pid, folder);
        if (!seen)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(pid, seen ? signalNumber : SIGKILL);
    ::waitpid(pid, &status, 0);
    return seen;
}

class InterruptedSave : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/interrupted-save-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directory(m_root / "out");
    }
    void TearDown() override { fs::remove_all(m_root); }

    void expectEndedBySignalLeavingNothing(const std::vector<std::string>& arguments)
    {
        int status = 0;
        ASSERT_TRUE(interruptSave(arguments, m_root / "out", GetParam(), status))
            << "the save was over before it was seen";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam())
            << "wait status " << status << ", not ended by signal " << GetParam();
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(m_root / "out"))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{});
    }

    fs::path m_root;
};

// The 4.9 GB results file of every prime below 2^32 takes seconds to write.
TEST_P(InterruptedSave, VardelCliList)
{
    expectEndedBySignalLeavingNothing({VARDEL_CLI, "list", "4294967295", "-o", (m_root / "out" / "F").string()});
}

// A listing of the last 7 * 10^10 numbers below 2^64: its file is made before the count begins.
TEST_P(InterruptedSave, VardelCliListOfAnInterval)
{
    expectEndedBySignalLeavingNothing({VARDEL_CLI, "list", "18446744000000000000", "18446744073709551615", "-o",
                                       (m_root / "out" / "F").string()});
}

// The vardel dialog on the offscreen platform, saving the same file through its Save command on
// its helper thread (see vardel/ui/tests/save_probe.cpp).
TEST_P(InterruptedSave, VardelDialogSave)
{
    expectEndedBySignalLeavingNothing({VARDEL_SAVE_PROBE, (m_root / "out" / "primes.txt").string()});
}

// A catalogue of 400,000 rows written as an HTML page of about 40 MB.
TEST_P(InterruptedSave, DiskoryCliConvert)
{
    const fs::path catalogue = m_root / "big.dkx";
    {
        std::ofstream out(catalogue, std::ios::binary);
        out << "Content of \r\nMyCD\r\n1\r\n/x\r\n0\r\n15658734\r\n16777215\r\n10485760\r\n0\r\n12644592\r\n";
        for (int i = 0; i < 400000; ++i)
            out << "6\r\nfile-number-" << i << ".txt\r\n12KB\r\n/some/folder/file-number-" << i << ".txt\r\n";
    }
    expectEndedBySignalLeavingNothing(
        {DISKORY_CLI, "convert", catalogue.string(), "--format", "html", "-o", (m_root / "out" / "F.htm").string()});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedSave, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
