#include "vardel/engine/interval.h"
#include "vardel/engine/config.h"
#include "vardel/engine/factor.h"
#include "vardel/engine/listing.h"
#include "vardel/engine/results_file.h"

#include <gtest/gtest.h>

#include <bit>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vardel {
namespace {

constexpr std::uint64_t kLast = 18446744073709551615u; // 2^64 - 1

// The independent method: a Miller-Rabin test of every number of the interval.
std::uint64_t testedCount(std::uint64_t start, std::uint64_t stop)
{
    std::uint64_t count = 0;
    for (std::uint64_t n = start; n < stop; ++n)
        count += isPrime(n);
    return count;
}

std::uint64_t counted(std::uint64_t start, std::uint64_t stop, unsigned threads = 0)
{
    const IntervalCount c = countPrimes(start, stop, {}, {threads, {}});
    EXPECT_EQ(c.status, IntervalStatus::Completed);
    return c.count;
}

TEST(Interval, PublishedPrimeCounts)
{
    const struct {
        std::uint64_t x;
        std::uint64_t pi;
    } cases[] = {
        {10, 4},           {100, 25},          {1000, 168},         {10000, 1229},        {100000, 9592},
        {1000000, 78498},  {10000000, 664579}, {4294967295, 203280221},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(counted(0, c.x), c.pi);
        EXPECT_EQ(counted(2, c.x), c.pi);
    }
}

// Intervals up to 10^7 numbers long near 10^12, 10^15, 10^18 and just below 2^64; where the segment
// primes give way to the scattered ones (p near 2^22, so p*p near 1.8 * 10^13); and at the ends of the
// range. The counts of the long ones come from another sieve's count over the same numbers; the
// short ones are tested number by number.
TEST(Interval, KnownIntervals)
{
    const struct {
        std::uint64_t start;
        std::uint64_t stop;
        std::uint64_t count; // 0: test every number
    } cases[] = {
        {1000000000000u, 1000010000000u, 361726},
        {1000000000000000u, 1000000010000000u, 289394},
        {1000000000000000000u, 1000000000010000000u, 241295},
        {kLast - 10000000, kLast, 225271},
        {1000000000000u, 1000000100000u, 0},
        {1000000000000000u, 1000000000100000u, 0},
        {1000000000000000000u, 1000000000000100000u, 0},
        {kLast - 100000, kLast, 0},
        {65521ull * 65521 - 50000, 65521ull * 65521 + 50000, 0}, // the last prime crossing off whole turns
        {65537ull * 65537 - 50000, 65537ull * 65537 + 50000, 0}, // and the first one turn by turn
        {4294967295u - 100000, 4294967295u, 0},                     // every prime below 2^16 crossing off
        {4194301ull * 4194301 - 50000, 4194301ull * 4194301 + 50000, 0}, // the last segment prime's square
        {4194319ull * 4194319 - 50000, 4194319ull * 4194319 + 50000, 0}, // the first scattered prime's square
        {4294967291ull * 4294967291 - 50000, 4294967291ull * 4294967291 + 50000, 0},
        {kLast - 300, kLast, 0},
        {0, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.stop));
        EXPECT_EQ(counted(c.start, c.stop), c.count != 0 ? c.count : testedCount(c.start, c.stop));
    }
}

// The primes of [start, stop) as the rounds hand them out, 2, 3 and 5 included.
std::vector<std::uint64_t> sievedPrimes(std::uint64_t start, std::uint64_t stop, unsigned threads)
{
    std::vector<std::uint64_t> primes;
    for (const std::uint64_t p : {2u, 3u, 5u})
        if (start <= p && p < stop)
            primes.push_back(p);
    static constexpr std::uint64_t kResidues[8] = {1, 7, 11, 13, 17, 19, 23, 29};
    const IntervalStatus status = forEachRound(start, stop, {}, {threads, {}}, 0, [&](const SievedRound& round) {
        for (std::uint64_t i = 0; i < round.bytes; ++i)
            for (int j = 0; j < 8; ++j)
                if (round.bits[i] & (1u << j))
                    primes.push_back(30 * (round.firstByte + i) + kResidues[j]);
        return true;
    });
    EXPECT_EQ(status, IntervalStatus::Completed);
    return primes;
}

std::vector<std::uint64_t> testedPrimes(std::uint64_t start, std::uint64_t stop)
{
    std::vector<std::uint64_t> primes;
    for (std::uint64_t n = start; n < stop; ++n)
        if (isPrime(n))
            primes.push_back(n);
    return primes;
}

