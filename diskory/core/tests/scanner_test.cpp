#include "diskory/core/scanner.h"

#include "diskory/core/size_text.h"
#include "qt_printers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace diskory {
namespace {

// A folder tree built for one test in a temporary folder.
class Tree {
public:
    Tree() { EXPECT_TRUE(m_dir.isValid()); }
    // Names that are not UTF-8 defeat QTemporaryDir's own removal: take the tree down by bytes.
    ~Tree()
    {
        ::nftw(QFile::encodeName(m_dir.path()).constData(),
               [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    [[nodiscard]] QString root() const { return m_dir.path(); }
    [[nodiscard]] QByteArray bytes(const char* relative) const
    {
        return QFile::encodeName(m_dir.path()) + '/' + relative;
    }

    // Every folder on the way is made; names are bytes, not necessarily UTF-8.
    void folder(const char* relative) const
    {
        const QByteArray path = bytes(relative);
        for (qsizetype slash = path.indexOf('/', QFile::encodeName(m_dir.path()).size() + 1); ;
             slash = path.indexOf('/', slash + 1)) {
            const QByteArray part = slash < 0 ? path : path.left(slash);
            ASSERT_TRUE(::mkdir(part.constData(), 0755) == 0 || errno == EEXIST) << part.constData();
            if (slash < 0)
                break;
        }
    }

    // A file of `size` bytes (sparse: nothing is written).
    void file(const char* relative, std::int64_t size) const
    {
        if (std::strchr(relative, '/') != nullptr) {
            const std::string path(relative);
            folder(path.substr(0, path.rfind('/')).c_str());
        }
        const int fd = ::open(bytes(relative).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << relative;
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }

    void link(const char* relative, const char* target) const
    {
        ASSERT_EQ(::symlink(target, bytes(relative).constData()), 0) << relative;
    }

private:
    QTemporaryDir m_dir;
};

using Row = std::tuple<QString, int, QString, QString>;  // path, code, size text, caption

std::vector<Row> rowsOf(const ScanResult& result)
{
    std::vector<Row> rows;
    for (const CatalogueEntry& e : result.Rows)
        rows.emplace_back(e.Path, e.StateIndex, e.Size, e.Caption);
    return rows;
}

ScanResult scan(const QString& path, int depth = 2, bool onlyDirectories = true, unsigned threads = 1)
{
    ScanInput input;
    input.ScanPath = path;
    input.SearchDepth = depth;
    input.OnlyDirectories = onlyDirectories;
    input.Threads = threads;
    std::atomic<bool> stop{false};
    return FolderScanner(input).run(stop);
}

// The A/B/S example: A and B each hold files and a subfolder S, with files at the top too.
class ExampleTree : public testing::Test {
protected:
    void SetUp() override
    {
        tree.folder("A/S");
        tree.folder("B/S");
        tree.file("top.txt", 7000);  // in no folder's total
        tree.file("A/a1", 100);
        tree.file("A/a2", 2000);
        tree.file("A/S/s", 3000);
        tree.file("B/b", 1 << 20);
        tree.file("B/S/s", 512);
    }

    Tree tree;
    const std::int64_t sizeA = 100 + 2000 + 3000;
    const std::int64_t sizeB = (1 << 20) + 512;
};

TEST_F(ExampleTree, FoldersOnlyWithDefaultDepth)
{
    const ScanResult result = scan(tree.root());
    EXPECT_TRUE(result.Scanned);
    EXPECT_FALSE(result.Stopped);
    EXPECT_EQ(result.Path, tree.root() + "/");
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, SizeText(sizeA), "A"},
                                  {"/A/S", 6, "3KB", "S"},
                                  {"/B", 2, SizeText(sizeB), "B"},
                                  {"/B/S", 6, "512Byte", "S"},
                              }));
    EXPECT_EQ(result.TotalSize, sizeA + sizeB);
    EXPECT_EQ(result.DirCount, 3);
    EXPECT_EQ(ScanCaption("diskory", result), "diskory [" + tree.root() + "/ (" + SizeText(sizeA + sizeB) + ")]");
}

TEST_F(ExampleTree, DepthOneListsTheStartFolderOnly)
{
    const ScanResult result = scan(tree.root(), 1);
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, SizeText(sizeA), "A"},
                                  {"/B", 2, SizeText(sizeB), "B"},
                              }));
    EXPECT_EQ(result.DirCount, 1);
    EXPECT_EQ(result.TotalSize, sizeA + sizeB);
}

