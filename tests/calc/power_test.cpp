#include "tests/calc/double_evaluation.h"
#include "tests/calc/loop_share.h"

#include "calc/faults.h"
#include "calc/float_unit.h"
#include "calc/power.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The plain loop every path must equal: extended product, rounded to double, each step.
struct Chain
{
    double result;
    std::optional<std::uint32_t> overflowAt; // the step whose product did not fit
    bool fused = false;                      // whether the fused path computed it
};

// r * b or r / b rounded once to double. Where C++ computes doubles on the x87 unit (32-bit x86
// without SSE2), its operators round twice, through extended, like the plain loop itself; there
// the product comes rounded once from its exact significands, and of the three doubles around
// the operator's quotient the one with the smallest remainder is the quotient rounded once
// (the remainders, fused multiply-adds with a nonzero addend, are exact but for subnormal
// quotients).
double RoundedOnce(double r, double b, bool divide)
{
    r = AsDouble(r);
    b = AsDouble(b);
#if FLT_EVAL_METHOD == 0
    return divide ? r / b : r * b;
#else
    if (!divide)
        return ProductOfDoubles(r, b);
    const double near = r / b;
    double best = near;
    for (const double candidate :
         {std::nextafter(near, -HUGE_VAL), std::nextafter(near, HUGE_VAL)}) {
        const double rest = std::fabs(std::fma(-candidate, b, r));
        const double bestRest = std::fabs(std::fma(-best, b, r));
        if (rest < bestRest ||
            (rest == bestRest && (std::bit_cast<std::uint64_t>(candidate) & 1) == 0))
            best = candidate;
    }
    return best;
#endif
}

// The comparisons take the operands as the power's callers pass them, doubles: a test's operand
// computed in place may still hold extended digits where doubles are computed on the x87 unit
// (tests/calc/double_evaluation.h).
Chain PlainLoop(double result, double base, std::uint32_t steps, bool divide = false)
{
    result = AsDouble(result);
    base = AsDouble(base);
    for (std::uint32_t k = 1; k <= steps; ++k) {
        const Extended next =
            divide ? Extended(result) / Extended(base) : Extended(result) * Extended(base);
        const double stored = static_cast<double>(next);
        if (std::isinf(stored))
            return {result, k};
        result = stored;
    }
    return {result, std::nullopt};
}

Chain RunPower(double result, double base, std::uint32_t steps, bool divide = false)
{
    result = AsDouble(result);
    base = AsDouble(base);
    try {
        (divide ? DivideRepeatedly : MultiplyRepeatedly)(result, base, steps);
    } catch (const EOverflow &) {
        return {result, 0, LastPowerWasFused()};
    }
    return {result, std::nullopt, LastPowerWasFused()};
}

// Each test runs on both paths where the CPU offers the fused one. On a target whose every
// processor has a fused multiply-add, the fused path must be there: a build that silently
// took the plain loop would pass every comparison.
class PowerPaths : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        SetFloatingPointSettings();
        SetFastPowerPathEnabled(GetParam());
#ifdef BRUSVENA_FMA_BUILT_IN
        ASSERT_TRUE(FastPowerPathAvailable() == GetParam())
            << "every processor of this target has a fused multiply-add";
#else
        if (GetParam() && !FastPowerPathAvailable())
            GTEST_SKIP() << "no FMA on this CPU";
#endif
    }
    void TearDown() override { SetFastPowerPathEnabled(true); }
};

// Random runs of steps, both signs, against the plain loop: single steps and short runs
// across a wide range of exponents, and runs long enough for the fused paths' rounds of
// several steps near one, with steps whose two roundings differ from one in every place of a
// round. Each row also asks for a least number of runs that the plain loop rounds otherwise
// than once a step, so that the double roundings are there.
struct RandomRuns
{
    const char *name;
    bool divide;
    std::uint64_t seed;
    int count;
    int exponentSpread; // the operands' exponents lie within +-exponentSpread
    std::uint32_t fewestSteps;
    std::uint32_t mostSteps;
    int leastDoubleRoundings;
};

