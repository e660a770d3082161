// The multi-limb fractions of the sine and cosine against BigInteger: the difference modulo 1,
// the short product within its stated shortfall, the exact product by a 64-bit integer, the
// division by a small one, on operands that provoke every carry and borrow (all ones, single
// bits, zeros) and on random ones, in the fixed form (2 limbs and others) and the growing one.
#include "calc/exact/fixed_point.h"

#include "calc/exact/big_integer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using FixedPoint::Limbs;

BigInteger ToBig(const Limbs &a)
{
    BigInteger out;
    for (std::size_t k = a.size(); k-- > 0;) {
        out.ShiftLeft(32);
        out.AddSmall(static_cast<std::uint32_t>(a[k] >> 32));
        out.ShiftLeft(32);
        out.AddSmall(static_cast<std::uint32_t>(a[k]));
    }
    return out;
}

// The limbs [from, from + count) of n.
Limbs LimbsOf(const BigInteger &n, std::size_t from, std::size_t count)
{
    Limbs out(count);
    for (std::size_t k = 0; k < count; ++k)
        out[k] = n.BitsFrom(static_cast<int>(64 * (from + k)));
    return out;
}

BigInteger PowerOfTwo(std::size_t bits)
{
    BigInteger out(1);
    out.ShiftLeft(static_cast<int>(bits));
    return out;
}

std::string Hex(const Limbs &a)
{
    std::string out;
    char limb[20];
    for (std::size_t k = a.size(); k-- > 0;) {
        std::snprintf(limb, sizeof limb, "%016llx ", static_cast<unsigned long long>(a[k]));
        out += limb;
    }
    return out;
}

// The operations of the fixed form of N limbs give what the growing form gives.
template<std::size_t N>
void ExpectFixedAsGrowing(const Limbs &a, const Limbs &b, std::uint64_t m, std::uint32_t d)
{
    ASSERT_EQ(a.size(), N);
    ASSERT_EQ(b.size(), N);
    FixedPoint::FixedLimbs<N> fa{}, fb{};
    for (std::size_t i = 0; i < N; ++i) {
        fa[i] = a[i];
        fb[i] = b[i];
    }
    auto same = [](const auto &fixed, const Limbs &growing) {
        return Limbs(fixed.begin(), fixed.end()) == growing;
    };
    EXPECT_TRUE(same(FixedPoint::Subtract(fa, fb), FixedPoint::Subtract(a, b)));
    EXPECT_TRUE(same(FixedPoint::ShortProduct(fa, fb), FixedPoint::ShortProduct(a, b)));
    EXPECT_TRUE(same(FixedPoint::ShortProductUsing<N>(fa, fb), FixedPoint::ShortProduct(a, b)));
    if (FixedPoint::UsedLimbs(b) <= 1) {
        EXPECT_TRUE(same(FixedPoint::ShortProductUsing<1>(fa, fb), FixedPoint::ShortProduct(a, b)));
    }
    EXPECT_TRUE(same(FixedPoint::MultiplyBy(fa, m).low, FixedPoint::MultiplyBy(a, m).low));
    EXPECT_EQ(FixedPoint::MultiplyBy(fa, m).top, FixedPoint::MultiplyBy(a, m).top);
    EXPECT_TRUE(same(FixedPoint::DivideSmall(fa, d), FixedPoint::DivideSmall(a, d)));
}

void ExpectFixedAsGrowingFor(const Limbs &a, const Limbs &b, std::uint64_t m, std::uint32_t d)
{
    switch (a.size()) {
    case 1:
        return ExpectFixedAsGrowing<1>(a, b, m, d);
    case 2:
        return ExpectFixedAsGrowing<2>(a, b, m, d);
    case 3:
        return ExpectFixedAsGrowing<3>(a, b, m, d);
    case 4:
        return ExpectFixedAsGrowing<4>(a, b, m, d);
    default:
        return;
    }
}

