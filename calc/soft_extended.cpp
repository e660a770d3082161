#include "calc/soft_extended.h"

#include "calc/exact/wide_integer.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

using Wide = UInt128;
using namespace ExtendedFormat;
// The value of the last significand bit of a subnormal, and of the smallest normal's.
constexpr int kSmallestQuantum = 1 - kBias - 63;

// A finite value as sign, integer and power of two: (-1)^negative * digits * 2^scale.
struct Unpacked
{
    bool negative;
    std::uint64_t digits;
    int scale;
};

Unpacked Unpack(SoftExtended x) { return {x.SignBit(), x.Significand(), x.Bits().Scale()}; }

// Shifts digits up until the integer bit is set, lowering scale to match; digits != 0.
void Normalize(Unpacked &u)
{
    const int shift = std::countl_zero(u.digits);
    u.digits <<= shift;
    u.scale -= shift;
}

// Rounds (m + f) * 2^scale, with f in (0, 1) when sticky and 0 otherwise, to `precision`
// significant bits, to nearest with ties to even, but to no finer quantum than 2^minQuantum.
// Returns the kept integer and its quantum: the result is kept * 2^quantum, kept below
// 2^precision (a round-up to 2^precision is renormalised).
struct Rounded
{
    std::uint64_t kept;
    int quantum;
};

Rounded RoundToBits(Wide m, int scale, bool sticky, int precision, int minQuantum)
{
    const int length = BitLength(m);
    int quantum = scale + length - precision;
    if (quantum < minQuantum)
        quantum = minQuantum;
    const int drop = quantum - scale;
    if (drop <= 0)
        return {(m << -drop).Low(), quantum};
    if (drop > 128)
        return {0, quantum};
    // kept has at most 64 bits here, and one more after a round-up.
    Wide kept = 0;
    Wide rest = m;
    if (drop < 128) {
        kept = m >> drop;
        rest = LowBits(m, drop);
    }
    const Wide half = Wide(1) << (drop - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept.Low() & 1) != 0));
    if (up) {
        kept = kept + 1;
        if ((kept >> precision) != 0) {
            kept = kept >> 1;
            ++quantum;
        }
    }
    return {kept.Low(), quantum};
}

SoftExtended Infinity(bool negative)
{
    return SoftExtended::FromBits(
        static_cast<std::uint16_t>((negative ? kSignBit : 0) | kExponentMask), kIntegerBit);
}

// The default NaN the x87 unit produces for an invalid operation: negative, quiet.
SoftExtended DefaultNan() { return SoftExtended::FromBits(0xFFFF, 0xC000000000000000ull); }

SoftExtended Zero(bool negative) { return SoftExtended::FromBits(negative ? kSignBit : 0, 0); }

// The extended value nearest to (-1)^negative * (m + f) * 2^scale.
SoftExtended RoundAndPack(bool negative, Wide m, int scale, bool sticky)
{
    if (m == 0)
        return Zero(negative);
    const Rounded r = RoundToBits(m, scale, sticky, 64, kSmallestQuantum);
    if (r.kept == 0)
        return Zero(negative);
    const int sign = negative ? kSignBit : 0;
    if ((r.kept & kIntegerBit) == 0) // subnormal: the quantum is the smallest one
        return SoftExtended::FromBits(static_cast<std::uint16_t>(sign), r.kept);
    const int biased = r.quantum + 63 + kBias;
    if (biased >= kExponentMask)
        return Infinity(negative);
    return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | biased), r.kept);
}

// A quiet NaN for an operation with a NaN operand: the first NaN operand, quieted.
SoftExtended Quiet(SoftExtended nan)
{
    return SoftExtended::FromBits(nan.SignExponent(), nan.Significand() | kQuietBit);
}

// The x87 unit's rule for a NaN operand: the NaN, quieted, its sign kept (a subtrahend's too).
// Of two NaNs a quiet one before a signalling one, then the larger significand, then the
// positive one.
SoftExtended PropagateNan(SoftExtended a, SoftExtended b)
{
    if (!a.IsNan())
        return Quiet(b);
    if (!b.IsNan())
        return Quiet(a);
    const bool quietA = (a.Significand() & kQuietBit) != 0;
    const bool quietB = (b.Significand() & kQuietBit) != 0;
    if (quietA != quietB)
        return Quiet(quietA ? a : b);
    if (a.Significand() != b.Significand())
        return Quiet(a.Significand() > b.Significand() ? a : b);
    return Quiet(a.SignBit() ? b : a);
}

bool MagnitudeLess(SoftExtended a, SoftExtended b)
{
    const int ea = a.SignExponent() & kExponentMask;
    const int eb = b.SignExponent() & kExponentMask;
    return ea != eb ? ea < eb : a.Significand() < b.Significand();
}

} // namespace

