#pragma once

#include <string>

// The decimal separator of all number text, read from the user's numeric locale.

// The one decimal separator of all number text: one UTF-8 character, "." when the locale
// gives none or more than one.
extern std::string DecimalSeparator;

// Takes DecimalSeparator from the thread's locale. With resetToUserDefault, the thread's
// locale is first made anew from the user's settings (LC_ALL, LC_NUMERIC, LANG), as after a
// change of the regional settings.
void ReadDecimalSeparator(bool resetToUserDefault = false);
