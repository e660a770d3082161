#pragma once

#include <exception>
#include <string>
#include <utility>

// The fault family of the calculator. Every fault carries the English message that the
// error report box shows; the class tells what went wrong.
class Exception : public std::exception
{
public:
    explicit Exception(std::string message)
        : message_(std::move(message))
    {}
    const std::string &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that is not a number of the required kind.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Faults of the floating-point unit.
class EExternal : public Exception
{
public:
    using Exception::Exception;
};

class EMathError : public EExternal
{
public:
    using EExternal::EExternal;
};

class EInvalidOp : public EMathError
{
public:
    EInvalidOp()
        : EMathError("Invalid floating point operation")
    {}
};

class EZeroDivide : public EMathError
{
public:
    EZeroDivide()
        : EMathError("Floating point division by zero")
    {}
};

class EOverflow : public EMathError
{
public:
    EOverflow()
        : EMathError("Floating point overflow")
    {}
};

// Underflow is masked, so nothing raises this; it exists to complete the family.
class EUnderflow : public EMathError
{
public:
    EUnderflow()
        : EMathError("Floating point underflow")
    {}
};
