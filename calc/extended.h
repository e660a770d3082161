#pragma once

#include "calc/extended_bits.h"
#include "calc/sine_cosine.h"
#include "calc/soft_extended.h"
#include "calc/target.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The extended type the core computes in on the way into the double registers. On x86 it is
// long double, the x87 unit's 80-bit format, at the unit's speed. Elsewhere (or with
// BRUSVENA_SOFT_EXTENDED, to test it on x86) it is SoftExtended, the same format and the same
// roundings in software, so that every processor gives the same results bit for bit.
#ifdef BRUSVENA_X87_EXTENDED
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

// The two forms of the extended format: the software type on every target, and long double
// where it is the x87 unit's format (x86, whichever of the two the core computes in; elsewhere
// X87LongDouble names the software type again).
using X87LongDouble = std::conditional_t<Target::kX86, long double, SoftExtended>;
template<class T>
concept ExtendedType = std::same_as<T, SoftExtended> || std::same_as<T, X87LongDouble>;

// The operations the core uses, one list for both forms.
namespace ExtendedMath {

template<class T> inline constexpr bool kSoftware = std::same_as<T, SoftExtended>;

template<ExtendedType T> T Sqrt(T x)
{
    if constexpr (kSoftware<T>)
        return SoftExtended::Sqrt(x);
    else
        return std::sqrt(x);
}

template<ExtendedType T> T Fmod(T x, T y)
{
    if constexpr (kSoftware<T>)
        return SoftExtended::Fmod(x, y);
    else
        return std::fmod(x, y);
}

template<ExtendedType T> T NearbyInt(T x)
{
    if constexpr (kSoftware<T>)
        return SoftExtended::NearbyInt(x);
    else
        return std::nearbyint(x);
}

template<ExtendedType T> std::int64_t Truncate(T x)
{
    if constexpr (kSoftware<T>)
        return SoftExtended::Truncate(x);
    else
        return static_cast<std::int64_t>(x);
}

// The exact value of a 64-bit integer.
template<ExtendedType T = Extended> T FromUnsigned(std::uint64_t value)
{
    if constexpr (kSoftware<T>)
        return SoftExtended::FromUnsigned(value);
    else
        return static_cast<T>(value);
}

// The bits, and the value of given bits. In the x87 format in memory the significand comes
// first, then the sign and exponent (little-endian, as x86 is).
template<ExtendedType T> ExtendedBits BitsOf(T x)
{
    if constexpr (kSoftware<T>) {
        return {x.SignExponent(), x.Significand()};
    } else {
        ExtendedBits bits{};
        std::memcpy(&bits.significand, &x, 8);
        std::memcpy(&bits.signExponent, reinterpret_cast<const char *>(&x) + 8, 2);
        return bits;
    }
}

template<ExtendedType T = Extended>
T FromBits(std::uint16_t signExponent, std::uint64_t significand)
{
    if constexpr (kSoftware<T>) {
        return SoftExtended::FromBits(signExponent, significand);
    } else {
        T x = 0;
        std::memcpy(&x, &significand, 8);
        std::memcpy(reinterpret_cast<char *>(&x) + 8, &signExponent, 2);
        return x;
    }
}

// Sine and cosine of a reduced angle, |x| < 1, rounded correctly to extended: one function of
// the bits for both forms (calc/sine_cosine.h).
template<ExtendedType T> T Sin(T x)
{
    const ExtendedBits y = RoundedSine(BitsOf(x));
    return FromBits<T>(y.signExponent, y.significand);
}

template<ExtendedType T> T Cos(T x)
{
    const ExtendedBits y = RoundedCosine(BitsOf(x));
    return FromBits<T>(y.signExponent, y.significand);
}

// Classification from the bits, so that no comparison of a signalling NaN raises a flag.
inline bool IsNan(ExtendedBits b) { return b.IsNan(); }
inline bool IsInf(ExtendedBits b) { return b.IsInf(); }
inline bool SignBit(ExtendedBits b) { return b.Negative(); }

template<ExtendedType T> bool IsNan(T x) { return IsNan(BitsOf(x)); }
template<ExtendedType T> bool IsInf(T x) { return IsInf(BitsOf(x)); }
template<ExtendedType T> bool SignBit(T x) { return SignBit(BitsOf(x)); }
template<ExtendedType T> bool IsSubnormal(T x)
{
    const ExtendedBits b = BitsOf(x);
    return b.Biased() == 0 && b.significand != 0;
}

} // namespace ExtendedMath
