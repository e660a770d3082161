#include "calc/decimal_reading.h"

#include "tests/calc/extended_testing.h"
#include "tests/calc/loop_share.h"

#include "calc/exact/big_integer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <random>

// The exact decimal reader of the software extended type against glibc's strtold, which is
// correctly rounded to the x87 format: random texts of every length and exponent, and texts at
// and next to the midpoints between neighbouring extended values, where a reader that rounds
// twice or cuts digits goes wrong.

namespace {

#ifdef BRUSVENA_X86

class AgainstTheLibrary : public ::testing::Test
{
protected:
    void SetUp() override { c_ = newlocale(LC_ALL_MASK, "C", locale_t(nullptr)); }
    void TearDown() override { freelocale(c_); }

    void ExpectSame(const std::string &digits, long long exponent10)
    {
        const std::string text = digits + "e" + std::to_string(exponent10);
        const SoftExtended want = SoftFromX87(strtold_l(text.c_str(), nullptr, c_));
        const SoftExtended got = DecimalToExtended(digits, exponent10);
        ASSERT_TRUE(SameBitsAs(got, want))
            << (text.size() > 200 ? text.substr(0, 100) + "..." + text.substr(text.size() - 100)
                                  : text);
    }

private:
    locale_t c_ = locale_t(nullptr);
};

TEST_F(AgainstTheLibrary, RandomTexts)
{
    std::mt19937_64 random(31);
    for (int i = 0; i < Shared(8000); ++i) {
        const int length = 1 + static_cast<int>(random() % (i % 10 == 0 ? 400 : 30));
        std::string digits;
        for (int k = 0; k < length; ++k)
            digits += static_cast<char>('0' + random() % 10);
        const long long exponent = static_cast<long long>(random() % 10400) - 5200 - length / 2;
        ExpectSame(digits, exponent);
    }
}

TEST_F(AgainstTheLibrary, TextsAtTheEndsOfTheRange)
{
    for (const char *digits : {"118973149535723176502", "1189731495357231765021263853030970205169",
                               "364519953188247460252", "182259976594123730126",
                               "336210314311209350626", "1", "2", "5", "9"})
        for (long long exponent : {4912LL, 4911LL, -4971LL, -4970LL, -4972LL, -4951LL, -4952LL,
                                   -4931LL, -4932LL, 4932LL, 4933LL, -4969LL, -4968LL})
            ExpectSame(digits, exponent);
}

// The exact decimal form of (2 significand + 1) * 2^(quantum - 1), the midpoint above a value.
// Midpoints of random values of every magnitude, subnormals and the overflow threshold
// included: the midpoint itself (a tie: to even), and a digit above and below it.
TEST_F(AgainstTheLibrary, MidpointsAndTheirNeighbours)
{
    std::mt19937_64 random(32);
    for (int i = 0; i < Shared(160); ++i) {
        SoftExtended x;
        switch (i % 4) {
        case 0:
            x = SoftExtended::FromBits(static_cast<std::uint16_t>(1 + random() % 0x7FFE),
                                       random() | (1ull << 63));
            break;
        case 1: // subnormal
            x = SoftExtended::FromBits(0, random() >> (random() % 64));
            break;
        case 2: // the largest values: the midpoint above the largest rounds to infinity
            x = SoftExtended::FromBits(0x7FFE, ~0ull - random() % 4);
            break;
        default: // a value with few digits, where a short text is near a midpoint
            x = SoftExtended::FromBits(static_cast<std::uint16_t>(16383 - 100 + random() % 200),
                                       (1ull << 63) | (random() & 0xFF00000000000000ull));
            break;
        }
        const ExactDecimal mid = MidpointAbove(x);
        ExpectSame(mid.digits, mid.exponent10);
        ExpectSame(mid.digits + "000000000000000000000000000001", mid.exponent10 - 30);
        // Just below: the last nonzero digit lowered by one, then nines.
        std::string below = mid.digits;
        std::size_t last = below.find_last_not_of('0');
        --below[last];
        for (std::size_t k = last + 1; k < below.size(); ++k)
            below[k] = '9';
        ExpectSame(below + "99999999999999999999", mid.exponent10 - 20);
    }
}

// Texts longer than the reader keeps: what matters of the rest is whether a digit is nonzero.
TEST_F(AgainstTheLibrary, VeryLongTexts)
{
    std::mt19937_64 random(33);
    for (int i = 0; i < Shared(20); ++i) {
        std::string digits = "1";
        const std::size_t length = 11990 + random() % 30;
        digits.append(length, '0');
        digits += "5";
        digits.append(random() % 3000, '0');
        if (i % 2)
            digits += "1";
        ExpectSame(digits, -static_cast<long long>(digits.size()) + 1 -
                               static_cast<long long>(random() % 100));
        ExpectSame(std::string(20000, '9'), -20000 - static_cast<long long>(random() % 4930));
    }
}

#else

TEST(AgainstTheLibrary, NeedsTheX87Unit) { GTEST_SKIP() << "no x87 unit to compare with"; }

#endif

} // namespace
