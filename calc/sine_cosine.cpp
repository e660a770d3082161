#include "calc/sine_cosine.h"

#include "calc/wide_integer.h"

#include <algorithm>
#include <array>
#include <bit>

// How the result is found. For |x| >= 2^-32 the series
//
//     sin x = x (1 - y (1/3! - y (1/5! - y (1/7! - ...)))),   y = x^2,
//     cos x =    1 - y (1/2! - y (1/4! - y (1/6! - ...))),
//
// are evaluated by Horner's rule in fixed point: fractions in [0, 1) of N 64-bit limbs, every
// product and coefficient rounded down to a unit of 2^(-64 N). Every partial sum lies in
// (0, 1), so unsigned arithmetic does. With K terms the result is within 4 (K + 1) units of
// the true value (the bound is worked out at ErrorUnits). The rounding to 64 bits is settled
// when the bits below the last kept place lie farther than that bound from one half of it
// (Ziv's test); otherwise the evaluation is redone with more limbs: 2 (the fast path; the
// bound leaves some 2^-56 of arguments unsettled), then 4, 8 and 16.
//
// A tie (a true value exactly halfway between two extended values) cannot happen: for a
// nonzero x the sine and cosine are transcendental (Lindemann), so never a dyadic rational;
// each step of the retries therefore settles the rounding once its precision is fine enough.
// With some 2^70 arguments in the range, the nearest a result comes to a midpoint is expected
// around 2^-70 of a last place, 2^-134 relative; 1024 bits, the last step, is far past that.
// Should it still be unsettled, its rounding is returned.
//
// Below 2^-32 the results are known in closed form (see ClosedForm).

namespace {

using ExtendedFormat::kBias;
using ExtendedFormat::kExponentMask;
using ExtendedFormat::kIntegerBit;
using ExtendedFormat::kSignBit;
// The biased exponent of 1: |x| < 1 has a smaller one.
constexpr int kExponentOfOne = kBias;
// The biased exponent of 2^-32: |x| < 2^-32 has a smaller one.
constexpr int kExponentOfTiny = kBias - 32;

constexpr ExtendedBits kOne{kBias, kIntegerBit};
// The x87 unit's answer to an invalid operation: negative, quiet.
constexpr ExtendedBits kDefaultNan{0xFFFF, 0xC000000000000000ull};

// A fraction in [0, 1): the integer formed by N limbs, least significant first, times
// 2^(-64 N), "a unit".
template<int N> struct Fraction
{
    std::array<std::uint64_t, N> limb{};
};

// a - b modulo 1 (so 0 - b is 1 - b).
template<int N> constexpr Fraction<N> Subtract(const Fraction<N> &a, const Fraction<N> &b)
{
    Fraction<N> out;
    std::uint64_t borrow = 0;
    for (int i = 0; i < N; ++i) {
        const std::uint64_t d = a.limb[i] - b.limb[i];
        const std::uint64_t borrowed = a.limb[i] < b.limb[i] ? 1 : 0;
        out.limb[i] = d - borrow;
        borrow = borrowed | (d < borrow ? 1 : 0);
    }
    return out;
}

// a / d rounded down, for 0 < d < 2^32: two 32-bit digits of the quotient per limb.
template<int N> constexpr Fraction<N> DivideSmall(const Fraction<N> &a, std::uint32_t d)
{
    Fraction<N> out;
    std::uint64_t rest = 0;
    for (int i = N - 1; i >= 0; --i) {
        const std::uint64_t high = (rest << 32) | (a.limb[i] >> 32);
        rest = high % d;
        const std::uint64_t low = (rest << 32) | (a.limb[i] & 0xFFFFFFFFu);
        rest = low % d;
        out.limb[i] = ((high / d) << 32) | (low / d);
    }
    return out;
}

// Whether limbs [from, to) are all 0.
template<int N> constexpr bool ZeroLimbs(const Fraction<N> &a, int from, int to)
{
    return std::all_of(a.limb.begin() + from, a.limb.begin() + to,
                       [](std::uint64_t limb) { return limb == 0; });
}

// The product a b rounded down to a unit: the whole 2N-limb product, its upper half kept.
template<int N> Fraction<N> Multiply(const Fraction<N> &a, const Fraction<N> &b)
{
    if constexpr (N == 2) {
        // The fast path's product, written out: the four partial products by columns of 64
        // bits, the lowest column only for its carry.
        const Product128 p00 = MultiplyFull(a.limb[0], b.limb[0]);
        const Product128 p01 = MultiplyFull(a.limb[0], b.limb[1]);
        const Product128 p10 = MultiplyFull(a.limb[1], b.limb[0]);
        const Product128 p11 = MultiplyFull(a.limb[1], b.limb[1]);
        std::uint64_t column = p00.high + p01.low;
        std::uint64_t carry = column < p00.high ? 1 : 0;
        column += p10.low;
        carry += column < p10.low ? 1 : 0;
        Fraction<2> out;
        out.limb[0] = p01.high + carry;
        carry = out.limb[0] < carry ? 1 : 0;
        out.limb[0] += p10.high;
        carry += out.limb[0] < p10.high ? 1 : 0;
        out.limb[0] += p11.low;
        carry += out.limb[0] < p11.low ? 1 : 0;
        out.limb[1] = p11.high + carry;
        return out;
    }
    Fraction<2 * N> full;
    for (int i = 0; i < N; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < N; ++j) {
            // a[i] b[j] + full[i + j] + carry < 2^128: the high half takes both carries.
            const Product128 p = MultiplyFull(a.limb[i], b.limb[j]);
            std::uint64_t low = p.low + full.limb[i + j];
            std::uint64_t high = p.high + (low < p.low ? 1 : 0);
            low += carry;
            high += low < carry ? 1 : 0;
            full.limb[i + j] = low;
            carry = high;
        }
        full.limb[i + N] = carry;
    }
    Fraction<N> out;
    std::copy(full.limb.begin() + N, full.limb.end(), out.limb.begin());
    return out;
}

