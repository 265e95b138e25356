#pragma once
// Answers and files as the tests write them: the page file's notation for
// glyphs, and the damaged forms a stored file takes.

#include <QByteArray>
#include <QString>
#include <ostream>

#include "records/GlyphFile.h"

namespace mk {
// Readable failure messages for glyph lists.
inline void PrintTo(const KeyGlyph& g, std::ostream* os) {
  *os << '"' << g.Text.toStdString() << "\" " << kindName(g.Kind).toStdString()
      << (g.Exponent ? " raised" : "");
}
}  // namespace mk

namespace mk::test {

// Parses the page file's notation ("-\frac{2}{3}", "2^3×3^2") into glyphs.
GlyphList notationGlyphs(const QString& notation);

// The forms a damaged file takes on a school PC: "truncated half", "empty",
// "random bytes", "UTF-16 noise", "10 MB of garbage"; and two forms that are
// damaged only in appearance: "UTF-16" (the same text saved as UTF-16 by an
// editor) and "CR only" (its line ends converted).
QByteArray damagedForm(const QByteArray& good, const QString& form);

}  // namespace mk::test
