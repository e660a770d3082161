#pragma once

#include "tests/calc/extended_hex.h"

#include "calc/decimal_reading.h"
#include "calc/exact/big_integer.h"
#include "calc/extended.h"
#include "calc/soft_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

// Extended values for the tests on every target, from decimal texts such as "-1.5e-3",
// correctly rounded by the exact big-integer reader; on x86 that is independent of
// StrToFloat, which reads through the C library there.
inline Extended Ext(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::string digits;
    long long exponent10 = 0;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        digits += text[i];
        exponent10 -= fraction ? 1 : 0;
    }
    if (i < text.size())
        exponent10 += std::stoll(std::string(text.substr(i + 1)));
    const SoftExtended magnitude = DecimalToExtended(digits, exponent10);
    const SoftExtended value = negative ? -magnitude : magnitude;
    return ExtendedMath::FromBits(value.SignExponent(), value.Significand());
}

// The ends of the extended range.
inline Extended SmallestSubnormalExtended() { return ExtendedMath::FromBits(0, 1); }
inline Extended LargestExtended() { return ExtendedMath::FromBits(0x7FFE, ~0ull); }

inline std::string ExtendedHex(SoftExtended x) { return ExtendedHex(x.Bits()); }

// Equal bits, NaNs included; otherwise what each was.
inline ::testing::AssertionResult SameBitsAs(ExtendedBits got, ExtendedBits want)
{
    if (SameBits(got, want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << ExtendedHex(got) << ", want " << ExtendedHex(want);
}
inline ::testing::AssertionResult SameBitsAs(SoftExtended got, SoftExtended want)
{
    return SameBitsAs(got.Bits(), want.Bits());
}

// Equal values with equal signs, or both NaN.
inline bool SameValue(Extended a, Extended b)
{
    using namespace ExtendedMath;
    return (a == b && SignBit(a) == SignBit(b)) || (IsNan(a) && IsNan(b));
}

#ifdef BRUSVENA_X86
// The software type with the bits of an x87 extended value, and the other way round.
inline SoftExtended SoftFromX87(long double x)
{
    const ExtendedBits bits = ExtendedMath::BitsOf(x);
    return SoftExtended::FromBits(bits.signExponent, bits.significand);
}
inline long double X87FromSoft(SoftExtended x)
{
    return ExtendedMath::FromBits<long double>(x.SignExponent(), x.Significand());
}
#endif

// The exact decimal value of the midpoint between an extended value and the next one above:
// digits * 10^exponent10.
struct ExactDecimal
{
    std::string digits;
    long long exponent10;
};

inline ExactDecimal MidpointAbove(SoftExtended x)
{
    const int e = x.Bits().Scale() - 1;
    BigInteger m(x.Significand());
    m.ShiftLeft(1);
    m.AddSmall(1);
    if (e >= 0) {
        m.ShiftLeft(e);
        return {m.ToDecimal(), 0};
    }
    // m / 2^-e = m 5^-e / 10^-e
    int k = -e;
    for (; k >= 13; k -= 13)
        m.MultiplySmall(1220703125u);
    for (; k > 0; --k)
        m.MultiplySmall(5u);
    return {m.ToDecimal(), e};
}
