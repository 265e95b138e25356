#include "answer/SpokenAnswer.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace mk {

namespace {

// The keypad's signs and brackets in words; any other glyph is read as typed.
QString glyphWord(const QString& text) {
  static const std::pair<const char*, const char*> words[] = {
      {"-", "マイナス"},       {"+", "プラス"},   {"±", "プラスマイナス"},
      {"×", "かける"},         {"÷", "わる"},     {"=", "イコール"},
      {"<", "小なり"},         {">", "大なり"},   {"≦", "小なりイコール"},
      {"≧", "大なりイコール"}, {":", "対"},       {"(", "かっこ"},
      {")", "かっことじ"},     {"{", "中かっこ"}, {"}", "中かっことじ"},
      {"π", "パイ"},           {"∠", "角"},       {" ", "空白"},
  };
  for (const auto& [glyph, word] : words)
    if (text == QString::fromUtf8(glyph)) return QString::fromUtf8(word);
  return text;
}

bool isWord(const QString& text) { return glyphWord(text) != text; }

// The glyphs [first, end) of one line of the answer (all of one kind), with
// runs of raised glyphs read as powers of what stands before them.
QString spokenRun(const AnswerBox& box, int first, int end) {
  QStringList words;
  QString pending;  // digits, letters and points read together as one number or term
  auto flush = [&] {
    if (!pending.isEmpty()) words << pending;
    pending.clear();
  };
  for (int i = first; i < end;) {
    const Glyph& g = box.Glyphs[i];
    if (g.Exponent) {
      QString power;
      for (; i < end && box.Glyphs[i].Exponent; ++i) power += box.Glyphs[i].Text;
      pending += QStringLiteral("の") + power + QStringLiteral("乗");
      flush();
      continue;
    }
    if (isWord(g.Text)) {
      flush();
      words << glyphWord(g.Text);
    } else {
      pending += g.Text;
    }
    ++i;
  }
  flush();
  return words.join(QLatin1Char(' '));
}

}  // namespace

QString spokenAnswer(const AnswerBox& box) {
  const int count = box.glyphCount();
  QStringList parts;
  int i = 0;
  auto runEnd = [&](int from, PositionKind kind) {
    while (from < count && box.Glyphs[from].Kind == kind) ++from;
    return from;
  };
  while (i < count) {
    const PositionKind kind = box.Glyphs[i].Kind;
    if (kind == PositionKind::Denominator) {
      const int denEnd = runEnd(i, kind);
      const int numEnd = runEnd(denEnd, PositionKind::Numerator);
      // An unfinished fraction (no numerator yet) is read as far as it goes.
      parts << spokenRun(box, i, denEnd) + QStringLiteral("分の") + spokenRun(box, denEnd, numEnd);
      i = numEnd;
    } else if (kind == PositionKind::Numerator) {
      const int end = runEnd(i, kind);
      parts << QStringLiteral("分子 ") + spokenRun(box, i, end);
      i = end;
    } else {
      int end = i;
      while (end < count && box.Glyphs[end].Kind != PositionKind::Denominator &&
             box.Glyphs[end].Kind != PositionKind::Numerator)
        ++end;
      parts << spokenRun(box, i, end);
      i = end;
    }
  }
  parts.removeAll(QString());
  return parts.join(QLatin1Char(' '));
}

}  // namespace mk
