#pragma once

#include <optional>
#include <string>
#include <vector>

// Cases whose outcomes the x86-64 build writes into a file (cross_cases_generator) and every
// other build checks bit for bit (cross_cases_test): key sequences of every key's arithmetic
// and every fault, power chains into overflow and subnormals, and both conversions. One line a
// case: kind, input and outcome, separated by tabs.
//
// Kinds: "keys" (a key sequence as the key player takes it: entry text, fault, registers),
// "trig" (the same for a trigonometric key), "read"
// (StrToFloat: the extended value's bits), "write" (FloatToStr of a double given by its bits),
// "int" (StrToInt).

struct CrossCase
{
    std::string kind;
    std::string input;
};

// The inputs, the same on every run.
std::vector<CrossCase> CrossCaseInputs();

// The outcome of one case as this build computes it, under the decimal separator ",".
std::string CrossCaseOutcome(const CrossCase &c);

// A case and the outcome the x86-64 build wrote for it: one line of the file.
struct CrossCaseLine
{
    CrossCase c;
    std::string outcome;
};
// The cases of the committed file (or of another file of its lines); a malformed line throws
// std::runtime_error.
std::vector<CrossCaseLine> ReadCrossCases(const std::string &path);
// One line: a known kind, the input and the outcome, separated by tabs (the outcome may hold
// more); nothing otherwise.
std::optional<CrossCaseLine> ParseCrossCaseLine(const std::string &line);
