#pragma once

#include "calc/exact/wide_integer.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

// Fractions in [0, 1) of n 64-bit limbs, least significant first: the integer the limbs form
// times 2^(-64 n), "a unit". The sine and cosine evaluate their series on them: the fast
// precision in a std::array of 2 limbs (FixedLimbs, unrolled by the compiler), the retries in
// a std::vector of 4, 8, 16 and more limbs (Limbs). One code serves both.

namespace FixedPoint {

template<std::size_t N> using FixedLimbs = std::array<std::uint64_t, N>;
using Limbs = std::vector<std::uint64_t>;

// The number of limbs of a FixedLimbs, 0 for Limbs.
template<class L> inline constexpr std::size_t kFixedSize = 0;
template<std::size_t N> inline constexpr std::size_t kFixedSize<FixedLimbs<N>> = N;

// A zero fraction of as many limbs as a.
template<class L> constexpr L ZeroLike(const L &a)
{
    if constexpr (std::is_same_v<L, Limbs>) {
        return L(a.size(), 0);
    } else {
        static_cast<void>(a);
        return L{};
    }
}

// a - b modulo 1 (so 0 - b is 1 - b).
template<class L> [[gnu::always_inline]] constexpr L Subtract(const L &a, const L &b)
{
    L out = ZeroLike(a);
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t d = a[i] - b[i];
        const std::uint64_t borrowed = a[i] < b[i] ? 1 : 0;
        out[i] = d - borrow;
        borrow = borrowed | (d < borrow ? 1 : 0);
    }
    return out;
}

// a / d rounded down, for 0 < d < 2^32: two 32-bit digits of the quotient per limb. Repeated,
// it stays exact as integers go: floor(floor(a / b) / c) = floor(a / (b c)).
template<class L> constexpr L DivideSmall(const L &a, std::uint32_t d)
{
    L out = ZeroLike(a);
    std::uint64_t rest = 0;
    for (std::size_t k = a.size(); k-- > 0;) {
        const std::uint64_t high = (rest << 32) | (a[k] >> 32);
        rest = high % d;
        const std::uint64_t low = (rest << 32) | (a[k] & 0xFFFFFFFFu);
        rest = low % d;
        out[k] = ((high / d) << 32) | (low / d);
    }
    return out;
}

// The number of limbs up to the highest nonzero one.
template<class L> constexpr std::size_t UsedLimbs(const L &a)
{
    std::size_t used = a.size();
    while (used > 0 && a[used - 1] == 0)
        --used;
    return used;
}

// The bits of a as an integer of units, up to the highest one set (0 for zero).
template<class L> constexpr int BitLength(const L &a)
{
    const std::size_t used = UsedLimbs(a);
    return used == 0 ? 0 : static_cast<int>(64 * (used - 1)) + std::bit_width(a[used - 1]);
}

// The product a b to within a few units below, for n limbs: the partial products a[i] b[j]
// of the columns from n - 1 up, that is, all but the ones that lie wholly below the last unit.
// Those left out come to less than k units, k the nonzero limbs of a below its top one (each
// row gives at most one to column n - 2, below 2^128 - 2^65 of its place, which outweighs
// everything lower), and the part of column n - 1 cut off is below one more: the result is
// short of a b by less than k + 1 <= n units, never above it. The high limbs of b that are 0
// are skipped: the inner terms of the series are small.
namespace Detail {

// The columns from n - 1 up of the product of a (n limbs) and the lower `used` limbs of b,
// into column[0 .. n]; column is zero on entry.
template<class L>
[[gnu::always_inline]] inline void ShortColumns(const L &a, const L &b, std::size_t used,
                                                std::uint64_t *column)
{
    const std::size_t n = a.size();
    // Unrolled where the sizes are constants (FixedLimbs): GCC keeps these loops otherwise,
    // and the two-limb product takes about twice as long.
#pragma GCC unroll 4
    for (std::size_t i = n - used; i < n; ++i) { // the rows below lie wholly below column n - 1
        std::uint64_t carry = 0;
#pragma GCC unroll 4
        for (std::size_t j = n - 1 - i; j < used; ++j) {
            // a[i] b[j] + column + carry < 2^128: the high half takes both carries.
            const Product128 p = MultiplyFull(a[i], b[j]);
            std::uint64_t &at = column[i + j - (n - 1)];
            std::uint64_t low = p.low + at;
            std::uint64_t high = p.high + (low < p.low ? 1 : 0);
            low += carry;
            high += low < carry ? 1 : 0;
            at = low;
            carry = high;
        }
        column[i + used - (n - 1)] = carry; // the first row to reach this column
    }
}

template<std::size_t N, std::size_t Used>
[[gnu::always_inline]] inline FixedLimbs<N> FixedShortProduct(const FixedLimbs<N> &a,
                                                              const FixedLimbs<N> &b)
{
    std::array<std::uint64_t, N + 1> column{};
    ShortColumns(a, b, Used, column.data());
    FixedLimbs<N> out;
    for (std::size_t k = 0; k < N; ++k)
        out[k] = column[k + 1];
    return out;
}

template<std::size_t N, std::size_t... Used>
[[gnu::always_inline]] inline FixedLimbs<N>
FixedShortProductOf(const FixedLimbs<N> &a, const FixedLimbs<N> &b, std::size_t used,
                    std::index_sequence<Used...>)
{
    FixedLimbs<N> out{};
    static_cast<void>(
        ((used == Used + 1 ? (out = FixedShortProduct<N, Used + 1>(a, b), true) : false) || ...));
    return out;
}

} // namespace Detail

// The same for a fixed size, with the limbs of b in use known: b's limbs from Used up are 0.
template<std::size_t Used, std::size_t N>
[[gnu::always_inline]] inline FixedLimbs<N> ShortProductUsing(const FixedLimbs<N> &a,
                                                              const FixedLimbs<N> &b)
{
    return Detail::FixedShortProduct<N, Used>(a, b);
}

template<class L> [[gnu::always_inline]] inline L ShortProduct(const L &a, const L &b)
{
    const std::size_t used = UsedLimbs(b);
    if constexpr (std::is_same_v<L, Limbs>) {
        const std::size_t n = a.size();
        Limbs column(n + 1, 0);
        if (used != 0)
            Detail::ShortColumns(a, b, used, column.data());
        return Limbs(column.begin() + 1, column.end());
    } else {
        // The number of limbs in use as a constant of each case: unrolled loops.
        return Detail::FixedShortProductOf<kFixedSize<L>>(
            a, b, used, std::make_index_sequence<kFixedSize<L>>{});
    }
}

// a m exactly, for a 64-bit integer m: the n lower limbs of the product, and its top limb.
template<class L> struct ScaledFraction
{
    L low;
    std::uint64_t top;
};

template<class L> ScaledFraction<L> MultiplyBy(const L &a, std::uint64_t m)
{
    ScaledFraction<L> out{ZeroLike(a), 0};
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Product128 p = MultiplyFull(a[i], m);
        out.low[i] = p.low + carry;
        carry = p.high + (out.low[i] < carry ? 1 : 0);
    }
    out.top = carry;
    return out;
}

} // namespace FixedPoint
