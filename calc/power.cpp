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

// The fused paths exist where the processor may have a fused multiply-add. Functions that use
// it are compiled for it even when the rest of the program is not; on x86 the CPU is asked at
// run time.
#if defined(BRUSVENA_FMA_ASKED) || defined(BRUSVENA_FMA_BUILT_IN)
#define FUSED_PATHS 1
#else
#define FUSED_PATHS 0
#endif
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

// The rounds of the last power that went again one careful step at a time.
std::uint32_t replayedRounds = 0;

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

// Every path of the power runs one loop, Repeat below; a path is what differs:
// - Step(operand): one step, the extended product or quotient rounded to double, exactly as
//   the plain loop rounds it, from the partial result held as an Operand (the plain loop keeps
//   it in the extended type too, so that on the x87 unit the next step loads the very store
//   that rounded it);
// - kRoundSteps: how many steps a round takes at once, or 0 when every step is a Step;
// - Value, Load and Unload: the partial result as a round holds it (a vector register on x86,
//   so that the chain from round to round has no moves that cost a cycle);
// - Quick(x): a step of a round, rounded once, without a test;
// - NeedCare(x): the merged test of a round, x[0] the value before it and x[1..] its steps:
//   true when a step may differ from Step.
// The loop shares the rest: the rounds and their replay one careful step at a time, the
// repeats and the overflow exit.

// Whether the last step of a round equals the one two steps before it (or either is a NaN:
// the replay then sorts it out).
template<typename Path> inline bool Repeats(typename Path::Value last, typename Path::Value before)
{
    return !std::islessgreater(Path::Unload(last), Path::Unload(before));
}

// One step with every test. Returns true when the partial results have started to repeat;
// result is then final.
template<typename Path>
[[gnu::always_inline]] inline bool
CarefulStep(const Path &path, double &r, typename Path::Operand &operand, std::uint64_t &before,
            double &result, std::uint64_t stepsLeft)
{
    const double next = path.Step(operand);
    if (std::isinf(next)) [[unlikely]]
        Overflow(result, r, next);
    if (Bits(next) == before) [[unlikely]] {
        result = FinishCycle(next, r, stepsLeft);
        return true;
    }
    before = Bits(r);
    r = next;
    operand = next;
    return false;
}

// Inlined into each path's function, so that it is compiled for that path's instructions.
template<typename Path>
[[gnu::always_inline]] inline void Repeat(const Path &path, double &result, std::uint32_t steps)
{
    constexpr std::uint32_t n = Path::kRoundSteps;
    static_assert(n == 0 || n >= 2, "a round's repeat test looks two steps back");
    double r = result;
    typename Path::Operand operand = r;
    std::uint64_t before = Bits(r); // a first result equal to r is a fixed point
    std::uint32_t k = 0;
    if constexpr (n > 0) {
        // The tests of a round merge into one branch, so that only the quick steps form the
        // chain. Repeats are looked for once a round: once the results repeat with period one
        // or two, the last of the round equals the one two steps before it (equal values with
        // other bits are zeros, which the replay sorts out like any round that needs care).
        auto latest = Path::Load(r);
        for (; steps - k >= n; k += n) {
            typename Path::Value x[n + 1];
            x[0] = latest;
#pragma GCC unroll 16
            for (std::uint32_t i = 0; i < n; ++i)
                x[i + 1] = path.Quick(x[i]);
            if (path.NeedCare(x) || Repeats<Path>(x[n], x[n - 2])) [[unlikely]] {
                ++replayedRounds;
                r = Path::Unload(latest);
                operand = r;
                for (std::uint32_t i = 0; i < n; ++i)
                    if (CarefulStep(path, r, operand, before, result, steps - k - i - 1))
                        return;
                latest = Path::Load(r);
                continue;
            }
            before = Bits(Path::Unload(x[n - 1]));
            latest = x[n];
        }
        r = Path::Unload(latest);
        operand = r;
    }
    for (; k < steps; ++k)
        if (CarefulStep(path, r, operand, before, result, steps - k - 1))
            return;
    result = r;
}

// The plain loop: each step on the extended type (the x87 unit's long double, or its software
// equivalent elsewhere), rounded to double. An overflow gives an infinity.
template<bool Divide> struct OnExtended
{
    using Operand = Extended;
    static constexpr std::uint32_t kRoundSteps = 0;
    double base;
    double Step(Extended r) const { return static_cast<double>(Divide ? r / base : r * base); }
};

#if FUSED_PATHS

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

