#include "diskory/core/scanner.h"

#include "diskory/core/dir_handle.h"
#include "diskory/core/size_text.h"
#include "qt_printers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace diskory {
namespace {

// A folder tree built for one test in a temporary folder.
class Tree {
public:
    Tree() { EXPECT_TRUE(m_dir.isValid()); }
    // In a folder of the caller's choice (a QTemporaryDir template); valid() tells whether it was made.
    explicit Tree(const QString& templatePath) : m_dir(templatePath) {}
    // Names that are not UTF-8 defeat QTemporaryDir's own removal: take the tree down by bytes.
    ~Tree()
    {
        ::nftw(QFile::encodeName(m_dir.path()).constData(),
               [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    [[nodiscard]] bool valid() const { return m_dir.isValid(); }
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

// handleBudget: see FolderScanner::setHandleBudget (negative: the scanner's own).
ScanResult scan(const QString& path, int depth = 2, bool onlyDirectories = true, unsigned threads = 1,
                int handleBudget = -1)
{
    ScanInput input;
    input.ScanPath = path;
    input.SearchDepth = depth;
    input.OnlyDirectories = onlyDirectories;
    input.Threads = threads;
    std::atomic<bool> stop{false};
    FolderScanner scanner(input);
    scanner.setHandleBudget(handleBudget);
    return scanner.run(stop);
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
    // And the same whether folders open below their parent's kept handle or, with the handles
    // spent (budget 0 keeps none), below the parent reached through ".." or by their path.
    for (bool onlyDirectories : {true, false}) {
        for (int depth : {1, 2, 4, 100}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " folders only " << onlyDirectories);
            const ScanResult one = scan(tree.root(), depth, onlyDirectories, 1);
            for (const auto& [threads, budget] : {std::pair{8u, -1}, {1u, 0}, {1u, 2}, {8u, 0}, {8u, 3}}) {
                SCOPED_TRACE(testing::Message() << threads << " threads, " << budget << " handles");
                const ScanResult other = scan(tree.root(), depth, onlyDirectories, threads, budget);
                EXPECT_EQ(rowsOf(one), rowsOf(other));
                EXPECT_EQ(one.TotalSize, other.TotalSize);
                EXPECT_EQ(one.DirCount, other.DirCount);
            }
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
    // A/S was read as a folder; before its subfolder is opened, A/S moves away and a link to a tree
    // outside takes its name. The subfolder is opened below the folder A/S was (kept open, or
    // reached again through ".." and checked to be the same), so it is the one that was listed,
    // which moved with A/S; nothing outside is reached. Opening it by its path instead would meet
    // the link, which is refused (FolderHandles.OpeningBelowAFolderRefusesEveryLink).
    for (const int handleBudget : {-1, 0}) {
        SCOPED_TRACE(testing::Message() << handleBudget << " handles");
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
        scanner.setHandleBudget(handleBudget);
        scanner.setFolderObserver([&](const QString& folder) {
            if (folder == "A/S/deeper/") {
                ASSERT_EQ(::rename(tree.bytes("A/S").constData(), tree.bytes("moved").constData()), 0);
                ASSERT_EQ(::symlink(outside.bytes("secret").constData(), tree.bytes("A/S").constData()), 0);
            }
        });
        std::atomic<bool> stop{false};
        const ScanResult result = scanner.run(stop);
        EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                      {"/A", 2, "60Byte", "A"},
                                      {"/A/S", 6, "50Byte", "S"},
                                      {"/A/S/deeper", 6, "30Byte", "deeper"},
                                  }));
    }
}

TEST(Scanner, FolderMovedWhileScanningNeverLeadsToAnother)
{
    // No handles kept: A/S/x and A/S/y open below A/S, reached from the folder read last through
    // "..". The first of them is read, then moved to the start folder before the second is opened:
    // its ".." is now the start folder, which holds a folder of the second's name too. That one is
    // not taken for it; the second is read where it was listed.
    Tree tree;
    tree.file("A/S/x/f", 100);
    tree.file("A/S/y/f", 200);
    tree.file("x/big", 99999);
    tree.file("y/big", 99999);
    ScanInput input;
    input.ScanPath = tree.root();
    input.SearchDepth = 4;
    input.Threads = 1;
    FolderScanner scanner(input);
    scanner.setHandleBudget(0);
    QString first;
    scanner.setFolderObserver([&](const QString& folder) {
        if (folder != "A/S/x/" && folder != "A/S/y/")
            return;
        if (first.isEmpty()) {
            first = folder;
            return;
        }
        const QByteArray from = tree.bytes(first.chopped(1).toUtf8().constData());
        ASSERT_EQ(::rename(from.constData(), tree.bytes("moved").constData()), 0);
    });
    std::atomic<bool> stop{false};
    const ScanResult result = scanner.run(stop);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                  {"/A", 2, "300Byte", "A"},
                                  {"/A/S", 6, "300Byte", "S"},
                                  {"/A/S/x", 6, "100Byte", "x"},
                                  {"/A/S/y", 6, "200Byte", "y"},
                                  {"/x", 2, SizeText(99999), "x"},
                                  {"/y", 2, SizeText(99999), "y"},
                              }));
}

