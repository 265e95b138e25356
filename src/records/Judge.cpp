#include "records/Judge.h"

#include <QRegularExpression>
#include <algorithm>

#include "records/NumberValue.h"

namespace mk {

namespace {

// Only an answer of exactly the alternative's glyphs is right; an empty
// alternative (a damaged key file) accepts nothing.
bool exactMatch(const GlyphList& answer, const GlyphList& key) {
  return !key.empty() && answer == key;
}

bool onNormalLine(PositionKind kind, bool exponent) {
  return (kind == PositionKind::Normal || kind == PositionKind::None) && !exponent;
}

// The glyphs' text when every glyph stands on the normal line unraised; a
// fraction or an exponent makes it no plain number.
std::optional<QString> lineText(const GlyphList& key) {
  QString text;
  for (const KeyGlyph& g : key) {
    if (!onNormalLine(g.Kind, g.Exponent)) return std::nullopt;
    text += g.Text;
  }
  return text;
}

}  // namespace

std::optional<QString> plainNumberValue(const QString& text, bool* tooLarge) {
  static const QRegularExpression plain(QStringLiteral("^([+-]?)([0-9]+)(?:\\.([0-9]+))?$"));
  const QRegularExpressionMatch m = plain.match(text);
  if (!m.hasMatch()) return std::nullopt;
  if (readNumber(text).tooLarge) {
    if (tooLarge) *tooLarge = true;
    return QStringLiteral("0");
  }
  QString whole = m.captured(2);
  QString fraction = m.captured(3);
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  QString value = whole;
  if (!fraction.isEmpty()) value += QLatin1Char('.') + fraction;
  const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
  if (m.captured(1) == QLatin1String("-") && !zero) value.prepend(QLatin1Char('-'));
  return value;
}

JudgeOutcome judge(const AnswerBox& answer, bool byValue,
                   const std::array<GlyphList, MaxAlternatives + 1>& alternatives,
                   int alternativeCount) {
  return judge(answerGlyphs(answer), byValue, alternatives, alternativeCount);
}

JudgeOutcome judge(GlyphList answer, bool byValue,
                   const std::array<GlyphList, MaxAlternatives + 1>& alternatives,
                   int alternativeCount) {
  JudgeOutcome out;
  // No box holds more glyphs: a longer list is judged as a box would hold it.
  if (answer.size() > static_cast<std::size_t>(MaxGlyphs)) answer.resize(MaxGlyphs);
  const int count = std::clamp(alternativeCount, 0, MaxAlternatives);
  std::optional<QString> answerValue;
  if (byValue)
    if (const std::optional<QString> text = lineText(answer))
      answerValue = plainNumberValue(*text, &out.valueTooLarge);
  for (int i = 1; i <= count; ++i) {
    const GlyphList& key = alternatives[i];
    bool match = exactMatch(answer, key);
    if (!match && answerValue) {
      const std::optional<QString> keyText = lineText(key);
      // An alternative with no glyphs (a damaged key file) accepts nothing.
      const std::optional<QString> keyValue =
          keyText && !keyText->isEmpty() ? plainNumberValue(*keyText) : std::nullopt;
      match = keyValue && *keyValue == *answerValue;
    }
    if (match) {
      out.verdict = Verdict::Right;
      return out;
    }
  }
  return out;
}

}  // namespace mk
