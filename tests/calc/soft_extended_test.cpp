/*
 * Checks the software extended type in two ways. Where BRUSVENA_X86 is defined, its operations run
 * on pseudo-random operands beside the same operations on long double, and the outcomes are
 * compared, for arithmetic bit for bit; elsewhere one skipped test stands in for that part. A
 * table of NaN operands and a set of known results run on every target. The operand generator
 * remembers its last value so that the next can lie close to it, which makes the order of the
 * draws matter. Seeds are fixed, so a failure comes back on the next run.
 */
#include "calc/soft_extended.h"

#include "tests/calc/extended_testing.h"
#include "tests/calc/loop_share.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

// The software extended type checked against the x87 unit itself, operation by operation, over
// random operands of every kind: the strongest check there is, and it runs where the unit is.

namespace {

using TestRows::PrintTo;

// Operands of every kind: any exponent, near the ends of the range, subnormals, zeros,
// infinities, NaNs, doubles, small integers, and values close to one another so that sums
// cancel.
class Operands
{
public:
    explicit Operands(std::uint64_t seed)
        : random_(seed)
    {}

    // Draws one raw operand and reads last_ without changing it. Some draws have a leading bit
    // that does not fit their exponent, so the tests go through operator(), which mends the
    // encoding and remembers the value.
    SoftExtended Next()
    {
        const std::uint64_t bits = random_();
        // Moves bit 35 of the draw to bit 15, giving 0 or 0x8000, ready to be combined with a
        // biased exponent.
        const auto sign = static_cast<std::uint16_t>((bits >> 20) & 0x8000);
        // Cases 0 to 6 take one draw in ten each; the default takes the remaining three, so that
        // cancellation is tried often.
        switch (random_() % 10) {
        case 0: { // any finite exponent
            // Gives 1 to 0x7FFE, which leaves out 0 (zeros and subnormals) and 0x7FFF (infinities
            // and NaNs).
            const auto exponent = static_cast<std::uint16_t>(1 + random_() % 0x7FFE);
            return SoftExtended::FromBits(sign | exponent, random_() | (1ull << 63));
        }
        case 1: { // near the top or the bottom of the range
            // Within 80 exponents of either end, so that sums, products and quotients often
            // overflow or become subnormal.
            const int offset = static_cast<int>(random_() % 80);
            const auto exponent =
                static_cast<std::uint16_t>(random_() % 2 ? 0x7FFE - offset : 1 + offset);
            return SoftExtended::FromBits(sign | exponent, random_() | (1ull << 63));
        }
        case 2: // subnormal
            // The shift, 0 to 63, varies the number of leading zeros. With a shift of 0 bit 63 can
            // stay set, which is no subnormal; operator() clears it.
            return SoftExtended::FromBits(sign, random_() >> (random_() % 64));
        case 3: { // specials
            // Both zeros, both infinities, a quiet NaN, the smallest normal, the largest finite
            // value and the smallest subnormal: values that the random cases would seldom or never
            // hit.
            const SoftExtended specials[] = {SoftExtended::FromBits(0, 0),
                                             SoftExtended::FromBits(0x8000, 0),
                                             SoftExtended::FromBits(0x7FFF, 1ull << 63),
                                             SoftExtended::FromBits(0xFFFF, 1ull << 63),
                                             SoftExtended::FromBits(0x7FFF, 0xC000000000000001ull),
                                             SoftExtended::FromBits(0x0001, 1ull << 63),
                                             SoftExtended::FromBits(0x7FFE, ~0ull),
                                             SoftExtended::FromBits(0, 1)};
            return specials[random_() % std::size(specials)];
        }
        case 4: // a double
            // The 53 random bits plus one give an integer from 1 to 2^53, exact in a double and
            // never zero. The scale runs from 2^-153 to 2^46, well inside the range of normal
            // doubles.
            return SoftExtended(std::ldexp(static_cast<double>(random_() >> 11) + 1.0,
                                           static_cast<int>(random_() % 200) - 100 - 53) *
                                (sign ? -1 : 1));
        case 5: // a small integer
            return SoftExtended(static_cast<double>(static_cast<int>(random_() % 2001) - 1000));
        case 6: // few significant bits, so that products and quotients are exact or ties
            // Nine leading bits at most, and in one draw of four also the last bit, which moves a
            // result just off an exact value or a tie.
            return SoftExtended::FromBits(
                sign | static_cast<std::uint16_t>(16383 - 40 + random_() % 80),
                (1ull << 63) | ((random_() & 0xFF) << 55) | ((random_() % 4 == 0) ? 1 : 0));
        default: { // near the previous operand, at any distance in ulps
            SoftExtended near = last_;
            // A special value has no useful neighbours, so 1 takes its place as the starting
            // point.
            if (near.IsNan() || near.IsInf() || near.IsZero())
                near = SoftExtended(1.0);
            const int distance = static_cast<int>(random_() % 70);
            // Flips some of 16 neighbouring bits, placed by the distance. The shift stops at 48,
            // where the mask covers bits 48 to 63; a larger one would push random bits out of the
            // word. Distances 48 to 69 all land there, so 22 of 70 draws change the top of the
            // significand.
            const std::uint64_t significand =
                near.Significand() ^ ((random_() & 0xFFFF) << (distance < 48 ? distance : 48));
            // A flipped sign turns an addition into a cancelling subtraction, and a raised
            // exponent makes the operands straddle a power of two. The starting value is finite,
            // so its exponent is at most 0x7FFE and adding one cannot carry into the sign; it can
            // reach 0x7FFF, an infinity or a NaN.
            const auto signExponent = static_cast<std::uint16_t>(
                (near.SignExponent() ^ (random_() % 3 == 0 ? 0x8000 : 0)) +
                (random_() % 3 == 0 ? 1 : 0));
            const bool normal = (signExponent & 0x7FFF) != 0;
            return SoftExtended::FromBits(signExponent, normal ? significand | (1ull << 63)
                                                               : significand & ~(1ull << 63));
        }
        }
    }