// Below this a round's products go the careful way whatever their test says: the error of a
// product may be rounded itself from about 2^-969 down, and the test of the vector rounds
// looks at the error alone.
constexpr double kSmallestQuickProduct = 0x1p-960;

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
// infinite hi (a NaN then). Values below kSmallestQuickProduct are careful too. The lanes that
// need care are all ones.
FUSED_TARGET inline __m256d StepsNeedingCare(__m256d from, __m256d x, __m256d base)
{
    const __m256d error = _mm256_fmsub_pd(from, base, x);
    const __m256d moved = _mm256_fmadd_pd(error, _mm256_set1_pd(kPastMidpoint), x);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(kMagnitudeBits));
    const __m256d tiny = _mm256_cmp_pd(_mm256_and_pd(x, magnitude),
                                       _mm256_set1_pd(kSmallestQuickProduct), _CMP_LT_OQ);
    return _mm256_or_pd(_mm256_cmp_pd(moved, x, _CMP_NEQ_UQ), tiny);
}

#endif

// How the rounds of the fused paths hold their partial results: in vector registers on x86,
// so that the chain from round to round has no moves that cost a cycle; as doubles elsewhere.
#if VECTOR_ROUNDS
struct Rounds
{
    using Value = __m128d;
    static __m128d Load(double r) { return _mm_set_sd(r); }
    static double Unload(__m128d x) { return _mm_cvtsd_f64(x); }
};
#else
struct Rounds
{
    using Value = double;
    static double Load(double r) { return r; }
    static double Unload(double x) { return x; }
};
#endif

// r * base, eight steps a round in vector registers on x86, four elsewhere.
struct FusedProducts : Rounds
{
    using Operand = double;
    static constexpr std::uint32_t kRoundSteps = VECTOR_ROUNDS ? 8 : 4;
    double base;

    FUSED_TARGET explicit FusedProducts(double multiplier)
        : base(multiplier)
    {}

    FUSED_TARGET double Step(double r) const
    {
        const double hi = r * base;
        const double lo = std::fma(r, base, -hi);
        return Care<kCareOffset>(hi, lo) < 0 ? static_cast<double>(Extended(r) * base) : hi;
    }

#if VECTOR_ROUNDS
    FUSED_TARGET __m128d Quick(__m128d r) const { return _mm_mul_sd(r, _mm_set_sd(base)); }

    FUSED_TARGET bool NeedCare(const Value (&x)[kRoundSteps + 1]) const
    {
        const __m256d b = _mm256_set1_pd(base);
        return _mm256_movemask_pd(
                   _mm256_or_pd(StepsNeedingCare(Lanes(x[0], x[1], x[2], x[3]),
                                                 Lanes(x[1], x[2], x[3], x[4]), b),
                                StepsNeedingCare(Lanes(x[4], x[5], x[6], x[7]),
                                                 Lanes(x[5], x[6], x[7], x[8]), b))) != 0;
    }
#else
    FUSED_TARGET double Quick(double r) const { return r * base; }

    FUSED_TARGET bool NeedCare(const Value (&x)[kRoundSteps + 1]) const
    {
        std::int64_t care = 0;
#pragma GCC unroll 16
        for (std::uint32_t i = 0; i < kRoundSteps; ++i)
            care |= Care<kCareOffset>(x[i + 1], std::fma(x[i], base, -x[i + 1]));
        // Repeated products by one base only grow or only shrink in magnitude (rounding keeps
        // the order), so the smallest of a round is its first or its last; in bits, a magnitude
        // below the bound's is a negative difference.
        constexpr auto kBound =
            static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(kSmallestQuickProduct));
        care |= static_cast<std::int64_t>(Bits(x[1]) & kMagnitudeBits) - kBound;
        care |= static_cast<std::int64_t>(Bits(x[kRoundSteps]) & kMagnitudeBits) - kBound;
        return care < 0;
    }
#endif
};

// Quotients: q = r / base rounded once (or one of the two doubles next to r / base) and
// rem = r - q base, exact through a fused multiply-add while q is at least 2^-500 and |base|
// within 2^-400 and 2^400. The exact quotient lies rem / base away from q; rem times the
// rounded reciprocal of base gives that distance to within a relative 2^-51, for the test
// with the wider margin, which also sends the way of care every q that is not the one
// rounding of r / base.
constexpr double kSmallestQuotient = 0x1p-500;
constexpr double kWidestBase = 0x1p400;

