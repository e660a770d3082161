// The trigonometric keys computed on the x87 unit and in the software type give the same
// registers and entry text, angle for angle: both compute with the same templates, and the
// sine and cosine are one function on the bits.
#include "tests/calc/angle_texts.h"
#include "tests/calc/extended_testing.h"
#include "tests/calc/fault_class.h"

#include "calc/float_unit.h"
#include "calc/number_text.h"
#include "calc/trigonometry.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace {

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
