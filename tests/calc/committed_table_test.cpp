// The readers of the committed tables (the cross-build cases, the sines and cosines) take
// every well-formed line and fail on the first malformed one, naming it, so that a damaged or
// truncated table cannot pass with rows left out.
#include "tests/calc/cross_cases.h"
#include "tests/calc/sine_cosine_table.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

using TestRows::PrintTo;

// Picks the reader that Read() calls for a row.
enum class Table
{
    SinesAndCosines,
    CrossCases
};

// One well-formed row: three fields parted by spaces, each of four hexadecimal digits, a colon and
// sixteen more. The malformed rows below each break one part of this shape.
constexpr const char *kSineLine =
    "0000:0000000000000000 8000:0000000000000000 3fff:8000000000000000";

struct TableFile
{
    const char *name;
    Table table;
    std::string content;
    int malformedLine; // 0: the file is read whole
    // Compared only when the file is read whole; refused files leave it at 0.
    std::size_t rows = 0;
};

// A file of the test's own, removed afterwards.
class TableFileTest : public ::testing::TestWithParam<TableFile>
{
protected:
    void SetUp() override
    {
        // The process id and the row's name keep test processes that run at the same time out of
        // each other's files.
        path_ = std::filesystem::temp_directory_path() /
                ("brusvena-table-" + std::to_string(getpid()) + "-" + GetParam().name);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Read() opens it.
        std::ofstream(path_) << GetParam().content;
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::size_t Read() const
    {
        // The two tables have different row types, so only the number of rows is handed back.
        return GetParam().table == Table::SinesAndCosines ? ReadSineCosineTable(path_).size()
                                                          : ReadCrossCases(path_).size();
    }

    std::string path_;
};

TEST_P(TableFileTest, ReadWholeOrRefusedAtTheMalformedLine)
{
    const TableFile &row = GetParam();
    if (row.malformedLine == 0) {
        EXPECT_EQ(Read(), row.rows);
        return;
    }
    try {
        Read();
        // Reached only if the reader returned, which means that it accepted the damaged line.
        ADD_FAILURE() << "read without complaint";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what())
                      .find(":" + std::to_string(row.malformedLine) + ": malformed line"),
                  std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TableFileTest,
    ::testing::Values(
        TableFile{"SinesWithCommentsAndBlankLines", Table::SinesAndCosines,
                  std::string("# a comment\n\n") + kSineLine + "\n" + kSineLine + "\n", 0, 2},
        TableFile{"SinesWithoutTheCosine", Table::SinesAndCosines,
                  std::string(kSineLine) + "\n0000:0000000000000000 8000:0000000000000000\n", 2},
        TableFile{"SinesWithTextAfterTheCosine", Table::SinesAndCosines,
                  std::string(kSineLine) + " 1\n", 1},
        TableFile{"SinesNotInHexadecimal", Table::SinesAndCosines,
                  "# a comment\nzzzz:0000000000000000 8000:0000000000000000 "
                  "3fff:8000000000000000\n",
                  2},
        TableFile{"SinesWithASignificandTooLong", Table::SinesAndCosines,
                  "0000:00000000000000000 8000:0000000000000000 3fff:8000000000000000\n", 1},
        TableFile{"CrossCasesWithTheirOutcomesTabs", Table::CrossCases,
                  "# a comment\nkeys\t1 + 2 =\t3\t-\t0\nwrite\t3ff0000000000000\t1\n", 0, 2},
        TableFile{"CrossCaseWithoutAnOutcome", Table::CrossCases, "keys\t1 + 2 =\t3\nint\t5\n", 2},
        TableFile{"CrossCaseWithAnEmptyOutcome", Table::CrossCases, "read\t1\t\n", 1},
        TableFile{"CrossCaseOfAnUnknownKind", Table::CrossCases, "kays\t1 + 2 =\t3\n", 1}),
    TestRows::ByName);

TEST(TableFile, MissingFileIsRefused)
{
    // This folder is never created here, so neither file below can be opened.
    const std::filesystem::path nowhere =
        std::filesystem::temp_directory_path() / "brusvena-no-such-folder";
    EXPECT_THROW(ReadCrossCases(nowhere / "cross_cases.txt"), std::runtime_error);
    EXPECT_THROW(ReadSineCosineTable(nowhere / "sine_cosine_table.txt"), std::runtime_error);
}

} // namespace
