#pragma once
// Numbers typed into the dialogs' entry fields and spin buttons. Both
// readers take what the C library takes in the "C" locale, limited to plain
// decimal text: a pasted text can hold anything, and neither an exponent,
// a hexadecimal form, an infinity nor a value beyond 32 bits may reach the
// sizes computed from it. Neither depends on the locale, nor does `fixed`:
// the texts always carry a decimal point.
#include <cstdint>

#include "platform/base/IString.h"

namespace numbertext {

// Leading blanks, an optional sign and the digits up to the first other
// character ("72.5" gives 72); 0 without digits. Held to the int32 range.
int32_t readInteger(const IString& text);

// The longest leading part made of blanks, an optional sign, digits and an
// optional fraction (".5" and "2." count); 0 when there is none. A
// magnitude beyond the largest double is held to it.
double readDecimal(const IString& text);

// `value` with `decimals` digits after the point, as "%.*f" writes it in the
// "C" locale ("5.00", "-0.125").
IString fixed(double value, int decimals);

// Whether a field for decimal numbers swallows the character typed: every
// character but the digits, "." and (with `minus`) "-"; control characters
// (Backspace, Tab, Enter, Escape, Delete) keep their editing work.
bool swallowedInDecimal(uint32_t character, bool minus);

// `value` truncated toward zero and held to the int32 range.
int32_t truncateToInt32(double value);

}  // namespace numbertext
