#include "calc/number_text.h"

#include "calc/decimal_reading.h"
#include "calc/decimal_writing.h"
#include "calc/faults.h"
#include "calc/float_unit.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

constexpr std::uint64_t kTenTo15 = 1000000000000000ull;

[[noreturn]] void RefuseFloat(const std::string &text)
{
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

[[noreturn]] void RefuseInteger(const std::string &text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Where a checked number text has its parts: digits, fraction digits and exponent.
struct NumberSpan
{
    std::size_t start;         // the first digit or the separator
    std::size_t integerEnd;    // the end of the integer digits
    // Equal to integerEnd when the text has no separator, which is how ReadMagnitude recognises a
    // whole number; otherwise it lies past the separator's last byte.
    std::size_t fractionStart; // the first fraction digit
    std::size_t fractionEnd;
    std::size_t end; // after the exponent digits
    int exponent;
};

#ifdef BRUSVENA_X87_EXTENDED
locale_t CLocale()
{
    // Built on the first call and kept for the whole run, so that later conversions don't pay for
    // it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// glibc's strtold_l is correctly rounded to the x87 format, and fast. It reads in the C
// locale, where "." separates the fraction; the text ends, after the number, in blanks or the
// terminating NUL.
Extended ReadMagnitude(const std::string &text, const NumberSpan &span,
                       const std::string &separator)
{
    const char *begin = text.c_str() + span.start;
    // With no separator, or with ".", the C locale can read the text where it stands. Any other
    // separator needs the copy below.
    if (span.integerEnd == span.fractionStart || separator == ".")
        return strtold_l(begin, nullptr, CLocale());
    const std::size_t length = span.end - span.start;
    const std::size_t separatorAt = span.integerEnd - span.start;
    constexpr std::size_t kStackLength = 96;
    char stackBuffer[kStackLength];
    std::string heapBuffer;
    char *buffer = stackBuffer;
    // The extra byte is for the terminating NUL. Texts of 96 bytes or more move to the heap.
    if (length + 1 > kStackLength) {
        heapBuffer.resize(length + 1);
        buffer = heapBuffer.data();
    }
    const std::size_t afterSeparator = separatorAt + separator.size();
    std::memcpy(buffer, begin, separatorAt);
    buffer[separatorAt] = '.';
    std::memcpy(buffer + separatorAt + 1, begin + afterSeparator, length - afterSeparator);
    // The separator shrinks to one byte, so the copy ends at length - separator.size() + 1. For
    // "3,25" that is index 4; with a two-byte separator length is 5 and the NUL still lands at 4.
    buffer[length - separator.size() + 1] = '\0';
    return strtold_l(buffer, nullptr, CLocale());
}
#else
// Exact big-integer arithmetic: the digits as they stand, the exponent less one for each
// fraction digit.
Extended ReadMagnitude(const std::string &text, const NumberSpan &span, const std::string &)
{
    // "12,5E3" becomes the digits "125" with the exponent 3 - 1 = 2.
    std::string digits(text, span.start, span.integerEnd - span.start);
    digits.append(text, span.fractionStart, span.fractionEnd - span.fractionStart);
    return DecimalToExtended(
        digits, span.exponent - static_cast<long long>(span.fractionEnd - span.fractionStart));
}
#endif

// Digits read into an integer while the text is checked: exact while there are at most 19
// significant ones.
struct DecimalDigits
{
    std::uint64_t mantissa = 0;
    int significant = 0;
    int scale = 0; // the value is mantissa * 10^scale, before the exponent
    // Once false, mantissa and scale no longer cover the whole number and must not be used for the
    // value.
    bool exact = true;

    void Add(char digit, bool fraction)
    {
        // Leading zeros use up none of the 19 places, but those in the fraction still move the
        // scale: "0,05" ends as mantissa 5 with scale -2.
        if (mantissa == 0 && digit == '0') {
            scale -= fraction;
            return;
        }
        // Nineteen nines are still below 2^64, about 1.8E19; a twentieth digit could overflow the
        // mantissa.
        if (significant == 19) {
            exact = false;
            return;
        }
        mantissa = mantissa * 10 + static_cast<unsigned>(digit - '0');
        ++significant;
        scale -= fraction;
    }
};

// M * 10^k and M / 10^k are one correctly rounded operation each when M and 10^k are exact
// extended values: M below 2^64, and 10^k for k up to 27 (5^27 < 2^64).
constexpr int kExactPowers = 27;
#ifdef BRUSVENA_X87_EXTENDED
constexpr long double kPowersOfTen[kExactPowers + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
Extended PowerOfTen(int k) { return kPowersOfTen[k]; }
#else
Extended PowerOfTen(int k)
{
    // 10^k = 5^k * 2^k, both factors exact.
    static const auto powers = [] {
        std::array<Extended, kExactPowers + 1> out;
        std::uint64_t five = 1;
        // The increment after the last entry takes five to 5^28, which wraps as unsigned
        // arithmetic and is never read.
        for (int i = 0; i <= kExactPowers; ++i, five *= 5)
            out[i] = ExtendedMath::FromUnsigned(five) * Extended(std::ldexp(1.0, i));
        return out;
    }();
    return powers[k];
}
#endif

} // namespace

Extended StrToFloat(const std::string &text)
{
    FloatEnvironmentGuard guard;
    const std::string &separator = DecimalSeparator;
    const std::size_t n = text.size();
    std::size_t i = 0;

    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    DecimalDigits digits;
    while (i < n && IsDigit(text[i]))
        digits.Add(text[i++], false);
    bool anyDigit = i > numberStart;
    const std::size_t integerEnd = i;
    std::size_t separatorAt = std::string::npos;
    std::size_t fractionStart = i;
    // At the end of the text i equals n, which compare accepts: it sees an empty piece that
    // matches no separator.
    if (!separator.empty() && text.compare(i, separator.size(), separator) == 0) {
        separatorAt = i - numberStart;
        i += separator.size();
        fractionStart = i;
        while (i < n && IsDigit(text[i]))
            digits.Add(text[i++], true);
        anyDigit = anyDigit || i > fractionStart;
    }
    const std::size_t fractionEnd = i;
    // A separator without digits is let through and reads as zero; text with neither, such as ""
    // or "E5", is refused.
    if (!anyDigit && separatorAt == std::string::npos)
        RefuseFloat(text);
    std::size_t numberEnd = i;

    int exponent = 0;
    // The digits after the E may be absent: "5E" and "5E-" both read as 5.
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            exponentNegative = text[i++] == '-';
        // Reading stops once the exponent reaches 500; digits left over make the text invalid.
        while (i < n && IsDigit(text[i])) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
            // The largest exponent that can come out is 4999, from 499 followed by a 9, so the int
            // cannot overflow.
            if (exponent >= 500)
                break;
        }
        if (exponentNegative)
            exponent = -exponent;
        // Taken before the trailing blanks are skipped, so the span ends with the number itself.
        numberEnd = i;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        RefuseFloat(text);

    Extended magnitude = 0.0;
    const int scale = digits.scale + exponent;
    // Zero is settled here whatever its exponent, so "0E400" is plain zero.
    if (!anyDigit || (digits.exact && digits.mantissa == 0)) {
        magnitude = 0.0;
    } else if (digits.exact && scale >= -kExactPowers && scale <= kExactPowers) {
        // "12,5E3" has mantissa 125 and scale -1 + 3 = 2, giving 125 * 100. "0,1" is 1 / 10 and
        // not 1 times an already rounded 0.1, so it is rounded only once.
        const Extended mantissa = ExtendedMath::FromUnsigned(digits.mantissa);
        magnitude = scale >= 0 ? mantissa * PowerOfTen(scale) : mantissa / PowerOfTen(-scale);
    } else {
        const NumberSpan span{numberStart, integerEnd, fractionStart,
                              fractionEnd, numberEnd,  exponent};
        magnitude = ReadMagnitude(text, span, separator);
        // Only a value too large is refused; one too small passes as whatever ReadMagnitude
        // returned.
        if (ExtendedMath::IsInf(magnitude))
            RefuseFloat(text);
    }
    // The sign goes on last, so "-0" gives a negative zero, which FloatToStr writes as "0".
    return negative ? -magnitude : magnitude;
}

std::int32_t StrToInt(const std::string &text)
{
    const std::size_t n = text.size();
    if (n == 0)
        RefuseInteger(text);
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;

    bool negative = false;
    bool hexadecimal = false;
    if (i < n) {
        const char c = text[i];
        // A sign and a hexadecimal prefix exclude each other: in "-$1F" the "$" reaches the
        // decimal loop and is refused.
        if (c == '-' || c == '+') {
            negative = c == '-';
            ++i;
        } else if (c == '$' || c == 'x' || c == 'X') {
            hexadecimal = true;
            ++i;
        } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            hexadecimal = true;
            i += 2;
        }
    }
    // Catches blanks alone and a sign or prefix with nothing after it, such as "-" or "0x".
    if (i == n)
        RefuseInteger(text);

    std::uint64_t value = 0;
    if (hexadecimal) {
        for (; i < n; ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0)
                RefuseInteger(text);
            value = value * 16 + static_cast<unsigned>(digit);
            // Testing after every digit keeps value within 32 bits before the next multiplication,
            // so the 64-bit variable cannot overflow however long the text is.
            if (value > 0xFFFFFFFFull)
                RefuseInteger(text);
        }
        // Hexadecimal text names a 32-bit pattern, so "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    // The negative range reaches one further, so "-2147483648" is accepted and "2147483648" is
    // not.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < n; ++i) {
        // Trailing blanks are refused here, unlike in StrToFloat.
        if (!IsDigit(text[i]))
            RefuseInteger(text);
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > limit)
            RefuseInteger(text);
    }
    // Negated in 64 bits, because 2147483648 does not fit a positive 32-bit integer.
    const auto signedValue = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(negative ? -signedValue : signedValue);
}

