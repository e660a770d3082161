#include "calc/power.h"

#include "calc/faults.h"
#include "calc/float_unit.h"
#include "calc/target.h"

#include <bit>
#include <cmath>

// On x86 the rounds of the fused paths test their steps in vector registers; elsewhere each
// step is tested on its own, with the same rules (BRUSVENA_SCALAR_ROUNDS picks that on x86
// too, to test it).
#if defined(BRUSVENA_FMA_ASKED) && !defined(BRUSVENA_SCALAR_ROUNDS)
#define VECTOR_ROUNDS 1
#include <immintrin.h>
#else
#define VECTOR_ROUNDS 0
#endif

// Functions that use a fused multiply-add are compiled for it even when the rest of the
// program is not; on x86 the CPU is asked at run time.
#ifdef BRUSVENA_FMA_ASKED
#define FUSED_TARGET __attribute__((target("fma")))
#else
#define FUSED_TARGET
#endif

namespace {

// Bits of an IEEE double: the exponent field, and everything but the sign.
constexpr std::uint64_t kExponentBits = 0x7FF0000000000000u;
constexpr std::uint64_t kMagnitudeBits = 0x7FFFFFFFFFFFFFFFu;

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The one step of the plain loop, on the extended type: the extended product or quotient
// rounded to double. An overflow gives an infinity, which the loops turn into EOverflow. The
// loop keeps its partial result in the extended type too (always a double's value), so that
// on the x87 unit the next step loads the very store that rounded it. Extended is the core's
// extended type: the x87 unit's long double, or its software equivalent elsewhere.

inline double ExtendedProduct(Extended r, double base) { return static_cast<double>(r * base); }

inline double ExtendedQuotient(Extended r, double base) { return static_cast<double>(r / base); }

// result holds the last partial result that fitted when this raises EOverflow.
[[noreturn]] void Overflow(double &result, double lastThatFitted, double infinite)
{
    result = lastThatFitted;
    StoreToRegister(result, infinite);
    throw EOverflow(); // not reached: StoreToRegister raises it for an infinity
}

// Once a partial result equals the one two steps back, the sequence repeats with period two
// (or one): the steps left only decide which of the last two values is final.
double FinishCycle(double latest, double before, std::uint64_t stepsLeft)
{
    return stepsLeft % 2 == 0 ? latest : before;
}

template<double (*Step)(Extended, double)>
void RepeatOnExtended(double &result, double base, std::uint32_t steps)
{
    double r = result;
    Extended extended = r;
    std::uint64_t before = Bits(r); // a first result equal to r is a fixed point
    for (std::uint32_t k = 0; k < steps; ++k) {
        const double next = Step(extended, base);
        if (std::isinf(next)) [[unlikely]]
            Overflow(result, r, next);
        if (Bits(next) == before) [[unlikely]] {
            result = FinishCycle(next, r, steps - k - 1);
            return;
        }
        before = Bits(r);
        r = next;
        extended = next;
    }
    result = r;
}

// The fused paths round once, r * base (or r / base) to double, and take the exact error of
// that rounding from a fused multiply-add. Rounding the exact value p first to 64 bits and
// then to 53 differs from one rounding only when the 64-bit rounding lands on a midpoint
// between two doubles: when the error is within 2^-11 of half the spacing of doubles in p's
// binade. That binade is the rounded value's, or the one below when the rounded value is a
// power of two above p: one less in the bits of the magnitude when the error has the other
// sign. The test runs on the bits, in the integer unit, away from the chain of multiplies:
// the value returned is negative when the step must go through the extended type.
//
// |error| >= 2^(e-53) (1 - 2^-11) = 2^(e-54) (2 - 2^-10), for p's binade 2^e: in bits, the
// binade's bits less 54 in the exponent field, plus ten leading ones in the fraction.
constexpr std::int64_t kCareOffset = -(54ll << 52) + (0x3FFll << 42);

// With a margin of 2^-10 instead: for errors known to within a relative 2^-50.
constexpr std::int64_t kLooseCareOffset = -(54ll << 52) + (0x1FFll << 43);

template<std::int64_t Offset> inline std::int64_t Care(double rounded, double error)
{
    const std::uint64_t h = Bits(rounded);
    const std::uint64_t l = Bits(error);
    const std::uint64_t binade = ((h & kMagnitudeBits) - ((h ^ l) >> 63)) & kExponentBits;
    // For binades below 2^-969 the threshold goes negative and every step is careful; there
    // the error of a product may itself have been rounded. Zero, subnormal and infinite
    // values land there or beyond the threshold too.
    return static_cast<std::int64_t>(binade) + (Offset - 1) -
           static_cast<std::int64_t>(l & kMagnitudeBits);
}

FUSED_TARGET inline double CarefulProduct(double r, double base)
{
    const double hi = r * base;
    const double lo = std::fma(r, base, -hi);
    return Care<kCareOffset>(hi, lo) < 0 ? ExtendedProduct(r, base) : hi;
}

// One step with every test. Returns true when the partial results have started to repeat;
// result is then final.
FUSED_TARGET inline bool CarefulStep(double &r, std::uint64_t &before, double base, double &result,
                                     std::uint64_t stepsLeft)
{
    const double next = CarefulProduct(r, base);
    if (std::isinf(next)) [[unlikely]]
        Overflow(result, r, next);
    if (Bits(next) == before) {
        result = FinishCycle(next, r, stepsLeft);
        return true;
    }
    before = Bits(r);
    r = next;
    return false;
}

#if VECTOR_ROUNDS

// (1 - 2^-11) K > 1, with room for a distance known to within a relative 2^-50.
constexpr double kPastMidpoint = 1.0 + 0x1p-11 + 0x1p-21;

FUSED_TARGET inline __m256d Lanes(__m128d a, __m128d b, __m128d c, __m128d d)
{
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpacklo_pd(a, b)),
                                _mm_unpacklo_pd(c, d), 1);
}

