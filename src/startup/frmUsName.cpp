#include "startup/frmUsName.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "startup/Locations.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/Units.h"

namespace mk {

namespace {

QLabel* makeLabel(QWidget* parent, const QString& text, unsigned colour, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 11.25));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, bgr(colour));
  label->setPalette(palette);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

}  // namespace

frmUsName::frmUsName(Locations& places, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_places(places) {
  setObjectName(QStringLiteral("frmUsName"));
  setWindowTitle(QStringLiteral("   ユーザ名"));
  // The window is 5880 x 2700 twips with its frame; the inner area leaves room
  // for the buttons, whose bottom edge lies at 2475.
  setFixedSize(twipsToPixelsX(5880 - 120), twipsToPixelsY(2700 - 105));
  createControls();
  centreOnScreen(this);
}

void frmUsName::createControls() {
  Label1 = makeLabel(this,
                     QStringLiteral("あなたを特定するための番号（生徒番号など何でもよい）を"
                                    "入れてください"),
                     0x00FF0000, twipsRect(240, 240, 5370, 450));
  Label1->setWordWrap(true);
  Label3 = makeLabel(this, QStringLiteral("注意：２度目以降は、同じ番号を使い続けてください。"),
                     0x000000FF, twipsRect(240, 780, 5475, 225));

  Text1 = new QLineEdit(this);
  Text1->setMaxLength(50);
  Text1->setFont(programFont(QStringLiteral("ＭＳ Ｐゴシック"), 14.25, true));
  Text1->setGeometry(twipsRect(1260, 1200, 3495, 495));
  connect(Text1, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_places.StudentNumber = text; });
  connect(Text1, &QLineEdit::returnPressed, this, &frmUsName::Command1_Click);

  // Both buttons share one font: a larger OK beside キャンセル looked like a
  // different kind of button.
  const QFont buttonFont = programFont(QStringLiteral("ＭＳ Ｐ明朝"), 12, true);
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setFont(buttonFont);
  Command1->setGeometry(twipsRect(1140, 1980, 1515, 495));
  connect(Command1, &QPushButton::clicked, this, &frmUsName::Command1_Click);

  Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
  Command2->setFont(buttonFont);
  Command2->setGeometry(twipsRect(3060, 1980, 1755, 495));
  connect(Command2, &QPushButton::clicked, this, &frmUsName::Command2_Click);

  // Enter belongs to the text box alone (it presses OK once); no default button.
  for (QPushButton* button : {Command1, Command2}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  Text1->setFocus();
}

void frmUsName::Command1_Click() {
  m_places.StudentNumber = Text1->text();
  if (isAcceptableStudentNumber(m_places.StudentNumber)) {
    accept();
    return;
  }
  // A number that cannot name a folder of its own (a pasted line break, a "/")
  // would send the answers nowhere, or into another student's folder.
  if (m_places.StudentNumber.isEmpty())
    showMessage(QStringLiteral("生徒番号を入れてください！"), MsgButtons::Ok, MsgIcon::Exclamation);
  else
    showMessage(UnusableNumberMessage, MsgButtons::Ok, MsgIcon::Exclamation);
  if (Text1->isVisible()) {
    Text1->setFocus();
    Text1->selectAll();
  }
}

void frmUsName::Command2_Click() {
  m_places.StudentNumber.clear();  // start-up ends on an empty number
  reject();
}

void frmUsName::keyPressEvent(QKeyEvent* event) {
  // Escape is キャンセル, with the same end of the program; QDialog's own
  // Escape would only reject and leave the typed number behind.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    Command2_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace mk
