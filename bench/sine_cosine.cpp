// The extended sine and cosine of the reduced angle, ns per call, beside glibc's x87 sinl and
// cosl on the same arguments; and the whole arithmetic of a trigonometric key (reduction in
// degrees, sine and cosine) with either, and in the software type. The arguments are the
// reduced radians of random angles as the keys take them.
#include "bench/ratio_reporter.h"

#include "calc/float_unit.h"
#include "calc/trigonometry.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

#if defined(BRUSVENA_X86) && LDBL_MANT_DIG == 64

const std::vector<double> &Angles()
{
    static const std::vector<double> angles = [] {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> degrees(-720.0, 720.0);
        std::vector<double> out(4096);
        for (double &angle : out)
            angle = degrees(random);
        return out;
    }();
    return angles;
}

const std::vector<long double> &Radians()
{
    static const std::vector<long double> radians = [] {
        std::vector<long double> out;
        for (double angle : Angles())
            out.push_back(ReduceDegrees<long double>(angle).radians);
        return out;
    }();
    return radians;
}

template<typename Function> void EachRadian(benchmark::State &state, Function f)
{
    SetFloatingPointSettings();
    const std::vector<long double> &radians = Radians();
    for (auto _ : state)
        for (long double x : radians)
            benchmark::DoNotOptimize(f(x));
    state.counters["items"] = static_cast<double>(state.iterations() * radians.size());
}

void BM_RoundedSine(benchmark::State &state)
{
    EachRadian(state, [](long double x) { return ExtendedMath::Sin(x); });
}
void BM_RoundedCosine(benchmark::State &state)
{
    EachRadian(state, [](long double x) { return ExtendedMath::Cos(x); });
}
void BM_Sinl(benchmark::State &state)
{
    EachRadian(state, [](long double x) { return sinl(x); });
}
void BM_Cosl(benchmark::State &state)
{
    EachRadian(state, [](long double x) { return cosl(x); });
}

template<typename Function> void EachAngle(benchmark::State &state, Function f)
{
    SetFloatingPointSettings();
    const std::vector<double> &angles = Angles();
    for (auto _ : state)
        for (double angle : angles)
            benchmark::DoNotOptimize(f(angle));
    state.counters["items"] = static_cast<double>(state.iterations() * angles.size());
}

// The key's arithmetic up to the sine and cosine of the angle, as the program does it.
void BM_KeySineCosine(benchmark::State &state)
{
    EachAngle(state, [](double degrees) { return SineCosineOfDegrees<long double>(degrees); });
}

// The same reduction with glibc's functions in place of the rounded ones.
void BM_KeySineCosineWithSinlCosl(benchmark::State &state)
{
    EachAngle(state, [](double degrees) {
        const ReducedAngle<long double> angle = ReduceDegrees<long double>(degrees);
        return SineCosineOf<long double>{sinl(angle.radians), cosl(angle.radians)};
    });
}

// The same key in the software type, as processors without the x87 unit compute it.
void BM_KeySineCosineSoftware(benchmark::State &state)
{
    EachAngle(state, [](double degrees) { return SineCosineOfDegrees<SoftExtended>(degrees); });
}

BENCHMARK(BM_RoundedSine);
BENCHMARK(BM_RoundedCosine);
BENCHMARK(BM_Sinl);
BENCHMARK(BM_Cosl);
BENCHMARK(BM_KeySineCosine);
BENCHMARK(BM_KeySineCosineWithSinlCosl);
BENCHMARK(BM_KeySineCosineSoftware);

#endif

} // namespace

int main(int argc, char **argv)
{
    return RunAndPrintRatios(argc, argv,
                             {{"BM_RoundedSine", "BM_Sinl"},
                              {"BM_RoundedCosine", "BM_Cosl"},
                              {"BM_KeySineCosine", "BM_KeySineCosineWithSinlCosl"}});
}
