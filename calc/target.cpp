#include "calc/target.h"

#ifdef BRUSVENA_SSE_ASKED
#include <cpuid.h>
#endif

bool Target::HasFusedMultiplyAdd()
{
#if defined(BRUSVENA_FMA_ASKED)
    static const bool has = __builtin_cpu_supports("fma");
    return has;
#elif defined(BRUSVENA_FMA_BUILT_IN)
    return true;
#else
    return false;
#endif
}

#ifdef BRUSVENA_SSE_ASKED
bool Target::HasSse()
{
    // CPUID leaf 1: bit 25 of EDX. __get_cpuid also checks that the processor has CPUID.
    static const bool has = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE) != 0;
    }();
    return has;
}
#endif
