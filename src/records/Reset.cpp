#include "records/Reset.h"

#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "records/Marks.h"
#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/MessageBox.h"
#include "ui/WorksheetView.h"

namespace mk {

void ResetAllAnswers() {
  if (!isPageVisible()) return;
  if (showMessage(QString::fromUtf16(ResetQuestion), MsgButtons::YesNo, MsgIcon::Warning) !=
      MsgResult::Yes)
    return;
  AnswerModel& m = Answers();
  m.CurrentPage = 1;
  m.LastBox = PageLastBox;
  m.CurrentBox = 0;
  RecordsState& r = Records();
  for (int b = 0; b <= PageLastBox; ++b) {
    m.Boxes[b].Cursor = 0;
    AnswerCount()[b][WorksheetPage] = 0;
    r.PageData[b].Correct = false;
    r.PageData[b].Answered = false;
  }
  // Not writable: the page still starts over; the cleared flags then reach no
  // file, as the work area cannot take any answer either.
  (void)SavePageDataWork();
  // The zero counts go into the work area at once: a run that ends abruptly
  // after a reset is carried into the student folder with the counts it had,
  // so the old answers do not come back at the next start.
  EnsureUserSubfolder(AnswersFolder);
  (void)SaveAnswerCounts(locations().UserRoot);  // not writable: as the page data above
  for (int b = 0; b <= PageLastBox; ++b) emptyBoxCompletely(b);
  Caret().CaretDrawX = m.Boxes[0].BoxStartX;
  Caret().CaretDrawY = m.Boxes[0].BoxBaseY;
  for (int b = 0; b <= PageLastBox; ++b) {
    SetMark(b, false);
    boxSurface(b).clear();
  }
  PreparePage();
  worksheetView().focusBox(0);
}

}  // namespace mk