    // The way the tests draw operands: takes a raw one, makes its leading bit agree with its
    // exponent, and keeps it as the starting point for a later near operand.
    SoftExtended operator()()
    {
        SoftExtended x = Next();
        // The unit's unnormal and pseudo-denormal encodings are not values of this format.
        const bool normal = (x.SignExponent() & 0x7FFF) != 0;
        // Bit 63 must be set exactly when the exponent is nonzero. Exponent 0 with significand
        // 0x8000000000000001 becomes the smallest subnormal, and with 0x8000000000000000 it
        // becomes zero.
        if (normal != ((x.Significand() >> 63) != 0))
            x = SoftExtended::FromBits(x.SignExponent(), x.Significand() ^ (1ull << 63));
        if ((x.SignExponent() & 0x7FFF) == 0x7FFF)
            x = SoftExtended::FromBits(x.SignExponent(), x.Significand() | (1ull << 63));
        // Stored after the mending, so that a near operand starts from a valid encoding.
        last_ = x;
        return x;
    }

private:
    std::mt19937_64 random_;
    SoftExtended last_ = SoftExtended(1.0);
};

#ifdef BRUSVENA_X86

constexpr int kCount = Shared(400000);

long double ToLong(SoftExtended x) { return X87FromSoft(x); }

// An empty fixture that gives the suite its name; the build without the unit uses the same name
// for its skipped test.
class AgainstTheUnit : public ::testing::Test
{
};

using Binary = std::function<SoftExtended(SoftExtended, SoftExtended)>;
using BinaryLong = std::function<long double(long double, long double)>;

// Applies both forms of an operation to the same operands and compares the results in the software
// type's encoding. The message holds both operands in hexadecimal, enough to repeat a failing case
// by hand.
void ExpectBinaryMatches(const char *name, const Binary &soft, const BinaryLong &unit,
                         std::uint64_t seed)
{
    Operands next(seed);
    int failures = 0;
    // Stops after 10 mismatches, since one wrong rounding rule could otherwise report thousands.
    for (int i = 0; i < kCount && failures < 10; ++i) {
        // Two statements, not two calls within one argument list: C++ leaves the order of
        // evaluating arguments open, and b may be derived from a.
        const SoftExtended a = next();
        const SoftExtended b = next();
        const auto result = SameBitsAs(soft(a, b), SoftFromX87(unit(ToLong(a), ToLong(b))));
        if (!result) {
            ++failures;
            ADD_FAILURE() << ExtendedHex(a) << " " << name << " " << ExtendedHex(b) << ": "
                          << result.message();
        }
    }
}

TEST_F(AgainstTheUnit, Addition)
{
    ExpectBinaryMatches(
        "+", [](SoftExtended a, SoftExtended b) { return a + b; },
        [](long double a, long double b) { return a + b; }, 1);
}

TEST_F(AgainstTheUnit, Subtraction)
{
    // Tested apart from addition because a - b is not a + (-b) when b is a NaN: the NaN has to
    // keep its own sign.
    ExpectBinaryMatches(
        "-", [](SoftExtended a, SoftExtended b) { return a - b; },
        [](long double a, long double b) { return a - b; }, 2);
}

TEST_F(AgainstTheUnit, Multiplication)
{
    ExpectBinaryMatches(
        "*", [](SoftExtended a, SoftExtended b) { return a * b; },
        [](long double a, long double b) { return a * b; }, 3);
}

TEST_F(AgainstTheUnit, Division)
{
    ExpectBinaryMatches(
        "/", [](SoftExtended a, SoftExtended b) { return a / b; },
        [](long double a, long double b) { return a / b; }, 4);
}

TEST_F(AgainstTheUnit, Remainder)
{
    // For finite operands and a nonzero divisor the remainder is exactly representable, so a
    // mismatch there points to the reduction and not to a rounding.
    ExpectBinaryMatches(
        "fmod", [](SoftExtended a, SoftExtended b) { return SoftExtended::Fmod(a, b); },
        [](long double a, long double b) { return std::fmod(a, b); }, 5);
}

TEST_F(AgainstTheUnit, Comparisons)
{
    Operands next(6);
    for (int i = 0; i < kCount; ++i) {
        const SoftExtended a = next();
        // Every fifth pass compares a value with itself, as independent draws would seldom be
        // equal. When that value is a NaN, even a == a must be false.
        const SoftExtended b = i % 5 == 0 ? a : next();
        const long double x = ToLong(a);
        const long double y = ToLong(b);
        // All five operators are checked because none follows from another by negation: with a NaN
        // operand each of them is false, so a >= b is not the opposite of a < b.
        ASSERT_EQ(a == b, x == y) << ExtendedHex(a) << " " << ExtendedHex(b);
        ASSERT_EQ(a < b, x < y) << ExtendedHex(a) << " " << ExtendedHex(b);
        ASSERT_EQ(a <= b, x <= y) << ExtendedHex(a) << " " << ExtendedHex(b);
        ASSERT_EQ(a > b, x > y) << ExtendedHex(a) << " " << ExtendedHex(b);
        ASSERT_EQ(a >= b, x >= y) << ExtendedHex(a) << " " << ExtendedHex(b);
    }
}

using Unary = std::function<SoftExtended(SoftExtended)>;
using UnaryLong = std::function<long double(long double)>;

// The counterpart of ExpectBinaryMatches for one operand, with the same limit of 10 reported
// mismatches.
void ExpectUnaryMatches(const char *name, const Unary &soft, const UnaryLong &unit,
                        std::uint64_t seed)
{
    Operands next(seed);
    int failures = 0;
    for (int i = 0; i < kCount && failures < 10; ++i) {
        const SoftExtended a = next();
        const auto result = SameBitsAs(soft(a), SoftFromX87(unit(ToLong(a))));
        if (!result) {
            ++failures;
            ADD_FAILURE() << name << " " << ExtendedHex(a) << ": " << result.message();
        }
    }
}

TEST_F(AgainstTheUnit, SquareRoot)
{
    // std::sqrt is overloaded, so its bare name cannot be turned into a std::function; the lambda
    // picks the long double form.
    const auto unitSqrt = [](long double x) { return std::sqrt(x); };
    ExpectUnaryMatches("sqrt", SoftExtended::Sqrt, unitSqrt, 7);
}

TEST_F(AgainstTheUnit, SquareRootOfSquaresAndNearSquares)
{
    // Exact roots and roots one ulp away from them are where a wrong last bit shows.
    std::mt19937_64 random(8);
    for (int i = 0; i < kCount; ++i) {
        // The root is an integer from 1 to 2^32 times a power of two. Its square needs at most 64
        // significant bits, so the product below is exact and the true root is known to be
        // representable.
        const long double root = std::ldexp(static_cast<long double>(random() >> 32) + 1.0L,
                                            static_cast<int>(random() % 400) - 200);
        // One pass in three keeps the exact square, one takes the next value above it and one the
        // next below.
        long double square = root * root;
        if (i % 3 == 1)
            square = std::nextafter(square, HUGE_VALL);
        if (i % 3 == 2)
            square = std::nextafter(square, 0.0L);
        ASSERT_TRUE(
            SameBitsAs(SoftExtended::Sqrt(SoftFromX87(square)), SoftFromX87(std::sqrt(square))))
            << ExtendedHex(SoftFromX87(square));
    }
}

TEST_F(AgainstTheUnit, NearestInteger)
{
    ExpectUnaryMatches(
        "nearbyint", SoftExtended::NearbyInt, [](long double x) { return std::nearbyint(x); }, 9);
    // Ties go to the even integer: 0.5 gives 0, while 1.5 and 2.5 both give 2. The double just
    // below 0.5 must give 0, where adding a half and truncating in double would give 1. For -0.5
    // and -0.0 the result is negative zero, which the comparison of bits tells from positive zero.
    for (double x : {0.5, 1.5, 2.5, -0.5, -2.5, 0.49999999999999994, -0.0, 4503599627370497.5})
        EXPECT_TRUE(
            SameBitsAs(SoftExtended::NearbyInt(x), SoftFromX87(std::nearbyint((long double)x))))
            << x;
}

TEST_F(AgainstTheUnit, Truncation)
{
    std::mt19937_64 random(10);
    for (int i = 0; i < kCount; ++i) {
        // A 63-bit integer divided by 2^0 up to 2^99, with either sign. The magnitude stays below
        // 2^63, which matters because converting a value outside the range of int64 is undefined
        // in C++. Large divisors give values below 1, which truncate to 0.
        const long double x =
            std::ldexp(static_cast<long double>(random() >> 1), -static_cast<int>(random() % 100)) *
            (i % 2 ? -1 : 1);
        ASSERT_EQ(SoftExtended::Truncate(SoftFromX87(x)), static_cast<std::int64_t>(x))
            << ExtendedHex(SoftFromX87(x));
    }
}

// The store into a register: rounded to double a second time, from the extended value.
TEST_F(AgainstTheUnit, RoundingToDouble)
{
    Operands next(11);
    std::mt19937_64 random(12);
    for (int i = 0; i < kCount; ++i) {
        SoftExtended a = next();
        // The new exponents run from -1100 to 1099. Doubles end at 2^-1074 below and just under
        // 2^1024 above, so these draws cover results that vanish, subnormal ones, normal ones and
        // overflow. The other half keeps the generator's own operands, specials included.
        if (i % 2 == 0) // exponents around the double range, where the rounding gets subnormal
            a = SoftExtended::FromBits(static_cast<std::uint16_t>((a.SignExponent() & 0x8000) |
                                                                  (16383 - 1100 + random() % 2200)),
                                       a.Significand() | (1ull << 63));
        const double got = static_cast<double>(a);
        const double want = static_cast<double>(ToLong(a));
        // Comparing bits also catches a zero of the wrong sign, which == would accept. Two NaNs
        // count as equal whatever their payloads.
        ASSERT_TRUE(std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want) ||
                    (std::isnan(got) && std::isnan(want)))
            << ExtendedHex(a) << ": " << got << " vs " << want;
    }
}

