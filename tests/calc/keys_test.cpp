/*
 * Plays key sequences through PlayKeys and compares the entry text, the fault and chosen registers
 * with what a table row demands. Four tables feed one parameterised test body, which always runs
 * with the comma as separator and after SetFloatingPointSettings. DecimalSeparator is shared by
 * everything that converts numbers, so whatever changes it here also puts it back. The tests at
 * the end leave the tables aside and check the comma key, the memory reset, the key table and the
 * cell numbers directly.
 */
#include "tests/calc/key_player.h"

#include "calc/key_table.h"
#include "calc/keys.h"

#include "calc/float_unit.h"
#include "calc/number_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fenv.h>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

using TestRows::PrintTo;

// Rows fill these members by position, so their order is part of every table. Entry and fault are
// always compared, even when empty; empty registers or an empty message mean that nothing is
// demanded of them.
struct KeyCase
{
    const char *name;
    std::string keys;
    std::string entry;          // the entry text afterwards
    std::string fault;          // class of the fault, "" for none
    std::string registers = {}; // "Field=value ..." that must hold afterwards
    std::string message = {};   // the fault's message, where it matters
    CalculatorRegisters start = {};
};

class KeySequence : public ::testing::TestWithParam<KeyCase>
{
protected:
    // The expected texts are written with commas, so the separator must be set before any key is
    // played. TearDown puts back the separator only.
    void SetUp() override
    {
        saved_ = DecimalSeparator;
        DecimalSeparator = ",";
        SetFloatingPointSettings();
    }
    void TearDown() override { DecimalSeparator = saved_; }

private:
    std::string saved_;
};

