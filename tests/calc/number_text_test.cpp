/*
 * Checks the conversions between texts and numbers: StrToFloat, FloatToStr and StrToInt, and the
 * reading of DecimalSeparator from the locale variables. Tables fix single texts and values, while
 * two random loops look for disagreement over a wide range, one by writing and reading back, the
 * other against a second reader. The float conversions depend on the global DecimalSeparator, so
 * their fixtures save it first and restore it last. Expected values are held as Extended, since
 * many lie outside the range or precision of a double.
 */
#include "tests/calc/double_evaluation.h"
#include "tests/calc/extended_testing.h"
#include "tests/calc/loop_share.h"

#include "calc/decimal_reading.h"
#include "calc/exact/big_integer.h"

#include "calc/faults.h"
#include "calc/number_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fenv.h>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

using TestRows::PrintTo;

// Runs a test with a chosen separator and puts the previous one back afterwards.
class SeparatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_ = DecimalSeparator;
        DecimalSeparator.assign(1, ',');
    }
    // googletest runs this even when an ASSERT has left the test body early, so a test may change
    // the separator without restoring it itself.
    void TearDown() override { DecimalSeparator = saved_; }

private:
    std::string saved_;
};

// Returns the message of the EConvertError, or "accepted" when the text converts. As no expected
// message reads so, a text accepted by mistake shows up as a plain mismatch. Other exceptions pass
// through and fail the test.
std::string RefusalOf(const std::string &text, Extended (*convert)(const std::string &))
{
    try {
        convert(text);
    } catch (const EConvertError &fault) {
        return fault.Message();
    }
    return "accepted";
}

// The value is an Extended because a double could hold neither 1E500 nor all twenty digits of
// 12345678901234567890.
struct AcceptedFloat
{
    const char *name;
    std::string text;
    Extended value;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one of SeparatorTest.
class StrToFloatAccepts : public SeparatorTest, public ::testing::WithParamInterface<AcceptedFloat>
{
};

TEST_P(StrToFloatAccepts, ReadsTheValue)
{
    const Extended value = StrToFloat(GetParam().text);
    // The cast serves the failure message only; a value such as 1E500 has no finite double to show
    // there.
    EXPECT_TRUE(SameValue(value, GetParam().value))
        << GetParam().text << " read as " << static_cast<double>(value);
}

// A separator without digits counts as zero, and an exponent letter without digits after it counts
// as no exponent. The twenty digits of 12345678901234567890 stay below 2^64 = 18446744073709551616
// and so fit the 64-bit significand exactly. In the longest fraction the final 1 adds 1E-40, far
// less than the spacing of about 7E-21 near 0,1, so the result is that of 0,1. A zero mantissa
// makes any readable exponent harmless, and 1E-4999 lies below the smallest subnormal and becomes
// zero without a refusal.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToFloatAccepts,
    ::testing::Values(AcceptedFloat{"LoneSeparatorIsZero", ",", Ext("0.0")},
                      AcceptedFloat{"MinusSeparatorIsNegativeZero", "-,", Ext("-0.0")},
                      AcceptedFloat{"FractionOnly", ",5", Ext("0.5")},
                      AcceptedFloat{"TrailingSeparator", "5,", Ext("5.0")},
                      AcceptedFloat{"BlanksAround", "  12,5 ", Ext("12.5")},
                      AcceptedFloat{"PlusSign", "+7", Ext("7.0")},
                      AcceptedFloat{"MinusSign", "-2,5", Ext("-2.5")},
                      AcceptedFloat{"Exponent", "1,5E3", Ext("1500.0")},
                      AcceptedFloat{"NegativeExponent", "1,5e-3", Ext("0.0015")},
                      AcceptedFloat{"ExponentLetterAlone", "1E", Ext("1.0")},
                      AcceptedFloat{"ExponentSignAlone", "1E+", Ext("1.0")},
                      AcceptedFloat{"ExponentMinusAlone", "1E-", Ext("1.0")},
                      AcceptedFloat{"TwentyDigitsAllCount", "12345678901234567890",
                                    Ext("12345678901234567890.0")},
                      AcceptedFloat{"ExponentReaches500", "1E500", Ext("1E500")},
                      AcceptedFloat{"NearTopOfExtended", "1,1E4932", Ext("1.1E4932")},
                      AcceptedFloat{"BeyondDouble", "1E309", Ext("1E309")},
                      AcceptedFloat{"BelowDoubleNormalExtended", "1E-400", Ext("1E-400")},
                      AcceptedFloat{"ZeroWithHugeExponent", "0E4999", Ext("0.0")},
                      AcceptedFloat{"UnderflowsToZero", "1E-4999", Ext("0.0")},
                      AcceptedFloat{"SmallestSubnormalExtended", "3,64519953188247E-4951",
                                    SmallestSubnormalExtended()},
                      AcceptedFloat{"LongestFractionRounded",
                                    "0,1000000000000000000000000000000000000001", Ext("0.1")},
                      AcceptedFloat{"LeadingZeros", "000000000000000000000000000000000003",
                                    Ext("3.0")}),
    TestRows::ByName);