void ExpectExact(const Limbs &a, const Limbs &b, std::uint64_t m, std::uint32_t d)
{
    SCOPED_TRACE("a " + Hex(a) + "b " + Hex(b) + "m " + std::to_string(m));
    const std::size_t n = a.size();
    const BigInteger bigA = ToBig(a);
    const BigInteger bigB = ToBig(b);

    // a - b modulo 1.
    const BigInteger difference =
        bigB < bigA || bigB == bigA ? bigA - bigB : PowerOfTwo(64 * n) - (bigB - bigA);
    EXPECT_EQ(FixedPoint::Subtract(a, b), LimbsOf(difference, 0, n)) << "difference";

    // floor(a b) - (nonzero limbs of a below its top) <= short product <= floor(a b).
    const Limbs floorProduct = LimbsOf(bigA * bigB, n, n);
    const Limbs product = FixedPoint::ShortProduct(a, b);
    std::uint32_t shortfall = 0;
    for (std::size_t k = 0; k + 1 < n; ++k)
        shortfall += a[k] != 0 ? 1 : 0;
    const BigInteger got = ToBig(product);
    const BigInteger want = ToBig(floorProduct);
    EXPECT_FALSE(want < got) << "short product " << Hex(product) << "above " << Hex(floorProduct);
    BigInteger lowest = got;
    lowest.AddSmall(shortfall);
    EXPECT_FALSE(lowest < want) << "short product " << Hex(product) << "more than " << shortfall
                                << " below " << Hex(floorProduct);

    // a m, exactly.
    const FixedPoint::ScaledFraction<Limbs> scaled = FixedPoint::MultiplyBy(a, m);
    const BigInteger exact = bigA * BigInteger(m);
    EXPECT_EQ(scaled.low, LimbsOf(exact, 0, n)) << "times m";
    EXPECT_EQ(scaled.top, exact.BitsFrom(static_cast<int>(64 * n))) << "times m";

    // floor(a / d).
    BigInteger quotient = bigA;
    quotient.DivideSmall(d);
    EXPECT_EQ(FixedPoint::DivideSmall(a, d), LimbsOf(quotient, 0, n)) << "over " << d;

    EXPECT_EQ(FixedPoint::BitLength(a), bigA.BitLength());
    ExpectFixedAsGrowingFor(a, b, m, d);
}

struct OperandCase
{
    const char *name;
    std::size_t limbs;
};

void PrintTo(const OperandCase &row, std::ostream *out) { *out << row.name; }

class FixedPointOperations : public ::testing::TestWithParam<OperandCase>
{
};

// A limb that provokes carries and borrows: all ones, zero, one bit, or random.
std::uint64_t Limb(std::mt19937_64 &random)
{
    switch (random() % 6) {
    case 0:
        return ~0ull;
    case 1:
        return 0;
    case 2:
        return 1ull << (random() % 64);
    case 3:
        return ~0ull << (random() % 64);
    default:
        return random();
    }
}

TEST_P(FixedPointOperations, AsBigIntegerComputesThem)
{
    const std::size_t n = GetParam().limbs;
    const Limbs ones(n, ~0ull);
    const Limbs zero(n, 0);
    Limbs one(n, 0);
    one[0] = 1;
    Limbs top(n, 0);
    top[n - 1] = 1ull << 63;
    // Every borrow, every carry, the largest shortfall, nothing at all.
    Limbs lowOnes(n, 0);
    lowOnes[0] = ~0ull;
    for (const Limbs &a : {ones, zero, one, top, lowOnes})
        for (const Limbs &b : {ones, zero, one, top, lowOnes})
            ExpectExact(a, b, ~0ull, 0xFFFFFFFFu);
    std::mt19937_64 random(20270103 + n);
    for (int i = 0; i < 3000; ++i) {
        Limbs a(n), b(n);
        for (std::size_t k = 0; k < n; ++k) {
            a[k] = Limb(random);
            b[k] = Limb(random);
        }
        if (i % 4 == 0) // b in the low limb only, as the inner terms of the series
            std::fill(b.begin() + 1, b.end(), 0);
        const auto d = static_cast<std::uint32_t>(random() % 0xFFFFFFFFu) + 1;
        ExpectExact(a, b, i % 3 == 0 ? ~0ull : random(), d);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Limbs, FixedPointOperations,
                         ::testing::Values(OperandCase{"One", 1}, OperandCase{"Two", 2},
                                           OperandCase{"Three", 3}, OperandCase{"Four", 4},
                                           OperandCase{"Eight", 8}, OperandCase{"Sixteen", 16},
                                           OperandCase{"ThirtyTwo", 32}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
