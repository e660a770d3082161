#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks with the console output, five times each in random order
// unless the command line says otherwise, then prints for each pair (ours, theirs) the ratio
// of their median CPU times per item. Returns 1, after naming them, when benchmarks failed
// (State::SkipWithError), 0 otherwise.
int RunAndPrintRatios(int argc, char **argv,
                      const std::vector<std::pair<std::string, std::string>> &pairs);
