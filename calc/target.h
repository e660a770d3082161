#pragma once

#include <cfloat>

// The facts of the processor the core is built for, decided here and read everywhere else:
//
// - BRUSVENA_X86: an x86 processor, 32 or 64 bits: the x87 unit is there, and long double is
//   its 80-bit format.
// - BRUSVENA_X87_EXTENDED: the core's extended type is long double, the x87 unit's own 80-bit
//   format; otherwise it is SoftExtended, the same format in software. BRUSVENA_SOFT_EXTENDED
//   picks the software type on x86 too, to test it there.
// - BRUSVENA_SSE_ASKED: the SSE unit, and with it the MXCSR register, is asked for at run time
//   (Debian's 32-bit x86 baseline, the i686, has none); x86-64 always has it.
// - BRUSVENA_FMA_ASKED: the fused multiply-add is an instruction set extension that the
//   processor is asked for at run time (x86 with SSE2 doubles; the 32-bit baseline computes
//   doubles on the x87 unit, where a fused path would round twice).
// - BRUSVENA_FMA_BUILT_IN: every processor of the target has a fused multiply-add for doubles
//   (the compiler says so: arm64, s390x, ppc64el, riscv64).
// - BRUSVENA_BUILTIN_INT128: the compiler has an unsigned 128-bit integer type (the 64-bit
//   targets); elsewhere (armhf, i386) the core's UInt128 is two 64-bit halves.
//
// Doubles on 32-bit x86 without SSE2 math are computed on the x87 unit (FLT_EVAL_METHOD 2),
// and when a double expression is rounded to double depends on the compiler's mode: GCC 13 and
// later under strict ISO C++ evaluate double literals and operations in the extended format
// and round them on assignment (-fexcess-precision=standard); GCC 12 has only the "fast" mode
// for C++, where a result may keep extended digits in a register past its assignment. The
// core's bits depend on neither, so no mode is set: it computes in Extended and rounds to
// double by casts alone, its double constants are exact, and its own double arithmetic (the
// fused power paths) is built on x86 only with SSE2 math. The i386 tests hold under both modes.
#if defined(__x86_64__) || defined(__i386__)
#define BRUSVENA_X86 1
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 80-bit extended format on x86: the calculator "
              "computes in it and rounds to double on store; build with g++ or clang");
#endif

#if defined(BRUSVENA_X86) && !defined(__SSE__)
#define BRUSVENA_SSE_ASKED 1
#endif

#if defined(BRUSVENA_X86) && !defined(BRUSVENA_SOFT_EXTENDED)
#define BRUSVENA_X87_EXTENDED 1
#endif

#if defined(BRUSVENA_X86) && defined(__SSE2_MATH__)
#define BRUSVENA_FMA_ASKED 1
#elif !defined(BRUSVENA_X86) && defined(__FP_FAST_FMA)
#define BRUSVENA_FMA_BUILT_IN 1
#endif

#ifdef __SIZEOF_INT128__
#define BRUSVENA_BUILTIN_INT128 1
#endif

namespace Target {

#ifdef BRUSVENA_X86
inline constexpr bool kX86 = true;
#else
inline constexpr bool kX86 = false;
#endif

#ifdef BRUSVENA_X87_EXTENDED
inline constexpr bool kX87Extended = true;
#else
inline constexpr bool kX87Extended = false;
#endif

// Whether the processor has a fused multiply-add for doubles that the core may use.
bool HasFusedMultiplyAdd();

// Whether the processor has the SSE unit and its MXCSR register: asked once, at the first call
// (the program's first step sets the floating-point settings), where it is not known at build
// time.
#ifdef BRUSVENA_SSE_ASKED
bool HasSse();
#else
constexpr bool HasSse() { return kX86; }
#endif

} // namespace Target
