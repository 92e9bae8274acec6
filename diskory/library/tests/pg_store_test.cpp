// The library on the test PostgreSQL server beyond what every backend does alike: the same answers
// as an SQLite library of the same catalogues, copies both ways, a database that is no library yet,
// a role that may only read, texts that look like SQL, and passwords kept out of every message.

#include "test_library.h"

#include "diskory/library/pg_store.h"

#include "qt_printers.h"

#include <QTemporaryDir>

#include <libpq-fe.h>

#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace diskory::library {
namespace {

using test::catalogueOf;
using test::Hit;
using test::hitsOf;
using test::openOrFail;
using test::ServerDatabase;

CatalogueEntry row(int kind, const char* caption, const char* path)
{
    return {QString::fromUtf8(caption), kind, QStringLiteral("1KB"), QString::fromUtf8(path)};
}

FindQuery query(const char* words, QStringList cdNames = {}, KindFilter kinds = KindFilter::All)
{
    return FindQuery{{QString::fromUtf8(words)}, std::move(cdNames), kinds, std::nullopt};
}

// Texts that would change the statement if they were ever spliced into it.
const char* const kInjections[] = {
    "x'); DROP TABLE diskory_row; --",
    "' OR '1'='1",
    "$1 $$ $tag$ \\' \\\\",
    "100%_done",
    "a*b?[c]",
};

// Every match with its tier, in the order given.
std::vector<std::array<std::int64_t, 3>> tieredHitsOf(LibraryStore& store, const FindQuery& query)
{
    std::vector<std::array<std::int64_t, 3>> hits;
    EXPECT_TRUE(store.find(query, [&](const FoundRow& row) {
        hits.push_back({row.tier, row.catalogue, row.row});
        return true;
    }));
    return hits;
}

std::vector<LoadedCatalogue> catalogues()
{
    std::vector<LoadedCatalogue> list;
    list.push_back(catalogueOf(QStringLiteral("Music"), {
        row(2, "Holiday", "/Holiday"),
        row(6, "Holiday Photos.jpg", "/Holiday/Holiday Photos.jpg"),
        row(6, "Straße.txt", "/Docs/Straße.txt"),
        row(6, "STRASSE.txt", "/Docs/STRASSE.txt"),
        row(6, "ΣΟΦΙΑ.doc", "/Docs/ΣΟΦΙΑ.doc"),
        row(6, "東京タワー.jpg", "/Photos/東京タワー.jpg"),
        row(6, "\U00010400 Deseret.txt", "/Docs/\U00010400 Deseret.txt"),
        row(0, "Content of Holiday", "/"),
    }));
    std::vector<CatalogueEntry> tricky;
    for (const char* text : kInjections)
        tricky.push_back(row(6, text, (std::string("/Special/") + text).c_str()));
    tricky.push_back(row(6, "100 done", "/Special/100 done"));
    list.push_back(catalogueOf(QString::fromUtf8(kInjections[0]), std::move(tricky)));
    list.push_back(catalogueOf(QStringLiteral("music"), {row(6, "HOLIDAY", "/HOLIDAY"), row(6, "holiday", "/x/holiday")}));
    return list;
}

TEST(ServerLibrary, AnswersAsSqliteDoesAndCopiesBothWays)
{
    QTemporaryDir dir;
    ServerDatabase server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const std::unique_ptr<LibraryStore> file = openOrFail(dir.filePath(QStringLiteral("a.sqlite")));
    ASSERT_TRUE(file);
    // A gap in the ids, as removals leave: the copy keeps it.
    for (const LoadedCatalogue& c : catalogues())
        ASSERT_TRUE(file->add(c, {}));
    ASSERT_TRUE(file->add(catalogueOf(QStringLiteral("gone"), {}), {}));
    ASSERT_TRUE(file->remove({4}));
    ASSERT_TRUE(file->add(catalogueOf(QStringLiteral("last"), {row(6, "holiday", "/holiday")}), {}));

    const std::unique_ptr<LibraryStore> pg = openOrFail(server.location());
    ASSERT_TRUE(pg);
    const std::vector<CatalogueInfo> fileInfos = *file->list();
    for (const CatalogueInfo& info : fileInfos) {
        const StoreResult<LibraryCatalogue> c = file->open(info.id);
        ASSERT_TRUE(c);
        const StoreResult<AddOutcome> copied = pg->copyIn(*c, true);
        ASSERT_TRUE(copied) << copied.error().toStdString();
        EXPECT_EQ(copied->id, info.id);
    }
    EXPECT_EQ(*pg->list(), *file->list()) << "ids, sources and added times are kept";

    std::vector<FindQuery> queries = {query("holiday"), query("HOLIDAY photos"), query("straße"), query("strasse"),
                                      query("σοφια"), query("東京"), query("\U00010428"), query("o"),
                                      query("holiday", {QStringLiteral("MUSIC")}),
                                      query("holiday", {}, KindFilter::Headlines),
                                      query("holiday", {}, KindFilter::Entries), query("%"), query("_"),
                                      query("\\"), query("'"), query("$1"), query("100 done")};
    for (const char* text : kInjections)
        queries.push_back(query(text));
    queries.push_back(query("done", {QString::fromUtf8(kInjections[0])}));
    for (const FindQuery& q : queries) {
        SCOPED_TRACE(q.words.join(QLatin1Char('|')).toStdString());
        const std::vector<Hit> expected = hitsOf(*file, q);
        EXPECT_EQ(hitsOf(*pg, q), expected);
        const StoreResult<MatchCount> counted = pg->count(q, 1000);
        ASSERT_TRUE(counted);
        EXPECT_EQ(counted->count, static_cast<std::int64_t>(expected.size()));
        // Limits that the planner expects the caption tier to fill and not: the tiers come from
        // their own queries or from one, and say the same.
        for (const std::int64_t limit : {1, 2, 50}) {
            FindQuery first = q;
            first.limit = limit;
            EXPECT_EQ(tieredHitsOf(*pg, first), tieredHitsOf(*file, first)) << "limit " << limit;
        }
    }
    // Every text that looks like SQL was stored as it was and is found as itself.
    for (const char* text : kInjections) {
        SCOPED_TRACE(text);
        EXPECT_EQ(hitsOf(*pg, query(text)).size(), 1u);
    }
    EXPECT_EQ(pg->info(2)->cdName, QString::fromUtf8(kInjections[0]));
    EXPECT_EQ(pg->open(2)->loaded.catalogue, file->open(2)->loaded.catalogue);

    // New ids follow the highest copied one; and back into an empty SQLite file.
    const StoreResult<AddOutcome> next = pg->add(catalogueOf(QStringLiteral("new"), {}), {});
    ASSERT_TRUE(next) << next.error().toStdString();
    EXPECT_EQ(next->id, 6);
    const std::unique_ptr<LibraryStore> back = openOrFail(dir.filePath(QStringLiteral("b.sqlite")));
    const std::vector<CatalogueInfo> pgInfos = *pg->list();
    for (const CatalogueInfo& info : pgInfos)
        ASSERT_TRUE(back->copyIn(*pg->open(info.id), true));
    EXPECT_EQ(*back->list(), *pg->list());
    for (const FindQuery& q : queries)
        EXPECT_EQ(hitsOf(*back, q), hitsOf(*pg, q));
}

TEST(ServerLibrary, ADatabaseThatIsNoLibraryYetSaysHowToMakeIt)
{
    ServerDatabase server(false);
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const std::unique_ptr<LibraryStore> store = openOrFail(server.location());
    ASSERT_TRUE(store);
    const QString expected = QStringLiteral("%1 is not a diskory library: run diskory-cli library init").arg(server.location());
    const StoreResult<FindSummary> found = store->find(query("x"), [](const FoundRow&) { return true; });
    ASSERT_FALSE(found);
    EXPECT_TRUE(found.error().endsWith(expected)) << found.error().toStdString();
    const StoreResult<AddOutcome> added = store->add(catalogueOf(QStringLiteral("a"), {}), {});
    ASSERT_FALSE(added);
    EXPECT_TRUE(added.error().endsWith(expected)) << added.error().toStdString();
    // init makes it, and a second init changes nothing.
    ASSERT_TRUE(store->initialise());
    ASSERT_TRUE(store->add(catalogueOf(QStringLiteral("a"), {row(6, "x", "/x")}), {}));
    ASSERT_TRUE(store->initialise());
    EXPECT_EQ(hitsOf(*store, query("x")), (std::vector<Hit>{{1, 0}}));
}

TEST(ServerLibrary, ARoleThatMayOnlyReadSearchesAndIsToldWhyAnAddIsRefused)
{
    ServerDatabase server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    {
        const std::unique_ptr<LibraryStore> owner = openOrFail(server.location());
        ASSERT_TRUE(owner->add(catalogueOf(QStringLiteral("a"), {row(6, "holiday", "/holiday")}), {}));
    }
    const QByteArray role = server.name() + "_reader";
    ASSERT_EQ(test::serverSql("DROP ROLE IF EXISTS " + role + "; CREATE ROLE " + role + " LOGIN"), QString());
    ASSERT_EQ(test::serverSql("GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role, server.name().constData()),
              QString());
    {
        const QString location = server.location() + QStringLiteral(" user=") + QString::fromUtf8(role);
        const std::unique_ptr<LibraryStore> reader = openOrFail(location);
        ASSERT_TRUE(reader);
        EXPECT_EQ(hitsOf(*reader, query("holiday")), (std::vector<Hit>{{1, 0}}));
        ASSERT_TRUE(reader->open(1));
        const StoreResult<AddOutcome> added = reader->add(catalogueOf(QStringLiteral("b"), {}), {});
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error(),
                  QStringLiteral("Cannot write to the library %1: this role may only read it").arg(location));
        EXPECT_FALSE(reader->remove({1}));
        EXPECT_EQ(reader->list()->size(), 1u);
    }
    (void)test::serverSql("DROP OWNED BY " + role, server.name().constData());
    (void)test::serverSql("DROP ROLE " + role);
}

TEST(ServerLibrary, APasswordInTheLocationIsNeverShown)
{
    ServerDatabase server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const struct {
        QString given;
        QString shown;
    } cases[] = {
        {QStringLiteral("postgresql://ann:s3cret@db.example:5433/lib?sslmode=require"),
         QStringLiteral("postgresql://ann@db.example:5433/lib?sslmode=require")},
        {QStringLiteral("postgres://:s3cret@/lib?host=/run/pg"), QStringLiteral("postgres:///lib?host=%2Frun%2Fpg")},
        {QStringLiteral("pg:dbname=lib password=s3cret user=ann"), QStringLiteral("pg:user='ann' dbname='lib'")},
        {QStringLiteral("pg:dbname=lib user=ann"), QStringLiteral("pg:dbname=lib user=ann")},
        {QStringLiteral("pg:password='s3cret"), QStringLiteral("pg:...")},
        {QStringLiteral("/home/ann/library.sqlite"), QStringLiteral("/home/ann/library.sqlite")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownLocation(c.given), c.shown);

    // The server trusts the socket, so the password is only carried along: every text leaves it out.
    const QString withPassword = QStringLiteral("postgresql://postgres:s3cret@/%1?host=%2")
                                     .arg(QString::fromUtf8(server.name()), qEnvironmentVariable("PGHOST"));
    const std::unique_ptr<LibraryStore> store = openOrFail(withPassword);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->location().contains(QStringLiteral("s3cret")));
    const StoreResult<Done> refused = store->remove({42});
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().contains(QStringLiteral("s3cret"))) << refused.error().toStdString();
    const StoreResult<std::unique_ptr<LibraryStore>> missing =
        openLibrary(QStringLiteral("pg:dbname=%1_none password=s3cret").arg(QString::fromUtf8(server.name())));
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().contains(QStringLiteral("s3cret"))) << missing.error().toStdString();
    EXPECT_TRUE(missing.error().contains(QStringLiteral("does not exist"))) << missing.error().toStdString();
}

