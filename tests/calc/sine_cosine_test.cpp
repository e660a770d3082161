// The extended sine and cosine on every processor: the committed table of MPFR's roundings
// bit for bit, and the answers outside the series (NaNs, infinities, outside the range).
#include "tests/calc/extended_testing.h"
#include "tests/calc/sine_cosine_table.h"

#include "calc/sine_cosine.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace {

using TestRows::PrintTo;

TEST(SineCosineTable, EveryRowBitForBit)
{
    const std::vector<SineCosineRow> rows = ReadSineCosineTable(BRUSVENA_SINE_COSINE_TABLE);
    ASSERT_GT(rows.size(), 2000u) << "read " BRUSVENA_SINE_COSINE_TABLE;
    int failures = 0;
    for (const SineCosineRow &row : rows) {
        const bool sine = SameBitsAs(RoundedSine(row.x), row.sine);
        const bool cosine = SameBitsAs(RoundedCosine(row.x), row.cosine);
        EXPECT_TRUE(sine) << "sin " << ExtendedHex(row.x);
        EXPECT_TRUE(cosine) << "cos " << ExtendedHex(row.x);
        if (!(sine && cosine) && ++failures == 20)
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
}

constexpr ExtendedBits kDefaultNan{0xFFFF, 0xC000000000000000ull};
constexpr ExtendedBits kQuietNan{0x7FFF, 0xC000000000000123ull};
constexpr ExtendedBits kNegativeQuietNan{0xFFFF, 0xE000000000000000ull};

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

} // namespace
