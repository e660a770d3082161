#pragma once

#include "calc/sine_cosine.h"
#include "calc/soft_extended.h"
#include "calc/target.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

// The extended type the core computes in on the way into the double registers. On x86 it is
// long double, the x87 unit's 80-bit format, at the unit's speed. Elsewhere (or with
// BRUSVENA_SOFT_EXTENDED, to test it on x86) it is SoftExtended, the same format and the same
// roundings in software, so that every processor gives the same results bit for bit.
#ifdef BRUSVENA_X87_EXTENDED
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

// The operations the keys use, under one name for both types.
namespace ExtendedMath {

#ifdef BRUSVENA_X87_EXTENDED
inline Extended Sqrt(Extended x) { return std::sqrt(x); }
inline Extended Fmod(Extended x, Extended y) { return std::fmod(x, y); }
inline Extended NearbyInt(Extended x) { return std::nearbyint(x); }
inline std::int64_t Truncate(Extended x) { return static_cast<std::int64_t>(x); }
inline Extended Sin(Extended x) { return RoundedSine(x); }
inline Extended Cos(Extended x) { return RoundedCosine(x); }
inline bool IsNan(Extended x) { return std::isnan(x); }
inline bool IsInf(Extended x) { return std::isinf(x); }
inline bool IsSubnormal(Extended x) { return std::fpclassify(x) == FP_SUBNORMAL; }
inline bool SignBit(Extended x) { return std::signbit(x); }
inline Extended FromUnsigned(std::uint64_t value) { return static_cast<Extended>(value); }
// The value as long double, exactly.
inline long double ToLongDouble(Extended x) { return x; }
#else
inline Extended Sqrt(Extended x) { return SoftExtended::Sqrt(x); }
inline Extended Fmod(Extended x, Extended y) { return SoftExtended::Fmod(x, y); }
inline Extended NearbyInt(Extended x) { return SoftExtended::NearbyInt(x); }
inline std::int64_t Truncate(Extended x) { return SoftExtended::Truncate(x); }
inline Extended Sin(Extended x) { return RoundedSine(x); }
inline Extended Cos(Extended x) { return RoundedCosine(x); }
inline bool IsNan(Extended x) { return x.IsNan(); }
inline bool IsInf(Extended x) { return x.IsInf(); }
inline bool IsSubnormal(Extended x) { return x.IsSubnormal(); }
inline bool SignBit(Extended x) { return x.SignBit(); }
inline Extended FromUnsigned(std::uint64_t value) { return SoftExtended::FromUnsigned(value); }
inline long double ToLongDouble(Extended x) { return x.ToLongDouble(); }
#endif

} // namespace ExtendedMath
