#pragma once
// A linked viewer " 説明": the default one shows links followed from frmRtf1,
// further ones stack in LinkedViews. Its tool strip holds "印刷", "表示終了"
// and "一つもどる"; Timer1 greys the buttons again 3000 ms after printing.

#include <QWidget>

#include "ui/UiTimer.h"

class QPushButton;

namespace mk {

class RtfView;
class Session;

class frmRtf2 : public QWidget {
  Q_OBJECT
 public:
  // A viewer of the explanations of `session`.
  explicit frmRtf2(Session& session);

  QWidget* Picture1;      // the tool strip
  QPushButton* Command1;  // "印刷"
  QPushButton* Command3;  // "表示終了"
  QPushButton* Command2;  // "一つもどる"
  RtfView* RichTextBox1;  // the document
  UiTimer Timer1;         // resets the button colours after printing

  void Command1_Click();  // "印刷"
  void Command2_Click();  // "一つもどる": closes this viewer only
  void Command3_Click();  // "表示終了": closes every linked viewer
  void Timer1_Timer();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Session& m_session;
};

}  // namespace mk
