/*
 * Binds each key id to a function that acts on the registers and the entry field. A bare function
 * pointer carries no argument, so templates build the digit, operation code or memory cell number
 * into a function of the common signature; operations that already have that signature stand in
 * the table directly. FindKey searches the same rows that KeyTable hands out.
 */
#include "calc/key_table.h"

#include "calc/keys.h"

#include <algorithm>
#include <array>

namespace {

template<char digit> void Digit(CalculatorRegisters &, EntryField &entry)
{
    AppendDigit(entry, digit);
}

template<char code> void Operation(CalculatorRegisters &regs, EntryField &entry)
{
    ChooseOperation(regs, entry, code);
}

template<int cell> void Add(CalculatorRegisters &regs, EntryField &entry)
{
    MemoryAdd(regs, entry, cell);
}

template<int cell> void Subtract(CalculatorRegisters &regs, EntryField &entry)
{
    MemorySubtract(regs, entry, cell);
}

template<int cell> void Recall(CalculatorRegisters &regs, EntryField &entry)
{
    MemoryRecall(regs, entry, cell);
}

template<int cell> void Clear(CalculatorRegisters &regs, EntryField &) { MemoryClear(regs, cell); }

void Comma(CalculatorRegisters &, EntryField &entry) { AppendComma(entry); }
void ClearKey(CalculatorRegisters &, EntryField &entry) { ClearEntry(entry); }

// The size must match the rows: with one too few, the last element would have an empty id and a
// null operation; one too many does not compile.
constexpr std::array<KeyDefinition, 32> kKeyTable = {{
    {"1", Digit<'1'>},     {"2", Digit<'2'>},     {"3", Digit<'3'>},   {"4", Digit<'4'>},
    {"5", Digit<'5'>},     {"6", Digit<'6'>},     {"7", Digit<'7'>},   {"8", Digit<'8'>},
    {"9", Digit<'9'>},     {"0", Digit<'0'>},     {"sin", Sine},       {"cos", Cosine},
    {"tg", Tangent},       {"ctg", Cotangent},    {"M1+", Add<1>},     {"M1-", Subtract<1>},
    {"+", Operation<'+'>}, {"-", Operation<'-'>}, {"=", Evaluate},     {"*", Operation<'*'>},
    {"/", Operation<'/'>}, {"C", ClearKey},       {"1/x", Reciprocal}, {"x^y", ChoosePower},
    {",", Comma},          {"sqrt", SquareRoot},  {"MP1", Recall<1>},  {"MC1", Clear<1>},
    {"M2+", Add<2>},       {"MC2", Clear<2>},     {"MP2", Recall<2>},  {"M2-", Subtract<2>},
}};

} // namespace

std::span<const KeyDefinition> KeyTable() { return kKeyTable; }

KeyOperation FindKey(std::string_view id)
{
    // The comparison is exact and case-sensitive; were an id listed twice, the first row would
    // win.
    const auto row = std::find_if(kKeyTable.begin(), kKeyTable.end(),
                                  [id](const KeyDefinition &key) { return key.id == id; });
    return row == kKeyTable.end() ? nullptr : row->operation;
}
