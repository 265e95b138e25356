#pragma once
// Reading an answer's text as a number, for the numeric judging rule of the
// number-line boxes: "+3", "3" and "3.0" all read as 3.

#include <QString>

namespace mk {

struct NumberReading {
  float value = 0.0f;     // single precision; 0 when there is no number
  bool tooLarge = false;  // beyond single precision: the value counts as 0
};

// Blanks anywhere are skipped. The value is that of the longest leading part
// that forms a decimal number: an optional "+" or "-", digits with at most one
// ".", optionally "E" or "D" with an optional sign and digits as a power of
// ten. The rest is ignored; a text without such a part reads as 0. A text that
// begins with "&H" or "&O" (either case) reads its hexadecimal or octal digits
// as a non-negative integer.
NumberReading readNumber(const QString& text);

}  // namespace mk