TEST_F(AgainstTheUnit, WideningDoublesAndIntegers)
{
    std::mt19937_64 random(13);
    for (int i = 0; i < kCount; ++i) {
        // Any 64 bits taken as a double, so subnormals, infinities and NaNs can occur as well.
        const double x = std::bit_cast<double>(random());
        ASSERT_TRUE(SameBitsAs(SoftExtended(x), SoftFromX87(static_cast<long double>(x)))) << x;
        // The random shift gives integers of every length up to 64 bits, zero among them. The
        // 64-bit significand holds each one exactly, so no rounding is involved.
        const std::uint64_t n = random() >> (random() % 64);
        ASSERT_TRUE(
            SameBitsAs(SoftExtended::FromUnsigned(n), SoftFromX87(static_cast<long double>(n))))
            << n;
    }
    // The ends of the double range and both zeros, which random bits would practically never
    // produce. The smallest subnormal double becomes a normal extended value, since the extended
    // exponent reaches much further down.
    for (double x : {0.0, -0.0, std::numeric_limits<double>::denorm_min(),
                     std::numeric_limits<double>::max(), HUGE_VAL, -HUGE_VAL})
        EXPECT_TRUE(SameBitsAs(SoftExtended(x), SoftFromX87(static_cast<long double>(x)))) << x;
}

