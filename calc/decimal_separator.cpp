#include "calc/decimal_separator.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>

std::string DecimalSeparator = ".";

namespace {

// Encodes one code point as UTF-8.
std::string EncodeUtf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The locale the separator is read from: made from the user's settings at the first read and
// again at each reset. Never freed while in use; replaced only on a reset.
locale_t threadLocale = locale_t(nullptr);

// The locale that the user's settings name for numbers: LC_ALL, then LC_NUMERIC, then LANG,
// as setlocale reads them for that category.
std::string NumericLocaleName()
{
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

// The numbers of the user's numeric locale, with the character types of that same locale, so
// that its symbol is decoded in its own character set: the user's character-type setting
// (LC_CTYPE) neither decides nor spoils the separator.
locale_t MakeUserLocale()
{
    const std::string name = NumericLocaleName();
    locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name.c_str(), locale_t(nullptr));
    if (locale == locale_t(nullptr))
        locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "C", locale_t(nullptr));
    return locale;
}

// The decimal symbol of a locale as one UTF-8 character, or "" when it is not exactly one.
std::string DecimalSymbolOf(locale_t locale)
{
    const char *symbol = nl_langinfo_l(RADIXCHAR, locale);
    if (symbol == nullptr || *symbol == '\0')
        return {};
    const std::size_t length = std::strlen(symbol);
    const locale_t previous = uselocale(locale);
    std::mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t used = std::mbrtowc(&wide, symbol, length, &state);
    uselocale(previous);
    if (used != length || wide == 0)
        return {};
    return EncodeUtf8(static_cast<char32_t>(wide));
}

} // namespace

void ReadDecimalSeparator(bool resetToUserDefault)
{
    if (resetToUserDefault || threadLocale == locale_t(nullptr)) {
        const locale_t fresh = MakeUserLocale();
        if (threadLocale != locale_t(nullptr))
            freelocale(threadLocale);
        threadLocale = fresh;
    }
    std::string symbol;
    if (threadLocale != locale_t(nullptr))
        symbol = DecimalSymbolOf(threadLocale);
    DecimalSeparator = symbol.empty() ? "." : symbol;
}