TEST_P(KeySequence, LeavesEntryFaultAndRegisters)
{
    const KeyCase &row = GetParam();
    // No entry text is passed, so each row starts from an empty field; this is why "=" alone can
    // be the first key.
    const KeyOutcome out = PlayKeys(row.keys, row.start);
    EXPECT_EQ(out.entry, row.entry);
    EXPECT_EQ(out.faultClass, row.fault) << out.faultMessage;
    // PlayKeys keeps the class and message of the last fault only. A second fault would hide the
    // first, so a row may cause one at most.
    EXPECT_LE(out.faults, 1);
    if (!row.message.empty()) {
        EXPECT_EQ(out.faultMessage, row.message);
    }
    // The stream splits at blanks, so one "Field=value" item must not contain any. An empty string
    // yields no item and the loop is skipped.
    std::istringstream expectations(row.registers);
    std::string item;
    while (expectations >> item) {
        const auto equals = item.find('=');
        const std::string field = item.substr(0, equals);
        // Reads from just behind the equals sign. strtod also takes hexadecimal floats, so a row
        // such as "Result=0x1.974b65339e79bp-1" pins every bit of the double.
        const double want = std::strtod(item.c_str() + equals + 1, nullptr);
        const long double got = RegisterValue(out.regs, field);
        // Comparison with == holds 0 and -0 equal, so the sign bits are compared as well; without
        // that, the "Result=-0" rows would also pass on a positive zero.
        EXPECT_TRUE(got == want && std::signbit(got) == std::signbit(want))
            << field << " is " << static_cast<double>(got) << ", want " << item;
    }
    // Whatever happened, no floating-point flag is left pending for the next key.
    EXPECT_EQ(fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

CalculatorRegisters WithMemory(double memory1, double memory2 = 0.0)
{
    CalculatorRegisters regs;
    regs.Memory1 = memory1;
    regs.Memory2 = memory2;
    return regs;
}

// googletest finds this overload through the namespace of KeyCase and prints the keys of a failing
// row instead of its raw bytes.
void PrintTo(const KeyCase &row, std::ostream *out) { *out << row.keys; }

// Equals stores the shown number as SecondOperand and leaves FirstOperand alone: "2 + 3 = = ="
// gives 5, then 5 + 2 = 7, then 7 + 2 = 9. On an empty entry it uses the SecondOperand it already
// has: in "1 + 2 = 5 + C =" the 5 is appended to the shown 3, 35 becomes FirstOperand, and the old
// 2 gives 37. The function key in "2 x^y 3 0 sin C 3 =" overwrites the base with 30, hence 30
// cubed, 27000.
const KeyCase kArithmetic[] = {
    {"EqualsFirstShowsInitialResult", "=", "0", ""},
    {"EqualsWithoutOperationTakesSecondOperand", "5 =", "0", "", "SecondOperand=5 Result=0"},
    {"AddThenEquals", "2 + 3 =", "5", "", "Operation=43 FirstOperand=2 SecondOperand=3"},
    {"SecondEqualsRepeatsOnShownResult", "2 + 3 = =", "7", ""},
    {"ThirdEqualsRepeatsAgain", "2 + 3 = = =", "9", "", "FirstOperand=2"},
    {"OperationTakesShownResult", "2 + 3 = + 4 =", "9", ""},
    {"DigitsAppendToShownResult", "2 + 3 = 2", "52", ""},
    {"SecondOperationKeyReplacesCode", "7 + - 2 =", "5", "", "Operation=45 FirstOperand=7"},
    {"ClearKeepsPendingOperation", "1 + 2 = 5 + C =", "37", "", "FirstOperand=35"},
    {"Multiply", "6 * 7 =", "42", ""},
    {"Divide", "1 / 3 =", "0,333333333333333", ""},
    {"SubtractToNegative", "0 - 4 =", "-4", ""},
    {"CommasAppendUnchecked", "1 , , 2", "1,,2", ""},
    {"BelowDoubleRangeStoresZero", "[1E-400] + 1 =", "1", "", "FirstOperand=0"},
    {"PowerOfTwo", "2 x^y 1 0 =", "1024", "", "Exponent=10 Operation=94"},
    {"PowerZero", "2 x^y 0 =", "1", "", "Exponent=0"},
    {"PowerNegativeDivides", "2 x^y [-3] =", "0,125", "", "Exponent=-3"},
    {"PowerNegativeOfThree", "3 x^y [-2] =", "0,111111111111111", ""},
    {"FunctionKeyReplacesPowerBase", "2 x^y 3 0 sin C 3 =", "27000", ""},
    {"PowerKeyTakesEmptyTextAsFault", "x^y", "", "EConvertError", "Operation=0",
     "'' is not a valid floating point value"},
};
// The last argument names the tests; googletest wants these names unique within one instantiation
// and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Arithmetic, KeySequence, ::testing::ValuesIn(kArithmetic),
                         TestRows::ByName);

// Angles are in degrees: 390 less a full turn is 30, so its sine is 0,5. Both zeros are shown as
// "0", so only the register tells them apart: -360 must leave -0 but -180 a positive zero. The
// cotangent of 1E-308 degrees would be about 5,7E309, above the largest double of about 1,8E308,
// and so faults as an overflow, not as a division by zero.
const KeyCase kFunctions[] = {
    {"SineOfThirty", "3 0 sin", "0,5", "", "FirstOperand=30"},
    {"SineOfMinusThirty", "[-30] sin", "-0,5", ""},
    {"SineOfOneEighty", "1 8 0 sin", "0", ""},
    {"SineWrapsAtFullTurn", "[390] sin", "0,5", ""},
    {"SineOfZero", "0 sin", "0", "", "Result=0"},
    {"SineOfNegativeZeroKeepsTheSign", "[-0] sin", "0", "", "Result=-0"},
    {"SineOfMinusFullTurnKeepsTheSign", "[-360] sin", "0", "", "Result=-0"},
    {"SineOfMinusTwoTurnsKeepsTheSign", "[-720] sin", "0", "", "Result=-0"},
    {"SineOfFullTurnIsPositiveZero", "[360] sin", "0", "", "Result=0"},
    {"SineIsOddAtAHalfTurn", "[-180] sin", "0", "", "Result=0"},
    {"TangentOfNegativeZeroKeepsTheSign", "[-0] tg", "0", "", "Result=-0"},
    {"TangentOfMinusFullTurnKeepsTheSign", "[-360] tg", "0", "", "Result=-0"},
    {"TangentOfFullTurnIsPositiveZero", "[360] tg", "0", "", "Result=0"},
    {"CosineOfNegativeZero", "[-0] cos", "1", "", "Result=1"},
    {"CosineOfNinety", "9 0 cos", "0", ""},
    {"CosineOfSixty", "6 0 cos", "0,5", ""},
    {"TangentOfFortyFive", "4 5 tg", "1", ""},
    {"TangentOfMinusFortyFive", "[-45] tg", "-1", ""},
    {"CotangentOfFortyFive", "4 5 ctg", "1", ""},
    {"SineOfHugeArgument", "[1E22] sin", "-0,984807753012208", ""},
    {"TangentOfHugeArgument", "[1E21] tg", "-5,67128181961771", ""},
    // Sine and cosine of the reduced radians rounded correctly to extended, then to double:
    // angles where a series in extended arithmetic rounded one ulp off.
    {"CosineRoundedOnce", "[37,297767182070] cos", "0,795497095633653", "",
     "Result=0x1.974b65339e79bp-1"},
    {"SineRoundedOnce", "[56,383835488016] sin", "0,832765082551291", "",
     "Result=0x1.aa602f559df81p-1"},
    {"SineOfLargeAngleRoundedOnce", "[2623905,73551243] sin", "-0,716125480162986", "",
     "Result=-0x1.6ea7ffba43bf7p-1"},
    {"TangentOfRoundedSineAndCosine", "[45,367360453007] tg", "1,01290622594519", "",
     "Result=0x1.034dd28a59702p+0"},
    {"AngleInRadiansStored", "1 8 0 cos", "-1", "",
     "AngleRadians=3.141592653589793115997963468544185161590576171875"},
    {"TangentOfNinetyDividesByZero", "9 0 tg", "", "EZeroDivide", "FirstOperand=90 Result=0",
     "Floating point division by zero"},
    {"CotangentOfOneEightyDividesByZero", "1 8 0 ctg", "", "EZeroDivide"},
    {"CotangentOfZero", "0 ctg", "", "EZeroDivide", "FirstOperand=0 AngleRadians=0"},
    {"CotangentOfTinyAngleOverflows", "[1E-308] ctg", "", "EOverflow", "FirstOperand=1e-308",
     "Floating point overflow"},
    {"SquareRoot", "2 sqrt", "1,4142135623731", ""},
    {"SquareRootOfNegativeZero", "[-0] sqrt", "0", "", "Result=-0"},
    {"SquareRootOfNegative", "0 - 4 = sqrt", "", "EInvalidOp", "FirstOperand=-4 Result=-4",
     "Invalid floating point operation"},
    {"Reciprocal", "4 1/x", "0,25", ""},
    {"ReciprocalOfZero", "0 1/x", "", "EZeroDivide", "FirstOperand=0"},
    {"ReciprocalOfSubnormalOverflows", "[5E-324] 1/x", "", "EOverflow"},
};
INSTANTIATE_TEST_SUITE_P(Functions, KeySequence, ::testing::ValuesIn(kFunctions), TestRows::ByName);

// These rows fix how far a key gets before it faults. An operation key stores its code before it
// converts the text, so "2 + [x] -" leaves 45, while x^y converts first and leaves the 43 of the
// plus key. With the exponent "2,5" the conversion to a float succeeds and SecondOperand becomes
// 2.5; only the integer conversion then fails. A faulting division keeps the entry text, a
// faulting power empties it.
const KeyCase kFaults[] = {
    {"OperationKeyFaultKeepsNewCode", "2 + [x] -", "x", "EConvertError",
     "Operation=45 FirstOperand=2", "'x' is not a valid floating point value"},
    {"OperationKeyOverflowKeepsFirstOperand", "2 + [1E400] *", "1E400", "EOverflow",
     "Operation=42 FirstOperand=2"},
    {"EqualsConversionFaultChangesNothing", "2 + 3 = [7a] =", "7a", "EConvertError",
     "SecondOperand=3 Result=5"},
    {"ProductOverflowKeepsResult", "2 + 3 = [1E200] * [1E200] =", "1E200", "EOverflow",
     "SecondOperand=1e200 Result=5"},
    {"DivisionByZero", "5 / 0 =", "0", "EZeroDivide", "SecondOperand=0 Result=0",
     "Floating point division by zero"},
    {"ZeroOverZero", "0 / 0 =", "0", "EInvalidOp", "Result=0", "Invalid floating point operation"},
    {"QuotientOverflow", "[1E300] / [1E-300] =", "1E-300", "EOverflow"},
    {"PowerExponentWithFraction", "2 x^y 2 , 5 =", "2,5", "EConvertError",
     "SecondOperand=2.5 Exponent=0 Result=0", "'2,5' is not a valid integer value"},
    {"PowerEmptyExponent", "2 x^y =", "", "EConvertError", "", "'' is not a valid integer value"},
    {"PowerExponentWithLettersFailsAsFloat", "2 x^y [abc] =", "abc", "EConvertError", "",
     "'abc' is not a valid floating point value"},
    {"PowerOverflowEmptiesEntry", "1 0 x^y 4 0 0 =", "", "EOverflow", "Exponent=400"},
    {"NegativePowerOfZeroDividesByZero", "0 x^y [-1] =", "", "EZeroDivide", "Result=1"},
    {"NegativePowerOverflow", "[1E-300] x^y [-2] =", "", "EOverflow", "Exponent=-2"},
    {"NegativePowerUnderflowsQuietly", "[1E300] x^y [-2] =", "0", "", "Result=0"},
    {"PowerKeyFaultKeepsOldCode", "2 + [x] x^y", "x", "EConvertError", "Operation=43"},
    {"BeyondDoubleFaultsEveryConvertingKey", "[1E400] sin", "1E400", "EOverflow", "FirstOperand=0"},
    {"FunctionKeyConversionFault", "[1 000] sqrt", "1 000", "EConvertError", "FirstOperand=0"},
};
INSTANTIATE_TEST_SUITE_P(Faults, KeySequence, ::testing::ValuesIn(kFaults), TestRows::ByName);

// Recall moves the cell to the entry and zeroes it, so a second MP1 shows 0. Adding empties the
// entry, which lets the next number start afresh. With -1E308 in the cell, adding 2E308 must give
// 1E308 although 2E308 itself exceeds the double range: the sum is formed wide and only then
// rounded to the cell.
const KeyCase kMemory[] = {
    {"AddThenRecall", "5 M1+ MP1", "5", "", "Memory1=0"},
    {"RecallEmptiesTheCell", "5 M1+ MP1 MP1", "0", ""},
    {"Subtract", "5 M2- 2 M2- MP2", "-7", ""},
    {"AddClearsEntry", "5 M1+", "", "", "Memory1=5"},
    {"ClearSecondCellOnly", "5 M1+ 7 M2+ MC2", "", "", "Memory1=5 Memory2=0"},
    {"ClearFirstCellOnly", "5 M1+ 7 M2+ MC1", "", "", "Memory1=0 Memory2=7"},
    {"AddOnEmptyTextFaults", "M1+", "", "EConvertError", "Memory1=0",
     "'' is not a valid floating point value"},
    {"SumFormedBeforeRounding", "[2E308] M1+", "", "", "Memory1=1e308", "", WithMemory(-1E308)},
    {"AddOverflowKeepsCellAndEntry", "[1E308] M1+", "1E308", "EOverflow", "Memory1=1e308", "",
     WithMemory(1E308)},
    {"ClearLeavesCellsAndOperation", "5 M1+ 2 + C", "", "",
     "Memory1=5 Operation=43 FirstOperand=2"},
};
INSTANTIATE_TEST_SUITE_P(Memory, KeySequence, ::testing::ValuesIn(kMemory), TestRows::ByName);

// The key types a comma even when the point is in force, so the text "2,5" appears and the next
// converting key refuses it.
TEST(CommaKey, AppendsCommaWhateverTheSeparator)
{
    const std::string saved = DecimalSeparator;
    DecimalSeparator = ".";
    const KeyOutcome out = PlayKeys("2 , 5 sqrt");
    DecimalSeparator = saved;
    EXPECT_EQ(out.entry, "2,5");
    EXPECT_EQ(out.faultMessage, "'2,5' is not a valid floating point value");
}

TEST(ResetMemory, ZeroesBothCellsOnly)
{
    CalculatorRegisters regs = WithMemory(3, 4);
    // A non-zero value outside the memory cells shows that the reset does not simply clear all
    // registers.
    regs.Result = 9;
    ResetMemory(regs);
    EXPECT_EQ(regs.Memory1, 0.0);
    EXPECT_EQ(regs.Memory2, 0.0);
    EXPECT_EQ(regs.Result, 9.0);
}

} // namespace