#else

TEST(AgainstTheUnit, NeedsTheX87Unit) { GTEST_SKIP() << "no x87 unit to compare with"; }

#endif

// A NaN operand as the x87 unit treats it, on every target: the result is the NaN, quiet,
// with its own sign, a subtrahend's too (a - NaN is not a + (-NaN)); of two NaNs the quiet one
// before the signalling one, then the larger significand, then the positive one. The results
// are the unit's, and on x86 each row is checked against the unit as well.
struct NanCase
{
    const char *name;
    char operation;
    ExtendedBits a;
    ExtendedBits b;
    ExtendedBits result;
};

// A template, so that the software type and long double go through the same choice of operation.
// Any character other than +, - and * divides, so a mistyped operation in a row would be taken as
// a quotient.
template<class T> T Apply(char operation, T a, T b)
{
    switch (operation) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    default:
        return a / b;
    }
}

using NanOperands = ::testing::TestWithParam<NanCase>;

TEST_P(NanOperands, GiveTheNanTheUnitGives)
{
    const NanCase &row = GetParam();
    const auto soft = [](ExtendedBits b) {
        return SoftExtended::FromBits(b.signExponent, b.significand);
    };
    const SoftExtended want = soft(row.result);
    EXPECT_TRUE(SameBitsAs(Apply(row.operation, soft(row.a), soft(row.b)), want));
#ifdef BRUSVENA_X86
    // Holds the row itself to the processor's answer. The text "the unit" in a failure tells it
    // from the check above, which is about the software type.
    EXPECT_TRUE(SameBitsAs(
        SoftFromX87(Apply(row.operation, X87FromSoft(soft(row.a)), X87FromSoft(soft(row.b)))),
        want))
        << "the unit";
#endif
}