const RandomRuns kRandomRuns[] = {
    // One, two and three steps: a lone step, a merged pair, a pair and a lone step.
    {"SingleProducts", false, 424242, 4000000, 60, 1, 3, 50},
    {"SingleQuotients", true, 8080, 3000000, 60, 1, 2, 50},
    {"RunsOfProducts", false, 5150, 1000000, 3, 4, 20, 500},
    {"RunsOfQuotients", true, 6160, 600000, 3, 4, 20, 300},
};

TEST_P(PowerPaths, RandomRunsEqualThePlainLoopBitForBit)
{
    const bool fused = GetParam();
    for (const RandomRuns &row : kRandomRuns) {
        SCOPED_TRACE(row.name);
        std::mt19937_64 random(row.seed);
        std::uniform_real_distribution<double> significand(1.0, 2.0);
        std::uniform_int_distribution<int> exponent(-row.exponentSpread, row.exponentSpread);
        const std::uint32_t kinds = row.mostSteps - row.fewestSteps + 1;
        int doubleRoundings = 0;
        for (int i = 0; i < Shared(row.count); ++i) {
            const double r = std::ldexp(significand(random), exponent(random)) * (i % 3 ? 1 : -1);
            const double b = std::ldexp(significand(random), exponent(random)) * (i % 2 ? -1 : 1);
            const std::uint32_t steps = row.fewestSteps + static_cast<std::uint32_t>(i) % kinds;
            const Chain want = PlainLoop(r, b, steps, row.divide);
            const Chain got = RunPower(r, b, steps, row.divide);
            EXPECT_TRUE(SameBits(got.result, want.result))
                << r << (row.divide ? " / " : " * ") << b << " " << steps;
            EXPECT_EQ(got.fused, fused);
            if (!SameBits(got.result, want.result) || got.fused != fused)
                break; // on to the next row
            double once = r;
            for (std::uint32_t k = 0; k < steps && !want.overflowAt; ++k)
                once = RoundedOnce(once, b, row.divide);
            if (!want.overflowAt && !SameBits(once, want.result))
                ++doubleRoundings;
        }
        EXPECT_GT(doubleRoundings, Shared(row.leastDoubleRoundings));
    }
}

// Where the fused paths' rounds stop trusting their merged test and replay every step with
// care: below 2^-960 for products and 2^-500 for quotients. Eight exact steps (halvings, or
// divisions by two) end on the bound itself or on the double just below it; a bound that moved
// by as much as one unit either way changes whether a round is replayed.
struct RoundBound
{
    const char *name;
    double start;
    bool divide;
    bool replayed;
};

const RoundBound kRoundBounds[] = {
    {"ProductsDownToTwoToMinus960", 0x1p-952, false, false},
    {"ProductsJustBelowTwoToMinus960", 0x1.fffffffffffffp-953, false, true},
    {"QuotientsDownToTwoToMinus500", 0x1p-492, true, false},
    {"QuotientsJustBelowTwoToMinus500", 0x1.fffffffffffffp-493, true, true},
};

TEST_P(PowerPaths, RoundsReplayedJustBelowTheirBound)
{
    if (!GetParam())
        GTEST_SKIP() << "the plain loop has no rounds";
    for (const RoundBound &row : kRoundBounds) {
        double result = row.start;
        (row.divide ? DivideRepeatedly : MultiplyRepeatedly)(result, row.divide ? 2.0 : 0.5, 8);
        EXPECT_TRUE(SameBits(result, std::ldexp(row.start, -8))) << row.name;
        EXPECT_EQ(LastPowerReplayedRounds() != 0, row.replayed)
            << row.name << ": " << LastPowerReplayedRounds() << " rounds replayed";
    }
}

