/*
 * The first explanation viewer: a window with a coloured tool strip (print button, back button, a
 * small red box) above an RtfView that fills the rest. Releasing the mouse or pressing Enter in
 * the view takes the clicked link from the view and passes it to FollowLink as coming from the
 * first viewer. While the session's explanation is loading, mouse moves neither probe for links
 * nor move the window; otherwise each move keeps the window's right edge within the primary
 * screen. Closing the window also closes the linked views and puts the focus back on the answer
 * box.
 */
#include "explain/frmRtf1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "explain/ExplainWidgets.h"
#include "explain/Explanation.h"
#include "explain/RtfView.h"
#include "startup/Locations.h"
#include "ui/Screen.h"
#include "ui/Units.h"

namespace mk {

// The window deletes itself once closed, and every geometry here is given in twips and converted
// to pixels.
frmRtf1::frmRtf1(Session& session) : QWidget(nullptr, Qt::Window), m_session(session) {
  setObjectName(QStringLiteral("frmRtf1"));
  setWindowTitle(QStringLiteral(" 説明"));
  setAttribute(Qt::WA_DeleteOnClose);
  Picture1 = new QWidget(this);
  setBackgroundColour(Picture1, 0x00404000);
  Picture1->setGeometry(twipsRect(0, 60, 8835, 615));
  Command1 =
      makeColouredButton(Picture1, QStringLiteral("印刷"), 14.25, QRect(4800, 60, 1575, 435));
  Command2 =
      makeColouredButton(Picture1, QStringLiteral("もどる"), 14.25, QRect(6480, 60, 1575, 435));
  RichTextBox2 = new QLabel(Picture1);
  RichTextBox2->setGeometry(twipsRect(8100, 60, 615, 435));
  setBackgroundColour(RichTextBox2, 0x00000080);
  RichTextBox2->setToolTip(QStringLiteral("パソコン動作自動設定の窓です。"));
  // The box takes no clicks of its own: through eventFilter, a press on it hands the focus to the
  // document.
  RichTextBox2->installEventFilter(this);
  RichTextBox1 = new RtfView(LinkScan::FirstViewer, this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  RichTextBox1->onRelease = [this] {
    if (const std::optional<QString> name = RichTextBox1->takeClickedLink())
      FollowLink(m_session, LinkSource::FirstViewer, *name);
  };
  RichTextBox1->onMouseMove = [this] { keepOnScreen(); };
  RichTextBox1->linksHeld = [this] { return explanationState(m_session).ExplanationLoading; };
  connect(Command1, &QPushButton::clicked, this, &frmRtf1::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmRtf1::Command2_Click);
  closeOnEscape(this, [] { closeTopExplanation(); });
  resize(twipsToPixelsX(9015), twipsToPixelsY(7000));
  // Each new first viewer starts the session's count of linked views again from 0.
  explanationState(m_session).LinkedViewCount = 0;
}

void frmRtf1::Command1_Click() {
  setButtonColour(Command1, ButtonLit);
  setButtonColour(Command2, ButtonUnlit);
  // Lets the lit colour show before printing, which may take a while, begins.
  letPendingEventsRun();
  // The printer error 482 passes silently; without a printer the document goes into a PDF file.
  printOrSaveAsPdf(locations(m_session).StudentNumber,
                   explanationState(m_session).LastExplanation.section(u'.', 0, 0),
                   [this] { return RichTextBox1->printContents(); });
  setButtonColour(Command1, ButtonUnlit);
  letPendingEventsRun();
}

void frmRtf1::Command2_Click() {
  setButtonColour(Command2, ButtonLit);
  setButtonColour(Command1, ButtonUnlit);
  letPendingEventsRun();
  close();
}

void frmRtf1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A minimized or maximized window keeps the layout it had; otherwise the strip keeps its height
  // and the document gets all the height below it.
  if (isMinimized() || isMaximized()) return;
  Picture1->setGeometry(0, 0, width(), Picture1->height());
  RichTextBox1->setGeometry(0, Picture1->height(), width(), height() - Picture1->height());
}

void frmRtf1::closeEvent(QCloseEvent* event) {
  // The viewer reports its closing first; only then are the linked views closed and the answer box
  // refocused.
  QWidget::closeEvent(event);
  viewerClosed(this);
  CloseLinkedViews(m_session);
  RefocusAnswerBox(m_session);
  letPendingEventsRun();
}

bool frmRtf1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RichTextBox2 &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    if (RichTextBox1->isVisible()) RichTextBox1->setFocus();
    // Returning true swallows the press, so the box itself never takes it.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void frmRtf1::keepOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const int screenWidth = screen->geometry().width();
  // Only the right edge is checked: with a screen 1920 wide, a frame 800 wide at x 1500 moves to x
  // 1120.
  if (x() + frameGeometry().width() > screenWidth) move(screenWidth - frameGeometry().width(), y());
}

}  // namespace mk
