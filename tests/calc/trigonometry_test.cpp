// The reduction of an angle, in both forms of the extended type: the nearest multiple of 90
// at its halves and ends. And the trigonometric keys computed on the x87 unit and in the
// software type give the same registers and entry text, angle for angle: both compute with
// the same templates, and the sine and cosine are one function on the bits.
#include "tests/calc/angle_texts.h"
#include "tests/calc/extended_testing.h"
#include "tests/calc/fault_class.h"
#include "tests/calc/loop_share.h"
#include "tests/support/named_rows.h"

#include "calc/float_unit.h"
#include "calc/number_text.h"
#include "calc/trigonometry.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace {

using TestRows::PrintTo;

// The two forms (the same type twice where there is no x87 unit), each test run in both.
template<typename Test> void InBothForms(Test test)
{
    test.template operator()<SoftExtended>();
    test.template operator()<X87LongDouble>();
}

template<typename E> E FromSoft(SoftExtended x)
{
    return ExtendedMath::FromBits<E>(x.SignExponent(), x.Significand());
}

// x = (negative ? -1 : 1) * m * 2^scale, exactly; the integer nearest to it, ties to even.
struct NearestIntegerRow
{
    const char *name;
    bool negative;
    std::uint64_t m;
    int scale;
    long long nearest;
};

class NearestIntegers : public ::testing::TestWithParam<NearestIntegerRow>
{
protected:
    void SetUp() override { SetFloatingPointSettings(); }
};

constexpr std::uint64_t kAllOnes = ~0ull;
constexpr long long k2p62 = 1ll << 62;

const NearestIntegerRow kNearestIntegerRows[] = {
    {"Zero", false, 0, 0, 0},
    {"MinusZero", true, 0, 0, 0},
    {"SmallestSubnormal", false, 1, -16445, 0},
    {"MinusSmallestSubnormal", true, 1, -16445, 0},
    {"JustBelowAHalf", false, kAllOnes, -65, 0},
    {"AHalfTiesToZero", false, 1, -1, 0},
    {"MinusAHalfTiesToZero", true, 1, -1, 0},
    {"JustAboveAHalf", false, (1ull << 63) + 1, -64, 1},
    {"MinusJustAboveAHalf", true, (1ull << 63) + 1, -64, -1},
    {"MinusThreeQuarters", true, 3, -2, -1},
    {"OneAndAHalfTiesUp", false, 3, -1, 2},
    {"MinusOneAndAHalfTiesDown", true, 3, -1, -2},
    {"TwoAndAHalfTiesDown", false, 5, -1, 2},
    {"MinusTwoAndAHalfTiesUp", true, 5, -1, -2},
    {"ThreeAndAHalfTiesUp", false, 7, -1, 4},
    {"MinusThreeAndAHalfTiesDown", true, 7, -1, -4},
    {"JustBelowFour", false, kAllOnes, -62, 4},
    {"MinusJustBelowFour", true, kAllOnes, -62, -4},
    {"FourAndAHalfTiesDown", false, 9, -1, 4},
    {"LargeTieToEvenBelow", false, (1ull << 62) + 1, -1, 1ll << 61},
    {"LargeTieToEvenAbove", false, (1ull << 62) + 3, -1, (1ll << 61) + 2},
    {"LargestOdd", false, (1ull << 62) - 1, 0, k2p62 - 1},
    {"MinusLargestOdd", true, (1ull << 62) - 1, 0, -(k2p62 - 1)},
    {"LargestMinusAHalfTiesUp", false, (1ull << 63) - 1, -1, k2p62},
    {"MinusLargestPlusAHalfTiesDown", true, (1ull << 63) - 1, -1, -k2p62},
    {"LargestMinusAQuarter", false, kAllOnes, -2, k2p62},
    {"Largest", false, 1, 62, k2p62},
    {"MinusLargest", true, 1, 62, -k2p62},
};

TEST_P(NearestIntegers, ValueAndModuloFour)
{
    const NearestIntegerRow &row = GetParam();
    const SoftExtended magnitude = SoftExtended::FromScaled(0, row.m, row.scale, false);
    const SoftExtended x = row.negative ? -magnitude : magnitude;
    const SoftExtended want =
        row.nearest < 0 ? -SoftExtended::FromUnsigned(static_cast<std::uint64_t>(-row.nearest))
                        : SoftExtended::FromUnsigned(static_cast<std::uint64_t>(row.nearest));
    InBothForms([&]<typename E>() {
        const auto got = ExtendedMath::NearestInteger(FromSoft<E>(x));
        // Equal values: either zero counts, as a zero count of quadrants takes nothing off.
        EXPECT_TRUE(got.value == FromSoft<E>(want))
            << ExtendedHex(ExtendedMath::BitsOf(got.value)) << " for " << ExtendedHex(x);
        EXPECT_EQ(got.modulo4, static_cast<int>(((row.nearest % 4) + 4) % 4));
    });
}

