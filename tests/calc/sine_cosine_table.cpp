/*
 * Converts between a row of three extended values and its line of text; reading a file hands the
 * line parser to ReadCommittedTable.
 */
#include "tests/calc/sine_cosine_table.h"

#include "tests/calc/committed_table.h"

#include <cinttypes>
#include <cstdio>

std::optional<SineCosineRow> ParseSineCosineLine(const std::string &line)
{
    unsigned e[3] = {};
    std::uint64_t m[3] = {};
    int end = 0;
    // The count of 6 leaves out %n, which stores the characters consumed; comparing that with the
    // length rejects trailing text, which sscanf would ignore.
    if (std::sscanf(line.c_str(), "%4x:%16" SCNx64 " %4x:%16" SCNx64 " %4x:%16" SCNx64 "%n", &e[0],
                    &m[0], &e[1], &m[1], &e[2], &m[2], &end) != 6 ||
        static_cast<std::size_t>(end) != line.size())
        return std::nullopt;
    const auto bits = [&](int k) { return ExtendedBits{static_cast<std::uint16_t>(e[k]), m[k]}; };
    return SineCosineRow{bits(0), bits(1), bits(2)};
}

std::vector<SineCosineRow> ReadSineCosineTable(const std::string &path)
{
    return ReadCommittedTable(path, ParseSineCosineLine);
}

std::string SineCosineLine(const SineCosineRow &row)
{
    return ExtendedHex(row.x) + " " + ExtendedHex(row.sine) + " " + ExtendedHex(row.cosine);
}
