/*
 * Builds a repeatable list of calculator cases, computes the outcome of a case as text, and reads
 * back lines that pair a case with a stored outcome. The Add functions append to one list and draw
 * from one generator in a fixed order, so an added, removed or moved draw changes the random
 * inputs after it and no longer matches a file written earlier. Outcomes show floating-point
 * values as bit patterns or as the program's own text, so that comparing strings compares results
 * exactly. Inputs and outcomes are both made under a decimal comma, set in the global
 * DecimalSeparator and put back afterwards.
 */
#include "tests/calc/cross_cases.h"

#include "tests/calc/committed_table.h"
#include "tests/calc/double_evaluation.h"
#include "tests/calc/extended_testing.h"
#include "tests/calc/key_player.h"

#include "calc/exact/big_integer.h"
#include "calc/faults.h"
#include "calc/float_unit.h"
#include "calc/number_text.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

namespace {

// Always sixteen digits, padded with zeros; with the closing null that is 17 characters, within
// the buffer of 20.
std::string Hex64(std::uint64_t bits)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, bits);
    return text;
}

// The bits tell apart what a decimal text might merge, such as 0 and -0; 1.0 gives
// 3ff0000000000000.
std::string HexOf(double x) { return Hex64(std::bit_cast<std::uint64_t>(x)); }

// A number text as a user types or pastes it, under ",": shown results of doubles of every
// magnitude, long and short digit strings, exponents past both ends of the double range.
std::string NumberText(std::mt19937_64 &random)
{
    // Two of the six values share the first branch, so about a third of the texts come from it.
    switch (random() % 6) {
    case 0:
    case 1: {
        // The upper 52 bits of the draw give a multiple of 2^-52 in [0, 1), so 1 + fraction is
        // exact and fills a double's significand. With exponents from -100 to 99 the scaling by
        // ldexp is exact too.
        const double fraction = static_cast<double>(random() >> 12) * 0x1p-52;
        const int exponent = static_cast<int>(random() % 200) - 100;
        const double magnitude = std::ldexp(1.0 + fraction, exponent);
        return FloatToStr(random() % 4 == 0 ? -magnitude : magnitude);
    }
    case 2: {
        // Random bits can also form a NaN or an infinity, which are not numbers a user types;
        // those become "0".
        const double any = std::bit_cast<double>(random());
        return std::isfinite(any) ? FloatToStr(any) : "0";
    }
    case 3: {
        std::string text = random() % 5 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 25);
        for (int k = 0; k < digits; ++k)
            text += static_cast<char>('0' + random() % 10);
        // The offset from the end runs from 0 to digits - 1, so a digit always stays before the
        // comma and a sign stays in front. For "-123", offset 0 gives "-123," and offset 2 gives
        // "-1,23".
        if (random() % 2)
            text.insert(text.size() - static_cast<std::size_t>(random() % digits), 1, ',');
        return text;
    }
    case 4: {
        // A whole part from 1 to 9999, up to six digits after the comma, and an exponent from -420
        // to 420, beyond both ends of the double range.
        std::string text = std::to_string(1 + random() % 9999);
        text.append(1, ',').append(std::to_string(random() % 1000000));
        text.append(1, 'E').append(std::to_string(static_cast<int>(random() % 841) - 420));
        return random() % 4 == 0 ? "-" + text : text;
    }
    default: {
        // Signed zeros, subnormals, the smallest normal and the largest double with texts just
        // above it, and 9007199254740993, which is 2^53 + 1 and lies halfway between two doubles.
        static const char *const kSpecial[] = {"0",
                                               "-0",
                                               "1",
                                               "-1",
                                               "1E-320",
                                               "4,9E-324",
                                               "2,2250738585072014E-308",
                                               "1,7976931348623157E308",
                                               "1,7976931348623158E308",
                                               "1,7976931348623159E308",
                                               "1E308",
                                               "2E308",
                                               "1E400",
                                               "1E-400",
                                               "0,1",
                                               "0,3",
                                               "3",
                                               "1E16",
                                               "9007199254740993",
                                               "1,0000000000000002"};
        return kSpecial[random() % std::size(kSpecial)];
    }
    }
}