constexpr ExtendedBits kOne{0x3FFF, 0x8000000000000000};
// Bit 62 marks a quiet NaN: the quiet constants start with 0xC, the signalling ones with 0x8. The
// low digits are payloads, chosen to differ so that the result shows which operand was taken.
constexpr ExtendedBits kQuiet{0x7FFF, 0xC000000000000123};
constexpr ExtendedBits kQuietNegative{0xFFFF, 0xC000000000000123};
constexpr ExtendedBits kQuietNegativeLarger{0xFFFF, 0xC000000000000456};
constexpr ExtendedBits kSignalling{0x7FFF, 0x8000000000000789};
constexpr ExtendedBits kSignallingNegative{0xFFFF, 0x8000000000000789};
constexpr ExtendedBits kSignallingSmaller{0x7FFF, 0x8000000000000123};

// The equal NaNs of opposite signs come once with the negative one first and once with the
// positive one first, and the positive one wins both times, so position does not decide. With two
// signalling NaNs, 0x789 beats 0x123 and is then quieted: 0x8000000000000789 becomes
// 0xC000000000000789.
INSTANTIATE_TEST_SUITE_P(
    Table, NanOperands,
    ::testing::Values(
        NanCase{"NumberMinusNan", '-', kOne, kQuiet, kQuiet},
        NanCase{"NumberMinusNegativeNan", '-', kOne, kQuietNegative, kQuietNegative},
        NanCase{"NanMinusNumber", '-', kQuietNegative, kOne, kQuietNegative},
        NanCase{"NumberPlusNegativeNan", '+', kOne, kQuietNegative, kQuietNegative},
        NanCase{"EqualNansOfBothSignsSubtracted", '-', kQuietNegative, kQuiet, kQuiet},
        NanCase{"EqualNansOfBothSignsAdded", '+', kQuiet, kQuietNegative, kQuiet},
        NanCase{"LargerSignificandWins", '-', kQuietNegative, kQuietNegativeLarger,
                kQuietNegativeLarger},
        NanCase{"QuietBeforeSignalling", '-', kQuiet, kSignalling, kQuiet},
        NanCase{"QuietSubtrahendBeforeSignalling", '-', kSignalling, kQuietNegative,
                kQuietNegative},
        NanCase{"SignallingIsQuieted", '-', kOne, kSignalling, {0x7FFF, 0xC000000000000789}},
        NanCase{"TwoSignallingLargerWins",
                '+',
                kSignallingSmaller,
                kSignalling,
                {0x7FFF, 0xC000000000000789}},
        NanCase{"ProductOfEqualSignallingNans",
                '*',
                kSignallingNegative,
                kSignalling,
                {0x7FFF, 0xC000000000000789}},
        NanCase{"QuotientKeepsTheNansSign", '/', kOne, kQuietNegative, kQuietNegative},
        NanCase{"QuotientQuietBeforeSignalling", '/', kSignallingNegative, kQuiet, kQuiet}),
    TestRows::ByName);

} // namespace

