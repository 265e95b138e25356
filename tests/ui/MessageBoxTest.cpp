/*
 * Tests the program's message boxes in two ways. MessageScript answers showMessage calls from a
 * queue and records each box it answers. Real Qt boxes are answered by key presses sent from the
 * event loop. The scripted tests check answer order, a script taking over from another and then
 * giving way, and what Enter would choose. The key tests read the title, text, button captions and
 * icon off the box Qt shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "ui/MessageBox.h"

namespace mk {
namespace {

TEST(MessageScript, RecordsEveryBoxAndAnswersInTurn) {
  // Two answers are queued, then Ok once they run out; a box given no caption records AppTitle.
  MessageScript script({MsgResult::Retry, MsgResult::Cancel}, MsgResult::Ok);
  EXPECT_EQ(showMessage("a", MsgButtons::RetryCancel), MsgResult::Retry);
  EXPECT_EQ(showMessage("b", MsgButtons::RetryCancel), MsgResult::Cancel);
  EXPECT_EQ(showMessage("c", MsgButtons::Ok, MsgIcon::Exclamation, "題"), MsgResult::Ok);
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.texts(), QStringList({"a", "b", "c"}));
  EXPECT_EQ(script.shown()[0].caption, AppTitle);
  EXPECT_EQ(script.shown()[2].caption, QStringLiteral("題"));
  EXPECT_EQ(script.shown()[2].icon, MsgIcon::Exclamation);
}

TEST(MessageScript, ReplacingAScriptKeepsTheNewOneAnswering) {
  // The new script is built before the old one is destroyed, so the old one's destructor must not
  // uninstall the new one.
  auto script = std::make_unique<MessageScript>();
  script = std::make_unique<MessageScript>(std::vector<MsgResult>{MsgResult::Cancel});
  EXPECT_EQ(showMessage("a", MsgButtons::RetryCancel), MsgResult::Cancel);
  EXPECT_EQ(script->texts(), QStringList({"a"}));
  {
    MessageScript inner({MsgResult::Yes});
    EXPECT_EQ(showMessage("b", MsgButtons::YesNo), MsgResult::Yes);
  }
  // Once inner is gone the outer script answers again: its queue is empty, so it gives Ok, and "b"
  // stays out of its texts.
  EXPECT_EQ(showMessage("c"), MsgResult::Ok);
  EXPECT_EQ(script->texts(), QStringList({"a", "c"}));
}

TEST(MessageScript, EnterAnswersWithTheDefaultButtonItRecords) {
  MessageScript script;
  // The queue runs Enter, Enter, Yes: Enter on the warning box chooses No and on the question box
  // Yes, and enterAnswer records that choice.
  script.answerNextWithEnter();
  script.answerNextWithEnter();
  script.answerNext(MsgResult::Yes);
  EXPECT_EQ(showMessage("reset", MsgButtons::YesNo, MsgIcon::Warning), MsgResult::No);
  EXPECT_EQ(showMessage("exit", MsgButtons::YesNo, MsgIcon::Question), MsgResult::Yes);
  EXPECT_EQ(showMessage("reset", MsgButtons::YesNo, MsgIcon::Warning), MsgResult::Yes);
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[0].enterAnswer, MsgResult::No);
  EXPECT_EQ(script.shown()[1].enterAnswer, MsgResult::Yes);
}

struct SeenBox {
  QString title, text;
  QStringList buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Reads the box on screen, then presses `key` on it as a user would.
void answerWithKey(SeenBox& seen, int key, const QString& keyText) {
  // The timer fires once the modal box's own event loop runs, so the box is then the active modal
  // widget; seen is captured by reference and must outlive the box.
  QTimer::singleShot(0, [&seen, key, keyText] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Without a message box, seen stays empty and the checks below fail.
    if (!box) return;
    seen = {box->windowTitle(), box->text(), {}, box->icon()};
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
    QApplication::sendEvent(box, &press);
  });
}

TEST(MessageBox, ShowsJapaneseButtonsAndTheirKeysAnswer) {
  // Each row gives the buttons, the icon, the key pressed, the captions Qt must show and the Qt
  // icon; Exclamation shows as Qt's Warning.
  const struct {
    const char* name;
    MsgButtons buttons;
    MsgIcon icon;
    int key;
    QString keyText;
    QStringList captions;
    QMessageBox::Icon qtIcon;
    MsgResult expected;
  } cases[] = {
      {"yes by Y",
       MsgButtons::YesNo,
       MsgIcon::Question,
       Qt::Key_Y,
       "y",
       {"はい(&Y)", "いいえ(&N)"},
       QMessageBox::Question,
       MsgResult::Yes},
      {"no by N",
       MsgButtons::YesNo,
       MsgIcon::None,
       Qt::Key_N,
       "n",
       {"はい(&Y)", "いいえ(&N)"},
       QMessageBox::NoIcon,
       MsgResult::No},
      {"retry by R",
       MsgButtons::RetryCancel,
       MsgIcon::None,
       Qt::Key_R,
       "r",
       {"再試行(&R)", "キャンセル"},
       QMessageBox::NoIcon,
       MsgResult::Retry},
      {"cancel by Escape",
       MsgButtons::RetryCancel,
       MsgIcon::None,
       Qt::Key_Escape,
       "",
       {"再試行(&R)", "キャンセル"},
       QMessageBox::NoIcon,
       MsgResult::Cancel},
      // Enter on a question whose yes throws answers away keeps them.
      {"warning question: Enter is no",
       MsgButtons::YesNo,
       MsgIcon::Warning,
       Qt::Key_Return,
       "\r",
       {"はい(&Y)", "いいえ(&N)"},
       QMessageBox::Warning,
       MsgResult::No},
      {"exclamation question: Enter is no",
       MsgButtons::YesNo,
       MsgIcon::Exclamation,
       Qt::Key_Enter,
       "\r",
       {"はい(&Y)", "いいえ(&N)"},
       QMessageBox::Warning,
       MsgResult::No},
      {"plain question (the exit's): Enter is yes",
       MsgButtons::YesNo,
       MsgIcon::Question,
       Qt::Key_Return,
       "\r",
       {"はい(&Y)", "いいえ(&N)"},
       QMessageBox::Question,
       MsgResult::Yes},
      {"ok by Enter",
       MsgButtons::Ok,
       MsgIcon::Exclamation,
       Qt::Key_Return,
       "\r",
       {"OK"},
       QMessageBox::Warning,
       MsgResult::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeenBox seen;
    answerWithKey(seen, c.key, c.keyText);
    // The text holds a lone CR and a CRLF, and the box must show each of them as one newline.
    EXPECT_EQ(showMessage("一行目\r二行目\r\n三行目", c.buttons, c.icon), c.expected);
    EXPECT_EQ(seen.title, AppTitle);
    EXPECT_EQ(seen.text, QStringLiteral("一行目\n二行目\n三行目"));
    EXPECT_EQ(seen.buttons, c.captions);
    EXPECT_EQ(seen.icon, c.qtIcon);
  }
}

}  // namespace
}  // namespace mk