SoftExtended::SoftExtended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((1ull << 52) - 1);
    const int sign = negative ? kSignBit : 0;
    if (biased == 0x7FF) {
        // A NaN arrives quiet, as the x87 unit loads a signalling one.
        significand_ = kIntegerBit | (fraction << 11) | (fraction != 0 ? kQuietBit : 0);
        signExponent_ = static_cast<std::uint16_t>(sign | kExponentMask);
    } else if (biased == 0 && fraction == 0) {
        signExponent_ = static_cast<std::uint16_t>(sign);
    } else {
        *this = RoundAndPack(negative, biased == 0 ? fraction : fraction | (1ull << 52),
                             (biased == 0 ? 1 : biased) - 1023 - 52, false);
    }
}

SoftExtended SoftExtended::FromUnsigned(std::uint64_t value)
{
    return RoundAndPack(false, value, 0, false);
}

SoftExtended SoftExtended::FromScaled(std::uint64_t high, std::uint64_t low, int scale,
                                      bool inexact)
{
    return RoundAndPack(false, Wide::FromHalves(high, low), scale, inexact);
}

SoftExtended::operator double() const
{
    if (IsNan()) {
        const std::uint64_t bits = (SignBit() ? 1ull << 63 : 0) | 0x7FF8000000000000ull |
                                   ((significand_ >> 11) & ((1ull << 52) - 1));
        return std::bit_cast<double>(bits);
    }
    const std::uint64_t sign = SignBit() ? 1ull << 63 : 0;
    if (IsInf())
        return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
    if (significand_ == 0)
        return std::bit_cast<double>(sign);
    const Unpacked u = Unpack(*this);
    const Rounded r = RoundToBits(u.digits, u.scale, false, 53, -1074);
    if (r.kept == 0)
        return std::bit_cast<double>(sign);
    if ((r.kept >> 52) == 0) // subnormal double
        return std::bit_cast<double>(sign | r.kept);
    const int biased = r.quantum + 52 + 1023;
    if (biased >= 0x7FF)
        return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
    return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) |
                                 (r.kept & ((1ull << 52) - 1)));
}

SoftExtended operator+(SoftExtended a, SoftExtended b)
{
    if (a.IsNan() || b.IsNan())
        return PropagateNan(a, b);
    if (a.IsInf() || b.IsInf()) {
        if (a.IsInf() && b.IsInf() && a.SignBit() != b.SignBit())
            return DefaultNan();
        return a.IsInf() ? a : b;
    }
    if (a.IsZero() && b.IsZero())
        return Zero(a.SignBit() && b.SignBit());
    if (b.IsZero())
        return a;
    if (a.IsZero())
        return b;
    if (MagnitudeLess(a, b))
        std::swap(a, b);
    const Unpacked ua = Unpack(a);
    const Unpacked ub = Unpack(b);
    // a's digits with 62 bits of room below; b's aligned to them, the bits shifted out kept
    // as a sticky bit. 62 guard bits are more than the rounding ever looks at.
    const Wide am = Wide(ua.digits) << 62;
    const int scale = ua.scale - 62;
    const int shift = ub.scale - 62 - scale; // <= 0
    Wide bm = Wide(ub.digits) << 62;
    bool sticky = false;
    if (-shift >= 128) {
        bm = 0;
        sticky = true;
    } else if (shift < 0) {
        sticky = LowBits(bm, -shift) != 0;
        bm = bm >> -shift;
    }
    if (ua.negative == ub.negative)
        return RoundAndPack(ua.negative, am + bm, scale, sticky);
    // The exact difference lies in (am - bm - 1, am - bm] when bits of b were shifted out.
    Wide m = am - bm;
    if (sticky)
        m = m - 1;
    if (m == 0 && !sticky)
        return Zero(false);
    return RoundAndPack(ua.negative, m, scale, sticky);
}

SoftExtended operator-(SoftExtended a, SoftExtended b)
{
    if (a.IsNan() || b.IsNan())
        return PropagateNan(a, b);
    return a + (-b);
}

SoftExtended operator*(SoftExtended a, SoftExtended b)
{
    if (a.IsNan() || b.IsNan())
        return PropagateNan(a, b);
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsInf() || b.IsInf()) {
        if (a.IsZero() || b.IsZero())
            return DefaultNan();
        return Infinity(negative);
    }
    if (a.IsZero() || b.IsZero())
        return Zero(negative);
    const Unpacked ua = Unpack(a);
    const Unpacked ub = Unpack(b);
    return RoundAndPack(negative, Wide::Product(ua.digits, ub.digits), ua.scale + ub.scale, false);
}

SoftExtended operator/(SoftExtended a, SoftExtended b)
{
    if (a.IsNan() || b.IsNan())
        return PropagateNan(a, b);
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsInf())
        return b.IsInf() ? DefaultNan() : Infinity(negative);
    if (b.IsInf())
        return Zero(negative);
    if (b.IsZero())
        return a.IsZero() ? DefaultNan() : Infinity(negative);
    if (a.IsZero())
        return Zero(negative);
    Unpacked ua = Unpack(a);
    Unpacked ub = Unpack(b);
    Normalize(ua);
    Normalize(ub);
    // 64 quotient bits from the first division, 64 more from the remainder: 128 bits and a
    // sticky remainder, far more than one rounding needs.
    const int pre = ua.digits >= ub.digits ? 63 : 64;
    const auto first = (Wide(ua.digits) << pre).DivideBy(ub.digits);
    const auto second = Wide::FromHalves(first.remainder, 0).DivideBy(ub.digits);
    return RoundAndPack(negative, Wide::FromHalves(first.quotient.Low(), second.quotient.Low()),
                        ua.scale - pre - 64 - ub.scale, second.remainder != 0);
}

