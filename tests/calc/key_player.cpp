/*
 * Plays a text of space-separated key captions against a copy of the starting registers and an
 * entry field. Both carry over from key to key, and their final state is returned with what is
 * known of the faults. RegisterValue then looks up one register by name.
 */
#include "tests/calc/key_player.h"

#include "calc/faults.h"
#include "calc/key_table.h"
#include "tests/calc/fault_class.h"

#include <map>
#include <stdexcept>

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
        // The bracketed text replaces the whole entry and may hold spaces; "[]" empties it. A
        // bracket counts only at the start of a token, since a caption runs to the next space.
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
        const KeyOperation key = FindKey(caption);
        // Thrown outside the try below, so a mistyped caption ends the play instead of counting as
        // a calculator fault.
        if (key == nullptr)
            throw std::invalid_argument("no key " + caption);
        try {
            key(out.regs, field);
        } catch (const Exception &fault) {
            // Play goes on with the registers and entry as the failed key left them. The count
            // adds up, while class and message are those of the last fault.
            ++out.faults;
            out.faultClass = FaultClassName(fault);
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
    // An unknown name throws std::out_of_range.
    return values.at(field);
}
