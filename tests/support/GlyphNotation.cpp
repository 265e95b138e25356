/*
 * Turns the tests' glyph notation into glyph lists and good file bytes into the damaged forms
 * tests feed the readers. appendGlyphs walks the string once. "\frac" reads two groups and emits
 * the denominator's glyphs before the numerator's, and "^" marks every glyph of the next group as
 * raised while keeping the surrounding kind. Any other character becomes one glyph. readGroup
 * reads either a braced group or a single character and advances the shared index past it.
 */
#include "support/GlyphNotation.h"

#include "ui/Files.h"

namespace mk::test {

namespace {

QString readGroup(const QString& s, int& i) {
  if (s[i] == QLatin1Char('{')) {
    const int end = static_cast<int>(s.indexOf(QLatin1Char('}'), i));
    const QString group = s.mid(i + 1, end - i - 1);
    i = end + 1;
    return group;
  }
  return QString(s[i++]);
}

void appendGlyphs(GlyphList& out, const QString& s, PositionKind kind) {
  int i = 0;
  while (i < s.size()) {
    if (s.mid(i, 5) == QLatin1String("\\frac")) {
      i += 5;
      const QString num = readGroup(s, i);
      const QString den = readGroup(s, i);
      // The denominator comes first: "-\frac{2}{3}" gives "-" Normal, then "3" Denominator, then
      // "2" Numerator.
      appendGlyphs(out, den, PositionKind::Denominator);
      appendGlyphs(out, num, PositionKind::Numerator);
    } else if (s[i] == QLatin1Char('^')) {
      ++i;
      GlyphList raised;
      appendGlyphs(raised, readGroup(s, i), kind);
      // Raising keeps the kind around it: "2^3" gives "2" Normal and "3" Normal raised.
      for (KeyGlyph& g : raised) g.Exponent = true;
      out.insert(out.end(), raised.begin(), raised.end());
    } else {
      out.push_back({QString(s[i++]), kind, false});
    }
  }
}

}  // namespace

GlyphList notationGlyphs(const QString& notation) {
  GlyphList out;
  appendGlyphs(out, notation, PositionKind::Normal);
  return out;
}

QByteArray damagedForm(const QByteArray& good, const QString& form) {
  if (form == "truncated half") return good.left(good.size() / 2);
  if (form == "empty") return QByteArray();
  if (form == "random bytes") {
    QByteArray bytes;
    // A fixed formula, so every run gets the same 700 bytes, each below 251.
    for (int i = 0; i < 700; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
  }
  if (form == "UTF-16 noise") return QByteArray("\xff\xfe\x01\xd8\x41\x00\x0d\x00", 8);
  if (form == "10 MB of garbage") return QByteArray(10 * 1024 * 1024, '\x8f');
  if (form == "UTF-16") {
    QByteArray bytes("\xff\xfe", 2);
    // The good bytes are decoded as code page 932, and each character is written low byte first
    // after the two leading bytes.
    for (const QChar ch : fromCp932(good)) {
      bytes += static_cast<char>(ch.unicode() & 0xff);
      bytes += static_cast<char>(ch.unicode() >> 8);
    }
    return bytes;
  }
  if (form == "CR only") return QByteArray(good).replace("\r\n", "\r");
  // An unknown form name returns the good bytes unchanged.
  return good;
}

}  // namespace mk::test
