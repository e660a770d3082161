// StrToFloat and FloatToStr beside the library conversions they build on, on a mix of texts
// and values a calculator sees.
#include "bench/ratio_reporter.h"

#include "calc/number_text.h"

#include <charconv>
#include <cstdlib>
#include <random>

namespace {

// Twenty inputs shared by both parsing benchmarks, so their times compare like with like. They mix
// short integers, negatives, fifteen-digit fractions and exponent forms, all with a point as the
// separator. The list is static and returned by reference: it is built on the first call, and
// later calls inside the timed loops copy nothing.
const std::vector<std::string> &Texts()
{
    static const std::vector<std::string> texts = {"7",
                                                   "75",
                                                   "12.5",
                                                   "0.333333333333333",
                                                   "1.23456789012346E15",
                                                   "-4",
                                                   "1024",
                                                   "3.14159265358979",
                                                   "100000000000000",
                                                   "1E-5",
                                                   "0.1",
                                                   "2.5",
                                                   "999999999999999",
                                                   "27000",
                                                   "0.0015",
                                                   "1.4142135623731",
                                                   "-0.984807753012208",
                                                   "42",
                                                   "1E308",
                                                   "0.5"};
    return texts;
}

// Builds 76 doubles: 64 random ones within a million of zero, then 12 chosen ones. The fixed seed
// gives both formatting benchmarks the same values.
std::vector<double> Values()
{
    std::vector<double> values;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 64; ++i)
        values.push_back(any(random));
    // 0.1 + 0.2 is stored as 0.30000000000000004, which takes 17 digits to tell from 0.3; the last
    // value is the largest finite double.
    for (double v : {7.0, 78.0, 0.1 + 0.2, 1.0 / 3.0, 2.5, 1024.0, 1e15, 1e-5, 1.4142135623730951,
                     3.141592653589793, 27000.0, 1.7976931348623157e308})
        values.push_back(v);
    return values;
}

void BM_StrToFloat(benchmark::State &state)
{
    // The texts are written with a point, so the shared separator is set here rather than left to
    // whichever benchmark ran before.
    DecimalSeparator = std::string(".");
    for (auto _ : state)
        for (const std::string &text : Texts())
            benchmark::DoNotOptimize(StrToFloat(text));
    // Counts single conversions, not passes: 1000 iterations over 20 texts give 20000 items.
    state.counters["items"] = static_cast<double>(state.iterations() * Texts().size());
}

// Takes its decimal point from the C locale, not from DecimalSeparator.
void BM_strtold(benchmark::State &state)
{
    for (auto _ : state)
        for (const std::string &text : Texts())
            benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
    state.counters["items"] = static_cast<double>(state.iterations() * Texts().size());
}

void BM_FloatToStr(benchmark::State &state)
{
    DecimalSeparator = std::string(".");
    // Made before the timed loop, so generating the numbers is not measured.
    const std::vector<double> values = Values();
    for (auto _ : state)
        for (double v : values)
            benchmark::DoNotOptimize(FloatToStr(v));
    state.counters["items"] = static_cast<double>(state.iterations() * values.size());
}

void BM_to_chars(benchmark::State &state)
{
    const std::vector<double> values = Values();
    // The longest result has 25 characters: a sign, one digit, the point, 17 decimals and an
    // exponent such as e+308. No terminating zero is written.
    char buffer[48];
    for (auto _ : state)
        for (double v : values) {
            // Not const: DoNotOptimize of a const value lets the compiler drop the work.
            auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long double>(v),
                                   std::chars_format::scientific, 17);
            benchmark::DoNotOptimize(r.ptr);
            // Marks the characters themselves as used, not just the end pointer.
            benchmark::DoNotOptimize(buffer);
        }
    state.counters["items"] = static_cast<double>(state.iterations() * values.size());
}

BENCHMARK(BM_StrToFloat);
BENCHMARK(BM_strtold);
BENCHMARK(BM_FloatToStr);
BENCHMARK(BM_to_chars);

} // namespace

int main(int argc, char **argv)
{
    // Each pair names the conversion first and its library baseline second; the strings must match
    // the registered function names.
    return RunAndPrintRatios(argc, argv,
                             {{"BM_StrToFloat", "BM_strtold"}, {"BM_FloatToStr", "BM_to_chars"}});
}
