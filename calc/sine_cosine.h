#pragma once

#include "calc/extended_bits.h"

#include <cstdint>
#include <vector>

// Sine and cosine of an extended value, rounded correctly to extended (to nearest) for every
// argument, worked out on the bits of the value with 64-bit integer arithmetic alone, so that
// the x87 build and the software build compute one and the same function, bit for bit. A
// precision that cannot settle the rounding hands over to a finer one, without a limit; a tie
// cannot happen (see sine_cosine.cpp).
//
// The range is that of the keys' reduced angles, |x| <= pi/4 and the ulp or two beyond it that
// the conversion to radians may round to, with room to spare: every x with |x| < 1, subnormals
// and both zeros included (sin -0 = -0). Outside it the answer is the default NaN of the x87
// unit, the one an invalid operation gives: the function is not defined there and the keys
// never ask. A NaN argument gives itself, quieted; an infinity the default NaN.
// ExtendedMath::Sin and Cos (calc/extended.h) give them on the core's extended types.

ExtendedBits RoundedSine(ExtendedBits x);
ExtendedBits RoundedCosine(ExtendedBits x);

// Both at once, as the keys take them: the same results, in about the time of one.
struct SineCosineBits
{
    ExtendedBits sine;
    ExtendedBits cosine;
};
SineCosineBits RoundedSineCosine(ExtendedBits x);

// For the tests and the measurements, which reach the slower precisions through these.

// The rounding and the working precision that settled it: `limbs` 64-bit words (2, then 4,
// 8, 16, ...), 0 for the answers without a series (|x| < 2^-32, NaNs, outside the range). At
// 2 limbs, the fast precision, x is split at a point of a table from 2^-6 up (SplitSineAt
// below), and the series of x is summed below it; from 4 limbs on, the series always.
struct SettledRounding
{
    ExtendedBits value;
    int limbs;
};
SettledRounding SettleSine(ExtendedBits x);
SettledRounding SettleCosine(ExtendedBits x);

// One evaluation at one working precision alone, `limbs` 2 or a power of two above. `decided`
// tells whether its error bound settled the rounding; value is then the correctly rounded
// result.
struct RoundingAttempt
{
    ExtendedBits value;
    bool decided;
};
RoundingAttempt RoundedSineAt(ExtendedBits x, int limbs);
RoundingAttempt RoundedCosineAt(ExtendedBits x, int limbs);

// The retries: attempt(limbs) at 2 limbs, then twice as many each time, until one settles.
template<class Attempt> SettledRounding SettleWith(Attempt attempt)
{
    for (int limbs = 2;; limbs *= 2) {
        const RoundingAttempt a = attempt(limbs);
        if (a.decided)
            return {a.value, limbs};
    }
}

// The series at one working precision, for 2^-32 <= |x| < 1 (empty elsewhere): sin |x| / |x|
// and cos x, fractions of `limbs` words (least significant first, times 2^(-64 limbs)), within
// boundEighths / 8 units of the last word of the true value.
struct SeriesEvaluation
{
    std::vector<std::uint64_t> limbs;
    std::uint64_t boundEighths;
};
SeriesEvaluation SineSeriesAt(ExtendedBits x, int limbs);
SeriesEvaluation CosineSeriesAt(ExtendedBits x, int limbs);

// The fast precision's sums for 2^-6 <= |x| < 1 (empty elsewhere), where it splits x at a point
// of a table: sin |x| and cos x, fractions of 2 words, within boundEighths / 8 units of the last
// word of the true value. Below 2^-6 the fast precision is the series at 2 limbs.
SeriesEvaluation SplitSineAt(ExtendedBits x);
SeriesEvaluation SplitCosineAt(ExtendedBits x);
