#pragma once

#include "calc/extended_bits.h"

#include <cstdint>

// The leading decimal digits of a binary value, exactly, with integer arithmetic alone, so
// that every processor writes the same digits whatever its long double is.

// floor(n * log10(2)) for n from -16500 to 16500: the decimal exponent of 2^n.
constexpr int FloorLog10OfPowerOfTwo(int n)
{
    // log10(2) * 2^41 rounded down; its error, times |n| <= 16500, stays far below the least
    // distance of n * log10(2) from an integer in that range (about 2.8e-5).
    constexpr std::int64_t kLog10Of2Scaled = 661971961083;
    return static_cast<int>((static_cast<std::int64_t>(n) * kLog10Of2Scaled) >> 41);
}

// N, the integer nearest to |v| * 10^(18 - X) (ties to even), and X, with
// 10^(X-1) <= |v| < 10^X, for v = significand * 2^exponent2 with a nonzero significand;
// X is one more when the rounding reaches 10^18, and N is then 10^17.
struct EighteenDigits
{
    std::uint64_t digits; // N, from 10^17 to 10^18 - 1
    int exponent;         // X
};
[[nodiscard]] EighteenDigits NearestEighteenDigits(std::uint64_t significand, int exponent2);
// The same for a finite nonzero extended value, whatever its sign.
[[nodiscard]] inline EighteenDigits NearestEighteenDigits(ExtendedBits x)
{
    return NearestEighteenDigits(x.significand, x.Scale());
}

// The same by exact big-integer arithmetic alone: the fallback of the fast path for values
// within its error of a tie, exposed for the tests.
[[nodiscard]] EighteenDigits NearestEighteenDigitsExact(std::uint64_t significand, int exponent2);
