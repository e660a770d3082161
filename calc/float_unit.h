#pragma once

#include <cfloat>

// Extended arithmetic on the way into the double registers.

static_assert(LDBL_MANT_DIG == 64,
              "long double must be the x87 80-bit extended format (64-bit significand): the "
              "calculator computes in it and rounds to double on store; build with g++ on x86");

// The settings the program runs under from its first step: extended precision, rounding to
// nearest, every fault masked (faults are found by tests on operands and results), no flag
// pending.
void SetFloatingPointSettings();

// Rounds an extended value to double and stores it into a register. A value beyond the
// double range raises EOverflow and leaves the register as it was; underflow is quiet.
void StoreToRegister(double &reg, long double value);

// The extended quotient of two values, raising EInvalidOp for 0/0 and EZeroDivide for a
// nonzero value over zero, as the floating-point unit's masked-off traps would.
long double DivideExtended(long double dividend, long double divisor);
