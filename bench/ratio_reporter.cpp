#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The message of a run that failed, or nothing. Google Benchmark 1.8 replaced a run's
// error_occurred and error_message by skipped and skip_message (a run may also be skipped
// without an error); the members are looked up on the type so that both versions build.
template<typename RunType> std::optional<std::string> FailureOf(const RunType &run)
{
    if constexpr (requires { run.skip_message; }) {
        using Skip = decltype(run.skipped);
        if (run.skipped == Skip::SkippedWithError)
            return run.skip_message;
    } else {
        if (run.error_occurred)
            return run.error_message;
    }
    return std::nullopt;
}

template<typename RunType> bool Skipped(const RunType &run)
{
    if constexpr (requires { run.skipped; })
        return run.skipped != decltype(run.skipped)::NotSkipped;
    else
        return run.error_occurred;
}

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (const auto failure = FailureOf(run))
                failures.push_back(run.benchmark_name() + ": " + *failure);
            if (Skipped(run))
                continue;
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            // CPU time: on a shared machine the wall clock also counts the time the process
            // waited for a processor.
            double perItem =
                run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto items = run.counters.find("items");
            if (items != run.counters.end() && items->second.value > 0)
                perItem /= items->second.value / static_cast<double>(run.iterations);
            // The family name, without arguments and repetition marks.
            const std::string name = run.benchmark_name();
            nsPerItem[name.substr(0, name.find('/'))].push_back(perItem);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> nsPerItem;
    std::vector<std::string> failures;
};

// Sorts its own copy, so the caller's values keep their order. It needs at least one value, as n /
// 2 - 1 would wrap at zero; a name enters nsPerItem only together with its first figure.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool HasOption(int argc, char **argv, const char *option)
{
    // A prefix match, since the value follows in the same argument, as in
    // --benchmark_repetitions=3.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
            return true;
    return false;
}

} // namespace

int RunAndPrintRatios(int argc, char **argv,
                      const std::vector<std::pair<std::string, std::string>> &pairs)
{
    // Unless told otherwise: five runs of each, in random order, so that a noisy moment of a
    // shared machine falls on every benchmark alike; the ratios are of the medians.
    std::vector<char *> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=false";
    if (!HasOption(argc, argv, "--benchmark_repetitions")) {
        args.push_back(repetitions);
        if (!HasOption(argc, argv, "--benchmark_enable_random_interleaving"))
            args.push_back(interleave);
    }
    // ReportRuns records single runs only, so a report of aggregates alone would leave nothing to
    // compare.
    if (!HasOption(argc, argv, "--benchmark_report_aggregates_only"))
        args.push_back(aggregatesOnly);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nCPU ns per item: median (min-max) of the runs\n");
    for (const auto &[name, values] : reporter.nsPerItem)
        std::printf("  %-36s %8.3f (%.3f-%.3f), %zu runs\n", name.c_str(), Median(values),
                    *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()), values.size());
    for (const auto &[ours, theirs] : pairs) {
        const auto a = reporter.nsPerItem.find(ours);
        const auto b = reporter.nsPerItem.find(theirs);
        // A pair with one side filtered out or failed has no median there and is skipped.
        if (a == reporter.nsPerItem.end() || b == reporter.nsPerItem.end())
            continue;
        const double mine = Median(a->second);
        const double floor = Median(b->second);
        std::printf("ratio %s / %s = %.2f (%.2f ns vs %.2f ns per item, medians)\n", ours.c_str(),
                    theirs.c_str(), mine / floor, mine, floor);
    }
    for (const std::string &failure : reporter.failures)
        std::fprintf(stderr, "FAILED %s\n", failure.c_str());
    benchmark::Shutdown();
    return reporter.failures.empty() ? 0 : 1;
}
