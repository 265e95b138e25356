#pragma once
// What assistive technology hears for an answer box `Picture1`(n): the problem
// it belongs to, as the page labels it, and the answer it holds in words,
// "(2) の答え: マイナス 3分の2", followed by "正解" while its "○" is shown.

#include <QString>

class QAccessibleEvent;

#include "answer/AnswerModel.h"

namespace mk::page {

// The problem of box `index` (0..23) as the page labels it: "[１] Ａ" for the
// points of the number line, "[２] -2.5" for the absolute values, "(a)" to
// "(j)" for the sums and "(1)" to "(5)" for the problems drawn as pictures.
QString problemOfBox(int index);

// The accessible name of box `index` holding `answer`; `marked` when its "○"
// is shown.
QString answerBoxAccessibleName(int index, const AnswerBox& answer, bool marked);

// The accessible name of the "○" mark of box `index`.
QString markAccessibleName(int index);

}  // namespace mk::page
