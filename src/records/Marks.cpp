#include "records/Marks.h"

#include <algorithm>

#include "records/RecordsState.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk {

Verdict JudgeAnswer(Session& s, int box) {
  if (box < 0 || box >= BoxCount) return Verdict::Wrong;
  const RecordsState& r = Records(s);
  // The page's own boxes say which take a number of the key's value.
  const bool byValue = box < PageBoxCount && r.Boxes[box].byValue;
  const JudgeOutcome out =
      judge(Answers(s).Boxes[box], byValue, r.AnswerKey[box], r.PageData[box].AlternativeCount);
  // A number too large for single precision counts as 0; the student is told
  // with the program's common error notice.
  if (out.valueTooLarge) showMessage(ErrorNotice);
  return out.verdict;
}

void setMark(Session& s, int box, bool shown) {
  if (box < 0 || box >= BoxCount) return;
  Records(s).MarkShown[box] = shown;
  s.view().showMark(box, shown);
}

bool allMarksShown(Session& s) {
  const int last = std::min<int>(Answers(s).LastBox, BoxCount - 1);
  for (int b = 0; b <= last; ++b)
    if (!Records(s).MarkShown[b]) return false;
  return true;
}

}  // namespace mk