// Exact results that hold on every target, with or without the unit.
TEST(SoftExtended, KnownResults)
{
    // A third is 1.0101... times 2^-2, so the biased exponent is 0x3FFF - 2 = 0x3FFD. The bits cut
    // off are worth two thirds of a last place, which rounds the final digit A up to B.
    const SoftExtended third = SoftExtended(1.0) / SoftExtended(3.0);
    EXPECT_EQ(third.SignExponent(), 0x3FFD);
    EXPECT_EQ(third.Significand(), 0xAAAAAAAAAAAAAAABull);
    const SoftExtended root2 = SoftExtended::Sqrt(2.0);
    EXPECT_EQ(root2.SignExponent(), 0x3FFF);
    // The part cut off is about 0.35 of a last place, so this root rounds down.
    EXPECT_EQ(root2.Significand(), 0xB504F333F9DE6484ull);
    // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: even wins.
    EXPECT_TRUE(SoftExtended(1.0) + SoftExtended(0x1p-64) == SoftExtended(1.0));
    // 1.5 times 2^-64 is three quarters of the last place of 1, past the midpoint, so the sum
    // rounds up.
    EXPECT_TRUE(SoftExtended(1.0) + SoftExtended(0x1.8p-64) > SoftExtended(1.0));
    // The smallest subnormal, halved, ties to zero; three quarters of it rounds up to it.
    const SoftExtended smallest = SoftExtended::FromBits(0, 1);
    EXPECT_TRUE((smallest * SoftExtended(0.5)).IsZero());
    EXPECT_TRUE(smallest * SoftExtended(0.75) == smallest);
    // Twice the largest finite value overflows to infinity.
    EXPECT_TRUE((SoftExtended::FromBits(0x7FFE, ~0ull) * SoftExtended(2.0)).IsInf());
    // The double rounding of a store: 1 + 2^-53 + 2^-64 rounds to 1 + 2^-53 in extended (a
    // tie, to even), then to 1 in double, where a single rounding would give 1 + 2^-52.
    const SoftExtended sum = SoftExtended(1.0) + SoftExtended(0x1p-53) + SoftExtended(0x1p-64);
    EXPECT_EQ(static_cast<double>(sum), 1.0);
    // 1e22 is exact as a double. It leaves 1 modulo 9 and 0 modulo 40, and 280 is the one value
    // below 360 that does both.
    EXPECT_TRUE(SoftExtended::Fmod(1e22, 360.0) == SoftExtended(280.0));
    EXPECT_TRUE(SoftExtended::NearbyInt(2.5) == SoftExtended(2.0));
    EXPECT_TRUE((SoftExtended(0.0) / SoftExtended(0.0)).IsNan());
    EXPECT_TRUE((SoftExtended(1.0) / SoftExtended(-0.0)).IsInf());
    // IsInf accepts either sign, so the sign that the negative zero passes on is checked
    // separately.
    EXPECT_TRUE((SoftExtended(1.0) / SoftExtended(-0.0)).SignBit());
}