TEST(Interval, EveryShortIntervalAtTheEdgesMatchesTheTest)
{
    // Every start and stop around the wheel primes and the pattern's primes.
    for (std::uint64_t start = 0; start < 40; ++start)
        for (std::uint64_t stop = start; stop < 62; stop += 1 + stop / 20)
            ASSERT_EQ(counted(start, stop, 1), testedCount(start, stop)) << start << " " << stop;
    // The last bytes of the range, whose numbers pass 2^64 - 1.
    EXPECT_EQ(sievedPrimes(kLast - 70, kLast, 0), testedPrimes(kLast - 70, kLast));
    EXPECT_EQ(sievedPrimes(kLast - 58, kLast - 57, 0), std::vector<std::uint64_t>{kLast - 58});
    EXPECT_EQ(sievedPrimes(kLast - 57, kLast - 2, 0), std::vector<std::uint64_t>{});
    EXPECT_EQ(counted(7, 7), 0u);
    EXPECT_EQ(counted(8, 7), 0u); // start above stop: nothing
    EXPECT_EQ(counted(kLast, kLast), 0u);
}

TEST(Interval, RandomIntervalsMatchTheTest)
{
    std::mt19937_64 random(30);
    for (int i = 0; i < 24; ++i) {
        const std::uint64_t start = random() >> (i * 2);
        const std::uint64_t length = random() % 20000;
        const std::uint64_t stop = start + std::min(length, kLast - start);
        SCOPED_TRACE(std::to_string(start) + " " + std::to_string(stop));
        EXPECT_EQ(counted(start, stop, i % 4 == 0 ? 1 : 0), testedCount(start, stop));
    }
}

TEST(Interval, TheCountAndTheRoundsAreTheSameForEveryThreadCountAndRoundLength)
{
    const struct {
        std::uint64_t start;
        std::uint64_t stop;
        std::vector<unsigned> threads;
        bool shortRounds;
        std::uint64_t count; // 0: as counted on one thread
    } cases[] = {
        {1000000007u, 1061000000u, {2, 3, 8}, true, 0},               // segment primes only, many chunks
        {100000000000000000u, 100000000002000000u, {3, 8}, true, 0}, // scattered primes
        {kLast - 3000000, kLast, {8}, false, 67442},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const std::uint64_t expected = c.count != 0 ? c.count : counted(c.start, c.stop, 1);
        std::string reference;
        for (const unsigned threads : c.threads) {
            EXPECT_EQ(counted(c.start, c.stop, threads), expected) << threads;
            // Long rounds, or rounds too short for a copy per thread (the threads then take parts of
            // the round instead of shares of the primes).
            for (const std::uint64_t roundBytes : {std::uint64_t{0}, std::uint64_t{65536 + 24}}) {
                if (roundBytes != 0 && !c.shortRounds)
                    continue;
                std::string bits;
                std::uint64_t next = c.start / 30;
                const IntervalStatus status =
                    forEachRound(c.start, c.stop, {}, {threads, {}}, roundBytes, [&](const SievedRound& round) {
                        EXPECT_EQ(round.firstByte, next);
                        next += round.bytes;
                        bits.append(reinterpret_cast<const char*>(round.bits), round.bytes);
                        return true;
                    });
                EXPECT_EQ(status, IntervalStatus::Completed);
                if (reference.empty())
                    reference = bits;
                EXPECT_EQ(bits, reference) << threads << " threads, rounds of " << roundBytes;
            }
        }
    }
}

// A count in spans, one per thread, with bucket primes only, or with the primes above the buckets
// scattered over rounds of each span, agrees with the shared rounds of the listing.
TEST(Interval, SpansWithBucketsAndScatteredPrimesAgreeWithTheRounds)
{
    const struct {
        std::uint64_t start;
        std::uint64_t stop;
        unsigned threads;
        std::uint64_t minSpanBytes;
        std::uint64_t count; // 0: as the rounds count
    } cases[] = {
        {1000000000000u, 1000010000000u, 1, 65536, 361726},             // buckets only
        {1000000000000000000u, 1000000000010000000u, 1, 65536, 241295}, // most buckets' primes miss it
        {1000000000000000000u, 1000000000010000000u, 6, 32768, 241295}, // buckets and scattered primes
        {100000000000000u, 100000003000000u, 5, 8192, 0},               // spans of a few segments
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.stop));
        std::uint64_t rounds = wheelPrimesIn(c.start, c.stop);
        if (c.count == 0) {
            EXPECT_EQ(forEachRound(c.start, c.stop, {}, {}, 0, [&](const SievedRound& round) {
                          for (std::uint64_t i = 0; i < round.bytes; ++i)
                              rounds += static_cast<std::uint64_t>(std::popcount(round.bits[i]));
                          return true;
                      }),
                      IntervalStatus::Completed);
        }
        IntervalOptions options;
        options.threads = c.threads;
        options.minSpanBytes = c.minSpanBytes;
        const IntervalCount spans = countPrimes(c.start, c.stop, {}, options);
        EXPECT_EQ(spans.status, IntervalStatus::Completed);
        EXPECT_EQ(spans.count, c.count != 0 ? c.count : rounds);
    }
}

