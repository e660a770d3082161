#include "calc/target.h"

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
