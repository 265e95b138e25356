/*
 * Sends every message box either to a test script or to a modal QMessageBox. showMessage settles
 * the caption first. When a MessageScript is installed through g_script, it records the box and
 * answers from the script. Otherwise runBox builds the box from buttonSpecs and makes
 * defaultAnswer's button the Enter default. Scripts form a chain through m_previous: constructing
 * one puts it on top, and destroying one unlinks it wherever it sits.
 */
#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace mk {

namespace {

// The script answering boxes now, or null when boxes go on screen; each script points to the one
// it replaced.
MessageScript* g_script = nullptr;

// Windows breaks message lines at CR alone as well as at CR LF.
QString withLineBreaks(const QString& text) {
  QString result = text;
  // CR LF goes first: replacing a lone CR first would turn each "\r\n" into two line breaks.
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

QMessageBox::Icon toQtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Exclamation:
    case MsgIcon::Warning:  // the same sign on the original desktop
      return QMessageBox::Warning;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonSpec {
  QString caption;  // "&" marks the key that presses the button
  QMessageBox::ButtonRole role;
  MsgResult result;
};

// The order matters: runBox treats the last entry as the answer of Escape, the close box and an
// unclicked box, so the refusing button comes last.
std::vector<ButtonSpec> buttonSpecs(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::YesNo:
      return {{QStringLiteral("はい(&Y)"), QMessageBox::YesRole, MsgResult::Yes},
              {QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, MsgResult::No}};
    case MsgButtons::RetryCancel:
      return {{QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole, MsgResult::Retry},
              {QStringLiteral("キャンセル"), QMessageBox::RejectRole, MsgResult::Cancel}};
    case MsgButtons::Ok:
      break;
  }
  return {{QStringLiteral("OK"), QMessageBox::AcceptRole, MsgResult::Ok}};
}

MsgResult runBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& caption) {
  QMessageBox box(toQtIcon(icon), caption, withLineBreaks(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  // Plain text, so a "<" or "&" in a message shows as written and is not read as markup.
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, MsgResult>> pressed;
  for (const ButtonSpec& row : buttonSpecs(buttons)) {
    QPushButton* button = box.addButton(row.caption, row.role);
    pressed.emplace_back(button, row.result);
  }
  const MsgResult enter = defaultAnswer(buttons, icon);
  // For YesNo with the Warning icon, enter is No, so いいえ becomes the default and Enter never
  // answers はい.
  for (const auto& [button, result] : pressed)
    if (result == enter) box.setDefaultButton(static_cast<QPushButton*>(button));
  // Escape (and the close box) answer with the last button: OK, いいえ or キャンセル.
  box.setEscapeButton(pressed.back().first);
  box.exec();
  for (const auto& [button, result] : pressed)
    if (box.clickedButton() == button) return result;
  // No button was clicked, so the box answers as Escape would.
  return pressed.back().second;
}

}  // namespace

MsgResult defaultAnswer(MsgButtons buttons, MsgIcon icon) {
  switch (buttons) {
    case MsgButtons::YesNo:
      return icon == MsgIcon::Warning || icon == MsgIcon::Exclamation ? MsgResult::No
                                                                      : MsgResult::Yes;
    case MsgButtons::RetryCancel:
      return MsgResult::Retry;
    case MsgButtons::Ok:
      break;
  }
  return MsgResult::Ok;
}

MsgResult showMessage(const QString& text, MsgButtons buttons, MsgIcon icon,
                      const QString& caption) {
  const QString shownCaption = caption.isEmpty() ? AppTitle : caption;
  if (g_script) {
    const MsgResult enter = defaultAnswer(buttons, icon);
    g_script->m_shown.push_back({text, buttons, icon, shownCaption, enter});
    // With answers {Yes, nullopt}, the first box gets Yes, the second its Enter answer and every
    // later box m_fallback; each box is recorded either way.
    if (g_script->m_next < g_script->m_answers.size())
      return g_script->m_answers[g_script->m_next++].value_or(enter);
    return g_script->m_fallback;
  }
  return runBox(text, buttons, icon, shownCaption);
}

MessageScript::MessageScript(std::vector<MsgResult> answers, MsgResult fallback)
    : m_answers(answers.begin(), answers.end()), m_fallback(fallback), m_previous(g_script) {
  g_script = this;
}

// Scripts may end out of order (a test replacing its script constructs the new
// one before the old one goes): unlink this one wherever it stands in the chain.
MessageScript::~MessageScript() {
  if (g_script == this) {
    g_script = m_previous;
    return;
  }
  // Walks from the newest script to the one whose m_previous is this and links it past this one,
  // keeping the chain whole.
  for (MessageScript* script = g_script; script; script = script->m_previous) {
    if (script->m_previous == this) {
      script->m_previous = m_previous;
      return;
    }
  }
}

QStringList MessageScript::texts() const {
  QStringList result;
  for (const ShownMessage& shown : m_shown) result << shown.text;
  return result;
}

}  // namespace mk
