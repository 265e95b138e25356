#pragma once
// A worksheet's 24 answer boxes in the answer model, what editing asks of the
// page recorded, submissions written into a student folder of their own, every
// message box scripted, and editing scripts written with the
// keypad's own captions.
//
// Script tokens (separated by blanks): a keypad caption ("普通", "分母",
// "分子", "←", "↑", "→", "↓", "１字消し", "全消し", "7", "x", "×" …), "指数" for
// the exponent button (it has no caption), or any other single character,
// which is typed as a key text.
//
// Glyphs are described as tokens too: the text ("␣" for a blank), "^" in
// front of a raised glyph, "/d" or "/n" behind a denominator or numerator
// glyph: minus two thirds is "- 3/d 2/n", x squared "x ^2".

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include "answer/AnswerModel.h"
#include "support/FakeView.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"

namespace mk::test {

// The student's messages, as they must read.
inline const QString BlankFirst =
    QStringLiteral("今消した部分に、何か数・文字などを、入力してください。");
inline const QString DeleteBlankFirst = QStringLiteral(
    "いま消した部分に、何か数・文字などを、先に入力してください。\r\n\r\n"
    "または、「全消し」で全体を消して下さい。");
inline const QString FinishFraction = QStringLiteral("分数を先に書き上げて下さい。");
inline const QString NumToDen =
    QStringLiteral("分子から分母への移動は出来ません。書き直して下さい。");
inline const QString DenFirstCaution = QStringLiteral("注意！　分母から先に書いて下さい。");
inline const QString ExpFirstCaution = QStringLiteral("注意！　指数から書き始める事は出来ません。");
inline const QString ClearAsk = QStringLiteral("今の解答を消してもよろしいですか？");
inline const QString CommaWarning =
    QStringLiteral("カンマ「,」　と　点「.」　をまちがえないでください。");

// One scripted edit and what it must leave: the glyphs, the cursor, the entry
// position the caret names at the cursor ("normal", "normal^", "den", "den^",
// "num", "num^") and the messages shown on the way.
struct ScriptCase {
  const char* name;
  int box;
  const char* script;
  const char* glyphs;
  int cursor;
  const char* entry;
  std::vector<QString> messages = {};
};

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void select(int box);  // as a click on the box would
  // A fresh message script (the old one is removed first, so the scripts
  // never chain back to none).
  void rescript(std::vector<MsgResult> answers = {});
  void run(const QString& script);
  void runCase(const ScriptCase& c);

  AnswerBox& current() { return Answers(session()).current(); }
  static QString describe(const AnswerBox& b);
  static QString entryAtCursor(const AnswerBox& b);
  // Empty when the box keeps every rule of the answer model; else the rule broken.
  QString invariantProblem(const AnswerBox& b);

  // The answers of `box` submitted so far (its answer count).
  int submittedRecords(int box);

  Session& session() { return *m_session; }
  std::optional<Session> m_session;       // the worksheet's state, fresh for each test
  std::unique_ptr<MessageScript> script;  // answers every message box; reset by rescript()
  std::optional<FakeView> view;           // the page: shown, its selections and marks recorded
  std::optional<QTemporaryDir> userFolder;
  std::vector<int> selected;
  std::vector<int> hiddenMarks;
};

}  // namespace mk::test