// The test of four steps: x holds four rounded products hi, from the values they came from.
// One fused multiply-add gives the four exact errors lo; a second one rounds hi + lo K with
// K a little above 1 / (1 - 2^-11). That moves off hi exactly when |lo| K passes half the
// spacing next to hi on lo's side, so every step whose error comes within 2^-11 of a midpoint
// (or of a midpoint below a power of two, where the spacing halves) moves, and so does every
// infinite hi (a NaN then). Values below 2^-960, where the error itself may be rounded, are
// careful too. The lanes that need care are all ones.
FUSED_TARGET inline __m256d StepsNeedingCare(__m256d from, __m256d x, __m256d base)
{
    const __m256d error = _mm256_fmsub_pd(from, base, x);
    const __m256d moved = _mm256_fmadd_pd(error, _mm256_set1_pd(kPastMidpoint), x);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(kMagnitudeBits));
    const __m256d tiny =
        _mm256_cmp_pd(_mm256_and_pd(x, magnitude), _mm256_set1_pd(0x1p-960), _CMP_LT_OQ);
    return _mm256_or_pd(_mm256_cmp_pd(moved, x, _CMP_NEQ_UQ), tiny);
}

FUSED_TARGET inline bool RoundNeedsCare(__m256d from1, __m256d x1, __m256d from2, __m256d x2,
                                        __m256d base)
{
    return _mm256_movemask_pd(_mm256_or_pd(StepsNeedingCare(from1, x1, base),
                                           StepsNeedingCare(from2, x2, base))) != 0;
}

FUSED_TARGET void MultiplyFused(double &result, double base, std::uint32_t steps)
{
    // Eight steps a round, their tests merged into one branch, so that only the multiplies form
    // the chain; the partial results stay in vector registers. A round that needs care is
    // replayed one careful step at a time. Repeats are looked for once a round: once the
    // results repeat with period one or two, the last of the round equals the one two steps
    // before it (equal values with different bits are zeros, which are careful anyway).
    const __m128d b = _mm_set_sd(base);
    const __m256d bases = _mm256_set1_pd(base);
    __m128d r = _mm_set_sd(result);
    std::uint64_t before = Bits(result); // a first product equal to r is a fixed point
    std::uint32_t k = 0;
    for (; k + 8 <= steps; k += 8) {
        const __m128d hi1 = _mm_mul_sd(r, b);
        const __m128d hi2 = _mm_mul_sd(hi1, b);
        const __m128d hi3 = _mm_mul_sd(hi2, b);
        const __m128d hi4 = _mm_mul_sd(hi3, b);
        const __m128d hi5 = _mm_mul_sd(hi4, b);
        const __m128d hi6 = _mm_mul_sd(hi5, b);
        const __m128d hi7 = _mm_mul_sd(hi6, b);
        const __m128d hi8 = _mm_mul_sd(hi7, b);
        if (RoundNeedsCare(Lanes(r, hi1, hi2, hi3), Lanes(hi1, hi2, hi3, hi4),
                           Lanes(hi4, hi5, hi6, hi7), Lanes(hi5, hi6, hi7, hi8), bases) ||
            _mm_comieq_sd(hi8, hi6)) [[unlikely]] {
            double rs = _mm_cvtsd_f64(r);
            for (std::uint32_t i = 0; i < 8; ++i)
                if (CarefulStep(rs, before, base, result, steps - k - i - 1))
                    return;
            r = _mm_set_sd(rs);
            continue;
        }
        before = Bits(_mm_cvtsd_f64(hi7));
        r = hi8;
    }
    double rs = _mm_cvtsd_f64(r);
    for (; k < steps; ++k)
        if (CarefulStep(rs, before, base, result, steps - k - 1))
            return;
    result = rs;
}