INSTANTIATE_TEST_SUITE_P(Edges, NearestIntegers, ::testing::ValuesIn(kNearestIntegerRows),
                         TestRows::ByName);

// Random values over the whole domain, every scale from below the smallest fraction to 2^62,
// against the software type's own rounding to an integer (and the x87 unit's nearbyintl,
// where there is one) and the integer's remainder by 4.
TEST_F(NearestIntegers, AgreeWithRoundingToAnInteger)
{
    std::mt19937_64 random(28);
    for (int i = 0; i < Shared(200000); ++i) {
        const int scale = -70 + static_cast<int>(random() % 69); // up to m * 2^-2 < 2^62
        const std::uint64_t m = random() | (1ull << 63);
        const SoftExtended magnitude = SoftExtended::FromScaled(0, m, scale, false);
        const SoftExtended x = i % 2 ? -magnitude : magnitude;
        const SoftExtended want = SoftExtended::NearbyInt(x);
        const int wantModulo = static_cast<int>((SoftExtended::Truncate(want) % 4 + 4) % 4);
        bool agree = true;
        InBothForms([&]<typename E>() {
            const auto got = ExtendedMath::NearestInteger(FromSoft<E>(x));
            agree = agree && got.value == FromSoft<E>(want) && got.modulo4 == wantModulo;
        });
#ifdef BRUSVENA_X86
        agree =
            agree && SameBits(ExtendedMath::BitsOf(std::nearbyint(X87FromSoft(x))), want.Bits());
#endif
        ASSERT_TRUE(agree) << ExtendedHex(x);
    }
}

// Angles at the halves between multiples of 90 (the reduction takes the even multiple), at
// whole multiples (exact zeros, signed as the turn) and beyond a turn.
struct ReductionRow
{
    const char *name;
    double degrees;
    double remainder; // degrees left, |r| <= 45
    int quadrant;
};

const ReductionRow kReductionRows[] = {
    {"FortyFive", 45, 45, 0},
    {"OneHundredThirtyFive", 135, -45, 2},
    {"TwoHundredTwentyFive", 225, 45, 2},
    {"ThreeHundredFifteen", 315, -45, 0},
    {"MinusFortyFive", -45, -45, 0},
    {"MinusOneHundredThirtyFive", -135, 45, 2},
    {"MinusTwoHundredTwentyFive", -225, -45, 2},
    {"MinusThreeHundredFifteen", -315, 45, 0},
    {"FourHundredFive", 405, 45, 0},
    {"MinusSevenHundredSixtyFive", -765, -45, 0},
    {"Ninety", 90, 0, 1},
    {"MinusNinety", -90, -0.0, 3},
    {"TwoHundredSeventy", 270, 0, 3},
    {"MinusTwoHundredSeventy", -270, -0.0, 1},
    {"MinusZero", -0.0, -0.0, 0},
    {"MinusThreeHundredSixty", -360, -0.0, 0},
    {"JustBelowAFullTurn", 359.99999999999994, -0x1p-44, 0},
    {"MinusJustBelowAFullTurn", -359.99999999999994, 0x1p-44, 0},
    {"AFullTurn", 360, 0, 0},
    {"JustAboveAFullTurn", 360.00000000000006, 0x1p-44, 0},
    {"MinusJustAboveAFullTurn", -360.00000000000006, -0x1p-44, 0},
    {"LargeWholeTurns", 0x1.68p56, 0, 0},             // 90 * 2^50
    {"LargeQuarterTurnOver", 98956046499930.0, 0, 1}, // 90 * (2^40 + 1)
};

class Reduction : public ::testing::TestWithParam<ReductionRow>
{
protected:
    void SetUp() override { SetFloatingPointSettings(); }
};

TEST_P(Reduction, NearestMultipleOfNinety)
{
    const ReductionRow &row = GetParam();
    InBothForms([&]<typename E>() {
        const ReducedAngle<E> got = ReduceDegrees<E>(row.degrees);
        const E want = Pi<E>() * E(row.remainder) / E(180.0);
        EXPECT_TRUE(SameBits(ExtendedMath::BitsOf(got.radians), ExtendedMath::BitsOf(want)))
            << ExtendedHex(ExtendedMath::BitsOf(got.radians));
        EXPECT_EQ(got.quadrant, row.quadrant);
    });
}

INSTANTIATE_TEST_SUITE_P(Angles, Reduction, ::testing::ValuesIn(kReductionRows), TestRows::ByName);