// Progress comes on the caller's thread, from 0 to at most 1, never going back, for each way of
// counting: chunks, spans with buckets, shared rounds.
TEST(Interval, ProgressGrowsFromZeroToAtMostOneOnTheCallersThread)
{
    const struct {
        std::uint64_t start;
        std::uint64_t stop;
        unsigned threads;
    } cases[] = {
        {0, 3000000000u, 2},
        {1000000000000u, 1003000000000u, 2},
        {1000000000000000u, 1000000050000000u, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<double> shares;
        const std::thread::id caller = std::this_thread::get_id();
        IntervalOptions options;
        options.threads = c.threads;
        options.progress = [&](double share) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            shares.push_back(share);
        };
        EXPECT_EQ(countPrimes(c.start, c.stop, {}, options).status, IntervalStatus::Completed);
        ASSERT_FALSE(shares.empty());
        for (std::size_t i = 0; i < shares.size(); ++i) {
            EXPECT_GE(shares[i], i == 0 ? 0.0 : shares[i - 1]);
            EXPECT_LE(shares[i], 1.0);
        }
    }
}

TEST(Interval, AStopEndsTheCountAndTheRounds)
{
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(countPrimes(0, kLast, stop.get_token()).status, IntervalStatus::Cancelled);
    EXPECT_EQ(countPrimes(kLast - 100000000000u, kLast, stop.get_token()).status, IntervalStatus::Cancelled);

    // Stopped by its progress report, a count of 2^64 numbers ends at once.
    std::stop_source later;
    IntervalOptions options;
    options.progress = [&](double) { later.request_stop(); };
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(countPrimes(1000, kLast, later.get_token(), options).status, IntervalStatus::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));

    int rounds = 0;
    EXPECT_EQ(forEachRound(0, 100000000, {}, {}, 65536, [&](const SievedRound&) { return ++rounds < 3; }),
              IntervalStatus::Cancelled);
    EXPECT_EQ(rounds, 3);
}

// The file of an interval listing from 0 named by its stop alone is the dialog's file, byte for byte.
TEST(Interval, ListingFromZeroIsTheDialogsFile)
{
    const std::tm when = [] {
        std::tm t{};
        t.tm_year = 98;
        t.tm_mon = 2;
        t.tm_mday = 9;
        t.tm_hour = 7;
        t.tm_min = 5;
        t.tm_sec = 9;
        return t;
    }();
    const auto read = [](int fd) {
        std::string text;
        char buffer[65536];
        ::lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    };
    for (const std::uint32_t n : {2u, 3u, 10u, 1000000u, 20000011u}) {
        SCOPED_TRACE(n);
        const int a = ::open("/tmp", O_RDWR | O_TMPFILE, 0600);
        const int b = ::open("/tmp", O_RDWR | O_TMPFILE, 0600);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        const ListingResult listed = listPrimes(n);
        ASSERT_EQ(listed.status, ListingStatus::Completed);
        EXPECT_FALSE(writeResults(a, "a", *listed.primes, n, when, 3));
        const IntervalListing listing{0, n, listed.primes->count(), false, 3, {}};
        EXPECT_FALSE(writeIntervalResults(b, "b", listing, when));
        EXPECT_EQ(read(a), read(b));
        ::close(a);
        ::close(b);
    }
}

TEST(Interval, ListingOfAnIntervalNamesItsStartAndCountsRowsFromOne)
{
    const std::tm when{};
    const int fd = ::open("/tmp", O_RDWR | O_TMPFILE, 0600);
    ASSERT_GE(fd, 0);
    const IntervalListing listing{kLast - 100, kLast, 3, true, 2, {}};
    EXPECT_FALSE(writeIntervalResults(fd, "f", listing, when));
    std::string text(4096, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    ASSERT_GT(n, 0);
    text.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(text, "\t\t\tVardel\r\n\r\n\r\n\t\tSaved on 1/0/00 0:00:00\r\n\r\n"
                    "3 Prime Numbers from 18446744073709551515 upto 18446744073709551615\r\n\r\n"
                    "(1)\t\t18446744073709551521\r\n(2)\t\t18446744073709551533\r\n(3)\t\t18446744073709551557\r\n");
    ::close(fd);

    const IntervalListing small{0, 12, 5, true, 1, {}};
    EXPECT_EQ(intervalHeading(small, when).substr(44), "5 Prime Numbers from 0 upto 12\r\n\r\n");
}

} // namespace
} // namespace vardel
