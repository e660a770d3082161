#pragma once

#include "calc/big_integer.h"
#include "calc/extended.h"
#include "calc/soft_extended.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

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

// The software type with the bits of an x87 extended value, where long double is one.
inline SoftExtended SoftFromX87(long double x)
{
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char *>(&x) + 8, 2);
    return SoftExtended::FromBits(signExponent, significand);
}

// The exact decimal value of the midpoint between an extended value and the next one above:
// digits * 10^exponent10.
struct ExactDecimal
{
    std::string digits;
    long long exponent10;
};

inline ExactDecimal MidpointAbove(SoftExtended x)
{
    const int biased = x.SignExponent() & 0x7FFF;
    const int e = (biased == 0 ? 1 : biased) - 16383 - 63 - 1;
    BigInteger m(x.Significand());
    m.ShiftLeft(1);
    m.AddSmall(1);
    if (e >= 0) {
        m.ShiftLeft(e);
        return {m.ToDecimal(), 0};
    }
    // m / 2^-e = m 5^-e / 10^-e
    int k = -e;
    for (; k >= 13; k -= 13)
        m.MultiplySmall(1220703125u);
    for (; k > 0; --k)
        m.MultiplySmall(5u);
    return {m.ToDecimal(), e};
}
