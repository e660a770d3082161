#pragma once

#include <cstdint>

// The 80 bits of an extended value: the sign bit over a 15-bit exponent biased by 16383, and
// the 64-bit significand with its integer bit.
struct ExtendedBits
{
    std::uint16_t signExponent;
    std::uint64_t significand;
};
