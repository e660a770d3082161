#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The one record of calculator state. Every field starts at zero.
struct CalculatorRegisters
{
    char Operation = 0; // 0 (none yet), '+', '-', '*', '/' or '^'
    double FirstOperand = 0.0;
    double SecondOperand = 0.0;
    double Result = 0.0;
    double AngleRadians = 0.0;
    std::int32_t Exponent = 0;
    double Memory1 = 0.0;
    double Memory2 = 0.0;
};

// The program's one set of registers, alive for the whole run.
extern CalculatorRegisters Registers;

// The core's view of the entry field: the calculator's only display and input.
class EntryField
{
public:
    virtual ~EntryField() = default;
    virtual std::string ReadText() const = 0;
    virtual void ReplaceText(const std::string &text) = 0;
    virtual void ClearText() = 0;
};

// An entry field with no window behind it.
class PlainEntryField : public EntryField
{
public:
    explicit PlainEntryField(std::string text = {})
        : text_(std::move(text))
    {}
    std::string ReadText() const override { return text_; }
    void ReplaceText(const std::string &text) override { text_ = text; }
    void ClearText() override { text_.clear(); }

private:
    std::string text_;
};
