/*
 * Holds a number of unlimited size as base 2^32 limbs and does exact arithmetic on it with 64-bit
 * intermediates. Zero is the empty vector and the top limb is never 0; the comparisons rely on
 * this single form, so operations that can leave zero limbs on top end with Trim.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// A small unsigned big integer for checking decimal conversions exactly in tests.
class BigInteger
{
public:
    BigInteger() = default;
    explicit BigInteger(std::uint64_t value)
    {
        // A value of 0 adds no limb, and one below 2^32 adds a single limb.
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    // Takes the digits from the left, out = out * 10 + digit. The text may hold nothing but '0' to
    // '9', which is not checked; an empty text or leading zeros leave the vector empty.
    static BigInteger FromDecimal(const std::string &digits)
    {
        BigInteger out;
        for (char c : digits) {
            out.MultiplySmall(10);
            out.AddSmall(static_cast<std::uint32_t>(c - '0'));
        }
        return out;
    }

    // Whole limbs go in as zeros at the low end and the remaining bits move through a carry. A
    // shift by 33 inserts one limb and then shifts by 1, so the limb 0x80000001 becomes 2 with 1
    // carried up. bits must not be negative.
    void ShiftLeft(int bits)
    {
        if (limbs_.empty() || bits == 0)
            return;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
        const int rest = bits % 32;
        // With rest at 0 the shift by 32 - rest would be as wide as the limb, which is undefined.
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
        // 10^9 is the largest power of ten that fits a limb, so k = 20 takes two steps of nine and
        // two single ones.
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
                // This cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
                const std::uint64_t t =
                    std::uint64_t(a.limbs_[i]) * b.limbs_[j] + out.limbs_[i + j] + carry;
                out.limbs_[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            out.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        out.Trim();
        return out;
    }

    // a - b for a >= b.
    friend BigInteger operator-(const BigInteger &a, const BigInteger &b)
    {
        BigInteger out = a;
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < out.limbs_.size(); ++i) {
            std::int64_t t = std::int64_t(out.limbs_[i]) - borrow -
                             (i < b.limbs_.size() ? std::int64_t(b.limbs_[i]) : 0);
            borrow = t < 0;
            // A negative difference borrows 2^32 from the next limb: 2^32 - 1 has limbs {0, 1}
            // minus {1}, giving {4294967295, 0}, which Trim cuts to one limb.
            if (t < 0)
                t += std::int64_t(1) << 32;
            out.limbs_[i] = static_cast<std::uint32_t>(t);
        }
        out.Trim();
        return out;
    }

    friend bool operator<(const BigInteger &a, const BigInteger &b)
    {
        // More limbs mean a larger number, as the top limb is not 0; equal lengths are compared
        // from the most significant limb down.
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size();
        return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                            b.limbs_.rend());
    }
    friend bool operator==(const BigInteger &a, const BigInteger &b)
    {
        return a.limbs_ == b.limbs_;
    }

private:
    // The factor must not be 0, which would leave zero limbs on top.
    void MultiplySmall(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (auto &limb : limbs_) {
            const std::uint64_t t = std::uint64_t(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // On an empty number the loop does not run, and the value itself becomes the first limb.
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
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    void Trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_; // least significant first
};
