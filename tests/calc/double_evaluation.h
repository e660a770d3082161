#pragma once

#include "calc/extended.h"

#include <cmath>

// Doubles that the tests give or compute, as doubles on every target and with every compiler.
//
// Where C++ computes doubles on the x87 unit (32-bit x86 without SSE2 math, FLT_EVAL_METHOD 2)
// a double expression is evaluated in the extended format, and when it is rounded to double
// depends on the compiler's mode:
// - -fexcess-precision=standard (GCC 13 and later under strict ISO C++, so this build): double
//   literals and operations are evaluated in the extended format and rounded by an assignment,
//   a cast or a call's double parameter alone. 0.1 + 0.2 is then 0.1L + 0.2L rounded to double,
//   and a double literal stored straight into an extended value keeps its extended digits.
// - -fexcess-precision=fast (GCC 12, which has no other mode for C++, and the GNU dialects):
//   literals are doubles, but a double result may stay in an x87 register with its extended
//   digits past its assignment, until the compiler happens to store it.
// The tests hold under both: what must be a double goes through AsDouble or Widened, and a
// double sum that must be rounded once is SumOfDoubles. (Every double literal of the core and
// its tests rounds to the same double through the extended format as directly.)

// The value rounded to double here, whatever the mode: a store to a double in memory.
inline double AsDouble(double value)
{
    volatile double stored = value;
    return stored;
}

// The value rounded to double, widened exactly: the form in which the core passes its doubles
// to the number text conversions.
inline Extended Widened(double value) { return Extended(AsDouble(value)); }

// a + b rounded once to double, as a target with double arithmetic of its own adds them.
inline double SumOfDoubles(double a, double b) { return std::fma(1.0, AsDouble(a), AsDouble(b)); }
