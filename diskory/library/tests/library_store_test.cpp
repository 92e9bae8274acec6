// The library on real SQLite files in temporary folders and in databases of the test PostgreSQL
// server: adding, replacing, removing and listing catalogues, opening one, what a search finds and
// in which order (the same on both backends), and libraries that cannot be read.

#include "test_library.h"

#include "diskory/files/catalogue_file.h"
#include "diskory/library/sqlite_store.h"

#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <random>
#include <thread>

namespace diskory::library {
namespace {

using test::catalogueOf;
using test::Hit;
using test::hitsOf;
using test::openOrFail;
using test::plainSearch;

// The kind comes first here but second in CatalogueEntry, so that the fixture's tables line up;
// the braces put the four values back into the struct's order: caption, kind, size, path. The
// texts are read as UTF-8.
CatalogueEntry row(int kind, const char* caption, const char* path, const char* size = "1KB")
{
    return {QString::fromUtf8(caption), kind, QString::fromUtf8(size), QString::fromUtf8(path)};
}

// Each number is the id an empty library gives when the catalogues are added in this order, and
// the numbers beside the rows are the row half of a Hit. Tests name rows by both, so a new row
// belongs at the end of its catalogue and a new catalogue at the end of the list. Music's 18 rows
// are also counted in AddReplaceRemoveAndList. "Music" and "music" differ only in case, so that a
// search limited to one name has to find both.
std::vector<std::pair<std::int64_t, LoadedCatalogue>> fixture()
{
    return {
        {1, catalogueOf(QStringLiteral("Music"),
                        {
                            row(2, "Holiday", "/Holiday", "1MB"),                                    // 0
                            row(6, "Holiday Photos.jpg", "/Holiday/Holiday Photos.jpg"),             // 1
                            row(6, "beach.jpg", "/Holiday/beach.jpg"),                               // 2
                            row(6, "STRASSE.txt", "/Docs/STRASSE.txt"),                              // 3
                            row(6, "Straße.txt", "/Docs/Straße.txt"),                                // 4
                            row(6, "ΣΟΦΙΑ.doc", "/Docs/ΣΟΦΙΑ.doc"),                                  // 5
                            row(6, "100%_done.txt", "/Special/100%_done.txt"),                       // 6
                            row(6, "a*b.txt", "/Special/a*b.txt"),                                   // 7
                            row(6, "say \"hi\".txt", "/Special/say \"hi\".txt"),                     // 8
                            row(6, "it's.txt", "/Special/it's.txt"),                                 // 9
                            row(6, "x' OR '1'='1", "/Special/x' OR '1'='1"),                         // 10
                            row(6, "NEAR(a b) AND c* OR NOT d", "/Special/NEAR(a b) AND c* OR NOT d"), // 11
                            row(0, "Content of Holiday", "/", ""),                                   // 12
                            row(6, "Ünïcödé.txt", "/Docs/Ünïcödé.txt"),                              // 13
                            row(6, "東京タワー.jpg", "/Photos/東京タワー.jpg"),                      // 14
                            row(6, "\U00010400 Deseret.txt", "/Docs/\U00010400 Deseret.txt"),        // 15
                            row(6, "100_percent.txt", "/Special/100_percent.txt"),                   // 16
                            row(6, "table; DROP TABLE gram; --", "/Special/table; DROP TABLE gram; --"), // 17
                        })},
        {2, catalogueOf(QStringLiteral("Photos 2019"),
                        {
                            row(2, "holiday", "/holiday", "5MB"),          // 0
                            row(6, "img_001.jpg", "/holiday/img_001.jpg"), // 1
                            row(6, "Holiday.jpg", "/x/Holiday.jpg"),       // 2
                            row(3, "Summer", "/Summer", ""),              // 3
                        })},
        {3, catalogueOf(QStringLiteral("music"), {row(6, "HOLIDAY", "/HOLIDAY")})},
    };
}

// A new object, and with it a new folder, is made for each test, so no library is carried from one
// test to the next.
class Library : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test's body, so no test runs without a folder
    // to write in.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Only builds the path inside the temporary folder; the file itself is made by whoever writes
    // to it. Tests that need several libraries give each its own name.
    [[nodiscard]] QString file(const char* name = "library.sqlite") const
    {
        return m_dir.filePath(QString::fromUtf8(name));
    }

    // Where the test's library is: file(), or the server database of a test on PostgreSQL.
    [[nodiscard]] virtual QString location() const { return file(); }

    // A library holding the fixture's catalogues, with the fixture's ids.
    std::unique_ptr<LibraryStore> fixtureLibrary()
    {
        // location() is virtual, so the same helper fills an SQLite file or a server database.
        std::unique_ptr<LibraryStore> store = openOrFail(location());
        for (const auto& [id, catalogue] : fixture()) {
            // The source is left empty, so nothing is replaced and each add gets the next id.
            const StoreResult<AddOutcome> added = store->add(catalogue, {});
            EXPECT_TRUE(added) << added.error().toStdString();
            if (added) {
                EXPECT_EQ(added->id, id);
            }
        }
        return store;
    }

