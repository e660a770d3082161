#include "platform/dispatch.h"

#include <cstdio>
#include <utility>

namespace {

FaultSink &Sink()
{
    static FaultSink sink;
    return sink;
}

void Report(const std::exception &fault) noexcept
{
    try {
        if (Sink())
            Sink()(fault);
        else
            std::fprintf(stderr, "%s\n", fault.what());
    } catch (...) {
        // The report itself failed (out of memory for the box): the message still reaches
        // the standard error stream, and nothing crosses into Qt.
        std::fprintf(stderr, "%s\n", fault.what());
    }
}

} // namespace

FaultSink SetFaultSink(FaultSink sink) { return std::exchange(Sink(), std::move(sink)); }

void Dispatch(const std::function<void()> &handler) noexcept
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception &fault) {
        Report(fault);
    } catch (...) {
        struct UnknownFault : std::exception
        {
            const char *what() const noexcept override { return "Unknown fault"; }
        };
        Report(UnknownFault());
    }
}
