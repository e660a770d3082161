#pragma once

#include <exception>
#include <functional>

// The silent fault: dispatch drops it without a report.
class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Runs one of the program's handlers. Every fault that leaves it goes to
// Application->HandleException; nothing is ever thrown through Qt.
void Dispatch(const std::function<void()> &handler) noexcept;
