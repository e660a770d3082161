#pragma once

#include "calc/extended_bits.h"

#include <compare>
#include <cstdint>

// The x87 80-bit extended format in software: a sign, a 15-bit exponent (bias 16383) and a
// 64-bit significand with an explicit integer bit, subnormals included. Every operation is
// rounded once to nearest, ties to even, exactly as the x87 unit does at extended precision,
// so that processors without that unit give the same results bit for bit. Faults are not
// raised here: as on the unit with every exception masked, an invalid operation gives a NaN,
// a division by zero an infinity, and the callers test for them.
class SoftExtended
{
public:
    constexpr SoftExtended() = default;
    SoftExtended(double value);                            // exact, as widening a double is
    static SoftExtended FromUnsigned(std::uint64_t value); // exact
    // The value nearest to (high * 2^64 + low + f) * 2^scale, where f lies strictly between 0
    // and 1 when inexact is set and is 0 otherwise: the rounding of a wider exact result.
    static SoftExtended FromScaled(std::uint64_t high, std::uint64_t low, int scale, bool inexact);
    static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand)
    {
        SoftExtended out;
        out.signExponent_ = signExponent;
        out.significand_ = significand;
        return out;
    }

    // Rounded once to the nearest double, ties to even; beyond the double range an infinity.
    explicit operator double() const;

    std::uint16_t SignExponent() const { return signExponent_; }
    std::uint64_t Significand() const { return significand_; }

    // The fields, decoded as for any extended value.
    constexpr ExtendedBits Bits() const { return {signExponent_, significand_}; }

    bool IsNan() const { return Bits().IsNan(); }
    bool IsInf() const { return Bits().IsInf(); }
    bool IsZero() const { return Bits().Biased() == 0 && significand_ == 0; }
    bool IsSubnormal() const { return Bits().Biased() == 0 && significand_ != 0; }
    bool SignBit() const { return Bits().Negative(); }

    SoftExtended operator-() const
    {
        return FromBits(signExponent_ ^ ExtendedFormat::kSignBit, significand_);
    }

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    SoftExtended &operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended &operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended &operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended &operator/=(SoftExtended b) { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered, and the two zeros are equal.
    friend bool operator==(SoftExtended a, SoftExtended b);
    friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

    static SoftExtended Sqrt(SoftExtended x);
    // The exact remainder of x / y with the sign of x, as std::fmod.
    static SoftExtended Fmod(SoftExtended x, SoftExtended y);
    // The nearest integer, ties to even, as std::nearbyint under rounding to nearest.
    static SoftExtended NearbyInt(SoftExtended x);
    // The value with its fraction dropped, as a conversion to an integer type does.
    static std::int64_t Truncate(SoftExtended x);

private:
    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};