// r / base. A round's quotients are taken as r times the reciprocal of base in two parts, a
// multiply and a fused multiply-add: half the latency of a division, and the quotient rounded
// once but for values within about 2^-100 of a midpoint. The round's test takes the remainder
// of that candidate, so a candidate that is not the one rounding of r / base (off by a unit
// or more) is sent the careful way like any step near a midpoint. Two steps a round in vector
// registers on x86, four elsewhere.
struct FusedQuotients : Rounds
{
    using Operand = double;
    static constexpr std::uint32_t kRoundSteps = VECTOR_ROUNDS ? 2 : 4;
    double base;
    double reciprocal;
    double reciprocalLow;

    FUSED_TARGET explicit FusedQuotients(double divisor)
        : base(divisor)
        , reciprocal(1.0 / divisor)
        , reciprocalLow(std::fma(-reciprocal, divisor, 1.0) * reciprocal)
    {}

    // The distance from q to the exact quotient of r / base.
    FUSED_TARGET double Distance(double r, double q) const
    {
        return std::fma(-q, base, r) * reciprocal;
    }

    FUSED_TARGET double Step(double r) const
    {
        const double q = r / base;
        if (Care<kLooseCareOffset>(q, Distance(r, q)) < 0 || std::fabs(q) < kSmallestQuotient)
            return static_cast<double>(Extended(r) / base);
        return q;
    }

#if VECTOR_ROUNDS
    FUSED_TARGET __m128d Quick(__m128d r) const
    {
        return _mm_fmadd_sd(r, _mm_set_sd(reciprocal), _mm_mul_sd(r, _mm_set_sd(reciprocalLow)));
    }

    // As for products, with the distance to the exact quotient in place of the error.
    FUSED_TARGET bool NeedCare(const Value (&x)[kRoundSteps + 1]) const
    {
        const __m128d from = _mm_unpacklo_pd(x[0], x[1]);
        const __m128d q = _mm_unpacklo_pd(x[1], x[2]);
        const __m128d distance =
            _mm_mul_pd(_mm_fnmadd_pd(q, _mm_set1_pd(base), from), _mm_set1_pd(reciprocal));
        const __m128d moved = _mm_fmadd_pd(distance, _mm_set1_pd(kPastMidpoint), q);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(kMagnitudeBits));
        const __m128d tiny = _mm_cmplt_pd(_mm_and_pd(q, magnitude), _mm_set1_pd(kSmallestQuotient));
        return _mm_movemask_pd(_mm_or_pd(_mm_cmpneq_pd(moved, q), tiny)) != 0;
    }
#else
    FUSED_TARGET double Quick(double r) const { return std::fma(r, reciprocal, r * reciprocalLow); }

    FUSED_TARGET bool NeedCare(const Value (&x)[kRoundSteps + 1]) const
    {
        std::int64_t care = 0;
        bool tiny = false;
#pragma GCC unroll 16
        for (std::uint32_t i = 0; i < kRoundSteps; ++i) {
            care |= Care<kLooseCareOffset>(x[i + 1], Distance(x[i], x[i + 1]));
            tiny |= std::fabs(x[i + 1]) < kSmallestQuotient;
        }
        return (care < 0) | tiny;
    }
#endif
};

FUSED_TARGET void MultiplyFused(double &result, double base, std::uint32_t steps)
{
    Repeat(FusedProducts(base), result, steps);
}

FUSED_TARGET void DivideFused(double &result, double base, std::uint32_t steps)
{
    Repeat(FusedQuotients(base), result, steps);
}

#endif

bool fastPathEnabled = true;
bool lastPowerWasFused = false;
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

bool LastPowerWasFused() { return lastPowerWasFused; }

std::uint32_t LastPowerReplayedRounds() { return replayedRounds; }

void SetLongPowerHook(void (*hook)(bool busy) noexcept) { longPowerHook = hook; }

void MultiplyRepeatedly(double &result, double base, std::uint32_t steps)
{
    const LongPower told(steps);
    lastPowerWasFused = false;
    replayedRounds = 0;
#if FUSED_PATHS
    if (FastPowerPathAvailable()) {
        lastPowerWasFused = true;
        return MultiplyFused(result, base, steps);
    }
#endif
    Repeat(OnExtended<false>{base}, result, steps);
}

void DivideRepeatedly(double &result, double base, std::uint32_t steps)
{
    lastPowerWasFused = false;
    replayedRounds = 0;
    if (steps == 0)
        return;
    if (base == 0.0) // faults at the first step
        StoreToRegister(result, DivideExtended(result, base));
    const LongPower told(steps);
#if FUSED_PATHS
    if (FastPowerPathAvailable() && std::fabs(base) >= 1.0 / kWidestBase &&
        std::fabs(base) <= kWidestBase) {
        lastPowerWasFused = true;
        return DivideFused(result, base, steps);
    }
#endif
    Repeat(OnExtended<true>{base}, result, steps);
}