struct RefusedText
{
    const char *name;
    std::string text;
};

class StrToFloatRefuses : public SeparatorTest, public ::testing::WithParamInterface<RefusedText>
{
};

TEST_P(StrToFloatRefuses, WithTheTextQuotedWhole)
{
    // The message must carry the text unchanged; the row "%s%d" would show a message that is used
    // as a format string.
    EXPECT_EQ(RefusalOf(GetParam().text, StrToFloat),
              "'" + GetParam().text + "' is not a valid floating point value");
}

// Blanks are allowed around a number but not inside it, and a tabulator or no-break space is not a
// blank. The range ends between 1,1E4932, accepted above, and 1,2E4932 here, as the largest
// extended value is about 1,19E4932. An exponent that is too long is refused whatever its sign:
// 1E-4999 still reads as zero, 1E-5000 does not read at all. The Cyrillic row ends in a letter
// that looks like the E of an exponent.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToFloatRefuses,
    ::testing::Values(
        RefusedText{"Empty", ""}, RefusedText{"OneBlank", " "}, RefusedText{"LoneMinus", "-"},
        RefusedText{"BlankInside", "1 000"}, RefusedText{"BlankAfterSign", "- 5"},
        RefusedText{"WrongSeparator", "1.5"}, RefusedText{"SecondSeparator", "1,2,3"},
        RefusedText{"SecondSign", "--1"}, RefusedText{"ExponentWithoutMantissa", "E5"},
        RefusedText{"FractionInExponent", "1E5,5"}, RefusedText{"Hexadecimal", "0x10"},
        RefusedText{"Infinity", "INF"}, RefusedText{"NotANumber", "NAN"},
        RefusedText{"TrailingLetter", "12a"}, RefusedText{"Tabulator", "\t1"},
        RefusedText{"NoBreakSpace", "1\xC2\xA0"}, RefusedText{"PercentIsNotInterpreted", "%s%d"},
        RefusedText{"ExponentRunsOnPast500", "1E5000"},
        RefusedText{"NegativeExponentRunsOn", "1E-5000"},
        RefusedText{"OverflowsExtended", "1,2E4932"}, RefusedText{"OverflowsByExponent", "1E4999"},
        RefusedText{"OverflowsByDigits", std::string(5000, '9')},
        RefusedText{"CyrillicLetter", "1\xD0\x95"}),
    TestRows::ByName);

TEST_F(SeparatorTest, MultiByteSeparatorMatchesAsOneCharacter)
{
    DecimalSeparator = "\xD9\xAB"; // U+066B ARABIC DECIMAL SEPARATOR
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit that
    // follows; "\xAB5" would be one escape, not a byte and the digit 5.
    EXPECT_EQ(StrToFloat("2\xD9\xAB"
                         "5"),
              2.5L);
    EXPECT_EQ(FloatToStr(2.5L), "2\xD9\xAB"
                                "5");
    // The first byte of the separator alone is not a separator, and the message repeats even this
    // incomplete character. While another separator is in force, the comma is refused too.
    EXPECT_EQ(RefusalOf("2\xD9", StrToFloat), "'2\xD9' is not a valid floating point value");
    EXPECT_EQ(RefusalOf("2,5", StrToFloat), "'2,5' is not a valid floating point value");
}