// The N + 1 limbs of a m: a fraction of N limbs times a 64-bit integer, exactly.
template<int N> Fraction<N + 1> MultiplyBy(const Fraction<N> &a, std::uint64_t m)
{
    Fraction<N + 1> out;
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i) {
        const Product128 p = MultiplyFull(a.limb[i], m);
        out.limb[i] = p.low + carry;
        carry = p.high + (out.limb[i] < carry ? 1 : 0);
    }
    out.limb[N] = carry;
    return out;
}

template<int N> void ShiftLeftOne(Fraction<N> &a)
{
    for (int i = N - 1; i > 0; --i)
        a.limb[i] = (a.limb[i] << 1) | (a.limb[i - 1] >> 63);
    a.limb[0] <<= 1;
}

// The lower N limbs of a.
template<int N> Fraction<N> LowerLimbs(const Fraction<N + 1> &a)
{
    Fraction<N> out;
    std::copy(a.limb.begin(), a.limb.begin() + N, out.limb.begin());
    return out;
}

// The smallest j with j! >= 2^bits, from a lower bound of the bits of j!.
constexpr int FactorialReaching(int bits)
{
    int j = 1;
    for (int sum = 0; sum < bits;) {
        ++j;
        sum += std::bit_width(static_cast<unsigned>(j)) - 1;
    }
    return j;
}

// 1/j! for j = 2, 3, ... rounded down to a unit, up to the last one that is not 0. Each is
// short of the true value by less than 1.5 units: 1/2! is exact, and each division by j >= 3
// adds less than a unit to a shortfall divided by j. The first one rounded to 0 is therefore
// below 1.5 units, and so is every true term after it.
template<int N> struct InverseFactorials
{
    // 1/j! for this j is below half a unit: rounded down, it is 0.
    static constexpr int kCapacity = FactorialReaching(64 * N + 1) + 1;
    std::array<Fraction<N>, kCapacity> value{};
    int last = 0;
};

template<int N> constexpr InverseFactorials<N> MakeInverseFactorials()
{
    InverseFactorials<N> f;
    f.value[2].limb[N - 1] = kIntegerBit;
    int j = 2;
    for (; j + 1 < f.kCapacity; ++j) {
        const Fraction<N> next = DivideSmall(f.value[j], static_cast<std::uint32_t>(j + 1));
        if (ZeroLimbs(next, 0, N))
            break;
        f.value[j + 1] = next;
    }
    f.last = j;
    return f;
}

template<int N> const InverseFactorials<N> &InverseFactorialsOf()
{
    if constexpr (N == 2) {
        static constexpr InverseFactorials<2> fast = MakeInverseFactorials<2>();
        return fast;
    } else {
        static const InverseFactorials<N> slow = MakeInverseFactorials<N>();
        return slow;
    }
}

