/*
 * Drives the student-number dialog and the splash window through synthetic key events and direct
 * button calls, under a fixture that supplies a session and records every message box in a
 * MessageScript. Each dialog test starts from a fresh dialog built from the session's locations,
 * with focus in the number box. The tests check both what the dialog shows and what it writes back
 * into those locations. The number is copied there on every change, cleared on rejection, and
 * refused with a warning when it cannot name a folder of its own.
 */
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <utility>

#include "startup/Locations.h"
#include "startup/StartupFixture.h"
#include "startup/frmFirst.h"
#include "startup/frmUsName.h"
#include "ui/Units.h"

namespace mk::test {
namespace {

// Sends one key press per character, with key code 0 and the character as text, so the line edit
// inserts it as typed input; no release events are sent.
void typeInto(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
  }
}

// Sends a single key press with a real key code, for keys such as Return and Escape that the
// dialog handles by code rather than by text.
void pressKey(QWidget* widget, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
}

class StudentNumberDialog : public StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    dialog = std::make_unique<frmUsName>(locations(session()));  // the fresh run's
    dialog->show();
    dialog->activateWindow();
    // Focus goes to Text1 so that the key events the tests send reach the number box.
    dialog->Text1->setFocus();
  }
  void TearDown() override {
    // The dialog is destroyed before the fixture tears down the session whose locations it was
    // built from.
    dialog.reset();
    StartupFixture::TearDown();
  }
  std::unique_ptr<frmUsName> dialog;
};

// A number that cannot name one folder of its own is refused and asked again:
// a pasted line break would otherwise carry the answers into the folder of
// the student named before it.
TEST_F(StudentNumberDialog, NumberThatCannotNameItsOwnFolderIsAskedAgain) {
  const QString hostile[] = {
      "7\nX", "7\rX",  QString("7") + QChar(0x7f),    QString("7") + QChar(1),
      "a/b",  "..\\x", QString("7") + QChar(0) + "x", "\t5"};
  for (const QString& number : hostile) {
    // The bytes are traced in hex because several numbers hold control characters that would print
    // unreadably.
    SCOPED_TRACE(QString(number).toUtf8().toHex().toStdString());
    MessageScript script;
    dialog->Text1->setText(number);
    dialog->Command1_Click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, UnusableNumberMessage);
    EXPECT_EQ(script.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0) << "not accepted";
  }
  // Spaces, dots and non-ASCII letters are allowed: " 7 " and "d.." pass as they are.
  for (const QString& number : {QString("555"), QString("d.."), QString("田中"), QString(" 7 ")}) {
    SCOPED_TRACE(number.toStdString());
    EXPECT_TRUE(isAcceptableStudentNumber(number));
  }
  MessageScript script;
  dialog->Text1->setText("555");
  dialog->Command1_Click();
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(locations(session()).StudentNumber, "555");
}

TEST_F(StudentNumberDialog, ShowsItsCaptionAndTexts) {
  EXPECT_EQ(dialog->windowTitle(), "   ユーザ名");
  EXPECT_EQ(dialog->Label1->text(),
            "あなたを特定するための番号（生徒番号など何でもよい）を入れてください");
  EXPECT_EQ(dialog->Label3->text(), "注意：２度目以降は、同じ番号を使い続けてください。");
  EXPECT_EQ(dialog->Label1->palette().color(QPalette::WindowText), bgr(0x00FF0000));
  EXPECT_EQ(dialog->Label3->palette().color(QPalette::WindowText), bgr(0x000000FF));
  EXPECT_EQ(dialog->Command1->text(), "OK");
  EXPECT_EQ(dialog->Command2->text(), "キャンセル");
  EXPECT_EQ(dialog->Text1->geometry().left(), twipsToPixelsX(1260));
}

TEST_F(StudentNumberDialog, OkOnEmptyAsksForTheNumberAndStaysOpen) {
  MessageScript script;
  dialog->Command1->setFocus();  // as when the button is clicked with the mouse
  dialog->Command1->click();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "生徒番号を入れてください！");
  EXPECT_EQ(script.shown()[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(script.shown()[0].buttons, MsgButtons::Ok);
  EXPECT_TRUE(dialog->isVisible());
  // After the warning, focus is back in the number box so the student can type at once.
  EXPECT_EQ(dialog->focusWidget(), dialog->Text1);
}

TEST_F(StudentNumberDialog, EnterClosesWithTheTypedNumber) {
  MessageScript script;
  typeInto(dialog->Text1, "12");
  EXPECT_EQ(locations(session()).StudentNumber, "12");  // every change is copied
  pressKey(dialog->Text1, Qt::Key_Return, "\r");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(locations(session()).StudentNumber, "12");
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(StudentNumberDialog, TakesAtMostFiftyCharacters) {
  // Fifty-one full-width digits go in and fifty stay: the limit counts characters, not UTF-8
  // bytes, and the fifty-first keystroke is dropped.
  typeInto(dialog->Text1, QString(51, QChar(u'７')));
  EXPECT_EQ(dialog->Text1->text(), QString(50, QChar(u'７')));
  EXPECT_EQ(locations(session()).StudentNumber.size(), 50);
}

// Escape is キャンセル wherever the focus is: the number typed is forgotten and
// the dialog is rejected, so start-up ends as after the button.
TEST_F(StudentNumberDialog, EscapeAndCancelForgetTheNumberAndReject) {
  const std::pair<const char*, std::function<void(frmUsName&)>> ways[] = {
      {"click キャンセル", [](frmUsName& d) { d.Command2->click(); }},
      {"Escape in the box", [](frmUsName& d) { pressKey(d.Text1, Qt::Key_Escape); }},
      {"Escape on OK",
       [](frmUsName& d) {
         d.Command1->setFocus();
         pressKey(d.Command1, Qt::Key_Escape);
       }},
  };
  for (const auto& [name, press] : ways) {
    SCOPED_TRACE(name);
    MessageScript script;
    // A fresh dialog for each way, since the previous one was closed by its rejection; assigning
    // destroys the earlier dialog.
    dialog = std::make_unique<frmUsName>(locations(session()));
    dialog->show();
    typeInto(dialog->Text1, "12");
    ASSERT_EQ(locations(session()).StudentNumber, "12");
    press(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Rejection clears the number that typing had copied into the locations.
    EXPECT_EQ(locations(session()).StudentNumber, "");
    EXPECT_TRUE(script.shown().empty());
  }
}

TEST_F(StudentNumberDialog, BothButtonsShareOneFont) {
  EXPECT_EQ(dialog->Command1->font(), dialog->Command2->font());
  EXPECT_TRUE(dialog->Command1->font().bold());
}

TEST(Splash, ShowsTitleOnGreen) {
  frmFirst splash;
  EXPECT_EQ(splash.windowTitle(), "　ロルカ");
  EXPECT_EQ(splash.Label1->text(), AppTitle);
  EXPECT_EQ(splash.size(), QSize(twipsToPixelsX(7830), twipsToPixelsY(4335)));
  EXPECT_EQ(splash.Picture1->palette().color(QPalette::Window), bgr(0x0080FF80));
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  // A question of the first restore, shown while the splash is up, comes in front of it.
  EXPECT_FALSE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
  // Construction alone does not start the timer.
  EXPECT_FALSE(splash.Timer1.isRunning());
  // Picture1 covers the whole splash, so its green fill is all that shows around the label.
  EXPECT_EQ(splash.Picture1->size(), splash.size());
}

}  // namespace
}  // namespace mk::test
