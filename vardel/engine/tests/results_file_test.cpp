/*
 * Checks how a prime listing is saved as text, from the exact bytes of heading and rows to what is
 * on disk after a failed or cancelled save. The fixture gives each test an empty folder, and
 * listing its entries afterwards shows whether a temporary file stayed behind. Times built by at()
 * keep the "Saved on" line the same on each run. Failures are provoked with special devices,
 * missing folders and process limits; the limits are set in death-test children and end with them.
 */
#include "vardel/engine/listing.h"
#include "vardel/engine/results_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel {
namespace {

namespace fs = std::filesystem;

// Takes the date as people write it. std::tm counts years from 1900 and months from 0, so 1998, 3,
// 9 is stored as 98, 2, 9.
std::tm at(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Hands on the store without looking at the status, so it suits bounds whose listing is expected
// to complete. In a call such as saveResultsFile(file, *list(10), ...) the temporary pointer lives
// until the whole expression ends, which keeps the store alive during the save.
std::shared_ptr<const PrimeStore> list(std::uint32_t n)
{
    return listPrimes(n).primes;
}

// Reads bytes unchanged, so the \r\n line ends can be compared. A file that cannot be opened reads
// as an empty string.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ResultsFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test programs running side by side, and tests
        // within one program, out of each other's folders.
        m_dir = fs::temp_directory_path() /
                ("vardel-results-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of this name, and its files would
        // upset the checks of entries().
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        // The order in which a directory is iterated is unspecified; sorting makes the result
        // comparable with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

TEST(SavedOn, DatePicture)
{
    // Month, day and hour go without a leading zero, while minutes, seconds and the two-digit year
    // keep theirs: 2005 gives 05 and 7:05:09 keeps its 05.
    EXPECT_EQ(savedOnText(at(1998, 3, 9, 7, 5, 9)), "3/9/98 7:05:09");
    EXPECT_EQ(savedOnText(at(2005, 12, 31, 23, 59, 0)), "12/31/05 23:59:00");
    EXPECT_EQ(savedOnText(at(2000, 1, 1, 0, 0, 0)), "1/1/00 0:00:00");
}

TEST_F(ResultsFile, Golden)
{
    const fs::path file = m_dir / "primes.txt";
    // The save returns an error that is empty on success, hence ASSERT_FALSE for a save that
    // worked.
    ASSERT_FALSE(saveResultsFile(file, *list(10), 10, at(1998, 3, 9, 7, 5, 9)));
    EXPECT_EQ(readAll(file), "\t\t\tVardel\r\n"
                             "\r\n"
                             "\r\n"
                             "\t\tSaved on 3/9/98 7:05:09\r\n"
                             "\r\n"
                             "4 Prime Numbers upto 10\r\n"
                             "\r\n"
                             "(1)\t\t2\r\n"
                             "(2)\t\t3\r\n"
                             "(3)\t\t5\r\n"
                             "(4)\t\t7\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"primes.txt"}); // no temporary left
}

TEST_F(ResultsFile, EmptyRunHasOnlyTheHeading)
{
    const fs::path file = m_dir / "two.txt";
    // The bound itself is excluded, so a listing for 2 holds no primes and the file ends after the
    // blank line below the count.
    ASSERT_FALSE(saveResultsFile(file, *list(2), 2, at(2026, 12, 22, 4, 0, 1)));
    EXPECT_EQ(readAll(file), "\t\t\tVardel\r\n\r\n\r\n\t\tSaved on 12/22/26 4:00:01\r\n\r\n"
                             "0 Prime Numbers upto 2\r\n\r\n");
}

TEST_F(ResultsFile, CountLineNamesTheGivenNumberUnsigned)
{
    // The store goes up to 100 but the save is told 50. The count and the rows, ending in 97,
    // follow the store; the number given appears just in the heading.
    const auto hundred = list(100);
    const fs::path file = m_dir / "fifty.txt";
    ASSERT_FALSE(saveResultsFile(file, *hundred, 50, at(1998, 3, 9, 7, 5, 9)));
    const std::string text = readAll(file);
    EXPECT_NE(text.find("\r\n25 Prime Numbers upto 50\r\n\r\n(1)\t\t2\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("(25)\t\t97\r\n"));
    // 4294967295 is above the largest signed 32-bit value, so signed formatting would print it as
    // negative.
    EXPECT_TRUE(resultsHeading(203280221, 4294967295u, at(1998, 3, 9, 7, 5, 9))
                    .ends_with(":09\r\n\r\n203280221 Prime Numbers upto 4294967295\r\n\r\n"));
}

// Every row of a long run, formatted on one thread and on several, against a plain formatter: the
// pieces the threads format must join up exactly, and decimal carries must come out right.
TEST_F(ResultsFile, LongRunMatchesAPlainFormatterWithAnyThreadCount)
{
    const auto store = list(3000000);
    std::string expected = resultsHeading(store->count(), 3000000, at(1998, 3, 9, 7, 5, 9));
    // Rows are numbered from 1 while the store is indexed from 0, so prime(0) becomes "(1)\t\t2".
    for (std::size_t k = 0; k < store->count(); ++k)
        expected += "(" + std::to_string(k + 1) + ")\t\t" + std::to_string(store->prime(k)) + "\r\n";
    for (unsigned threads : {1u, 2u, 7u}) {
        SCOPED_TRACE(threads);
        const fs::path file = m_dir / ("t" + std::to_string(threads));
        ASSERT_FALSE(saveResultsFile(file, *store, 3000000, at(1998, 3, 9, 7, 5, 9), threads));
        // Compared as a bool so that a mismatch does not print two texts of several megabytes.
        ASSERT_TRUE(readAll(file) == expected);
    }
}

TEST_F(ResultsFile, ReplacesAnOldFileWholeAndKeepsItsMode)
{
    const fs::path file = m_dir / "old.txt";
    // Far longer than the new text, so old bytes left after it would make the ends_with check
    // fail.
    std::ofstream(file) << std::string(100000, 'x');
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(saveResultsFile(file, *list(3), 3, at(1998, 3, 9, 7, 5, 9)));
    EXPECT_TRUE(readAll(file).ends_with("1 Prime Numbers upto 3\r\n\r\n(1)\t\t2\r\n"));
    // A newly made file would get its mode from the process defaults; here the replaced file's
    // 0640 has to carry over.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ResultsFile, FollowsASymbolicLinkToItsFile)
{
    const fs::path real = m_dir / "real.txt";
    const fs::path link = m_dir / "link.txt";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    // Saved through the link's path: renaming onto that path would turn the link into a plain file
    // and leave real.txt with its old content.
    ASSERT_FALSE(saveResultsFile(link, *list(3), 3, at(1998, 3, 9, 7, 5, 9)));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(readAll(real).ends_with("(1)\t\t2\r\n"));
}

TEST_F(ResultsFile, FailuresNameTheFileAndTheReason)
{
    const auto store = list(1000);
    const std::tm when = at(1998, 3, 9, 7, 5, 9);

    // /dev/full can be opened but refuses each write with "no space left", which reaches the
    // disk-full case without filling a disk.
    auto full = saveResultsFile("/dev/full", *store, 1000, when);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->kind, SaveError::Kind::DiskFull);
    EXPECT_EQ(full->message, "Disk full while accessing /dev/full.");

    const std::string missing = (m_dir / "no-such-folder" / "p.txt").string();
    auto open = saveResultsFile(missing, *store, 1000, when);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->kind, SaveError::Kind::Open);
    EXPECT_EQ(open->message, "Failed to open " + missing);
    EXPECT_EQ(open->reason, "No such file or directory");

    auto folder = saveResultsFile(m_dir.string(), *store, 1000, when);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->kind, SaveError::Kind::Open);
    EXPECT_EQ(folder->reason, "Is a directory");

    // A device is written in place, never replaced.
    EXPECT_FALSE(saveResultsFile("/dev/null", *store, 1000, when));
    struct stat st {};
    // Had the save renamed a temporary file over the device, this would find a regular file.
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The two steps of a save: the temporary file exists, and is registered for removal by an
// interrupting signal, from the open until the file is in place; a cancel before the rename removes
// it and leaves the old file as it was; once the file is in place a cancel changes nothing.
TEST_F(ResultsFile, ASaveInTwoStepsKeepsItsTemporaryFileRegisteredAndCanBeCancelled)
{
    const fs::path file = m_dir / "primes.txt";
    std::ofstream(file) << "old content";
    const auto store = list(100);

    {
        ResultsFileSave cancelled(file);
        ASSERT_FALSE(cancelled.openError());
        // Copied now, because the path is still needed to check for the file after the cancel.
        const std::string temp = cancelled.temporaryPath();
        EXPECT_TRUE(fs::exists(temp));
        EXPECT_EQ(common::pathsToRemoveOnInterrupt(), std::vector<std::string>{temp});
        EXPECT_TRUE(cancelled.cancel());
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_TRUE(common::pathsToRemoveOnInterrupt().empty());
        // A write after the cancel must report Cancelled and leave the folder alone, not open a
        // new temporary file.
        const auto error = cancelled.write(*store, 100, at(1998, 3, 9, 7, 5, 9));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, SaveError::Kind::Cancelled);
        EXPECT_EQ(readAll(file), "old content");
        EXPECT_EQ(entries(), std::vector<std::string>{"primes.txt"});
    }

    {
        ResultsFileSave completed(file);
        EXPECT_FALSE(completed.write(*store, 100, at(1998, 3, 9, 7, 5, 9)));
        EXPECT_EQ(completed.rowsWritten(), 25u);
        // cancel() answers whether it stopped the save: true above, before the write, and false
        // here, where the file is already in place.
        EXPECT_FALSE(completed.cancel());
        EXPECT_TRUE(common::pathsToRemoveOnInterrupt().empty());
    }
    EXPECT_TRUE(readAll(file).ends_with("(25)\t\t97\r\n"));
    EXPECT_EQ(entries(), std::vector<std::string>{"primes.txt"});

    // A save opened and never written leaves nothing behind; one that cannot be opened makes nothing.
    { const ResultsFileSave dropped(m_dir / "new.txt"); }
    // The constructor does the opening, so the failure can be read from openError() without a call
    // to write().
    const ResultsFileSave missing(m_dir / "no-such-folder" / "p.txt");
    ASSERT_TRUE(missing.openError());
    EXPECT_EQ(missing.openError()->kind, SaveError::Kind::Open);
    EXPECT_EQ(entries(), std::vector<std::string>{"primes.txt"});
    EXPECT_TRUE(common::pathsToRemoveOnInterrupt().empty());
}

// A write that fails part-way (here the file-size limit) leaves the old file as it was and no
// temporary behind, and says why.
TEST_F(ResultsFile, AFailedWriteLeavesTheOldFileAsItWas)
{
    const fs::path file = m_dir / "keep.txt";
    std::ofstream(file) << "old content";
    // Large enough to cross the limit: the 664579 primes below 10000000 take at least 8 bytes a
    // row, over 5 MB against the 1 MB allowed.
    const auto store = list(10000000);
    // Going past the file-size limit raises SIGXFSZ, which would kill the child; with the signal
    // ignored, write fails with "File too large" instead. The child leaves through _exit, so
    // TearDown does not run there and the folder is still present for the parent's checks.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 1u << 20;
            setrlimit(RLIMIT_FSIZE, &limit);
            auto error = saveResultsFile(file, *store, 10000000, at(1998, 3, 9, 7, 5, 9));
            _exit(error && error->kind == SaveError::Kind::Write &&
                          error->message == "Failed to write " + file.string() + ": File too large"
                      ? 0
                      : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(readAll(file), "old content");
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.txt"});
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs in the death test's child: writes after all but the last few kilobytes of heap that the
// address-space limit allows have been taken, so that no buffer can be had but a message still can.
[[noreturn]] void writeUnderMemoryLimit(const PrimeStore& store)
{
    // Opened before the limit is set, so that the write under test is the first step that has to
    // cope without memory.
    const int fd = ::open("/dev/null", O_WRONLY);
    std::size_t pages = 0;
    // The first number in statm is the size of the address space in pages. Multiplied by the page
    // size, it lets the limit sit 4 MB above what the child already uses.
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + (4u << 20);
    setrlimit(RLIMIT_AS, &limit);
    static void* volatile taken = nullptr; // keeps the compiler from dropping the allocations
    // Takes blocks of 1 MB until none is left, then of 512, 256, 128 and 64 KB, filling the gaps
    // that the larger size could not use. The blocks are kept until the child exits, since freeing
    // them would give the write its buffers back.
    for (std::size_t size = 1u << 20; size >= (64u << 10); size /= 2) {
        do
            taken = std::malloc(size);
        while (taken != nullptr);
    }
    const auto error = writeResults(fd, "/dev/null", store, 10000000, at(1998, 3, 9, 7, 5, 9), 4);
    // The comparison needs a little heap of its own for the expected text, which is why the loop
    // above stops at 64 KB.
    _exit(error && error->kind == SaveError::Kind::Write &&
                  error->message == "Failed to write /dev/null: Cannot allocate memory"
              ? 0
              : 1);
}

TEST_F(ResultsFile, WithoutMemoryForItsBuffersTheWriteSaysSo)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
    // Listed before the child lowers its limit, so the memory for the primes is already in hand
    // and just the write runs short.
    const auto store = list(10000000);
    EXPECT_EXIT(writeUnderMemoryLimit(*store), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vardel
