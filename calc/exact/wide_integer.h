#pragma once

#include "calc/target.h"

#include <bit>
#include <compare>
#include <cstdint>

// Unsigned 128-bit integers for the exact arithmetic of the software extended type and the
// number conversions: UInt128, two 64-bit halves on every target, with the compiler's
// unsigned __int128 only for the full product and the division by a 64-bit divisor, where it
// has one (the 64-bit targets), which are faster so (on x86-64 the product is one instruction,
// and the software type's division takes 0.58 of the time of the long division in halves).
// The portable forms of those two exist on every target, so that the tests compare them with
// the compiler's on x86-64.

// The full 128-bit product of two 64-bit integers, in two halves.
struct Product128
{
    std::uint64_t high;
    std::uint64_t low;
};

// The product put together from four 32 x 32 -> 64 products.
constexpr Product128 MultiplyFullPortable(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t aLow = a & 0xFFFFFFFFu;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highHigh = aHigh * bHigh;
    // The middle column: at most 3 (2^32 - 1), no overflow.
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

inline Product128 MultiplyFull(std::uint64_t a, std::uint64_t b)
{
#ifdef BRUSVENA_BUILTIN_INT128
    __extension__ const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return MultiplyFullPortable(a, b);
#endif
}

// A quotient of at most 64 bits and its remainder.
struct NarrowDivision
{
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// (high * 2^64 + low) / divisor for high < divisor, so that the quotient fits in 64 bits:
// long division in base 2^32 with the divisor normalised (Knuth's algorithm D, two quotient
// digits, each estimated from the top digits and corrected at most twice).
constexpr NarrowDivision DivideNarrowPortable(std::uint64_t high, std::uint64_t low,
                                              std::uint64_t divisor)
{
    constexpr std::uint64_t kBase = 1ull << 32;
    const int shift = std::countl_zero(divisor);
    const std::uint64_t d = divisor << shift;
    const std::uint64_t dHigh = d >> 32;
    const std::uint64_t dLow = d & 0xFFFFFFFFu;
    const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    const std::uint64_t bottom = low << shift;
    const std::uint64_t bottomHigh = bottom >> 32;
    const std::uint64_t bottomLow = bottom & 0xFFFFFFFFu;

    // One quotient digit of (rest * 2^32 + next) / d, for rest < d; rest becomes the remainder.
    auto digit = [&](std::uint64_t &rest, std::uint64_t next) {
        std::uint64_t q = rest / dHigh;
        std::uint64_t r = rest - q * dHigh;
        while (q >= kBase || q * dLow > (r << 32) + next) {
            --q;
            r += dHigh;
            if (r >= kBase)
                break;
        }
        // Modulo 2^64: the true value is below d.
        rest = (rest << 32) + next - q * d;
        return q;
    };
    std::uint64_t rest = top;
    const std::uint64_t q1 = digit(rest, bottomHigh);
    const std::uint64_t q0 = digit(rest, bottomLow);
    return {(q1 << 32) | q0, rest >> shift};
}

// (high * 2^64 + low) / divisor for high < divisor: the compiler's 128-bit division where it
// has one, the long division above elsewhere.
inline NarrowDivision DivideNarrow(std::uint64_t high, std::uint64_t low, std::uint64_t divisor)
{
#ifdef BRUSVENA_BUILTIN_INT128
    __extension__ typedef unsigned __int128 Native;
    const Native n = (Native(high) << 64) | low;
    return {static_cast<std::uint64_t>(n / divisor), static_cast<std::uint64_t>(n % divisor)};
#else
    return DivideNarrowPortable(high, low, divisor);
#endif
}

// An unsigned 128-bit integer in two 64-bit halves, on every target. Its products and
// divisions take the compiler's 128-bit type where there is one (MultiplyFull, DivideNarrow);
// the rest is the same code everywhere.
class UInt128
{
public:
    constexpr UInt128() = default;
    constexpr UInt128(std::uint64_t low)
        : low_(low)
    {}
    static constexpr UInt128 FromHalves(std::uint64_t high, std::uint64_t low)
    {
        UInt128 out;
        out.high_ = high;
        out.low_ = low;
        return out;
    }
    static UInt128 Product(std::uint64_t a, std::uint64_t b)
    {
        const Product128 p = MultiplyFull(a, b);
        return FromHalves(p.high, p.low);
    }

    constexpr std::uint64_t High() const { return high_; }
    constexpr std::uint64_t Low() const { return low_; }

    friend constexpr UInt128 operator+(UInt128 a, UInt128 b)
    {
        const std::uint64_t low = a.low_ + b.low_;
        return FromHalves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
    }
    friend constexpr UInt128 operator-(UInt128 a, UInt128 b)
    {
        return FromHalves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
    }
    // Shifts by 0 to 127 places.
    friend constexpr UInt128 operator<<(UInt128 a, int shift)
    {
        if (shift == 0)
            return a;
        if (shift >= 64)
            return FromHalves(a.low_ << (shift - 64), 0);
        return FromHalves((a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift);
    }
    friend constexpr UInt128 operator>>(UInt128 a, int shift)
    {
        if (shift == 0)
            return a;
        if (shift >= 64)
            return FromHalves(0, a.high_ >> (shift - 64));
        return FromHalves(a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift)));
    }
    friend constexpr UInt128 operator|(UInt128 a, UInt128 b)
    {
        return FromHalves(a.high_ | b.high_, a.low_ | b.low_);
    }
    friend constexpr UInt128 operator&(UInt128 a, UInt128 b)
    {
        return FromHalves(a.high_ & b.high_, a.low_ & b.low_);
    }
    friend constexpr bool operator==(UInt128 a, UInt128 b) = default;
    friend constexpr std::strong_ordering operator<=>(UInt128 a, UInt128 b)
    {
        return a.high_ != b.high_ ? a.high_ <=> b.high_ : a.low_ <=> b.low_;
    }

    // The quotient and remainder of a division by a 64-bit divisor.
    struct Division;
    Division DivideBy(std::uint64_t divisor) const;

private:
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

struct UInt128::Division
{
    UInt128 quotient;
    std::uint64_t remainder;
};

inline UInt128::Division UInt128::DivideBy(std::uint64_t divisor) const
{
    const NarrowDivision low = DivideNarrow(high_ % divisor, low_, divisor);
    return {FromHalves(high_ / divisor, low.quotient), low.remainder};
}

// The number of bits up to the highest one set; 0 for zero.
constexpr int BitLength(UInt128 x)
{
    if (x.High() != 0)
        return 128 - std::countl_zero(x.High());
    return 64 - std::countl_zero(x.Low());
}

// x modulo 2^count, for count from 0 to 128.
constexpr UInt128 LowBits(UInt128 x, int count)
{
    if (count >= 128)
        return x;
    if (count >= 64)
        return UInt128::FromHalves(x.High() & ((std::uint64_t(1) << (count - 64)) - 1), x.Low());
    return UInt128(x.Low() & ((std::uint64_t(1) << count) - 1));
}

// The full 256-bit product of two 128-bit integers, in two halves.
struct WideProduct
{
    UInt128 high;
    UInt128 low;
};

inline WideProduct MultiplyFull(UInt128 a, UInt128 b)
{
    const UInt128 lowLow = UInt128::Product(a.Low(), b.Low());
    const UInt128 highLow = UInt128::Product(a.High(), b.Low());
    const UInt128 lowHigh = UInt128::Product(a.Low(), b.High());
    const UInt128 highHigh = UInt128::Product(a.High(), b.High());
    // The middle column: at most 3 (2^64 - 1), no overflow.
    const UInt128 middle = UInt128(lowLow.High()) + UInt128(highLow.Low()) + UInt128(lowHigh.Low());
    return {highHigh + UInt128(highLow.High()) + UInt128(lowHigh.High()) + UInt128(middle.High()),
            UInt128::FromHalves(middle.Low(), lowLow.Low())};
}