#else

FUSED_TARGET void MultiplyFused(double &result, double base, std::uint32_t steps)
{
    // Four steps a round, their tests merged into one branch; see the vector version above.
    double r = result;
    std::uint64_t before = Bits(r); // a first product equal to r is a fixed point
    std::uint32_t k = 0;
    for (; k + 4 <= steps; k += 4) {
        const double hi1 = r * base;
        const double hi2 = hi1 * base;
        const double hi3 = hi2 * base;
        const double hi4 = hi3 * base;
        const std::int64_t care = Care<kCareOffset>(hi1, std::fma(r, base, -hi1)) |
                                  Care<kCareOffset>(hi2, std::fma(hi1, base, -hi2)) |
                                  Care<kCareOffset>(hi3, std::fma(hi2, base, -hi3)) |
                                  Care<kCareOffset>(hi4, std::fma(hi3, base, -hi4));
        if ((care < 0) | (Bits(hi4) == Bits(hi2))) [[unlikely]] {
            for (std::uint32_t i = 0; i < 4; ++i)
                if (CarefulStep(r, before, base, result, steps - k - i - 1))
                    return;
            continue;
        }
        before = Bits(hi3);
        r = hi4;
    }
    for (; k < steps; ++k)
        if (CarefulStep(r, before, base, result, steps - k - 1))
            return;
    result = r;
}

#endif

// Quotients: q = r / base rounded once (or one of the two doubles next to r / base) and
// rem = r - q base, exact through a fused multiply-add while q is at least 2^-500 and |base|
// within 2^-400 and 2^400. The exact quotient lies rem / base away from q; rem times the
// rounded reciprocal of base gives that distance to within a relative 2^-51, for the test
// with the wider margin, which also sends the way of care every q that is not the one
// rounding of r / base.
constexpr double kSmallestQuotient = 0x1p-500;
constexpr double kWidestBase = 0x1p400;

FUSED_TARGET inline double CarefulQuotient(double r, double base, double reciprocal)
{
    const double q = r / base;
    const double distance = std::fma(-q, base, r) * reciprocal;
    if (Care<kLooseCareOffset>(q, distance) < 0 || std::fabs(q) < kSmallestQuotient)
        return ExtendedQuotient(r, base);
    return q;
}

FUSED_TARGET bool CarefulQuotientStep(double &r, std::uint64_t &before, double base,
                                      double reciprocal, double &result, std::uint64_t stepsLeft)
{
    const double next = CarefulQuotient(r, base, reciprocal);
    if (std::isinf(next)) [[unlikely]]
        Overflow(result, r, next);
    if (Bits(next) == before) {
        result = FinishCycle(next, r, stepsLeft);
        return true;
    }
    before = Bits(r);
    r = next;
    return false;
}

#if VECTOR_ROUNDS

// The round's test for two quotients x (q1, q2) of the values from (r, q1), as for products,
// with the distance to the exact quotient in place of the error.
FUSED_TARGET inline bool QuotientsNeedCare(__m128d from, __m128d x, __m128d base,
                                           __m128d reciprocal)
{
    const __m128d distance = _mm_mul_pd(_mm_fnmadd_pd(x, base, from), reciprocal);
    const __m128d moved = _mm_fmadd_pd(distance, _mm_set1_pd(kPastMidpoint), x);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(kMagnitudeBits));
    const __m128d tiny = _mm_cmplt_pd(_mm_and_pd(x, magnitude), _mm_set1_pd(kSmallestQuotient));
    return _mm_movemask_pd(_mm_or_pd(_mm_cmpneq_pd(moved, x), tiny)) != 0;
}

