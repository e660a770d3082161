#include "float_unit.h"

#include "faults.h"

#include <cmath>
#include <fenv.h>

void SetFloatingPointSettings()
{
    // x87 control word: all faults masked, 64-bit precision, round to nearest.
    unsigned short controlWord = 0;
    asm volatile("fnstcw %0" : "=m"(controlWord));
    controlWord = static_cast<unsigned short>((controlWord & ~0x0F3Fu) | 0x033Fu);
    asm volatile("fldcw %0" : : "m"(controlWord));
    fesetround(FE_TONEAREST);
    feclearexcept(FE_ALL_EXCEPT);
}

void StoreToRegister(double &reg, long double value)
{
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded)) {
        feclearexcept(FE_ALL_EXCEPT);
        throw EOverflow();
    }
    reg = rounded;
}

long double DivideExtended(long double dividend, long double divisor)
{
    if (divisor == 0.0L) {
        if (dividend == 0.0L)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return dividend / divisor;
}
