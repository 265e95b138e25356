#pragma once
// Every message box of the program goes through showMessage(). On screen it is
// a modal box captioned like a Japanese desktop shows it; in tests a script
// answers it and every box shown is recorded, so no test ever waits on a box.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace mk {

enum class MsgButtons { Ok, YesNo, RetryCancel };
enum class MsgIcon { None, Exclamation, Question, Warning };
enum class MsgResult { Ok, Yes, No, Retry, Cancel };

// The caption of every message box given no title of its own.
inline const QString AppTitle = QStringLiteral("ミクタ　問題");

// Shows a modal message box and returns the button pressed. `text` breaks lines
// at CR alone or CR LF. An empty caption means AppTitle.
MsgResult showMessage(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None, const QString& caption = QString());

// The answer of Enter, the box's default button. A yes/no question with the
// warning or exclamation sign asks whether to throw answers away (初期化,
// clearing a box): いいえ, so a stray Enter keeps them. Every other box
// defaults to its first button (OK, はい, 再試行).
MsgResult defaultAnswer(MsgButtons buttons, MsgIcon icon);

// One box as it was shown, for tests.
struct ShownMessage {
  QString text;
  MsgButtons buttons;
  MsgIcon icon;
  QString caption;        // as shown: AppTitle when none was given
  MsgResult enterAnswer;  // what Enter would have answered
};

// Test seam: while a script is installed no box appears; each box is recorded
// and answered by the next scripted result (or by `fallback` once the script is
// used up). Installing a new script clears the record.
class MessageScript {
 public:
  explicit MessageScript(std::vector<MsgResult> answers = {}, MsgResult fallback = MsgResult::Ok);
  ~MessageScript();
  MessageScript(const MessageScript&) = delete;
  MessageScript& operator=(const MessageScript&) = delete;

  const std::vector<ShownMessage>& shown() const { return m_shown; }
  QStringList texts() const;
  void answerNext(MsgResult result) { m_answers.push_back(result); }
  // The next box is answered as Enter answers it: with its default button.
  void answerNextWithEnter() { m_answers.push_back(std::nullopt); }

 private:
  friend MsgResult showMessage(const QString&, MsgButtons, MsgIcon, const QString&);
  std::vector<std::optional<MsgResult>> m_answers;  // nullopt: Enter
  std::size_t m_next = 0;
  MsgResult m_fallback;
  std::vector<ShownMessage> m_shown;
  MessageScript* m_previous;
};

}  // namespace mk
