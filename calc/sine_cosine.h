#pragma once

#include "calc/soft_extended.h"
#include "calc/target.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

// Sine and cosine of an extended value, rounded correctly to extended (to nearest; a tie
// cannot happen, see sine_cosine.cpp), worked out on the bits of the value with 64-bit
// integer arithmetic alone, so that the x87 build and the software build compute one and the
// same function, bit for bit.
//
// The range is that of the keys' reduced angles, |x| <= pi/4 and the ulp or two beyond it that
// the conversion to radians may round to, with room to spare: every x with |x| < 1, subnormals
// and both zeros included (sin -0 = -0). Outside it the answer is the default NaN of the x87
// unit, the one an invalid operation gives: the function is not defined there and the keys
// never ask. A NaN argument gives itself, quieted; an infinity the default NaN.

// The 80 bits of an extended value.
struct ExtendedBits
{
    std::uint16_t signExponent; // the sign bit over a 15-bit exponent biased by 16383
    std::uint64_t significand;  // with its integer bit
};

ExtendedBits RoundedSine(ExtendedBits x);
ExtendedBits RoundedCosine(ExtendedBits x);

// One evaluation at a fixed working precision, without the retries at higher ones: `limbs`
// 64-bit words (one of kWorkingLimbs). `decided` tells whether its error bound settled the
// rounding; value is then the correctly rounded result. For the tests and the measurements,
// which reach the slower precisions through it.
struct RoundingAttempt
{
    ExtendedBits value;
    bool decided;
};
inline constexpr int kWorkingLimbs[] = {2, 4, 8, 16};
RoundingAttempt RoundedSineAt(ExtendedBits x, int limbs);
RoundingAttempt RoundedCosineAt(ExtendedBits x, int limbs);

// The same on the two extended types of the core.
inline SoftExtended RoundedSine(SoftExtended x)
{
    const ExtendedBits y = RoundedSine(ExtendedBits{x.SignExponent(), x.Significand()});
    return SoftExtended::FromBits(y.signExponent, y.significand);
}
inline SoftExtended RoundedCosine(SoftExtended x)
{
    const ExtendedBits y = RoundedCosine(ExtendedBits{x.SignExponent(), x.Significand()});
    return SoftExtended::FromBits(y.signExponent, y.significand);
}

#if defined(BRUSVENA_X86) && LDBL_MANT_DIG == 64
// long double is the x87 format here: the significand in the low 8 bytes, then the sign and
// exponent.
inline ExtendedBits BitsOfLongDouble(long double x)
{
    ExtendedBits bits{};
    std::memcpy(&bits.significand, &x, 8);
    std::memcpy(&bits.signExponent, reinterpret_cast<const char *>(&x) + 8, 2);
    return bits;
}
inline long double LongDoubleOfBits(ExtendedBits bits)
{
    long double x = 0;
    std::memcpy(&x, &bits.significand, 8);
    std::memcpy(reinterpret_cast<char *>(&x) + 8, &bits.signExponent, 2);
    return x;
}
inline long double RoundedSine(long double x)
{
    return LongDoubleOfBits(RoundedSine(BitsOfLongDouble(x)));
}
inline long double RoundedCosine(long double x)
{
    return LongDoubleOfBits(RoundedCosine(BitsOfLongDouble(x)));
}
#endif
