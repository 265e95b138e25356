#pragma once
// The first-level explanation viewer " 説明": a tool strip with "印刷" and
// "もどる", the link-colour sample box, and the document below.

#include <QWidget>

class QPushButton;
class QLabel;

namespace mk {

class RtfView;
class Session;

class frmRtf1 : public QWidget {
  Q_OBJECT
 public:
  // A viewer of the explanations of `session`.
  explicit frmRtf1(Session& session);

  QWidget* Picture1;      // the tool strip
  QPushButton* Command1;  // "印刷"
  QPushButton* Command2;  // "もどる"
  QLabel* RichTextBox2;   // the link-colour sample
  RtfView* RichTextBox1;  // the document

  // "印刷": prints the selection or the whole document.
  void Command1_Click();
  // "もどる": closes the viewer.
  void Command2_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void keepOnScreen();

  Session& m_session;
};

}  // namespace mk