TEST_F(ExampleTree, FilesModeGivesFileRowsAndTopLevelHeadlines)
{
    const ScanResult result = scan(tree.root() + "/", 3, false);
    EXPECT_EQ(result.Path, tree.root() + "/");
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, SizeText(sizeA), "A"},
                                  {"/A/a1", 6, "100Byte", "a1"},
                                  {"/A/a2", 6, "2KB", "a2"},
                                  {"/A/S", 6, "3KB", "S"},
                                  {"/A/S/s", 6, "3KB", "s"},
                                  {"/B", 2, "1MB", "B"},
                                  {"/B/b", 6, "1024KB", "b"},
                                  {"/B/S", 6, "512Byte", "S"},
                                  {"/B/S/s", 6, "512Byte", "s"},
                                  {"/top.txt", 6, "7KB", "top.txt"},
                              }));
    EXPECT_EQ(result.TotalSize, sizeA + sizeB);
    EXPECT_EQ(result.DirCount, 5);
}

TEST_F(ExampleTree, SameCatalogueWithOneThreadAndWithMany)
{
    // A wider tree, so several readers really share the work, and enough rows for several
    // threads to make them. The wide folders have enough entries for idle readers to help with
    // their stats, and among them subfolders and dot names.
    for (int i = 0; i < 9000; ++i)
        tree.file(("W/wide/n" + std::to_string(i)).c_str(), i);
    for (int i = 0; i < 3000; ++i)
        tree.file(("W/wide2/" + std::string(i % 7 == 0 ? "." : "") + "m" + std::to_string(i)).c_str(), 3 * i);
    for (int i = 0; i < 30; ++i) {
        tree.file(("W/wide/sub" + std::to_string(i) + "/z").c_str(), 5 * i);
        tree.folder(("W/wide2/.dot" + std::to_string(i) + "/q").c_str());
    }
    for (int i = 0; i < 40; ++i) {
        const std::string folder = "W/f" + std::to_string(i);
        tree.folder((folder + "/g/h").c_str());
        tree.file((folder + "/x").c_str(), i * 37);
        tree.file((folder + "/g/h/y").c_str(), i * 1001);
    }
    for (bool onlyDirectories : {true, false}) {
        for (int depth : {1, 2, 4, 100}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " folders only " << onlyDirectories);
            const ScanResult one = scan(tree.root(), depth, onlyDirectories, 1);
            const ScanResult many = scan(tree.root(), depth, onlyDirectories, 8);
            EXPECT_EQ(rowsOf(one), rowsOf(many));
            EXPECT_EQ(one.TotalSize, many.TotalSize);
            EXPECT_EQ(one.DirCount, many.DirCount);
        }
    }
}

TEST(Scanner, DotNamesGetNoRowsButDotFilesCount)
{
    Tree tree;
    tree.folder("home/.cache/deep");
    tree.file("home/.cache/deep/big", 50000);
    tree.file("home/.profile", 300);
    tree.file("home/plain", 200);
    tree.folder(".hidden");
    tree.file(".hidden/x", 99999);
    const ScanResult result = scan(tree.root(), 3, false);
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/home", 2, "500Byte", "home"},
                                  {"/home/plain", 6, "200Byte", "plain"},
                              }));
    EXPECT_EQ(result.TotalSize, 500);
    EXPECT_EQ(result.DirCount, 2);
}

