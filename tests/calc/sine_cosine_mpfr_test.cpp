// The extended sine and cosine bit for bit against MPFR's correctly rounded ones: the edges of
// the range, the arguments that need the slower precisions, random arguments over every
// exponent of the range, each working precision alone, and the committed table that the
// builds without MPFR check.
#include "tests/calc/sine_cosine_oracle.h"
#include "tests/calc/sine_cosine_table.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Oracle {

void PrintTo(const NamedArgument &row, std::ostream *out) { *out << ExtendedHex(row.x); }

} // namespace Oracle

namespace {

::testing::AssertionResult AsMpfrRoundsIt(ExtendedBits x)
{
    const ExtendedBits sine = RoundedSine(x);
    const ExtendedBits cosine = RoundedCosine(x);
    const ExtendedBits wantSine = Oracle::Sine(x);
    const ExtendedBits wantCosine = Oracle::Cosine(x);
    if (SameBits(sine, wantSine) && SameBits(cosine, wantCosine))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "x " << ExtendedHex(x) << ": sin " << ExtendedHex(sine) << ", MPFR "
           << ExtendedHex(wantSine) << "; cos " << ExtendedHex(cosine) << ", MPFR "
           << ExtendedHex(wantCosine);
}

// BRUSVENA_TRIG_SEED sets the seed of the random arguments.
std::uint64_t Seed()
{
    const char *seed = std::getenv("BRUSVENA_TRIG_SEED");
    return seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20240618u;
}

class EdgeArgument : public ::testing::TestWithParam<Oracle::NamedArgument>
{
};

TEST_P(EdgeArgument, SineAndCosineAsMpfrRoundsThem) { EXPECT_TRUE(AsMpfrRoundsIt(GetParam().x)); }

INSTANTIATE_TEST_SUITE_P(SineCosine, EdgeArgument, ::testing::ValuesIn(Oracle::EdgeArguments()),
                         [](const auto &info) { return info.param.name; });

TEST(SineCosineAgainstMpfr, ArgumentsTheFastPrecisionCannotSettle)
{
    const std::vector<ExtendedBits> hard = Oracle::HardArguments();
    // Around the crossings a few significands each lie too close to the midpoint.
    EXPECT_GE(hard.size(), 20u);
    for (const ExtendedBits &x : hard) {
        ASSERT_TRUE(AsMpfrRoundsIt(x));
        EXPECT_TRUE(RoundedSineAt(x, 4).decided) << ExtendedHex(x);
        EXPECT_TRUE(RoundedCosineAt(x, 4).decided) << ExtendedHex(x);
    }
}

TEST(SineCosineAgainstMpfr, RandomArgumentsOverTheRange)
{
    const std::uint64_t seed = Seed();
    SCOPED_TRACE("BRUSVENA_TRIG_SEED=" + std::to_string(seed));
    Oracle::RandomArguments next(seed);
    for (int i = 0; i < 300000; ++i)
        ASSERT_TRUE(AsMpfrRoundsIt(next())) << "argument " << i;
}

// Each precision of the retries on its own, where it settles the rounding: the fast one is
// checked above, these are reached only by rare arguments.
class WorkingPrecision : public ::testing::TestWithParam<int>
{
};

TEST_P(WorkingPrecision, SettledRoundingsAreMpfrs)
{
    const int limbs = GetParam();
    const std::uint64_t seed = Seed() + static_cast<std::uint64_t>(limbs);
    SCOPED_TRACE("BRUSVENA_TRIG_SEED=" + std::to_string(Seed()));
    Oracle::RandomArguments next(seed);
    const int count = 32000 / (limbs * limbs) + 500;
    int settled = 0;
    for (int i = 0; i < count; ++i) {
        const ExtendedBits x = next();
        const RoundingAttempt sine = RoundedSineAt(x, limbs);
        const RoundingAttempt cosine = RoundedCosineAt(x, limbs);
        if (sine.decided) {
            ASSERT_TRUE(SameBits(sine.value, Oracle::Sine(x))) << "sin " << ExtendedHex(x);
        }
        if (cosine.decided) {
            ASSERT_TRUE(SameBits(cosine.value, Oracle::Cosine(x))) << "cos " << ExtendedHex(x);
        }
        settled += (sine.decided ? 1 : 0) + (cosine.decided ? 1 : 0);
    }
    EXPECT_EQ(settled, 2 * count);
}

INSTANTIATE_TEST_SUITE_P(SineCosine, WorkingPrecision, ::testing::Values(2, 4, 8, 16, 32),
                         [](const auto &info) { return std::to_string(info.param) + "Limbs"; });

TEST(SineCosineTable, EveryRowIsMpfrsRounding)
{
    const std::vector<SineCosineRow> rows = ReadSineCosineTable();
    ASSERT_GT(rows.size(), 2000u);
    for (const SineCosineRow &row : rows) {
        ASSERT_TRUE(SameBits(row.sine, Oracle::Sine(row.x))) << ExtendedHex(row.x);
        ASSERT_TRUE(SameBits(row.cosine, Oracle::Cosine(row.x))) << ExtendedHex(row.x);
    }
}

} // namespace
