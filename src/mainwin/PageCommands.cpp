#include "mainwin/PageCommands.h"

#include "answer/AnswerModel.h"
#include "answer/Caret.h"
#include "mainwin/frmMsg.h"
#include "records/PageData.h"
#include "records/RecordsHooks.h"
#include "records/Restore.h"
#include "records/WorkArea.h"
#include "startup/Startup.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"

namespace mk {

PageCommandHooks& pageCommandHooks() {
  static PageCommandHooks hooks;
  return hooks;
}

void Command1_Click() {
  PageCommandHooks& hooks = pageCommandHooks();
  setScreenPointer(Pointer::Hourglass);
  Caret().CaretActive = false;
  letPendingEventsRun();
  if (hooks.setPage1ButtonColour) hooks.setPage1ButtonColour(Page1LitColour);
  if (hooks.hideExplanations) hooks.hideExplanations();
  if (hooks.showPage) hooks.showPage();
  letPendingEventsRun();
  Answers().CurrentPage = 1;
  // Every step goes on after a failed one: a page that could not be prepared
  // still shows what it has.
  PreparePage();
  if (recordsHooks().showAnswerBoxes) recordsHooks().showAnswerBoxes(Answers().LastBox);
  RestoreAnswers();
  setScreenPointer(Pointer::Default);
  Caret().CaretActive = true;
}

bool SettleWorkAreaAtStart() {
  if (RecoverWorkArea() != RecoveryResult::Failed) return true;
  showMessage(QStringLiteral("前回の答のデータを整理できませんでした。終了します。"));
  return false;
}

void installExitAndNotices() {
  settleWorkArea = &SettleWorkAreaAtStart;
  recordsHooks().showAllCorrectNotice = &ShowAllCorrectNotice;
}

}  // namespace mk