TEST(Scanner, SymbolicLinksAreEntriesOfTheirOwnAndNeverFollowed)
{
    Tree tree;
    tree.folder("real/sub");
    tree.file("real/sub/data", 4000);
    tree.link("real/loop", "..");            // a loop back up the tree
    tree.link("real/self", ".");             // a loop onto itself
    tree.link("linked", "real");              // a link to a folder
    tree.link("dangling", "does/not/exist");  // a link to nothing
    const ScanResult result = scan(tree.root(), 100, false);
    const std::int64_t linkSizes = 2 + 1;  // a link's own size is the length of its target
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/dangling", 6, "14Byte", "dangling"},
                                  {"/linked", 6, "4Byte", "linked"},
                                  {"/real", 2, SizeText(4000 + linkSizes), "real"},
                                  {"/real/loop", 6, "2Byte", "loop"},
                                  {"/real/self", 6, "1Byte", "self"},
                                  {"/real/sub", 6, "4KB", "sub"},
                                  {"/real/sub/data", 6, "4KB", "data"},
                              }));
    EXPECT_EQ(result.TotalSize, 4000 + linkSizes);

    // A start path that is itself a link is followed.
    const ScanResult viaLink = scan(tree.root() + "/linked", 2, false);
    EXPECT_EQ(viaLink.Path, tree.root() + "/linked/");
    ASSERT_EQ(viaLink.Rows.count(), 4u);
    EXPECT_EQ(viaLink.Rows[0].Path, "/loop");
}

TEST(Scanner, FolderSwappedForALinkWhileScanningIsNotFollowed)
{
    Tree outside;
    outside.file("secret/deeper/big", 99999);
    Tree tree;
    tree.file("A/a", 10);
    tree.file("A/S/s", 20);
    tree.file("A/S/deeper/d", 30);
    ScanInput input;
    input.ScanPath = tree.root();
    input.SearchDepth = 4;
    input.Threads = 1;
    FolderScanner scanner(input);
    scanner.setFolderObserver([&](const QString& folder) {
        // A/S was read as a folder; before its subfolder is opened, A/S becomes a link to a tree
        // outside. The path to the subfolder now runs through the link, which must not lead there.
        if (folder == "A/S/deeper/") {
            ASSERT_EQ(::rename(tree.bytes("A/S").constData(), tree.bytes("moved").constData()), 0);
            ASSERT_EQ(::symlink(outside.bytes("secret").constData(), tree.bytes("A/S").constData()), 0);
        }
    });
    std::atomic<bool> stop{false};
    const ScanResult result = scanner.run(stop);
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, "30Byte", "A"},
                                  {"/A/S", 6, "20Byte", "S"},
                                  {"/A/S/deeper", 6, "0Byte", "deeper"},
                              }));
}

TEST(Scanner, SizesAreSixtyFourBit)
{
    Tree tree;
    tree.folder("iso");
    const std::int64_t fiveGiB = std::int64_t{5} << 30;
    tree.file("iso/disc.img", fiveGiB);  // sparse: takes no room on disk
    const ScanResult result = scan(tree.root(), 2, false);
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/iso", 2, "5120MB", "iso"},
                                  {"/iso/disc.img", 6, "5120MB", "disc.img"},
                              }));
    EXPECT_EQ(result.TotalSize, fiveGiB);
}

TEST(Scanner, NamesWithBlanksMarkupAndInvalidUtf8)
{
    Tree tree;
    tree.folder("a b & <c>");
    tree.file("a b & <c>/x y", 10);
    tree.folder("bad\xff\xfe" "name");
    tree.file("bad\xff\xfe" "name/e\xe2\x82", 20);  // a sequence cut short: two bad bytes
    tree.file("caf\xc3\xa9", 5);                     // valid UTF-8 stays as it is
    const ScanResult result = scan(tree.root(), 2, false);
    const QString bad = QString::fromUtf8("bad\uFFFD\uFFFDname");
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/a b & <c>", 2, "10Byte", "a b & <c>"},
                                  {"/a b & <c>/x y", 6, "10Byte", "x y"},
                                  {"/" + bad, 2, "20Byte", bad},
                                  {"/" + bad + "/e\uFFFD\uFFFD", 6, "20Byte", QString::fromUtf8("e\uFFFD\uFFFD")},
                                  {QString::fromUtf8("/caf\u00e9"), 6, "5Byte", QString::fromUtf8("caf\u00e9")},
                              }));
}

