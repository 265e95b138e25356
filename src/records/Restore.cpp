#include "records/Restore.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "records/GlyphFile.h"
#include "records/Judge.h"
#include "records/Marks.h"
#include "records/PageData.h"
#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"
#include "startup/Media.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

const QString FloppyQuestion = QStringLiteral("正しい　フロッピ-デイスク  が入っていますか・？");
const QString CdQuestion = QStringLiteral("正しい　CD-ROM が入っていますか・？");
const QString CannotWriteMessage = QStringLiteral("あなたの答のデータの書き込みなどができません。");
const QString DataMediumConfirmed = QStringLiteral("KVO");

void focusBox(int box) { worksheetView().focusBox(box); }

void showAnswerBoxes() { worksheetView().showAnswerBoxes(Answers().LastBox); }

// False when the student cancelled; true when confirmed or after three tries.
bool confirmDataMedium() {
  const MediumAnswer answer = AskForMedium(
      &RediscoverMedia, [] { return locations().DataMediumMark == DataMediumConfirmed; },
      FloppyQuestion);
  if (answer != MediumAnswer::Cancelled) return true;
  showMessage(CannotWriteMessage);
  return false;
}

// The box's latest record, loaded into the model; false when there is none or
// it cannot be read (the box then stays as the preparation left it).
bool loadRecord(int box, int n) {
  const QString path = findRecord(box, n);
  if (path.isEmpty()) return false;
  const GlyphFileRead record = readGlyphFile(path);
  if (!record.readable) return false;
  // A damaged record gives the answer as far as it could be read.
  loadGlyphsIntoBox(box, record.glyphs);
  return true;
}

// Flags rebuilt from the records replace the damaged saved copy at exit: the
// work copy carries them, marked changed. Should that write fail, the next
// start rebuilds them again from the same records.
void rewriteRebuiltFlags() {
  RecordsState& r = Records();
  if (std::none_of(r.FlagsUnread.begin(), r.FlagsUnread.end(), [](bool b) { return b; })) return;
  r.FlagsUnread.fill(false);
  (void)SavePageDataWork();
}

}  // namespace

void MergeSavedMarks() {
  RecordsState& r = Records();
  r.FlagsUnread.fill(false);
  if (!confirmDataMedium()) return;
  const QString saved = savedCopyPath();
  if (!IsUsableFolder(locations().StudentFolder) || !QFileInfo(saved).isFile()) return;
  // Only the flags come from the saved copy; the alternatives stay as the
  // content gives them. A damaged saved copy gives its flags up to the damage;
  // those of the later boxes are rebuilt by the restore from their records.
  const PageDataRead read = readPageDataFile(saved);
  for (std::size_t k = 0; k < read.records.size(); ++k) {
    r.PageData[k].Correct = read.records[k].Correct;
    r.PageData[k].Answered = read.records[k].Answered;
    r.PageData[k].ExtraFlag = read.records[k].ExtraFlag;
  }
  if (!read.complete())
    for (int k = static_cast<int>(read.records.size()); k <= PageLastBox; ++k)
      r.FlagsUnread[k] = true;
  const QString root = locations().UserRoot;
  if (!IsUsableFolder(root)) return;
  EnsureFolder(resolvePath(root, WorkCopiesFolder));
  // The work copy mirrors the saved one and is not carried back at exit; one
  // that cannot be written now is written at the next submission.
  if (writePageDataFile(workCopyPath(), r.PageData, Answers().LastBox))
    (void)MarkWorkCopyChanged(root, pageDataFileName(), false);
}

