// The extended sine and cosine on every processor: the committed table of MPFR's roundings
// bit for bit, the arguments that only a retry settles, and the answers outside the series
// (NaNs, infinities, outside the range).
#include "tests/calc/extended_testing.h"
#include "tests/calc/settling_cases.h"
#include "tests/calc/sine_cosine_table.h"

#include "calc/sine_cosine.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

// Gtest finds PrintTo through the namespace of its argument, so this overload stays outside the
// unnamed namespace.
void PrintTo(const SettlingCase &row, std::ostream *out) { *out << ExtendedHex(row.x); }

namespace {

using TestRows::PrintTo;

TEST(SineCosineTable, EveryRowBitForBit)
{
    const std::vector<SineCosineRow> rows = ReadSineCosineTable(BRUSVENA_SINE_COSINE_TABLE);
    // Checked before the loop, since an empty or truncated table would otherwise pass with hardly
    // a row compared. The generator writes 3000 random arguments besides the edges, so a whole
    // table clears this limit.
    ASSERT_GT(rows.size(), 2000u) << "read " BRUSVENA_SINE_COSINE_TABLE;
    int failures = 0;
    for (const SineCosineRow &row : rows) {
        const bool sine = SameBitsAs(RoundedSine(row.x), row.sine);
        const bool cosine = SameBitsAs(RoundedCosine(row.x), row.cosine);
        // The combined function is an entry point of its own, and has to give the same bits as the
        // two single ones.
        const SineCosineBits both = RoundedSineCosine(row.x);
        const bool together =
            SameBitsAs(both.sine, row.sine) && SameBitsAs(both.cosine, row.cosine);
        EXPECT_TRUE(sine) << "sin " << ExtendedHex(row.x);
        EXPECT_TRUE(cosine) << "cos " << ExtendedHex(row.x);
        EXPECT_TRUE(together) << "both " << ExtendedHex(row.x);
        // The increment runs only for a row that failed, and once even if all three checks failed.
        // The loop gives up at the twentieth such row, to keep the output readable.
        if (!(sine && cosine && together) && ++failures == 20)
            break;
    }
}

struct ClosedCase
{
    const char *name;
    ExtendedBits x;
    ExtendedBits sine;
    ExtendedBits cosine;
};

void PrintTo(const ClosedCase &row, std::ostream *out) { *out << ExtendedHex(row.x); }

using ClosedAnswer = ::testing::TestWithParam<ClosedCase>;

TEST_P(ClosedAnswer, OfSineAndCosine)
{
    EXPECT_TRUE(SameBitsAs(RoundedSine(GetParam().x), GetParam().sine));
    EXPECT_TRUE(SameBitsAs(RoundedCosine(GetParam().x), GetParam().cosine));
    // Each half of the pair is compared too, so the combined function must give the same special
    // answers as the separate ones.
    EXPECT_TRUE(SameBitsAs(RoundedSineCosine(GetParam().x).sine, GetParam().sine));
    EXPECT_TRUE(SameBitsAs(RoundedSineCosine(GetParam().x).cosine, GetParam().cosine));
}

// The answer to an invalid argument. Its sign is set and its payload empty, so it cannot be
// confused with kQuietNan, which carries 0x123 and must come back unchanged.
constexpr ExtendedBits kDefaultNan{0xFFFF, 0xC000000000000000ull};
constexpr ExtendedBits kQuietNan{0x7FFF, 0xC000000000000123ull};
constexpr ExtendedBits kNegativeQuietNan{0xFFFF, 0xE000000000000000ull};

// Quieting sets bit 62: 0x8000000000000123 becomes 0xC000000000000123, which is kQuietNan. An
// unnormal has a nonzero exponent but bit 63 clear. A pseudo-denormal has exponent 0 with bit 63
// set; exponent 0 scales like exponent 1, so 0x8000 turns into 0x8001 with the same significand
// and value.
const ClosedCase kClosedCases[] = {
    {"QuietNanStays", kQuietNan, kQuietNan, kQuietNan},
    {"NegativeQuietNanStays", kNegativeQuietNan, kNegativeQuietNan, kNegativeQuietNan},
    {"SignalingNanIsQuieted", {0x7FFF, 0x8000000000000123ull}, kQuietNan, kQuietNan},
    {"InfinityIsInvalid", {0x7FFF, 1ull << 63}, kDefaultNan, kDefaultNan},
    {"NegativeInfinityIsInvalid", {0xFFFF, 1ull << 63}, kDefaultNan, kDefaultNan},
    {"OneIsOutsideTheRange", {0x3FFF, 1ull << 63}, kDefaultNan, kDefaultNan},
    {"MinusOneIsOutsideTheRange", {0xBFFF, 1ull << 63}, kDefaultNan, kDefaultNan},
    {"LargestFiniteIsOutsideTheRange", {0x7FFE, ~0ull}, kDefaultNan, kDefaultNan},
    {"UnnormalIsInvalid", {0x3FFE, 0x4000000000000000ull}, kDefaultNan, kDefaultNan},
    {"PseudoDenormalIsWrittenAsNormal",
     {0x8000, 0x8000000000000001ull},
     {0x8001, 0x8000000000000001ull},
     {0x3FFF, 1ull << 63}},
    // Below 2^-32, no series: sin x is x, cos x is 1.
    {"TinyNegative",
     {0xBFD0, 0x8000000000000001ull},
     {0xBFD0, 0x8000000000000001ull},
     {0x3FFF, 1ull << 63}},
};

INSTANTIATE_TEST_SUITE_P(SineCosine, ClosedAnswer, ::testing::ValuesIn(kClosedCases),
                         TestRows::ByName);

class SettlingPrecision : public ::testing::TestWithParam<SettlingCase>
{
};

// Compares the limb count as well as the value: a correct result reached at another precision than
// the row states still fails.
TEST_P(SettlingPrecision, SettledThereWithMpfrsRounding)
{
    const SettlingCase &row = GetParam();
    const SettledRounding sine = SettleSine(row.x);
    const SettledRounding cosine = SettleCosine(row.x);
    EXPECT_TRUE(SameBitsAs(sine.value, row.sine));
    EXPECT_EQ(sine.limbs, row.sineLimbs);
    EXPECT_TRUE(SameBitsAs(cosine.value, row.cosine));
    EXPECT_EQ(cosine.limbs, row.cosineLimbs);
    EXPECT_TRUE(SameBitsAs(RoundedSine(row.x), row.sine));
    EXPECT_TRUE(SameBitsAs(RoundedCosine(row.x), row.cosine));
    EXPECT_TRUE(SameBitsAs(RoundedSineCosine(row.x).sine, row.sine));
    EXPECT_TRUE(SameBitsAs(RoundedSineCosine(row.x).cosine, row.cosine));
    // The precision below the settling one leaves it open.
    if (row.sineLimbs > 2) {
        // Limbs double from 2, so a row settled at 4 is tried again at 2. A row settled at 2 has
        // no earlier attempt, hence the condition.
        EXPECT_FALSE(RoundedSineAt(row.x, row.sineLimbs / 2).decided);
    }
    if (row.cosineLimbs > 2) {
        EXPECT_FALSE(RoundedCosineAt(row.x, row.cosineLimbs / 2).decided);
    }
}

// No argument is known to need more than 4 limbs: the retries' own course, on evaluations that
// stay open up to a given precision. Each is asked once, in order, and the first settled one
// is the answer, however far up.
TEST(SettleWith, GoesOnUntilAPrecisionSettles)
{
    // All powers of two, because the attempts double from 2: a threshold of 5 would be settled at
    // 8 and the comparison of limbs below would fail.
    for (int settling : {2, 4, 8, 16, 32, 64, 1024}) {
        std::vector<int> asked;
        const SettledRounding r = SettleWith([&](int limbs) {
            asked.push_back(limbs);
            // The significand carries the limb count as a marker, which shows that the returned
            // value comes from the attempt that settled and not from an earlier one.
            return RoundingAttempt{{0x3FFE, static_cast<std::uint64_t>(limbs)}, limbs >= settling};
        });
        EXPECT_EQ(r.limbs, settling);
        EXPECT_EQ(r.value.significand, static_cast<std::uint64_t>(settling));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), 2);
        EXPECT_EQ(asked.back(), settling);
        // For a threshold of 16 the list must be 2, 4, 8, 16; for 2 it has one entry and this loop
        // does not run.
        for (std::size_t k = 1; k < asked.size(); ++k)
            EXPECT_EQ(asked[k], 2 * asked[k - 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(SineCosine, SettlingPrecision, ::testing::ValuesIn(kSettlingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
