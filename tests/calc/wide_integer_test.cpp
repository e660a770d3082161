/*
 * Checks arithmetic on 128-bit integers kept as two 64-bit words, first against fixed tables and
 * then on random operands. Table rows hold plain words; Of builds the operands from them and Equal
 * compares each result word by word. Where a lower-level function does the same work, the row or
 * random operand goes through it too, so a failure there points below the type. The random tests
 * draw operands from PatternWord with constant seeds. They check division by multiplying back and,
 * where the compiler allows, compare results with native 128-bit arithmetic.
 */
#include "calc/exact/wide_integer.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

#include <random>

// The 128-bit type and the portable product and division beneath it on tables of results
// worked out beforehand (carries and borrows across the halves, every shift distance that
// takes another path, the corrections of the long division), and where the compiler has a
// 128-bit type, against it on random operands of every bit pattern.

namespace {

using TestRows::PrintTo;

// The number is high * 2^64 + low. Expected values stay in this plain form so that a table can be
// written without using any of the arithmetic under test.
struct Halves
{
    std::uint64_t high;
    std::uint64_t low;
};

UInt128 Of(Halves h) { return UInt128::FromHalves(h.high, h.low); }

::testing::AssertionResult Equal(UInt128 got, Halves want)
{
    // Compares the words directly instead of calling the type's operator==, which is itself under
    // test further down.
    if (got.High() == want.high && got.Low() == want.low)
        return ::testing::AssertionSuccess();
    // The words are printed in hexadecimal without leading zeros, so 2^64 reads as 1:0 and not as
    // the digits 10.
    return ::testing::AssertionFailure() << std::hex << "got " << got.High() << ":" << got.Low()
                                         << ", want " << want.high << ":" << want.low;
}

struct SumCase
{
    const char *name;
    Halves a;
    Halves b;
    // Both results are modulo 2^128: a carry out of the high half is dropped, and a difference
    // below zero wraps round.
    Halves sum;
    Halves difference;
};

using WideSums = ::testing::TestWithParam<SumCase>;

TEST_P(WideSums, CarryAndBorrowAcrossTheHalves)
{
    const SumCase &row = GetParam();
    EXPECT_TRUE(Equal(Of(row.a) + Of(row.b), row.sum));
    EXPECT_TRUE(Equal(Of(row.a) - Of(row.b), row.difference));
}

// BorrowBelowZero traces the borrow: in the low half 7 - 11 wraps to 2^64 - 4, ending in FC, and
// takes one from the high half, where 5 - 9 - 1 wraps to 2^64 - 5, ending in FB. Without the
// borrow the high half would end in FC too.
INSTANTIATE_TEST_SUITE_P(
    Table, WideSums,
    ::testing::Values(
        SumCase{"CarryIntoHigh", {0, 0xFFFFFFFFFFFFFFFF}, {0, 1}, {1, 0}, {0, 0xFFFFFFFFFFFFFFFE}},
        SumCase{"WrapsAround",
                {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
                {0, 1},
                {0, 0},
                {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE}},
        SumCase{"BorrowFromHigh", {1, 0}, {0, 1}, {1, 1}, {0, 0xFFFFFFFFFFFFFFFF}},
        SumCase{"BorrowBelowZero",
                {5, 7},
                {9, 11},
                {14, 18},
                {0xFFFFFFFFFFFFFFFB, 0xFFFFFFFFFFFFFFFC}}),
    TestRows::ByName);

struct ShiftCase
{
    // Distance in bits, 0 to 127. It also serves as the name of the test, so no two rows may share
    // one.
    int places;
    Halves left;
    Halves right;
};
// GoogleTest finds this overload through the row's namespace and prints the distance in its
// messages instead of a dump of the struct.
void PrintTo(const ShiftCase &row, std::ostream *out) { *out << row.places; }

using WideShifts = ::testing::TestWithParam<ShiftCase>;

TEST_P(WideShifts, BothWaysOfOneValue)
{
    const ShiftCase &row = GetParam();
    // The top bit is set, which shows that a right shift fills with zeros: one place gives a high
    // half of 0x7F6E..., where a signed shift would give 0xFF6E....
    const Halves value{0xFEDCBA9876543210, 0x0F1E2D3C4B5A6978};
    EXPECT_TRUE(Equal(Of(value) << row.places, row.left));
    EXPECT_TRUE(Equal(Of(value) >> row.places, row.right));
}

// C++ leaves a shift of a 64-bit word by 64 undefined, so 0 and 64 are the distances where moving
// bits between halves by 64 - places or places breaks down. From 64 on, one half is only a shifted
// copy of the other: at 100 to the left, the low half moves up by 100 - 64 = 36 bits, nine hex
// digits, leaving 0xB5A6978000000000 above a zero half.
INSTANTIATE_TEST_SUITE_P(
    Places, WideShifts,
    ::testing::Values(
        ShiftCase{
            0, {0xFEDCBA9876543210, 0x0F1E2D3C4B5A6978}, {0xFEDCBA9876543210, 0x0F1E2D3C4B5A6978}},
        ShiftCase{
            1, {0xFDB97530ECA86420, 0x1E3C5A7896B4D2F0}, {0x7F6E5D4C3B2A1908, 0x078F169E25AD34BC}},
        ShiftCase{
            31, {0x3B2A1908078F169E, 0x25AD34BC00000000}, {0x00000001FDB97530, 0xECA864201E3C5A78}},
        ShiftCase{
            32, {0x765432100F1E2D3C, 0x4B5A697800000000}, {0x00000000FEDCBA98, 0x765432100F1E2D3C}},
        ShiftCase{63, {0x078F169E25AD34BC, 0}, {1, 0xFDB97530ECA86420}},
        ShiftCase{64, {0x0F1E2D3C4B5A6978, 0}, {0, 0xFEDCBA9876543210}},
        ShiftCase{65, {0x1E3C5A7896B4D2F0, 0}, {0, 0x7F6E5D4C3B2A1908}},
        ShiftCase{100, {0xB5A6978000000000, 0}, {0, 0x000000000FEDCBA9}},
        ShiftCase{127, {0, 0}, {0, 1}}),
    [](const auto &info) { return std::to_string(info.param.places); });

struct ProductCase
{
    const char *name;
    std::uint64_t a;
    std::uint64_t b;
    Halves product;
};

using WideProducts = ::testing::TestWithParam<ProductCase>;

TEST_P(WideProducts, OfTwo64BitIntegers)
{
    const ProductCase &row = GetParam();
    EXPECT_TRUE(Equal(UInt128::Product(row.a, row.b), row.product));
    // Both functions are held to the same row, so the portable one is tested even on a target
    // where MultiplyFull takes another route.
    for (const Product128 full : {MultiplyFull(row.a, row.b), MultiplyFullPortable(row.a, row.b)}) {
        EXPECT_EQ(full.high, row.product.high);
        EXPECT_EQ(full.low, row.product.low);
    }
}

// In CarryOfTheMiddleColumn the 32-bit digits are 0xFFFFFFFF and 1. The two cross products add up
// to 0x1FFFFFFFE, which is more than 32 bits; its low digit lands in the upper part of the low
// half and its top 1 must reach the high half, turning 0xFFFFFFFE00000001 into 0xFFFFFFFE00000002.
INSTANTIATE_TEST_SUITE_P(
    Table, WideProducts,
    ::testing::Values(
        ProductCase{
            "LargestSquared", 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, {0xFFFFFFFFFFFFFFFE, 1}},
        ProductCase{"TopBits", 0x8000000000000000, 0x8000000000000000, {0x4000000000000000, 0}},
        ProductCase{"Mixed",
                    0x0123456789ABCDEF,
                    0xFEDCBA9876543210,
                    {0x0121FA00AD77D742, 0x2236D88FE5618CF0}},
        ProductCase{"CarryOfTheMiddleColumn",
                    0xFFFFFFFF00000001,
                    0xFFFFFFFF00000001,
                    {0xFFFFFFFE00000002, 0xFFFFFFFE00000001}},
        ProductCase{"ByZero", 0xFFFF, 0, {0, 0}}),
    TestRows::ByName);

// A plain test can share the suite name with the parameterized ones, since those are registered
// with the prefix of their instantiation, as Table/WideProducts.
TEST(WideProducts, OfTwo128BitIntegers)
{
    const UInt128 largest = UInt128::FromHalves(~0ull, ~0ull);
    // (2^128 - 1)^2 = 2^256 - 2^129 + 1, so the upper 128 bits are 2^128 - 2 and the lower are 1.
    // Operands of all ones give the largest partial products and so the heaviest carries.
    const WideProduct square = MultiplyFull(largest, largest);
    EXPECT_TRUE(Equal(square.high, {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE}));
    EXPECT_TRUE(Equal(square.low, {0, 1}));
    // The lowest word can be checked by hand: the second operand's low half is 2^64 - 1, so that
    // word is minus 0x0F1E2D3C4B5A6978 modulo 2^64, which is 0xF0E1D2C3B4A59688.
    const WideProduct mixed =
        MultiplyFull(UInt128::FromHalves(0xFEDCBA9876543210, 0x0F1E2D3C4B5A6978),
                     UInt128::FromHalves(0x1111111111111111, 0xFFFFFFFFFFFFFFFF));
    EXPECT_TRUE(Equal(mixed.high, {0x10FDA60A2A059CF0, 0xEEE1179251549C27}));
    EXPECT_TRUE(Equal(mixed.low, {0x0F3F6F9FD000305F, 0xF0E1D2C3B4A59688}));
}

struct DivisionCase
{
    const char *name;
    Halves dividend;
    std::uint64_t divisor;
    Halves quotient;
    std::uint64_t remainder;
};

using WideDivisions = ::testing::TestWithParam<DivisionCase>;

TEST_P(WideDivisions, QuotientAndRemainder)
{
    const DivisionCase &row = GetParam();
    const UInt128::Division division = Of(row.dividend).DivideBy(row.divisor);
    EXPECT_TRUE(Equal(division.quotient, row.quotient));
    EXPECT_EQ(division.remainder, row.remainder);
    // A narrow division returns a one-word quotient, which fits exactly when the high half is
    // below the divisor. Then the quotient's high half is zero and comparing the low one is
    // enough. Rows such as BySmallDivisor and ByOne, with larger high halves, test only DivideBy.
    if (row.dividend.high < row.divisor) {
        const std::uint64_t high = row.dividend.high;
        const std::uint64_t low = row.dividend.low;
        for (const NarrowDivision narrow :
             {DivideNarrow(high, low, row.divisor), DivideNarrowPortable(high, low, row.divisor)}) {
            EXPECT_EQ(narrow.quotient, row.quotient.low);
            EXPECT_EQ(narrow.remainder, row.remainder);
        }
    }
}

// The estimate rows concern a quotient found in 32-bit digits, each guessed from the divisor's top
// digit. In HighDigitEstimateOneTooLarge, 0x7FFF800000000000 / 0x80000000 guesses 0xFFFF0000, but
// the divisor's lower digit 0xFFFF makes that too much, and the true digit is 0xFFFEFFFF.
// QuotientAllOnes has a high half one below the divisor, the largest a narrow division accepts.
INSTANTIATE_TEST_SUITE_P(Table, WideDivisions,
                         ::testing::Values(DivisionCase{"AcrossTheHalves",
                                                        {0x8000000000000000, 0x3039},
                                                        0xFFFFFFFFFFFFFFFF,
                                                        {0, 0x8000000000000000},
                                                        0x8000000000003039},
                                           DivisionCase{"BySmallDivisor",
                                                        {0x0123456789ABCDEF, 0xFEDCBA9876543210},
                                                        10,
                                                        {0x001D208A5A912E31, 0x997C790F3F086B68},
                                                        0},
                                           DivisionCase{"ByTopBitDivisor",
                                                        {0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
                                                        0x8000000000000000,
                                                        {0, 0xFFFFFFFFFFFFFFFF},
                                                        0x7FFFFFFFFFFFFFFF},
                                           DivisionCase{"HighDigitEstimateOneTooLarge",
                                                        {0x7FFF800000000000, 0},
                                                        0x800000000000FFFF,
                                                        {0, 0xFFFEFFFFFFFE0003},
                                                        0x7FFF0001FFFB0003},
                                           DivisionCase{"BothDigitEstimatesTwoTooLarge",
                                                        {0x792E5EDA0948BEE3, 0xFFFFFFFFFFFFFFFF},
                                                        0x86D1A125F6B7411C,
                                                        {0, 0xE61AA4C7E3104894},
                                                        0x6A56B1B5EDFE7BCF},
                                           DivisionCase{"HighDigitEstimateTwoTooLarge",
                                                        {0x01ED4D81BAEDFF45, 0xFFFFFFFFFFFFFFFF},
                                                        0x0200005023828102,
                                                        {0, 0xF6A69A4253A3474A},
                                                        0x00D34C8CC039276B},
                                           DivisionCase{"LowDigitEstimateTwoTooLarge",
                                                        {0x0000800000000000, 0xFFFFFFFFFFFFFFFF},
                                                        0x113776E91DE5DD18,
                                                        {0, 0x00076F45E0C913BD},
                                                        0x0F8E4E45460AFD47},
                                           DivisionCase{"DivisorOf32Bits",
                                                        {0x00000000FFFFFFFE, 0x00000000FFFFFFFF},
                                                        0x00000000FFFFFFFF,
                                                        {0, 0xFFFFFFFEFFFFFFFF},
                                                        0x00000000FFFFFFFE},
                                           DivisionCase{"DivisorJustAbove32Bits",
                                                        {0x8000000000000000, 3},
                                                        0x0000000100000003,
                                                        {0x000000007FFFFFFE, 0x800000047FFFFFF2},
                                                        0x000000008000002D},
                                           DivisionCase{"QuotientAllOnes",
                                                        {0xFFFFFFFFFFFFFFFE, 1},
                                                        0xFFFFFFFFFFFFFFFF,
                                                        {0, 0xFFFFFFFFFFFFFFFF},
                                                        0},
                                           DivisionCase{"ByOne",
                                                        {0xDEADBEEFDEADBEEF, 0x0123456789ABCDEF},
                                                        1,
                                                        {0xDEADBEEFDEADBEEF, 0x0123456789ABCDEF},
                                                        0}),
                         TestRows::ByName);

// The length is the place of the highest set bit counted from 1, and 0 for zero.
TEST(WideBits, LengthAndLowBits)
{
    EXPECT_EQ(BitLength(UInt128(0)), 0);
    EXPECT_EQ(BitLength(UInt128(1)), 1);
    EXPECT_EQ(BitLength(UInt128(~0ull)), 64);
    EXPECT_EQ(BitLength(UInt128::FromHalves(1, 0)), 65);
    EXPECT_EQ(BitLength(UInt128::FromHalves(~0ull, 0)), 128);
    const UInt128 value = UInt128::FromHalves(0xFEDCBA9876543210, 0x0F1E2D3C4B5A6978);
    EXPECT_TRUE(Equal(LowBits(value, 0), {0, 0}));
    EXPECT_TRUE(Equal(LowBits(value, 4), {0, 8}));
    EXPECT_TRUE(Equal(LowBits(value, 64), {0, 0x0F1E2D3C4B5A6978}));
    // Bits 64 to 67 of the value are zero, so 68 bits give the same as 64. The 69th is the first
    // set bit of the high half, and shows there as 0x10.
    EXPECT_TRUE(Equal(LowBits(value, 68), {0, 0x0F1E2D3C4B5A6978}));
    EXPECT_TRUE(Equal(LowBits(value, 69), {0x10, 0x0F1E2D3C4B5A6978}));
    // The full width is a case apart: a mask made as (1 << count) - 1 would need a shift by the
    // whole 128 bits.
    EXPECT_TRUE(Equal(LowBits(value, 128), {0xFEDCBA9876543210, 0x0F1E2D3C4B5A6978}));
    // The high halves decide the order, and the low ones count only when those are equal.
    EXPECT_TRUE(UInt128::FromHalves(1, 0) > UInt128(~0ull));
    EXPECT_TRUE(UInt128::FromHalves(1, 2) < UInt128::FromHalves(1, 3));
    EXPECT_TRUE(UInt128::FromHalves(2, 0) == (UInt128(1) << 65));
}

// A 64-bit word of one of the patterns where carries, borrows and the division's corrections
// happen: all ones, a single bit, a run of ones, a few bits, any bits.
std::uint64_t PatternWord(std::mt19937_64 &random)
{
    // Drawn before the switch, so it uses up a random number even for the patterns that ignore it.
    const int place = static_cast<int>(random() % 64);
    switch (random() % 6) {
    case 0:
        return ~0ull;
    case 1:
        return 1ull << place;
    case 2:
        // A run of 64 - place ones is moved up by at most place, so none fall off the top. With
        // place 60 the run is 0xF, and it can start at any bit from 0 to 60.
        return (~0ull >> place) << (random() % (place + 1));
    case 3:
        // A bit survives the three-way AND one time in eight, which leaves about eight set bits in
        // a word.
        return random() & random() & random();
    case 4:
        return 0;
    default:
        return random();
    }
}

// Checks that hold on every target: the division's remainder is below the divisor, and the
// quotient times the divisor plus the remainder gives the dividend back.
TEST(WideDivisions, QuotientTimesDivisorPlusRemainderOnRandomOperands)
{
    std::mt19937_64 random(128);
    for (int i = 0; i < 100000; ++i) {
        // C++ does not fix which argument is evaluated first, so the two words may trade places
        // between compilers even with the same seed. The failure messages therefore print the
        // operands.
        const UInt128 n = UInt128::FromHalves(PatternWord(random), PatternWord(random));
        std::uint64_t d = PatternWord(random);
        // PatternWord returns zero on purpose, and a divisor must not be zero. The replacement, 1
        // to 1000, also brings in small divisors, whose quotients fill both halves.
        if (d == 0)
            d = 1 + random() % 1000;
        const UInt128::Division division = n.DivideBy(d);
        ASSERT_LT(division.remainder, d);
        // The product is put together from the quotient's halves. For a correct quotient the shift
        // by 64 loses nothing, as the whole sum is n and stays below 2^128.
        const UInt128 back = UInt128::Product(division.quotient.Low(), d) +
                             (UInt128::Product(division.quotient.High(), d) << 64) +
                             UInt128(division.remainder);
        ASSERT_TRUE(back == n) << std::hex << n.High() << ":" << n.Low() << " / " << d;
        // The long division in halves, whatever the target divides with.
        const NarrowDivision narrow = DivideNarrowPortable(n.High() % d, n.Low(), d);
        // Reducing the high half modulo d meets the narrow division's precondition and takes only
        // multiples of 2^64 off the quotient. For {7, 5} / 3 the full quotient is {2,
        // 0x5555555555555557}, and {1, 5} / 3 gives the same low word and the same remainder 0.
        ASSERT_EQ(narrow.quotient, division.quotient.Low())
            << std::hex << n.High() << ":" << n.Low() << " / " << d;
        ASSERT_EQ(narrow.remainder, division.remainder);
    }
}

#ifdef BRUSVENA_BUILTIN_INT128
// The type in halves, and the portable product and division, against the compiler's 128-bit
// arithmetic.
TEST(WideAgainstTheBuiltin, EveryOperationOnRandomOperands)
{
    // The keyword __extension__ keeps the compiler from warning about a non-standard type in
    // pedantic mode.
    __extension__ typedef unsigned __int128 Native;
    // The high half is widened before the shift, since shifting a 64-bit word by 64 is undefined.
    auto native = [](UInt128 x) { return (Native(x.High()) << 64) | x.Low(); };
    auto same = [&](UInt128 got, Native want) {
        return native(got) == want
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << std::hex << got.High() << ":" << got.Low();
    };
    std::mt19937_64 random(129);
    for (int i = 0; i < 200000; ++i) {
        const UInt128 a = UInt128::FromHalves(PatternWord(random), PatternWord(random));
        const UInt128 b = UInt128::FromHalves(PatternWord(random), PatternWord(random));
        const Native x = native(a);
        const Native y = native(b);
        // Stops at 127 because the native type cannot be shifted by 128 either; LowBits of all 128
        // bits is checked in WideBits instead.
        const int shift = static_cast<int>(random() % 128);
        ASSERT_TRUE(same(a + b, x + y));
        ASSERT_TRUE(same(a - b, x - y));
        ASSERT_TRUE(same(a << shift, x << shift)) << shift;
        ASSERT_TRUE(same(a >> shift, x >> shift)) << shift;
        ASSERT_TRUE(same(a | b, x | y));
        ASSERT_TRUE(same(a & b, x & y));
        ASSERT_TRUE(same(LowBits(a, shift), x & ((Native(1) << shift) - 1))) << shift;
        ASSERT_EQ(a < b, x < y);
        ASSERT_EQ(a == b, x == y);
        int length = 0;
        // Counts the length one bit at a time, independent of any bit-scanning instruction, and
        // gives 0 for zero.
        for (Native rest = x; rest != 0; rest >>= 1)
            ++length;
        ASSERT_EQ(BitLength(a), length);
        const Product128 portable = MultiplyFullPortable(a.Low(), b.High());
        // Widening one factor makes the native multiplication keep all 128 bits instead of
        // wrapping at 64.
        ASSERT_TRUE(
            same(UInt128::FromHalves(portable.high, portable.low), Native(a.Low()) * b.High()));
        ASSERT_TRUE(same(UInt128::Product(a.Low(), b.High()), Native(a.Low()) * b.High()));
        const WideProduct p = MultiplyFull(a, b);
        // The native product wraps at 128 bits, so it can confirm only the lower half of the
        // 256-bit result.
        ASSERT_TRUE(same(p.low, x * y));
        const std::uint64_t d = b.Low() != 0 ? b.Low() : 1 + b.High() % 1000;
        const UInt128::Division division = a.DivideBy(d);
        ASSERT_TRUE(same(division.quotient, x / d)) << std::hex << d;
        ASSERT_EQ(division.remainder, static_cast<std::uint64_t>(x % d));
        const NarrowDivision narrow = DivideNarrowPortable(a.High() % d, a.Low(), d);
        // The cast drops the upper word of the native quotient, the part that reducing the high
        // half modulo d has already removed from the narrow one.
        ASSERT_EQ(narrow.quotient, static_cast<std::uint64_t>(x / d));
        ASSERT_EQ(narrow.remainder, static_cast<std::uint64_t>(x % d));
    }
}
#endif

} // namespace
