#include "mainwin/ExitSave.h"

#include <QElapsedTimer>
#include <QPointer>

#include "explain/Explanation.h"
#include "explain/KenSa.h"
#include "explain/frmRtf1.h"
#include "explain/frmRtf2.h"
#include "mainwin/frmAbout.h"
#include "mainwin/frmDataLSave.h"
#include "mainwin/frmMsg.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/Media.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

const QString Question = QStringLiteral("「問題」を終了してもよろしいですか？");
const QString FloppyQuestion = QStringLiteral("正しい　フロッピ-デイスク  が入っていますか・？");
const QString NotSavedMessage = QStringLiteral("データの保存ができませんでした。終了します。");
const QString KeptForNextStartMessage = QStringLiteral(
    "答のデータの一部を保存できませんでした。\r\n"
    "データは残してあり、次に起動したときにもう一度保存します。");

// The closing's state in the session: whether its question or save is under
// way, and how the last save ended.
struct ExitState {
  bool closing = false;
  SaveOutcome outcome = SaveOutcome::Cancelled;
};
ExitState& exitState(Session& s) { return s.part<ExitState>(); }
QPointer<frmDataLSave> g_progress;

void colourExitButton(Session& s, const QColor& colour) { s.view().setExitButtonColour(colour); }

MediumAnswer checkDataMedium(Session& s) {
  const MediumAnswer answer = askForDataMedium(s, FloppyQuestion);
  if (answer == MediumAnswer::Missed) showMessage(NotSavedMessage);
  return answer;
}

// Carries the work area with the progress window; the number of failed files.
int copyWithProgress(Session& s, int total) {
  g_progress = new frmDataLSave;
  g_progress->progressShown = scriptedDialogs(s).exitProgressShown;
  g_progress->setAttribute(Qt::WA_DeleteOnClose);
  g_progress->show();
  letPendingEventsRun();
  // The window is painted and the events run about once a frame: doing it
  // after every one of thousands of records took longer than moving them.
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  const auto showProgress = [total, &sinceEvents](int copied) {
    if (copied % 2 == 0 && g_progress && g_progress->isVisible())
      g_progress->showProgress(static_cast<int>(copied * 100.0 / total));
    if (sinceEvents.elapsed() >= 15 || copied >= total) {
      letPendingEventsRun();
      sinceEvents.restart();
    }
  };
  const Locations& places = locations(s);
  const QString root = places.UserRoot, folder = places.StudentFolder;
  // The counts go first: once the folder's count file counts every answer of
  // this run, the records can be moved into the folder one by one. Counts
  // that cannot be written leave every record in the work area.
  if (!SaveAnswerCounts(AnswerCount(s), places, folder)) {
    if (g_progress) g_progress->close();
    letPendingEventsRun();
    return 1;
  }
  const int failed = carryWorkArea(root, folder, showProgress, Carry::Move);
  if (g_progress) g_progress->close();
  letPendingEventsRun();
  return failed;
}

SaveOutcome saveWorkArea(Session& s) {
  const Locations& places = locations(s);
  const QString root = places.UserRoot;
  const WorkAreaFiles files = listWorkArea(root);
  const int total = static_cast<int>(files.changedPageData.size() + files.answers.size());
  if (total == 0) {
    // Nothing of this run to carry: the counts are the folder's own already,
    // so a failed write here loses nothing.
    (void)SaveAnswerCounts(AnswerCount(s), places, places.StudentFolder);
    letPendingEventsRun();
    (void)emptyWorkArea(root);  // only unchanged copies: what stays is never carried
    return SaveOutcome::NothingToCopy;
  }
  if (copyWithProgress(s, total) != 0) {
    // The work area and its marker stay: the next start carries them again.
    showMessage(KeptForNextStartMessage, MsgButtons::Ok, MsgIcon::Exclamation);
    return SaveOutcome::CopyFailed;
  }
  // Only now is the student's folder the full copy; a work area that could
  // not be carried stays, marked with its owner, for the next start.
  emptyWorkArea(root);
  return SaveOutcome::Saved;
}

void closeOtherWindows(Session& s) {
  CloseLinkedViews(s);
  for (QWidget* window : std::initializer_list<QWidget*>{explanationViewer(), defaultLinkedViewer(),
                                                         explanationIndex()})
    if (window) window->close();
  s.view().closePage();
  closeSplash();
  if (g_progress) g_progress->close();
  closeAllCorrectNotice();
  // A window left open would keep the program running after the main window.
  if (versionWindow()) versionWindow()->close();
}

}  // namespace

SaveOutcome lastSaveOutcome(Session& s) { return exitState(s).outcome; }

CloseDecision queryUnloadMain(Session& s) {
  ExitState& state = exitState(s);
  // A second request while the first one asks or copies is the same closing.
  if (state.closing) return CloseDecision::Cancel;
  state.closing = true;
  colourExitButton(s, ExitLitColour);
  state.outcome = SaveOutcome::Cancelled;
  if (showMessage(Question, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) {
    colourExitButton(s, ExitGreyColour);
    state.closing = false;
    return CloseDecision::Cancel;
  }
  switch (checkDataMedium(s)) {
    case MediumAnswer::Cancelled:
      state.closing = false;  // 終了 stays lit, as the question is still open for the student
      return CloseDecision::Cancel;
    case MediumAnswer::Missed:
      state.outcome = SaveOutcome::MediumMissing;  // the work area stays for the next start
      break;
    case MediumAnswer::Confirmed:
      state.outcome = saveWorkArea(s);
      break;
  }
  closeOtherWindows(s);
  colourExitButton(s, ExitGreyColour);
  state.closing = false;
  return CloseDecision::Close;
}

}  // namespace mk
