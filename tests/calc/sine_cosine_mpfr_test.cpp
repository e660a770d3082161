// The extended sine and cosine bit for bit against MPFR's correctly rounded ones: the edges of
// the range, the arguments that need the slower precisions, random arguments over every
// exponent of the range, each working precision alone, and the committed table that the
// builds without MPFR check.
#include "tests/calc/settling_cases.h"
#include "tests/calc/sine_cosine_oracle.h"
#include "tests/calc/sine_cosine_table.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace Oracle {

void PrintTo(const NamedArgument &row, std::ostream *out) { *out << ExtendedHex(row.x); }

} // namespace Oracle

namespace {

using TestRows::PrintTo;

::testing::AssertionResult AsMpfrRoundsIt(ExtendedBits x)
{
    const ExtendedBits sine = RoundedSine(x);
    const ExtendedBits cosine = RoundedCosine(x);
    const SineCosineBits both = RoundedSineCosine(x);
    const ExtendedBits wantSine = Oracle::Sine(x);
    const ExtendedBits wantCosine = Oracle::Cosine(x);
    if (SameBits(sine, wantSine) && SameBits(cosine, wantCosine) && SameBits(both.sine, sine) &&
        SameBits(both.cosine, cosine))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "x " << ExtendedHex(x) << ": sin " << ExtendedHex(sine) << ", MPFR "
           << ExtendedHex(wantSine) << "; cos " << ExtendedHex(cosine) << ", MPFR "
           << ExtendedHex(wantCosine) << "; both at once " << ExtendedHex(both.sine) << ", "
           << ExtendedHex(both.cosine);
}

// BRUSVENA_TRIG_SEED sets the seed of the random arguments.
std::uint64_t Seed()
{
    const char *seed = std::getenv("BRUSVENA_TRIG_SEED");
    return seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20240618u;
}

using EdgeArgument = ::testing::TestWithParam<Oracle::NamedArgument>;

TEST_P(EdgeArgument, SineAndCosineAsMpfrRoundsThem) { EXPECT_TRUE(AsMpfrRoundsIt(GetParam().x)); }

INSTANTIATE_TEST_SUITE_P(SineCosine, EdgeArgument, ::testing::ValuesIn(Oracle::EdgeArguments()),
                         TestRows::ByName);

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
using WorkingPrecision = ::testing::TestWithParam<int>;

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

// The series alone at each working precision, against MPFR at that precision and 128 bits
// more: its error, in eighths of a unit of its last limb, lies below the bound it states, and
// the bound of the keys' range (y = x^2 < 5/8) is no more than kSlack times the largest error
// measured there, so that neither a fault of the arithmetic nor a loosened bound goes unseen.
constexpr double kSlack = 3.5;

enum class Sum
{
    SineRatio, // sin |x| / |x|
    Sine,      // sin |x|
    Cosine
};

// |sum - true| in eighths of a unit.
double ErrorEighths(Sum sum, ExtendedBits x, const SeriesEvaluation &series)
{
    const long limbs = static_cast<long>(series.limbs.size());
    const mpfr_prec_t precision = 64 * limbs + 128;
    mpfr_t a, want, got, limb;
    mpfr_init2(a, 64);
    mpfr_inits2(precision, want, got, limb, static_cast<mpfr_ptr>(nullptr));
    Oracle::SetExtended(a, x);
    mpfr_abs(a, a, MPFR_RNDN);
    if (sum == Sum::Cosine) {
        mpfr_cos(want, a, MPFR_RNDN);
    } else {
        mpfr_sin(want, a, MPFR_RNDN);
        if (sum == Sum::SineRatio)
            mpfr_div(want, want, a, MPFR_RNDN);
    }
    mpfr_set_ui(got, 0, MPFR_RNDN);
    for (long k = 0; k < limbs; ++k) {
        mpfr_set_uj_2exp(limb, series.limbs[static_cast<std::size_t>(k)], 64 * (k - limbs),
                         MPFR_RNDN);
        mpfr_add(got, got, limb, MPFR_RNDN);
    }
    mpfr_sub(got, got, want, MPFR_RNDN);
    mpfr_mul_2si(got, got, 64 * limbs + 3, MPFR_RNDN);
    const double eighths = std::abs(mpfr_get_d(got, MPFR_RNDN));
    mpfr_clear(a);
    mpfr_clears(want, got, limb, static_cast<mpfr_ptr>(nullptr));
    return eighths;
}

// In the keys' range: y < 5/8.
bool KeysRange(ExtendedBits x)
{
    const int biased = x.signExponent & 0x7FFF;
    return biased < Oracle::kBias - 1 || x.significand < 0xCA62C1D6D2DA9490ull; // sqrt(5/8)
}

struct LargestErrors
{
    double sine = 0; // eighths, in the keys' range
    double cosine = 0;
    std::uint64_t sineBound = 0;
    std::uint64_t cosineBound = 0;
};

::testing::AssertionResult WithinBound(bool sine, ExtendedBits x, int limbs, LargestErrors &largest)
{
    const SeriesEvaluation series = sine ? SineSeriesAt(x, limbs) : CosineSeriesAt(x, limbs);
    if (series.limbs.empty()) // no series below 2^-32
        return ::testing::AssertionSuccess();
    if (series.limbs.size() != static_cast<std::size_t>(limbs))
        return ::testing::AssertionFailure() << series.limbs.size() << " limbs, not " << limbs;
    const double error = ErrorEighths(sine ? Sum::SineRatio : Sum::Cosine, x, series);
    if (KeysRange(x)) {
        (sine ? largest.sine : largest.cosine) =
            std::max(sine ? largest.sine : largest.cosine, error);
        (sine ? largest.sineBound : largest.cosineBound) = series.boundEighths;
    }
    if (error < static_cast<double>(series.boundEighths))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (sine ? "sin" : "cos") << " series at " << limbs << " limbs of " << ExtendedHex(x)
           << ": error " << error / 8 << " units, bound " << series.boundEighths / 8.0;
}

class SeriesPrecision : public ::testing::TestWithParam<int>
{
};

TEST_P(SeriesPrecision, WithinItsBoundAndTheBoundNearTheLargestError)
{
    const int limbs = GetParam();
    SCOPED_TRACE("BRUSVENA_TRIG_SEED=" + std::to_string(Seed()));
    LargestErrors largest;
    for (const Oracle::NamedArgument &row : Oracle::EdgeArguments()) {
        ASSERT_TRUE(WithinBound(true, row.x, limbs, largest)) << row.name;
        ASSERT_TRUE(WithinBound(false, row.x, limbs, largest)) << row.name;
    }
    Oracle::RandomArguments next(Seed() + 1000 + static_cast<std::uint64_t>(limbs));
    const int count = 40000 / limbs;
    for (int i = 0; i < count; ++i) {
        const ExtendedBits x = next();
        ASSERT_TRUE(WithinBound(true, x, limbs, largest));
        ASSERT_TRUE(WithinBound(false, x, limbs, largest));
    }
    std::printf("%d limbs: largest error %.3f of a bound %.3f units (sine), %.3f of %.3f "
                "(cosine)\n",
                limbs, largest.sine / 8, largest.sineBound / 8.0, largest.cosine / 8,
                largest.cosineBound / 8.0);
    EXPECT_LE(static_cast<double>(largest.sineBound), kSlack * largest.sine);
    EXPECT_LE(static_cast<double>(largest.cosineBound), kSlack * largest.cosine);
}

INSTANTIATE_TEST_SUITE_P(SineCosine, SeriesPrecision, ::testing::Values(2, 4, 8, 16, 32),
                         [](const auto &info) { return std::to_string(info.param) + "Limbs"; });

// The fast precision from 2^-6 up, where it splits x at a point of its table, the same way:
// within its bound, and the bound no more than kSlack times the largest error. The largest
// errors come where h = x - k/256 nears 2^-8 (w nears 1 and no error of the inner steps
// shrinks), so the arguments include the last significands below each point.
constexpr double kInsideTheSplitBound = 0.6;

::testing::AssertionResult SplitWithinBound(ExtendedBits x, double &largestSine,
                                            double &largestCosine)
{
    const SeriesEvaluation sine = SplitSineAt(x);
    const SeriesEvaluation cosine = SplitCosineAt(x);
    if (sine.limbs.size() != 2 || cosine.limbs.size() != 2)
        return ::testing::AssertionFailure() << "no split of " << ExtendedHex(x);
    const double sineError = ErrorEighths(Sum::Sine, x, sine);
    const double cosineError = ErrorEighths(Sum::Cosine, x, cosine);
    largestSine = std::max(largestSine, sineError / static_cast<double>(sine.boundEighths));
    largestCosine = std::max(largestCosine, cosineError / static_cast<double>(cosine.boundEighths));
    if (sineError < static_cast<double>(sine.boundEighths) &&
        cosineError < static_cast<double>(cosine.boundEighths))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "split of " << ExtendedHex(x) << ": sine error " << sineError / 8 << " of "
           << sine.boundEighths / 8.0 << " units, cosine " << cosineError / 8 << " of "
           << cosine.boundEighths / 8.0;
}

TEST(SplitPrecision, WithinItsBoundAndTheBoundNearTheLargestError)
{
    SCOPED_TRACE("BRUSVENA_TRIG_SEED=" + std::to_string(Seed()));
    // Below 2^-6 the series: no split.
    EXPECT_TRUE(SplitSineAt({Oracle::kBias - 7, ~0ull}).limbs.empty());
    EXPECT_TRUE(SplitCosineAt({0x8000 | (Oracle::kBias - 7), ~0ull}).limbs.empty());
    double sine = 0; // the largest error, as a fraction of the bound
    double cosine = 0;
    for (const Oracle::NamedArgument &row : Oracle::EdgeArguments())
        if ((row.x.signExponent & 0x7FFF) >= Oracle::kBias - 6) {
            ASSERT_TRUE(SplitWithinBound(row.x, sine, cosine)) << row.name;
        }
    std::mt19937_64 random(Seed() + 2000);
    for (int i = 0; i < 60000; ++i) {
        const auto biased = static_cast<std::uint16_t>(Oracle::kBias - 6 + random() % 6);
        std::uint64_t m = random() | (1ull << 63);
        // Every third just below a point: h within 2^-20 of 2^-8.
        const int below = 56 - (Oracle::kBias - 1 - biased); // the bits of m below 2^-8
        if (i % 3 == 0)
            m |= ((1ull << below) - 1) & ~((1ull << (below - 12)) - 1);
        const std::uint16_t sign = (random() & 1) != 0 ? 0x8000 : 0;
        ASSERT_TRUE(SplitWithinBound({static_cast<std::uint16_t>(sign | biased), m}, sine, cosine));
    }
    std::printf("split: largest error %.3f of its bound (sine), %.3f (cosine)\n", sine, cosine);
    EXPECT_GE(kSlack * sine, 1.0);
    EXPECT_GE(kSlack * cosine, 1.0);
    // No argument is known whose rounding lies so near a midpoint that the split's bound
    // decides it, so a bound cut below what the analysis gives would change no result: the
    // errors measured stay well inside the bound instead (0.32 to 0.40 of it over nine seeds),
    // and a bound cut in half, or a series cut short, brings them near it.
    EXPECT_LE(sine, kInsideTheSplitBound);
    EXPECT_LE(cosine, kInsideTheSplitBound);
}

// At the points k/256 themselves h = 0, and the sums are the table's values: rounded to the
// nearest of 2 limbs, within half a unit (and the 4-limb series' 2^-120 more).
TEST(SplitPrecision, AtItsPointsTheTableWithinHalfAUnit)
{
    double sine = 0;
    double cosine = 0;
    for (unsigned k = 4; k < 256; ++k) {
        const int width = std::bit_width(k);
        const ExtendedBits x{static_cast<std::uint16_t>(Oracle::kBias - 9 + width),
                             static_cast<std::uint64_t>(k) << (64 - width)};
        ASSERT_TRUE(SplitWithinBound(x, sine, cosine));
        EXPECT_LE(ErrorEighths(Sum::Sine, x, SplitSineAt(x)), 4.0 + 1e-9) << "sin " << k << "/256";
        EXPECT_LE(ErrorEighths(Sum::Cosine, x, SplitCosineAt(x)), 4.0 + 1e-9)
            << "cos " << k << "/256";
    }
}

TEST(SettlingCases, EveryRowIsMpfrsRounding)
{
    for (const SettlingCase &row : kSettlingCases) {
        EXPECT_TRUE(SameBits(row.sine, Oracle::Sine(row.x))) << row.name;
        EXPECT_TRUE(SameBits(row.cosine, Oracle::Cosine(row.x))) << row.name;
    }
}

TEST(SineCosineTable, EveryRowIsMpfrsRounding)
{
    const std::vector<SineCosineRow> rows = ReadSineCosineTable(BRUSVENA_SINE_COSINE_TABLE);
    ASSERT_GT(rows.size(), 2000u);
    for (const SineCosineRow &row : rows) {
        ASSERT_TRUE(SameBits(row.sine, Oracle::Sine(row.x))) << ExtendedHex(row.x);
        ASSERT_TRUE(SameBits(row.cosine, Oracle::Cosine(row.x))) << ExtendedHex(row.x);
    }
}

} // namespace
