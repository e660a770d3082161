#include "tests/calc/key_player.h"

#include "calc/faults.h"
#include "calc/keys.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace {

using Key = std::function<void(CalculatorRegisters &, EntryField &)>;

const std::map<std::string, Key> &Keys()
{
    static const std::map<std::string, Key> keys = [] {
        std::map<std::string, Key> k;
        for (char d = '0'; d <= '9'; ++d)
            k[std::string(1, d)] = [d](CalculatorRegisters &, EntryField &e) { AppendDigit(e, d); };
        k[","] = [](CalculatorRegisters &, EntryField &e) { AppendComma(e); };
        k["C"] = [](CalculatorRegisters &, EntryField &e) { ClearEntry(e); };
        for (char code : {'+', '-', '*', '/'})
            k[std::string(1, code)] = [code](CalculatorRegisters &r, EntryField &e) {
                ChooseOperation(r, e, code);
            };
        k["="] = Evaluate;
        k["sin"] = Sine;
        k["cos"] = Cosine;
        k["tg"] = Tangent;
        k["ctg"] = Cotangent;
        k["sqrt"] = SquareRoot;
        k["1/x"] = Reciprocal;
        k["x^y"] = ChoosePower;
        for (int cell : {1, 2}) {
            const std::string n = std::to_string(cell);
            k["M" + n + "+"] = [cell](CalculatorRegisters &r, EntryField &e) {
                MemoryAdd(r, e, cell);
            };
            k["M" + n + "-"] = [cell](CalculatorRegisters &r, EntryField &e) {
                MemorySubtract(r, e, cell);
            };
            k["MP" + n] = [cell](CalculatorRegisters &r, EntryField &e) {
                MemoryRecall(r, e, cell);
            };
            k["MC" + n] = [cell](CalculatorRegisters &r, EntryField &) { MemoryClear(r, cell); };
        }
        return k;
    }();
    return keys;
}

std::string ClassOf(const Exception &fault)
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

} // namespace

KeyOutcome PlayKeys(const std::string &keys, const CalculatorRegisters &start,
                    const std::string &entry)
{
    KeyOutcome out;
    out.regs = start;
    PlainEntryField field(entry);
    std::size_t i = 0;
    while (i < keys.size()) {
        if (keys[i] == ' ') {
            ++i;
            continue;
        }
        if (keys[i] == '[') {
            const std::size_t close = keys.find(']', i);
            field.ReplaceText(keys.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t end = keys.find(' ', i);
        if (end == std::string::npos)
            end = keys.size();
        const std::string caption = keys.substr(i, end - i);
        i = end;
        const auto key = Keys().find(caption);
        if (key == Keys().end())
            throw std::invalid_argument("no key " + caption);
        try {
            key->second(out.regs, field);
        } catch (const Exception &fault) {
            ++out.faults;
            out.faultClass = ClassOf(fault);
            out.faultMessage = fault.Message();
        }
    }
    out.entry = field.ReadText();
    return out;
}

long double RegisterValue(const CalculatorRegisters &regs, const std::string &field)
{
    const std::map<std::string, long double> values = {{"Operation", regs.Operation},
                                                       {"FirstOperand", regs.FirstOperand},
                                                       {"SecondOperand", regs.SecondOperand},
                                                       {"Result", regs.Result},
                                                       {"AngleRadians", regs.AngleRadians},
                                                       {"Exponent", regs.Exponent},
                                                       {"Memory1", regs.Memory1},
                                                       {"Memory2", regs.Memory2}};
    return values.at(field);
}
