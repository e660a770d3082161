// The power key's loops, ns per step of Evaluate under '^', each beside the bare loop it must
// keep up with: the fused path beside a chain of double multiplies (the floor of any method
// that multiplies once a step), the extended fallback beside a plain loop of one x87 multiply
// and one store to double (the results it must equal), negative exponents beside a chain of
// double divisions.
//
// Every loop checks the product it reaches, and the run fails when one is not what its base
// and steps give: a bare loop that ran on another value (a base the compiler never loaded, a
// chain decayed into subnormals) times something else and makes its ratio meaningless.
#include "bench/ratio_reporter.h"

#include "calc/float_unit.h"
#include "calc/keys.h"
#include "calc/number_text.h"
#include "calc/power.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int64_t kSteps = 20000000;
constexpr double kBase = 1.0000001; // kBase^kSteps is about 7.389, its inverse about 0.1353

// The base read through a volatile, so that the compiler can neither fold a loop nor start
// one without loading its base.
double Opaque(double x)
{
    volatile double source = x;
    return source;
}

// Each result of a timed loop goes to a volatile store, so that no loop is dropped as dead or
// hoisted out of the benchmark's loop as invariant. (benchmark::DoNotOptimize is no use here: on
// a modifiable double, "+m,r", g++ ran the x87 loop on a stack slot it never wrote as its base
// and wrote garbage into the register of Evaluate's result; on a constant one, "r,m", it kept
// the double chain in an integer register, moved to and from the multiplier every step.)
volatile double kept;

std::string Text(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// Whether a chain of |steps| rounded products (quotients for negative steps) of base reached
// what it should: each rounding is off by at most 2^-53 relative (once to double, or twice
// through extended: 2^-53 (1 + 2^-11)), so the chain lies within |steps| 2^-52 of the power.
bool Reaches(double product, double base, std::int64_t steps)
{
    const long double power =
        std::pow(static_cast<long double>(base), static_cast<long double>(steps));
    return std::fabs(static_cast<long double>(product) / power - 1) <=
           static_cast<long double>(std::abs(steps)) * 0x1p-52L;
}

// Tells the product reached, and fails the benchmark unless it is the one expected.
void Check(benchmark::State &state, double product, std::int64_t steps)
{
    state.SetLabel("reaches " + Text(product));
    if (!Reaches(product, kBase, steps))
        state.SkipWithError(
            ("reached " + Text(product) + ", not " + Text(kBase) + "^" + std::to_string(steps))
                .c_str());
}

// The plain loop on the x87 unit, untimed: the bits Evaluate must give on x86.
double PlainExtendedPower(std::int64_t steps)
{
    const long double base = Opaque(kBase);
    double r = 1.0;
    for (std::int64_t k = 0; k < std::abs(steps); ++k)
        r = static_cast<double>(steps > 0 ? r * base : r / base);
    return r;
}

void EvaluatePower(benchmark::State &state, bool fused, std::int64_t steps = kSteps)
{
    SetFloatingPointSettings();
    SetFastPowerPathEnabled(fused);
    DecimalSeparator = std::string(",");
    CalculatorRegisters regs;
    regs.FirstOperand = kBase;
    regs.Operation = '^';
    PlainEntryField entry;
    const std::string exponent = std::to_string(steps);
    for (auto _ : state) {
        entry.ReplaceText(exponent);
        Evaluate(regs, entry);
        kept = regs.Result;
    }
    state.counters["items"] = static_cast<double>(state.iterations() * std::abs(steps));
    SetFastPowerPathEnabled(true);
    Check(state, regs.Result, steps);
    // The x87 loop's own bits, where long double is the x87 format (the longest power is
    // left to the check above: its plain loop would take longer than the benchmark).
    if (LDBL_MANT_DIG == 64 && std::abs(steps) == kSteps && !state.error_occurred()) {
        static const double plainUp = PlainExtendedPower(kSteps);
        static const double plainDown = PlainExtendedPower(-kSteps);
        const double plain = steps > 0 ? plainUp : plainDown;
        if (regs.Result != plain)
            state.SkipWithError(
                ("Evaluate gave " + Text(regs.Result) + ", the x87 loop " + Text(plain)).c_str());
    }
}

// Negative exponents divide, on the fused path where the CPU has FMA.
void BM_EvaluateNegativePower(benchmark::State &state) { EvaluatePower(state, true, -kSteps); }

// The largest exponent the key takes, once: the seconds a user waits.
void BM_EvaluatePowerLargestExponent(benchmark::State &state)
{
    EvaluatePower(state, true, 2147483647);
}

void BM_EvaluatePower(benchmark::State &state) { EvaluatePower(state, true); }
void BM_EvaluatePowerExtendedLoop(benchmark::State &state) { EvaluatePower(state, false); }

template<typename Step> void BareChain(benchmark::State &state, Step step, std::int64_t steps)
{
    const double base = Opaque(kBase);
    for (auto _ : state) {
        double r = Opaque(1.0);
        for (std::int64_t k = 0; k < kSteps; ++k)
            r = step(r, base);
        kept = r;
    }
    state.counters["items"] = static_cast<double>(state.iterations() * kSteps);
    Check(state, kept, steps);
}

void BM_PlainDoubleChain(benchmark::State &state)
{
    const auto multiply = [](double r, double base) { return r * base; };
    BareChain(state, multiply, kSteps);
}

void BM_PlainExtendedLoop(benchmark::State &state)
{
    BareChain(
        state,
        [](double r, double base) {
            return static_cast<double>(static_cast<long double>(r) * base);
        },
        kSteps);
}

void BM_PlainDivisionChain(benchmark::State &state)
{
    const auto divide = [](double r, double base) { return r / base; };
    BareChain(state, divide, -kSteps);
}

BENCHMARK(BM_EvaluatePower)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluatePowerExtendedLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDoubleChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainExtendedLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateNegativePower)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDivisionChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluatePowerLargestExponent)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

} // namespace

int main(int argc, char **argv)
{
    return RunAndPrintRatios(argc, argv,
                             {{"BM_EvaluatePower", "BM_PlainDoubleChain"},
                              {"BM_EvaluatePowerExtendedLoop", "BM_PlainExtendedLoop"},
                              {"BM_EvaluateNegativePower", "BM_PlainDivisionChain"},
                              {"BM_PlainExtendedLoop", "BM_PlainDoubleChain"}});
}
