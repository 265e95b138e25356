/*
 * Turns an answer's text into a single-precision value. Blanks are stripped first; a leading "&H"
 * or "&O" sends the text to a radix reader, and any other text is cut down to its leading decimal
 * part and parsed by strtod_l under the C locale. Both paths end in fromDouble, which sets
 * tooLarge instead of converting a value beyond float range.
 */
#include "records/NumberValue.h"

#include <locale.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace mk {

namespace {

bool isBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\n');
}

QString withoutBlanks(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (!isBlank(c)) out.append(c);
  return out;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Maps 0-9 and a-f in either case to 0..15. Any other character gives 99, which is never below a
// radix, so readRadix stops there.
int digitValue(QChar c) {
  const ushort u = c.toLower().unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return 99;
}

NumberReading fromDouble(double v) {
  NumberReading r;
  // Infinity, NaN and anything past FLT_MAX leave value at 0 with tooLarge set, so the cast below
  // never overflows.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) {
    r.tooLarge = true;
    return r;
  }
  r.value = static_cast<float>(v);
  return r;
}

NumberReading readRadix(const QString& s, int radix) {
  double v = 0;
  // Digits start after the two-character prefix. The first digit not valid in the radix ends the
  // number, so "&H1G" reads as 1 and "&O9" as 0.
  for (int i = 2; i < s.size(); ++i) {
    const int d = digitValue(s[i]);
    if (d >= radix) break;
    v = v * radix + d;
  }
  return fromDouble(v);
}

// The longest leading decimal number of `s`, as plain ASCII for strtod.
std::string leadingDecimal(const QString& s) {
  std::string out;
  int i = 0;
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
    out += static_cast<char>(s[i++].unicode());
  int digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (isAsciiDigit(s[i])) {
      ++digits;
      out += static_cast<char>(s[i].unicode());
    } else if (s[i] == QLatin1Char('.') && !point) {
      point = true;
      out += '.';
    } else {
      break;
    }
  }
  // A sign or point with no digit, such as "-." or "+", gives no number, and readNumber then
  // returns 0.
  if (digits == 0) return {};
  // A power of ten counts only when digits follow the letter (and its sign).
  if (i < s.size() && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('D'))) {
    int j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
      exponent += static_cast<char>(s[j++].unicode());
    const int firstDigit = j;
    for (; j < s.size() && isAsciiDigit(s[j]); ++j) exponent += static_cast<char>(s[j].unicode());
    // When no digit follows the letter, the exponent is dropped: "3E" and "3E+" both read as 3.
    if (j > firstDigit) out += exponent;
  }
  return out;
}

}  // namespace

NumberReading readNumber(const QString& text) {
  const QString s = withoutBlanks(text);
  if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
    const QChar letter = s[1].toUpper();
    if (letter == QLatin1Char('H')) return readRadix(s, 16);
    if (letter == QLatin1Char('O')) return readRadix(s, 8);
  }
  const std::string number = leadingDecimal(s);
  if (number.empty()) return {};
  // The program's locale may write decimals with a comma; answers never do.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return fromDouble(strtod_l(number.c_str(), nullptr, cLocale));
}

}  // namespace mk
