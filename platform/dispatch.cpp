/*
 * Calls a handler and turns whatever it throws into a report to the application object.
 */
#include "platform/dispatch.h"

#include "platform/application.h"

#include <cstdio>

void Dispatch(const std::function<void()> &handler) noexcept
{
    // Calling an empty std::function would throw std::bad_function_call and be reported.
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception &fault) {
        if (Application != nullptr)
            Application->HandleException(fault);
        else
            std::fprintf(stderr, "%s\n", fault.what());
    } catch (...) {
        // A thrown int, say, has no what(); this gives HandleException a std::exception.
        struct UnknownFault : std::exception
        {
            const char *what() const noexcept override { return "Unknown fault"; }
        };
        if (Application != nullptr)
            Application->HandleException(UnknownFault());
    }
}