// Products that round to a power of two from above and from below, where the spacing of
// doubles halves: each starts a run of nine steps, so that it lies in a round of the fused
// path.
TEST_P(PowerPaths, ProductsNextToAPowerOfTwoEqualThePlainLoop)
{
    std::mt19937_64 random(2718);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    int doubleRoundingCases = 0;
    for (int i = 0; i < Shared(300000); ++i) {
        const double r = significand(random) * (i % 2 ? 1 : -1);
        double b = 2.0 / r;
        for (int nudge = i % 7 - 3; nudge != 0; nudge += nudge < 0 ? 1 : -1)
            b = std::nextafter(b, nudge < 0 ? 0.0 : 2 * b);
        for (const bool divide : {false, true}) {
            const double divisor = divide ? 1.0 / b : b;
            const Chain want = PlainLoop(r, divisor, 9, divide);
            const Chain got = RunPower(r, divisor, 9, divide);
            ASSERT_TRUE(SameBits(got.result, want.result))
                << r << (divide ? " / " : " * ") << divisor;
            if (!SameBits(PlainLoop(r, divisor, 1, divide).result, RoundedOnce(r, divisor, divide)))
                ++doubleRoundingCases;
        }
    }
    EXPECT_GT(doubleRoundingCases, Shared(20));
}

// Chains that pass through the smallest normal values, where the error of a product may
// itself be rounded, in both directions.
TEST_P(PowerPaths, ChainsThroughTheSmallestNormalsEqualThePlainLoop)
{
    for (double base : {0.9, -0.97, 1.0 / 0.9, -1.03, 0.99999, 1.00001}) {
        for (double start : {0x1.8p-950, 0x1.3p-1000, 0x1p-1030}) {
            for (const bool divide : {false, true}) {
                const std::uint32_t steps = 3001;
                const Chain want = PlainLoop(start, base, steps, divide);
                const Chain got = RunPower(start, base, steps, divide);
                ASSERT_TRUE(SameBits(got.result, want.result))
                    << start << (divide ? " / " : " * ") << base;
            }
        }
    }
}

// Subnormal partial results with bases near one: the error of such a product is below the
// smallest subnormal and rounds away, while the two roundings through extended still differ
// from one now and then (the more often, the more bits the subnormal has).
TEST_P(PowerPaths, SubnormalProductsAndQuotientsEqualThePlainLoop)
{
    std::mt19937_64 random(4951);
    std::uniform_int_distribution<std::int64_t> units(std::int64_t{1} << 40,
                                                      (std::int64_t{1} << 52) - 1);
    std::uniform_real_distribution<double> nearOne(0.99, 1.01);
    int doubleRoundingCases = 0;
    for (int i = 0; i < Shared(1000000); ++i) {
        const double r = std::ldexp(static_cast<double>(units(random)), -1074);
        const double b = nearOne(random) * (i % 2 ? -1 : 1);
        const bool divide = i % 3 == 0;
        const Chain want = PlainLoop(r, b, 9, divide);
        const Chain got = RunPower(r, b, 9, divide);
        ASSERT_TRUE(SameBits(got.result, want.result)) << r << (divide ? " / " : " * ") << b;
        if (!SameBits(PlainLoop(r, b, 1, divide).result, RoundedOnce(r, b, divide)))
            ++doubleRoundingCases;
    }
    EXPECT_GT(doubleRoundingCases, Shared(20));
}

// Tiny and subnormal dividends over small divisors: the first quotients are far below 2^-500,
// where the remainder of a quotient need not be exact, and the chain climbs out of there
// within a round.
TEST_P(PowerPaths, QuotientsOfTinyDividendsEqualThePlainLoop)
{
    std::mt19937_64 random(1074);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::uniform_int_distribution<int> dividendExponent(-1074, -900);
    std::uniform_int_distribution<int> divisorExponent(-400, -40);
    for (int i = 0; i < Shared(400000); ++i) {
        const double r = std::ldexp(significand(random), dividendExponent(random));
        const double b =
            std::ldexp(significand(random), divisorExponent(random)) * (i % 2 ? -1 : 1);
        const std::uint32_t steps = 1 + static_cast<std::uint32_t>(i) % 9;
        const Chain want = PlainLoop(r, b, steps, true);
        const Chain got = RunPower(r, b, steps, true);
        ASSERT_TRUE(SameBits(got.result, want.result)) << r << " / " << b << " " << steps;
        ASSERT_EQ(got.overflowAt.has_value(), want.overflowAt.has_value()) << r << " / " << b;
    }
}

