/*
 * Names answer boxes and their "○" marks for assistive technology. problemOfBox maps a box index
 * to the label the page prints for its problem, and both name builders start from that label.
 */
#include "page/AnswerBoxNames.h"

#include <QAccessible>
#include <array>

#include "answer/SpokenAnswer.h"

namespace mk::page {

namespace {

// By box, in the order of the page (answer/PageBoxes.h).
constexpr std::array<const char*, 24> Problems{{
    "[１] Ａ",  "[１] Ｂ", "[１] Ｃ", "[１] Ｄ", "[１] Ｅ", "[１] Ｆ", "[２] -2.5", "[２] +2.5",
    "[２] 2.5", "(a)",     "(b)",     "(c)",     "(d)",     "(e)",     "(f)",       "(g)",
    "(h)",      "(i)",     "(j)",     "(1)",     "(2)",     "(3)",     "(4)",       "(5)",
}};

}  // namespace

QString problemOfBox(int index) {
  // An index outside the table yields an empty label, so the name then begins with " の答え:" alone.
  if (index < 0 || index >= int(Problems.size())) return QString();
  return QString::fromUtf8(Problems[index]);
}

QString answerBoxAccessibleName(int index, const AnswerBox& answer, bool marked) {
  const QString spoken = spokenAnswer(answer);
  // An answer with no spoken form is named "空欄" rather than left silent.
  QString name = problemOfBox(index) + QStringLiteral(" の答え: ") +
                 (spoken.isEmpty() ? QStringLiteral("空欄") : spoken);
  if (marked) name += QStringLiteral("、正解");
  return name;
}

QString markAccessibleName(int index) { return problemOfBox(index) + QStringLiteral(" 正解 ○"); }

}  // namespace mk::page