// A double uniform in [low, high) as libstdc++'s uniform_real_distribution draws it from one
// 64-bit number on x86-64, (high - low) u + low with every step rounded once to double; here
// the roundings are made explicit, so that 32-bit x86, which computes doubles on the x87 unit
// with more precision, draws the same cases.
double UniformDouble(std::mt19937_64 &random, double low, double high)
{
    // The cast to double is the rounding step; scaling by 2^-64 only moves the exponent.
    double u = std::ldexp(static_cast<double>(SoftExtended::FromUnsigned(random())), -64);
    // A draw near 2^64 rounds up to 2^64 and would give u = 1, outside the half-open range, so the
    // largest double below 1 takes its place.
    if (u >= 1.0)
        u = std::nextafter(1.0, 0.0);
    // For low = -720 and high = 720 the width is 1440, and u = 0.25 gives 360 - 720 = -360.
    return SumOfDoubles(ProductOfDoubles(SumOfDoubles(high, -low), u), low);
}

// Brackets mark an entry given as one text, in contrast to digits spelled key by key such as "1
// 0".
std::string Typed(const std::string &text) { return "[" + text + "]"; }

// The exact decimal text of the midpoint above an extended value, under ",".
std::string MidpointText(SoftExtended x)
{
    // The digits form a whole number scaled by a power of ten, so no comma is needed; a zero
    // exponent is left out.
    const ExactDecimal mid = MidpointAbove(x);
    return mid.exponent10 == 0 ? mid.digits : mid.digits + "E" + std::to_string(mid.exponent10);
}

// Appends arithmetic, memory and fault sequences. Each operand is drawn in a statement of its own,
// because C++ leaves the order of draws within one expression largely open and the inputs must be
// the same under every compiler.
void AddKeyCases(std::vector<CrossCase> &cases, std::mt19937_64 &random)
{
    const auto add = [&](const std::string &keys) { cases.push_back({"keys", keys}); };
    // One pair of operands serves all four operations: 250 pairs give 1000 cases.
    for (int i = 0; i < 250; ++i) {
        const std::string a = Typed(NumberText(random));
        const std::string b = Typed(NumberText(random));
        for (const char *op : {"+", "-", "*", "/"})
            add(a + " " + op + " " + b + " =");
    }
    // Four cases a round: two keys on a single operand, and two chains that add to and subtract
    // from the memories before recalling them.
    for (int i = 0; i < 200; ++i) {
        const std::string a = Typed(NumberText(random));
        add(a + " sqrt");
        add(a + " 1/x");
        const std::string b = Typed(NumberText(random));
        const std::string c = Typed(NumberText(random));
        const std::string d = Typed(NumberText(random));
        add(a + " M1+ " + b + " M1- " + c + " M1+ MP1");
        add(a + " M2- " + d + " M2+ MP2 MP2");
    }
    // Sequences that repeat "=" on the shown result and chain operations through the entry.
    for (int i = 0; i < 100; ++i) {
        const std::string a = Typed(NumberText(random));
        const std::string b = Typed(NumberText(random));
        add(a + " / 3 = = = * " + b + " = - 1 = =");
    }
    // Every fault row: conversions, stores beyond the double range, invalid operations and
    // divisions by zero, with the state each leaves behind.
    for (const char *keys : {"[12a] + 3 =",
                             "[] =",
                             "[1E400] =",
                             "7 + [1E400] =",
                             "[1 000] sqrt",
                             "[-] 1/x",
                             "[1E400] x^y",
                             "2 x^y [2,5] =",
                             "2 x^y =",
                             "2 x^y [abc] =",
                             "2 x^y [1E400] =",
                             "5 / 0 =",
                             "0 / 0 =",
                             "[-0] / 0 =",
                             "5 / [-0] =",
                             "[1E200] * [1E200] =",
                             "[1E308] + [1E308] =",
                             "[-1E308] - [1E308] =",
                             "[1E-300] / [1E300] =",
                             "[1E300] / [1E-300] =",
                             "0 1/x",
                             "[-0] 1/x",
                             "[4,9E-324] 1/x",
                             "[1E-310] 1/x",
                             "[-4] sqrt",
                             "[-0] sqrt",
                             "[-1E-320] sqrt",
                             "[1E400] sqrt",
                             "[1E-400] sqrt",
                             "M1+",
                             "[x] M2-",
                             "[1E308] M1+ [1E308] M1+ MP1",
                             "[-1E308] M1+ [2E308] M1+ MP1",
                             "[1E308] M2- [1E308] M2- MP2",
                             "[1E400] M1+ MP1",
                             "1 0 x^y 4 0 0 =",
                             "[1E-400] + 1 =",
                             "[1E-4999] + 1 =",
                             "[1,2E4932] + 1 =",
                             "[1,1E4932] + 1 =",
                             "5 = ",
                             "2 + 3 = = + 4 =",
                             "7 + - 2 =",
                             "1 + 2 = 5 + C =",
                             "[1E400] + 3 =",
                             "[abc] sin",
                             "[1E400] cos",
                             "[] tg",
                             "[1E400] ctg",
                             "[5] M1+ [7] M2+ MC1 MP1 MP2",
                             "[5] M1+ [7] M2+ MC2 MP2 MP1",
                             "1 , 5 + 2 , 2 5 =",
                             "9 8 7 6 5 4 3 2 1 0 / 7 ="})
        add(keys);
}