// The oracle of the products above, where the processor's own double product is rounded
// once: random products of every magnitude, into the subnormals and past the largest double,
// and ties to even among the normal and the subnormal results.
TEST(ProductOfDoubles, IsTheProductRoundedOnce)
{
#if FLT_EVAL_METHOD != 0
    GTEST_SKIP() << "doubles are multiplied on the x87 unit here, rounding twice";
#else
    std::mt19937_64 random(53);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-560, 560);
    for (int i = 0; i < Shared(2000000); ++i) {
        const double a = std::ldexp(significand(random), exponent(random)) * (i % 2 ? -1 : 1);
        const double b = std::ldexp(significand(random), exponent(random)) * (i % 3 ? 1 : -1);
        ASSERT_TRUE(SameBits(ProductOfDoubles(a, b), a * b)) << a << " * " << b;
    }
    struct Tie
    {
        double a, b, product;
    };
    for (const Tie &tie :
         {Tie{1.0 + 0x1p-52, 1.5, 1.5 + 0x1p-51}, // ...01 1 rounds up to even
          Tie{1.0 + 0x3p-52, 1.5, 1.5 + 0x1p-50}, // ...100 1 stays even
          Tie{0x3p-1074, 0.5, 0x2p-1074}, Tie{0x5p-1074, 0.5, 0x2p-1074}, Tie{0x1p-1074, 0.5, 0.0},
          Tie{0x1p-1074, -0.75, -0x1p-1074}, Tie{0x1p1023, 2.0, HUGE_VAL}, Tie{-0.0, 3.0, -0.0}}) {
        EXPECT_TRUE(SameBits(ProductOfDoubles(tie.a, tie.b), tie.product))
            << tie.a << " * " << tie.b;
        EXPECT_TRUE(SameBits(tie.a * tie.b, tie.product)) << tie.a << " * " << tie.b;
    }
#endif
}

TEST_P(PowerPaths, DoubleRoundingOfAKnownProduct)
{
    double result = 1.0;
    MultiplyRepeatedly(result, 1.424, 3);
    EXPECT_EQ(result, 2.8875530239999998);
    EXPECT_EQ(RoundedOnce(RoundedOnce(1.424, 1.424, false), 1.424, false),
              2.8875530239999994); // one rounding a step
}

TEST_P(PowerPaths, ChainsEqualThePlainLoop)
{
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> nearOne(0.999, 1.001);
    for (int chain = 0; chain < 300; ++chain) {
        const double base = nearOne(random) * (chain % 3 == 0 ? -1 : 1);
        const std::uint32_t steps = 1 + static_cast<std::uint32_t>(random() % 20000);
        const Chain want = PlainLoop(1.0, base, steps);
        const Chain got = RunPower(1.0, base, steps);
        ASSERT_TRUE(SameBits(got.result, want.result)) << base << "^" << steps;
    }
}

TEST_P(PowerPaths, ChainsIntoSubnormalsEqualThePlainLoop)
{
    for (double base : {0.5, -0.5, 0.7, 0.999, 1.0 / 3.0, -0.9}) {
        for (double start : {1e-300, 3e-310, 1.0}) {
            const Chain want = PlainLoop(start, base, 3000);
            const Chain got = RunPower(start, base, 3000);
            ASSERT_TRUE(SameBits(got.result, want.result)) << start << " * " << base;
        }
    }
}