// An infinite or NaN angle gives a NaN and quadrant 0, in both forms alike.
TEST_F(Reduction, NoAngleGivesANanInQuadrantZero)
{
    for (double degrees : {HUGE_VAL, -HUGE_VAL, std::nan("")})
        InBothForms([&]<typename E>() {
            const ReducedAngle<E> got = ReduceDegrees<E>(degrees);
            EXPECT_TRUE(ExtendedMath::IsNan(got.radians)) << degrees;
            EXPECT_EQ(got.quadrant, 0) << degrees;
        });
}

#if defined(BRUSVENA_X86) && LDBL_MANT_DIG == 64

// The registers a trigonometric key sets, and its fault. The entry text it leaves is
// FloatToStr of Result, or empty after a fault: equal outcomes show equal texts, so the texts
// are written out only where the outcomes differ.
struct Outcome
{
    std::uint64_t angleRadians = 0;
    std::uint64_t result = 0;
    std::string fault;
    bool operator==(const Outcome &) const = default;
};

// Either type's value as the program's Extended, exactly: the same 80 bits.
Extended AsExtended(long double x)
{
#ifdef BRUSVENA_X87_EXTENDED
    return x;
#else
    return SoftFromX87(x);
#endif
}
Extended AsExtended(SoftExtended x)
{
#ifdef BRUSVENA_X87_EXTENDED
    return ExtendedMath::FromBits<long double>(x.SignExponent(), x.Significand());
#else
    return x;
#endif
}

using Outcomes = std::array<Outcome, 4>; // sin, cos, tg, ctg

// What each trigonometric key leaves after the angle is in FirstOperand, computed in E: the
// steps of the keys, with the registers' stores and the entry text of the program.
template<typename E> Outcomes KeyOutcomes(double degrees)
{
    double angleRadians = 0;
    StoreToRegister(angleRadians, AsExtended(AngleInRadians<E>(degrees)));
    const SineCosineOf<E> angle = SineCosineOfDegrees<E>(degrees);
    const auto value = [&](int key) {
        switch (key) {
        case 0:
            return angle.sine;
        case 1:
            return angle.cosine;
        case 2:
            return TrigonometricQuotient(angle.sine, angle.cosine);
        default:
            return TrigonometricQuotient(angle.cosine, angle.sine);
        }
    };
    Outcomes out;
    for (int key = 0; key < 4; ++key) {
        double result = 0;
        try {
            StoreToRegister(result, AsExtended(value(key)));
        } catch (const Exception &fault) {
            out[key].fault = FaultClassName(fault);
        }
        out[key].angleRadians = std::bit_cast<std::uint64_t>(angleRadians);
        out[key].result = std::bit_cast<std::uint64_t>(result);
    }
    return out;
}

std::string Describe(const Outcome &o)
{
    char bits[64];
    std::snprintf(bits, sizeof bits, "AngleRadians %016llx Result %016llx",
                  static_cast<unsigned long long>(o.angleRadians),
                  static_cast<unsigned long long>(o.result));
    const std::string entry = o.fault.empty() ? FloatToStr(std::bit_cast<double>(o.result)) : "";
    return std::string(bits) + " entry \"" + entry + "\" " + o.fault;
}

class BothTypes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_ = DecimalSeparator;
        DecimalSeparator.assign(1, ',');
        SetFloatingPointSettings();
    }
    void TearDown() override { DecimalSeparator = saved_; }

private:
    std::string saved_;
};

// A million angles take some two seconds; a tenth of them under the sanitizers, which run
// ten times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kAngles = 100000;
#else
constexpr int kAngles = 1000000;
#endif

TEST_F(BothTypes, AgreeOnAMillionAngleTexts)
{
    const char *const keyNames[] = {"sin", "cos", "tg", "ctg"};
    std::mt19937_64 random(20240619);
    int differences = 0;
    int angles = 0;
    while (angles < kAngles) {
        const std::string text = AngleText(random);
        double degrees = 0;
        try {
            StoreToRegister(degrees, StrToFloat(text));
        } catch (const Exception &) {
            continue; // faults before any trigonometry, the same for both
        }
        ++angles;
        const Outcomes x87 = KeyOutcomes<long double>(degrees);
        const Outcomes software = KeyOutcomes<SoftExtended>(degrees);
        for (int key = 0; key < 4; ++key) {
            if (x87[key] == software[key])
                continue;
            ADD_FAILURE() << "[" << text << "] " << keyNames[key]
                          << "\n  x87:      " << Describe(x87[key])
                          << "\n  software: " << Describe(software[key]);
            if (++differences == 20)
                return;
        }
    }
}

#else

TEST(BothTypes, AgreeOnAMillionAngleTexts)
{
    GTEST_SKIP() << "no x87 unit to compare the software type with";
}

#endif

} // namespace
