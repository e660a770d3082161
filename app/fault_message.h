#pragma once

#include <exception>
#include <optional>
#include <string>

// The whole message of a fault of the calculator's family, with its length, for the error
// report box of the platform; nothing for any other fault.
std::optional<std::string> CalculatorFaultMessage(const std::exception &fault);
