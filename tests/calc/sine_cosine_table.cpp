/*
 * Loads the committed table into rows and turns a row back into the text form the table uses; a
 * file that cannot be opened gives an empty vector, not an error, so the caller must check the
 * size.
 */
#include "tests/calc/sine_cosine_table.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>

std::vector<SineCosineRow> ReadSineCosineTable()
{
    std::ifstream in(BRUSVENA_SINE_COSINE_TABLE);
    std::vector<SineCosineRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        unsigned e[3] = {};
        std::uint64_t m[3] = {};
        // Skips a line that does not yield six hexadecimal fields.
        if (std::sscanf(line.c_str(), "%x:%" SCNx64 " %x:%" SCNx64 " %x:%" SCNx64, &e[0], &m[0],
                        &e[1], &m[1], &e[2], &m[2]) != 6)
            continue;
        const auto bits = [&](int k) {
            return ExtendedBits{static_cast<std::uint16_t>(e[k]), m[k]};
        };
        rows.push_back({bits(0), bits(1), bits(2)});
    }
    return rows;
}

std::string SineCosineLine(const SineCosineRow &row)
{
    return ExtendedHex(row.x) + " " + ExtendedHex(row.sine) + " " + ExtendedHex(row.cosine);
}