    // Removes the folder and the libraries in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

// The tests that every backend passes alike: on an SQLite file and on a PostgreSQL database (made a
// library first, as diskory-cli library init does).
class Backends : public Library, public testing::WithParamInterface<const char*> {
protected:
    // The server database is made only for the "postgresql" parameter. An error while making it is
    // fatal, so the test fails with that text instead of running its body on the file that
    // location() would fall back to.
    void SetUp() override
    {
        Library::SetUp();
        if (onServer()) {
            m_server = std::make_unique<test::ServerDatabase>();
            ASSERT_TRUE(m_server->error().isEmpty()) << m_server->error().toStdString();
        }
    }
    // The parameter is a plain character pointer; the string_view makes this a comparison of the
    // characters, not of addresses.
    [[nodiscard]] bool onServer() const { return std::string_view(GetParam()) == "postgresql"; }
    [[nodiscard]] QString location() const override { return m_server ? m_server->location() : file(); }

    // Null in the SQLite runs, which is how location() tells the two apart.
    std::unique_ptr<test::ServerDatabase> m_server;
};

// The parameter becomes the end of the test's name, as in Stores/Backends.StopsAndCounts/sqlite,
// so a filter can pick one backend. GoogleTest wants such names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, Backends, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The defaults ask for every catalogue, every kind and no limit. One string in words may hold
// several search words: "photos holiday" is searched as two, in any order.
FindQuery query(QStringList words, QStringList cdNames = {}, KindFilter kinds = KindFilter::All,
                std::optional<std::int64_t> limit = std::nullopt)
{
    return FindQuery{std::move(words), std::move(cdNames), kinds, limit};
}

// Hits are {catalogue, row} and are compared as whole vectors, so a right set in the wrong order
// fails too.
TEST_P(Backends, FindsWhatTheRulesSayInTheirOrder)
{
    const std::unique_ptr<LibraryStore> store = fixtureLibrary();
    // The first three rows have a caption that equals "holiday" once folded. Then come the
    // captions that contain it: {1, 1}, {1, 12} and {2, 2}, where "Content of Holiday" stands
    // before "Holiday.jpg" because catalogue 1 goes before 2, not because of where the word is.
    // The last two, {1, 2} and {2, 1}, have it only in the path.
    const std::vector<Hit> holiday = {{1, 0}, {2, 0}, {3, 0}, {1, 1}, {1, 12}, {2, 2}, {1, 2}, {2, 1}};
    // Beside the order, the cases hold to three rules: letters are folded but accents and ß are
    // kept apart from their plain spellings, wildcards and quotes are ordinary characters, and
    // words shorter than three characters are found as well.
    const struct {
        const char* label;
        FindQuery query;
        std::vector<Hit> expected;
    } cases[] = {
        {"tiers, then catalogue, then row", query({QStringLiteral("holiday")}), holiday},
        {"case folded", query({QStringLiteral("HOLIDAY")}), holiday},
        {"the first N", query({QStringLiteral("holiday")}, {}, KindFilter::All, 4), {{1, 0}, {2, 0}, {3, 0}, {1, 1}}},
        {"--in folded", query({QStringLiteral("holiday")}, {QStringLiteral("MUSIC")}),
         {{1, 0}, {3, 0}, {1, 1}, {1, 12}, {1, 2}}},
        {"--in twice", query({QStringLiteral("holiday")}, {QStringLiteral("photos 2019"), QStringLiteral("none")}),
         {{2, 0}, {2, 2}, {2, 1}}},
        {"--headlines", query({QStringLiteral("holiday")}, {}, KindFilter::Headlines), {{1, 0}, {2, 0}, {1, 12}}},
        {"--entries", query({QStringLiteral("holiday")}, {}, KindFilter::Entries), {{3, 0}, {1, 1}, {2, 2}, {1, 2}, {2, 1}}},
        {"caption equals the words joined by one blank", query({QStringLiteral("Holiday   Photos.jpg")}), {{1, 1}}},
        {"every word, any order", query({QStringLiteral("photos holiday")}), {{1, 1}}},
        {"words in different fields", query({QStringLiteral("beach"), QStringLiteral("holiday")}), {{1, 2}}},
        {"no ss for ß", query({QStringLiteral("strasse")}), {{1, 3}}},
        {"ß folds to itself", query({QStringLiteral("STRAßE")}), {{1, 4}}},
        {"Greek", query({QStringLiteral("σοφια")}), {{1, 5}}},
        {"Greek, tier 0", query({QStringLiteral("ΣΟΦΙΑ.DOC")}), {{1, 5}}},
        {"no accent folding", query({QStringLiteral("unicode")}), {}},
        {"accents", query({QStringLiteral("ÜNÏCÖDÉ")}), {{1, 13}}},
        {"two characters", query({QStringLiteral("東京")}), {{1, 14}}},
        {"one character", query({QStringLiteral("京")}), {{1, 14}}},
        {"beyond the BMP", query({QStringLiteral("\U00010428")}), {{1, 15}}},
        {"beyond the BMP, tier 0", query({QStringLiteral("\U00010400 deseret.TXT")}), {{1, 15}}},
        {"% is literal", query({QStringLiteral("100%")}), {{1, 6}}},
        {"% alone", query({QStringLiteral("%")}), {{1, 6}}},
        {"_ is literal", query({QStringLiteral("_")}), {{1, 6}, {1, 16}, {2, 1}}},
        {"_ inside", query({QStringLiteral("0_p")}), {{1, 16}}},
        {"* is literal", query({QStringLiteral("a*b")}), {{1, 7}}},
        {"* alone", query({QStringLiteral("*")}), {{1, 7}, {1, 11}}},
        {"double quotes", query({QStringLiteral("\"hi\"")}), {{1, 8}}},
        {"single quote", query({QStringLiteral("it's")}), {{1, 9}}},
        {"quote alone", query({QStringLiteral("'")}), {{1, 9}, {1, 10}}},
        {"SQL in the words", query({QStringLiteral("' OR '1'='1")}), {{1, 10}}},
        {"SQL statement", query({QStringLiteral("DROP TABLE gram;")}), {{1, 17}}},
        {"FTS syntax", query({QStringLiteral("NEAR(a")}), {{1, 11}}},
        {"FTS operators", query({QStringLiteral("c* OR NOT")}), {{1, 11}}},
        {"nowhere", query({QStringLiteral("zzz")}), {}},
        {"a word nowhere beside one found", query({QStringLiteral("holiday zzz")}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(hitsOf(*store, c.query), c.expected);
        // The same query goes over the fixture in memory, so a failure here points to a wrong
        // expectation in the table, and one on the line above alone points to the store.
        EXPECT_EQ(plainSearch(fixture(), c.query), c.expected) << "the case table itself";
    }
    // Short and common words, held against the plain search.
    for (const char* word : {"o", "/", "jp", ".", "-", " ", "ä", "1"}) {
        SCOPED_TRACE(word);
        const FindQuery q = query({QString::fromUtf8(word)});
        // No hits are written out for these words; the plain search over the same rows gives the
        // expected ones, so the list can grow without counting by hand.
        EXPECT_EQ(hitsOf(*store, q), plainSearch(fixture(), q));
    }
    // The SQL text was only ever a value: the library is whole.
    EXPECT_EQ(hitsOf(*store, query({QStringLiteral("holiday")})), holiday);
}

// A hit has to bring all that is needed to show it without opening the catalogue. "Summer" suits
// this because it is found once, in a row other than the first of a catalogue other than the
// first, with an empty size.
TEST_P(Backends, FoundRowsCarryTheirCatalogueAndTexts)
{
    const std::unique_ptr<LibraryStore> store = fixtureLibrary();
    std::vector<FoundRow> rows;
    ASSERT_TRUE(store->find(query({QStringLiteral("summer")}), [&](const FoundRow& r) {
        rows.push_back(r);
        return true;
    }));
    // Fatal, because the lines below read rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].catalogue, 2);
    EXPECT_EQ(rows[0].row, 3);
    // Tier 0, as the folded caption is the whole search text.
    EXPECT_EQ(rows[0].tier, 0);
    EXPECT_EQ(rows[0].cdName, QStringLiteral("Photos 2019"));
    EXPECT_EQ(rows[0].entry, row(3, "Summer", "/Summer", ""));
}

TEST_P(Backends, StopsAndCounts)
{
    const std::unique_ptr<LibraryStore> store = fixtureLibrary();
    int seen = 0;
    StoreResult<FindSummary> summary = store->find(query({QStringLiteral("holiday")}), [&](const FoundRow&) {
        // True for the first row (1 < 2) and false for the second, so the search ends after
        // handing over two of its eight hits.
        return ++seen < 2;
    });
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->stopped);
    EXPECT_EQ(seen, 2);

    // Set before the search begins: the call still succeeds, with stopped set and nothing found,
    // so callers must look at stopped to tell this from a search without hits.
    const std::atomic<bool> stop{true};
    summary = store->find(query({QStringLiteral("holiday")}), [](const FoundRow&) { return true; }, &stop);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->stopped);
    EXPECT_EQ(summary->found, 0);

    // Each of these is a piece of "holiday" and stands in the same eight rows, so the count must
    // not depend on whether the word is a whole caption, a beginning or a middle part, nor on its
    // being three letters or longer.
    for (const char* word : {"holiday", "hol", "oli", "olida"}) {
        SCOPED_TRACE(word);
        const StoreResult<MatchCount> all = store->count(query({QString::fromUtf8(word)}), 1000);
        ASSERT_TRUE(all);
        EXPECT_EQ(all->count, 8);
        EXPECT_FALSE(all->more);
        // A cap of 3 under eight matches: the count stays at the cap and more tells that there are
        // others.
        const StoreResult<MatchCount> capped = store->count(query({QString::fromUtf8(word)}), 3);
        ASSERT_TRUE(capped);
        EXPECT_EQ(capped->count, 3);
        EXPECT_TRUE(capped->more);
    }
    // The cap equals the number of matches. more must be false here, since no ninth match exists;
    // reaching the cap is not enough to set it.
    const StoreResult<MatchCount> exactly = store->count(query({QStringLiteral("holiday")}), 8);
    ASSERT_TRUE(exactly);
    EXPECT_EQ(exactly->count, 8);
    EXPECT_FALSE(exactly->more);
    // "music" covers catalogues 1 and 3. Of their holiday rows {1, 0} and {1, 12} are headlines,
    // which leaves {1, 1}, {1, 2} and {3, 0}.
    const StoreResult<MatchCount> entries =
        store->count(query({QStringLiteral("holiday")}, {QStringLiteral("music")}, KindFilter::Entries), 100);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->count, 3);
}

// The ids asserted here follow from the order of the adds, so a new add in the middle changes the
// numbers after it.
TEST_P(Backends, AddReplaceRemoveAndList)
{
    const std::unique_ptr<LibraryStore> store = openOrFail(location());
    ASSERT_TRUE(store);
    // Only a file can be missing until the first write; the server's database has been made a
    // library before the store opens it.
    if (!onServer()) {
        EXPECT_FALSE(store->exists());
        EXPECT_FALSE(QFileInfo::exists(file())) << "reading makes nothing";
    }
    ASSERT_TRUE(store->list());
    EXPECT_TRUE(store->list()->empty());

    const std::vector<std::pair<std::int64_t, LoadedCatalogue>> cats = fixture();
    const CatalogueSource fromFile = CatalogueSource::ofFile(QStringLiteral("/discs/a.dkx"));
    const CatalogueSource fromFolder = CatalogueSource::ofFolder(QStringLiteral("/media/cdrom"));
    // One second is taken off because the time an entry was added may be kept in whole seconds: an
    // add at 10:00:00.7 then reads back as 10:00:00, which is before the moment the test began.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    StoreResult<AddOutcome> added = store->add(cats[0].second, fromFile);
    ASSERT_TRUE(added) << added.error().toStdString();
    EXPECT_EQ(added->id, 1);
    EXPECT_EQ(added->rows, 18);
    EXPECT_FALSE(added->replaced);
    EXPECT_TRUE(store->exists());
    ASSERT_TRUE(store->add(cats[1].second, fromFolder));
    ASSERT_TRUE(store->add(cats[2].second, {}));

    StoreResult<std::vector<CatalogueInfo>> infos = store->list();
    ASSERT_TRUE(infos);
    ASSERT_EQ(infos->size(), 3u);
    // Refers into infos, so it may be used only until infos is assigned again after the removal
    // below.
    const CatalogueInfo& first = infos->front();
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.cdName, QStringLiteral("Music"));
    EXPECT_EQ(first.scanPath, QStringLiteral("/media/Music"));
    EXPECT_EQ(first.source.file, fromFile.file);
    EXPECT_EQ(first.rows, 18);
    EXPECT_GE(first.added, before);
    EXPECT_LE(first.added, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(infos->at(1).source.folder, fromFolder.folder);

    // The same file again replaces its entry and keeps its id; so does the same folder and CD name.
    LoadedCatalogue changed = catalogueOf(QStringLiteral("Music"), {row(6, "new.txt", "/new.txt")});
    added = store->add(changed, fromFile);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->id, 1);
    EXPECT_TRUE(added->replaced);
    // Both "Music" and "music" are searched, yet only catalogue 3 answers: the rows that catalogue
    // 1 held before the replacement must be gone from the index as well.
    EXPECT_EQ(hitsOf(*store, query({QStringLiteral("holiday")}, {QStringLiteral("music")})), (std::vector<Hit>{{3, 0}}));
    EXPECT_EQ(hitsOf(*store, query({QStringLiteral("new")})), (std::vector<Hit>{{1, 0}}));
    added = store->add(cats[1].second, fromFolder);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->id, 2);
    EXPECT_TRUE(added->replaced);
    // Another CD name from the same folder, or no source at all: a new entry.
    added = store->add(catalogueOf(QStringLiteral("Other"), {}), fromFolder);
    ASSERT_TRUE(added);
    // The folder is that of entry 2, but the CD name differs, and for a folder both must agree.
    // The catalogue has no rows at all, which is allowed.
    EXPECT_EQ(added->id, 4);
    added = store->add(cats[2].second, {});
    ASSERT_TRUE(added);
    // The same catalogue as entry 3, again without a source. Two empty sources do not count as the
    // same source, so nothing is replaced.
    EXPECT_EQ(added->id, 5);

    // An unknown id removes nothing.
    const StoreResult<Done> refused = store->remove({2, 99});
    // Id 2 exists and 99 does not. The call must fail as a whole, so entry 2 is still among the
    // five counted below.
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QStringLiteral("99"))) << refused.error().toStdString();
    EXPECT_TRUE(refused.error().contains(location())) << refused.error().toStdString();
    EXPECT_EQ(store->list()->size(), 5u);
    ASSERT_TRUE(store->remove({2, 4}));
    infos = store->list();
    ASSERT_TRUE(infos);
    std::vector<std::int64_t> ids;
    for (const CatalogueInfo& info : infos.value())
        ids.push_back(info.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3, 5}));
    EXPECT_TRUE(hitsOf(*store, query({QStringLiteral("img")})).empty()) << "the removed rows are not found";
    EXPECT_FALSE(store->open(2));
    // Ids are never given out again.
    added = store->add(cats[1].second, {});
    ASSERT_TRUE(added);
    // Ids 2 and 4 are free by now, but the new entry gets the one after 5.
    EXPECT_EQ(added->id, 6);

    // Another store on the same file sees all of it.
    const std::unique_ptr<LibraryStore> again = openOrFail(location());
    ASSERT_TRUE(again && again->list());
    // Entries 1, 3, 5 and 6, read while the first store is still open.
    EXPECT_EQ(again->list()->size(), 4u);
}

