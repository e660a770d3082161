#pragma once

#include <exception>
#include <functional>

// The silent fault: dispatch drops it without a report.
class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Where the faults that leave a handler are reported. The application object sets it for its
// lifetime; with no sink a fault's message goes to the standard error stream. Returns the sink
// it replaces.
using FaultSink = std::function<void(const std::exception &fault)>;
FaultSink SetFaultSink(FaultSink sink);

// Runs one of the program's handlers. Every fault that leaves it goes to the fault sink;
// nothing is ever thrown through Qt.
void Dispatch(const std::function<void()> &handler) noexcept;
