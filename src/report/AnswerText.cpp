#include "report/AnswerText.h"

#include <QRegularExpression>

namespace mk::report {

namespace {

QString glyphText(const KeyGlyph& g) {
  return g.Text == QStringLiteral("|") ? QStringLiteral(",") : g.Text;
}

// The glyphs [from, to) of one line (a numerator, a denominator or the normal
// line), raised runs marked with "^".
QString lineText(const GlyphList& glyphs, std::size_t from, std::size_t to) {
  QString out;
  std::size_t i = from;
  while (i < to) {
    if (!glyphs[i].Exponent) {
      out += glyphText(glyphs[i++]);
      continue;
    }
    QString raised;
    while (i < to && glyphs[i].Exponent) raised += glyphText(glyphs[i++]);
    out += raised.size() == 1 ? QStringLiteral("^") + raised : QStringLiteral("^(%1)").arg(raised);
  }
  return out;
}

QString side(const QString& text) {
  static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z.]*$"));
  return plain.match(text).hasMatch() ? text : QStringLiteral("(%1)").arg(text);
}

}  // namespace

QString answerText(const GlyphList& glyphs) {
  QString out;
  std::size_t i = 0;
  const std::size_t n = glyphs.size();
  auto runOf = [&](PositionKind kind) {
    const std::size_t start = i;
    while (i < n && glyphs[i].Kind == kind) ++i;
    return std::pair{start, i};
  };
  bool afterFraction = false;
  while (i < n) {
    const PositionKind kind = glyphs[i].Kind;
    if (kind != PositionKind::Numerator && kind != PositionKind::Denominator) {
      afterFraction = false;
      const std::size_t start = i;
      while (i < n && glyphs[i].Kind != PositionKind::Numerator &&
             glyphs[i].Kind != PositionKind::Denominator)
        ++i;
      out += lineText(glyphs, start, i);
      continue;
    }
    // A fraction is stored denominator first, then numerator. Two fractions
    // side by side are kept apart by a blank.
    if (afterFraction) out += QLatin1Char(' ');
    afterFraction = true;
    const auto [denFrom, denTo] = runOf(PositionKind::Denominator);
    const auto [numFrom, numTo] = runOf(PositionKind::Numerator);
    out += side(lineText(glyphs, numFrom, numTo)) + QLatin1Char('/') +
           side(lineText(glyphs, denFrom, denTo));
  }
  return out;
}

}  // namespace mk::report