bool operator==(SoftExtended a, SoftExtended b)
{
    if (a.IsNan() || b.IsNan())
        return false;
    if (a.IsZero() && b.IsZero())
        return true;
    return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

std::partial_ordering operator<=>(SoftExtended a, SoftExtended b)
{
    if (a.IsNan() || b.IsNan())
        return std::partial_ordering::unordered;
    if (a == b)
        return std::partial_ordering::equivalent;
    if (a.SignBit() != b.SignBit())
        return a.SignBit() ? std::partial_ordering::less : std::partial_ordering::greater;
    const bool less = MagnitudeLess(a, b) != a.SignBit();
    return less ? std::partial_ordering::less : std::partial_ordering::greater;
}

SoftExtended SoftExtended::Sqrt(SoftExtended x)
{
    if (x.IsNan())
        return Quiet(x);
    if (x.IsZero())
        return x;
    if (x.SignBit())
        return DefaultNan();
    if (x.IsInf())
        return x;
    Unpacked u = Unpack(x);
    Normalize(u);
    // sqrt(M * 2^s) with s even and M of 127 or 128 bits: its integer root r has 64 bits.
    int pre = 64;
    if ((u.scale - pre) % 2 != 0)
        pre = 63;
    const Wide m = Wide(u.digits) << pre;
    const int scale = (u.scale - pre) / 2;
    constexpr std::uint64_t kLargest = ~0ull;
    // An estimate from the top half, good to about 50 bits, and one Newton step, which leaves
    // r at the integer root or one above it (r >= 2^63, so the sum has at most 66 bits).
    const double estimate = std::sqrt(static_cast<double>(m.High())) * 0x1p32;
    std::uint64_t r = estimate >= 0x1p64 ? kLargest : static_cast<std::uint64_t>(estimate);
    const Wide next = (m.DivideBy(r).quotient + r) >> 1;
    r = next.High() != 0 ? kLargest : next.Low();
    while (Wide::Product(r, r) > m)
        --r;
    while (r < kLargest && Wide::Product(r + 1, r + 1) <= m)
        ++r;
    // The root lies in [r, r + 1): its next bit is 1 when m - r^2 > r (the root is never a
    // midpoint), and the root is exact only when m = r^2.
    const Wide rest = m - Wide::Product(r, r);
    const bool half = rest > r;
    return RoundAndPack(false, (Wide(r) << 1) | (half ? 1 : 0), scale - 1, half || rest != 0);
}

SoftExtended SoftExtended::Fmod(SoftExtended x, SoftExtended y)
{
    if (x.IsNan() || y.IsNan())
        return PropagateNan(x, y);
    if (x.IsInf() || y.IsZero())
        return DefaultNan();
    if (y.IsInf() || x.IsZero() || MagnitudeLess(x, y))
        return x;
    Unpacked ux = Unpack(x);
    Unpacked uy = Unpack(y);
    Normalize(ux);
    Normalize(uy);
    // |x| >= |y|, and both digits have their top bit set, so ux.scale >= uy.scale. The
    // remainder of digits * 2^(scale difference) by y's digits, 64 bits of the shift at a time.
    int shift = ux.scale - uy.scale;
    std::uint64_t rest = ux.digits % uy.digits;
    while (shift > 0 && rest != 0) {
        const int step = shift < 64 ? shift : 64;
        rest = (Wide(rest) << step).DivideBy(uy.digits).remainder;
        shift -= step;
    }
    if (rest == 0)
        return Zero(ux.negative);
    return RoundAndPack(ux.negative, rest, uy.scale, false);
}

SoftExtended SoftExtended::NearbyInt(SoftExtended x)
{
    if (x.IsNan())
        return Quiet(x);
    if (x.IsInf() || x.IsZero())
        return x;
    const Unpacked u = Unpack(x);
    if (u.scale >= 0)
        return x;
    const Rounded r = RoundToBits(u.digits, u.scale, false, 64, 0);
    return RoundAndPack(u.negative, r.kept, r.quantum, false);
}

std::int64_t SoftExtended::Truncate(SoftExtended x)
{
    if (x.IsNan() || x.IsInf() || x.IsZero())
        return 0;
    const Unpacked u = Unpack(x);
    if (u.scale <= -64)
        return 0;
    const std::uint64_t magnitude = u.scale >= 0 ? u.digits : u.digits >> -u.scale;
    const auto value = static_cast<std::int64_t>(magnitude);
    return u.negative ? -value : value;
}
