#include "records/Judge.h"

#include <algorithm>
#include <cmath>

#include "records/NumberValue.h"
#include "ui/MessageBox.h"

namespace mk {

namespace {

// The numeric rule reads only the normal line; the end slot counts too, as it
// carries the entry state a glyph typed next would take.
bool readableAsNumber(const AnswerBox& answer, int length) {
  for (int p = 0; p <= length && p < GlyphSlots; ++p) {
    const Glyph& g = answer.Glyphs[p];
    if (g.Kind != PositionKind::Normal || g.Exponent) return false;
  }
  return true;
}

QString answerText(const AnswerBox& answer, int length) {
  QString text;
  for (int p = 0; p <= length && p < GlyphSlots; ++p) text += answer.Glyphs[p].Text;
  return text;
}

QString keyText(const GlyphList& key) {
  QString text;
  for (const KeyGlyph& g : key) text += g.Text;
  return text;
}

bool sameGlyph(const Glyph& a, const KeyGlyph& k) {
  return a.Text == k.Text && a.Kind == k.Kind && a.Exponent == k.Exponent;
}

// Positions beyond the end of either side compare a glyph with an empty slot
// and fail, so only an answer of exactly the alternative's glyphs is right.
bool exactMatch(const AnswerBox& answer, int length, const GlyphList& key) {
  if (key.empty() || static_cast<int>(key.size()) != length) return false;
  for (int p = 0; p < length; ++p)
    if (!sameGlyph(answer.Glyphs[p], key[p])) return false;
  return true;
}

}  // namespace

JudgeOutcome judge(const AnswerBox& answer, int box,
                   const std::array<GlyphList, MaxAlternatives + 1>& alternatives,
                   int alternativeCount, JudgeRule rule) {
  JudgeOutcome out;
  const int length = std::clamp<int>(answer.GlyphCount, 0, MaxGlyphs);
  const int count = std::min(alternativeCount, MaxAlternatives);
  const bool numeric = rule == JudgeRule::NumberLineNumeric && box <= NumericBoxesLast;
  for (int i = 1; i <= count; ++i) {
    const GlyphList& key = alternatives[i];
    // An alternative with no glyphs (a damaged key file) accepts nothing: not
    // by the numeric rule either, where it would read as 0.
    const bool anyPosition = !key.empty();
    bool match = false;
    if (numeric) {
      if (!readableAsNumber(answer, length)) {
        out.verdict = Verdict::Stopped;
        return out;
      }
      const NumberReading a = readNumber(answerText(answer, length));
      const NumberReading k = readNumber(keyText(key));
      out.valueTooLarge = out.valueTooLarge || a.tooLarge || k.tooLarge;
      const float difference = std::fabs(a.value - k.value);
      match = anyPosition && static_cast<double>(difference) < NumericTolerance;
    } else {
      match = exactMatch(answer, length, key);
    }
    if (match) {
      out.verdict = Verdict::Right;
      return out;
    }
  }
  return out;
}

Verdict JudgeAnswer(int box, JudgeRule rule) {
  if (box < 0 || box >= BoxCount) return Verdict::Wrong;
  const RecordsState& r = Records();
  const JudgeOutcome out =
      judge(Answers().Boxes[box], box, r.AnswerKey[box], r.PageData[box].AlternativeCount, rule);
  // A number too large for single precision counts as 0; the student is told
  // once per judging with the program's common error notice.
  if (out.valueTooLarge) showMessage(ErrorNotice);
  if (out.verdict == Verdict::Stopped) showMessage(ErrorNotice);
  return out.verdict;
}

}  // namespace mk