TEST(ServerLibrary, ALostConnectionIsOneLineAndTheNextCallConnectsAgain)
{
    ServerDatabase server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const std::unique_ptr<LibraryStore> store = openOrFail(server.location());
    // More rows than the socket holds, so that the server is still sending when it ends the session.
    constexpr int kRows = 50000;
    std::vector<CatalogueEntry> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(row(6, QStringLiteral("holiday %1").arg(i).toUtf8().constData(), "/holiday"));
    ASSERT_TRUE(store->add(catalogueOf(QStringLiteral("a"), std::move(rows)), {}));
    // As when the server restarts: it ends every session of the database.
    const QByteArray endSessions =
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + server.name() + "'";

    // Between two calls: the next one connects again and answers.
    ASSERT_EQ(test::serverSql(endSessions), QString());
    EXPECT_EQ(hitsOf(*store, query("holiday 49999")), (std::vector<Hit>{{1, kRows - 1}}));

    // During a search: the search fails in one line, and the next call connects again.
    bool ended = false;
    const StoreResult<FindSummary> lost = store->find(query("holiday"), [&](const FoundRow&) {
        if (!ended) {
            EXPECT_EQ(test::serverSql(endSessions), QString());
        }
        ended = true;
        return true;
    });
    ASSERT_TRUE(ended);
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error(),
              QStringLiteral("Cannot read the library %1: the connection to the server was lost").arg(server.location()));
    EXPECT_EQ(hitsOf(*store, query("holiday 49999")), (std::vector<Hit>{{1, kRows - 1}}));
    ASSERT_TRUE(store->add(catalogueOf(QStringLiteral("b"), {row(6, "holiday b", "/b")}), {}));
    EXPECT_EQ(store->list()->size(), 2u);
}

