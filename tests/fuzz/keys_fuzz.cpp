// Key sequences on the calculator core: every key but the exit key, typed and pasted texts,
// changes of the separator, both paths of the power, with exponents bounded so that a run
// stays fast. Only the core's Exception is caught; anything else that escapes is a finding.
// After every key: a key that ran to its end changed only the registers its key may change and
// left the entry text its key leaves; a fault is of a class the key can raise, quotes the whole
// text it refused, and leaves the registers and the entry text as the fault table says (the
// register that was to receive the faulty value unchanged); the power equals the plain loop on
// both paths; the floating-point settings are the program's with no fault flag pending.
//
// Input: a sequence of actions, one byte each, some followed by bytes of their own.
#include "tests/fuzz/fuzz_checks.h"

#include "calc/faults.h"
#include "calc/key_table.h"
#include "calc/number_text.h"
#include "calc/power.h"
#include "tests/calc/fault_class.h"

#include <cfenv>
#include <vector>

namespace {

// A check whose report is made only when it fails: the keys run many times a second.
template<class Detail> void Check(bool holds, const char *what, const Detail &detail)
{
    if (!holds)
        Fuzz::Fail(what, detail());
}

enum class Key
{
    Digit,
    Comma,
    Clear,
    Operation,
    Equals,
    Sine,
    Cosine,
    Tangent,
    Cotangent,
    SquareRoot,
    Reciprocal,
    Power,
    MemoryAdd,
    MemorySubtract,
    MemoryRecall,
    MemoryClear,
};

struct KeyPress
{
    Key key;
    char code = 0; // the digit or the operation
    int cell = 1;
};

// The registers and the entry text: what a key may change.
struct State
{
    CalculatorRegisters regs;
    std::string entry;
};

enum Field : unsigned
{
    kOperation = 1,
    kFirst = 2,
    kSecond = 4,
    kResult = 8,
    kAngle = 16,
    kExponent = 32,
    kMemory1 = 64,
    kMemory2 = 128,
    kEntry = 256,
};

unsigned Changed(const State &a, const State &b)
{
    unsigned out = 0;
    if (a.regs.Operation != b.regs.Operation)
        out |= kOperation;
    if (!Fuzz::SameBits(a.regs.FirstOperand, b.regs.FirstOperand))
        out |= kFirst;
    if (!Fuzz::SameBits(a.regs.SecondOperand, b.regs.SecondOperand))
        out |= kSecond;
    if (!Fuzz::SameBits(a.regs.Result, b.regs.Result))
        out |= kResult;
    if (!Fuzz::SameBits(a.regs.AngleRadians, b.regs.AngleRadians))
        out |= kAngle;
    if (a.regs.Exponent != b.regs.Exponent)
        out |= kExponent;
    if (!Fuzz::SameBits(a.regs.Memory1, b.regs.Memory1))
        out |= kMemory1;
    if (!Fuzz::SameBits(a.regs.Memory2, b.regs.Memory2))
        out |= kMemory2;
    if (a.entry != b.entry)
        out |= kEntry;
    return out;
}

unsigned CellField(int cell) { return cell == 2 ? kMemory2 : kMemory1; }
double CellValue(const CalculatorRegisters &regs, int cell)
{
    return cell == 2 ? regs.Memory2 : regs.Memory1;
}

// The key's id in the core's key table, which the window's keys run by too.
std::string KeyId(const KeyPress &press)
{
    const std::string cell = std::to_string(press.cell);
    switch (press.key) {
    case Key::Digit:
    case Key::Operation:
        return std::string(1, press.code);
    case Key::Comma:
        return ",";
    case Key::Clear:
        return "C";
    case Key::Equals:
        return "=";
    case Key::Sine:
        return "sin";
    case Key::Cosine:
        return "cos";
    case Key::Tangent:
        return "tg";
    case Key::Cotangent:
        return "ctg";
    case Key::SquareRoot:
        return "sqrt";
    case Key::Reciprocal:
        return "1/x";
    case Key::Power:
        return "x^y";
    case Key::MemoryAdd:
        return "M" + cell + "+";
    case Key::MemorySubtract:
        return "M" + cell + "-";
    case Key::MemoryRecall:
        return "MP" + cell;
    case Key::MemoryClear:
        return "MC" + cell;
    }
    return {};
}

std::string Describe(const KeyPress &press, const State &before, const State &after,
                     const std::string &fault)
{
    const auto regs = [](const State &s) {
        char out[320];
        std::snprintf(out, sizeof out,
                      "op %d first %.17g second %.17g result %.17g angle %.17g exp %d m1 %.17g "
                      "m2 %.17g",
                      s.regs.Operation, s.regs.FirstOperand, s.regs.SecondOperand, s.regs.Result,
                      s.regs.AngleRadians, s.regs.Exponent, s.regs.Memory1, s.regs.Memory2);
        return std::string(out) + " entry " + Fuzz::Shown(s.entry.substr(0, 200));
    };
    return "key " + Fuzz::Shown(KeyId(press)) + " separator " + Fuzz::Shown(DecimalSeparator) +
           " fault " + Fuzz::Shown(fault) + "\n  before " + regs(before) + "\n  after  " +
           regs(after);
}

struct Outcome
{
    State after;
    bool faulted = false;
    std::string faultClass;
    std::string message;
};

Outcome Press(const KeyPress &press, const State &before)
{
    Outcome out;
    out.after = before;
    PlainEntryField field(before.entry);
    // The checks between keys compute too; the key starts as the program would run it, with
    // no flag pending.
    FloatUnit::ClearFaultFlags();
    const KeyOperation operation = FindKey(KeyId(press));
    if (operation == nullptr)
        Fuzz::Fail("every key but the exit key is in the key table", KeyId(press));
    try {
        operation(out.after.regs, field);
    } catch (const Exception &fault) {
        out.faulted = true;
        out.faultClass = FaultClassName(fault);
        out.message = fault.Message();
    }
    out.after.entry = field.ReadText();
    const Fuzz::FloatState now = Fuzz::FloatState::Read();
    const auto detail = [&] {
        return now.Describe() + "\n  " + Describe(press, before, out.after, out.message);
    };
    if (now.FaultPending())
        Fuzz::Fail("no fault flag is pending after a key", detail());
    if (now.control != FloatUnit::ProgramControlWord(now.control) ||
        now.mxcsr != (FloatUnit::ProgramMxcsr(now.mxcsr) & ~FloatUnit::kFaultFlags))
        Fuzz::Fail("the program's floating-point settings hold after a key", detail());
    return out;
}

// What the entry text's conversion in a key's first step gives: a value that fits a double,
// or the fault it raises.
struct Conversion
{
    bool refused = false;  // EConvertError
    bool overflow = false; // beyond the double range: EOverflow on store
    double value = 0.0;
};

Conversion Convert(const std::string &text)
{
    Conversion out;
    try {
        const long double v = StrToFloat(text);
        out.value = static_cast<double>(v);
        out.overflow = std::isinf(out.value);
    } catch (const EConvertError &) {
        out.refused = true;
    }
    return out;
}

// The power as the plain loop computes it: steps products (or quotients for a negative
// exponent), each in extended precision and rounded to double. On a fault the result holds the
// last value that fitted.
struct PlainPower
{
    double result = 1.0;
    std::string fault;
};

PlainPower PlainLoop(double base, std::int32_t exponent)
{
    PlainPower out;
    if (exponent >= 1) {
        for (std::int32_t k = 0; k < exponent; ++k) {
            const double next = static_cast<double>(static_cast<long double>(out.result) * base);
            if (std::isinf(next)) {
                out.fault = "EOverflow";
                break;
            }
            out.result = next;
        }
    } else if (exponent <= -1) {
        for (std::int64_t k = 0; k < -static_cast<std::int64_t>(exponent); ++k) {
            if (base == 0.0) {
                out.fault = out.result == 0.0 ? "EInvalidOp" : "EZeroDivide";
                break;
            }
            const double next = static_cast<double>(static_cast<long double>(out.result) / base);
            if (std::isinf(next)) {
                out.fault = "EOverflow";
                break;
            }
            out.result = next;
        }
    }
    feclearexcept(FE_ALL_EXCEPT);
    return out;
}

constexpr std::int32_t kExponentBound = 4096;

// The exponent "=" reads under the power, when it is one; larger ones make the key skipped.
std::optional<std::int32_t> PowerExponent(const State &state)
{
    try {
        return StrToInt(state.entry);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

void CheckKey(const KeyPress &press, const State &before, const Outcome &out)
{
    const auto detail = [&] { return Describe(press, before, out.after, out.message); };
    const unsigned changed = Changed(before, out.after);
    const auto allowed = [&](unsigned fields, const char *what) {
        Check((changed & ~fields) == 0, what, detail);
    };
    const std::string &text = before.entry;
    const CalculatorRegisters &regs = out.after.regs;

    // Keys that take their operand from the entry text first (the operation keys and "=" only
    // when it is not empty) fault there with nothing changed but the operation key's code.
    bool takesText = false;
    unsigned changedBeforeText = 0;
    switch (press.key) {
    case Key::Operation:
        takesText = !text.empty();
        changedBeforeText = kOperation;
        break;
    case Key::Equals:
        takesText = !text.empty();
        break;
    case Key::Sine:
    case Key::Cosine:
    case Key::Tangent:
    case Key::Cotangent:
    case Key::SquareRoot:
    case Key::Reciprocal:
    case Key::Power:
    case Key::MemoryAdd:
    case Key::MemorySubtract:
        takesText = true;
        break;
    default:
        break;
    }
    // The memory keys store the sum with the cell, not the converted value: only that sum can
    // overflow.
    const bool storesTheText = press.key != Key::MemoryAdd && press.key != Key::MemorySubtract;
    if (takesText) {
        const Conversion conversion = Convert(text);
        if (conversion.refused || (conversion.overflow && storesTheText)) {
            Check(out.faulted, "a key refuses a text that is no number or beyond the double range",
                  detail);
            if (conversion.refused)
                Check(out.faultClass == "EConvertError" && out.message == Fuzz::FloatRefusal(text),
                      "the refusal quotes the whole entry text", detail);
            else
                Check(out.faultClass == "EOverflow", "a value beyond doubles overflows on store",
                      detail);
            allowed(changedBeforeText, "a fault in the conversion changes nothing else");
            if (press.key == Key::Operation)
                Check(regs.Operation == press.code, "the operation key sets its code first",
                      detail);
            return;
        }
    }

    switch (press.key) {
    case Key::Digit:
    case Key::Comma:
        Check(!out.faulted, "appending never faults", detail);
        Check(out.after.entry == text + (press.key == Key::Comma ? ',' : press.code),
              "a digit or the comma is appended", detail);
        allowed(kEntry, "appending changes the entry text alone");
        return;
    case Key::Clear:
        Check(!out.faulted && out.after.entry.empty(), "C clears the entry text", detail);
        allowed(kEntry, "C changes the entry text alone");
        return;
    case Key::Operation:
        Check(!out.faulted, "an operation key with a number text does not fault", detail);
        Check(regs.Operation == press.code && out.after.entry.empty(),
              "an operation key sets its code and clears the entry", detail);
        if (!text.empty())
            Check(Fuzz::SameBits(regs.FirstOperand, Convert(text).value),
                  "an operation key takes the entry as the first operand", detail);
        allowed(kOperation | kFirst | kEntry, "an operation key changes its registers alone");
        return;
    case Key::Power:
        Check(!out.faulted && regs.Operation == '^' && out.after.entry.empty(),
              "the power key takes its base, clears the entry and sets the power", detail);
        allowed(kOperation | kFirst | kEntry, "the power key changes its registers alone");
        return;
    case Key::MemoryAdd:
    case Key::MemorySubtract: {
        const long double value = StrToFloat(text);
        const long double cell = CellValue(before.regs, press.cell);
        const double sum =
            static_cast<double>(press.key == Key::MemoryAdd ? value + cell : cell - value);
        FloatUnit::ClearFaultFlags();
        if (std::isinf(sum)) {
            Check(out.faulted && out.faultClass == "EOverflow",
                  "a memory key overflows when the new cell value does", detail);
            allowed(0, "an overflowing memory key changes nothing");
        } else {
            Check(!out.faulted && out.after.entry.empty() &&
                      Fuzz::SameBits(CellValue(regs, press.cell), sum),
                  "a memory key stores the extended sum and clears the entry", detail);
            allowed(CellField(press.cell) | kEntry, "a memory key changes its own cell alone");
        }
        return;
    }
    case Key::MemoryRecall:
        Check(!out.faulted, "a recall never faults", detail);
        Check(out.after.entry == FloatToStr(CellValue(before.regs, press.cell)) &&
                  Fuzz::SameBits(CellValue(regs, press.cell), 0.0),
              "a recall shows its cell and clears it", detail);
        allowed(CellField(press.cell) | kEntry, "a recall changes its own cell alone");
        return;
    case Key::MemoryClear:
        Check(!out.faulted && Fuzz::SameBits(CellValue(regs, press.cell), 0.0),
              "a memory clear sets its cell to zero", detail);
        allowed(CellField(press.cell), "a memory clear changes its own cell alone");
        return;
    case Key::Sine:
    case Key::Cosine:
    case Key::SquareRoot:
    case Key::Reciprocal:
    case Key::Tangent:
    case Key::Cotangent:
        if (out.faulted) {
            const bool canFault = press.key != Key::Sine && press.key != Key::Cosine;
            Check(canFault && out.faultClass != "EConvertError",
                  "only tg, ctg, the root and the reciprocal fault after their conversion", detail);
            if (press.key == Key::SquareRoot)
                Check(out.faultClass == "EInvalidOp" && regs.FirstOperand < 0.0,
                      "the root faults for negative numbers alone", detail);
            if (press.key == Key::Reciprocal)
                Check((out.faultClass == "EZeroDivide") == (regs.FirstOperand == 0.0),
                      "the reciprocal of zero divides by zero", detail);
            Check(out.after.entry.empty(), "a fault after the argument leaves the entry empty",
                  detail);
            const unsigned angle =
                press.key == Key::Tangent || press.key == Key::Cotangent ? kAngle : 0u;
            allowed(kFirst | angle | kEntry,
                    "a fault after the argument leaves the result unchanged");
        } else {
            Check(out.after.entry == FloatToStr(regs.Result), "a function key shows its result",
                  detail);
            const unsigned angle =
                press.key == Key::SquareRoot || press.key == Key::Reciprocal ? 0u : kAngle;
            allowed(kFirst | angle | kResult | kEntry,
                    "a function key changes its registers alone");
        }
        return;
    case Key::Equals:
        break;
    }

    // "=": the entry text, when there was one, is the second operand now.
    const double second = text.empty() ? before.regs.SecondOperand : Convert(text).value;
    if (before.regs.Operation == '^') {
        std::optional<std::int32_t> exponent;
        try {
            exponent = StrToInt(text);
        } catch (const EConvertError &) {
        }
        if (!exponent) {
            Check(out.faulted && out.faultClass == "EConvertError" &&
                      out.message == Fuzz::IntegerRefusal(text),
                  "an exponent that is no integer is refused, quoted whole", detail);
            allowed(kSecond, "a refused exponent changes only the second operand");
            return;
        }
        const PlainPower plain = PlainLoop(regs.FirstOperand, *exponent);
        Check(regs.Exponent == *exponent, "the power reads its exponent", detail);
        Check(Fuzz::SameBits(regs.Result, plain.result),
              "the power equals the plain loop of rounded products",
              [&] { return detail() + "\n  plain " + std::to_string(plain.result); });
        Check(out.faultClass == plain.fault, "the power faults where the plain loop does",
              [&] { return detail() + "\n  plain fault " + plain.fault; });
        Check(out.after.entry == (out.faulted ? std::string() : FloatToStr(regs.Result)),
              "the power shows its result, or nothing after a fault", detail);
        allowed(kSecond | kExponent | kResult | kEntry, "the power changes its registers alone");
        return;
    }
    Check(Fuzz::SameBits(regs.SecondOperand, second), "= takes the entry as the second operand",
          detail);
    if (out.faulted) {
        Check(before.regs.Operation != 0, "= without an operation does not fault", detail);
        if (before.regs.Operation == '/' && second == 0.0)
            Check(out.faultClass ==
                      (before.regs.FirstOperand == 0.0 ? "EInvalidOp" : "EZeroDivide"),
                  "a division by zero faults by its dividend", detail);
        else
            Check(out.faultClass == "EOverflow", "arithmetic can only overflow", detail);
        allowed(kSecond, "an arithmetic fault leaves the result and the entry");
        return;
    }
    Check(out.after.entry == FloatToStr(regs.Result), "= shows the result", detail);
    allowed(kSecond | (before.regs.Operation != 0 ? kResult : 0u) | kEntry,
            "= changes its registers alone");
}

// Reads the input a byte at a time; past its end every byte is zero.
class Reader
{
public:
    Reader(const std::uint8_t *data, std::size_t size)
        : data_(data)
        , size_(size)
    {}
    bool More() const { return at_ < size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Text(std::size_t length)
    {
        length = std::min(length, size_ - at_);
        std::string out(reinterpret_cast<const char *>(data_ + at_), length);
        at_ += length;
        return out;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Texts a user might paste, to reach the far corners of the number range quickly.
const char *const kNumbers[] = {
    "0",
    "-0",
    "1",
    "-1",
    "2",
    "0,5",
    "1E308",
    "-1E308",
    "1E309",
    "1E-320",
    "4,94065645841247E-324",
    "1,79769313486232E308",
    "90",
    "180",
    "270",
    "1E20",
    "5,3E20",
    "9,2E18",
    "1E-308",
    "1E-310",
    "3",
    "1E500",
    "1E5000",
    "1,1E4932",
    "12a",
    "",
    " 7 ",
    "1.5",
    "$FF",
    "0x10",
    "2147483647",
    "-2147483648",
    "4096",
    "-1074",
    "1E-400",
    "1,0000001",
    "-0,5",
};

void ApplyTextAction(std::uint8_t action, Reader &in, std::string &entry)
{
    switch (action) {
    case 0: { // typed at the caret
        const std::size_t at = in.Byte() % (entry.size() + 1);
        entry.insert(at, in.Text(in.Byte() % 16));
        break;
    }
    case 1: { // pasted over a selection
        const std::size_t from = in.Byte() % (entry.size() + 1);
        const std::size_t length = in.Byte() % (entry.size() - from + 1);
        entry.replace(from, length, in.Text(in.Byte() % 64));
        break;
    }
    case 2: // a whole number text
        entry = kNumbers[in.Byte() % (sizeof kNumbers / sizeof kNumbers[0])];
        break;
    case 3: { // Backspace or Delete
        if (!entry.empty())
            entry.erase(in.Byte() % entry.size(), 1);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SetFloatingPointSettings();
    DecimalSeparator = ",";
    SetFastPowerPathEnabled(true);
    State state;
    Reader in(data, size);
    int keys = 0;
    while (in.More() && keys < 200) {
        const std::uint8_t action = in.Byte();
        const unsigned kind = action % 40;
        if (kind >= 32) {
            if (kind < 36)
                ApplyTextAction(static_cast<std::uint8_t>(kind - 32), in, state.entry);
            else if (kind < 38)
                DecimalSeparator = Fuzz::SeparatorChoice(in.Byte());
            else
                SetFastPowerPathEnabled(kind == 38);
            continue;
        }
        KeyPress press{};
        if (kind < 10) {
            press = {Key::Digit, static_cast<char>('0' + kind)};
        } else if (kind < 14) {
            press = {Key::Operation, "+-*/"[kind - 10]};
        } else if (kind < 24) {
            static const Key simple[] = {
                Key::Comma,   Key::Clear,     Key::Equals,     Key::Sine,       Key::Cosine,
                Key::Tangent, Key::Cotangent, Key::SquareRoot, Key::Reciprocal, Key::Power};
            press = {simple[kind - 14]};
        } else {
            static const Key memory[] = {Key::MemoryAdd, Key::MemorySubtract, Key::MemoryRecall,
                                         Key::MemoryClear};
            press = {memory[(kind - 24) % 4], 0, kind < 28 ? 1 : 2};
        }
        if (press.key == Key::Equals && state.regs.Operation == '^') {
            const std::optional<std::int32_t> exponent = PowerExponent(state);
            if (exponent && (*exponent > kExponentBound || *exponent < -kExponentBound))
                continue;
        }
        ++keys;
        const Outcome out = Press(press, state);
        CheckKey(press, state, out);
        if (press.key == Key::Equals && state.regs.Operation == '^') {
            // The other path of the power gives the same registers, bit for bit.
            const bool fast = FastPowerPathAvailable();
            SetFastPowerPathEnabled(!fast);
            const Outcome other = Press(press, state);
            SetFastPowerPathEnabled(fast);
            Check(Changed(out.after, other.after) == 0 && out.faultClass == other.faultClass,
                  "both paths of the power agree", [&] {
                      return Describe(press, state, out.after, out.message) +
                             "\n  other path result " + std::to_string(other.after.regs.Result);
                  });
        }
        state = out.after;
    }
    DecimalSeparator = ",";
    SetFastPowerPathEnabled(true);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetFloatingPointSettings();
    return 0;
}