TEST_P(PowerPaths, OverflowAtTheKthStepKeepsTheLastProductThatFitted)
{
    for (double base : {10.0, -10.0, 1.0001, -1.001, 1e200, 2.0}) {
        const Chain want = PlainLoop(1.0, base, 2000000000u);
        ASSERT_TRUE(want.overflowAt.has_value());
        const Chain got = RunPower(1.0, base, 2000000000u);
        ASSERT_TRUE(got.overflowAt.has_value()) << base;
        EXPECT_TRUE(SameBits(got.result, want.result)) << base;
    }
}

struct Repeating
{
    double base;
    std::uint32_t steps;
    double result;
    bool divide;
};

// Bases whose partial results start to repeat finish at once, by the parity of the steps.
TEST_P(PowerPaths, RepeatingResultsFinishByParity)
{
    constexpr std::uint32_t kMost = 2147483647u;
    const Repeating cases[] = {
        {1.0, kMost, 1.0, false},      {-1.0, kMost, -1.0, false}, {-1.0, kMost - 1, 1.0, false},
        {0.0, kMost, 0.0, false},      {-0.0, kMost, -0.0, false}, {-0.0, kMost - 1, 0.0, false},
        {0.5, kMost, 0.0, false},      {-0.5, kMost, -0.0, false}, {-0.5, kMost - 1, 0.0, false},
        {2.0, kMost, 0.0, true},       {-2.0, kMost, -0.0, true},  {-1.0, 2147483648u, 1.0, true},
        {1.0, 2147483648u, 1.0, true},
    };
    for (const Repeating &c : cases) {
        double result = 1.0;
        (c.divide ? DivideRepeatedly : MultiplyRepeatedly)(result, c.base, c.steps);
        EXPECT_TRUE(SameBits(result, c.result))
            << c.base << (c.divide ? " / " : " * ") << c.steps << " gave " << result;
    }
}

TEST_P(PowerPaths, QuotientsEqualThePlainLoop)
{
    for (double base : {3.0, -7.0, 0.999, 1e-5, 1.0 / 3.0, 1.0000001, -0.9999999, 1e-300}) {
        const Chain want = PlainLoop(1.0, base, 5000, true);
        const Chain got = RunPower(1.0, base, 5000, true);
        ASSERT_EQ(got.overflowAt.has_value(), want.overflowAt.has_value()) << base;
        ASSERT_TRUE(SameBits(got.result, want.result)) << base;
    }
}

// A long power tells its hook before and after the loop, also when it faults; a short one
// does not call it.
std::vector<bool> hookCalls;
void RecordHook(bool busy) noexcept { hookCalls.push_back(busy); }

TEST_P(PowerPaths, LongPowersTellTheHookBeforeAndAfter)
{
    SetLongPowerHook(&RecordHook);
    struct Case
    {
        double base;
        std::uint32_t steps;
        bool divide;
        std::vector<bool> calls;
    };
    const Case cases[] = {
        {1.0, kLongPowerSteps, false, {}},
        {1.0, kLongPowerSteps + 1, false, {true, false}},
        {-1.0, 2147483647u, true, {true, false}},
        {10.0, 2000000000u, false, {true, false}}, // overflows
        {0.1, 2000000000u, true, {true, false}},   // overflows
        {1.5, 1000, false, {}},
    };
    for (const Case &c : cases) {
        hookCalls.clear();
        RunPower(1.0, c.base, c.steps, c.divide);
        EXPECT_EQ(hookCalls, c.calls) << c.base << " " << c.steps;
    }
    hookCalls.clear();
    double result = 1.0;
    EXPECT_THROW(DivideRepeatedly(result, 0.0, 2000000000u), EZeroDivide);
    EXPECT_TRUE(hookCalls.empty()); // the zero base faults before any loop
    SetLongPowerHook(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Both, PowerPaths, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Fused" : "Extended"; });

} // namespace
