// StrToFloat on any text: an accepted text follows the syntax and reads as its correctly
// rounded extended value; a refused one follows it not, or lies beyond the extended range, and
// gets the message with the whole text quoted; the caller's floating-point settings come back
// with no fault flag pending.
//
// Input: one byte of settings (the separator, the caller's rounding, precision and pending
// flags), then the text.
#include "tests/fuzz/fuzz_checks.h"

#include "calc/faults.h"
#include "calc/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned settings = data[0];
    DecimalSeparator = Fuzz::SeparatorChoice(settings >> 4);
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    std::optional<long double> value;
    std::string refusal;
    const Fuzz::FloatState caller = Fuzz::SetCallerSettings(settings);
    try {
        value = StrToFloat(text);
    } catch (const EConvertError &fault) {
        refusal = fault.Message();
    }
    Fuzz::CheckSettingsRestored(caller, text);
    SetFloatingPointSettings();

    const std::optional<Fuzz::NumberSyntax> syntax =
        Fuzz::ParseNumberSyntax(text, DecimalSeparator);
    const std::optional<long double> expected =
        syntax ? Fuzz::CorrectlyRounded(*syntax) : std::optional<long double>();
    if (value) {
        Fuzz::Check(syntax.has_value(), "an accepted text follows the syntax", Fuzz::Shown(text));
        Fuzz::Check(expected.has_value(), "a text beyond the extended range is refused",
                    Fuzz::Shown(text));
        Fuzz::Check(Fuzz::SameBits(*value, *expected),
                    "the value read is the correctly rounded one",
                    Fuzz::Shown(text) + " read " + Fuzz::Bits(*value) + ", expected " +
                        Fuzz::Bits(*expected));
    } else {
        Fuzz::Check(!expected.has_value(), "a number text within the extended range is accepted",
                    Fuzz::Shown(text));
        Fuzz::Check(refusal == Fuzz::FloatRefusal(text), "a refusal quotes the whole text",
                    Fuzz::Shown(refusal));
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetFloatingPointSettings();
    return 0;
}