TEST_F(SeparatorTest, ConversionLeavesNoFaultFlagAndKeepsTheRounding)
{
    // The floating-point environment outlives a test, so old flags are cleared first and the last
    // check sees only what these conversions raised.
    feclearexcept(FE_ALL_EXCEPT);
    // A mode other than the default shows two things: that the result does not follow the caller's
    // rounding, and that the conversion hands the mode back.
    fesetround(FE_UPWARD);
    EXPECT_EQ(StrToFloat("1E-4999"), Extended(0.0));
    EXPECT_EQ(StrToFloat("0,1"), Ext("0.1")) << "rounded to nearest whatever the caller's mode";
    EXPECT_EQ(StrToFloat("0,1000000000000000000001"), Ext("0.1"));
    EXPECT_EQ(RefusalOf("1E4999", StrToFloat), "'1E4999' is not a valid floating point value");
    EXPECT_EQ(fegetround(), FE_UPWARD);
    // Back to the default before the test ends, because later tests on this thread would otherwise
    // round upward. Changing the mode does not touch the flags checked next, which leave out
    // underflow and inexact.
    fesetround(FE_TONEAREST);
    EXPECT_EQ(fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

struct WrittenValue
{
    const char *name;
    Extended value;
    std::string text;
};

// The rows fix three rules. Fifteen significant digits are written, with trailing zeros dropped:
// 1.4142135623730951 rounds to 1,41421356237310 and appears as 1,4142135623731. A tie rounds away
// from zero: 1234567890123445 ends in a sixteenth digit 5 and gives 1,23456789012345E15. The form
// is chosen after rounding: 999999999999999.5 becomes 1E15 and takes an exponent,
// 9.999999999999999E-5 becomes 0,0001 and does not.
class FloatToStrWrites : public SeparatorTest, public ::testing::WithParamInterface<WrittenValue>
{
};

// Some texts give less than the value holds: negative zero is written "0", a NaN loses its sign,
// and the smallest subnormal extended value is written "0" too, although the smallest normal one
// keeps its digits.
TEST_P(FloatToStrWrites, TheText) { EXPECT_EQ(FloatToStr(GetParam().value), GetParam().text); }

// The doubles that the registers hold, widened exactly as the core passes them (Widened), and
// extended values beyond them.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStrWrites,
    ::testing::Values(
        WrittenValue{"Zero", 0.0L, "0"}, WrittenValue{"NegativeZero", -0.0L, "0"},
        WrittenValue{"Seven", 7.0L, "7"}, WrittenValue{"Hundred", 100.0L, "100"},
        WrittenValue{"TwoAndAHalf", 2.5L, "2,5"}, WrittenValue{"MinusTwoAndAHalf", -2.5L, "-2,5"},
        WrittenValue{"OneThird", Widened(1.0 / 3.0), "0,333333333333333"},
        WrittenValue{"TwoThirds", Widened(2.0 / 3.0), "0,666666666666667"},
        WrittenValue{"PointOnePlusPointTwo", SumOfDoubles(0.1, 0.2), "0,3"},
        WrittenValue{"SquareRootOfTwo", Widened(1.4142135623730951), "1,4142135623731"},
        WrittenValue{"Pi", Widened(3.141592653589793), "3,14159265358979"},
        WrittenValue{"FixedFraction", Widened(12345.678), "12345,678"},
        WrittenValue{"TenToFourteen", Widened(1E14), "100000000000000"},
        WrittenValue{"FifteenNines", Widened(999999999999999.0), "999999999999999"},
        WrittenValue{"RoundsUpToTenToFourteen", Widened(99999999999999.98), "100000000000000"},
        WrittenValue{"TenToFifteen", Widened(1E15), "1E15"},
        WrittenValue{"RoundsUpToTenToFifteen", Widened(999999999999999.5), "1E15"},
        WrittenValue{"SixteenDigits", Widened(1234567890123456.0), "1,23456789012346E15"},
        WrittenValue{"SixteenthDigitFiveRoundsUp", Widened(1234567890123445.0),
                     "1,23456789012345E15"},
        WrittenValue{"EighteenDigits", Widened(123456789012345678.0), "1,23456789012346E17"},
        WrittenValue{"TenToTwenty", Widened(1E20), "1E20"},
        WrittenValue{"OneThousandth", Widened(0.001), "0,001"},
        WrittenValue{"FixedFormLimit", Widened(0.0001), "0,0001"},
        WrittenValue{"FifteenDigitsSmall", Widened(0.000123456789012345), "0,000123456789012345"},
        WrittenValue{"RoundsUpToFixedFormLimit", Widened(9.999999999999999E-5), "0,0001"},
        WrittenValue{"TenToMinusFive", Widened(0.00001), "1E-5"},
        WrittenValue{"MinusTenToMinusFive", Widened(-0.00001), "-1E-5"},
        WrittenValue{"SmallWithFraction", Widened(0.000012345), "1,2345E-5"},
        WrittenValue{"SevenDigitsDown", Widened(1.5E-7), "1,5E-7"},
        WrittenValue{"TenToMinus300", Widened(1E-300), "1E-300"},
        WrittenValue{"LargestDouble", Widened(std::numeric_limits<double>::max()),
                     "1,79769313486232E308"},
        WrittenValue{"SmallestSubnormalDouble", Widened(std::numeric_limits<double>::denorm_min()),
                     "4,94065645841247E-324"},
        WrittenValue{"NeedsExactEighteenDigits", Widened(286124127.7399655), "286124127,739965"},
        WrittenValue{"SubnormalExtended", SmallestSubnormalExtended(), "0"},
        WrittenValue{"LargestExtended", LargestExtended(), "1,18973149535723E4932"},
        WrittenValue{"TenTo400", Ext("1E400"), "1E400"},
        WrittenValue{"TenToMinus400", Ext("1E-400"), "1E-400"},
        WrittenValue{"NearTopOfExtended", Ext("1.1E4932"), "1,1E4932"},
        WrittenValue{"SmallestNormalExtended", ExtendedMath::FromBits(1, 1ull << 63),
                     "3,36210314311209E-4932"},
        WrittenValue{"NegativeBeyondDouble", Ext("-2.5E-1000"), "-2,5E-1000"},
        WrittenValue{"Infinity", Widened(std::numeric_limits<double>::infinity()), "INF"},
        WrittenValue{"NegativeInfinity", Widened(-std::numeric_limits<double>::infinity()), "-INF"},
        WrittenValue{"NotANumber", Widened(-std::numeric_limits<double>::quiet_NaN()), "NAN"}),
    TestRows::ByName);

// A signalling NaN raises the invalid-operation flag wherever it is compared.
TEST_F(SeparatorTest, FloatToStrOfASignallingNanLeavesNoFaultFlag)
{
    feclearexcept(FE_ALL_EXCEPT);
#ifdef BRUSVENA_X87_EXTENDED
    // Only where the macro is defined does the test also pass a signalling NaN of type long
    // double; the double below is tried on every target.
    const long double signalling = std::numeric_limits<long double>::signaling_NaN();
    EXPECT_EQ(FloatToStr(signalling), "NAN");
#endif
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::signaling_NaN()), "NAN");
    EXPECT_EQ(fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

// Values beyond the double range, as StrToFloat reads them, are written with their own digits
// on every target, whatever its long double.
TEST_F(SeparatorTest, ExtendedValuesBeyondTheDoublesReadBack)
{
    // The texts already have the form FloatToStr produces, with at most fifteen digits, no
    // trailing zeros and no plus in the exponent, so they can be compared unchanged. The one
    // ending in 723E4932 is the largest extended value rounded down, which keeps it readable.
    for (const char *text : {"1E400", "1E-400", "1,1E4932", "1,18973149535723E4932", "3,4E-4932",
                             "-7,5E-4000", "1E4000"})
        EXPECT_EQ(FloatToStr(StrToFloat(text)), text);
}

// The separator changes after SetUp has run, so both the fixed and the exponent form must take it
// from the variable at the time of the call.
TEST_F(SeparatorTest, FloatToStrWritesTheSeparatorInForce)
{
    DecimalSeparator = ".";
    EXPECT_EQ(FloatToStr(2.5L), "2.5");
    EXPECT_EQ(FloatToStr(1.5E-7L), "1.5E-7");
}

struct ReadInteger
{
    const char *name;
    std::string text;
    std::optional<std::int32_t> value; // none: refused
};

using StrToIntReads = ::testing::TestWithParam<ReadInteger>;

// No separator fixture is needed, as no accepted integer text contains a separator.
TEST_P(StrToIntReads, ValueOrRefusal)
{
    const ReadInteger &row = GetParam();
    if (row.value) {
        EXPECT_EQ(StrToInt(row.text), *row.value) << row.text;
    } else {
        // RefusalOf takes a pointer to a function that returns Extended. The lambda captures
        // nothing, so it converts to such a pointer, and it widens the integer result.
        EXPECT_EQ(RefusalOf(row.text, [](const std::string &t) -> Extended { return StrToInt(t); }),
                  "'" + row.text + "' is not a valid integer value");
    }
}

// Hexadecimal texts give the 32-bit pattern, so $FFFFFFFF is -1 and $80000000 the smallest
// integer, while the decimal 4294967295 is refused though it has the same bits as -1. Leading
// zeros do not count towards the eight hexadecimal digits, and a sign before the prefix is
// refused. Unlike a float, an integer may have a blank in front but none behind. The smallest
// value is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntReads,
    ::testing::Values(
        ReadInteger{"Plain", "3", 3}, ReadInteger{"LeadingBlank", " 3", 3},
        ReadInteger{"Plus", "+3", 3}, ReadInteger{"Minus", "-3", -3},
        ReadInteger{"LeadingZeros", "007", 7}, ReadInteger{"MinusZero", "-0", 0},
        ReadInteger{"LoneZero", "0", 0}, ReadInteger{"Dollar", "$1F", 31},
        ReadInteger{"ZeroX", "0x1F", 31}, ReadInteger{"LowerX", "x1f", 31},
        ReadInteger{"UpperZeroX", "0X1f", 31}, ReadInteger{"AllOnes", "$FFFFFFFF", -1},
        ReadInteger{"HexLeadingZeros", "$000000000FFFFFFFF", -1},
        ReadInteger{"HexSignBit", "$80000000", -2147483647 - 1},
        ReadInteger{"Largest", "2147483647", 2147483647},
        ReadInteger{"Smallest", "-2147483648", -2147483647 - 1},
        ReadInteger{"TrailingBlank", "3 ", std::nullopt}, ReadInteger{"Empty", "", std::nullopt},
        ReadInteger{"OneBlank", " ", std::nullopt}, ReadInteger{"LoneMinus", "-", std::nullopt},
        ReadInteger{"LonePlus", "+", std::nullopt}, ReadInteger{"Fraction", "2,5", std::nullopt},
        ReadInteger{"Exponent", "1E3", std::nullopt}, ReadInteger{"Letter", "12a", std::nullopt},
        ReadInteger{"HexTooLarge", "$100000000", std::nullopt},
        ReadInteger{"LoneDollar", "$", std::nullopt}, ReadInteger{"LoneZeroX", "0x", std::nullopt},
        ReadInteger{"SignBeforeDollar", "-$5", std::nullopt},
        ReadInteger{"SignBeforeZeroX", "+0x5", std::nullopt},
        ReadInteger{"AboveLargest", "2147483648", std::nullopt},
        ReadInteger{"BelowSmallest", "-2147483649", std::nullopt},
        ReadInteger{"UnsignedLargest", "4294967295", std::nullopt},
        ReadInteger{"ManyDigits", "99999999999999999999999", std::nullopt}),
    TestRows::ByName);

