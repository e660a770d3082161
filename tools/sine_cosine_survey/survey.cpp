// Are glibc's x87 sinl and cosl rounded correctly on the reduced range of the trigonometric
// keys? Draws arguments, compares sinl, cosl and the core's RoundedSine and RoundedCosine with
// MPFR's correctly rounded results, and prints per function how many are misrounded, the
// largest error in units in the last place, and how many arguments each working precision of
// the core's functions settled (none: the closed forms below 2^-32; at 2 limbs, how many of
// them by the split at a table point). Two kinds of arguments, `count` of each:
// - keys: random angle texts in degrees, read and reduced as the keys do (the radians they
//   take the sine and cosine of);
// - uniform: extended values uniform in [-pi/4, pi/4].
//
//   sine_cosine_survey [count [threads [seed]]]     (default 1000000 8 1)
#include "tests/calc/angle_texts.h"
#include "tests/calc/sine_cosine_oracle.h"

#include "calc/faults.h"
#include "calc/float_unit.h"
#include "calc/number_text.h"
#include "calc/trigonometry.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

constexpr int kLevels = 6;

struct Tally
{
    long long checked = 0;
    long long misrounded = 0;
    double largestError = 0; // ulps
    ExtendedBits worst{};
    // settled[k]: by 2^k limbs (k >= 1), k = 0 without a series; the last counts the rest.
    long long settled[kLevels] = {};
    long long split = 0; // of those at 2 limbs, by the split at a table point (from 2^-6 up)
    void Add(const Tally &t)
    {
        checked += t.checked;
        misrounded += t.misrounded;
        if (t.largestError > largestError) {
            largestError = t.largestError;
            worst = t.worst;
        }
        for (int k = 0; k < kLevels; ++k)
            settled[k] += t.settled[k];
        split += t.split;
    }
};

// sinl, cosl, RoundedSine, RoundedCosine.
struct Tallies
{
    Tally of[4];
    void Add(const Tallies &t)
    {
        for (int k = 0; k < 4; ++k)
            of[k].Add(t.of[k]);
    }
};

const char *const kNames[4] = {"sinl", "cosl", "RoundedSine", "RoundedCosine"};

void Check(Tally &tally, Oracle::MpfrFunction f, ExtendedBits x, ExtendedBits got,
           ExtendedBits want)
{
    ++tally.checked;
    if (SameBits(got, want))
        return;
    ++tally.misrounded;
    const double error = Oracle::ErrorInUlps(f, x, got);
    if (error > tally.largestError) {
        tally.largestError = error;
        tally.worst = x;
    }
}

void CountPrecision(Tally &tally, int limbs, bool split)
{
    const int level = limbs == 0 ? 0 : std::bit_width(static_cast<unsigned>(limbs)) - 1;
    ++tally.settled[std::min(level, kLevels - 1)];
    tally.split += limbs == 2 && split ? 1 : 0;
}

void CheckArgument(Tallies &t, long double radians)
{
    const ExtendedBits x = ExtendedMath::BitsOf(radians);
    const ExtendedBits sine = Oracle::Sine(x);
    const ExtendedBits cosine = Oracle::Cosine(x);
    const SettledRounding ourSine = SettleSine(x);
    const SettledRounding ourCosine = SettleCosine(x);
    Check(t.of[0], mpfr_sin, x, ExtendedMath::BitsOf(sinl(radians)), sine);
    Check(t.of[1], mpfr_cos, x, ExtendedMath::BitsOf(cosl(radians)), cosine);
    Check(t.of[2], mpfr_sin, x, ourSine.value, sine);
    Check(t.of[3], mpfr_cos, x, ourCosine.value, cosine);
    const bool split = !SplitSineAt(x).limbs.empty();
    CountPrecision(t.of[2], ourSine.limbs, split);
    CountPrecision(t.of[3], ourCosine.limbs, split);
}

void Survey(bool keys, long long count, std::uint64_t seed, Tallies &out)
{
    SetFloatingPointSettings();
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<long double> uniform(-0.785398163397448309616L,
                                                        0.785398163397448309616L);
    Tallies t;
    for (long long i = 0; i < count; ++i) {
        long double radians = 0;
        if (keys) {
            double degrees = 0;
            try {
                StoreToRegister(degrees, StrToFloat(AngleText(random)));
            } catch (const Exception &) {
                continue;
            }
            radians = ReduceDegrees<long double>(degrees).radians;
        } else {
            radians = uniform(random);
        }
        CheckArgument(t, radians);
    }
    out.Add(t);
}

void Print(const char *kind, const Tallies &t)
{
    for (int k = 0; k < 4; ++k) {
        const Tally &tally = t.of[k];
        std::printf("%-8s %-14s %11lld checked, %9lld misrounded (%.3g%%), largest error %.4f ulp",
                    kind, kNames[k], tally.checked, tally.misrounded,
                    100.0 * static_cast<double>(tally.misrounded) /
                        static_cast<double>(std::max(tally.checked, 1LL)),
                    tally.misrounded != 0 ? tally.largestError : 0.0);
        if (tally.misrounded != 0)
            std::printf(" at %s", ExtendedHex(tally.worst).c_str());
        if (k >= 2) {
            std::printf("; settled without series %lld", tally.settled[0]);
            for (int l = 1; l < kLevels; ++l) {
                std::printf(", %s%d limbs %lld", l + 1 == kLevels ? ">=" : "", 1 << l,
                            tally.settled[l]);
                if (l == 1)
                    std::printf(" (%lld split)", tally.split);
            }
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    const long long count = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    DecimalSeparator.assign(1, ',');
    const auto start = std::chrono::steady_clock::now();
    for (bool keys : {true, false}) {
        Tallies total;
        std::mutex lock;
        std::vector<std::thread> workers;
        for (int w = 0; w < threads; ++w)
            workers.emplace_back([&, w] {
                Tallies mine;
                const long long share = count / threads + (w < count % threads ? 1 : 0);
                Survey(keys, share,
                       seed * 1000003 + static_cast<std::uint64_t>(w) * 2 + (keys ? 1 : 0), mine);
                const std::lock_guard<std::mutex> hold(lock);
                total.Add(mine);
            });
        for (std::thread &worker : workers)
            worker.join();
        Print(keys ? "keys" : "uniform", total);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%lld arguments of each kind, %d threads, seed %llu: %.1f s\n", count, threads,
                static_cast<unsigned long long>(seed), seconds);
    return 0;
}
