#include "vardel/engine/factor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace vardel {

namespace {

using U128 = unsigned __int128;

// Arithmetic modulo an odd n in Montgomery form: x stands for x * 2^64 mod n, and a product is
// reduced by multiplying with -n^-1 mod 2^64 instead of dividing by n. Every value is kept in [0, n).
class Montgomery {
public:
    explicit Montgomery(std::uint64_t n) : m_n(n)
    {
        // Newton's iteration for n^-1 mod 2^64: n is its own inverse to 3 bits, each step doubles them.
        std::uint64_t inverse = n;
        for (int i = 0; i < 5; ++i)
            inverse *= 2 - n * inverse;
        m_inverse = inverse;
        m_one = (0 - n) % n; // 2^64 mod n
        m_r2 = static_cast<std::uint64_t>(static_cast<U128>(m_one) * m_one % n);
    }

    [[nodiscard]] std::uint64_t one() const { return m_one; }
    [[nodiscard]] std::uint64_t minusOne() const { return m_n - m_one; }
    [[nodiscard]] std::uint64_t to(std::uint64_t x) const { return mul(x % m_n, m_r2); }

    // a * b / 2^64 mod n for a * b < n * 2^64: the low halves of a * b and m * n agree, so the
    // difference of the high halves is the result, less n at most.
    [[nodiscard]] std::uint64_t mul(std::uint64_t a, std::uint64_t b) const
    {
        const U128 t = static_cast<U128>(a) * b;
        const std::uint64_t m = static_cast<std::uint64_t>(t) * m_inverse;
        const auto high = static_cast<std::uint64_t>(t >> 64);
        const auto mn = static_cast<std::uint64_t>((static_cast<U128>(m) * m_n) >> 64);
        return high >= mn ? high - mn : high - mn + m_n;
    }

    [[nodiscard]] std::uint64_t add(std::uint64_t a, std::uint64_t b) const
    {
        const std::uint64_t s = a + b;
        return s < a || s >= m_n ? s - m_n : s;
    }