// Gathers the angles first and then crosses each with the four keys: 22 fixed, 150 of any size and
// 100 within two turns make 272 angles and 1088 cases.
void AddTrigCases(std::vector<CrossCase> &cases, std::mt19937_64 &random)
{
    std::vector<std::string> angles = {
        "0",          "-0",    "30",     "45",      "60",   "90",     "-90",    "180",
        "270",        "360",   "-360",   "1E22",    "1E21", "1E-320", "1E-300", "3,2E-307",
        "89,9999999", "1E300", "5,3E20", "-1E-320", "450",  "720"};
    for (int i = 0; i < 150; ++i)
        angles.push_back(NumberText(random));
    // UniformDouble rather than a standard distribution, whose algorithm the C++ standard leaves
    // to the library.
    for (int i = 0; i < 100; ++i)
        angles.push_back(FloatToStr(UniformDouble(random, -720.0, 720.0)));
    for (const std::string &angle : angles)
        for (const char *key : {"sin", "cos", "tg", "ctg"})
            cases.push_back({"trig", Typed(angle) + " " + key});
}

// Appends powers with whole exponents, given as key sequences and so recorded under the kind
// "keys".
void AddPowerCases(std::vector<CrossCase> &cases, std::mt19937_64 &random)
{
    // Into overflow at the k-th step, into subnormals and zero, negative exponents, and
    // bases whose partial results start to repeat.
    for (const char *keys :
         {"[10] x^y [400] =",        "[-10] x^y [309] =",        "[1,5] x^y [2000] =",
          "[1,001] x^y [1000000] =", "[-2] x^y [1025] =",        "[1E200] x^y [2] =",
          "[0,5] x^y [1074] =",      "[0,5] x^y [1075] =",       "[0,5] x^y [1080] =",
          "[-0,5] x^y [1073] =",     "[0,9] x^y [7100] =",       "[-0,7] x^y [2100] =",
          "[1E-300] x^y [2] =",      "[0,999] x^y [800000] =",   "[2] x^y [-1074] =",
          "[2] x^y [-1080] =",       "[3] x^y [-700] =",         "[0,5] x^y [-1025] =",
          "[0] x^y [-3] =",          "[-0] x^y [3] =",           "[1] x^y [2147483647] =",
          "[-1] x^y [2147483647] =", "[-1] x^y [-2147483648] =", "[1,0000001] x^y [1000000] =",
          "[1,424] x^y [3] =",       "[0,1] x^y [330] =",        "[10] x^y [-330] ="})
        cases.push_back({"keys", keys});
    // Bases close to 1 let long chains run before they overflow or vanish: 1.01 to the power 80000
    // is about 10^345, past the double range, while shorter chains stay inside it.
    for (int i = 0; i < 60; ++i) {
        const double base = UniformDouble(random, 0.99, 1.01) * (i % 3 == 0 ? -1 : 1);
        // The cast comes before the sign: multiplied as an unsigned number, -1 would wrap to a
        // huge exponent. Base and exponent are both negative when i is a multiple of 12.
        const auto steps = static_cast<long long>(1 + random() % 80000) * (i % 4 == 0 ? -1 : 1);
        cases.push_back(
            {"keys", Typed(FloatToStr(base)) + " x^y " + Typed(std::to_string(steps)) + " ="});
    }
}

