#pragma once

#include "calc/extended.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Extended values for the tests on every target, from long double literals: exact where long
// double is the x87 format, rounded once to nearest from the 128-bit format of arm64 (a
// literal then rounds twice, which the few constants of the tests are far from).
inline Extended Ext(long double x)
{
#ifdef BRUSVENA_X87_EXTENDED
    return x;
#else
    if (std::isnan(x) || std::isinf(x) || x == 0)
        return SoftExtended(static_cast<double>(x));
    int exponent = 0;
    const long double scaled = std::ldexp(std::frexp(std::fabs(x), &exponent), 64);
    const auto high = static_cast<std::uint64_t>(scaled);
    const long double rest = std::ldexp(scaled - static_cast<long double>(high), 64);
    const auto low = static_cast<std::uint64_t>(rest);
    const SoftExtended value =
        SoftExtended::FromScaled(high, low, exponent - 128, rest != static_cast<long double>(low));
    return std::signbit(x) ? -value : value;
#endif
}

// The ends of the extended range.
inline Extended SmallestSubnormalExtended()
{
#ifdef BRUSVENA_X87_EXTENDED
    return std::numeric_limits<long double>::denorm_min();
#else
    return SoftExtended::FromBits(0, 1);
#endif
}

inline Extended LargestExtended()
{
#ifdef BRUSVENA_X87_EXTENDED
    return std::numeric_limits<long double>::max();
#else
    return SoftExtended::FromBits(0x7FFE, ~0ull);
#endif
}

// Equal values with equal signs, or both NaN.
inline bool SameValue(Extended a, Extended b)
{
    using namespace ExtendedMath;
    return (a == b && SignBit(a) == SignBit(b)) || (IsNan(a) && IsNan(b));
}

// The 80 bits of an extended value: sign and exponent, and the significand.
struct ExtendedBits
{
    std::uint16_t signExponent;
    std::uint64_t significand;
};

inline ExtendedBits BitsOf(Extended x)
{
#ifdef BRUSVENA_X87_EXTENDED
    ExtendedBits bits{};
    std::memcpy(&bits.significand, &x, 8);
    std::memcpy(&bits.signExponent, reinterpret_cast<const char *>(&x) + 8, 2);
    return bits;
#else
    return {x.SignExponent(), x.Significand()};
#endif
}