// The catalogue goes through a .dkx file first, and what LoadAll() read is the measure, so the
// library is held to what the file gives back and not to the objects built here.
TEST_P(Backends, OpensACatalogueAsItsFileHeldIt)
{
    Catalogue rows;
    rows.append(row(0, "[/media/cd/ (12MB)]", "/", ""));
    rows.append(row(2, "Music", "/Music", "12MB"));
    // The caption is not the last part of the path, so an SQLite block has to store it: its 15
    // bytes are written after the number 16 (1 + length). For "Music" above, the number is 0 and
    // the caption is taken from the path.
    rows.append(row(6, "Renamed by hand", "/Music/01 - Song.mp3", "3MB"));
    rows.append(row(6, "Straße 東京 \U0001F600.flac", "/Music/Straße 東京 \U0001F600.flac", "edited"));
    // A row whose texts are all empty is still a row and has to keep its place.
    rows.append(row(6, "", "", ""));
    // With the five rows above this makes 105, which SQLite keeps as three blocks of 32 and one of
    // 9.
    for (int i = 0; i < 100; ++i)  // more than one block of rows
        rows.append(row(6, "x", "/Music/x"));
    CatalogueSettings settings;
    settings.HeadLineText = QStringLiteral("Inhalt von ");
    settings.CDName = QStringLiteral("Urlaub 2019");
    settings.ScanPath = QStringLiteral("/media/cd");
    // Too large for 32 bits, as is the table text colour below; together with the negative colour
    // this shows a setting that loses its width or its sign on the way.
    settings.TotalSize = 12345678901234;
    settings.Colours.DocBackColor = -1;
    settings.Colours.TableTextColor = 0x7fffffffff;
    const QString dkx = file("disc.dkx");
    ASSERT_FALSE(SaveAll(dkx, rows, settings));
    const LoadResult loaded = LoadAll(dkx);
    ASSERT_TRUE(loaded);

    const std::unique_ptr<LibraryStore> store = openOrFail(location());
    // Takes the first id, so that the catalogue under test is not the only one and a read that
    // ignores the id would show.
    ASSERT_TRUE(store->add(catalogueOf(QStringLiteral("before"), {row(6, "a", "/a")}), {}));
    const StoreResult<AddOutcome> added = store->add(*loaded.loaded, CatalogueSource::ofFile(dkx));
    ASSERT_TRUE(added);
    const StoreResult<LibraryCatalogue> opened = store->open(added->id);
    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_EQ(opened->loaded.catalogue, loaded.loaded->catalogue);
    EXPECT_EQ(opened->loaded.settings, loaded.loaded->settings);
    EXPECT_EQ(opened->info.source.file, dkx);
    EXPECT_EQ(opened->info.rows, 105);

    // Rows 2 to 41, which begin inside the first block of 32 and end inside the second, so neither
    // end falls on a block's edge. The second iterator is one past the last row.
    const StoreResult<std::vector<CatalogueEntry>> some = store->rows(added->id, 2, 40);
    ASSERT_TRUE(some);
    EXPECT_EQ(*some, std::vector<CatalogueEntry>(rows.rows().begin() + 2, rows.rows().begin() + 42));
    // Asks for 50 rows from row 100 on, where only 100 to 104 exist: a range that runs past the
    // end is cut short and is no error.
    EXPECT_EQ(store->rows(added->id, 100, 50)->size(), 5u);
    const StoreResult<CatalogueInfo> info = store->info(added->id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->cdName, settings.CDName);
    // An id that was never given out is a failure, not an empty catalogue.
    EXPECT_FALSE(store->open(77));
    EXPECT_FALSE(store->info(77));
}

