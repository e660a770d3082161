#pragma once

#include "calc/extended_bits.h"

#include <cinttypes>
#include <cstdio>
#include <string>

// The bits of extended values for the tests, the table of sines and cosines and the tools:
// written as "sign and exponent:significand" in hexadecimal, and compared bit for bit (NaNs
// and the signs of zeros included).
inline std::string ExtendedHex(ExtendedBits x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.signExponent, x.significand);
    return text;
}

inline bool SameBits(ExtendedBits a, ExtendedBits b)
{
    return a.signExponent == b.signExponent && a.significand == b.significand;
}
