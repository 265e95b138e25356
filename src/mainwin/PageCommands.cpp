#include "mainwin/PageCommands.h"

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "editing/PageActions.h"
#include "explain/Explanation.h"
#include "mainwin/frmMsg.h"
#include "records/PageData.h"
#include "records/Restore.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Screen.h"
#include "ui/WorksheetView.h"

namespace mk {

void Command1_Click(Session& s) {
  WorksheetView& view = s.view();
  setScreenPointer(Pointer::Hourglass);
  Caret(s).CaretActive = false;
  letPendingEventsRun();
  view.setPage1ButtonColour(Page1LitColour);
  hideExplanationViewers();
  view.showPage();
  letPendingEventsRun();
  // Every step goes on after a failed one: a page that could not be prepared
  // still shows what it has.
  PreparePage(s);
  s.view().showAnswerBoxes(Answers(s).LastBox);
  showRestoredAnswers(s);
  setScreenPointer(Pointer::Default);
  Caret(s).CaretActive = true;
}

const QString UnclaimedAnswersMessage = QStringLiteral(
    "前回の答のデータに、だれの答かわからないものがありました。\r\n"
    "「KvoKeep」フォルダーに残してあります。先生に知らせてください。");
const QString ProgramFolderLeftMessage = QStringLiteral(
    "プログラムのフォルダーにある前の答を、書類フォルダーに移せませんでした。\r\n"
    "先生に知らせてください。");

bool settleWorkAreaAtStart(Session& s) {
  Locations& places = locations(s);
  // What killed runs left half-written goes before anything is carried.
  (void)removeStaleWorkTemporaries(places, RunStarted(s));  // how many is no concern here
  const ProgramFolderReturn back = bringBackFromProgramFolder(Platform::instance().programFolder(),
                                                              places, QDateTime::currentDateTime());
  const RecoveryResult recovered = recoverWorkArea(places);
  if (recovered == RecoveryResult::Failed) {
    showMessage(QStringLiteral("前回の答のデータを整理できませんでした。終了します。"));
    return false;
  }
  // What stays in the program folder is tried again at the next start.
  if (!back.complete) showMessage(ProgramFolderLeftMessage, MsgButtons::Ok, MsgIcon::Exclamation);
  // Answers whose student cannot be named are kept, never dropped in
  // silence: a teacher can give them back.
  if (recovered == RecoveryResult::KeptAsideUnclaimed || back.unclaimed)
    showMessage(UnclaimedAnswersMessage, MsgButtons::Ok, MsgIcon::Exclamation);
  return true;
}

void installWorkAreaSettling(Session& s) {
  startupLinks(s).settleWorkArea = &settleWorkAreaAtStart;
}

}  // namespace mk
