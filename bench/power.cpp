// The power key's loop: ns per step of Evaluate under '^' beside a bare chain of double
// multiplies, the floor of any method that multiplies once a step.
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

void BM_PlainDoubleChain(benchmark::State &state)
{
    double base = 1.0000001;
    benchmark::DoNotOptimize(base);
    for (auto _ : state) {
        double r = 1.0;
        for (std::int64_t k = 0; k < kSteps; ++k)
            r *= base;
        benchmark::DoNotOptimize(r);
    }
    state.counters["items"] = static_cast<double>(state.iterations() * kSteps);
}

BENCHMARK(BM_EvaluatePower)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluatePowerExtendedLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDoubleChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateNegativePower)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluatePowerLargestExponent)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunAndPrintRatios(argc, argv,
                             {{"BM_EvaluatePower", "BM_PlainDoubleChain"},
                              {"BM_EvaluatePowerExtendedLoop", "BM_PlainDoubleChain"},
                              {"BM_EvaluateNegativePower", "BM_PlainDoubleChain"}});
}
