#pragma once

#include <cstdint>

// The power by repeated multiplication or division: every partial result is formed in
// extended precision and rounded to double, exactly as a plain long double loop does.

// Multiplies result by base, steps times. On overflow at the k-th step result holds the
// (k-1)-th product and EOverflow is raised.
void MultiplyRepeatedly(double &result, double base, std::uint32_t steps);

// Divides result by base, steps times, with the same fault rules; a zero base raises
// EZeroDivide at the first division (EInvalidOp when result is zero too).
void DivideRepeatedly(double &result, double base, std::uint32_t steps);

// Whether the two loops take their fused multiply-add paths on this CPU.
bool FastPowerPathAvailable();

// Forces the portable extended path, for comparing both paths on one machine.
void SetFastPowerPathEnabled(bool enabled);

// Whether the last call of the two loops took its fused path, so that the tests that compare
// the paths know which one ran.
bool LastPowerWasFused();

// How many rounds of several steps the last call's fused path took again one careful step at
// a time, because their merged test asked for care: the tests pin with it where that test
// hands over to the careful steps.
std::uint32_t LastPowerReplayedRounds();

// A power of more steps than this tells the hook before its loop (true) and after it
// (false), faults included, so that the windows can show that the program is busy.
constexpr std::uint32_t kLongPowerSteps = 10'000'000;
void SetLongPowerHook(void (*hook)(bool busy) noexcept);