TEST(ServerLibrary, ASearchCutOffByTheServerSaysSoAndTheNextReadsTheTextsAsBefore)
{
    // In a database that does not keep UTF-8, the session's own encoding is what makes the texts right.
    ServerDatabase server(true, "LATIN1");
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    const std::unique_ptr<LibraryStore> store = openOrFail(server.location());
    ASSERT_TRUE(store->add(catalogueOf(QStringLiteral("a"), {row(6, "Straße.txt", "/Straße.txt")}), {}));

    // The search waits for a lock another session holds, and the server ends its session meanwhile,
    // as a restart does.
    PGconn* holder = PQconnectdb(QByteArray("dbname=" + server.name()).constData());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    PQclear(PQexec(holder, "BEGIN; LOCK TABLE diskory_row IN ACCESS EXCLUSIVE MODE"));
    std::optional<StoreResult<FindSummary>> cutOff;
    std::thread search([&] { cutOff = store->find(query("straße"), [](const FoundRow&) { return true; }); });
    const QByteArray waiting = "FROM pg_stat_activity WHERE datname = '" + server.name() + "' AND wait_event_type = 'Lock'";
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        PGresult* r = PQexec(holder, ("SELECT pg_terminate_backend(pid) " + waiting).constData());
        ended = PQntuples(r) == 1;
        PQclear(r);
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    PQclear(PQexec(holder, "COMMIT"));
    PQfinish(holder);
    search.join();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(cutOff && !*cutOff);
    EXPECT_EQ(cutOff->error(),
              QStringLiteral("Cannot read the library %1: the connection to the server was lost").arg(server.location()));

    EXPECT_EQ(hitsOf(*store, query("straße")), (std::vector<Hit>{{1, 0}}));
    const StoreResult<LibraryCatalogue> opened = store->open(1);
    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_EQ(opened->loaded.catalogue[0].Caption, QStringLiteral("Straße.txt"));
}

} // namespace
} // namespace diskory::library
