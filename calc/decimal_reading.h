#pragma once

#include "calc/soft_extended.h"

#include <string>
#include <string_view>

// The decimal number digits * 10^exponent10 correctly rounded to the extended format, to
// nearest with ties to even, by exact big-integer arithmetic: subnormal or zero below the
// range, an infinity above it. digits holds "0" to "9" only, any number of them.
SoftExtended DecimalToExtended(std::string_view digits, long long exponent10);
