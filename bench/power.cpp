// The power key's loops, ns per step of Evaluate under '^', each beside the bare loop it must
// keep up with: the fused path beside a chain of double multiplies (the floor of any method
// that multiplies once a step), the extended fallback beside a plain loop of one x87 multiply
// and one store to double (the results it must equal), negative exponents beside a chain of
// double divisions.
#include "bench/ratio_reporter.h"

#include "calc/float_unit.h"
#include "calc/keys.h"
#include "calc/number_text.h"
#include "calc/power.h"

#include <cstdlib>

namespace {

constexpr std::int64_t kSteps = 20000000;

void EvaluatePower(benchmark::State &state, bool fused, std::int64_t steps = kSteps)
{
    SetFloatingPointSettings();
    SetFastPowerPathEnabled(fused);
    DecimalSeparator = std::string(",");
    CalculatorRegisters regs;
    regs.FirstOperand = 1.0000001;
    regs.Operation = '^';
    PlainEntryField entry;
    const std::string exponent = std::to_string(steps);
    for (auto _ : state) {
        entry.ReplaceText(exponent);
        Evaluate(regs, entry);
        benchmark::DoNotOptimize(regs.Result);
    }
    state.counters["items"] = static_cast<double>(state.iterations() * std::abs(steps));
    SetFastPowerPathEnabled(true);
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

template<typename Step> void BareChain(benchmark::State &state, Step step)
{
    double base = 1.0000001;
    benchmark::DoNotOptimize(base);
    for (auto _ : state) {
        double r = 1.0;
        for (std::int64_t k = 0; k < kSteps; ++k)
            r = step(r, base);
        benchmark::DoNotOptimize(r);
    }
    state.counters["items"] = static_cast<double>(state.iterations() * kSteps);
}

void BM_PlainDoubleChain(benchmark::State &state)
{
    BareChain(state, [](double r, double base) { return r * base; });
}

void BM_PlainExtendedLoop(benchmark::State &state)
{
    BareChain(state, [](double r, double base) {
        return static_cast<double>(static_cast<long double>(r) * base);
    });
}

void BM_PlainDivisionChain(benchmark::State &state)
{
    BareChain(state, [](double r, double base) { return r / base; });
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
