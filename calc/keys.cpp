/*
 * Carries out the keys on a set of registers and an entry field. The function keys convert the
 * entry into FirstOperand, compute in extended precision and show Result at once. A two-operand
 * calculation spans two calls: ChooseOperation or ChoosePower stores the first operand and a code,
 * then Evaluate takes the second operand and branches on that code.
 */
#include "calc/keys.h"

#include "calc/faults.h"
#include "calc/float_unit.h"
#include "calc/number_text.h"
#include "calc/power.h"
#include "calc/trigonometry.h"

#include <cmath>
#include <stdexcept>
#include <string>

CalculatorRegisters Registers;

namespace {

// The memory cell 1 or 2; there is no other.
double &Cell(CalculatorRegisters &regs, int cell)
{
    switch (cell) {
    case 1:
        return regs.Memory1;
    case 2:
        return regs.Memory2;
    default:
        throw std::invalid_argument("no memory cell " + std::to_string(cell));
    }
}

void Show(EntryField &entry, double value) { entry.ReplaceText(FloatToStr(value)); }

// The first step of the function keys: the entry text, converted, into FirstOperand.
void TakeArgument(CalculatorRegisters &regs, EntryField &entry)
{
    StoreToRegister(regs.FirstOperand, StrToFloat(entry.ReadText()));
}

// The steps common to the four trigonometric keys up to the value of the function.
SineCosineOf<Extended> TakeAngle(CalculatorRegisters &regs, EntryField &entry)
{
    TakeArgument(regs, entry);
    // The radians are only recorded: the functions are worked out from the degrees in
    // FirstOperand, not from this rounded value.
    StoreToRegister(regs.AngleRadians, AngleInRadians<Extended>(regs.FirstOperand));
    entry.ClearText();
    return SineCosineOfDegrees<Extended>(regs.FirstOperand);
}

void ShowResult(CalculatorRegisters &regs, EntryField &entry, Extended value)
{
    // Stored before it is shown, so the text is that of the rounded double and an overflow leaves
    // the old Result.
    StoreToRegister(regs.Result, value);
    Show(entry, regs.Result);
}

} // namespace

void AppendDigit(EntryField &entry, char digit) { entry.ReplaceText(entry.ReadText() + digit); }

void AppendComma(EntryField &entry) { entry.ReplaceText(entry.ReadText() + ','); }

void ClearEntry(EntryField &entry) { entry.ClearText(); }

void ChooseOperation(CalculatorRegisters &regs, EntryField &entry, char code)
{
    regs.Operation = code;
    const std::string text = entry.ReadText();
    // An empty entry keeps FirstOperand, so a second operator key only replaces the code. No
    // pending operation is worked out: 2 + 3 * 4 = stores 2, overwrites it with 3 and gives 12.
    if (!text.empty())
        StoreToRegister(regs.FirstOperand, StrToFloat(text));
    entry.ClearText();
}

void Evaluate(CalculatorRegisters &regs, EntryField &entry)
{
    const std::string text = entry.ReadText();
    // FirstOperand and the code outlast the call, and the result shown becomes the next entry: 2 +
    // 3 = gives 5, and = again takes 5 as the second operand and gives 7.
    if (!text.empty())
        StoreToRegister(regs.SecondOperand, StrToFloat(text));
    const Extended first = regs.FirstOperand;
    const Extended second = regs.SecondOperand;
    switch (regs.Operation) {
    case '+':
        StoreToRegister(regs.Result, first + second);
        break;
    case '-':
        StoreToRegister(regs.Result, first - second);
        break;
    case '*':
        StoreToRegister(regs.Result, first * second);
        break;
    case '/':
        StoreToRegister(regs.Result, DivideExtended(first, second));
        break;
    case '^':
        regs.Exponent = StrToInt(entry.ReadText());
        entry.ClearText();
        // Exponent 0 enters neither branch and leaves this 1. A negative one is widened to 64 bits
        // before the sign change, as -2147483648 has no positive 32-bit counterpart; 2147483648
        // still fits the unsigned count.
        regs.Result = 1.0;
        if (regs.Exponent >= 1)
            MultiplyRepeatedly(regs.Result, regs.FirstOperand,
                               static_cast<std::uint32_t>(regs.Exponent));
        else if (regs.Exponent <= -1)
            DivideRepeatedly(regs.Result, regs.FirstOperand,
                             static_cast<std::uint32_t>(-static_cast<std::int64_t>(regs.Exponent)));
        break;
    default:
        break;
    }
    Show(entry, regs.Result);
}

void Sine(CalculatorRegisters &regs, EntryField &entry)
{
    ShowResult(regs, entry, TakeAngle(regs, entry).sine);
}

void Cosine(CalculatorRegisters &regs, EntryField &entry)
{
    ShowResult(regs, entry, TakeAngle(regs, entry).cosine);
}

void Tangent(CalculatorRegisters &regs, EntryField &entry)
{
    // One call must give both values: a second would find the entry already cleared.
    const SineCosineOf<Extended> angle = TakeAngle(regs, entry);
    ShowResult(regs, entry, TrigonometricQuotient(angle.sine, angle.cosine));
}

void Cotangent(CalculatorRegisters &regs, EntryField &entry)
{
    const SineCosineOf<Extended> angle = TakeAngle(regs, entry);
    ShowResult(regs, entry, TrigonometricQuotient(angle.cosine, angle.sine));
}

void SquareRoot(CalculatorRegisters &regs, EntryField &entry)
{
    TakeArgument(regs, entry);
    entry.ClearText();
    // With faults masked, the root of a negative number would quietly be a NaN, so the operand is
    // tested first.
    if (regs.FirstOperand < 0.0)
        throw EInvalidOp();
    ShowResult(regs, entry, ExtendedMath::Sqrt(Extended(regs.FirstOperand)));
}

void Reciprocal(CalculatorRegisters &regs, EntryField &entry)
{
    TakeArgument(regs, entry);
    entry.ClearText();
    ShowResult(regs, entry, DivideExtended(Extended(1.0), Extended(regs.FirstOperand)));
}

void ChoosePower(CalculatorRegisters &regs, EntryField &entry)
{
    TakeArgument(regs, entry);
    entry.ClearText();
    regs.Operation = '^';
}

void MemoryAdd(CalculatorRegisters &regs, EntryField &entry, int cell)
{
    const Extended value = StrToFloat(entry.ReadText());
    // An overflow raises before the entry is cleared, so cell and entry both keep their contents.
    StoreToRegister(Cell(regs, cell), value + Extended(Cell(regs, cell)));
    entry.ClearText();
}

void MemorySubtract(CalculatorRegisters &regs, EntryField &entry, int cell)
{
    const Extended value = StrToFloat(entry.ReadText());
    StoreToRegister(Cell(regs, cell), Extended(Cell(regs, cell)) - value);
    entry.ClearText();
}

void MemoryRecall(CalculatorRegisters &regs, EntryField &entry, int cell)
{
    // Shown before it is zeroed: recalling empties the cell, so a second recall shows zero.
    Show(entry, Cell(regs, cell));
    Cell(regs, cell) = 0.0;
}

void MemoryClear(CalculatorRegisters &regs, int cell) { Cell(regs, cell) = 0.0; }

void ResetMemory(CalculatorRegisters &regs)
{
    regs.Memory1 = 0.0;
    regs.Memory2 = 0.0;
}
