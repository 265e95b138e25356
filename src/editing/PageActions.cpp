#include "editing/PageActions.h"

#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/PageBoxes.h"
#include "editing/Editing.h"
#include "records/Marks.h"
#include "records/Progress.h"
#include "records/RecordsState.h"
#include "records/Reset.h"
#include "records/Restore.h"
#include "records/Submit.h"
#include "ui/Screen.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

// The box made current after a submission (or the last box again) shown as
// current: laid out and drawn when it holds an answer, the caret placed at its
// cursor.
void showCurrentBox(Session& s, int written) {
  AnswerModel& m = Answers(s);
  const int c = m.CurrentBox;
  // The focus moves to the new current box first, so that its focus-in (the
  // page's selection of a box) runs before the box is drawn as current.
  if (c != written) s.view().focusBox(c);
  AnswerBox& box = m.Boxes[c];
  if (box.GlyphCount > 0) {
    layoutCurrentBox(s);
    drawCurrentBox(s);
  }
  Caret(s).CaretDrawX = box.CaretX[box.Cursor];
  Caret(s).CaretDrawY = box.CaretY[box.Cursor];
  // Drawing may have shown a message over the page (a damaged answer): the
  // box takes the focus back once it is drawn.
  s.view().focusBox(c);
}

}  // namespace

void writeAnswer(Session& s) {
  const SubmitResult result = SubmitAnswer(s, editingState(s).BlankPending);
  switch (result.outcome) {
    case SubmitOutcome::NotShown:
    case SubmitOutcome::PageDataNotSaved:
      return;
    case SubmitOutcome::BlankPending:
    case SubmitOutcome::NotWritten:
      // The answer stays where it is, to be finished or written again.
      s.view().focusBox(result.box);
      return;
    case SubmitOutcome::Judged:
      // The caret leaves the box written before the next one becomes current.
      EraseCaret(s);
      Answers(s).CurrentBox = static_cast<std::int16_t>(result.nextBox);
      showCurrentBox(s, result.box);
      if (result.allCorrect) s.view().showAllCorrectNotice();
      return;
  }
}

RestoreResult showRestoredAnswers(Session& s) {
  const RestoreOutcome restored = RestoreAnswers(s);
  if (restored.result == RestoreResult::PageHidden) {
    letPendingEventsRun();
    return restored.result;
  }
  AnswerModel& m = Answers(s);
  Caret(s).CaretActive = false;
  // Each box is drawn as the current one, which is how drawing knows its box.
  for (const int box : restored.loaded) {
    m.CurrentBox = static_cast<std::int16_t>(box);
    layoutCurrentBox(s);
    drawCurrentBox(s);
  }
  m.CurrentBox = static_cast<std::int16_t>(restored.currentBox);
  Caret(s).CaretActive = true;
  s.view().focusBox(m.CurrentBox);
  letPendingEventsRun();
  return restored.result;
}

bool FirstRestore(Session& s) {
  if (!s.view().pageVisible()) return false;
  RecordsState& r = Records(s);
  if (!r.FirstRestoreDone) {
    // While the main window's closing sequence asks, the timer keeps ticking;
    // a program that is ending needs no more ticks.
    const FirstStep step = prepareFirstRestore(s);
    if (step == FirstStep::Closing) return false;
    if (step == FirstStep::Ending) return true;
    // The caret starts at the first box of the page just prepared.
    const AnswerBox& first = Answers(s).Boxes[0];
    Caret(s).CaretDrawX = first.BoxStartX;
    Caret(s).CaretDrawY = first.BoxBaseY;
    showRestoredAnswers(s);
    letPendingEventsRun();
    r.FirstRestoreDone = true;
  }
  Caret(s).CaretActive = true;
  caretTick(s);
  s.view().startCaretTimer();
  if (allMarksShown(s)) s.view().showAllCorrectNotice();
  return true;
}

void ShowProgressStep(Session& s) {
  s.view().setProgressButtonColour(ProgressRunningColour);
  letPendingEventsRun();
  if (s.view().pageVisible()) {
    Caret(s).CaretActive = false;
    const ProgressStep step = stepProgress(s);
    if (step.box < 0) return;
    if (step.shown) {
      layoutCurrentBox(s);
      drawCurrentBox(s);
    }
    Caret(s).CaretActive = true;
    s.view().focusBox(step.box);
  }
  s.view().setProgressButtonColour(ProgressRestingColour);
  letPendingEventsRun();
}

void resetPage(Session& s) {
  if (!ResetAllAnswers(s)) return;
  AnswerModel& m = Answers(s);
  for (int b = 0; b < PageBoxCount; ++b) boxSurface(s, b).clear();
  Caret(s).CaretDrawX = m.Boxes[0].BoxStartX;
  Caret(s).CaretDrawY = m.Boxes[0].BoxBaseY;
  s.view().focusBox(0);
}

}  // namespace mk
