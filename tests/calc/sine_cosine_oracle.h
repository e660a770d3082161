#pragma once

// MPFR as the exact oracle of the extended sine and cosine, for the tests and the measurements
// only: the program never links it.

#include "tests/calc/sine_cosine_table.h"

#include "calc/sine_cosine.h"
#include "calc/trigonometry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>

namespace Oracle {

using ExtendedFormat::kBias;

// out = x exactly; out has at least 64 bits of precision.
inline void SetExtended(mpfr_t out, ExtendedBits x)
{
    mpfr_set_uj_2exp(out, x.significand, x.Scale(), MPFR_RNDN);
    if (x.Negative())
        mpfr_neg(out, out, MPFR_RNDN);
}

// The extended bits of a finite value already rounded to the format (64 bits, subnormalised).
inline ExtendedBits GetExtended(const mpfr_t y)
{
    const std::uint16_t sign = mpfr_signbit(y) ? 0x8000 : 0;
    if (mpfr_zero_p(y))
        return {sign, 0};
    // y = 0.1... 2^e lies in [2^(e-1), 2^e): biased exponent e - 1 + 16383.
    const long biased = static_cast<long>(mpfr_get_exp(y)) - 1 + kBias;
    mpfr_t scaled;
    mpfr_init2(scaled, 64);
    mpfr_abs(scaled, y, MPFR_RNDN);
    mpfr_mul_2si(scaled, scaled, biased >= 1 ? kBias + 63 - biased : kBias + 62, MPFR_RNDN);
    const std::uint64_t significand = mpfr_get_uj(scaled, MPFR_RNDN);
    mpfr_clear(scaled);
    return {static_cast<std::uint16_t>(sign | (biased >= 1 ? biased : 0)), significand};
}

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// f(x) rounded correctly to extended, subnormals included: MPFR at 64 bits in the exponent
// range of the format.
inline ExtendedBits CorrectlyRounded(MpfrFunction f, ExtendedBits x)
{
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-16444); // the smallest subnormal, 2^-16445, is 0.1 2^-16444
    mpfr_set_emax(16384);
    mpfr_t a;
    mpfr_t r;
    mpfr_init2(a, 64);
    mpfr_init2(r, 64);
    SetExtended(a, x);
    const int inexact = f(r, a, MPFR_RNDN);
    mpfr_subnormalize(r, inexact, MPFR_RNDN);
    const ExtendedBits out = GetExtended(r);
    mpfr_clear(a);
    mpfr_clear(r);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return out;
}

inline ExtendedBits Sine(ExtendedBits x) { return CorrectlyRounded(mpfr_sin, x); }
inline ExtendedBits Cosine(ExtendedBits x) { return CorrectlyRounded(mpfr_cos, x); }

// |got - f(x)| in units in the last place of f(x) in the extended format, from f(x) at 256
// bits. For normal results, as the reduced range gives them.
inline double ErrorInUlps(MpfrFunction f, ExtendedBits x, ExtendedBits got)
{
    mpfr_t a;
    mpfr_t exact;
    mpfr_t value;
    mpfr_init2(a, 64);
    mpfr_init2(exact, 256);
    mpfr_init2(value, 256);
    SetExtended(a, x);
    f(exact, a, MPFR_RNDN);
    SetExtended(value, got);
    mpfr_sub(value, value, exact, MPFR_RNDN);
    // The last place of a 64-bit value 0.1... 2^e is 2^(e - 64).
    mpfr_mul_2si(value, value, 64 - mpfr_get_exp(exact), MPFR_RNDN);
    const double ulps = std::abs(mpfr_get_d(value, MPFR_RNDN));
    mpfr_clear(a);
    mpfr_clear(exact);
    mpfr_clear(value);
    return ulps;
}

struct NamedArgument
{
    std::string name;
    ExtendedBits x;
};

