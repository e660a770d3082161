// FloatToStr on any double, and on any extended value: the text follows the written forms
// (at most 15 significant digits, no trailing zeros, fixed form exactly from 0,0001 up to
// 1E15), it is the value rounded to 15 digits by the rules (the nearest 18-digit integer, then
// up from a 16th digit of 5), it reads back as that rounded value and writes again as itself;
// no fault flag is raised.
//
// Input: one byte choosing the separator, then 8 bytes of a double or 10 of an extended value.
#include "tests/fuzz/fuzz_checks.h"

#include "calc/faults.h"
#include "calc/number_text.h"

namespace {

struct Rounded
{
    std::string digits; // D: 1 to 15 digits, no trailing zeros
    int exponent;       // X: 10^(X-1) <= D,DDD... < 10^X
};

// The 15-digit rounding, from glibc's printf, which writes the exact decimal expansion rounded
// to nearest with ties to even: 18 digits of N, then the 16th digit rounds half up.
Rounded RoundTo15(long double magnitude)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", magnitude);
    std::string n = std::string(1, text[0]) + std::string(text + 2, 17);
    int exponent = std::atoi(text + 20) + 1;
    std::uint64_t leading = std::stoull(n.substr(0, 15));
    if (n[15] >= '5')
        ++leading;
    std::string digits = std::to_string(leading);
    if (digits.size() == 16) { // 999...9 rounded up to 10^15
        digits = "1";
        ++exponent;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return {digits, exponent};
}

std::string Written(const Rounded &r, bool negative, const std::string &separator)
{
    std::string out = negative ? "-" : "";
    const int x = r.exponent;
    const int length = static_cast<int>(r.digits.size());
    if (x > 15 || x < -3) {
        out += r.digits.substr(0, 1);
        if (length > 1)
            out += separator + r.digits.substr(1);
        return out + "E" + std::to_string(x - 1);
    }
    if (x <= 0)
        return out + "0" + separator + std::string(static_cast<std::size_t>(-x), '0') + r.digits;
    if (length <= x)
        return out + r.digits + std::string(static_cast<std::size_t>(x - length), '0');
    return out + r.digits.substr(0, static_cast<std::size_t>(x)) + separator +
           r.digits.substr(static_cast<std::size_t>(x));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    long double value = 0.0L;
    if (size == 9) {
        double d = 0.0;
        std::memcpy(&d, data + 1, sizeof d);
        value = d;
    } else if (size == 11) {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, data + 1, 10);
        // Only the canonical encodings: the integer bit set exactly when the exponent field is
        // not zero (the x87 unit refuses the others as operands).
        const bool exponentZero = bytes[8] == 0 && (bytes[9] & 0x7F) == 0;
        bytes[7] = static_cast<unsigned char>(exponentZero ? bytes[7] & 0x7F : bytes[7] | 0x80);
        std::memcpy(&value, bytes, 10);
    } else {
        return 0;
    }
    DecimalSeparator = Fuzz::SeparatorChoice(data[0]);
    const std::string input = Fuzz::Bits(value);

    const Fuzz::FloatState caller = Fuzz::SetCallerSettings(0);
    const std::string text = FloatToStr(value);
    Fuzz::CheckSettingsRestored(caller, input);

    std::string expected;
    if (std::isnan(value))
        expected = "NAN";
    else if (std::isinf(value))
        expected = value < 0 ? "-INF" : "INF";
    else if (value == 0.0L || std::fpclassify(value) == FP_SUBNORMAL)
        expected = "0";
    const bool finite = expected.empty() && text != "0";
    Rounded rounded{};
    if (expected.empty()) {
        rounded = RoundTo15(std::fabs(value));
        expected = Written(rounded, std::signbit(value), DecimalSeparator);
    }
    Fuzz::Check(text == expected, "the text is the value rounded to 15 digits, in its form",
                input + " wrote " + Fuzz::Shown(text) + ", expected " + Fuzz::Shown(expected));
    if (!finite)
        return 0;

    // Read back, the text is the rounded value, and it writes as itself again.
    const std::string decimal =
        rounded.digits + "e" +
        std::to_string(rounded.exponent - static_cast<int>(rounded.digits.size()));
    long double roundedValue = strtold_l(decimal.c_str(), nullptr, Fuzz::CLocale());
    if (std::signbit(value))
        roundedValue = -roundedValue;
    try {
        const long double back = StrToFloat(text);
        Fuzz::Check(Fuzz::SameBits(back, roundedValue), "the text reads back as the rounded value",
                    input + " wrote " + Fuzz::Shown(text) + ", read " + Fuzz::Bits(back));
        // Below the smallest normal extended value the rounded value writes as "0".
        if (std::fpclassify(back) == FP_NORMAL)
            Fuzz::Check(FloatToStr(back) == text, "the value read back writes as the same text",
                        Fuzz::Shown(text));
    } catch (const EConvertError &) {
        Fuzz::Check(std::isinf(roundedValue), "the text reads back unless it overflows",
                    input + " wrote " + Fuzz::Shown(text));
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetFloatingPointSettings();
    return 0;
}
