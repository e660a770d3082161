#pragma once

#include "calc/exact/wide_integer.h"
#include "calc/extended.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
// double sum or product that must be rounded once is SumOfDoubles or ProductOfDoubles. (Every
// double literal of the core and its tests rounds to the same double through the extended
// format as directly.)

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

// The significand and exponent of a finite double: x = significand 2^exponent.
inline std::uint64_t SignificandOf(double x, int &exponent)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    exponent = (field == 0 ? 1 : field) - 1075;
    return field == 0 ? fraction : fraction | std::uint64_t{1} << 52;
}

// a * b rounded once to double, from the exact product of the significands, to nearest with
// ties to even, subnormal results included. The C library's fused multiply-add is no such
// oracle everywhere: glibc 2.43 on an i386 without the FMA instruction gives fma(x, y, 0) as
// x * y on the x87 unit, rounded twice.
inline double ProductOfDoubles(double a, double b)
{
    a = AsDouble(a);
    b = AsDouble(b);
    if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0)
        return AsDouble(a * b); // a zero, an infinity or a NaN: nothing to round
    int ea = 0;
    int eb = 0;
    const UInt128 product = UInt128::Product(SignificandOf(a, ea), SignificandOf(b, eb));
    const int exponent = ea + eb;
    // The bits below the result's last place: beyond 53 significant bits, or below 2^-1074.
    const int cut = std::max(BitLength(product) - 53, -1074 - exponent);
    std::uint64_t kept = 0;
    if (cut <= 0) {
        kept = product.Low(); // exact
    } else if (cut <= 106) {
        const UInt128 quotient = product >> cut;
        const UInt128 rest = product - (quotient << cut);
        const UInt128 half = UInt128(1) << (cut - 1);
        kept = quotient.Low() + ((rest > half || (rest == half && (quotient.Low() & 1))) ? 1 : 0);
    }
    const double magnitude = std::ldexp(static_cast<double>(kept), exponent + std::max(cut, 0));
    return std::signbit(a) != std::signbit(b) ? -magnitude : magnitude;
}
