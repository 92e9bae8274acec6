// The folder scanner on generated trees, built once per run in a temporary folder and read warm
// from the cache: 16 x 16 x 16 leaf folders of 16 files each (69,904 entries), and a chain of
// 10,000 folders each holding one file (with and without a side folder at each level), beside
// `du -sb` of the same chain.

#include "diskory/core/scanner.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int kFanout = 16;
constexpr int kChainLevels = 10000;

extern "C" char** environ;

// Runs a program with its output thrown away; false when it could not be run or failed.
bool runQuietly(std::initializer_list<const char*> arguments)
{
    std::vector<char*> argv;
    for (const char* a : arguments)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return error == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const QString& generatedTree()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        const std::string base = QFile::encodeName(dir.path()).toStdString();
        char name[32];
        for (int a = 0; a < kFanout; ++a)
            for (int b = 0; b < kFanout; ++b)
                for (int c = 0; c < kFanout; ++c) {
                    std::snprintf(name, sizeof name, "/a%02d", a);
                    std::string path = base + name;
                    ::mkdir(path.c_str(), 0755);
                    std::snprintf(name, sizeof name, "/b%02d", b);
                    path += name;
                    ::mkdir(path.c_str(), 0755);
                    std::snprintf(name, sizeof name, "/folder %02d", c);
                    path += name;
                    ::mkdir(path.c_str(), 0755);
                    for (int f = 0; f < kFanout; ++f) {
                        std::snprintf(name, sizeof name, "/file-%02d.dat", f);
                        const int fd = ::open((path + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                        if (fd >= 0) {
                            if (::ftruncate(fd, (a * 7919 + b * 104729 + c * 31 + f * 977) % 1000003) != 0)
                                std::perror("ftruncate");
                            ::close(fd);
                        }
                    }
                }
        return dir.path();
    }();
    return root;
}

// chain/level/level/... 10,000 levels deep, each folder holding a file of 10 bytes and, with
// sides, an empty folder "side" beside the next level (which waits until the chain below has been
// read, so one reader needs more kept handles than any budget gives). Its path is far longer than
// PATH_MAX: each level is made below a handle of the one before.
const QString& generatedChain(bool sides)
{
    struct Chain {
        explicit Chain(bool sides)
        {
            path = dir.path() + QStringLiteral("/chain");
            const QByteArray top = QFile::encodeName(path);
            ::mkdir(top.constData(), 0755);
            int fd = ::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (int i = 0; i < kChainLevels && fd >= 0; ++i) {
                if (::mkdirat(fd, "level", 0755) != 0 || (sides && ::mkdirat(fd, "side", 0755) != 0))
                    std::perror("mkdirat");
                const int next = ::openat(fd, "level", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ::close(fd);
                fd = next;
                const int file = ::openat(fd, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (file < 0 || ::write(file, "0123456789", 10) != 10)
                    std::perror("file");
                if (file >= 0)
                    ::close(file);
            }
            if (fd >= 0)
                ::close(fd);
        }
        Chain(const Chain&) = delete;
        Chain& operator=(const Chain&) = delete;
        // No removal by path reaches the bottom of the chain; rm takes it down below handles.
        ~Chain() { runQuietly({"rm", "-rf", QFile::encodeName(path).constData()}); }

        QTemporaryDir dir;
        QString path;
    };
    static const Chain chain(false);
    static const Chain withSides(true);
    return sides ? withSides.path : chain.path;
}

// Arguments: threads (0: one per processor), files mode (0: folders only at depth 2, 1: files and
// folders at depth 100).
void BM_Scan(benchmark::State& state)
{
    diskory::ScanInput input;
    input.ScanPath = generatedTree();
    input.Threads = static_cast<unsigned>(state.range(0));
    input.OnlyDirectories = state.range(1) == 0;
    input.SearchDepth = state.range(1) == 0 ? 2 : 100;
    const diskory::FolderScanner scanner(input);
    const std::atomic<bool> stop{false};
    std::size_t rows = 0;
    for (auto _ : state) {
        const diskory::ScanResult result = scanner.run(stop);
        rows = result.Rows.count();
        benchmark::DoNotOptimize(result.TotalSize);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Scan)
    ->ArgNames({"threads", "files"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({0, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The chain at depth 100 (100 rows; the sums cover all 10,000 levels). Arguments: threads (0: one
// per processor), files mode (0: folders only, 1: files and folders), sides (1: a side folder at
// each level).
void BM_ScanChain(benchmark::State& state)
{
    diskory::ScanInput input;
    input.ScanPath = generatedChain(state.range(2) != 0);
    input.Threads = static_cast<unsigned>(state.range(0));
    input.OnlyDirectories = state.range(1) == 0;
    input.SearchDepth = 100;
    const diskory::FolderScanner scanner(input);
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        const diskory::ScanResult result = scanner.run(stop);
        benchmark::DoNotOptimize(result.TotalSize);
    }
}
BENCHMARK(BM_ScanChain)
    ->ArgNames({"threads", "files", "sides"})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 1})
    ->Args({0, 1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// `du -sb` of the same chain, process start included, for comparison. Argument: sides.
void BM_DuChain(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(generatedChain(state.range(0) != 0));
    for (auto _ : state) {
        if (!runQuietly({"du", "-sb", path.constData()})) {
            state.SkipWithError("du -sb failed");
            break;
        }
    }
}
BENCHMARK(BM_DuChain)->ArgName("sides")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DecodeFileName(benchmark::State& state)
{
    const std::string ascii = "libQt6Core.so.6.4.2";
    const std::string latin = "Caf\xc3\xa9 \xe2\x80\x93 r\xc3\xa9sum\xc3\xa9.pdf";
    const std::string broken = "bad\xff\xfe name \xe2\x82.txt";
    for (auto _ : state) {
        benchmark::DoNotOptimize(diskory::decodeFileName(ascii));
        benchmark::DoNotOptimize(diskory::decodeFileName(latin));
        benchmark::DoNotOptimize(diskory::decodeFileName(broken));
    }
}
BENCHMARK(BM_DecodeFileName);

} // namespace
