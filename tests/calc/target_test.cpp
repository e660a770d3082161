#include "calc/target.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

// The processor's facts as the core reads them. Under qemu-user, QEMU_CPU names the processor
// model: the i386 tests run once more on a Pentium II, which has no SSE.
TEST(Target, AsksThe32BitProcessorForSse)
{
    const char *model = std::getenv("QEMU_CPU");
    const bool pentium2 = model != nullptr && std::string_view(model) == "pentium2";
    EXPECT_EQ(Target::HasSse(), Target::kX86 && !pentium2);
}
