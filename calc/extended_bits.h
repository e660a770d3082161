#pragma once

#include <cstdint>

// The fields of the x87 80-bit extended format.
namespace ExtendedFormat {

inline constexpr int kBias = 16383;
inline constexpr int kExponentMask = 0x7FFF; // also the exponent of infinities and NaNs
inline constexpr int kSignBit = 0x8000;
inline constexpr std::uint64_t kIntegerBit = 1ull << 63;
inline constexpr std::uint64_t kQuietBit = 1ull << 62; // of a NaN

// The power of two of the significand's last bit for a biased exponent: a subnormal's
// (biased 0) is the smallest normal's.
constexpr int LastBitExponent(int biased) { return (biased == 0 ? 1 : biased) - kBias - 63; }

} // namespace ExtendedFormat

// The 80 bits of an extended value: the sign bit over a 15-bit exponent biased by 16383, and
// the 64-bit significand with its integer bit.
struct ExtendedBits
{
    std::uint16_t signExponent;
    std::uint64_t significand;

    constexpr int Biased() const { return signExponent & ExtendedFormat::kExponentMask; }
    constexpr bool Negative() const { return (signExponent & ExtendedFormat::kSignBit) != 0; }
    // Infinities and NaNs have the largest exponent; a NaN has a fraction (the bits below the
    // integer bit).
    constexpr bool IsNan() const
    {
        return Biased() == ExtendedFormat::kExponentMask && (significand << 1) != 0;
    }
    constexpr bool IsInf() const
    {
        return Biased() == ExtendedFormat::kExponentMask && (significand << 1) == 0;
    }
    // A finite value is significand * 2^Scale().
    constexpr int Scale() const { return ExtendedFormat::LastBitExponent(Biased()); }
};
