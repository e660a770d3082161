// Writes the table of extended sines and cosines as MPFR rounds them, to standard output:
//   build/tests/calc/sine_cosine_table_generator > tests/calc/sine_cosine_table.txt
// The edges of the range, the arguments that need the slower precisions, and random ones.
#include "tests/calc/sine_cosine_oracle.h"
#include "tests/calc/sine_cosine_table.h"

#include <cstdio>

int main()
{
    std::vector<ExtendedBits> arguments;
    for (const Oracle::NamedArgument &edge : Oracle::EdgeArguments())
        arguments.push_back(edge.x);
    const std::vector<ExtendedBits> hard = Oracle::HardArguments();
    // Every fourth one of them: all the crossings, a quarter of the size.
    for (std::size_t i = 0; i < hard.size(); i += 4)
        arguments.push_back(hard[i]);
    Oracle::RandomArguments next(31415926);
    for (int i = 0; i < 3000; ++i)
        arguments.push_back(next());
    std::puts("# Extended sines and cosines as MPFR rounds them: argument, sine, cosine.");
    std::puts("# Written by sine_cosine_table_generator; checked by every build's tests.");
    for (const ExtendedBits &x : arguments)
        std::puts(SineCosineLine({x, Oracle::Sine(x), Oracle::Cosine(x)}).c_str());
    return 0;
}