TEST(FolderHandles, OpeningBelowAFolderRefusesEveryLink)
{
    Tree outside;
    outside.folder("secret/deeper");
    Tree tree;
    tree.folder("A/S/deeper");
    tree.link("A/L", outside.bytes("secret").constData());
    tree.link("A/up", "..");
    const int root = ::open(tree.bytes("").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    // A path longer than PATH_MAX, opened in pieces: "A/S/./././.../deeper".
    std::string longReal = "A/S";
    std::string longLinked = "A/L";
    while (longReal.size() < 3 * PATH_MAX) {
        longReal += "/.";
        longLinked += "/.";
    }
    longReal += "/deeper";
    longLinked += "/deeper";
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {"A/S/deeper", true}, {"A/L/deeper", false}, {"A/L", false},      {"A/up/A", false},
        {"A/S/../S", true},   {"A/../..", false},     {longReal, true},    {longLinked, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        std::string path = c.path;
        const int fd = detail::openRelative(root, path, O_RDONLY | O_DIRECTORY);
        EXPECT_EQ(fd >= 0, c.opens);
        EXPECT_EQ(path, c.path);  // given back as it was
        if (fd >= 0)
            ::close(fd);
    }
    ::close(root);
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

TEST(Scanner, SumsHoldAtTheLargestSizeInsteadOfWrapping)
{
    // Files of 2^63-1 bytes, the largest size there is: tmpfs makes them (sparse) for any user.
    constexpr std::int64_t kMax = INT64_MAX;
    Tree tree(QStringLiteral("/dev/shm/diskory-scanner-test-XXXXXX"));
    if (!tree.valid())
        GTEST_SKIP() << "no /dev/shm to make files of 2^63-1 bytes in";
    tree.folder("A");
    {
        const int fd = ::open(tree.bytes("A/x").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const bool made = ::ftruncate(fd, kMax) == 0;
        ::close(fd);
        if (!made)
            GTEST_SKIP() << "/dev/shm refuses a file of 2^63-1 bytes: " << std::strerror(errno);
    }
    tree.file("A/y", kMax);                         // a folder's own files
    tree.file("B/S/x", kMax);                       // the trees below a folder
    tree.file("B/T/y", kMax);
    tree.file("C/z", kMax);                         // the total of the top-level folders
    tree.file("D/small", 5);
    const QString max = SizeText(kMax);
    for (unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const ScanResult result = scan(tree.root(), 2, false, threads);
        EXPECT_EQ(rowsOf(result), (std::vector<Row>{
                                      {"/A", 2, max, "A"},
                                      {"/A/x", 6, max, "x"},
                                      {"/A/y", 6, max, "y"},
                                      {"/B", 2, max, "B"},
                                      {"/B/S", 6, max, "S"},
                                      {"/B/T", 6, max, "T"},
                                      {"/C", 2, max, "C"},
                                      {"/C/z", 6, max, "z"},
                                      {"/D", 2, "5Byte", "D"},
                                      {"/D/small", 6, "5Byte", "small"},
                                  }));
        EXPECT_EQ(result.TotalSize, kMax);
        EXPECT_EQ(ScanCaption("diskory", result), "diskory [" + tree.root() + "/ (" + max + ")]");
    }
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

// A chain top/level/level/... of `levels` folders below top, each of them and top holding a file
// "f" of fileSize bytes (sparse) and an empty folder "side" beside the next level, made below a
// handle of each folder: its path is far longer than PATH_MAX. Removed level by level, as nothing
// can remove it by path.
class Chain {
public:
    Chain(const Tree& tree, int levels, std::int64_t fileSize) : m_top(tree.bytes("top"))
    {
        EXPECT_EQ(::mkdir(m_top.constData(), 0755), 0);
        int fd = ::open(m_top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        for (int i = 0; fd >= 0; ++i) {
            const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            EXPECT_GE(file, 0);
            EXPECT_EQ(::ftruncate(file, fileSize), 0);
            ::close(file);
            EXPECT_EQ(::mkdirat(fd, "side", 0755), 0);
            if (i == levels)
                break;
            EXPECT_EQ(::mkdirat(fd, "level", 0755), 0);
            const int next = ::openat(fd, "level", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0)
            ::close(fd);
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    // Pulls the chain up one level at a time: top/level goes, top/level/level takes its place.
    ~Chain()
    {
        const int top = ::open(m_top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (top < 0)
            return;
        for (;;) {
            const int level = ::openat(top, "level", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (level < 0)
                break;
            const bool deeper = ::renameat(level, "level", top, "next") == 0;
            ::unlinkat(level, "f", 0);
            ::unlinkat(level, "side", AT_REMOVEDIR);
            ::close(level);
            if (::unlinkat(top, "level", AT_REMOVEDIR) != 0 || !deeper)
                break;
            if (::renameat(top, "next", top, "level") != 0)
                break;
        }
        ::unlinkat(top, "f", 0);
        ::unlinkat(top, "side", AT_REMOVEDIR);
        ::close(top);
    }

private:
    QByteArray m_top;
};

TEST(Scanner, TreeTenThousandFoldersDeep)
{
    // The rows stop at depth 100; the sums cover the whole chain. Each level holds 2 MiB, so the
    // row of the level with n levels in its tree reads 2n MB. The side folders wait beside the
    // chain until it has been read to its end, so on one thread they outlast any budget of kept
    // handles (budget 1 spends it at once).
    constexpr int kLevels = 10000;
    constexpr std::int64_t kFile = std::int64_t{2} << 20;
    Tree tree;
    const Chain chain(tree, kLevels, kFile);
    std::vector<Row> expected;
    QString path = "/top";
    std::vector<QString> sides;
    for (int i = 0; i < 100; ++i) {
        if (i > 0)
            path += "/level";
        expected.emplace_back(path, i == 0 ? 2 : 6, QString::number(2 * (kLevels + 1 - i)) + "MB", i == 0 ? "top" : "level");
        if (i < 99)
            sides.push_back(path + "/side");
    }
    for (auto it = sides.rbegin(); it != sides.rend(); ++it)  // "/top/level/side" before "/top/side"
        expected.emplace_back(*it, 6, "0Byte", "side");
    for (const auto& [threads, budget] : {std::pair{1u, -1}, {4u, -1}, {1u, 1}, {4u, 0}}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, " << budget << " handles");
        const ScanResult result = scan(tree.root(), 100, true, threads, budget);
        EXPECT_EQ(rowsOf(result), expected);
        EXPECT_EQ(result.DirCount, 1 + 99 + 98);  // the start, levels and sides down to depth 100
        EXPECT_EQ(result.TotalSize, (kLevels + 1) * kFile);
    }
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

// What a scan made in another process hands back.
struct ChildScan {
    bool ran = false;
    std::vector<Row> rows;
    std::int64_t totalSize = -1;
    std::int64_t dirCount = -1;
};

// Scans on one thread in a child process that acts as uid and gid 65534 when the tests run as
// root, so the file access checks an ordinary user meets apply; its result comes back in a pipe.
ChildScan scanAsNobody(const QString& path, int depth, bool onlyDirectories)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const ScanResult result = scan(path, depth, onlyDirectories, 1);
        QByteArray out = QByteArray::number(result.TotalSize) + '\n' + QByteArray::number(result.DirCount) + '\n';
        for (const CatalogueEntry& e : result.Rows)
            out += e.Path.toUtf8() + '\t' + QByteArray::number(e.StateIndex) + '\t' + e.Size.toUtf8() + '\t' +
                   e.Caption.toUtf8() + '\n';
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n = ::write(pipeFds[1], out.constData() + done, static_cast<std::size_t>(out.size() - done));
            if (n <= 0)
                ::_exit(4);
            done += n;
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray in;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        in.append(buffer, n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    ChildScan child;
    child.ran = true;
    QList<QByteArray> lines = in.split('\n');
    lines.removeLast();  // after the last line feed
    if (lines.size() < 2)
        return {};
    child.totalSize = lines[0].toLongLong();
    child.dirCount = lines[1].toLongLong();
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 4)
            return {};
        child.rows.emplace_back(QString::fromUtf8(fields[0]), fields[1].toInt(), QString::fromUtf8(fields[2]),
                                QString::fromUtf8(fields[3]));
    }
    return child;
}

TEST(Scanner, UnreadableFolderCountsAsEmpty)
{
    // Mode 0 (neither listed nor entered), 0111 (entered, not listed) and 0444 (listed, but its
    // entries can be neither looked at nor opened): each is a folder that cannot be read, listed
    // with 0Byte and nothing below it, in both modes and as the start folder alike.
    for (const mode_t mode : {0000, 0111, 0444}) {
        for (const bool onlyDirectories : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode << std::dec << ", folders only "
                                            << onlyDirectories);
            Tree tree;
            tree.file("A/locked/inner/f", 5000);
            tree.file("A/locked/g", 700);
            tree.file("A/open", 10);
            ASSERT_EQ(::chmod(tree.root().toUtf8().constData(), 0755), 0);
            ASSERT_EQ(::chmod(tree.bytes("A/locked").constData(), mode), 0);

            const ChildScan below = scanAsNobody(tree.root(), 3, onlyDirectories);
            const ChildScan start = scanAsNobody(tree.root() + "/A/locked", 3, onlyDirectories);
            ::chmod(tree.bytes("A/locked").constData(), 0755);

            ASSERT_TRUE(below.ran && start.ran);
            std::vector<Row> rows{{"/A", 2, "10Byte", "A"}, {"/A/locked", 6, "0Byte", "locked"}};
            if (!onlyDirectories)
                rows.emplace_back("/A/open", 6, "10Byte", "open");
            EXPECT_EQ(below.rows, rows);
            EXPECT_EQ(below.totalSize, 10);
            EXPECT_EQ(below.dirCount, 3);  // the locked folder was listed, and found empty
            EXPECT_TRUE(start.rows.empty());
            EXPECT_EQ(start.totalSize, 0);
            EXPECT_EQ(start.dirCount, 1);
        }
    }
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
