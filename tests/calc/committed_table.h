#pragma once

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The rows of a table committed beside the tests, one a line; blank lines and lines that start
// with '#' are left out. A line that parse cannot read (it returns nothing), or a file that
// cannot be opened, throws std::runtime_error naming the file and the line: a damaged table
// fails the tests that read it instead of leaving rows out.
template<class Parse> auto ReadCommittedTable(const std::string &path, Parse parse)
{
    using Row = typename std::invoke_result_t<Parse, const std::string &>::value_type;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<Row> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::optional<Row> row = parse(line);
        if (!row)
            throw std::runtime_error(path + ":" + std::to_string(number) +
                                     ": malformed line: " + line.substr(0, 120));
        rows.push_back(std::move(*row));
    }
    return rows;
}
