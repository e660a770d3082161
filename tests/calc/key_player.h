#pragma once

#include "calc/registers.h"

#include <string>

// What a key sequence leaves behind.
struct KeyOutcome
{
    std::string entry;
    std::string faultClass; // of the last fault; empty when none arose
    std::string faultMessage;
    int faults = 0;
    CalculatorRegisters regs;
};

// Plays keys named by their captions, separated by blanks, on the registers and a plain entry
// field: "2 + 3 = =". The picture keys are "sqrt", "1/x" and "x^y"; "[text]" types text over
// the entry text. A fault is recorded and the next key runs, as in the window.
KeyOutcome PlayKeys(const std::string &keys, const CalculatorRegisters &start = {},
                    const std::string &entry = {});

// A register by its field name, widened exactly.
long double RegisterValue(const CalculatorRegisters &regs, const std::string &field);
