#pragma once

#include "calc/registers.h"

// One operation for each key of the calculator. Operations catch nothing and return nothing:
// a fault stops the operation at its step, the register that was to receive the faulty value
// keeps its old one, and the fault leaves as an exception of the Exception family.

void AppendDigit(EntryField &entry, char digit);
void AppendComma(EntryField &entry);
void ClearEntry(EntryField &entry);

// code: '+', '-', '*' or '/'.
void ChooseOperation(CalculatorRegisters &regs, EntryField &entry, char code);
void Evaluate(CalculatorRegisters &regs, EntryField &entry);

// Arguments in degrees.
void Sine(CalculatorRegisters &regs, EntryField &entry);
void Cosine(CalculatorRegisters &regs, EntryField &entry);
void Tangent(CalculatorRegisters &regs, EntryField &entry);
void Cotangent(CalculatorRegisters &regs, EntryField &entry);

void SquareRoot(CalculatorRegisters &regs, EntryField &entry);
void Reciprocal(CalculatorRegisters &regs, EntryField &entry);
void ChoosePower(CalculatorRegisters &regs, EntryField &entry);

// cell: 1 or 2; any other number is refused with std::invalid_argument, a fault of the
// caller and not of the user.
void MemoryAdd(CalculatorRegisters &regs, EntryField &entry, int cell);
void MemorySubtract(CalculatorRegisters &regs, EntryField &entry, int cell);
void MemoryRecall(CalculatorRegisters &regs, EntryField &entry, int cell);
void MemoryClear(CalculatorRegisters &regs, int cell);
void ResetMemory(CalculatorRegisters &regs);