// The edges of the range: zeros, subnormals, the smallest normal, around 2^-32 (where sin x
// stops rounding to x and cos x to 1), pi/4 and the keys' 45 degrees, the end of the range,
// and the reduced radians of the angles whose sine and cosine the x87 unit and the old series
// of the software type rounded differently.
inline std::vector<NamedArgument> EdgeArguments()
{
    constexpr std::uint64_t kTop = 1ull << 63;
    std::vector<NamedArgument> out = {
        {"Zero", {0, 0}},
        {"NegativeZero", {0x8000, 0}},
        {"SmallestSubnormal", {0, 1}},
        {"NegativeSmallestSubnormal", {0x8000, 1}},
        {"LargestSubnormal", {0, kTop - 1}},
        {"SmallestNormal", {1, kTop}},
        {"JustBelowTwoToMinus32", {kBias - 33, ~0ull}},
        {"TwoToMinus32", {kBias - 32, kTop}},
        {"JustAboveTwoToMinus32", {kBias - 32, kTop + 1}},
        {"NegativeJustAboveTwoToMinus32", {0x8000 | (kBias - 32), kTop + 1}},
        {"TwoToMinus31", {kBias - 31, kTop}},
        {"TwoToMinus16", {kBias - 16, kTop}},
        {"OneHalf", {kBias - 1, kTop}},
        {"PiOverFour", {kBias - 1, 0xC90FDAA22168C235ull}},
        {"JustBelowPiOverFour", {kBias - 1, 0xC90FDAA22168C234ull}},
        {"JustAbovePiOverFour", {kBias - 1, 0xC90FDAA22168C236ull}},
        {"NegativePiOverFour", {0x8000 | (kBias - 1), 0xC90FDAA22168C235ull}},
        {"LargestInRange", {kBias - 1, ~0ull}},
        {"NegativeLargestInRange", {0x8000 | (kBias - 1), ~0ull}},
    };
    const struct
    {
        const char *name;
        double degrees;
    } angles[] = {{"KeysFortyFive", 45.0},
                  {"KeysMinusFortyFive", -45.0},
                  {"KeysThirty", 30.0},
                  {"KeysCosine37Point297767182070", 37.297767182070},
                  {"KeysSine56Point383835488016", 56.383835488016},
                  {"KeysSine2623905Point73551243", 2623905.73551243},
                  {"KeysTangent45Point367360453007", 45.367360453007},
                  {"KeysTinyAngle", 1E-300}};
    for (const auto &angle : angles)
        out.push_back(
            {angle.name, ExtendedMath::BitsOf(ReduceDegrees<SoftExtended>(angle.degrees).radians)});
    return out;
}

// Arguments the fast evaluation (2 limbs) cannot settle, so that the retries at higher
// precision decide them: just above 2^-32, the rounding of sin x = x - x^3/6 + ... and of
// cos x = 1 - x^2/2 + ... passes through a midpoint slowly as the significand m grows, and
// the values of m around each crossing lie too close to it. The crossings are found from
// x^3/6 (x^2/2) equal to j + 1/2 units in the last place.
inline std::vector<ExtendedBits> HardArguments()
{
    std::vector<ExtendedBits> out;
    mpfr_t t;
    mpfr_init2(t, 128);
    // sin: m^3 2^(2q) / 6 = j + 1/2 for x = m 2^q; cos: m^2 2^(2q + 63) = j + 1/2.
    for (bool sine : {true, false}) {
        for (int biased = kBias - 32; biased <= kBias - 30; ++biased) {
            const long q = biased - kBias - 63;
            for (int j = 0; j < 8; ++j) {
                mpfr_set_ui(t, static_cast<unsigned long>(2 * j + 1), MPFR_RNDN);
                if (sine) {
                    mpfr_mul_ui(t, t, 3, MPFR_RNDN);
                    mpfr_mul_2si(t, t, -2 * q, MPFR_RNDN);
                    mpfr_cbrt(t, t, MPFR_RNDN);
                } else {
                    mpfr_mul_2si(t, t, -2 * q - 64, MPFR_RNDN);
                    mpfr_sqrt(t, t, MPFR_RNDN);
                }
                if (mpfr_cmp_ui_2exp(t, 1, 63) < 0 || mpfr_cmp_ui_2exp(t, 1, 64) >= 0)
                    continue;
                const std::uint64_t centre = mpfr_get_uj(t, MPFR_RNDN);
                for (std::uint64_t m = centre - 300; m != centre + 300; ++m) {
                    if ((m & (1ull << 63)) == 0)
                        continue;
                    const ExtendedBits x{static_cast<std::uint16_t>(biased), m};
                    if (!(sine ? RoundedSineAt(x, 2) : RoundedCosineAt(x, 2)).decided)
                        out.push_back(x);
                }
            }
        }
    }
    mpfr_clear(t);
    return out;
}

// Arguments spread over the exponents of the range: most where the series work (2^-32 up to
// 1, with a few exponents below), some anywhere below (an eighth of those subnormal), some
// uniform in [-pi/4, pi/4]; either sign.
class RandomArguments
{
public:
    explicit RandomArguments(std::uint64_t seed)
        : random_(seed)
    {}
    ExtendedBits operator()()
    {
        const std::uint16_t sign = (random_() & 1) != 0 ? 0x8000 : 0;
        const std::uint64_t bits = random_();
        const unsigned kind = static_cast<unsigned>(random_() % 20);
        if (kind == 0) {
            const int biased = static_cast<int>(random_() % (kBias - 40));
            if (biased % 8 == 0) // a subnormal, any number of leading zeros
                return {sign, bits >> (1 + random_() % 63)};
            return {static_cast<std::uint16_t>(sign | biased), bits | (1ull << 63)};
        }
        if (kind == 1) {
            std::uniform_real_distribution<double> angle(-0.7853981633974483, 0.7853981633974483);
            const SoftExtended x =
                SoftExtended(angle(random_)) + SoftExtended(angle(random_)) * SoftExtended(0x1p-60);
            return ExtendedMath::BitsOf(x);
        }
        const int biased = kBias - 40 + static_cast<int>(random_() % 40);
        return {static_cast<std::uint16_t>(sign | biased), bits | (1ull << 63)};
    }

private:
    std::mt19937_64 random_;
};

} // namespace Oracle