// Holds the stores against plainSearch() on 46,000 made-up rows, to reach combinations that the
// written cases do not. The seed is fixed, so a failing search comes back when the same build runs
// again.
TEST_P(Backends, RandomSearchesAgreeWithLookingAtEveryRow)
{
    // Enough rows for lists cut into chunks and for an index built on several threads.
    std::mt19937 random(5);
    // The picks below use random() % 14, the number of texts in this list; a text added here is
    // used only when that number grows too.
    const char* const parts[] = {"Alpha", "beta", "GAMMA", "Delta", "ÆON", "über", "東京", "Σίσυφος", "photo",
                                 "IMG_", "2019", "a b", "x", "Zanzibar"};
    std::vector<std::pair<std::int64_t, LoadedCatalogue>> library;
    std::vector<std::pair<std::int64_t, LoadedCatalogue>> foldedLibrary;  // the same, folded once
    const std::unique_ptr<LibraryStore> store = openOrFail(location());
    // Counts from 1 so that c is also the id that the store gives, which plainSearch() needs for
    // its hits.
    for (int c = 1; c <= 3; ++c) {
        std::vector<CatalogueEntry> rows;
        QString folder;
        // Only the second catalogue is large: 40,000 rows are 1,250 blocks in the SQLite file.
        const std::size_t count = c == 2 ? 40000 : 3000;
        for (std::size_t i = 0; i < count; ++i) {
            auto text = [&] {
                return QString::fromUtf8(parts[random() % 14]) + QString::number(random() % 50) +
                       QString::fromUtf8(parts[random() % 14]);
            };
            // True for row 0, so folder is set before the first file row uses it. Folder rows get
            // kinds 0 to 5 and file rows kind 6, which gives both kind filters something to find.
            if (i % 30 == 0) {
                folder = QLatin1Char('/') + text() + QLatin1Char('/') + text();
                rows.push_back({text(), static_cast<int>(random() % 6), QStringLiteral("1KB"), folder});
            } else {
                const QString name = text() + QStringLiteral(".txt");
                // About one caption in fifty differs from the file name in its path, so some rows
                // match by the caption alone.
                rows.push_back({random() % 50 == 0 ? text() : name, 6, QStringLiteral("1KB"), folder + QLatin1Char('/') + name});
            }
        }
        // Two catalogues share the name "Disc"; the third has its own, which the searches limited
        // to "THIRD" rely on.
        LoadedCatalogue loaded = catalogueOf(c == 3 ? QStringLiteral("Third") : QStringLiteral("Disc"), std::move(rows));
        ASSERT_TRUE(store->add(loaded, {}));
        // Has to be copied before loaded is moved into library below.
        LoadedCatalogue folded = loaded;
        for (CatalogueEntry& r : folded.catalogue.rows()) {
            r.Caption = r.Caption.toCaseFolded();
            r.Path = r.Path.toCaseFolded();
        }
        library.emplace_back(c, std::move(loaded));
        foldedLibrary.emplace_back(c, std::move(folded));
    }
    for (int i = 0; i < 200; ++i) {
        // A piece of some row's caption or path, in another case now and then, one or two words.
        const auto& [id, loaded] = library[random() % library.size()];
        const CatalogueEntry& r = loaded.catalogue[random() % loaded.catalogue.count()];
        const QString& text = random() % 2 ? r.Caption : r.Path;
        // Lengths of 1 to 8 cover pieces shorter than a trigram as well as longer ones.
        const qsizetype length = 1 + static_cast<qsizetype>(random() % 8);
        // The number of possible starts is held at 1 or more, so the remainder is never taken by
        // zero or a negative number. For a text of 5 and a length of 8 it would be -2; with 1 the
        // start is 0 and mid() returns the whole text.
        const qsizetype start = static_cast<qsizetype>(random() % std::max<qsizetype>(1, text.size() - length + 1));
        QString words = text.mid(start, length);
        if (random() % 3 == 0)
            words = words.toUpper();
        // The second word is the beginning of any of the texts, up to four characters, and need
        // not be in the chosen row, so searches with few or no hits come up too.
        if (random() % 4 == 0)
            words += QLatin1Char(' ') + QString::fromUtf8(parts[random() % 14]).left(1 + random() % 4);
        // Replaces the piece and any second word by a whole caption, as a random piece seldom
        // equals one and the first tier would hardly be tried.
        if (random() % 10 == 0)
            words = r.Caption;
        FindQuery q = query({words});
        if (random() % 3 == 0)
            q.limit = 1 + random() % 50;
        if (random() % 5 == 0)
            q.kinds = random() % 2 ? KindFilter::Headlines : KindFilter::Entries;
        if (random() % 5 == 0)
            q.cdNames = {QStringLiteral("THIRD")};
        SCOPED_TRACE(words.toStdString());
        const std::vector<Hit> expected = plainSearch(foldedLibrary, q);
        EXPECT_EQ(hitsOf(*store, q), expected);
        // The cap lies far above the 46,000 rows, so it never shortens the count.
        const StoreResult<MatchCount> count = store->count(q, 1'000'000);
        ASSERT_TRUE(count);
        // With a limit, expected holds no more hits than the limit allows, so its size says
        // nothing about the number of matches.
        if (!q.limit) {
            EXPECT_EQ(count->count, static_cast<std::int64_t>(expected.size()));
        }
    }
}

