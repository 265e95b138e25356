#include "records/Submit.h"

#include <QFileInfo>
#include <limits>

#include "records/GlyphFile.h"
#include "records/Judge.h"
#include "records/Marks.h"
#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

// Told when an answer's record could not be written: the answer stays in its
// box, to be written again.
const QString RecordNotWrittenMessage = QStringLiteral(
    "答を保存できませんでした。もう一度「書き込み」をしてください。\r\n"
    "何度やってもできないときは、先生に知らせてください。");

// Writes the next record of box b, numbered past every record present so that
// none is ever replaced. The count is only raised for a record that was
// written: a count without its record would hide every earlier answer of the
// box from the restore.
bool writeNextRecord(Session& s, int b) {
  const Locations& places = locations(s);
  RecordsState& records = Records(s);
  std::int16_t& count = AnswerCount(s)[b][Answers(s).CurrentPage];
  // The work area may have been removed while the program ran: make it again.
  if (!ensureWorkArea(places)) return false;
  const int n = nextRecordNumber(records, places, Answers(s).CurrentPage, b, count);
  if (n == 0) return false;
  const GlyphList glyphs = answerGlyphs(Answers(s).Boxes[b]);
  if (!writeGlyphFile(recordPath(places.UserRoot, Answers(s).CurrentPage, b, n), glyphs))
    return false;
  noteRecordWritten(records, b, n);
  count = static_cast<std::int16_t>(n);
  return true;
}

// A blank left by a one-character deletion still waits in front of the
// cursor of the box. Editing's flag alone is not enough: a reset, a restore or
// "経過" that replaced the answer took the blank away with it.
bool blankWaitsIn(const AnswerBox& box, bool blankPending) {
  return blankPending && box.blankBeforeCursor();
}

}  // namespace

SubmitResult SubmitAnswer(Session& s, bool blankPending) {
  SubmitResult result;
  if (!s.view().pageVisible()) return result;
  AnswerModel& m = Answers(s);
  const int b = m.CurrentBox;
  if (b < 0 || b > m.LastBox || b >= BoxCount) return result;
  result.box = b;
  if (blankWaitsIn(m.Boxes[b], blankPending)) {
    showMessage(QString::fromUtf16(BlankPendingMessage));
    result.outcome = SubmitOutcome::BlankPending;
    return result;
  }
  // An answer that could not be written is not lost silently: the student is
  // told, and the answer stays in the box with its mark and count unchanged.
  if (!writeNextRecord(s, b)) {
    showMessage(RecordNotWrittenMessage, MsgButtons::Ok, MsgIcon::Exclamation);
    result.outcome = SubmitOutcome::NotWritten;
    return result;
  }
  // A count file that could not be written is rebuilt from the records at the
  // next start; the record itself is safe.
  (void)SaveAnswerCounts(AnswerCount(s), locations(s), locations(s).UserRoot);

  PageDataRecord& data = Records(s).PageData[b];
  result.verdict = JudgeAnswer(s, b);
  // Correct keeps its value when the answer is wrong: the box was answered
  // right at least once.
  if (result.verdict == Verdict::Right) data.Correct = true;
  data.Answered = true;
  setMark(s, b, result.verdict == Verdict::Right);
  if (!SavePageDataWork(s)) {
    result.outcome = SubmitOutcome::PageDataNotSaved;
    return result;
  }
  // The next box is to become current; the last box stays current.
  result.outcome = SubmitOutcome::Judged;
  result.nextBox = b < m.LastBox ? b + 1 : b;
  result.allCorrect = allMarksShown(s);
  return result;
}

}  // namespace mk
