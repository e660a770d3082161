// The software extended type's arithmetic (+ * / and the square root) beside the x87 unit's
// on the same operands: the cost of computing without the unit, and a check that the type's
// integer arithmetic keeps its speed.
#include "bench/ratio_reporter.h"

#include "calc/soft_extended.h"
#include "calc/target.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kOperands = 1024;

// Normal operands of every sign around 1, so that no step meets a special case; sums and
// differences of neighbours cancel now and then.
const std::vector<SoftExtended> &Operands()
{
    // Built once and from a fixed seed, so the benchmarks work on the same values in every run.
    static const std::vector<SoftExtended> operands = [] {
        std::vector<SoftExtended> out;
        std::mt19937_64 random(2024);
        for (int i = 0; i < kOperands; ++i) {
            const auto sign = static_cast<std::uint16_t>(random() % 2 ? 0x8000 : 0);
            // The bias is 16383, so the exponents run from 16353 to 16412, factors of 2^-30 to
            // 2^29; products and quotients stay far from overflow and underflow.
            const auto exponent = static_cast<std::uint16_t>(16383 - 30 + random() % 60);
            // Bit 63 is the format's explicit integer bit, which a normal number must have set;
            // the sign goes in bit 15, above the exponent.
            out.push_back(SoftExtended::FromBits(sign | exponent, random() | (1ull << 63)));
        }
        return out;
    }();
    return operands;
}

template<SoftExtended (*Operation)(SoftExtended, SoftExtended)>
void SoftBinary(benchmark::State &state)
{
    // Fetched ahead of the timed loop, so that building the operands on first use is not measured.
    const std::vector<SoftExtended> &x = Operands();
    for (auto _ : state)
        for (int i = 0; i + 1 < kOperands; ++i)
            benchmark::DoNotOptimize(Operation(x[i], x[i + 1]));
    // Neighbours are paired, so 1024 operands give 1023 operations a pass; counting 1024 would
    // make each look cheaper than it is.
    state.counters["items"] = static_cast<double>(state.iterations() * (kOperands - 1));
}

SoftExtended Add(SoftExtended a, SoftExtended b) { return a + b; }
SoftExtended Multiply(SoftExtended a, SoftExtended b) { return a * b; }
SoftExtended Divide(SoftExtended a, SoftExtended b) { return a / b; }

void BM_SoftAdd(benchmark::State &state) { SoftBinary<Add>(state); }
void BM_SoftMultiply(benchmark::State &state) { SoftBinary<Multiply>(state); }
void BM_SoftDivide(benchmark::State &state) { SoftBinary<Divide>(state); }

void BM_SoftSqrt(benchmark::State &state)
{
    std::vector<SoftExtended> x = Operands();
    // Clears the sign bit, 0xBFFF becoming 0x3FFF, because the root of a negative number is a
    // special case. This works on a copy, as the shared operands keep their signs for the other
    // benchmarks.
    for (SoftExtended &v : x)
        v = SoftExtended::FromBits(v.SignExponent() & 0x7FFF, v.Significand());
    for (auto _ : state)
        for (const SoftExtended &v : x)
            benchmark::DoNotOptimize(SoftExtended::Sqrt(v));
    state.counters["items"] = static_cast<double>(state.iterations() * kOperands);
}

BENCHMARK(BM_SoftAdd);
BENCHMARK(BM_SoftMultiply);
BENCHMARK(BM_SoftDivide);
BENCHMARK(BM_SoftSqrt);

#ifdef BRUSVENA_X86
// The same operands on the x87 unit.
std::vector<long double> UnitOperands(bool positive)
{
    std::vector<long double> out;
    for (const SoftExtended &v : Operands()) {
        const std::uint64_t significand = v.Significand();
        const auto signExponent =
            static_cast<std::uint16_t>(positive ? v.SignExponent() & 0x7FFF : v.SignExponent());
        // An x87 number in memory is eight bytes of significand, then two of sign and exponent;
        // copying the bits avoids any conversion or rounding. Bytes beyond these ten are padding.
        long double x = 0;
        std::memcpy(&x, &significand, 8);
        std::memcpy(reinterpret_cast<char *>(&x) + 8, &signExponent, 2);
        out.push_back(x);
    }
    return out;
}

// Pairs the operands just as SoftBinary does, so both sides compute the same sums, products and
// quotients.
template<typename Operation> void UnitBinary(benchmark::State &state, Operation operation)
{
    const std::vector<long double> x = UnitOperands(false);
    for (auto _ : state)
        for (int i = 0; i + 1 < kOperands; ++i)
            benchmark::DoNotOptimize(operation(x[i], x[i + 1]));
    state.counters["items"] = static_cast<double>(state.iterations() * (kOperands - 1));
}

void BM_X87Add(benchmark::State &state)
{
    UnitBinary(state, [](long double a, long double b) { return a + b; });
}
void BM_X87Multiply(benchmark::State &state)
{
    UnitBinary(state, [](long double a, long double b) { return a * b; });
}
void BM_X87Divide(benchmark::State &state)
{
    UnitBinary(state, [](long double a, long double b) { return a / b; });
}
void BM_X87Sqrt(benchmark::State &state)
{
    const std::vector<long double> x = UnitOperands(true);
    for (auto _ : state)
        for (long double v : x)
            benchmark::DoNotOptimize(__builtin_sqrtl(v));
    state.counters["items"] = static_cast<double>(state.iterations() * kOperands);
}

BENCHMARK(BM_X87Add);
BENCHMARK(BM_X87Multiply);
BENCHMARK(BM_X87Divide);
BENCHMARK(BM_X87Sqrt);
#endif

} // namespace

int main(int argc, char **argv)
{
    // The names must equal those of the functions registered above. Where BRUSVENA_X86 is not
    // defined the second of each pair does not exist, and only the medians of the software type
    // are printed.
    return RunAndPrintRatios(argc, argv,
                             {{"BM_SoftAdd", "BM_X87Add"},
                              {"BM_SoftMultiply", "BM_X87Multiply"},
                              {"BM_SoftDivide", "BM_X87Divide"},
                              {"BM_SoftSqrt", "BM_X87Sqrt"}});
}
