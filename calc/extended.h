#pragma once

#include "calc/extended_bits.h"
#include "calc/sine_cosine.h"
#include "calc/soft_extended.h"
#include "calc/target.h"

#include <bit>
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

// The integer nearest to x, ties to even, and that integer modulo 4, for |x| <= 2^62, at
// extended precision under rounding to nearest (the program's settings), a zero as +0; a NaN
// gives a NaN. In place of nearbyintl, which saves and restores the floating-point
// environment, and of a conversion to an integer, which on the x87 unit writes the control
// word twice: together some two fifths of a trigonometric key.
//
// On the unit, two additions. Let c = 1.5 * 2^63, an even integer. For |x| <= 2^62 the exact
// sum c + x lies in [2^63, 2^64], where the extended values are exactly the integers (a
// 64-bit significand with exponent 63) and 2^64. Rounding to nearest takes the integer
// nearest to c + x, which is c + n for n the integer nearest to x, since c is an integer; at
// a tie (x = k + 1/2) ties to even takes the even one, and c + n is even exactly when n is,
// so n is the even neighbour, as nearbyint's. The sum s = c + n is then taken off c exactly
// (s / c lies in [2/3, 4/3], so the difference is exact by Sterbenz's lemma): n itself.
// Below 2^64 the significand of s is the integer c + n, and c is a multiple of 4, so its two
// low bits are n modulo 4 in two's complement; at s = 2^64 (n = 2^62) the significand is
// 2^63, low bits 0, and 2^62 is a multiple of 4 too. A NaN x gives itself, and the low bits
// of its payload.
//
// In software two additions cost more than the rounding itself on the bits: x = m * 2^e with
// e <= -1 in the domain; n is m shifted right by -e, plus one where the bits shifted out are
// above a half, or a half and the kept part is odd. A NaN gives itself and 0.
template<ExtendedType T> struct NearestIntegerOf
{
    T value;
    int modulo4; // 0 to 3
};

template<ExtendedType T> NearestIntegerOf<T> NearestInteger(T x)
{
    if constexpr (kSoftware<T>) {
        const ExtendedBits bits = x.Bits();
        const int shift = -bits.Scale();
        if (shift <= 0) // beyond the domain (|x| >= 2^63, infinities, NaNs): x itself
            return {x, 0};
        std::uint64_t n = 0;
        if (shift <= 64) {
            const std::uint64_t m = bits.significand;
            const std::uint64_t kept = shift == 64 ? 0 : m >> shift;
            const std::uint64_t dropped = shift == 64 ? m : m & ((1ull << shift) - 1);
            const std::uint64_t half = 1ull << (shift - 1);
            n = kept + (dropped > half || (dropped == half && (kept & 1)) ? 1 : 0);
        }
        if (n == 0)
            return {T(), 0};
        const int zeros = std::countl_zero(n);
        const auto exponent = static_cast<std::uint16_t>(ExtendedFormat::kBias + 63 - zeros);
        const std::uint16_t sign = bits.Negative() ? ExtendedFormat::kSignBit : 0;
        const auto modulo = static_cast<int>((bits.Negative() ? 0 - n : n) & 3);
        return {FromBits<T>(sign | exponent, n << zeros), modulo};
    } else {
        const T shift = T(0x1.8p63);
        const T shifted = x + shift;
        return {shifted - shift, static_cast<int>(BitsOf(shifted).significand & 3)};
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
