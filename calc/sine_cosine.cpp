#include "calc/sine_cosine.h"

#include "calc/exact/fixed_point.h"

#include <algorithm>
#include <array>
#include <bit>

// How the result is found. For |x| >= 2^-32 the series
//
//     sin x = x (1 - y (1/3! - y (1/5! - y (1/7! - ...)))),   y = x^2,
//     cos x =    1 - y (1/2! - y (1/4! - y (1/6! - ...))),
//
// are evaluated by Horner's rule in fixed point (calc/exact/fixed_point.h): fractions in [0, 1) of
// n 64-bit limbs, every product and coefficient rounded down to within a few units of 2^(-64 n).
// Every partial sum lies in (0, 1), so unsigned arithmetic does. ErrorBoundEighths works out
// how far the result may lie from the true value. The rounding to 64 bits is settled when the
// bits below the last kept place lie at least that far from one half of it (Ziv's test): the
// true value then lies on the same side of the midpoint, and rounds the same way.
//
// From 2^-6 up the fast path splits x at a point of a table instead (SplitAt, below): the
// same test settles it, on a bound of its own.
//
// Otherwise the evaluation is redone with twice the limbs: 2 (the fast path; some 2^-59 of the
// arguments are left unsettled), 4, 8, 16, and so on without end. The loop ends for every
// argument: for a nonzero x the sine and cosine are transcendental (Lindemann), so the true
// value lies some distance delta > 0 from the midpoint, while the bound at n limbs, below
// (n + 1) (64 n + 1) units of 2^(-64 n) (at most 64 n steps), falls below delta once n is
// large enough; the rounding is then settled. No rounding is returned unsettled. (With some 2^70
// arguments in the range, the nearest a result comes to a midpoint is expected around 2^-70 of a
// last place, which 4 limbs settle; 8 and more are never expected to be needed.)
//
// Below 2^-32 the results are known in closed form (see ClosedForm).