std::string FloatToStr(Extended value)
{
    // A signalling NaN raises the invalid-operation flag at its first comparison; the guard
    // clears it, so that writing never leaves a fault pending.
    FloatEnvironmentGuard guard;
    using namespace ExtendedMath;
    if (IsNan(value))
        return "NAN";
    if (IsInf(value))
        return SignBit(value) ? "-INF" : "INF";
    if (value == Extended(0.0) || IsSubnormal(value))
        return "0";

    // 15 significant digits, rounded by the 16th of the nearest 18: a 16th digit of 5 always
    // rounds up. A round-up to 10^15 is 10^14 one decimal place up.
    const EighteenDigits nearest = NearestEighteenDigits(BitsOf(value));
    std::uint64_t fifteen = nearest.digits / 1000;
    if (nearest.digits - fifteen * 1000 >= 500)
        ++fifteen;
    int x = nearest.exponent;
    if (fifteen == kTenTo15) {
        fifteen = kTenTo15 / 10;
        ++x;
    }
    // Spelled in two parts of 32-bit arithmetic, 7 and 8 digits, then the trailing zeros cut.
    char digits[15];
    auto high = static_cast<std::uint32_t>(fifteen / 100000000u);
    auto low = static_cast<std::uint32_t>(fifteen % 100000000u);
    for (int k = 14; k >= 7; --k, low /= 10)
        digits[k] = static_cast<char>('0' + low % 10);
    for (int k = 6; k >= 0; --k, high /= 10)
        digits[k] = static_cast<char>('0' + high % 10);
    int length = 15;
    while (length > 1 && digits[length - 1] == '0')
        --length;

    std::string out;
    out.reserve(32);
    if (SignBit(value))
        out += '-';
    if (x > 15 || x < -3) {
        out += digits[0];
        if (length > 1) {
            out += DecimalSeparator;
            out.append(digits + 1, static_cast<std::size_t>(length - 1));
        }
        out += 'E';
        char exponentChars[8];
        const auto end = std::to_chars(exponentChars, exponentChars + sizeof exponentChars, x - 1);
        out.append(exponentChars, end.ptr);
    } else if (x >= 1) {
        if (length <= x) {
            out.append(digits, static_cast<std::size_t>(length));
            out.append(static_cast<std::size_t>(x - length), '0');
        } else {
            out.append(digits, static_cast<std::size_t>(x));
            out += DecimalSeparator;
            out.append(digits + x, static_cast<std::size_t>(length - x));
        }
    } else {
        out += '0';
        out += DecimalSeparator;
        out.append(static_cast<std::size_t>(-x), '0');
        out.append(digits, static_cast<std::size_t>(length));
    }
    return out;
}
