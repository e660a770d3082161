#pragma once

#include "calc/extended_bits.h"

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
// ExtendedMath::Sin and Cos (calc/extended.h) give them on the core's extended types.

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
