#pragma once
// The all-correct notice: opens when every answer box of the page carries its
// red "○". Shown modally at 500, 500 twips from the screen's top left corner.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace mk {

class frmMsg : public QDialog {
  Q_OBJECT
 public:
  explicit frmMsg(QWidget* parent = nullptr);

  QLabel* Label7;         // "全問正解です！ おめでとう。"
  QPushButton* Command1;  // "OK": closes the notice
};

// Loads the notice when needed, places it at 500, 500 twips and shows it
// modally; returns when it is closed.
void ShowAllCorrectNotice();

// Closes the notice when it is loaded (the exit does).
void closeAllCorrectNotice();

// The notice while it is loaded, else nullptr.
frmMsg* allCorrectNotice();

// Test seam: while set, the notice is shown without a modal loop and this
// function answers it (it may press OK); the notice is closed afterwards.
inline std::function<void(frmMsg&)> answerAllCorrectNotice;

}  // namespace mk
