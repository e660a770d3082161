#include "calc/decimal_writing.h"

#include "calc/exact/big_integer.h"
#include "calc/exact/wide_integer.h"

#include <array>
#include <bit>
#include <vector>

namespace {

constexpr std::uint64_t kTenTo17 = 100000000000000000ull;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ull;

// 10^k is taken apart as 10^(28 a) * 5^b * 2^b with 0 <= b < 28: 5^b is exact in 64 bits,
// and 10^(28 a) comes from a table of 128-bit significands.
constexpr int kStep = 28;

constexpr std::array<std::uint64_t, kStep> kPowersOfFive = [] {
    std::array<std::uint64_t, kStep> out{};
    std::uint64_t five = 1;
    for (int b = 0; b < kStep; ++b, five *= 5)
        out[b] = five;
    return out;
}();

// The steps a of the table: 10^k for the decimal exponents k that the extended range needs,
// from the largest value (k = 18 - 4932 - 1) to the smallest subnormal (k = 18 + 4950).
constexpr int kLowestStep = -176;
constexpr int kHighestStep = 177;

// 10^(28 a) lies in [significand, significand + 1) * 2^exponent; exact when it equals the
// lower end.
struct PowerOfTen
{
    UInt128 significand; // 2^127 <= significand < 2^128
    int exponent;
    bool exact;
};

// The top 128 bits of n, cut off (not rounded), with their power of two.
PowerOfTen TopBits(const BigInteger &n, int scale)
{
    const int length = n.BitLength();
    if (length <= 128) {
        const UInt128 all = UInt128::FromHalves(n.BitsFrom(64), n.BitsFrom(0));
        return {all << (128 - length), scale + length - 128, true};
    }
    const int low = length - 128;
    return {UInt128::FromHalves(n.BitsFrom(low + 64), n.BitsFrom(low)), scale + low,
            !n.AnyBitBelow(low)};
}

// The steps lowest (< 0) to highest, worked out exactly: the positive powers as they are, the
// negative ones as floor(2^B / 10^(28 |a|)) * 2^-B, cut to 128 bits, which stays below
// 10^(28 a) by less than one unit of the significand's last place. 2^B / 10^(28 |lowest|)
// has more than 128 bits.
std::vector<PowerOfTen> WorkOutPowers(int lowest, int highest)
{
    std::vector<PowerOfTen> out(static_cast<std::size_t>(highest - lowest + 1));
    BigInteger power(1);
    for (int a = 0; a <= highest; ++a) {
        out[a - lowest] = TopBits(power, 0);
        power.MultiplyByPowerOfTen(kStep);
    }
    const int bits = 94 * -lowest + 129; // 10^28 has 93.02 bits
    BigInteger reciprocal(1);
    reciprocal.ShiftLeft(bits);
    for (int a = -1; a >= lowest; --a) {
        reciprocal.DivideSmall(1000000000u);
        reciprocal.DivideSmall(1000000000u);
        reciprocal.DivideSmall(1000000000u);
        reciprocal.DivideSmall(10u);
        out[a - lowest] = TopBits(reciprocal, -bits);
        out[a - lowest].exact = false;
    }
    return out;
}

// Worked out at the first use.
const PowerOfTen &PowerOfTenStep(int a)
{
    static const std::vector<PowerOfTen> table = WorkOutPowers(kLowestStep, kHighestStep);
    return table[a - kLowestStep];
}

constexpr int FloorDivide(int k, int step) { return k >= 0 ? k / step : -((-k + step - 1) / step); }

constexpr bool InTable(int k)
{
    return FloorDivide(k, kStep) >= kLowestStep && FloorDivide(k, kStep) <= kHighestStep;
}

// The integer nearest to m * 2^e * 10^k (m != 0), ties to even, by exact big-integer
// arithmetic; the result is below 2^64.
std::uint64_t NearestExact(std::uint64_t m, int e, int k)
{
    BigInteger numerator(m);
    BigInteger denominator(1);
    if (k >= 0)
        numerator.MultiplyByPowerOfTen(k);
    else
        denominator.MultiplyByPowerOfTen(-k);
    if (e >= 0)
        numerator.ShiftLeft(e);
    else
        denominator.ShiftLeft(-e);
    std::uint64_t nearest = numerator.DivideBy(denominator).Low();
    numerator.ShiftLeft(1); // twice the remainder, against the denominator
    if (denominator < numerator || (numerator == denominator && (nearest & 1) != 0))
        ++nearest;
    return nearest;
}

// y = m * 2^e * 10^k from the table, for m >= 2^63 and 10^17 <= y < 2 10^18: the integer part of an
// approximation from below and how y rounds. The approximation q * 2^-s is exact where the table's
// power is; elsewhere y lies in [q, q + p) * 2^-s, p = m 5^b, and the rounding is decided unless a
// midpoint lies in that interval.
struct Scaled
{
    std::uint64_t integer;
    enum
    {
        Down,
        Up,
        Tie,
        Undecided
    } rounding;
};

Scaled ScaleByPowerOfTen(std::uint64_t m, int e, int k)
{
    const int a = FloorDivide(k, kStep);
    const int b = k - a * kStep;
    const PowerOfTen &power = PowerOfTenStep(a);
    const UInt128 p = UInt128::Product(m, kPowersOfFive[b]); // below 2^127
    const WideProduct q = MultiplyFull(p, power.significand);
    // q has 191 to 255 bits and the integer part 57 to 61: the point lies 130 to 198 bits up,
    // in q's upper half.
    const int point = -(e + b + power.exponent) - 128;
    const std::uint64_t integer = (q.high >> point).Low();
    const UInt128 fractionHigh = LowBits(q.high, point);
    const UInt128 halfHigh = UInt128(1) << (point - 1);
    // The fraction (fractionHigh, q.low) against one half, (halfHigh, 0).
    const bool aboveHalf = fractionHigh > halfHigh || (fractionHigh == halfHigh && q.low != 0);
    if (power.exact) {
        if (aboveHalf)
            return {integer, Scaled::Up};
        return {integer, fractionHigh == halfHigh ? Scaled::Tie : Scaled::Down};
    }
    if (aboveHalf) // the true fraction is larger still, or y has reached the next integer
        return {integer, Scaled::Up};
    const UInt128 lowEnd = q.low + p;
    const UInt128 highEnd = fractionHigh + (lowEnd < q.low ? 1 : 0);
    if (highEnd < halfHigh || (highEnd == halfHigh && lowEnd == 0))
        return {integer, Scaled::Down};
    return {integer, Scaled::Undecided};
}

EighteenDigits Nearest(std::uint64_t significand, int exponent2, bool exactOnly)
{
    const int shift = std::countl_zero(significand);
    const std::uint64_t m = significand << shift;
    const int e = exponent2 - shift;
    // 2^(e+63) <= v < 2^(e+64): X is X0 or X0 + 1, and y = v * 10^(18 - X0) lies in
    // [10^17, 2 10^18).
    int x = FloorLog10OfPowerOfTwo(e + 63) + 1;
    std::uint64_t n = 0;
    if (exactOnly || !InTable(18 - x) || !InTable(17 - x)) {
        n = NearestExact(m, e, 18 - x);
        if (n >= kTenTo18) {
            ++x;
            n = NearestExact(m, e, 18 - x);
        }
    } else {
        Scaled y = ScaleByPowerOfTen(m, e, 18 - x);
        if (y.integer >= kTenTo18) {
            ++x;
            y = ScaleByPowerOfTen(m, e, 18 - x);
        }
        n = y.integer;
        switch (y.rounding) {
        case Scaled::Up:
            ++n;
            break;
        case Scaled::Tie:
            n += n & 1;
            break;
        case Scaled::Undecided:
            n = NearestExact(m, e, 18 - x);
            break;
        case Scaled::Down:
            break;
        }
    }
    if (n == kTenTo18) {
        n = kTenTo17;
        ++x;
    }
    return {n, x};
}

} // namespace

EighteenDigits NearestEighteenDigits(std::uint64_t significand, int exponent2)
{
    return Nearest(significand, exponent2, false);
}

EighteenDigits NearestEighteenDigitsExact(std::uint64_t significand, int exponent2)
{
    return Nearest(significand, exponent2, true);
}
