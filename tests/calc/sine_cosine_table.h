#pragma once

#include "calc/sine_cosine.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

// The committed table of extended sines and cosines as MPFR rounds them
// (sine_cosine_table.txt, written by sine_cosine_table_generator): the builds without MPFR,
// those for other processors, check the function against it. One row a line: the argument,
// its sine and its cosine, each as "sign and exponent:significand" in hexadecimal.
struct SineCosineRow
{
    ExtendedBits x;
    ExtendedBits sine;
    ExtendedBits cosine;
};

std::vector<SineCosineRow> ReadSineCosineTable();
std::string SineCosineLine(const SineCosineRow &row);

// "sign and exponent:significand", as in the table.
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