namespace {

// The keys of the main window that run a core operation, by caption or picture: the exit key
// is a window action and has none.
const char *const kKeyIds[] = {"0",   "1",   "2",   "3",   "4",   "5",    "6",   "7",
                               "8",   "9",   ",",   "C",   "+",   "-",    "*",   "/",
                               "=",   "sin", "cos", "tg",  "ctg", "sqrt", "1/x", "x^y",
                               "M1+", "M1-", "MP1", "MC1", "M2+", "M2-",  "MP2", "MC2"};

TEST(KeyTable, HasEveryKeyOnceAndNothingElse)
{
    std::set<std::string_view> ids;
    for (const KeyDefinition &key : KeyTable()) {
        // insert reports false for an id already present; the set alone would silently swallow a
        // duplicate key.
        EXPECT_TRUE(ids.insert(key.id).second) << "twice: " << key.id;
        EXPECT_NE(key.operation, nullptr) << key.id;
    }
    // Comparing whole sets catches missing and surplus keys alike, and string_view compares the
    // characters, not the addresses.
    EXPECT_EQ(ids, std::set<std::string_view>(std::begin(kKeyIds), std::end(kKeyIds)));
    for (const char *id : kKeyIds)
        EXPECT_NE(FindKey(id), nullptr) << id;
    // Near misses: lookup must match the whole id and its case, so neither a trailing blank, nor
    // the beginning "x" of "x^y", nor two digits at once may find a key.
    for (const char *notAKey : {"", "выход", "sin ", "SIN", "M3+", "x", "10"})
        EXPECT_EQ(FindKey(notAKey), nullptr) << notAKey;
}

TEST(MemoryCells, OnlyCellsOneAndTwoExist)
{
    CalculatorRegisters regs;
    // The text converts without fault, so the exceptions below can come from the cell number
    // alone.
    PlainEntryField entry("5");
    for (int cell : {0, 3, -1}) {
        EXPECT_THROW(MemoryAdd(regs, entry, cell), std::invalid_argument) << cell;
        EXPECT_THROW(MemoryClear(regs, cell), std::invalid_argument) << cell;
    }
    // A refused cell number must leave the entry and both cells as they were, so the number has to
    // be checked before anything is changed.
    EXPECT_EQ(entry.ReadText(), "5");
    EXPECT_EQ(regs.Memory1, 0.0);
    EXPECT_EQ(regs.Memory2, 0.0);
}

} // namespace
