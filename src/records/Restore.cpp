#include "records/Restore.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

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

void showAnswerBoxes(Session& s) { s.view().showAnswerBoxes(Answers(s).LastBox); }

// False when the student cancelled; true when confirmed or after three tries.
bool confirmDataMedium(Session& s) {
  if (askForDataMedium(s, FloppyQuestion) != MediumAnswer::Cancelled) return true;
  showMessage(CannotWriteMessage);
  return false;
}

// The box's latest record, loaded into the model; false when there is none or
// it cannot be read (the box then stays as the preparation left it).
bool loadRecord(Session& s, int box, int n) {
  const QString path = findRecord(locations(s), Answers(s).CurrentPage, box, n);
  if (path.isEmpty()) return false;
  const GlyphFileRead record = readGlyphFile(path);
  if (!record.readable) return false;
  // A damaged record gives the answer as far as it could be read.
  loadGlyphsIntoBox(Answers(s), box, record.glyphs);
  return true;
}

// Flags rebuilt from the records replace the damaged saved copy at exit: the
// work copy carries them, marked changed. Should that write fail, the next
// start rebuilds them again from the same records.
void rewriteRebuiltFlags(Session& s) {
  RecordsState& r = Records(s);
  if (std::none_of(r.FlagsUnread.begin(), r.FlagsUnread.end(), [](bool b) { return b; })) return;
  r.FlagsUnread.fill(false);
  (void)SavePageDataWork(s);
}

}  // namespace

void MergeSavedMarks(Session& s) {
  RecordsState& r = Records(s);
  Locations& places = locations(s);
  r.FlagsUnread.fill(false);
  if (!confirmDataMedium(s)) return;
  const QString saved = savedCopyPath(places.StudentFolder, Answers(s).CurrentPage);
  if (!isUsableFolder(places.StudentFolder) || !QFileInfo(saved).isFile()) return;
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
  const QString root = places.UserRoot;
  if (!isUsableFolder(root)) return;
  EnsureFolder(resolvePath(root, WorkCopiesFolder));
  // The work copy mirrors the saved one and is not carried back at exit; one
  // that cannot be written now is written at the next submission.
  if (writePageDataFile(workCopyPath(root, Answers(s).CurrentPage), r.PageData, Answers(s).LastBox))
    (void)markWorkCopyChanged(root, pageDataFileName(Answers(s).CurrentPage), false);
}

void reconcileAnswerCounts(Session& s, CountFileState state) {
  const Locations& places = locations(s);
  // The folders are listed only when a count has to be checked against them:
  // a complete count file naming records that are there needs no listing.
  std::optional<std::array<int, BoxCount>> listed;
  const auto highest = [&listed, &places, &s](int box) {
    if (!listed) listed = highestRecordNumbers(places, Answers(s).CurrentPage);
    return (*listed)[box];
  };
  bool changed = false;
  for (int b = 0; b <= PageLastBox; ++b) {
    std::int16_t& count = AnswerCount(s)[b][Answers(s).CurrentPage];
    const bool rebuild = countGivesWay(
        state, count, count > 0 && !findRecord(places, Answers(s).CurrentPage, b, count).isEmpty());
    if (!rebuild || count == highest(b)) continue;
    count = static_cast<std::int16_t>(highest(b));
    changed = true;
  }
  // The work copy of the counts carries the rebuilt ones to the student's
  // folder at exit; should it fail, the next start rebuilds them again.
  if (changed) (void)SaveAnswerCounts(AnswerCount(s), places, places.UserRoot);
}

RestoreOutcome RestoreAnswers(Session& s) {
  RestoreOutcome outcome;
  if (!s.view().pageVisible()) {
    outcome.result = RestoreResult::PageHidden;
    return outcome;
  }
  AnswerModel& m = Answers(s);
  int first = -1;  // the first box that is unanswered or wrong
  for (int j = 0; j <= m.LastBox && j < BoxCount; ++j) {
    if (!loadRecord(s, j, AnswerCount(s)[j][Answers(s).CurrentPage])) {
      if (first == -1) first = j;
      continue;
    }
    outcome.loaded.push_back(j);
    const Verdict verdict = JudgeAnswer(s, j);
    setMark(s, j, verdict == Verdict::Right);
    if (Records(s).FlagsUnread[j]) {
      PageDataRecord& data = Records(s).PageData[j];
      data.Answered = true;
      data.Correct = data.Correct || verdict == Verdict::Right;
    }
    if (verdict != Verdict::Right && first == -1) first = j;
  }
  m.CurrentBox = static_cast<std::int16_t>(first == -1 || first > m.LastBox ? 0 : first);
  outcome.currentBox = m.CurrentBox;
  rewriteRebuiltFlags(s);
  return outcome;
}

FirstStep prepareFirstRestore(Session& s) {
  RecordsState& r = Records(s);
  Locations& places = locations(s);
  RediscoverMedia(s);
  if (!IsContentLabel(places.ContentLabel)) {
    showMessage(CdQuestion);
    r.FirstRestoreDone = true;
    CloseMainWindow(s);
    return FirstStep::Closing;
  }
  if (places.DataMediumMark != DataMediumConfirmed) {
    showMessage(FloppyQuestion);
    r.FirstRestoreDone = true;
    CloseMainWindow(s);
    return FirstStep::Closing;
  }
  closeSplash();
  setScreenPointer(Pointer::Hourglass);
  letPendingEventsRun();
  // Without its answer key the program has been told to end, without its page
  // data to close: nothing more, and no student file is written.
  const PrepareResult prepared = PreparePage(s);
  if (prepared == PrepareResult::KeyMissing) {
    r.FirstRestoreDone = true;
    return FirstStep::Ending;
  }
  if (prepared == PrepareResult::NoPageData) {
    r.FirstRestoreDone = true;
    return FirstStep::Ending;
  }
  showAnswerBoxes(s);
  MergeSavedMarks(s);
  setScreenPointer(Pointer::Default);
  showAnswerBoxes(s);
  reconcileAnswerCounts(s, LoadAnswerCounts(AnswerCount(s), places));
  return FirstStep::Restored;
}

}  // namespace mk