// y = x^2 rounded down to a unit, for x = m 2^(biased - 16383 - 63), 2^-32 <= x < 1: m^2 is
// exact in 128 bits and is shifted into place, y < 1 fitting in the N limbs.
template<int N> Fraction<N> SquareOf(std::uint64_t m, int biased)
{
    const Product128 square = MultiplyFull(m, m);
    const int shift = 2 * (biased - kBias - 63) + 64 * N;
    Fraction<N> y{};
    if (shift < 0) { // two limbs only, and at most 62 bits below
        const int right = -shift;
        y.limb[0] = (square.low >> right) | (square.high << (64 - right));
        y.limb[1] = square.high >> right;
        return y;
    }
    const int limb = shift / 64;
    const int bit = shift % 64;
    y.limb[limb] = square.low << bit;
    if (limb + 1 < N)
        y.limb[limb + 1] = (bit == 0 ? 0 : square.low >> (64 - bit)) | (square.high << bit);
    if (bit != 0 && limb + 2 < N)
        y.limb[limb + 2] = square.high >> (64 - bit);
    return y;
}

// The sum c_j - y (c_{j+2} - y (c_{j+4} - ...)) over every other inverse factorial from
// `first` to the last nonzero one, and the number of terms.
template<int N> struct Series
{
    Fraction<N> sum;
    int terms;
};

template<int N> Series<N> AlternatingSeries(const Fraction<N> &y, int first)
{
    const InverseFactorials<N> &f = InverseFactorialsOf<N>();
    int j = (f.last - first) % 2 == 0 ? f.last : f.last - 1;
    Series<N> out{f.value[j], 1};
    for (j -= 2; j >= first; j -= 2, ++out.terms)
        out.sum = Subtract(f.value[j], Multiply(y, out.sum));
    return out;
}

// How far 1 - y s, as computed, may lie from the true 1 - y S, in units, for the alternating
// series S of `terms` terms (each term below the one before, every partial sum in (0, 1/2]):
// - the first (innermost) coefficient is short by less than 1.5 units;
// - each further step c - y t adds less than 1.5 (its coefficient) + 1 (the product's rounding
//   down) + 1 (y is short by less than a unit, times t < 1) to the error of t, which y < 1
//   does not enlarge: 3.5 units a step, under 3.5 K in all;
// - the terms left out sum to less than the first of them, below 1.5 units (see
//   InverseFactorials);
// - the last product y s adds 1 + 1 more.
// In all less than 3.5 (K + 1), rounded up to 4 (K + 1).
constexpr std::uint64_t ErrorUnits(int terms) { return 4 * static_cast<std::uint64_t>(terms + 1); }

// The rounding of a significand and the fraction of its last place below it (`rest`, C limbs
// as a fraction of a unit of the significand), when an error below bound * 2^(64 limb) units
// of rest cannot change it: rest lies farther than that from one half.
struct Rounding
{
    std::uint64_t significand;
    bool carry; // rounded up past 2^64 - 1: the significand is 2^63 of the next binade
    bool decided;
};

template<int C>
Rounding RoundNearest(std::uint64_t significand, const Fraction<C> &rest, std::uint64_t bound,
                      int limb)
{
    const bool up = (rest.limb[C - 1] & kIntegerBit) != 0;
    // |rest - 1/2|, then whether it exceeds the bound.
    Fraction<C> distance = rest;
    if (up) {
        distance.limb[C - 1] &= ~kIntegerBit;
    } else {
        Fraction<C> half;
        half.limb[C - 1] = kIntegerBit;
        distance = Subtract(half, rest);
    }
    const std::uint64_t at = distance.limb[limb];
    const bool farther = !ZeroLimbs(distance, limb + 1, C) || at > bound ||
                         (at == bound && !ZeroLimbs(distance, 0, limb));
    if (!up)
        return {significand, false, farther};
    if (significand == ~0ull)
        return {kIntegerBit, true, farther};
    return {significand + 1, false, farther};
}

struct Evaluated
{
    std::uint64_t significand;
    int biased;
    bool decided;
};

// sin |x| for x = m 2^(biased - 16383 - 63), 2^-32 <= |x| < 1.
template<int N> Evaluated SineAt(std::uint64_t m, int biased)
{
    const Fraction<N> y = SquareOf<N>(m, biased);
    const Series<N> t = AlternatingSeries<N>(y, 3);
    const Fraction<N> s = Subtract(Fraction<N>{}, Multiply(y, t.sum)); // 1 - y t, in (0.84, 1)
    // p = m s: sin |x| = p 2^(biased - 16383 - 63 - 64 N), the top bit of p at 64 N + 63 or
    // one lower.
    Fraction<N + 1> p = MultiplyBy(s, m);
    int exponent = biased;
    if ((p.limb[N] & kIntegerBit) == 0) {
        ShiftLeftOne(p);
        --exponent;
    }
    // The error of s, times m < 2^64, and doubled by the shift: below 2 ErrorUnits 2^64 units
    // of the fraction below the significand.
    const Rounding r = RoundNearest(p.limb[N], LowerLimbs<N>(p), 2 * ErrorUnits(t.terms), 1);
    return {r.significand, exponent + (r.carry ? 1 : 0), r.decided};
}

