/*
 * Recognises the calculator's own exceptions by their dynamic type and extracts their message.
 */
#include "app/fault_message.h"

#include "calc/faults.h"

std::optional<std::string> CalculatorFaultMessage(const std::exception &fault)
{
    if (const auto *own = dynamic_cast<const Exception *>(&fault))
        return own->Message();
    return std::nullopt;
}
