#pragma once

#include "tests/calc/extended_hex.h"

#include "calc/sine_cosine.h"

#include <optional>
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

// The rows of the committed table (or of another file of its lines); a malformed line throws
// std::runtime_error.
std::vector<SineCosineRow> ReadSineCosineTable(const std::string &path);
// One line of the table, or nothing when it is not three values in that form.
std::optional<SineCosineRow> ParseSineCosineLine(const std::string &line);
std::string SineCosineLine(const SineCosineRow &row);
