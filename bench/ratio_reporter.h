#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks with the console output, then prints for each pair
// (ours, theirs) the ratio of their times per item.
int RunAndPrintRatios(int argc, char **argv,
                      const std::vector<std::pair<std::string, std::string>> &pairs);
