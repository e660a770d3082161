#pragma once

#include <cfloat>

// The facts of the processor the core is built for, decided here and read everywhere else:
//
// - BRUSVENA_X86: an x86 processor, 32 or 64 bits: the x87 unit is there.
// - BRUSVENA_X87_EXTENDED: the core's extended type is long double, the x87 unit's own 80-bit
//   format; otherwise it is SoftExtended, the same format in software. BRUSVENA_SOFT_EXTENDED
//   picks the software type on x86 too, to test it there.
// - BRUSVENA_FMA_ASKED: the fused multiply-add is an instruction set extension that the
//   processor is asked for at run time (x86 with SSE2 doubles; the 32-bit baseline computes
//   doubles on the x87 unit, where a fused path would round twice).
// - BRUSVENA_FMA_BUILT_IN: every processor of the target has a fused multiply-add for doubles
//   (the compiler says so: arm64, s390x, ppc64el, riscv64).
#if defined(__x86_64__) || defined(__i386__)
#define BRUSVENA_X86 1
#endif

#if defined(BRUSVENA_X86) && LDBL_MANT_DIG == 64 && !defined(BRUSVENA_SOFT_EXTENDED)
#define BRUSVENA_X87_EXTENDED 1
#endif

#if defined(BRUSVENA_X86) && defined(__SSE2_MATH__)
#define BRUSVENA_FMA_ASKED 1
#elif !defined(BRUSVENA_X86) && defined(__FP_FAST_FMA)
#define BRUSVENA_FMA_BUILT_IN 1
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

} // namespace Target
