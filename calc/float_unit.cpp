#include "calc/float_unit.h"

#include "calc/faults.h"

#include <cmath>
#include <fenv.h>

void SetFloatingPointSettings()
{
#ifdef BRUSVENA_X86
    FloatUnit::WriteControlWord(FloatUnit::ProgramControlWord(FloatUnit::ReadControlWord()));
    // The first step of the program: the processor is asked here whether it has SSE.
    if (Target::HasSse())
        FloatUnit::WriteMxcsr(FloatUnit::ProgramMxcsr(FloatUnit::ReadMxcsr()));
#endif
    fesetround(FE_TONEAREST);
    feclearexcept(FE_ALL_EXCEPT);
}

#ifndef BRUSVENA_X86
FloatEnvironmentGuard::FloatEnvironmentGuard()
    : savedRounding_(fegetround())
{
    if (savedRounding_ != FE_TONEAREST)
        fesetround(FE_TONEAREST);
    feclearexcept(FE_ALL_EXCEPT);
}

FloatEnvironmentGuard::~FloatEnvironmentGuard()
{
    feclearexcept(FE_ALL_EXCEPT);
    if (savedRounding_ != FE_TONEAREST)
        fesetround(savedRounding_);
}
#endif

void StoreToRegister(double &reg, Extended value)
{
    // One rounding from the extended value: the exact result was rounded to 64 bits first, so
    // the register holds the result rounded twice, as the x87 unit's store gives it.
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded)) {
        feclearexcept(FE_ALL_EXCEPT);
        throw EOverflow();
    }
    reg = rounded;
}

Extended DivideExtended(Extended dividend, Extended divisor)
{
    if (divisor == Extended(0.0)) {
        if (dividend == Extended(0.0))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return dividend / divisor;
}
