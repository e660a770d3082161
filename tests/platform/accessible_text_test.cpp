#include "platform/accessible_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using TestRows::PrintTo;

struct RunCase
{
    const char *name;
    int offset;
    int length;
    TextRun run;
};

using WholeTextRuns = ::testing::TestWithParam<RunCase>;

TEST_P(WholeTextRuns, HoldTheCharacterAtTheirOffset)
{
    const RunCase &row = GetParam();
    EXPECT_EQ(WholeTextRun(row.offset, row.length), row.run)
        << "got (" << WholeTextRun(row.offset, row.length).start << "-"
        << WholeTextRun(row.offset, row.length).end << ")";
}

INSTANTIATE_TEST_SUITE_P(Edges, WholeTextRuns,
                         ::testing::Values(RunCase{"BeforeTheText", -1, 4, {-1, -1}},
                                           RunCase{"FirstCharacter", 0, 4, {0, 4}},
                                           RunCase{"LastCharacter", 3, 4, {0, 4}},
                                           RunCase{"CaretAfterTheLast", 4, 4, {0, 4}},
                                           RunCase{"PastTheCaret", 5, 4, {-1, -1}},
                                           RunCase{"EmptyText", 0, 0, {0, 0}},
                                           RunCase{"PastAnEmptyText", 1, 0, {-1, -1}},
                                           RunCase{"OneCharacter", 0, 1, {0, 1}}),
                         TestRows::ByName);

} // namespace
