#include "tests/calc/cross_cases.h"

#include <gtest/gtest.h>

// The outcomes the x86-64 build wrote, checked by this build bit for bit.

namespace {

TEST(CrossArchitecture, TheFileHoldsEveryCaseOfTheGenerator)
{
    const std::vector<CrossCaseLine> lines = ReadCrossCases(BRUSVENA_CROSS_CASES);
    const std::vector<CrossCase> inputs = CrossCaseInputs();
    ASSERT_EQ(lines.size(), inputs.size()) << "regenerate " BRUSVENA_CROSS_CASES;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        ASSERT_EQ(lines[i].c.kind, inputs[i].kind) << i;
        ASSERT_EQ(lines[i].c.input, inputs[i].input) << i;
    }
}

TEST(CrossArchitecture, EveryOutcomeAsTheX87UnitGaveIt)
{
    int failures = 0;
    int checked = 0;
    for (const CrossCaseLine &line : ReadCrossCases(BRUSVENA_CROSS_CASES)) {
        const std::string got = CrossCaseOutcome(line.c);
        ++checked;
        if (got != line.outcome) {
            // After an intended change of the x86-64 results, regenerate the file with
            // cross_cases_generator (see there).
            ADD_FAILURE() << line.c.kind << " " << line.c.input.substr(0, 200)
                          << "\n  x87:  " << line.outcome.substr(0, 200)
                          << "\n  here: " << got.substr(0, 200);
            if (++failures == 20)
                break;
        }
    }
    EXPECT_GT(checked, 3000);
}

} // namespace