// Each of these must be refused when it is opened, before a read or a write is tried, and the
// message must name both the file and the reason.
TEST_F(Library, RefusesWhatIsNoLibraryNamingTheFile)
{
    // A folder.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.sqlite")));
    // Bytes that are no database.
    QFile garbage(file("garbage.sqlite"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // An SQLite file begins with a fixed header text, which these bytes lack.
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    // A library of a newer format, and an SQLite database of another program.
    ASSERT_TRUE(openOrFail(file("newer.sqlite"))->add(catalogueOf(QStringLiteral("A"), {}), {}));
    // One above SqliteStore::kFormat, so this number has to rise with it. The store of the line
    // above is a temporary and is gone by now, and its connection with it.
    ASSERT_TRUE(test::rawSql(file("newer.sqlite"), "PRAGMA user_version = 2"));
    // A sound SQLite file that lacks the marks of a library, so the refusal cannot come from
    // SQLite itself.
    ASSERT_TRUE(test::rawSql(file("other.sqlite"), "CREATE TABLE notes (text TEXT)"));

    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"folder.sqlite", "folder"},
        {"garbage.sqlite", "not a database"},
        {"newer.sqlite", "newer"},
        {"other.sqlite", "not a diskory library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoreResult<std::unique_ptr<LibraryStore>> store = openLibrary(file(c.name));
        ASSERT_FALSE(store);
        EXPECT_TRUE(store.error().contains(file(c.name))) << store.error().toStdString();
        EXPECT_TRUE(store.error().contains(QString::fromUtf8(c.says))) << store.error().toStdString();
    }
    EXPECT_FALSE(openLibrary(QStringLiteral("postgresql://server/archive")));
}

TEST_F(Library, ADamagedLibraryFailsTheSearchNamingTheFile)
{
    {
        // The braces end the store's life before the file is overwritten, so its connection is
        // closed and no longer writes to the file.
        const std::unique_ptr<LibraryStore> store = openOrFail(file());
        std::vector<CatalogueEntry> rows;
        // Rows that equal the one before take little room: here 8 bytes each in a block (one each
        // for kind, shared, rest, caption and the size's length, then "1KB", with none left of the
        // path). 20,000 of them still make about 160,000 bytes, well above the size asserted
        // below.
        for (int i = 0; i < 20000; ++i)
            rows.push_back(row(6, "holiday.jpg", "/Holiday/holiday.jpg"));
        ASSERT_TRUE(store->add(catalogueOf(QStringLiteral("A"), std::move(rows)), {}));
    }
    // Every page after the first few overwritten: the file still opens, its tables do not read.
    QFile damage(file());
    ASSERT_TRUE(damage.open(QIODevice::ReadWrite));
    const qint64 size = damage.size();
    ASSERT_GT(size, 40960);
    // The first 8192 bytes stay, and with them the database header, and the file keeps its length,
    // so it still looks like an SQLite database from the outside.
    damage.seek(8192);
    damage.write(QByteArray(static_cast<qsizetype>(size - 8192), '\x5a'));
    damage.close();
    StoreResult<std::unique_ptr<LibraryStore>> store = openLibrary(file());
    // Both outcomes are right: the damage may be noticed while opening or only by the search. What
    // may not happen is a search that succeeds with too few rows.
    if (store) {
        const StoreResult<FindSummary> found =
            store.value()->find(query({QStringLiteral("holiday")}), [](const FoundRow&) { return true; });
        ASSERT_FALSE(found);
        EXPECT_TRUE(found.error().contains(file())) << found.error().toStdString();
        EXPECT_TRUE(found.error().contains(QStringLiteral("damaged"))) << found.error().toStdString();
    } else {
        EXPECT_TRUE(store.error().contains(file())) << store.error().toStdString();
    }
}

// SQLite takes a file of no bytes for an empty database, so this must not be refused like another
// program's file.
TEST_F(Library, AnEmptyFileBecomesALibraryOnItsFirstWrite)
{
    QFile empty(file());
    // Opening for writing and closing again leaves a file of length zero.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const std::unique_ptr<LibraryStore> store = openOrFail(file());
    ASSERT_TRUE(store->list());
    EXPECT_TRUE(store->list()->empty());
    ASSERT_TRUE(store->add(fixture()[0].second, {}));
    EXPECT_EQ(store->list()->size(), 1u);
}

TEST_F(Library, TheDefaultLocationAndWhichLocationWins)
{
    // The environment belongs to the whole test process, so both values are kept here and put back
    // at the end.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldLibrary = qgetenv("DISKORY_LIBRARY");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qunsetenv("DISKORY_LIBRARY");
    const QString expected = m_dir.filePath(QStringLiteral("data/diskory/library.sqlite"));
    EXPECT_EQ(defaultLibraryLocation(), expected);
    // The lines from here to the last libraryLocation() call add one source at a time and so show
    // the order: the option wins over DISKORY_LIBRARY, that over the window's setting, and that
    // over the default.
    EXPECT_EQ(libraryLocation({}), expected);
    EXPECT_EQ(libraryLocation({}, QStringLiteral("/set/in/window")), QStringLiteral("/set/in/window"));
    qputenv("DISKORY_LIBRARY", "/from/variable");
    EXPECT_EQ(libraryLocation({}, QStringLiteral("/set/in/window")), QStringLiteral("/from/variable"));
    EXPECT_EQ(libraryLocation(QStringLiteral("/from/option"), QStringLiteral("/set/in/window")),
              QStringLiteral("/from/option"));
    qputenv("XDG_DATA_HOME", "relative/path");  // not absolute: ignored, as the standard says
    EXPECT_EQ(defaultLibraryLocation(), QDir::homePath() + QStringLiteral("/.local/share/diskory/library.sqlite"));

    // The default's folder is made, private to the user, on the first write; another missing
    // folder is an error that names the file.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    ASSERT_TRUE(openOrFail(defaultLibraryLocation())->add(fixture()[2].second, {}));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(m_dir.filePath(QStringLiteral("data/diskory"))).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const QString elsewhere = m_dir.filePath(QStringLiteral("missing/library.sqlite"));
    // Opening succeeds although the folder is missing, since a library that does not exist reads
    // as empty; the error comes with the first write.
    const StoreResult<AddOutcome> refused = openOrFail(elsewhere)->add(fixture()[2].second, {});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(elsewhere)) << refused.error().toStdString();

    qputenv("XDG_DATA_HOME", oldData);
    qputenv("DISKORY_LIBRARY", oldLibrary);
}