FUSED_TARGET void DivideFused(double &result, double base, std::uint32_t steps)
{
    // Each quotient is taken as r times the reciprocal of base in two parts, a multiply and a
    // fused multiply-add: half the latency of a division, and the quotient rounded once but
    // for values within about 2^-100 of a midpoint. The round's test takes the remainder of
    // that candidate, so a candidate that is not the one rounding of r / base (off by a unit
    // or more) is sent the careful way like any step near a midpoint.
    const double reciprocal = 1.0 / base;
    const double reciprocalLow = std::fma(-reciprocal, base, 1.0) * reciprocal;
    const __m128d high = _mm_set_sd(reciprocal);
    const __m128d low = _mm_set_sd(reciprocalLow);
    const __m128d bases = _mm_set1_pd(base);
    const __m128d reciprocals = _mm_set1_pd(reciprocal);
    __m128d r = _mm_set_sd(result);
    std::uint64_t before = Bits(result); // a first quotient equal to r is a fixed point
    std::uint32_t k = 0;
    for (; k + 2 <= steps; k += 2) {
        const __m128d q1 = _mm_fmadd_sd(r, high, _mm_mul_sd(r, low));
        const __m128d q2 = _mm_fmadd_sd(q1, high, _mm_mul_sd(q1, low));
        if (QuotientsNeedCare(_mm_unpacklo_pd(r, q1), _mm_unpacklo_pd(q1, q2), bases,
                              reciprocals) ||
            _mm_comieq_sd(q2, r)) [[unlikely]] {
            double rs = _mm_cvtsd_f64(r);
            for (std::uint32_t i = 0; i < 2; ++i)
                if (CarefulQuotientStep(rs, before, base, reciprocal, result, steps - k - i - 1))
                    return;
            r = _mm_set_sd(rs);
            continue;
        }
        before = Bits(_mm_cvtsd_f64(q1));
        r = q2;
    }
    double rs = _mm_cvtsd_f64(r);
    for (; k < steps; ++k)
        if (CarefulQuotientStep(rs, before, base, reciprocal, result, steps - k - 1))
            return;
    result = rs;
}

#else

FUSED_TARGET void DivideFused(double &result, double base, std::uint32_t steps)
{
    const double reciprocal = 1.0 / base;
    double r = result;
    std::uint64_t before = Bits(r); // a first quotient equal to r is a fixed point
    for (std::uint32_t k = 0; k < steps; ++k)
        if (CarefulQuotientStep(r, before, base, reciprocal, result, steps - k - 1))
            return;
    result = r;
}

#endif

bool fastPathEnabled = true;
void (*longPowerHook)(bool busy) noexcept = nullptr;

// Tells the hook about a long power for the time of one scope, faults included.
class LongPower
{
public:
    explicit LongPower(std::uint32_t steps)
        : told_(steps > kLongPowerSteps && longPowerHook != nullptr)
    {
        if (told_)
            longPowerHook(true);
    }
    ~LongPower()
    {
        if (told_)
            longPowerHook(false);
    }
    LongPower(const LongPower &) = delete;
    LongPower &operator=(const LongPower &) = delete;

private:
    bool told_;
};

} // namespace

bool FastPowerPathAvailable() { return Target::HasFusedMultiplyAdd() && fastPathEnabled; }

void SetFastPowerPathEnabled(bool enabled) { fastPathEnabled = enabled; }

void SetLongPowerHook(void (*hook)(bool busy) noexcept) { longPowerHook = hook; }

void MultiplyRepeatedly(double &result, double base, std::uint32_t steps)
{
    const LongPower told(steps);
    if (FastPowerPathAvailable())
        MultiplyFused(result, base, steps);
    else
        RepeatOnExtended<ExtendedProduct>(result, base, steps);
}

void DivideRepeatedly(double &result, double base, std::uint32_t steps)
{
    if (steps == 0)
        return;
    if (base == 0.0) // faults at the first step
        StoreToRegister(result, DivideExtended(result, base));
    const LongPower told(steps);
    if (FastPowerPathAvailable() && std::fabs(base) >= 1.0 / kWidestBase &&
        std::fabs(base) <= kWidestBase)
        DivideFused(result, base, steps);
    else
        RepeatOnExtended<ExtendedQuotient>(result, base, steps);
}