// Appends the inputs of the two conversions from text and of the one to text, without any key
// sequence.
void AddConversionCases(std::vector<CrossCase> &cases, std::mt19937_64 &random)
{
    for (int i = 0; i < 400; ++i) {
        std::string text = random() % 6 == 0 ? "-" : "";
        // Every tenth text may have up to 120 digits, the others up to 25.
        const int digits = 1 + static_cast<int>(random() % (i % 10 == 0 ? 120 : 25));
        for (int k = 0; k < digits; ++k)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 2)
            text.insert(text.size() - static_cast<std::size_t>(random() % digits), 1, ',');
        // Two texts in three get an exponent from -4995 to 4994, wide enough to pass both ends of
        // the extended range.
        if (random() % 3)
            text.append(1, 'E').append(std::to_string(static_cast<int>(random() % 9990) - 4995));
        cases.push_back({"read", text});
    }
    // Exact ties between neighbouring extended values, where a reader that drops digits or rounds
    // twice picks the wrong one.
    for (int i = 0; i < 40; ++i) {
        SoftExtended x;
        const std::uint64_t bits = random();
        const std::uint64_t more = random();
        // Four of the 40 are subnormal. The others have exponent fields from 16343 to 16422 around
        // the bias 16383, so they lie between 2^-40 and 2^40, and their top bit is set because the
        // extended format stores the leading 1 of a normal value.
        if (i % 10 == 9) // subnormal: a midpoint of thousands of digits
            x = SoftExtended::FromBits(0, bits >> (more % 64));
        else
            x = SoftExtended::FromBits(static_cast<std::uint16_t>(16383 - 40 + more % 80),
                                       bits | (1ull << 63));
        cases.push_back({"read", MidpointText(x)});
    }
    // Spaces, signs and commas in odd places, foreign notations, and values around the limits of
    // the format. The empty text is a valid input: its line has two tabs in a row, and only an
    // empty outcome is refused on reading.
    for (const char *text : {"",
                             " ",
                             "-",
                             ",",
                             "-,",
                             ",5",
                             "5,",
                             "  12,5 ",
                             "1 000",
                             "- 5",
                             "1.5",
                             "1,2,3",
                             "--1",
                             "E5",
                             "1E5,5",
                             "0x10",
                             "INF",
                             "NAN",
                             "1,5E3",
                             "1,5e-3",
                             "1E",
                             "1E+",
                             "1E-",
                             "12345678901234567890",
                             "1E500",
                             "1E5000",
                             "1,1E4932",
                             "1,2E4932",
                             "1E4999",
                             "1E309",
                             "1E-400",
                             "0E4999",
                             "1E-4999",
                             "1E-5000",
                             "3,64519953188247E-4951",
                             "1,82259976594123E-4951",
                             "1,18973149535723E4932",
                             "1,18973149535724E4932",
                             "12a"})
        cases.push_back({"read", text});
    // Any bit pattern is kept, NaNs and infinities included, unlike in NumberText. The input is
    // stored as bits so that no decimal conversion comes before the one under test.
    for (int i = 0; i < 400; ++i) {
        const double any = std::bit_cast<double>(random());
        cases.push_back({"write", HexOf(any)});
    }
    // 1/3 and 2/3 lie far from a midpoint of doubles: rounded through the extended format or
    // not, they are the same doubles (tests/calc/double_evaluation.h).
    for (double x :
         {0.0, -0.0, 1.0 / 3.0, 2.0 / 3.0, SumOfDoubles(0.1, 0.2), 1E15, 999999999999999.5,
          99999999999999.98, 9.999999999999999E-5, 1.7976931348623157e308, 4.9406564584124654e-324,
          1234567890123445.0, HUGE_VAL, -HUGE_VAL})
        cases.push_back({"write", HexOf(x)});
    // Signs, leading zeros, spaces on either side, the hexadecimal prefixes, and the last value
    // inside and the first outside the signed and unsigned 32-bit ranges.
    for (const char *text :
         {"3",          " 3",         "+3",          "-3",         "007",         "-0",
          "$1F",        "0x1F",       "x1f",         "0X1f",       "$FFFFFFFF",   "$80000000",
          "$100000000", "2147483647", "-2147483648", "2147483648", "-2147483649", "3 ",
          "",           "2,5",        "1E3",         "+0x5"})
        cases.push_back({"int", text});
}