namespace {

using ExtendedFormat::kBias;
using ExtendedFormat::kExponentMask;
using ExtendedFormat::kIntegerBit;
using ExtendedFormat::kSignBit;
using FixedPoint::FixedLimbs;
using FixedPoint::Limbs;
// The biased exponent of 1: |x| < 1 has a smaller one.
constexpr int kExponentOfOne = kBias;
// The biased exponent of 2^-32: |x| < 2^-32 has a smaller one.
constexpr int kExponentOfTiny = kBias - 32;

constexpr ExtendedBits kOne{kBias, kIntegerBit};
// The x87 unit's answer to an invalid operation: negative, quiet.
constexpr ExtendedBits kDefaultNan{0xFFFF, 0xC000000000000000ull};

// The fast precision.
constexpr std::size_t kFastLimbs = 2;
using FastLimbs = FixedLimbs<kFastLimbs>;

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

// 1/j! for j = 2, 3, ... up to the last one not 0, rounded down to a unit: 1/2 divided by 3,
// 4, ..., j in turn, which gives floor(2^(64 n) / j!) exactly, short by less than a unit. The
// first one rounded to 0 is below a unit, and so is every true one after it.
template<class L> struct InverseFactorials
{
    static constexpr bool kFixed = !std::is_same_v<L, Limbs>;
    // 1/j! for this j is below a unit, for the fixed size.
    static constexpr int kCapacity =
        kFixed ? FactorialReaching(64 * static_cast<int>(FixedPoint::kFixedSize<L>)) + 1 : 0;
    std::conditional_t<kFixed, std::array<L, kCapacity>, std::vector<L>> value{};
    std::conditional_t<kFixed, std::array<int, kCapacity>, std::vector<int>> bits{};
    int last = 0;
};

template<class L> constexpr InverseFactorials<L> MakeInverseFactorials(std::size_t limbs)
{
    InverseFactorials<L> f;
    L half{};
    if constexpr (!InverseFactorials<L>::kFixed) {
        half.assign(limbs, 0);
        const int capacity = FactorialReaching(64 * static_cast<int>(limbs)) + 1;
        f.value.assign(static_cast<std::size_t>(capacity), half);
        f.bits.assign(static_cast<std::size_t>(capacity), 0);
    }
    half[limbs - 1] = kIntegerBit;
    f.value[2] = half;
    f.bits[2] = FixedPoint::BitLength(half);
    int j = 2;
    for (; j + 1 < static_cast<int>(f.value.size()); ++j) {
        const L next = FixedPoint::DivideSmall(f.value[j], static_cast<std::uint32_t>(j + 1));
        if (FixedPoint::UsedLimbs(next) == 0)
            break;
        f.value[j + 1] = next;
        f.bits[j + 1] = FixedPoint::BitLength(next);
    }
    f.last = j;
    return f;
}

// Horner's steps for the series whose coefficients are 1/first!, 1/(first + 2)!, ...: every
// coefficient not 0 when y >= 1/2, and for y < 2^-z (z >= 1) only as many as bring the first
// one left out, times y to its place, below 1/8 unit: y^(L + 1) / (first + 2 L)! with
// 1/(first + 2 L)! below 2^bits units.
template<class L> constexpr int HornerSteps(const InverseFactorials<L> &f, int first, int z)
{
    int steps = 0;
    for (int j = first; j <= f.last; j += 2, ++steps)
        if (z > 0 && z * (steps + 1) >= f.bits[j] + 3)
            return steps;
    return steps;
}

// The fast precision's coefficients and its steps for each z, worked out by the compiler.
constexpr InverseFactorials<FastLimbs> kFastFactorials =
    MakeInverseFactorials<FastLimbs>(kFastLimbs);

struct FastSteps
{
    std::array<std::uint8_t, 64> sine;
    std::array<std::uint8_t, 64> cosine;
};
constexpr FastSteps kFastSteps = [] {
    FastSteps out{};
    for (int z = 0; z < 64; ++z) {
        out.sine[z] = static_cast<std::uint8_t>(HornerSteps(kFastFactorials, 3, z));
        out.cosine[z] = static_cast<std::uint8_t>(HornerSteps(kFastFactorials, 2, z));
    }
    return out;
}();

enum class Function
{
    Sine,
    Cosine
};

// y = x^2 rounded down to a unit, for x = m 2^(biased - 16383 - 63), 2^-32 <= x < 1: m^2 is
// exact in 128 bits and is shifted into place, y < 1 fitting in the n limbs.
template<class L> [[gnu::always_inline]] inline L SquareOf(std::uint64_t m, int biased, L y)
{
    const int n = static_cast<int>(y.size());
    const Product128 square = MultiplyFull(m, m);
    const int shift = 2 * (biased - kBias - 63) + 64 * n;
    if (shift < 0) { // two limbs only, and at most 62 bits below
        const int right = -shift;
        y[0] = (square.low >> right) | (square.high << (64 - right));
        y[1] = square.high >> right;
        return y;
    }
    const int limb = shift / 64;
    const int bit = shift % 64;
    y[limb] = square.low << bit;
    if (limb + 1 < n)
        y[limb + 1] = (bit == 0 ? 0 : square.low >> (64 - bit)) | (square.high << bit);
    if (bit != 0 && limb + 2 < n)
        y[limb + 2] = square.high >> (64 - bit);
    return y;
}

// y (5/8 as the top limb): below it the error shrinks geometrically with the steps.
constexpr std::uint64_t kFiveEighths = 0xA000000000000000ull;

// How far r = 1 - y t, as computed, may lie from the true value, in eighths of a unit, for
// `steps` steps of Horner's rule on the coefficients c_1 = 1/first!, c_2 = 1/(first + 2)!,
// .... With y rounded down by e < 1 unit, c_k by g_k < 1, each product short by p_k < q
// units (FixedPoint::ShortProduct), t_k the computed partial sums (t_k <= c_k) and d_k their
// errors (d_0 that of r, where g_0 = 0):
//
//     d_k = (p_k + e t_(k+1)) - g_k - y d_(k+1),    0 <= p_k + e t_(k+1) < q + c_(k+1),
//
// so d_0 = sum of (-y)^k (p_k + e t_(k+1) - g_k): the positive parts count at even k, the
// negative ones (g_k < 1) at odd k, and the other way round for -d_0. The innermost partial
// sum is its coefficient, short by less than a unit, and the terms left out are below a unit
// (all coefficients kept) or bring less than 1/8 unit to r (HornerSteps). For y < Y < 1:
//
//     |d_0| < (q + Y) / (1 - Y^2) + c_1 + Y^2 c_3 / (1 - Y^2) + 1/8,
//
// and for any y < 1, below (q + c_1) (steps + 1) + 1/8. The keys' angles, |x| <= pi/4 and an
// ulp or two, have y < 0.617 < Y = 5/8: with q = 2 (2 limbs) 4.60 units for the sine and 4.93
// for the cosine; with q = 3 (4 limbs and more: y is exact there and has 3 limbs at most),
// 6.24 and 6.57. The Y^2 c_3 term is below 1/1000, and 2/117 eighths covers it.
constexpr std::uint64_t ErrorBoundEighths(Function f, std::uint64_t q, bool belowFiveEighths,
                                          int steps)
{
    if (belowFiveEighths) // 8 (64 q + 40) / 39 + 8 c_1 + 1 + 2/117, rounded up
        return (1536 * q + (f == Function::Sine ? 1235 : 1547) + 116) / 117;
    // (8 q + 8 c_1) (steps + 1) + 1 with 8 c_1 = 4/3 or 4, rounded up.
    return (8 * q + (f == Function::Sine ? 2 : 4)) * static_cast<std::uint64_t>(steps + 1) + 1;
}

// The bound q on the shortfall of ShortProduct(y, t): one more than the nonzero limbs of y
// below its top one.
template<class L> std::uint64_t ProductShortfall(const L &y)
{
    std::uint64_t q = 1;
    for (std::size_t k = 0; k + 1 < y.size(); ++k)
        q += y[k] != 0 ? 1 : 0;
    return q;
}

// r = 1 - y t for the series of f, and its error bound.
template<class L> struct Series
{
    L value;
    std::uint64_t boundEighths;
};

// c_j - y t, for a partial sum t of the coefficients after c_j. A partial sum is at most its
// coefficient: where the coefficients fit in the low limb, so does t, and the product of the
// fixed size takes one limb of it, else all of them.
template<class L>
[[gnu::always_inline]] inline L HornerStep(const InverseFactorials<L> &c, int j, const L &y,
                                           const L &t)
{
    if constexpr (InverseFactorials<L>::kFixed) {
        constexpr std::size_t n = FixedPoint::kFixedSize<L>;
        if (c.bits[j + 2] <= 64)
            return FixedPoint::Subtract(c.value[j], FixedPoint::ShortProductUsing<1>(y, t));
        return FixedPoint::Subtract(c.value[j], FixedPoint::ShortProductUsing<n>(y, t));
    } else {
        return FixedPoint::Subtract(c.value[j], FixedPoint::ShortProduct(y, t));
    }
}

template<class L>
Series<L> EvaluateSeries(Function f, const InverseFactorials<L> &c, const L &y, int steps)
{
    const int first = f == Function::Sine ? 3 : 2;
    int j = first + 2 * (steps - 1);
    L t = c.value[j];
    for (j -= 2; j >= first; j -= 2)
        t = HornerStep(c, j, y, t);
    const L r = FixedPoint::Subtract(FixedPoint::ZeroLike(y), FixedPoint::ShortProduct(y, t));
    const bool below = y[y.size() - 1] < kFiveEighths;
    return {r, ErrorBoundEighths(f, ProductShortfall(y), below, steps)};
}

template<class L> int StepsFor(Function f, const InverseFactorials<L> &c, const L &y)
{
    const int z = std::countl_zero(y[y.size() - 1]); // y < 2^-z; y >= 2^-64, so z < 64
    if constexpr (InverseFactorials<L>::kFixed)
        return f == Function::Sine ? kFastSteps.sine[z] : kFastSteps.cosine[z];
    else
        return HornerSteps(c, f == Function::Sine ? 3 : 2, z);
}

// The rounding of a significand and the fraction of its last place below it: `rest`, limbs
// [0, top) of a fraction (a unit of rest is one of it). Settled when |rest - 1/2| is at least
// the bound on its error, 128 bits of units.
struct Rounding
{
    std::uint64_t significand;
    bool carry; // rounded up past 2^64 - 1: the significand is 2^63 of the next binade
    bool decided;
};

template<class L>
[[gnu::always_inline]] inline Rounding RoundNearest(std::uint64_t significand, L rest,
                                                    std::size_t top, Product128 bound)
{
    // The fraction has at least one limb; said so, as GCC 14 otherwise warns of rest[-1].
    if (top == 0)
        __builtin_unreachable();
    const bool up = (rest[top - 1] & kIntegerBit) != 0;
    // |rest - 1/2|: the fraction below the half's place if up, else 1/2 less it.
    L distance = FixedPoint::ZeroLike(rest);
    if (up) {
        rest[top - 1] &= ~kIntegerBit;
        distance = rest;
    } else {
        L half = FixedPoint::ZeroLike(rest);
        half[top - 1] = kIntegerBit;
        distance = FixedPoint::Subtract(half, rest);
    }
    bool atLeast = false;
    for (std::size_t k = 2; k < top; ++k)
        atLeast = atLeast || distance[k] != 0;
    const std::uint64_t high = top > 1 ? distance[1] : 0;
    atLeast = atLeast || high > bound.high || (high == bound.high && distance[0] >= bound.low);
    if (!up)
        return {significand, false, atLeast};
    if (significand == ~0ull)
        return {kIntegerBit, true, atLeast};
    return {significand + 1, false, atLeast};
}

struct Evaluated
{
    std::uint64_t significand;
    int biased;
    bool decided;
};

template<class L> struct Precision
{
    const InverseFactorials<L> &factorials;
    L zero;
};

// sin |x| / |x| or cos x, for x = m 2^(biased - 16383 - 63), 2^-32 <= |x| < 1.
template<class L> Series<L> SeriesAt(Function f, const Precision<L> &p, std::uint64_t m, int biased)
{
    const L y = SquareOf(m, biased, p.zero);
    return EvaluateSeries(f, p.factorials, y, StepsFor(f, p.factorials, y));
}

// Both series on one y, their steps interleaved: two independent chains of products, which
// the processor overlaps. The same values as SeriesAt's.
template<class L> struct BothSeries
{
    Series<L> sine;
    Series<L> cosine;
};

template<class L> BothSeries<L> BothSeriesAt(const Precision<L> &p, std::uint64_t m, int biased)
{
    const InverseFactorials<L> &c = p.factorials;
    const L y = SquareOf(m, biased, p.zero);
    const int sineSteps = StepsFor(Function::Sine, c, y);
    const int cosineSteps = StepsFor(Function::Cosine, c, y);
    // The sine's coefficients are 1/js!, js = 3, 5, ..., the cosine's 1/jc!, jc = 2, 4, ...: the
    // chain with more steps to go first, until both have as many, then both in each round.
    int js = 3 + 2 * (sineSteps - 1);
    int jc = 2 + 2 * (cosineSteps - 1);
    L s = c.value[js];
    L t = c.value[jc];
    for (; js - 3 > jc - 2; js -= 2)
        s = HornerStep(c, js - 2, y, s);
    for (; jc - 2 > js - 3; jc -= 2)
        t = HornerStep(c, jc - 2, y, t);
    for (; js > 3; js -= 2, jc -= 2) {
        s = HornerStep(c, js - 2, y, s);
        t = HornerStep(c, jc - 2, y, t);
    }
    const L zero = FixedPoint::ZeroLike(y);
    const std::uint64_t q = ProductShortfall(y);
    const bool below = y[y.size() - 1] < kFiveEighths;
    return {{FixedPoint::Subtract(zero, FixedPoint::ShortProduct(y, s)),
             ErrorBoundEighths(Function::Sine, q, below, sineSteps)},
            {FixedPoint::Subtract(zero, FixedPoint::ShortProduct(y, t)),
             ErrorBoundEighths(Function::Cosine, q, below, cosineSteps)}};
}

// sin |x| = |x| s rounded, s = 1 - y t in (0.84, 1).
template<class L>
[[gnu::always_inline]] inline Evaluated RoundSine(const Series<L> &s, std::uint64_t m, int biased)
{
    // p = m s: sin |x| = p 2^(biased - 16383 - 63 - 64 n), the top bit of p at 64 n + 63 or one
    // lower. Its error is below m times that of s, m bound / 8 units of p, and twice that once
    // p is shifted up into place: m bound / 4 units either way, rounded up.
    FixedPoint::ScaledFraction<L> p = FixedPoint::MultiplyBy(s.value, m);
    const Product128 quarters = MultiplyFull(m, s.boundEighths);
    std::uint64_t low = (quarters.low >> 2) | (quarters.high << 62);
    std::uint64_t high = quarters.high >> 2;
    if ((quarters.low & 3) != 0 && ++low == 0)
        ++high;
    int exponent = biased;
    if ((p.top & kIntegerBit) == 0) {
        p.top = (p.top << 1) | (p.low[p.low.size() - 1] >> 63);
        for (std::size_t k = p.low.size() - 1; k > 0; --k)
            p.low[k] = (p.low[k] << 1) | (p.low[k - 1] >> 63);
        p.low[0] <<= 1;
        --exponent;
    }
    const Rounding r = RoundNearest(p.top, p.low, p.low.size(), Product128{high, low});
    return {r.significand, exponent + (r.carry ? 1 : 0), r.decided};
}

template<class L> Evaluated SineAt(const Precision<L> &precision, std::uint64_t m, int biased)
{
    return RoundSine(SeriesAt(Function::Sine, precision, m, biased), m, biased);
}

// cos x = c rounded, c in (0.54, 1): its top limb is the significand of a value in [1/2, 1).
template<class L> [[gnu::always_inline]] inline Evaluated RoundCosine(const Series<L> &c)
{
    const std::size_t top = c.value.size() - 1;
    const Rounding r =
        RoundNearest(c.value[top], c.value, top, Product128{0, (c.boundEighths + 7) / 8});
    return {r.significand, kBias - 1 + (r.carry ? 1 : 0), r.decided};
}

template<class L> Evaluated CosineAt(const Precision<L> &precision, std::uint64_t m, int biased)
{
    return RoundCosine(SeriesAt(Function::Cosine, precision, m, biased));
}

template<class L>
Evaluated EvaluateAt(Function f, const Precision<L> &p, std::uint64_t m, int biased)
{
    return f == Function::Sine ? SineAt(p, m, biased) : CosineAt(p, m, biased);
}

constexpr Precision<FastLimbs> kFastPrecision{kFastFactorials, FastLimbs{}};

// The precision of `limbs`, 2 or a power of two above: the fast one is the compiler's,
// the slower ones are worked out when they are needed (rarely: no static state).
template<class Visit> auto WithPrecision(std::size_t limbs, Visit visit)
{
    if (limbs == kFastLimbs)
        return visit(kFastPrecision);
    const InverseFactorials<Limbs> factorials = MakeInverseFactorials<Limbs>(limbs);
    return visit(Precision<Limbs>{factorials, Limbs(limbs, 0)});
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

SeriesEvaluation SeriesOf(Function f, ExtendedBits x, int limbs)
{
    if (ClosedForm(f, x).found)
        return {};
    return WithPrecision(static_cast<std::size_t>(limbs), [&](const auto &p) {
        const auto s = SeriesAt(f, p, x.significand, x.signExponent & kExponentMask);
        return SeriesEvaluation{{s.value.begin(), s.value.end()}, s.boundEighths};
    });
}

// The fast precision for 2^-6 <= |x| < 1: the argument split at a point a = k / 256 below it,
//
//     x = a + h,  0 <= h < 2^-8,
//     sin x = sin a cos h + cos a sin h = S - S D + C h - C h F,
//     cos x = cos a cos h - sin a sin h = C - C D - S h + S h F,
//
// with S and C the point's sine and cosine from a table, D = 1 - cos h and F = 1 - sin h / h.
// Both are short series in w = (256 h)^2 < 1, their coefficients scaled by the powers of
// 2^-16 that w carries:
//
//     D = w (d_1 - w (d_2 - ... - w d_6)),  d_j = 2^(-16 j) / (2j)!,
//     F = w (f_1 - w (f_2 - ... - w f_5)),  f_j = 2^(-16 j) / (2j + 1)!.
//
// A partial sum lies below its coefficient, so the inner ones (below 2^-64) fit in the low
// limb and take a product of one limb: the longest chain is six products where the series of
// x itself takes up to sixteen.
//
// The error, in units of 2^-128, as the series' (ErrorBoundEighths), with every product short
// by less than 2 units (FixedPoint::ShortProduct), each coefficient rounded down by less than
// 1 (d_1 = 2^-17 is exact), w short by less than 2 and h exact. A Horner step
// t_j = c_j - w t_(j+1) has its error in (e_j - hi, 2 - lo) for the interval (lo, hi) of the
// step inside, e_j = -1 (0 for d_1): w < 1, and w's error times t_(j+1) < 2^-36 is below
// 2^-35. The last product adds (-2, 0], and w's error times t_1 < 2^-17. From the innermost
// [-1, 0], D's error lies in (-8, 9), F's in (-9, 6), and F's left-out term w^6 f_6 is below
// 0.71. The table's values lie within 1/2 unit and 2^-120 of the true ones (MakeSplitTable).
// Then, with S < 0.8394 and C < 0.99988 (1/64 <= a <= 255/256), h < 2^-8 and F < 2^-18:
//
//     S D:  (-2 - 8 S, 9 S)        C h, S h:  (-2.002, 0.002)
//     C D:  (-2 - 8 C, 9 C)        C h F, S h F:  (-2.036, 0.027)
//
// so sin x lies within (-10.09, 11.26) units and cos x within (-11.54, 12.53): the bounds
// below, in eighths. (SplitPrecision measures the errors against MPFR.)
constexpr int kExponentOfSplit = kBias - 6;
constexpr int kSplitPointBits = 8;
constexpr int kSplitPoints = 1 << kSplitPointBits;
constexpr std::uint64_t kSplitSineBoundEighths = 91;
constexpr std::uint64_t kSplitCosineBoundEighths = 101;

constexpr FastLimbs ShiftedDown(const FastLimbs &a, int bits)
{
    if (bits >= 64)
        return {a[1] >> (bits - 64), 0};
    if (bits == 0)
        return a;
    return {(a[0] >> bits) | (a[1] << (64 - bits)), a[1] >> bits};
}

// 2^(-16 j) / (first + 2 (j - 1))! for j = 1, 2, ..., rounded down: the fast precision's
// 1/i!, itself rounded down, shifted down (the floor of a floor is the floor).
template<std::size_t N> constexpr std::array<FastLimbs, N> SplitCoefficients(int first)
{
    std::array<FastLimbs, N> out{};
    for (std::size_t j = 0; j < N; ++j)
        out[j] = ShiftedDown(kFastFactorials.value[first + 2 * j], 16 * static_cast<int>(j + 1));
    return out;
}
constexpr std::array<FastLimbs, 6> kOneLessCosine = SplitCoefficients<6>(2);
constexpr std::array<FastLimbs, 5> kOneLessSineRatio = SplitCoefficients<5>(3);

// w (c_1 - w (c_2 - ... - w c_N)). A partial sum is at most its coefficient: where the
// coefficient fits in the low limb, so does the sum, and the product takes that limb alone.
template<std::size_t N>
[[gnu::always_inline]] inline FastLimbs ScaledSeries(const std::array<FastLimbs, N> &c,
                                                     const FastLimbs &w)
{
    FastLimbs t = c[N - 1];
#pragma GCC unroll 8
    for (std::size_t step = 1; step < N; ++step) {
        const std::size_t j = N - 1 - step;
        const FastLimbs p = c[j + 1][1] == 0 ? FixedPoint::ShortProductUsing<1>(w, t)
                                             : FixedPoint::ShortProductUsing<kFastLimbs>(w, t);
        t = FixedPoint::Subtract(c[j], p);
    }
    return FixedPoint::ShortProductUsing<kFastLimbs>(w, t);
}

struct SplitPoint
{
    FastLimbs sine;
    FastLimbs cosine;
};
using SplitTable = std::array<SplitPoint, kSplitPoints>;

// A fraction of 4 limbs rounded to the nearest of 2 (never up to 1: the values are below
// 1 - 2^-13).
FastLimbs NearestOfTwo(const Limbs &v) // v[0 .. 3]
{
    FastLimbs out{v[2], v[3]};
    if ((v[1] & kIntegerBit) != 0 && ++out[0] == 0)
        ++out[1];
    return out;
}

// sin(k/256) and cos(k/256) for 4 <= k < 256 (the points below are never used), from the
// series at 4 limbs: within 6.6 units of 2^-256 (SeriesPrecision), the sine's times k / 256
// exactly, so within 1/2 unit of 2^-128 and 2^-120 more once rounded to 2 limbs.
SplitTable MakeSplitTable()
{
    constexpr std::size_t kLimbs = 4;
    const InverseFactorials<Limbs> factorials = MakeInverseFactorials<Limbs>(kLimbs);
    const Precision<Limbs> precision{factorials, Limbs(kLimbs, 0)};
    SplitTable table{};
    for (int k = kSplitPoints >> 6; k < kSplitPoints; ++k) {
        // k/256 = k 2^(64 - width) 2^(biased - 16383 - 63)
        const int width = std::bit_width(static_cast<unsigned>(k));
        const int biased = kBias - kSplitPointBits - 1 + width;
        const std::uint64_t m = static_cast<std::uint64_t>(k) << (64 - width);
        const Limbs ratio = SeriesAt(Function::Sine, precision, m, biased).value;
        const Limbs cosine = SeriesAt(Function::Cosine, precision, m, biased).value;
        const FixedPoint::ScaledFraction<Limbs> scaled =
            FixedPoint::MultiplyBy(ratio, static_cast<std::uint64_t>(k));
        Limbs sine(4);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint64_t above = i + 1 < 4 ? scaled.low[i + 1] : scaled.top;
            sine[i] = (scaled.low[i] >> kSplitPointBits) | (above << (64 - kSplitPointBits));
        }
        table[static_cast<std::size_t>(k)] = {NearestOfTwo(sine), NearestOfTwo(cosine)};
    }
    return table;
}

const SplitTable &PointsOfTheSplit()
{
    static const SplitTable table = MakeSplitTable();
    return table;
}

struct SplitSums
{
    FastLimbs sine;
    FastLimbs cosine;
};

// sin |x| and cos x as fractions, for x = m 2^(biased - 16383 - 63), 2^-6 <= |x| < 1. A caller
// that takes one of them leaves the other's products unmade (inlined).
[[gnu::always_inline]] inline SplitSums SplitAt(std::uint64_t m, int biased)
{
    // |x| = X 2^-128 with X = m 2^shift exactly; its top 8 bits are k.
    const int shift = biased - kBias + 65; // 59 .. 64
    const std::uint64_t high = m >> (64 - shift);
    const std::uint64_t low = shift == 64 ? 0 : m << shift;
    const SplitPoint &point = PointsOfTheSplit()[high >> (64 - kSplitPointBits)];
    const FastLimbs h{low, high & (~0ull >> kSplitPointBits)};
    const FastLimbs u{h[0] << kSplitPointBits,
                      (h[1] << kSplitPointBits) | (h[0] >> (64 - kSplitPointBits))};
    const FastLimbs w = FixedPoint::ShortProductUsing<kFastLimbs>(u, u);
    const FastLimbs d = ScaledSeries(kOneLessCosine, w);
    const FastLimbs f = ScaledSeries(kOneLessSineRatio, w);
    const FastLimbs ch = FixedPoint::ShortProductUsing<kFastLimbs>(point.cosine, h);
    const FastLimbs sh = FixedPoint::ShortProductUsing<kFastLimbs>(point.sine, h);
    using FixedPoint::ShortProductUsing;
    using FixedPoint::Subtract;
    const FastLimbs sine =
        Subtract(Subtract(point.sine, ShortProductUsing<kFastLimbs>(point.sine, d)),
                 Subtract(ShortProductUsing<kFastLimbs>(ch, f), ch)); // S - S D + (C h - C h F)
    const FastLimbs cosine =
        Subtract(Subtract(point.cosine, ShortProductUsing<kFastLimbs>(point.cosine, d)),
                 Subtract(sh, ShortProductUsing<kFastLimbs>(sh, f))); // C - C D - (S h - S h F)
    return {sine, cosine};
}

// sin |x| = s rounded, s in (2^-7, 0.85): shifted up until its top bit is the significand's.
[[gnu::always_inline]] inline Evaluated RoundSplitSine(const FastLimbs &s)
{
    const int zeros = std::countl_zero(s[1]); // 0 .. 6
    const std::uint64_t significand = (s[1] << zeros) | ((s[0] >> 1) >> (63 - zeros));
    const FastLimbs rest{s[0] << zeros, 0};
    const std::uint64_t bound = ((kSplitSineBoundEighths << zeros) + 7) / 8;
    const Rounding r = RoundNearest(significand, rest, 1, Product128{0, bound});
    return {r.significand, kBias - 1 - zeros + (r.carry ? 1 : 0), r.decided};
}

// cos x = c rounded, c in (0.54, 1): as the series' cosine, on the split's bound.
[[gnu::always_inline]] inline Evaluated RoundSplitCosine(const FastLimbs &c)
{
    return RoundCosine(Series<FastLimbs>{c, kSplitCosineBoundEighths});
}

// The fast precision: the split where it serves, the series of x below.
[[gnu::always_inline]] inline Evaluated FastAt(Function f, std::uint64_t m, int biased)
{
    if (biased >= kExponentOfSplit) {
        const SplitSums sums = SplitAt(m, biased);
        return f == Function::Sine ? RoundSplitSine(sums.sine) : RoundSplitCosine(sums.cosine);
    }
    return EvaluateAt(f, kFastPrecision, m, biased);
}

SeriesEvaluation SplitOf(Function f, ExtendedBits x)
{
    if (ClosedForm(f, x).found || (x.signExponent & kExponentMask) < kExponentOfSplit)
        return {};
    const SplitSums sums = SplitAt(x.significand, x.signExponent & kExponentMask);
    const FastLimbs &v = f == Function::Sine ? sums.sine : sums.cosine;
    return {{v.begin(), v.end()},
            f == Function::Sine ? kSplitSineBoundEighths : kSplitCosineBoundEighths};
}

Evaluated EvaluateWith(Function f, int limbs, ExtendedBits x)
{
    if (limbs == static_cast<int>(kFastLimbs))
        return FastAt(f, x.significand, x.signExponent & kExponentMask);
    return WithPrecision(static_cast<std::size_t>(limbs), [&](const auto &p) {
        return EvaluateAt(f, p, x.significand, x.signExponent & kExponentMask);
    });
}

ExtendedBits BitsOf(Function f, ExtendedBits x, const Evaluated &e)
{
    const std::uint16_t sign = f == Function::Sine ? x.signExponent & kSignBit : 0;
    return {static_cast<std::uint16_t>(sign | e.biased), e.significand};
}

RoundingAttempt Attempt(Function f, ExtendedBits x, int limbs)
{
    const Closed closed = ClosedForm(f, x);
    if (closed.found)
        return {closed.value, true};
    const Evaluated e = EvaluateWith(f, limbs, x);
    return {BitsOf(f, x, e), e.decided};
}

[[gnu::always_inline]] inline SettledRounding Settle(Function f, ExtendedBits x)
{
    const Closed closed = ClosedForm(f, x);
    if (closed.found)
        return {closed.value, 0};
    // The fast precision first, straight; when it leaves the rounding open, the retries
    // (which ask it once more).
    const Evaluated fast = FastAt(f, x.significand, x.signExponent & kExponentMask);
    if (fast.decided)
        return {BitsOf(f, x, fast), kFastLimbs};
    return SettleWith([&](int limbs) {
        const Evaluated e = EvaluateWith(f, limbs, x);
        return RoundingAttempt{BitsOf(f, x, e), e.decided};
    });
}

} // namespace