TEST(Scanner, DecodeFileNameReplacesEachBadByte)
{
    const struct {
        const char* bytes;
        const char16_t* text;
    } cases[] = {
        {"plain", u"plain"},
        {"\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"\xff", u"\uFFFD"},
        {"a\xe2\x82", u"a\uFFFD\uFFFD"},
        {"\xc0\xaf", u"\uFFFD\uFFFD"},          // overlong "/"
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\x80x", u"\uFFFDx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(decodeFileName(c.bytes), QString::fromUtf16(c.text));
    }
}

TEST(Scanner, WildcardsMatchAsMasksDo)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.*", "README", true}, {"*.*", "a.b.c", true},    {"*", "x", true},
        {"*.txt", "a.txt", true}, {"*.txt", "a.TXT", true}, {"*.txt", "a.txt.gz", false},
        {"a?c", "abc", true},     {"a?c", "ac", false},     {"a*.*", "abc", true},
        {"b*", "abc", false},     {"", "abc", false},       {"*a*b*c*", "xxaxxbxxcxx", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.name);
        EXPECT_EQ(matchesWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.matches);
    }
}

TEST(Scanner, WildcardChoosesRowsBelowTheStartButNotWhatIsSummed)
{
    Tree tree;
    tree.folder("A/docs");
    tree.folder("A/pics");
    tree.file("A/notes.txt", 10);
    tree.file("A/image.png", 20);
    tree.file("A/pics/more.txt", 40);
    tree.file("top.png", 80);
    ScanInput input;
    input.ScanPath = tree.root();
    input.OnlyDirectories = false;
    input.Wildcard = "*.txt";
    input.SearchDepth = 3;
    std::atomic<bool> stop{false};
    const ScanResult result = FolderScanner(input).run(stop);
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, "70Byte", "A"},
                                  {"/A/notes.txt", 6, "10Byte", "notes.txt"},
                                  {"/A/pics/more.txt", 6, "40Byte", "more.txt"},
                                  {"/top.png", 6, "80Byte", "top.png"},
                              }));
    EXPECT_EQ(result.DirCount, 4);
}

TEST(Scanner, TreeThousandFoldersDeep)
{
    Tree tree;
    // Longer than PATH_MAX below the start, so the walk can never rely on one path.
    std::string path = "top";
    tree.folder("top");
    int fd = ::open(tree.bytes("top").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(::mkdirat(fd, "level", 0755), 0);
        const int next = ::openat(fd, "level", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int file = ::openat(fd, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::ftruncate(file, 12345), 0);
    ::close(file);
    ::close(fd);

    for (unsigned threads : {1u, 4u}) {
        const ScanResult result = scan(tree.root(), 100, false, threads);
        ASSERT_EQ(result.Rows.count(), 100u);  // top and 99 levels below it
        EXPECT_EQ(result.Rows[0].Path, "/top");
        EXPECT_EQ(result.Rows[0].Size, "12KB");
        EXPECT_EQ(result.Rows[99].Size, "12KB");
        EXPECT_EQ(result.DirCount, 100);
        EXPECT_EQ(result.TotalSize, 12345);
    }

    // QTemporaryDir cannot remove a tree this deep by path: pull it up one level at a time.
    const int top = ::open(tree.bytes("top").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(top, 0);
    for (;;) {
        const int level = ::openat(top, "level", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(level, 0);
        const bool deeper = ::renameat(level, "level", top, "next") == 0;
        if (!deeper)
            ::unlinkat(level, "bottom", 0);
        ::close(level);
        ASSERT_EQ(::unlinkat(top, "level", AT_REMOVEDIR), 0);
        if (!deeper)
            break;
        ASSERT_EQ(::renameat(top, "next", top, "level"), 0);
    }
    ::close(top);
}

TEST(Scanner, StartFolderMissingOrEmptyPath)
{
    Tree tree;
    const ScanResult missing = scan(tree.root() + "/nothing-here");
    EXPECT_TRUE(missing.Scanned);
    EXPECT_TRUE(missing.Rows.empty());
    EXPECT_EQ(missing.DirCount, 1);
    EXPECT_EQ(missing.TotalSize, 0);
    EXPECT_EQ(missing.Path, tree.root() + "/nothing-here/");

    const ScanResult empty = scan(QString());
    EXPECT_FALSE(empty.Scanned);
    EXPECT_TRUE(empty.Rows.empty());
    EXPECT_EQ(empty.DirCount, 0);
}

TEST(Scanner, VanishingFolderCountsAsEmpty)
{
    Tree tree;
    tree.folder("A/gone/deeper");
    tree.file("A/gone/deeper/f", 5000);
    tree.file("A/kept", 10);
    ScanInput input;
    input.ScanPath = tree.root();
    input.SearchDepth = 3;
    input.Threads = 1;
    FolderScanner scanner(input);
    scanner.setFolderObserver([&](const QString& folder) {
        if (folder == "A/gone/")
            QDir(tree.root() + "/A/gone").removeRecursively();
    });
    std::atomic<bool> stop{false};
    const ScanResult result = scanner.run(stop);
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, "10Byte", "A"},
                                  {"/A/gone", 6, "0Byte", "gone"},
                              }));
    EXPECT_EQ(result.DirCount, 3);
}

