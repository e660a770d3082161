#pragma once

#include "calc/decimal_separator.h"
#include "calc/extended.h"

#include <cstdint>
#include <string>

// Number text: the conversions between the entry text and numbers. Texts are UTF-8; the
// decimal separator is one whole character of the user's locale.

// Reads a decimal number (blanks, sign, digits, separator, exponent) correctly rounded to the
// extended format. Refuses with EConvertError; never raises an arithmetic fault.
[[nodiscard]] Extended StrToFloat(const std::string &text);

// Reads a 32-bit integer, decimal or hexadecimal ("$1F", "0x1F", "x1F"). Refuses with
// EConvertError.
[[nodiscard]] std::int32_t StrToInt(const std::string &text);

// Writes a value with up to 15 significant digits, in fixed form from 0,0001 up to 1E15 and
// in exponent form outside it.
[[nodiscard]] std::string FloatToStr(Extended value);
