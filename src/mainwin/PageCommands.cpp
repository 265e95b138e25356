#include "mainwin/PageCommands.h"

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "explain/Explanation.h"
#include "mainwin/frmMsg.h"
#include "records/PageData.h"
#include "records/Restore.h"
#include "records/WorkArea.h"
#include "startup/Startup.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/WorksheetView.h"

namespace mk {

void Command1_Click() {
  WorksheetView& view = worksheetView();
  setScreenPointer(Pointer::Hourglass);
  Caret().CaretActive = false;
  letPendingEventsRun();
  view.setPage1ButtonColour(Page1LitColour);
  HideExplanationViewers();
  view.showPage();
  letPendingEventsRun();
  Answers().CurrentPage = 1;
  // Every step goes on after a failed one: a page that could not be prepared
  // still shows what it has.
  PreparePage();
  worksheetView().showAnswerBoxes(Answers().LastBox);
  RestoreAnswers();
  setScreenPointer(Pointer::Default);
  Caret().CaretActive = true;
}

const QString UnclaimedAnswersMessage = QStringLiteral(
    "前回の答のデータに、だれの答かわからないものがありました。\r\n"
    "「KvoKeep」フォルダーに残してあります。先生に知らせてください。");

bool SettleWorkAreaAtStart() {
  switch (RecoverWorkArea()) {
    case RecoveryResult::Failed:
      showMessage(QStringLiteral("前回の答のデータを整理できませんでした。終了します。"));
      return false;
    case RecoveryResult::KeptAsideUnclaimed:
      // Answers whose student cannot be named are kept, never dropped in
      // silence: a teacher can give them back.
      showMessage(UnclaimedAnswersMessage, MsgButtons::Ok, MsgIcon::Exclamation);
      return true;
    default:
      return true;
  }
}

void installWorkAreaSettling() { settleWorkArea = &SettleWorkAreaAtStart; }

}  // namespace mk
