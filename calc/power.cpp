#include "calc/power.h"

#include "calc/faults.h"
#include "calc/float_unit.h"

#include <bit>
#include <cmath>
#include <immintrin.h>

namespace {

// Bits of an IEEE double: the exponent field, and everything but the sign.
constexpr long long kExponentBits = 0x7FF0000000000000ll;
constexpr long long kMagnitudeBits = 0x7FFFFFFFFFFFFFFFll;

__attribute__((target("fma"))) inline __m128d ExponentMask()
{
    return _mm_castsi128_pd(_mm_set1_epi64x(kExponentBits));
}

__attribute__((target("fma"))) inline __m128d MagnitudeMask()
{
    return _mm_castsi128_pd(_mm_set1_epi64x(kMagnitudeBits));
}

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Once a partial result equals the one two steps back, the sequence repeats with period two
// (or one): the steps left only decide which of the last two values is final.
double FinishCycle(double latest, double before, std::uint64_t stepsLeft)
{
    return stepsLeft % 2 == 0 ? latest : before;
}

// One step on the extended unit. result takes r first, so that a fault at this step leaves
// it holding the last partial result that fitted.
double ExtendedProduct(double &result, double r, double base)
{
    const long double product = static_cast<long double>(r) * base;
    result = r;
    double stored = 0.0;
    StoreToRegister(stored, product);
    return stored;
}

double ExtendedQuotient(double &result, double r, double base)
{
    result = r;
    double stored = 0.0;
    StoreToRegister(stored, DivideExtended(r, base));
    return stored;
}

template<double (*Step)(double &, double, double)>
void RepeatOnExtended(double &result, double base, std::uint32_t steps)
{
    double r = result;
    double before = r; // a first product equal to r is a fixed point
    for (std::uint32_t k = 0; k < steps; ++k) {
        const double next = Step(result, r, base);
        if (SameBits(next, before)) {
            result = FinishCycle(next, r, steps - k - 1);
            return;
        }
        before = r;
        r = next;
    }
    result = r;
}

// Rounding the exact product p = hi + lo first to 64 bits and then to 53 differs from one
// rounding to 53 only when the 64-bit rounding lands on a midpoint between two doubles: when
// |lo| is within 2^-11 of half the spacing of doubles next to hi (a quarter below a power of
// two, where the spacing halves). Such rare steps go through the extended unit, and so do
// zero, subnormal and infinite hi, whose threshold is zero or infinite. The tests stay in
// the vector registers so that the chain of multiplies is the loop's only latency.
__attribute__((target("fma"))) inline bool NeedsExtendedStep(__m128d hi, __m128d lo)
{
    const __m128d exponentMask = ExponentMask();
    const __m128d absoluteMask = MagnitudeMask();
    const __m128d binade = _mm_and_pd(hi, exponentMask); // 2^e for normal hi
    const __m128d near = _mm_mul_sd(binade, _mm_set_sd(0x1p-53 * (1.0 - 0x1p-11)));
    const __m128d distance = _mm_and_pd(lo, absoluteMask);
    if (_mm_comige_sd(distance, near)) [[unlikely]]
        return true;
    const __m128d magnitude = _mm_and_pd(hi, absoluteMask);
    if (_mm_comieq_sd(magnitude, binade)) [[unlikely]] // a power of two
        return _mm_comilt_sd(lo, _mm_setzero_pd()) &&
               _mm_comige_sd(distance, _mm_mul_sd(near, _mm_set_sd(0.5)));
    return false;
}

// One step with every test. Returns true when the partial results have started to repeat;
// result is then final.
__attribute__((target("fma"))) inline bool CarefulStep(double &r, double &before, double base,
                                                       double &result, std::uint64_t stepsLeft)
{
    const __m128d x = _mm_set_sd(r);
    const __m128d b = _mm_set_sd(base);
    const __m128d hi = _mm_mul_sd(x, b);
    const __m128d lo = _mm_fmsub_sd(x, b, hi);
    double next = _mm_cvtsd_f64(hi);
    if (NeedsExtendedStep(hi, lo))
        next = ExtendedProduct(result, r, base);
    if (SameBits(next, before)) {
        result = FinishCycle(next, r, stepsLeft);
        return true;
    }
    before = r;
    r = next;
    return false;
}

// Whether any of two steps needs a careful look: a product near a midpoint, a power of two,
// zero, subnormal or infinite, or one equal to the partial result two steps back.
__attribute__((target("fma"))) inline bool PairNeedsCare(__m128d his, __m128d los, __m128d twoBack)
{
    const __m128d exponentMask = ExponentMask();
    const __m128d absoluteMask = MagnitudeMask();
    const __m128d binade = _mm_and_pd(his, exponentMask);
    const __m128d near = _mm_mul_pd(binade, _mm_set1_pd(0x1p-53 * (1.0 - 0x1p-11)));
    const __m128d nearMidpoint = _mm_cmpge_pd(_mm_and_pd(los, absoluteMask), near);
    const __m128d powerOfTwo = _mm_cmpeq_pd(_mm_and_pd(his, absoluteMask), binade);
    const __m128d repeats = _mm_cmpeq_pd(his, twoBack);
    return _mm_movemask_pd(_mm_or_pd(_mm_or_pd(nearMidpoint, powerOfTwo), repeats)) != 0;
}

__attribute__((target("fma"))) void MultiplyFused(double &result, double base, std::uint32_t steps)
{
    // Two steps a round, their tests merged into one branch; partial results stay in vector
    // registers so that only the multiplies form the chain. A round that needs care is
    // replayed one careful step at a time.
    const __m128d b = _mm_set_sd(base);
    __m128d r = _mm_set_sd(result);
    __m128d before = r; // a first product equal to r is a fixed point
    std::uint32_t k = 0;
    for (; k + 2 <= steps; k += 2) {
        const __m128d hi1 = _mm_mul_sd(r, b);
        const __m128d lo1 = _mm_fmsub_sd(r, b, hi1);
        const __m128d hi2 = _mm_mul_sd(hi1, b);
        const __m128d lo2 = _mm_fmsub_sd(hi1, b, hi2);
        if (PairNeedsCare(_mm_unpacklo_pd(hi1, hi2), _mm_unpacklo_pd(lo1, lo2),
                          _mm_unpacklo_pd(before, r))) [[unlikely]] {
            double rs = _mm_cvtsd_f64(r);
            double befores = _mm_cvtsd_f64(before);
            if (CarefulStep(rs, befores, base, result, steps - k - 1) ||
                CarefulStep(rs, befores, base, result, steps - k - 2))
                return;
            r = _mm_set_sd(rs);
            before = _mm_set_sd(befores);
            continue;
        }
        before = hi1;
        r = hi2;
    }
    double rs = _mm_cvtsd_f64(r);
    double befores = _mm_cvtsd_f64(before);
    if (k < steps && CarefulStep(rs, befores, base, result, 0))
        return;
    result = rs;
}

// Quotients: q = r / b rounded once and rem = r - q b, exact through an FMA. The exact
// quotient lies rem / b away from q, so the double rounding can differ from the single one
// only where |rem| comes within 2^-11 of half the spacing next to q times |b|; the test
// takes a margin of 2^-10 for the rounding of that product. Such steps, those with q a power
// of two, and those with q small enough for rem to lose bits (zero and subnormal included)
// or infinite go through the extended unit.
__attribute__((target("fma"))) inline bool QuotientNeedsExtendedStep(__m128d q, __m128d rem,
                                                                     __m128d absoluteBase)
{
    const __m128d exponentMask = ExponentMask();
    const __m128d absoluteMask = MagnitudeMask();
    const __m128d binade = _mm_and_pd(q, exponentMask);
    if (_mm_comilt_sd(binade, _mm_set_sd(0x1p-900)))
        return true;
    const __m128d near =
        _mm_mul_sd(_mm_mul_sd(binade, _mm_set_sd(0x1p-53 * (1.0 - 0x1p-10))), absoluteBase);
    if (_mm_comige_sd(_mm_and_pd(rem, absoluteMask), near))
        return true;
    return _mm_comieq_sd(_mm_and_pd(q, absoluteMask), binade);
}

__attribute__((target("fma"))) void DivideFused(double &result, double base, std::uint32_t steps)
{
    const __m128d b = _mm_set_sd(base);
    const __m128d absoluteBase = _mm_set_sd(std::fabs(base));
    __m128d r = _mm_set_sd(result);
    __m128d before = r; // a first quotient equal to r is a fixed point
    for (std::uint32_t k = 0; k < steps; ++k) {
        __m128d next = _mm_div_sd(r, b);
        const __m128d rem = _mm_fnmadd_sd(next, b, r);
        if (QuotientNeedsExtendedStep(next, rem, absoluteBase)) [[unlikely]] {
            const double previous = _mm_cvtsd_f64(r);
            const double stored = ExtendedQuotient(result, previous, base);
            if (SameBits(stored, _mm_cvtsd_f64(before))) {
                result = FinishCycle(stored, previous, steps - k - 1);
                return;
            }
            next = _mm_set_sd(stored);
        } else if (_mm_comieq_sd(next, before)) [[unlikely]] {
            // next is nonzero here, so equal values have equal bits.
            result = FinishCycle(_mm_cvtsd_f64(next), _mm_cvtsd_f64(r), steps - k - 1);
            return;
        }
        before = r;
        r = next;
    }
    result = _mm_cvtsd_f64(r);
}

bool fastPathEnabled = true;

} // namespace

bool FastPowerPathAvailable()
{
    static const bool hasFma = __builtin_cpu_supports("fma");
    return hasFma && fastPathEnabled;
}

void SetFastPowerPathEnabled(bool enabled) { fastPathEnabled = enabled; }

void MultiplyRepeatedly(double &result, double base, std::uint32_t steps)
{
    if (FastPowerPathAvailable())
        MultiplyFused(result, base, steps);
    else
        RepeatOnExtended<ExtendedProduct>(result, base, steps);
}

void DivideRepeatedly(double &result, double base, std::uint32_t steps)
{
    // A zero base faults at the first step, on the extended unit.
    if (FastPowerPathAvailable() && base != 0.0)
        DivideFused(result, base, steps);
    else
        RepeatOnExtended<ExtendedQuotient>(result, base, steps);
}
