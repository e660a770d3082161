#include "calc/float_unit.h"

#include "calc/faults.h"

#include <cmath>
#include <fenv.h>

void SetFloatingPointSettings()
{
    FloatUnit::WriteControlWord(FloatUnit::ProgramControlWord(FloatUnit::ReadControlWord()));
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
