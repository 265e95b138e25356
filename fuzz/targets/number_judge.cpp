// The judge's reading of numbers and its verdict. The input's lines are
// glyphs in the record line format ("3,futuu,False"); an empty line ends the
// answer and then each alternative; the lead byte chooses the box.
//
// Reading a number never crashes and ignores blanks; the canonical text of a
// plain number is itself a plain number of the same canonical text; an answer
// with exactly the glyphs of an alternative is right in every box, and
// without alternatives nothing is right.

#include "FuzzSupport.h"
#include "answer/PageBoxes.h"
#include "records/GlyphFile.h"
#include "records/Judge.h"
#include "records/NumberValue.h"
#include "ui/Files.h"

using namespace mk;
using namespace mk::fuzz;

namespace {

void checkNumber(const QString& text) {
  const NumberReading r = readNumber(text);
  QString spaced;
  for (QChar c : text) spaced += QStringLiteral(" ") + c;
  const NumberReading s = readNumber(spaced);
  FUZZ_CHECK(r.tooLarge == s.tooLarge &&
                 (r.value == s.value || (r.value != r.value && s.value != s.value)),
             text);
  bool tooLarge = false;
  const std::optional<QString> canonical = plainNumberValue(text, &tooLarge);
  if (!canonical) return;
  const std::optional<QString> again = plainNumberValue(*canonical);
  FUZZ_CHECK(again && *again == *canonical, text + QStringLiteral(" -> ") + *canonical);
}

AnswerBox boxOf(const GlyphList& glyphs) {
  AnswerBox b;
  const int n = std::min<int>(static_cast<int>(glyphs.size()), MaxGlyphs);
  for (int i = 0; i < n; ++i) {
    b.Glyphs[i].Text = glyphs[i].Text;
    b.Glyphs[i].Kind = glyphs[i].Kind;
    b.Glyphs[i].Exponent = glyphs[i].Exponent;
  }
  b.GlyphCount = static_cast<std::int16_t>(n);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startQt(QtNeed::Core);
  if (size == 0) return 0;
  const int box = data[0] % (PageLastBox + 1);
  const QString text = fromCp932(bytesOf(data + 1, size - 1));
  checkNumber(text);

  std::vector<GlyphList> groups(1);
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty()) {
      groups.emplace_back();
      continue;
    }
    checkNumber(line);
    if (const std::optional<KeyGlyph> g = parseGlyphLine(line)) groups.back().push_back(*g);
  }
  const GlyphList answerGlyphs = groups.front();
  if (answerGlyphs.size() > static_cast<std::size_t>(MaxGlyphs)) return 0;
  const AnswerBox answer = boxOf(answerGlyphs);
  std::array<GlyphList, MaxAlternatives + 1> alternatives{};
  int count = 0;
  bool exact = false;
  for (std::size_t i = 1; i < groups.size() && count < MaxAlternatives; ++i) {
    alternatives[++count] = groups[i];
    exact = exact || (!groups[i].empty() && groups[i] == answerGlyphs);
  }
  const bool byValue = PageBoxes[box].byValue;
  const JudgeOutcome outcome = judge(answer, byValue, alternatives, count);
  if (exact) FUZZ_CHECK(outcome.verdict == Verdict::Right, text);
  FUZZ_CHECK(judge(answer, byValue, alternatives, 0).verdict == Verdict::Wrong, text);
  return 0;
}
