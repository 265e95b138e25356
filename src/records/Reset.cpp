#include "records/Reset.h"

#include "records/Marks.h"
#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/MessageBox.h"
#include "ui/WorksheetView.h"

namespace mk {

bool ResetAllAnswers(Session& s) {
  if (!s.view().pageVisible()) return false;
  if (showMessage(QString::fromUtf16(ResetQuestion), MsgButtons::YesNo, MsgIcon::Warning) !=
      MsgResult::Yes)
    return false;
  AnswerModel& m = Answers(s);
  m.LastBox = PageLastBox;
  m.CurrentBox = 0;
  RecordsState& r = Records(s);
  for (int b = 0; b <= PageLastBox; ++b) {
    m.Boxes[b].Cursor = 0;
    AnswerCount(s)[b][Answers(s).CurrentPage] = 0;
    r.PageData[b].Correct = false;
    r.PageData[b].Answered = false;
  }
  // Not writable: the page still starts over; the cleared flags then reach no
  // file, as the work area cannot take any answer either.
  (void)SavePageDataWork(s);
  // The zero counts go into the work area at once: a run that ends abruptly
  // after a reset is carried into the student folder with the counts it had,
  // so the old answers do not come back at the next start.
  const Locations& places = locations(s);
  // Not writable: as the page data above.
  (void)SaveAnswerCounts(AnswerCount(s), places, places.UserRoot);
  for (int b = 0; b <= PageLastBox; ++b) emptyBoxCompletely(m, b);
  for (int b = 0; b <= PageLastBox; ++b) setMark(s, b, false);
  PreparePage(s);
  return true;
}

}  // namespace mk
