#pragma once

// What the fuzz targets share: a check that stops the run with a message (libFuzzer keeps the
// input that did it), the floating-point state around a call, the separators the texts are
// read under, and a reading of number texts written apart from the one in calc/.

#include "calc/decimal_separator.h"
#include "calc/float_unit.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>

namespace Fuzz {

[[noreturn]] inline void Fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "PROPERTY VIOLATED: %s\n  %s\n", what, detail.c_str());
    std::abort();
}

inline void Check(bool holds, const char *what, const std::string &detail = {})
{
    if (!holds)
        Fail(what, detail);
}

// A text with its bytes escaped where they are not printable ASCII, for the failure report.
inline std::string Shown(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

inline std::string Bits(long double value)
{
    unsigned char bytes[10];
    std::memcpy(bytes, &value, sizeof bytes);
    char out[64];
    std::snprintf(out, sizeof out, "%.21Lg [%02X%02X:%02X%02X%02X%02X%02X%02X%02X%02X]", value,
                  bytes[9], bytes[8], bytes[7], bytes[6], bytes[5], bytes[4], bytes[3], bytes[2],
                  bytes[1], bytes[0]);
    return out;
}

inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The decimal separators a text is read under: the usual two and one of two bytes in UTF-8
// (the Arabic decimal separator of the ps_AF locale).
inline const std::string &SeparatorChoice(unsigned index)
{
    static const std::string choices[] = {",", ".", "\xD9\xAB"};
    return choices[index % 3];
}

// The state of both floating-point units: control word, MXCSR and the status flags.
struct FloatState
{
    std::uint16_t control;
    std::uint32_t mxcsr;
    std::uint16_t status;

    static FloatState Read()
    {
        FloatState state{};
        state.control = FloatUnit::ReadControlWord();
        state.mxcsr = FloatUnit::ReadMxcsr();
        asm volatile("fnstsw %0" : "=m"(state.status));
        return state;
    }
    bool FaultPending() const { return ((status | mxcsr) & FloatUnit::kFaultFlags) != 0; }
    std::string Describe() const
    {
        char out[80];
        std::snprintf(out, sizeof out, "control %04X mxcsr %08X status %04X", control, mxcsr,
                      status);
        return out;
    }
};

// Puts a caller's settings in force, chosen by one byte: the rounding mode of both units, the
// x87 precision, and fault flags left pending by earlier work.
inline FloatState SetCallerSettings(unsigned choice)
{
    SetFloatingPointSettings();
    const std::uint16_t rounding = static_cast<std::uint16_t>((choice & 3u) << 10);
    const std::uint16_t precision = (choice & 4u) ? 0x0200 : 0x0300; // 53 or 64 bits
    std::uint16_t control = FloatUnit::ReadControlWord();
    control = static_cast<std::uint16_t>(
        (control & ~(FloatUnit::kX87RoundingField | FloatUnit::kX87PrecisionField)) | rounding |
        precision);
    FloatUnit::WriteControlWord(control);
    std::uint32_t mxcsr = FloatUnit::ReadMxcsr() & ~FloatUnit::kSseRoundingField;
    mxcsr |= (choice & 3u) << 13;
    if (choice & 8u)
        mxcsr |= FloatUnit::kFaultFlags;
    FloatUnit::WriteMxcsr(mxcsr);
    if (choice & 8u) {
        volatile long double zero = 0.0L;
        volatile long double quotient = 1.0L / zero; // x87 division by zero, flag pending
        (void)quotient;
    }
    return FloatState::Read();
}

// After a conversion: the caller's settings are back and no fault flag is pending.
inline void CheckSettingsRestored(const FloatState &caller, const std::string &input)
{
    const FloatState now = FloatState::Read();
    Check(now.control == caller.control &&
              (now.mxcsr & ~FloatUnit::kFaultFlags) == (caller.mxcsr & ~FloatUnit::kFaultFlags),
          "the caller's floating-point settings are restored",
          "before " + caller.Describe() + ", after " + now.Describe() + ", input " + Shown(input));
    Check(!now.FaultPending(), "no fault flag is left pending",
          now.Describe() + ", input " + Shown(input));
}

inline locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// A number text taken apart by the rules of the syntax, written as a plain scan so that it
// shares nothing with StrToFloat: blanks, one optional sign, digits, an optional separator with
// digits, at least one digit or the separator, an optional exponent whose reading stops once
// it reaches 500, blanks, the end.
struct NumberSyntax
{
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    bool exponentNegative = false;
    std::string exponentDigits;

    // The value written for strtold in the C locale.
    std::string CText() const
    {
        std::string out = "0" + integerDigits + "." + fractionDigits;
        if (!exponentDigits.empty())
            out += std::string("e") + (exponentNegative ? "-" : "+") + exponentDigits;
        return out;
    }
};

inline std::optional<NumberSyntax> ParseNumberSyntax(const std::string &text,
                                                     const std::string &separator)
{
    NumberSyntax out;
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos)
        return std::nullopt;
    auto digitAt = [&](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    if (text[at] == '+' || text[at] == '-')
        out.negative = text[at++] == '-';
    while (digitAt(at))
        out.integerDigits += text[at++];
    bool separatorSeen = false;
    if (text.size() - at >= separator.size() &&
        std::memcmp(text.data() + at, separator.data(), separator.size()) == 0) {
        separatorSeen = true;
        at += separator.size();
        while (digitAt(at))
            out.fractionDigits += text[at++];
    }
    if (out.integerDigits.empty() && out.fractionDigits.empty() && !separatorSeen)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            out.exponentNegative = text[at++] == '-';
        long value = 0;
        while (digitAt(at) && value < 500) {
            value = value * 10 + (text[at] - '0');
            out.exponentDigits += text[at++];
        }
    }
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at != text.size())
        return std::nullopt;
    return out;
}

// The correctly rounded extended value of a text that follows the syntax, or nothing when it
// lies beyond the extended range.
inline std::optional<long double> CorrectlyRounded(const NumberSyntax &number)
{
    const std::string c = number.CText();
    const long double magnitude = strtold_l(c.c_str(), nullptr, CLocale());
    if (std::isinf(magnitude))
        return std::nullopt;
    return number.negative ? -magnitude : magnitude;
}

inline std::string FloatRefusal(const std::string &text)
{
    return "'" + text + "' is not a valid floating point value";
}

inline std::string IntegerRefusal(const std::string &text)
{
    return "'" + text + "' is not a valid integer value";
}

} // namespace Fuzz