// Plays the keys and puts the whole final state on one line: entry, fault class, fault count and
// registers, parted by tabs, with spaces between the registers. A wrong register therefore shows
// even when the entry looks right.
std::string KeyOutcomeLine(const std::string &keys)
{
    const KeyOutcome out = PlayKeys(keys);
    const CalculatorRegisters &r = out.regs;
    std::ostringstream line;
    // "-" stands for no fault, so the field is never blank. The order of fields is part of the
    // stored format: changing it makes every stored "keys" and "trig" outcome differ.
    line << out.entry << '\t' << (out.faultClass.empty() ? "-" : out.faultClass) << '\t'
         << out.faults << '\t' << int(r.Operation) << ' ' << r.Exponent << ' '
         << HexOf(r.FirstOperand) << ' ' << HexOf(r.SecondOperand) << ' ' << HexOf(r.Result) << ' '
         << HexOf(r.AngleRadians) << ' ' << HexOf(r.Memory1) << ' ' << HexOf(r.Memory2);
    return line.str();
}

} // namespace

// The four calls share one generator, so their order matters as much as the draws inside them.
std::vector<CrossCase> CrossCaseInputs()
{
    // The C++ standard fixes the numbers this engine gives for a seed, so every build starts from
    // the same sequence.
    std::mt19937_64 random(20261220);
    std::string saved = DecimalSeparator;
    // Set before any text is made, because FloatToStr writes into the inputs and the fixed texts
    // use a comma.
    DecimalSeparator.assign(1, ',');
    std::vector<CrossCase> cases;
    AddKeyCases(cases, random);
    AddTrigCases(cases, random);
    AddPowerCases(cases, random);
    AddConversionCases(cases, random);
    DecimalSeparator = saved;
    return cases;
}

// Splits at the first two tabs only. "keys\t1 + 2 =\t3\t-\t0" gives the kind "keys", the input "1
// + 2 =" and the outcome "3\t-\t0" with its own tabs kept.
std::optional<CrossCaseLine> ParseCrossCaseLine(const std::string &line)
{
    const std::size_t first = line.find('\t');
    // Without a first tab the second search is skipped: npos + 1 wraps to 0 and would search from
    // the start again.
    const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    // Refuses a line with fewer than two tabs, and one that ends right after the second, as a line
    // cut short would.
    if (second == std::string::npos || second + 1 == line.size())
        return std::nullopt;
    const std::string kind = line.substr(0, first);
    // These are the kinds CrossCaseOutcome handles; a new kind must be added in both places, or
    // its lines are refused here.
    if (kind != "keys" && kind != "trig" && kind != "read" && kind != "write" && kind != "int")
        return std::nullopt;
    return CrossCaseLine{{kind, line.substr(first + 1, second - first - 1)},
                         line.substr(second + 1)};
}

// A line the parser returns nothing for becomes an exception with the path and line number.
std::vector<CrossCaseLine> ReadCrossCases(const std::string &path)
{
    return ReadCommittedTable(path, ParseCrossCaseLine);
}

// Dispatches on the kind. A kind it does not know gives an empty outcome, which ParseCrossCaseLine
// would refuse in a file.
std::string CrossCaseOutcome(const CrossCase &c)
{
    const std::string saved = DecimalSeparator;
    DecimalSeparator.assign(1, ',');
    // Called for each case before anything is computed; unlike the separator, these settings are
    // not put back on return.
    SetFloatingPointSettings();
    std::string out;
    if (c.kind == "keys" || c.kind == "trig") {
        // Both kinds are key sequences and take the same path; the kind only labels the case.
        out = KeyOutcomeLine(c.input);
    } else if (c.kind == "read") {
        try {
            // Compares the extended value itself, since rounding it to double first could hide a
            // difference in the last bits.
            out = ExtendedHex(ExtendedMath::BitsOf(StrToFloat(c.input)));
        } catch (const EConvertError &) {
            // A refused text is a valid outcome, recorded by name so that builds must also agree
            // on what they refuse. Other exceptions pass through to the caller.
            out = "EConvertError";
        }
    } else if (c.kind == "write") {
        // Undoes HexOf: "3ff0000000000000" becomes the bits of 1.0 again.
        out = FloatToStr(std::bit_cast<double>(std::stoull(c.input, nullptr, 16)));
    } else if (c.kind == "int") {
        try {
            out = std::to_string(StrToInt(c.input));
        } catch (const EConvertError &) {
            out = "EConvertError";
        }
    }
    DecimalSeparator = saved;
    return out;
}
