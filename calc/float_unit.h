#pragma once

#include "calc/extended.h"
#include "calc/target.h"

#include <cstdint>

// Extended arithmetic on the way into the double registers, and the floating-point settings
// it runs under.

#ifdef BRUSVENA_X86

namespace FloatUnit {

// x87 control word: the six fault masks, the precision field and the rounding field.
constexpr std::uint16_t kX87FaultMasks = 0x003F;
constexpr std::uint16_t kX87PrecisionField = 0x0300;
constexpr std::uint16_t kX87PrecisionExtended = 0x0300; // 64-bit significand
constexpr std::uint16_t kX87RoundingField = 0x0C00;     // 0: to nearest, ties to even

// MXCSR, where the processor has SSE: the six fault masks and the rounding field.
constexpr std::uint32_t kSseFaultMasks = 0x1F80;
constexpr std::uint32_t kSseRoundingField = 0x6000; // 0: to nearest, ties to even

// The fault flags the program looks at, at the same bits of the x87 status word and of
// MXCSR: invalid operation, division by zero, overflow. Underflow and inexact raise nothing.
constexpr std::uint32_t kFaultFlags = 0x0D;

// The settings the program runs under: extended precision, rounding to nearest, every fault
// masked.
constexpr std::uint16_t ProgramControlWord(std::uint16_t current)
{
    return static_cast<std::uint16_t>((current & ~(kX87PrecisionField | kX87RoundingField)) |
                                      kX87PrecisionExtended | kX87FaultMasks);
}
constexpr std::uint32_t ProgramMxcsr(std::uint32_t current)
{
    return (current | kSseFaultMasks) & ~kSseRoundingField;
}

inline std::uint16_t ReadControlWord()
{
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}
inline void WriteControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
inline std::uint32_t ReadMxcsr()
{
    std::uint32_t word = 0;
    asm volatile("stmxcsr %0" : "=m"(word));
    return word;
}
inline void WriteMxcsr(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word)); }

// Clears the fault flags of both units, writing a register only when a flag is set.
inline void ClearFaultFlags()
{
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=m"(status));
    if (status & kFaultFlags)
        asm volatile("fnclex");
    if (!Target::HasSse())
        return;
    const std::uint32_t sse = ReadMxcsr();
    if (sse & kFaultFlags)
        WriteMxcsr(sse & ~kFaultFlags);
}

} // namespace FloatUnit

// Puts the program's settings in force for one scope with no fault flag pending, whatever the
// caller had; on exit clears the flags again and restores the caller's settings, so that the
// scope leaves no pending fault behind. Registers are written only when they differ: fegetenv
// and fesetenv cost more than a number conversion. Without SSE (an i686) there is no MXCSR
// to read: its settings count as the program's.
class FloatEnvironmentGuard
{
public:
    FloatEnvironmentGuard()
        : savedControl_(FloatUnit::ReadControlWord())
        , savedSse_(Target::HasSse() ? FloatUnit::ReadMxcsr() : 0)
        , control_(FloatUnit::ProgramControlWord(savedControl_))
        , sse_(Target::HasSse() ? FloatUnit::ProgramMxcsr(savedSse_) : 0)
    {
        FloatUnit::ClearFaultFlags();
        if (control_ != savedControl_)
            FloatUnit::WriteControlWord(control_);
        if (sse_ != savedSse_)
            FloatUnit::WriteMxcsr(sse_);
    }
    ~FloatEnvironmentGuard()
    {
        FloatUnit::ClearFaultFlags();
        if (control_ != savedControl_)
            FloatUnit::WriteControlWord(savedControl_);
        if (sse_ != savedSse_)
            FloatUnit::WriteMxcsr(savedSse_ & ~FloatUnit::kFaultFlags);
    }
    FloatEnvironmentGuard(const FloatEnvironmentGuard &) = delete;
    FloatEnvironmentGuard &operator=(const FloatEnvironmentGuard &) = delete;

private:
    std::uint16_t savedControl_;
    std::uint32_t savedSse_;
    std::uint16_t control_;
    std::uint32_t sse_;
};

#else

// Without the x87 unit the extended arithmetic is done in software and never touches the
// floating-point environment; the double arithmetic of the conversions runs rounding to
// nearest, and the scope leaves no flag behind.
class FloatEnvironmentGuard
{
public:
    FloatEnvironmentGuard();
    ~FloatEnvironmentGuard();
    FloatEnvironmentGuard(const FloatEnvironmentGuard &) = delete;
    FloatEnvironmentGuard &operator=(const FloatEnvironmentGuard &) = delete;

private:
    int savedRounding_;
};

#endif

// The settings the program runs under from its first step: extended precision, rounding to
// nearest, every fault masked (faults are found by tests on operands and results), no flag
// pending.
void SetFloatingPointSettings();

// Rounds an extended value to double and stores it into a register. A value beyond the
// double range raises EOverflow and leaves the register as it was; underflow is quiet.
void StoreToRegister(double &reg, Extended value);

// The extended quotient of two values, raising EInvalidOp for 0/0 and EZeroDivide for a
// nonzero value over zero, as the floating-point unit's masked-off traps would.
[[nodiscard]] Extended DivideExtended(Extended dividend, Extended divisor);
