#include "calc/decimal_reading.h"

#include "calc/exact/big_integer.h"

namespace {

// Digits beyond this many significant ones only tell that the value lies above the number
// they cut off: no midpoint between two extended values has more significant digits (the
// longest, near the smallest normal, have about 11500), so one nonzero digit in their place
// rounds the same.
constexpr std::size_t kMostDigits = 12000;

// Decimal exponents beyond which the value surely overflows or rounds to zero: the largest
// extended value is about 1.19E4932, half the smallest subnormal about 1.8E-4951.
constexpr long long kOverflowDigits = 4934;
constexpr long long kZeroDigits = -4952;

// The top 128 bits of n and a power of two, the bits below as inexact.
SoftExtended RoundBig(const BigInteger &n, int scale)
{
    const int low = n.BitLength() <= 128 ? 0 : n.BitLength() - 128;
    return SoftExtended::FromScaled(n.BitsFrom(low + 64), n.BitsFrom(low), scale + low,
                                    n.AnyBitBelow(low));
}

} // namespace

SoftExtended DecimalToExtended(std::string_view digits, long long exponent10)
{
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == '0') {
        digits.remove_suffix(1);
        ++exponent10;
    }
    if (digits.empty())
        return SoftExtended(0.0);
    std::string cut;
    if (digits.size() > kMostDigits) {
        // The digits dropped end in a nonzero one: a 1 in their place stands for them.
        cut.assign(digits.substr(0, kMostDigits));
        cut += '1';
        exponent10 += static_cast<long long>(digits.size() - kMostDigits) - 1;
        digits = cut;
    }
    const auto length = static_cast<long long>(digits.size());
    if (length + exponent10 > kOverflowDigits)
        return SoftExtended::FromBits(ExtendedFormat::kExponentMask, ExtendedFormat::kIntegerBit);
    if (length + exponent10 < kZeroDigits)
        return SoftExtended(0.0);

    BigInteger n = BigInteger::FromDecimal(digits);
    if (exponent10 >= 0) {
        n.MultiplyByPowerOfTen(static_cast<int>(exponent10));
        return RoundBig(n, 0);
    }
    // digits / 10^-exponent10, one of the two scaled by a power of two so that the integer
    // quotient has 66 or 67 bits; a remainder left makes it inexact.
    BigInteger divisor(1);
    divisor.MultiplyByPowerOfTen(static_cast<int>(-exponent10));
    const int excess = n.BitLength() - divisor.BitLength() - 66;
    if (excess < 0)
        n.ShiftLeft(-excess);
    else
        divisor.ShiftLeft(excess);
    const UInt128 quotient = n.DivideBy(divisor);
    return SoftExtended::FromScaled(quotient.High(), quotient.Low(), excess, !n.IsZero());
}