// A second connection holds the write lock while the store tries to add. The test checks that the
// add waits instead of failing, that readers are not held up, and that the notifier is told once
// of the wait and once of its end.
TEST_F(Library, AWriteWaitsForAnotherAndSaysSo)
{
    const std::unique_ptr<LibraryStore> store = fixtureLibrary();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock now, not at a first write, so the store's own transaction is
    // bound to find it taken.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Atomic because the notifier can run on the writer's thread while this thread reads the
    // counts.
    std::atomic<int> waits{0};
    std::atomic<int> ends{0};
    store->setWaitNotifier([&](bool waiting) { (waiting ? waits : ends)++; });
    // Only a value to assign to; the writer's thread fills it, and it is read again only after
    // join().
    StoreResult<AddOutcome> added = StoreResult<AddOutcome>::failure({});
    // The add does not return until the lock is free, and this thread is the one that frees it, so
    // the add needs a thread of its own.
    std::thread writer([&] { added = store->add(catalogueOf(QStringLiteral("late"), {row(6, "late", "/late")}), {}); });
    // Goes on only when the writer has reported its wait, so the search below is sure to run while
    // the add is pending.
    while (waits == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Meanwhile a search of another store reads the library as it was.
    {
        // A store of its own, because a connection belongs to one thread at a time and the writer
        // is using the other one.
        const std::unique_ptr<LibraryStore> reader = openOrFail(file());
        EXPECT_EQ(hitsOf(*reader, query({QStringLiteral("summer")})), (std::vector<Hit>{{2, 3}}));
        EXPECT_TRUE(hitsOf(*reader, query({QStringLiteral("late")})).empty());
    }
    // Must be checked before the COMMIT below, which lets the writer go on.
    EXPECT_EQ(ends, 0);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    writer.join();
    sqlite3_close(other);
    ASSERT_TRUE(added) << added.error().toStdString();
    // One report for the whole wait, however often the lock was tried in the meantime.
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(hitsOf(*store, query({QStringLiteral("late")})), (std::vector<Hit>{{4, 0}}));
}

TEST_F(Library, AnIndexFoldedByOtherUnicodeTablesIsRebuiltOnTheNextWrite)
{
    std::unique_ptr<LibraryStore> store = fixtureLibrary();
    // Closes the connection, so the changes below are made to a library that no store has open.
    store.reset();
    // As a program with other tables would have left it: its own version, and an index that lacks
    // a row (here every list of catalogue 1 is gone).
    ASSERT_TRUE(test::rawSql(file(), "UPDATE library_info SET value = 'other' WHERE name = 'folding';"
                                     "DELETE FROM gram WHERE catalogue = 1;"));
    store = openOrFail(file());
    // The catalogue is empty and only serves as the write that sets off the rebuild; it adds no
    // hits of its own.
    ASSERT_TRUE(store->add(catalogueOf(QStringLiteral("new"), {}), {}));
    // The fixture's eight hits in their usual order. Five of them belong to catalogue 1, whose
    // lists were deleted above, so they can be found again only through a rebuilt index.
    EXPECT_EQ(hitsOf(*store, query({QStringLiteral("holiday")})),
              (std::vector<Hit>{{1, 0}, {2, 0}, {3, 0}, {1, 1}, {1, 12}, {2, 2}, {1, 2}, {2, 1}}));
}

} // namespace
} // namespace diskory::library