// cos x for x = m 2^(biased - 16383 - 63), 2^-32 <= |x| < 1.
template<int N> Evaluated CosineAt(std::uint64_t m, int biased)
{
    const Fraction<N> y = SquareOf<N>(m, biased);
    const Series<N> t = AlternatingSeries<N>(y, 2);
    // 1 - y t, in (0.54, 1): its top limb is the significand of a value in [1/2, 1).
    const Fraction<N> c = Subtract(Fraction<N>{}, Multiply(y, t.sum));
    const Rounding r = RoundNearest(c.limb[N - 1], LowerLimbs<N - 1>(c), ErrorUnits(t.terms), 0);
    return {r.significand, kBias - 1 + (r.carry ? 1 : 0), r.decided};
}

enum class Function
{
    Sine,
    Cosine
};

template<int N> Evaluated EvaluateAt(Function f, std::uint64_t m, int biased)
{
    return f == Function::Sine ? SineAt<N>(m, biased) : CosineAt<N>(m, biased);
}

Evaluated EvaluateWith(int limbs, Function f, std::uint64_t m, int biased)
{
    switch (limbs) {
    case 2:
        return EvaluateAt<2>(f, m, biased);
    case 4:
        return EvaluateAt<4>(f, m, biased);
    case 8:
        return EvaluateAt<8>(f, m, biased);
    default:
        return EvaluateAt<16>(f, m, biased);
    }
}

// The answers that need no series: NaNs, infinities, arguments outside the range, and
// |x| < 2^-32.
//
// For 0 < |x| < 2^-32, sin x lies below |x| by less than |x|^3/6, less than a quarter of the
// gap to the next extended value below (at least 2^-64 |x|, as |x|^2 < 2^-64): it rounds to x.
// cos x lies below 1 by less than x^2/2 < 2^-65, half the gap to 1 - 2^-64: it rounds to 1.
// Subnormals are tinier still, the zeros exact.
struct Closed
{
    bool found;
    ExtendedBits value;
};

Closed ClosedForm(Function f, ExtendedBits x)
{
    const int biased = x.signExponent & kExponentMask;
    if (biased == kExponentMask) {
        if ((x.significand << 1) == 0) // an infinity
            return {true, kDefaultNan};
        return {true, {x.signExponent, x.significand | (1ull << 62)}};
    }
    // Outside the range, or an unnormal (an exponent without the integer bit), which the x87
    // unit refuses as an invalid operand.
    if (biased >= kExponentOfOne || (biased != 0 && (x.significand & kIntegerBit) == 0))
        return {true, kDefaultNan};
    if (biased < kExponentOfTiny) {
        if (f == Function::Cosine)
            return {true, kOne};
        // A pseudo-denormal (no exponent, but the integer bit) is the smallest normal exponent's
        // value: written so, as the x87 unit writes its results.
        if (biased == 0 && (x.significand & kIntegerBit) != 0)
            return {true, {static_cast<std::uint16_t>(x.signExponent | 1), x.significand}};
        return {true, x};
    }
    return {false, {}};
}

RoundingAttempt Attempt(Function f, ExtendedBits x, int limbs)
{
    const Closed closed = ClosedForm(f, x);
    if (closed.found)
        return {closed.value, true};
    const Evaluated e = EvaluateWith(limbs, f, x.significand, x.signExponent & kExponentMask);
    const std::uint16_t sign = f == Function::Sine ? x.signExponent & kSignBit : 0;
    return {{static_cast<std::uint16_t>(sign | e.biased), e.significand}, e.decided};
}

ExtendedBits Rounded(Function f, ExtendedBits x)
{
    RoundingAttempt a{};
    for (int limbs : kWorkingLimbs) {
        a = Attempt(f, x, limbs);
        if (a.decided)
            break;
    }
    return a.value;
}

} // namespace

ExtendedBits RoundedSine(ExtendedBits x) { return Rounded(Function::Sine, x); }
ExtendedBits RoundedCosine(ExtendedBits x) { return Rounded(Function::Cosine, x); }

RoundingAttempt RoundedSineAt(ExtendedBits x, int limbs)
{
    return Attempt(Function::Sine, x, limbs);
}
RoundingAttempt RoundedCosineAt(ExtendedBits x, int limbs)
{
    return Attempt(Function::Cosine, x, limbs);
}
