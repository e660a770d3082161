// Writes the cross-architecture cases with their outcomes as this build computes them, to
// standard output. Run by the x86-64 build, whose x87 unit is the reference:
//   build/tests/calc/cross_cases_generator > tests/calc/cross_cases.txt
#include "tests/calc/cross_cases.h"

#include "calc/extended.h"

#include <cstdio>

int main()
{
#ifndef BRUSVENA_X87_EXTENDED
    std::fputs("the cases are computed on the x87 unit: run the x86-64 build's generator\n",
               stderr);
    return 1;
#else
    std::puts("# Cases and their outcomes on the x87 unit, one a line: kind, input, outcome.");
    std::puts("# Written by cross_cases_generator; checked by cross_cases_test on every build.");
    for (const CrossCase &c : CrossCaseInputs())
        std::printf("%s\t%s\t%s\n", c.kind.c_str(), c.input.c_str(), CrossCaseOutcome(c).c_str());
    return 0;
#endif
}
