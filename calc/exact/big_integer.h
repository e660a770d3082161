/*
 * Does unsigned integer arithmetic of unbounded size on 32-bit limbs, growing upwards with a carry
 * and shrinking again when high limbs become 0. Zero is the empty vector and the top limb is
 * otherwise nonzero; bit lengths and comparisons read the limb count directly and depend on this.
 * Decimal conversion and scaling go through the small in-place operations in chunks of up to nine
 * digits, since 10^9 fits in one limb. Division builds on shifting, comparison and subtraction,
 * and leaves its remainder in the dividend.
 */
#pragma once

#include "calc/exact/wide_integer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small unsigned big integer for exact decimal conversions.
class BigInteger
{
public:
    BigInteger() = default;
    explicit BigInteger(std::uint64_t value)
    {
        // Zero stores no limb at all, and 2^32 becomes the limbs 0, 1.
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    // The digits "0" to "9", nine at a time.
    static BigInteger FromDecimal(std::string_view digits)
    {
        BigInteger out;
        std::size_t i = 0;
        // The odd digits go first, so that the later chunks have exactly nine: 13 digits split
        // into 4 and 9, and the first four are multiplied by 10^9 before the rest is added.
        // Leading zeros leave the vector empty, and so does an empty string.
        const std::size_t head = digits.size() % 9;
        for (std::size_t end = head == 0 ? 9 : head; i < digits.size(); end = i + 9) {
            std::uint32_t chunk = 0;
            std::uint32_t scale = 1;
            for (; i < end; ++i) {
                chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
                scale *= 10;
            }
            out.MultiplySmall(scale);
            out.AddSmall(chunk);
        }
        return out;
    }

    bool IsZero() const { return limbs_.empty(); }

    // The decimal digits, without leading zeros ("0" for zero).
    std::string ToDecimal() const
    {
        // Works on a copy, because the division is in place.
        BigInteger rest = *this;
        std::string out;
        while (!rest.IsZero()) {
            // The chunks come out lowest first and are written as nine digits with their zeros:
            // 1000000005 gives "500000000", then "100000000". The padding of the last chunk ends
            // up at the back, where it is stripped before the reversal.
            std::uint32_t chunk = rest.DivideSmall(1000000000u);
            for (int k = 0; k < 9; ++k, chunk /= 10)
                out += static_cast<char>('0' + chunk % 10);
        }
        while (out.size() > 1 && out.back() == '0')
            out.pop_back();
        if (out.empty())
            out.assign(1, '0');
        return {out.rbegin(), out.rend()};
    }

    // The number of bits up to the highest one set; 0 for zero.
    int BitLength() const
    {
        if (limbs_.empty())
            return 0;
        return static_cast<int>(limbs_.size() * 32) - std::countl_zero(limbs_.back());
    }

    // Bit i, counted from the least significant.
    bool Bit(int i) const
    {
        const auto limb = static_cast<std::size_t>(i / 32);
        // Bits above the top limb read as 0, so BitsFrom may reach past the end of the number.
        return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1) != 0;
    }

    // The 64 bits from bit i up, and whether any bit below i is set.
    std::uint64_t BitsFrom(int i) const
    {
        std::uint64_t out = 0;
        for (int k = 63; k >= 0; --k)
            out = (out << 1) | (Bit(i + k) ? 1 : 0);
        return out;
    }
    bool AnyBitBelow(int i) const
    {
        const auto whole = static_cast<std::size_t>(i / 32);
        for (std::size_t k = 0; k < whole && k < limbs_.size(); ++k)
            if (limbs_[k] != 0)
                return true;
        // The limb that i cuts through: for i = 40, limb 0 is tested whole and then the low 8 bits
        // of limb 1.
        if (whole < limbs_.size() && i % 32 != 0)
            return (limbs_[whole] & ((1u << (i % 32)) - 1)) != 0;
        return false;
    }

    void ShiftRightOne()
    {
        for (std::size_t k = 0; k < limbs_.size(); ++k) {
            limbs_[k] >>= 1;
            // Going upwards, limb k + 1 is still unshifted when its lowest bit is taken.
            if (k + 1 < limbs_.size())
                limbs_[k] |= limbs_[k + 1] << 31;
        }
        Trim();
    }

