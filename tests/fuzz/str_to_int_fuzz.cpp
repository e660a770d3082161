// StrToInt on any text, against a reading of the integer syntax written apart: decimal with an
// optional sign within the 32-bit range, or hexadecimal after "$", "x", "X" or "0x" up to
// FFFFFFFF, leading blanks only; a refusal quotes the whole text.
//
// Input: the text.
#include "tests/fuzz/fuzz_checks.h"

#include "calc/faults.h"
#include "calc/number_text.h"

namespace {

std::optional<std::int32_t> ExpectedInteger(const std::string &text)
{
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos)
        return std::nullopt;
    std::string rest = text.substr(at);
    int base = 10;
    bool negative = false;
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        base = 16;
        rest.erase(0, 1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.erase(0, 2);
    } else if (rest[0] == '-' || rest[0] == '+') {
        negative = rest[0] == '-';
        rest.erase(0, 1);
    }
    if (rest.empty())
        return std::nullopt;
    const std::string digits = base == 16 ? "0123456789ABCDEFabcdef" : "0123456789";
    if (rest.find_first_not_of(digits) != std::string::npos)
        return std::nullopt;
    // Leading zeros never count; then at most 8 hexadecimal or 10 decimal digits remain.
    const std::size_t first = rest.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "0" : rest.substr(first);
    if (significant.size() > (base == 16 ? 8u : 10u))
        return std::nullopt;
    const unsigned long long magnitude = std::stoull(significant, nullptr, base);
    if (base == 16)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    if (magnitude > (negative ? 2147483648ull : 2147483647ull))
        return std::nullopt;
    const long long signedValue =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return static_cast<std::int32_t>(signedValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::optional<std::int32_t> value;
    std::string refusal;
    try {
        value = StrToInt(text);
    } catch (const EConvertError &fault) {
        refusal = fault.Message();
    }
    const std::optional<std::int32_t> expected = ExpectedInteger(text);
    if (value) {
        Fuzz::Check(expected.has_value(), "an accepted text is an integer text", Fuzz::Shown(text));
        Fuzz::Check(*value == *expected, "the integer read is the one written",
                    Fuzz::Shown(text) + " read " + std::to_string(*value) + ", expected " +
                        std::to_string(*expected));
    } else {
        Fuzz::Check(!expected.has_value(), "an integer text is accepted",
                    Fuzz::Shown(text) + " should read " +
                        (expected ? std::to_string(*expected) : std::string()));
        Fuzz::Check(refusal == Fuzz::IntegerRefusal(text), "a refusal quotes the whole text",
                    Fuzz::Shown(refusal));
    }
    return 0;
}
