#include "calc/decimal_writing.h"

#include "tests/calc/extended_testing.h"
#include "tests/calc/loop_share.h"

#include "calc/exact/big_integer.h"
#include "calc/number_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

// The 18 digits FloatToStr rounds from, checked against exact rational arithmetic on the
// cases where a writer goes wrong: ties at the 18th digit, values at and next to powers of ten
// and of two, the ends of the extended range and its subnormals, and random values of every
// magnitude. The fast path (a 128-bit power of ten from a table) and the exact big-integer one
// must agree with the oracle and with each other.

namespace {

using TestRows::PrintTo;

// v = significand * 2^exponent2.
struct Binary
{
    std::uint64_t significand;
    int exponent2;
};

Binary OfExtended(Extended x)
{
    const ExtendedBits bits = ExtendedMath::BitsOf(x);
    return {bits.significand, bits.Scale()};
}

Binary OfDouble(double v) { return OfExtended(Extended(v)); }

std::string Describe(Binary v)
{
    return std::to_string(v.significand) + " * 2^" + std::to_string(v.exponent2);
}

// num / den = v * 10^(18 - x), exactly.
void Scaled(Binary v, int x, BigInteger &num, BigInteger &den)
{
    num = BigInteger(v.significand);
    den = BigInteger(1);
    (v.exponent2 >= 0 ? num : den).ShiftLeft(std::abs(v.exponent2));
    (18 - x >= 0 ? num : den).MultiplyByPowerOfTen(std::abs(18 - x));
}

// |a - b|, doubled.
BigInteger TwiceTheGap(const BigInteger &a, const BigInteger &b)
{
    BigInteger gap = a < b ? b - a : a - b;
    gap.ShiftLeft(1);
    return gap;
}

// N is the nearest integer (ties to even) when 2 |N den - num| < den, or = den with N even; X
// is right when 10^17 <= num / den < 10^18, or one more when num / den rounded up to 10^18.
::testing::AssertionResult IsNearest(Binary v, EighteenDigits got)
{
    const std::string digits = std::to_string(got.digits);
    if (digits.size() != 18)
        return ::testing::AssertionFailure() << Describe(v) << " gave N = " << digits;
    BigInteger num, den;
    Scaled(v, got.exponent, num, den);
    BigInteger low = den;
    low.MultiplyByPowerOfTen(17);
    if (num < low) {
        Scaled(v, got.exponent - 1, num, den);
        BigInteger top = den;
        top.MultiplyByPowerOfTen(18);
        if (digits == "100000000000000000" && !(top < num) && !(den < TwiceTheGap(num, top)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << Describe(v) << ": X = " << got.exponent << " is one too large";
    }
    BigInteger high = den;
    high.MultiplyByPowerOfTen(18);
    if (!(num < high))
        return ::testing::AssertionFailure()
               << Describe(v) << ": X = " << got.exponent << " is too small";
    const BigInteger gap = TwiceTheGap(den * BigInteger::FromDecimal(digits), num);
    const bool even = got.digits % 2 == 0;
    if (gap < den || (gap == den && even))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(v) << " gave " << digits
                                         << " for X = " << got.exponent << ", not the nearest";
}

// Both paths against the oracle.
void ExpectNearest(Binary v)
{
    const EighteenDigits fast = NearestEighteenDigits(v.significand, v.exponent2);
    ASSERT_TRUE(IsNearest(v, fast));
    const EighteenDigits exact = NearestEighteenDigitsExact(v.significand, v.exponent2);
    ASSERT_EQ(fast.digits, exact.digits) << Describe(v);
    ASSERT_EQ(fast.exponent, exact.exponent) << Describe(v);
}

struct HardCase
{
    const char *name;
    Binary value;
};

using NearestEighteenDigitsOf = ::testing::TestWithParam<HardCase>;

TEST_P(NearestEighteenDigitsOf, TheHardCase) { ExpectNearest(GetParam().value); }

// x.5 at the 18th digit, exactly: N + 1/2 = (2N + 1) / 2, times 10^j for the values of 19 or
// 20 digits, below 2^64 so that they are extended values.
constexpr std::uint64_t kOddHalfDigits = 123456789012345678ull * 2 + 1;

INSTANTIATE_TEST_SUITE_P(
    Table, NearestEighteenDigitsOf,
    ::testing::Values(
        HardCase{"SmallestSubnormal", {1, -16445}},
        HardCase{"LargestSubnormal", {(1ull << 63) - 1, -16445}},
        HardCase{"SmallestNormal", {1ull << 63, -16382 - 63}},
        HardCase{"Largest", {~0ull, 16383 - 63}}, HardCase{"TenTo400", OfExtended(Ext("1E400"))},
        HardCase{"TenToMinus400", OfExtended(Ext("1E-400"))},
        HardCase{"NearTheTop", OfExtended(Ext("1.1E4932"))},
        HardCase{"NearTheBottom", OfExtended(Ext("3.6E-4951"))},
        HardCase{"TenTo18", {1000000000000000000ull, 0}},
        HardCase{"JustBelowTenTo18", {(1000000000000000000ull << 4) - 1, -4}},
        HardCase{"JustBelowTenTo17", {(100000000000000000ull << 7) - 1, -7}},
        HardCase{"TenTo17", {100000000000000000ull, 0}},
        HardCase{"TieAtTheEighteenthDigitOfNineteen", {kOddHalfDigits * 5, 0}},
        HardCase{"TieAtTheEighteenthDigitOfNineteenRoundsUp", {(kOddHalfDigits - 2) * 5, 0}},
        HardCase{"TieAtTheEighteenthDigitOfTwenty", {kOddHalfDigits * 25, 1}},
        HardCase{"NextToATieOfNineteenDigits", {kOddHalfDigits * 5 * 8 + 1, -3}},
        HardCase{"TieAtTheEighteenthDigitOfAFraction", {kOddHalfDigits, -1}},
        HardCase{"LargestDouble", OfDouble(std::numeric_limits<double>::max())},
        HardCase{"SmallestDouble", OfDouble(std::numeric_limits<double>::denorm_min())},
        HardCase{"SmallestNormalDouble", OfDouble(std::numeric_limits<double>::min())},
        HardCase{"One", OfDouble(1.0)}, HardCase{"TenTo15", OfDouble(1E15)},
        HardCase{"HalfwayFifteen", OfDouble(999999999999999.5)},
        HardCase{"BelowTheFixedFormLimit", OfDouble(9.999999999999999E-5)},
        HardCase{"PointOne", OfDouble(0.1)}),
    TestRows::ByName);

// The decimal exponent of every power of two of the extended range and beyond, from exact
// powers: floor(n log10 2) is the largest d with 10^d <= 2^n, and for -n it is -d - 1.
TEST(FloorLog10OfPowerOfTwo, EveryExponentOfTheRange)
{
    BigInteger powerOfTwo(1);
    BigInteger nextPowerOfTen(10);
    int d = 0;
    for (int n = 0; n <= 16500; ++n) {
        while (!(powerOfTwo < nextPowerOfTen)) {
            ++d;
            nextPowerOfTen.MultiplySmall(10);
        }
        ASSERT_EQ(FloorLog10OfPowerOfTwo(n), d) << n;
        if (n != 0) {
            ASSERT_EQ(FloorLog10OfPowerOfTwo(-n), -d - 1) << -n;
        }
        powerOfTwo.ShiftLeft(1);
    }
}

// Ties at the 18th digit of values of 19 and 20 digits: (2N + 1) / 2 * 10 and * 100. Their
// powers of ten come from the table cut off, so the fast path cannot decide them itself.
TEST(NearestEighteenDigits, TiesOfNineteenAndTwentyDigits)
{
    std::mt19937_64 random(1814);
    for (int i = 0; i < Shared(4000); ++i) {
        const std::uint64_t n = 100000000000000000ull + random() % 260000000000000000ull;
        ExpectNearest({(2 * n + 1) * 5, 0});
        ExpectNearest({(2 * n + 1) * 25, 1});
    }
}

// 2^n, and the values either side of it, over the extended range.
TEST(NearestEighteenDigits, PowersOfTwoAndTheirNeighbours)
{
    for (int n = -16445; n <= 16383; n += 97 * kLoopShare) {
        ExpectNearest({1ull << 63, n - 63});
        ExpectNearest({~0ull, n - 64});
        ExpectNearest({(1ull << 63) + 1, n - 63});
    }
}

// 10^k read into the extended format, and the values next to it, over the extended range:
// a value just below a power of ten has X one less than the power.
TEST(NearestEighteenDigits, PowersOfTenAndTheirNeighbours)
{
    for (int k = -4950; k <= 4932; k += 43 * kLoopShare) {
        const Binary power = OfExtended(Ext("1E" + std::to_string(k)));
        ExpectNearest(power);
        if (power.significand > 1) {
            ExpectNearest({power.significand - 1, power.exponent2});
            ExpectNearest({power.significand + 1, power.exponent2});
        }
    }
}

// The extended value next above and below v (subnormals included, v > 0).
Binary NextUp(Binary v)
{
    if (v.significand == ~0ull)
        return {1ull << 63, v.exponent2 + 1};
    return {v.significand + 1, v.exponent2};
}
Binary NextDown(Binary v)
{
    if (v.significand == 1ull << 63 && v.exponent2 > -16445)
        return {~0ull, v.exponent2 - 1};
    return {v.significand - 1, v.exponent2};
}

// Around a power of ten the scaled value passes 10^18 and X steps up by one: the place where
// the fast path has to take the next X, or writes 19 digits. Over the whole extended range,
// beyond the doubles too, kWide values either side of every power of ten: 18 digits each
// time, (X, N) growing with the value; within kNear of it the fast path and the exact one
// give the same, for every power of ten of the doubles and for every 61st beyond them.
constexpr int kWide = 2048;
constexpr int kNear = 40;

struct Written
{
    int exponent;
    std::uint64_t digits;
    friend auto operator<=>(const Written &, const Written &) = default;
};

TEST(NearestEighteenDigits, WideNeighbourhoodsOfEveryPowerOfTen)
{
    const int wide = Shared(kWide);
    for (int k = -4950; k <= 4932; ++k) {
        const Binary power = OfExtended(Ext("1E" + std::to_string(k)));
        Binary v = power;
        for (int i = 0; i < wide && v.significand > 1; ++i)
            v = NextDown(v);
        Written before{-100000, 0};
        const bool exactToo = (k >= -330 && k <= 310) || k % 61 == 0;
        for (int i = -wide; i <= wide; ++i, v = NextUp(v)) {
            const EighteenDigits got = NearestEighteenDigits(v.significand, v.exponent2);
            ASSERT_GE(got.digits, 100000000000000000ull) << Describe(v) << " near 1E" << k;
            ASSERT_LT(got.digits, 1000000000000000000ull) << Describe(v) << " near 1E" << k;
            const Written now{got.exponent, got.digits};
            ASSERT_LE(before, now) << Describe(v) << " near 1E" << k;
            before = now;
            if (exactToo && std::abs(i) <= kNear) {
                const EighteenDigits exact = NearestEighteenDigitsExact(v.significand, v.exponent2);
                ASSERT_EQ(got.digits, exact.digits) << Describe(v);
                ASSERT_EQ(got.exponent, exact.exponent) << Describe(v);
            }
        }
    }
}

TEST(NearestEighteenDigits, RandomExtendedValuesOfEveryMagnitude)
{
    std::mt19937_64 random(1812);
    for (int i = 0; i < Shared(3000); ++i) {
        const auto biased = static_cast<int>(random() % 0x7FFF);
        const std::uint64_t significand =
            biased == 0 ? random() >> (random() % 64) : random() | (1ull << 63);
        if (significand != 0)
            ExpectNearest({significand, ExtendedFormat::LastBitExponent(biased)});
    }
}

// Near the middle of the range the fast path meets the tables' exact powers (up to 10^55):
// values of few significant bits there are the ones that tie.
TEST(NearestEighteenDigits, ShortValuesAroundOne)
{
    std::mt19937_64 random(1813);
    for (int i = 0; i < Shared(20000); ++i) {
        const std::uint64_t significand = (random() | (1ull << 63)) & ~0ull << (random() % 64);
        ExpectNearest({significand, static_cast<int>(random() % 400) - 200 - 63});
    }
}

TEST(NearestEighteenDigits, MatchesExactArithmeticOnRandomDoubles)
{
    std::mt19937_64 random(1811);
    for (int i = 0; i < Shared(100000);) {
        const double v = std::bit_cast<double>(random());
        if (!std::isfinite(v) || v == 0)
            continue;
        ++i;
        ASSERT_TRUE(
            IsNearest(OfDouble(v), NearestEighteenDigits(ExtendedMath::BitsOf(Extended(v)))));
    }
}

// m / 2^n with odd m has the decimal digits of m * 5^n, ending in 5: with 19 of them the
// scaled value lies exactly halfway between two values of N.
TEST(NearestEighteenDigits, MatchesExactArithmeticOnHalfwayCases)
{
    std::mt19937_64 random(77);
    int halfway = 0;
    for (int n = 1; n <= 26; ++n) {
        std::uint64_t fivePower = 1;
        for (int k = 0; k < n; ++k)
            fivePower *= 5;
        const std::uint64_t lowM = (1000000000000000000ull + fivePower - 1) / fivePower;
        const std::uint64_t highM = 9999999999999999999ull / fivePower;
        for (int trial = 0; trial < 200 && lowM <= highM; ++trial) {
            std::uint64_t m = lowM + random() % (highM - lowM + 1);
            m |= 1;
            if (m > highM || m >= (1ull << 53))
                continue;
            ++halfway;
            ExpectNearest(OfDouble(std::ldexp(static_cast<double>(m), -n)));
            ExpectNearest(OfDouble(-std::ldexp(static_cast<double>(m), -n)));
        }
    }
    EXPECT_GT(halfway, 2000);
}

} // namespace