// Changes the calling thread's effective user only (the raw system call, unlike seteuid(), does
// not reach the other threads), so root's file access checks apply to it.
class ThreadUser {
public:
    explicit ThreadUser(uid_t uid) : m_ok(::syscall(SYS_setresuid, -1, uid, -1) == 0) {}
    ~ThreadUser()
    {
        if (m_ok)
            ::syscall(SYS_setresuid, -1, 0, -1);
    }
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    bool m_ok;
};

TEST(Scanner, UnreadableFolderCountsAsEmpty)
{
    Tree tree;
    tree.folder("A/locked/inner");
    tree.file("A/locked/inner/f", 5000);
    tree.file("A/locked/g", 700);
    tree.file("A/open", 10);
    ASSERT_EQ(::chmod(tree.root().toUtf8().constData(), 0755), 0);
    ASSERT_EQ(::chmod(tree.bytes("A/locked").constData(), 0), 0);

    ScanResult result;
    bool switched = true;
    if (::geteuid() == 0) {
        // Root reads every folder; scan as an ordinary user on a thread of its own.
        std::thread([&] {
            ThreadUser user(65534);
            switched = user.ok();
            if (switched)
                result = scan(tree.root(), 3, false, 1);
        }).join();
    } else {
        result = scan(tree.root(), 3, false, 1);
    }
    ::chmod(tree.bytes("A/locked").constData(), 0755);
    if (!switched)
        GTEST_SKIP() << "running as root and cannot act as another user";

    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, "10Byte", "A"},
                                  {"/A/locked", 6, "0Byte", "locked"},
                                  {"/A/open", 6, "10Byte", "open"},
                              }));
    EXPECT_EQ(result.DirCount, 3);  // the locked folder was listed, and found empty
}

