#pragma once

#include "calc/extended.h"
#include "calc/faults.h"

#include <cmath>

// The arithmetic of the four trigonometric keys on an extended type E: long double where it
// is the x87 format, or SoftExtended. The keys use Extended; the tests run both types in one
// program and compare them.

// pi rounded to the nearest extended value.
template<ExtendedType E> E Pi() { return ExtendedMath::FromBits<E>(0x4000, 0xC90FDAA22168C235ull); }

// The angle as AngleRadians holds it: degrees times pi / 180.
template<typename E> E AngleInRadians(double degrees) { return Pi<E>() * E(degrees) / E(180.0); }

// An angle in degrees reduced exactly in degrees: modulo 360, then the nearest multiple of 90
// taken off, so that whole multiples of 90 give exact zeros and ones and large arguments keep
// their true values. What is left, |r| <= 45 degrees, in radians (pi r / 180, within an ulp
// or two of pi / 4 at most), and the multiples of 90 taken off, modulo 4.
template<typename E> struct ReducedAngle
{
    E radians;
    int quadrant;
};

template<typename E> ReducedAngle<E> ReduceDegrees(double degrees)
{
    using namespace ExtendedMath;
    // Inside a turn fmod gives its argument exactly: the call is left out there.
    const E turn = std::fabs(degrees) < 360.0 ? E(degrees) : Fmod(E(degrees), E(360.0));
    // |turn / 90| <= 4, well inside NearestInteger's domain. A zero count of quadrants is +0
    // whatever the sign of the turn: turn - 0 is the turn all the same, and a zero remainder
    // takes the turn's sign below. An infinite or NaN angle gives a NaN turn whose payload is
    // a double's (or the default NaN), low bits zero: quadrant 0 in both forms.
    const NearestIntegerOf<E> quadrants = NearestInteger(turn / E(90.0));
    E remainder = turn - quadrants.value * E(90.0);
    // An exact difference of zero is +0 whatever the signs (-0 - -0 too); the reduced angle
    // keeps the sign of the turn, so that sin and tg of -0 and -360 stay -0.
    if (remainder == E(0.0))
        remainder = E(SignBit(turn) ? -0.0 : 0.0);
    return {Pi<E>() * remainder / E(180.0), quadrants.modulo4};
}

template<typename E> struct SineCosineOf
{
    E sine;
    E cosine;
};

// Sine and cosine of an angle in degrees: those of the reduced angle, rounded correctly to
// extended, turned by its quadrant.
template<typename E> SineCosineOf<E> SineCosineOfDegrees(double degrees)
{
    const ReducedAngle<E> angle = ReduceDegrees<E>(degrees);
    const SineCosineBits both = RoundedSineCosine(ExtendedMath::BitsOf(angle.radians));
    const E s = ExtendedMath::FromBits<E>(both.sine.signExponent, both.sine.significand);
    const E c = ExtendedMath::FromBits<E>(both.cosine.signExponent, both.cosine.significand);
    switch (angle.quadrant) {
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    case 3:
        return {-c, s};
    default:
        return {s, c};
    }
}

// The quotient of tg (sine over cosine) and ctg (cosine over sine), with the faults of a
// division: EZeroDivide at a zero divisor (the sine and cosine are never both zero).
template<typename E> E TrigonometricQuotient(E dividend, E divisor)
{
    if (divisor == E(0.0)) {
        if (dividend == E(0.0))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return dividend / divisor;
}
