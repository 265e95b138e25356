#pragma once
// The all-correct notice: opens when every answer box of the page carries its
// red "○". Shown modally at 500, 500 twips from the screen's top left corner.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace mk {

class Session;
class frmDataLSave;

class frmMsg : public QDialog {
  Q_OBJECT
 public:
  explicit frmMsg(QWidget* parent = nullptr);

  QLabel* Label7;         // "全問正解です！ おめでとう。"
  QPushButton* Command1;  // "OK": closes the notice
};

// Stand-ins for the student at the main window's dialogs of a session, set by
// the test that owns the session; unset, the dialogs wait for the student.
struct ScriptedDialogs {
  // Answers the all-correct notice, shown without a modal loop (it may press
  // OK); the notice is closed afterwards.
  std::function<void(frmMsg&)> allCorrectNotice;
  // Told after every progress step the exit's progress window shows.
  std::function<void(const frmDataLSave&)> exitProgressShown;
};
ScriptedDialogs& scriptedDialogs(Session& session);

// Loads the notice when needed, places it at 500, 500 twips and shows it
// modally; returns when it is closed.
void ShowAllCorrectNotice(Session& session);

// Closes the notice when it is loaded (the exit does).
void closeAllCorrectNotice();

// The notice while it is loaded, else nullptr.
frmMsg* allCorrectNotice();

}  // namespace mk