    // this -= b, for this >= b.
    void Subtract(const BigInteger &b)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            // t is at least -2^32, so adding 2^32 once brings it back into a limb's range. A
            // borrow out of the top limb would be lost, hence the precondition.
            std::int64_t t = std::int64_t(limbs_[i]) - borrow -
                             (i < b.limbs_.size() ? std::int64_t(b.limbs_[i]) : 0);
            borrow = t < 0;
            if (t < 0)
                t += std::int64_t(1) << 32;
            limbs_[i] = static_cast<std::uint32_t>(t);
        }
        Trim();
    }

    void ShiftLeft(int bits)
    {
        // Zero must stay empty: inserting limbs below it would leave zeros at the top.
        if (limbs_.empty() || bits == 0)
            return;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
        const int rest = bits % 32;
        // A shift by whole limbs is finished here; the loop would otherwise shift a 32-bit limb by
        // 32, which is undefined.
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (auto &limb : limbs_) {
                const std::uint32_t next = limb >> (32 - rest);
                limb = (limb << rest) | carry;
                carry = next;
            }
            if (carry != 0)
                limbs_.push_back(carry);
        }
    }

    void MultiplyByPowerOfTen(int k)
    {
        // For k = 28, three factors of 10^9 and one of 10.
        for (; k >= 9; k -= 9)
            MultiplySmall(1000000000u);
        for (; k > 0; --k)
            MultiplySmall(10u);
    }

    friend BigInteger operator*(const BigInteger &a, const BigInteger &b)
    {
        BigInteger out;
        out.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0u);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
                // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1, so the sum cannot overflow.
                const std::uint64_t t =
                    std::uint64_t(a.limbs_[i]) * b.limbs_[j] + out.limbs_[i + j] + carry;
                out.limbs_[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            out.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        // The product may need one limb less than the sum of the sizes, and a zero factor leaves
        // only zero limbs.
        out.Trim();
        return out;
    }

    // Divides by divisor, which must leave a quotient below 2^128: returns the quotient, and
    // this becomes the remainder. One quotient bit at a time.
    UInt128 DivideBy(const BigInteger &divisor)
    {
        // Lines up the top bits of both, so that the dividend is below twice the shifted divisor
        // and one subtraction per step is enough. For 13 / 3 the shift is 2: 12 is subtracted, 6
        // and 3 no longer fit in the remaining 1, giving quotient binary 100 = 4 and remainder 1.
        const int shift = BitLength() - divisor.BitLength();
        if (shift < 0)
            return 0;
        BigInteger shifted = divisor;
        shifted.ShiftLeft(shift);
        UInt128 quotient = 0;
        for (int i = shift; i >= 0; --i) {
            quotient = quotient << 1;
            if (!(*this < shifted)) {
                Subtract(shifted);
                quotient = quotient | 1;
            }
            shifted.ShiftRightOne();
        }
        return quotient;
    }

    // a - b for a >= b.
    friend BigInteger operator-(const BigInteger &a, const BigInteger &b)
    {
        BigInteger out = a;
        out.Subtract(b);
        return out;
    }

    friend bool operator<(const BigInteger &a, const BigInteger &b)
    {
        // With no zero limbs at the top, more limbs means a larger number; equal counts are
        // compared from the top limb down.
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size();
        return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                            b.limbs_.rend());
    }
    friend bool operator==(const BigInteger &a, const BigInteger &b)
    {
        return a.limbs_ == b.limbs_;
    }

    void MultiplySmall(std::uint32_t factor)
    {
        // The factor must be nonzero: the limbs are not trimmed afterwards.
        std::uint64_t carry = 0;
        for (auto &limb : limbs_) {
            const std::uint64_t t = std::uint64_t(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    std::uint32_t DivideSmall(std::uint32_t divisor)
    {
        std::uint64_t rest = 0;
        for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
            // rest is below the divisor, so the quotient digit fits in 32 bits.
            const std::uint64_t t = (rest << 32) | *limb;
            *limb = static_cast<std::uint32_t>(t / divisor);
            rest = t % divisor;
        }
        // Dropping the emptied top limbs is what lets the loop in ToDecimal reach zero and end.
        Trim();
        return static_cast<std::uint32_t>(rest);
    }
    void AddSmall(std::uint32_t value)
    {
        std::uint64_t carry = value;
        for (auto &limb : limbs_) {
            if (carry == 0)
                return;
            const std::uint64_t t = std::uint64_t(limb) + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        // Also the path for a sum starting from zero, where the loop has no limb to visit; adding
        // 0 then stores nothing.
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

private:
    void Trim()
    {
        // To be called after an operation that can clear the top limbs.
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_; // least significant first
};