    [[nodiscard]] std::uint64_t pow(std::uint64_t base, std::uint64_t e) const
    {
        std::uint64_t result = m_one;
        for (; e != 0; e >>= 1) {
            if (e & 1)
                result = mul(result, base);
            base = mul(base, base);
        }
        return result;
    }

private:
    std::uint64_t m_n;
    std::uint64_t m_inverse;
    std::uint64_t m_one;
    std::uint64_t m_r2;
};

// The odd primes below kTrialLimit with what trial division needs: n is a multiple of p exactly when
// n * p^-1 mod 2^64 is at most (2^64 - 1) / p, and the product is then n / p.
constexpr std::uint32_t kTrialLimit = 1000;

struct TrialPrime {
    std::uint64_t p;
    std::uint64_t inverse;
    std::uint64_t limit;
};

constexpr auto kTrialPrimes = [] {
    std::array<bool, kTrialLimit> composite{};
    std::array<TrialPrime, 167> primes{}; // the 167 odd primes below 1000
    std::size_t k = 0;
    for (std::uint32_t i = 3; i < kTrialLimit; i += 2) {
        if (composite[i])
            continue;
        for (std::uint32_t j = i * i; j < kTrialLimit; j += 2 * i)
            composite[j] = true;
        std::uint64_t inverse = i;
        for (int step = 0; step < 5; ++step)
            inverse *= 2 - i * inverse;
        primes.at(k++) = {i, inverse, ~std::uint64_t{0} / i};
    }
    return primes;
}();
static_assert(kTrialPrimes.back().p == 997, "the trial primes end at 997");

bool strongProbablePrime(const Montgomery& m, std::uint64_t n, std::uint64_t base, std::uint64_t d, int s)
{
    base %= n;
    if (base == 0)
        return true;
    std::uint64_t x = m.pow(m.to(base), d);
    if (x == m.one() || x == m.minusOne())
        return true;
    for (int i = 1; i < s; ++i) {
        x = m.mul(x, x);
        if (x == m.minusOne())
            return true;
        if (x == m.one())
            return false;
    }
    return false;
}

// Miller-Rabin for an odd n with no prime factor below kTrialLimit, n > kTrialLimit.
bool millerRabin(std::uint64_t n)
{
    if (n < std::uint64_t{kTrialLimit} * kTrialLimit)
        return true;
    const Montgomery m(n);
    const int s = std::countr_zero(n - 1);
    const std::uint64_t d = (n - 1) >> s;
    static constexpr std::uint64_t kBases32[] = {2, 7, 61};
    static constexpr std::uint64_t kBases64[] = {2, 325, 9375, 28178, 450775, 9780504, 1795265022};
    if (n < (std::uint64_t{1} << 32))
        return std::all_of(std::begin(kBases32), std::end(kBases32),
                           [&](std::uint64_t a) { return strongProbablePrime(m, n, a, d, s); });
    return std::all_of(std::begin(kBases64), std::end(kBases64),
                       [&](std::uint64_t a) { return strongProbablePrime(m, n, a, d, s); });
}

std::uint64_t gcd(std::uint64_t a, std::uint64_t b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    const int shift = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    do {
        b >>= std::countr_zero(b);
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

// The integer square root of n when n is a perfect square, else 0.
std::uint64_t exactSquareRoot(std::uint64_t n)
{
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && (r > 0xFFFFFFFFu || r * r > n))
        --r;
    while (r < 0xFFFFFFFFu && (r + 1) * (r + 1) <= n)
        ++r;
    return r * r == n ? r : 0;
}

// A factor 1 < g < n of an odd composite n that is not a square: Pollard's rho with Brent's cycle
// search, the differences multiplied together so that one gcd serves kBatch steps; a batch whose
// product reaches 0 mod n is walked again one step at a time. A walk that closes without a factor
// starts again with the next constant.
std::uint64_t rho(std::uint64_t n)
{
    constexpr std::uint64_t kBatch = 128;
    const Montgomery m(n);
    for (std::uint64_t constant = 1;; ++constant) {
        const std::uint64_t c = m.to(constant);
        const auto step = [&](std::uint64_t x) { return m.add(m.mul(x, x), c); };
        const auto distance = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; };
        std::uint64_t y = m.to(2);
        std::uint64_t x = y;
        std::uint64_t saved = y;
        std::uint64_t product = m.one();
        std::uint64_t g = 1;
        for (std::uint64_t r = 1; g == 1; r <<= 1) {
            x = y;
            for (std::uint64_t i = 0; i < r; ++i)
                y = step(y);
            for (std::uint64_t k = 0; k < r && g == 1; k += kBatch) {
                saved = y;
                const std::uint64_t steps = std::min(kBatch, r - k);
                for (std::uint64_t i = 0; i < steps; ++i) {
                    y = step(y);
                    product = m.mul(product, distance(x, y));
                }
                g = gcd(product, n);
            }
        }
        if (g == n) {
            do {
                saved = step(saved);
                g = gcd(distance(x, saved), n);
            } while (g == 1);
        }
        if (g != n)
            return g;
    }
}

// Appends the prime factors of n (odd, no prime factor below kTrialLimit, n > 1) in any order.
void splitInto(std::uint64_t n, std::vector<std::uint64_t>& out)
{
    if (millerRabin(n)) {
        out.push_back(n);
        return;
    }
    if (const std::uint64_t root = exactSquareRoot(n); root != 0) {
        const std::size_t first = out.size();
        splitInto(root, out);
        const std::size_t last = out.size();
        for (std::size_t i = first; i < last; ++i)
            out.push_back(out[i]);
        return;
    }
    const std::uint64_t d = rho(n);
    splitInto(d, out);
    splitInto(n / d, out);
}

// The smallest prime factor of n below kTrialLimit; n itself when n has none and is below
// kTrialLimit^2 (so prime); 0 when n has none and is larger. For n >= 2.
std::uint64_t smallFactor(std::uint64_t n)
{
    if (n % 2 == 0)
        return 2;
    for (const TrialPrime& t : kTrialPrimes) {
        if (t.p * t.p > n)
            return n;
        if (n * t.inverse <= t.limit)
            return t.p;
    }
    return 0;
}

} // namespace

bool isPrime(std::uint64_t n) noexcept
{
    if (n < 2)
        return false;
    const std::uint64_t small = smallFactor(n);
    return small == 0 ? millerRabin(n) : small == n;
}

std::vector<std::uint64_t> primeFactors(std::uint64_t n)
{
    std::vector<std::uint64_t> factors;
    if (n < 2)
        return factors;
    const int twos = std::countr_zero(n);
    factors.insert(factors.end(), static_cast<std::size_t>(twos), 2);
    n >>= twos;
    for (const TrialPrime& t : kTrialPrimes) {
        if (t.p * t.p > n)
            break;
        for (; n * t.inverse <= t.limit; n *= t.inverse)
            factors.push_back(t.p);
    }
    if (n == 1)
        return factors;
    const std::size_t large = factors.size();
    if (n < std::uint64_t{kTrialLimit} * kTrialLimit)
        factors.push_back(n); // no factor up to its root
    else
        splitInto(n, factors);
    std::sort(factors.begin() + static_cast<std::ptrdiff_t>(large), factors.end());
    return factors;
}

std::uint64_t smallestPrimeFactor(std::uint64_t n)
{
    if (n < 2)
        return 0;
    // A factor below the trial limit is the smallest; past it, the smallest of the full factorisation.
    if (const std::uint64_t small = smallFactor(n); small != 0)
        return small;
    std::vector<std::uint64_t> factors;
    splitInto(n, factors);
    return *std::min_element(factors.begin(), factors.end());
}

std::string testNumberText(std::uint64_t x)
{
    if (x < 2)
        return {};
    const std::uint64_t divisor = smallestPrimeFactor(x);
    if (divisor == x)
        return "TRUE";
    return "FALSE - Divisible by " + std::to_string(divisor);
}

} // namespace vardel