void ReconcileAnswerCounts(CountFileState state) {
  // The folders are listed only when a count has to be checked against them:
  // a complete count file naming records that are there needs no listing.
  std::optional<std::array<int, BoxCount>> listed;
  const auto highest = [&listed](int box) {
    if (!listed) listed = HighestRecordNumbers(locations());
    return (*listed)[box];
  };
  bool changed = false;
  for (int b = 0; b <= PageLastBox; ++b) {
    std::int16_t& count = AnswerCount()[b][WorksheetPage];
    const bool rebuild = state == CountFileState::Damaged || state == CountFileState::Missing ||
                         (count > 0 && findRecord(b, count).isEmpty());
    if (!rebuild || count == highest(b)) continue;
    count = static_cast<std::int16_t>(highest(b));
    changed = true;
  }
  // The work copy of the counts carries the rebuilt ones to the student's
  // folder at exit; should it fail, the next start rebuilds them again.
  if (changed) (void)SaveAnswerCounts(locations().UserRoot);
}

RestoreResult RestoreAnswers() {
  if (!isPageVisible()) {
    letPendingEventsRun();
    return RestoreResult::PageHidden;
  }
  AnswerModel& m = Answers();
  Caret().CaretActive = false;
  int first = -1;  // the first box that is unanswered or wrong
  for (int j = 0; j <= m.LastBox && j < BoxCount; ++j) {
    if (!loadRecord(j, AnswerCount()[j][WorksheetPage])) {
      if (first == -1) first = j;
      continue;
    }
    m.CurrentBox = static_cast<std::int16_t>(j);
    LayoutCurrentBox();
    DrawCurrentBox();
    const Verdict verdict = JudgeAnswer(j);
    SetMark(j, verdict == Verdict::Right);
    if (Records().FlagsUnread[j]) {
      PageDataRecord& data = Records().PageData[j];
      data.Answered = true;
      data.Correct = data.Correct || verdict == Verdict::Right;
    }
    if (verdict != Verdict::Right && first == -1) first = j;
  }
  m.CurrentBox = static_cast<std::int16_t>(first == -1 || first > m.LastBox ? 0 : first);
  rewriteRebuiltFlags();
  Caret().CaretActive = true;
  focusBox(m.CurrentBox);
  letPendingEventsRun();
  return RestoreResult::Restored;
}

namespace {

enum class FirstStep { Restored, Closing, Ending };

// The media checks, the preparation, the merge and the restore.
FirstStep restoreOnce() {
  RecordsState& r = Records();
  RediscoverMedia();
  if (!IsContentLabel(locations().ContentLabel)) {
    showMessage(CdQuestion);
    r.FirstRestoreDone = true;
    CloseMainWindow();
    return FirstStep::Closing;
  }
  if (locations().DataMediumMark != DataMediumConfirmed) {
    showMessage(FloppyQuestion);
    r.FirstRestoreDone = true;
    CloseMainWindow();
    return FirstStep::Closing;
  }
  closeSplash();
  setScreenPointer(Pointer::Hourglass);
  letPendingEventsRun();
  Answers().CurrentPage = 1;
  // Without its answer key the program has been told to end, without its page
  // data to close: nothing more, and no student file is written.
  const PrepareResult prepared = PreparePage();
  if (prepared == PrepareResult::KeyMissing) {
    r.FirstRestoreDone = true;
    return FirstStep::Ending;
  }
  if (prepared == PrepareResult::NoPageData) {
    r.FirstRestoreDone = true;
    return FirstStep::Ending;
  }
  showAnswerBoxes();
  MergeSavedMarks();
  setScreenPointer(Pointer::Default);
  showAnswerBoxes();
  ReconcileAnswerCounts(LoadAnswerCounts());
  RestoreAnswers();
  letPendingEventsRun();
  r.FirstRestoreDone = true;
  return FirstStep::Restored;
}

}  // namespace

bool FirstRestore() {
  if (!isPageVisible()) return false;
  if (!Records().FirstRestoreDone) {
    // While the main window's closing sequence asks, the timer keeps ticking;
    // a program that is ending needs no more ticks.
    const FirstStep step = restoreOnce();
    if (step == FirstStep::Closing) return false;
    if (step == FirstStep::Ending) return true;
  }
  Caret().CaretActive = true;
  CaretTick();
  worksheetView().startCaretTimer();
  if (AllMarksShown()) worksheetView().showAllCorrectNotice();
  return true;
}

}  // namespace mk
