#pragma once

#include "calc/registers.h"

#include <span>
#include <string_view>

// The keys of the calculator and the one core operation each runs. A key's id is its caption,
// or "sqrt", "1/x" and "x^y" for the three picture keys, which have none. The exit key runs no
// core operation: it is a window action and has no row here.

using KeyOperation = void (*)(CalculatorRegisters &regs, EntryField &entry);

struct KeyDefinition
{
    std::string_view id;
    KeyOperation operation;
};

// Every key that runs a core operation, 32 rows.
std::span<const KeyDefinition> KeyTable();

// The operation of the key with this id, or nullptr when no key has it.
[[nodiscard]] KeyOperation FindKey(std::string_view id);