TEST(Scanner, PseudoFileSystemMountKeepsItsRowWithNoSize)
{
    struct statfs fs;
    if (::statfs("/dev/pts", &fs) != 0 || fs.f_type != 0x1cd1)
        GTEST_SKIP() << "no devpts file system on /dev/pts";
    const ScanResult result = scan("/dev", 2, false, 1);
    bool found = false;
    for (const CatalogueEntry& row : result.Rows) {
        EXPECT_FALSE(row.Path.startsWith("/pts/")) << qPrintable(row.Path);
        if (row.Path == "/pts") {
            found = true;
            EXPECT_EQ(row.Size, "0Byte");
            EXPECT_EQ(row.StateIndex, 2);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ExampleTree, StopWhileListingFinishesThatFolderOnly)
{
    // Stop as soon as the first of A and B begins its listing: it still gets its rows, nothing
    // else is listed, and no tree sum completes, since every folder after the stop is skipped.
    ScanInput input;
    input.ScanPath = tree.root();
    input.OnlyDirectories = false;
    input.SearchDepth = 3;
    input.Threads = 1;
    std::atomic<bool> stop{false};
    FolderScanner scanner(input);
    QString first;
    scanner.setFolderObserver([&](const QString& folder) {
        if (!folder.isEmpty() && first.isEmpty()) {
            first = folder;
            stop = true;
        }
    });
    const ScanResult result = scanner.run(stop);
    EXPECT_TRUE(result.Stopped);
    const std::vector<Row> expected = first == "A/" ? std::vector<Row>{
                                                          {"/A", 2, "0Byte", "A"},
                                                          {"/A/a1", 6, "100Byte", "a1"},
                                                          {"/A/a2", 6, "2KB", "a2"},
                                                          {"/A/S", 6, "0Byte", "S"},
                                                          {"/B", 2, "0Byte", "B"},
                                                          {"/top.txt", 6, "7KB", "top.txt"},
                                                      }
                                                    : std::vector<Row>{
                                                          {"/A", 2, "0Byte", "A"},
                                                          {"/B", 2, "0Byte", "B"},
                                                          {"/B/b", 6, "1024KB", "b"},
                                                          {"/B/S", 6, "0Byte", "S"},
                                                          {"/top.txt", 6, "7KB", "top.txt"},
                                                      };
    EXPECT_EQ(rowsOf(result), expected);
    EXPECT_EQ(result.TotalSize, 0);
    EXPECT_EQ(result.DirCount, 2);
}

TEST_F(ExampleTree, StopAfterOneTreeKeepsTheSumsThatCompleted)
{
    // Depth 1: A and B are read only for their sizes. Stopping when B's tree begins leaves A's
    // sum whole (when A was read first) and B's at 0Byte.
    ScanInput input;
    input.ScanPath = tree.root();
    input.SearchDepth = 1;
    input.Threads = 1;
    std::atomic<bool> stop{false};
    std::vector<QString> order;
    FolderScanner scanner(input);
    scanner.setFolderObserver([&](const QString& folder) {
        order.push_back(folder);
        if (folder == "B/")
            stop = true;
    });
    const ScanResult result = scanner.run(stop);
    const bool aFirst = std::find(order.begin(), order.end(), "A/S/") != order.end();
    const std::int64_t expectedA = aFirst ? sizeA : 0;
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, SizeText(expectedA), "A"},
                                  {"/B", 2, "0Byte", "B"},
                              }));
    EXPECT_EQ(result.TotalSize, expectedA);
    EXPECT_EQ(result.DirCount, 1);
}

TEST_F(ExampleTree, StopBeforeTheStartListsNothing)
{
    ScanInput input;
    input.ScanPath = tree.root();
    std::atomic<bool> stop{true};
    const ScanResult result = FolderScanner(input).run(stop);
    EXPECT_TRUE(result.Rows.empty());
    EXPECT_EQ(result.DirCount, 0);
    EXPECT_TRUE(result.Stopped);
}

TEST_F(ExampleTree, FailureOnAnyReaderEndsTheScanForAll)
{
    for (int i = 0; i < 64; ++i)
        tree.folder(("many/f" + std::to_string(i) + "/g").c_str());
    ScanInput input;
    input.ScanPath = tree.root();
    input.Threads = 8;
    FolderScanner scanner(input);
    scanner.setFolderObserver([](const QString& folder) {
        if (folder == "many/f40/")
            throw std::runtime_error("out of memory");
    });
    std::atomic<bool> stop{false};
    EXPECT_THROW((void)scanner.run(stop), std::runtime_error);
}

TEST_F(ExampleTree, ProgressReportsListedFolders)
{
    ScanInput input;
    input.ScanPath = tree.root();
    input.SearchDepth = 3;
    input.Threads = 1;
    std::vector<ScanProgress> reports;
    FolderScanner scanner(input);
    scanner.setProgressCallback([&](const ScanProgress& p) { reports.push_back(p); }, std::chrono::milliseconds(0));
    std::atomic<bool> stop{false};
    const ScanResult result = scanner.run(stop);
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].FoldersListed, reports[i - 1].FoldersListed);
    EXPECT_LE(reports.back().FoldersListed, result.DirCount);
    EXPECT_EQ(result.DirCount, 5);
    for (const ScanProgress& p : reports) {
        EXPECT_TRUE(p.CurrentFolder.startsWith(tree.root() + "/")) << qPrintable(p.CurrentFolder);
        EXPECT_TRUE(p.CurrentFolder.endsWith("/"));
    }
}

} // namespace
} // namespace diskory