// Sets the locale variables for one test and restores them, with the separator, afterwards.
class LocaleTest : public ::testing::Test
{
protected:
    // Clears all the listed variables, so that a row starts from nothing but its own settings and
    // not from those of the machine.
    void SetUp() override
    {
        for (const char *name : kNames) {
            const char *value = std::getenv(name);
            // The value is copied before unsetenv, since the pointer from getenv need not stay
            // valid once the environment changes. An absent variable is kept apart from an empty
            // one, so that it can be unset again and not left as "".
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        savedSeparator_ = DecimalSeparator;
    }
    void TearDown() override
    {
        for (const auto &[name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        // The variables must be back before this call, so that the reset reads the original
        // settings and not those of the finished row. The saved separator is assigned last,
        // because the reset overwrites DecimalSeparator.
        ReadDecimalSeparator(true);
        DecimalSeparator = savedSeparator_;
    }
    // newlocale returns null for a locale that is not installed, and the failure then names the
    // missing locale instead of leaving a puzzling wrong separator. ASSERT_NE needs a void
    // function and leaves only this helper, not the calling test.
    static void RequireLocale(const char *name)
    {
        locale_t probe = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
        ASSERT_NE(probe, locale_t(nullptr))
            << name << " is not generated: run scripts/install-deps";
        freelocale(probe);
    }

private:
    // LC_CTYPE is in the list although it must not influence the separator, because some rows set
    // it to prove just that.
    static constexpr const char *kNames[] = {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LANG"};
    std::vector<std::pair<const char *, std::optional<std::string>>> saved_;
    std::string savedSeparator_;
};

// The separator comes from the numeric locale alone (LC_ALL, then LC_NUMERIC, then LANG),
// decoded in that locale's own character set, whatever the character-type setting says; an
// unknown locale gives the point. Where a row says so, the number text reads, writes and
// refuses texts by that separator, and the separator stays until a reset reads the settings
// changed afterwards.
using Variables = std::vector<std::pair<const char *, const char *>>;
// Rows use designated initialisers, which must follow the order of declaration here, and leave out
// what they do not need. A null text skips its check, and an empty changedAfterwards ends the test
// after the first stage.
struct SeparatorSettings
{
    const char *name;
    Variables variables = {};                // all others unset
    std::vector<const char *> required = {}; // the locales they need
    std::string separator = {};
    const char *reads = nullptr; // a text read as readValue
    double readValue = 0;
    const char *writes = nullptr; // writeValue's text
    double writeValue = 0;
    const char *refused = nullptr;    // a text StrToFloat refuses
    Variables changedAfterwards = {}; // then set, and read again only by a reset
    std::string separatorAfterReset = {};
};

class SeparatorFromSettings : public LocaleTest,
                              public ::testing::WithParamInterface<SeparatorSettings>
{
};

TEST_P(SeparatorFromSettings, ComesFromTheNumericLocaleAlone)
{
    const SeparatorSettings &row = GetParam();
    for (const char *locale : row.required)
        RequireLocale(locale);
    for (const auto &[variable, value] : row.variables)
        setenv(variable, value, 1);
    // The reset makes this row's variables count even though an earlier test has already had the
    // separator read.
    ReadDecimalSeparator(true);
    EXPECT_EQ(DecimalSeparator, row.separator);
    if (row.reads != nullptr) {
        // readValue is a double, so it should be exact in binary, as 2.5, 1.5 and 0.25 are. A
        // value like 0.1 would differ from the extended number that StrToFloat reads.
        EXPECT_TRUE(SameValue(StrToFloat(row.reads), Extended(row.readValue))) << row.reads;
    }
    if (row.writes != nullptr) {
        EXPECT_EQ(FloatToStr(row.writeValue), row.writes);
    }
    if (row.refused != nullptr) {
        EXPECT_EQ(RefusalOf(row.refused, StrToFloat),
                  "'" + std::string(row.refused) + "' is not a valid floating point value");
    }
    if (row.changedAfterwards.empty())
        return;
    for (const auto &[variable, value] : row.changedAfterwards)
        setenv(variable, value, 1);
    // The call without a reset comes first: it must leave the separator alone although the
    // variables have changed. After a reset it could no longer show that.
    ReadDecimalSeparator(false);
    EXPECT_EQ(DecimalSeparator, row.separator) << "without a reset";
    ReadDecimalSeparator(true);
    EXPECT_EQ(DecimalSeparator, row.separatorAfterReset) << "after the reset";
}

// In the row with the numeric setting, LC_NUMERIC outranks LANG and gives the comma; LC_ALL is
// then set and, after the reset, outranks both and gives the point. The Pashto separator takes two
// bytes in UTF-8 and must arrive whole even when the character types are those of C. The row with
// the unknown locale lists nothing as required, since that locale is meant to be absent.
INSTANTIATE_TEST_SUITE_P(
    Settings, SeparatorFromSettings,
    ::testing::Values(
        SeparatorSettings{.name = "RussianLocaleGivesCommaAndItsTexts",
                          .variables = {{"LC_ALL", "ru_RU.UTF-8"}},
                          .required = {"ru_RU.UTF-8"},
                          .separator = ",",
                          .reads = "2,5",
                          .readValue = 2.5,
                          .writes = "0,333333333333333",
                          .writeValue = 1.0 / 3.0,
                          .refused = "2.5"},
        SeparatorSettings{.name = "EnglishLocaleGivesPointAndRefusesTheCommaKeysText",
                          .variables = {{"LANG", "en_US.UTF-8"}},
                          .required = {"en_US.UTF-8"},
                          .separator = ".",
                          .reads = "1.5",
                          .readValue = 1.5,
                          .writes = "2.5",
                          .writeValue = 2.5,
                          .refused = "2,5"},
        SeparatorSettings{.name = "PashtoLocaleGivesItsOwnSeparatorCharacter",
                          .variables = {{"LC_ALL", "ps_AF.UTF-8"}},
                          .required = {"ps_AF.UTF-8"},
                          .separator = "\xD9\xAB",
                          .reads = "0\xD9\xAB"
                                   "25",
                          .readValue = 0.25},
        SeparatorSettings{.name = "NumericSettingOutranksLangAndAllOutranksBoth",
                          .variables = {{"LANG", "en_US.UTF-8"}, {"LC_NUMERIC", "ru_RU.UTF-8"}},
                          .required = {"ru_RU.UTF-8", "en_US.UTF-8"},
                          .separator = ",",
                          .changedAfterwards = {{"LC_ALL", "en_US.UTF-8"}},
                          .separatorAfterReset = "."},
        SeparatorSettings{.name = "OnlyTheResetReadsChangedSettings",
                          .variables = {{"LC_ALL", "ru_RU.UTF-8"}},
                          .required = {"ru_RU.UTF-8"},
                          .separator = ",",
                          .changedAfterwards = {{"LC_ALL", "C"}},
                          .separatorAfterReset = "."},
        SeparatorSettings{.name = "UnknownCharacterTypesLeaveLangsComma",
                          .variables = {{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "xx_YY"}},
                          .required = {"ru_RU.UTF-8"},
                          .separator = ","},
        SeparatorSettings{.name = "NumericLocaleAloneUnderCharacterTypesC",
                          .variables = {{"LC_NUMERIC", "ps_AF.UTF-8"}},
                          .required = {"ps_AF.UTF-8"},
                          .separator = "\xD9\xAB"},
        SeparatorSettings{.name = "NumericLocaleUnderExplicitCharacterTypesC",
                          .variables = {{"LC_NUMERIC", "ps_AF.UTF-8"}, {"LC_CTYPE", "C"}},
                          .required = {"ps_AF.UTF-8"},
                          .separator = "\xD9\xAB"},
        SeparatorSettings{.name = "CharacterTypesOfAnotherLocaleDecideNothing",
                          .variables = {{"LANG", "en_US.UTF-8"}, {"LC_CTYPE", "ru_RU.UTF-8"}},
                          .required = {"en_US.UTF-8"},
                          .separator = "."},
        SeparatorSettings{.name = "EmptyAllCountsAsUnset",
                          .variables = {{"LC_ALL", ""}, {"LC_NUMERIC", "ru_RU.UTF-8"}},
                          .required = {"ru_RU.UTF-8"},
                          .separator = ","},
        SeparatorSettings{.name = "UnknownLocaleFallsBackToPoint",
                          .variables = {{"LC_ALL", "xx_NOWHERE.UTF-8"}},
                          .separator = "."}),
    TestRows::ByName);

// Every finite double's text reads back to a value with the same text.
TEST_F(SeparatorTest, EveryTextReadsBackToItself)
{
    // The seed is fixed and the generator's sequence is laid down by the standard, so a failure
    // comes back on every run.
    std::mt19937_64 random(20261220);
    int checked = 0;
    while (checked < Shared(300000)) {
        // Random bits instead of random numbers spread the values over all exponents, tiny and
        // huge alike. About one pattern in 2048 is an infinity or a NaN; it is skipped without
        // being counted, so the loop still checks the full number.
        const double v = std::bit_cast<double>(random());
        if (!std::isfinite(v))
            continue;
        ++checked;
        const std::string text = FloatToStr(v);
        // Texts are compared, not values, since fifteen digits do not identify every double:
        // 1234567890123456 is written 1,23456789012346E15 and reads back as 1234567890123460,
        // which has the same text. The value read is not narrowed in between; the text of the
        // largest double is rounded up and lies just above the double range.
        ASSERT_EQ(FloatToStr(StrToFloat(text)), text) << "value " << v;
    }
}

// Short texts take a path of their own (an exact integer times or over an exact power of
// ten); they must read exactly as the C library's correctly rounded strtold does, or where
// that reads into another format, as the exact reader does.
TEST_F(SeparatorTest, ShortTextsReadAsTheLibraryReadsThem)
{
    // An explicit C locale makes strtold_l expect the point, whatever locale the process runs in.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    std::mt19937_64 random(5);
    for (int i = 0; i < Shared(200000); ++i) {
        // One to twenty digits, leading zeros included, so the texts run from a single digit to
        // more than an extended value can always hold.
        const int length = 1 + static_cast<int>(random() % 20);
        std::string digits;
        for (int k = 0; k < length; ++k)
            digits += static_cast<char>('0' + random() % 10);
        // The position runs from 0 to length inclusive, so the separator may also stand before the
        // first digit or after the last. The exponent below runs from -30 to 30.
        const int point = static_cast<int>(random() % (length + 1));
        const int exponent = static_cast<int>(random() % 61) - 30;
        // Both texts denote the same number and differ only in separator and exponent letter. With
        // the digits 12345, point 2 and exponent 3, ours is "12,345E3"; the exact reader gets the
        // digits as an integer with the exponent 3 - (5 - 2) = 0, which is 12345 again.
        const std::string ours =
            digits.substr(0, point) + "," + digits.substr(point) + "E" + std::to_string(exponent);
        const std::string theirs =
            digits.substr(0, point) + "." + digits.substr(point) + "e" + std::to_string(exponent);
#ifdef BRUSVENA_X87_EXTENDED
        const Extended want = strtold_l(theirs.c_str(), nullptr, c);
#else
        // strtold reads into another format here; the exact reader of the long texts is
        // correctly rounded to this one.
        const Extended want = DecimalToExtended(digits, exponent - (length - point));
#endif
        ASSERT_TRUE(SameValue(StrToFloat(ours), want)) << ours;
    }
    freelocale(c);
}

} // namespace
