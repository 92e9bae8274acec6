// The folder scanner on a generated tree: 16 x 16 x 16 leaf folders of 16 files each (69,904
// entries), built once per run in a temporary folder and read warm from the cache.

#include "diskory/core/scanner.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFanout = 16;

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
