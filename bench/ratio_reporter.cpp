#include "bench/ratio_reporter.h"

#include <cstdio>

namespace {

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            double perItem =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto items = run.counters.find("items");
            if (items != run.counters.end() && items->second.value > 0)
                perItem /= items->second.value / static_cast<double>(run.iterations);
            nsPerItem[run.benchmark_name()] = perItem;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerItem;
};

} // namespace

int RunAndPrintRatios(int argc, char **argv,
                      const std::vector<std::pair<std::string, std::string>> &pairs)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[ours, theirs] : pairs) {
        const auto a = reporter.nsPerItem.find(ours);
        const auto b = reporter.nsPerItem.find(theirs);
        if (a == reporter.nsPerItem.end() || b == reporter.nsPerItem.end())
            continue;
        std::printf("ratio %s / %s = %.2f (%.2f ns vs %.2f ns per item)\n", ours.c_str(),
                    theirs.c_str(), a->second / b->second, a->second, b->second);
    }
    benchmark::Shutdown();
    return 0;
}
