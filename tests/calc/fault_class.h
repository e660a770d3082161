#pragma once

#include "calc/faults.h"

#include <string>

// The class name of a fault of the core, as the tests and the fuzz targets report it.
inline std::string FaultClassName(const Exception &fault)
{
    if (dynamic_cast<const EConvertError *>(&fault))
        return "EConvertError";
    if (dynamic_cast<const EInvalidOp *>(&fault))
        return "EInvalidOp";
    if (dynamic_cast<const EZeroDivide *>(&fault))
        return "EZeroDivide";
    if (dynamic_cast<const EOverflow *>(&fault))
        return "EOverflow";
    if (dynamic_cast<const EUnderflow *>(&fault))
        return "EUnderflow";
    return "Exception";
}
