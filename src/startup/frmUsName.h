#pragma once
// The student-number dialog: asks for the number that names the student's
// folder. Every change of the box is copied into StudentNumber.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mk {

// Shown when the number holds a line break, another control character, "/"
// or "\": the dialog asks again.
inline const QString UnusableNumberMessage = QStringLiteral(
    "この番号は使えません。\r\n「/」「\\」や改行などを入れずに、番号を入れ直してください。");

struct Locations;

class frmUsName : public QDialog {
  Q_OBJECT
 public:
  // Leaves the number typed in `places.StudentNumber`.
  explicit frmUsName(Locations& places, QWidget* parent = nullptr);

  QLabel* Label1;
  QLabel* Label3;
  QLineEdit* Text1;
  QPushButton* Command1;  // "OK"
  QPushButton* Command2;  // "キャンセル"

  void Command1_Click();
  void Command2_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createControls();

  Locations& m_places;
};

}  // namespace mk
