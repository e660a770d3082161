#include "calc/keys.h"

#include "calc/faults.h"
#include "calc/float_unit.h"
#include "calc/number_text.h"
#include "calc/power.h"

#include <cmath>
#include <stdexcept>
#include <string>

CalculatorRegisters Registers;

namespace {

// pi rounded to the nearest extended value.
#ifdef BRUSVENA_X87_EXTENDED
constexpr Extended kPi = 3.141592653589793238462643383279502884L;
#else
constexpr Extended kPi = SoftExtended::FromBits(0x4000, 0xC90FDAA22168C235ull);
#endif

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

struct SineCosine
{
    Extended sine;
    Extended cosine;
};

// Sine and cosine of an angle in degrees, reduced exactly in degrees first: modulo 360, then
// the nearest multiple of 90 taken off, so that whole multiples of 90 give exact zeros and
// ones and large arguments keep their true values.
SineCosine SineCosineOfDegrees(double degrees)
{
    using namespace ExtendedMath;
    const Extended turn = Fmod(Extended(degrees), Extended(360.0));
    const Extended quadrants = NearbyInt(turn / Extended(90.0));
    Extended remainder = turn - quadrants * Extended(90.0);
    // An exact difference of zero is +0 whatever the signs (-0 - -0 too); the reduced angle
    // keeps the sign of the turn, so that sin and tg of -0 and -360 stay -0.
    if (remainder == Extended(0.0))
        remainder = Extended(SignBit(turn) ? -0.0 : 0.0);
    const Extended radians = kPi * remainder / Extended(180.0);
    const Extended s = Sin(radians);
    const Extended c = Cos(radians);
    switch ((static_cast<int>(Truncate(quadrants)) % 4 + 4) % 4) {
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    case 3:
        return {-c, s};
    default:
        return {s, c};
    }
}

// The steps common to the four trigonometric keys up to the value of the function.
SineCosine TakeAngle(CalculatorRegisters &regs, EntryField &entry)
{
    TakeArgument(regs, entry);
    StoreToRegister(regs.AngleRadians, kPi * Extended(regs.FirstOperand) / Extended(180.0));
    entry.ClearText();
    return SineCosineOfDegrees(regs.FirstOperand);
}

void ShowResult(CalculatorRegisters &regs, EntryField &entry, Extended value)
{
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
    if (!text.empty())
        StoreToRegister(regs.FirstOperand, StrToFloat(text));
    entry.ClearText();
}

void Evaluate(CalculatorRegisters &regs, EntryField &entry)
{
    const std::string text = entry.ReadText();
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
    const SineCosine angle = TakeAngle(regs, entry);
    ShowResult(regs, entry, DivideExtended(angle.sine, angle.cosine));
}

void Cotangent(CalculatorRegisters &regs, EntryField &entry)
{
    const SineCosine angle = TakeAngle(regs, entry);
    ShowResult(regs, entry, DivideExtended(angle.cosine, angle.sine));
}

void SquareRoot(CalculatorRegisters &regs, EntryField &entry)
{
    TakeArgument(regs, entry);
    entry.ClearText();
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
    Show(entry, Cell(regs, cell));
    Cell(regs, cell) = 0.0;
}

void MemoryClear(CalculatorRegisters &regs, int cell) { Cell(regs, cell) = 0.0; }

void ResetMemory(CalculatorRegisters &regs)
{
    regs.Memory1 = 0.0;
    regs.Memory2 = 0.0;
}
