#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

// Parameterised tables whose rows carry a `name`: the rows' names are the test names, and a
// failing row is printed by its name instead of its bytes. A test file names its rows with
// `TestRows::ByName` as the last argument of INSTANTIATE_TEST_SUITE_P and, where a failure
// should print the row, says `using TestRows::PrintTo;` beside the row's type (GoogleTest
// finds printers by argument-dependent lookup, in the row type's namespace).
namespace TestRows {

template<class Row>
concept Named = requires(const Row &row)
{
    std::string_view(row.name);
};

template<Named Row> void PrintTo(const Row &row, std::ostream *out) { *out << row.name; }

struct NameOfRow
{
    template<Named Row> std::string operator()(const ::testing::TestParamInfo<Row> &info) const
    {
        return std::string(info.param.name);
    }
};
inline constexpr NameOfRow ByName;

} // namespace TestRows