ExtendedBits RoundedSine(ExtendedBits x) { return Settle(Function::Sine, x).value; }
ExtendedBits RoundedCosine(ExtendedBits x) { return Settle(Function::Cosine, x).value; }

SettledRounding SettleSine(ExtendedBits x) { return Settle(Function::Sine, x); }
SettledRounding SettleCosine(ExtendedBits x) { return Settle(Function::Cosine, x); }

RoundingAttempt RoundedSineAt(ExtendedBits x, int limbs)
{
    return Attempt(Function::Sine, x, limbs);
}
RoundingAttempt RoundedCosineAt(ExtendedBits x, int limbs)
{
    return Attempt(Function::Cosine, x, limbs);
}

SineCosineBits RoundedSineCosine(ExtendedBits x)
{
    const Closed sine = ClosedForm(Function::Sine, x);
    const Closed cosine = ClosedForm(Function::Cosine, x);
    if (sine.found || cosine.found)
        return {sine.found ? sine.value : RoundedSine(x),
                cosine.found ? cosine.value : RoundedCosine(x)};
    const std::uint64_t m = x.significand;
    const int biased = x.signExponent & kExponentMask;
    Evaluated s{};
    Evaluated c{};
    if (biased >= kExponentOfSplit) {
        const SplitSums sums = SplitAt(m, biased);
        s = RoundSplitSine(sums.sine);
        c = RoundSplitCosine(sums.cosine);
    } else {
        const BothSeries<FastLimbs> both = BothSeriesAt(kFastPrecision, m, biased);
        s = RoundSine(both.sine, m, biased);
        c = RoundCosine(both.cosine);
    }
    return {s.decided ? BitsOf(Function::Sine, x, s) : RoundedSine(x),
            c.decided ? BitsOf(Function::Cosine, x, c) : RoundedCosine(x)};
}

SeriesEvaluation SineSeriesAt(ExtendedBits x, int limbs)
{
    return SeriesOf(Function::Sine, x, limbs);
}
SeriesEvaluation CosineSeriesAt(ExtendedBits x, int limbs)
{
    return SeriesOf(Function::Cosine, x, limbs);
}

SeriesEvaluation SplitSineAt(ExtendedBits x) { return SplitOf(Function::Sine, x); }
SeriesEvaluation SplitCosineAt(ExtendedBits x) { return SplitOf(Function::Cosine, x); }
