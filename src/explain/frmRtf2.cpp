/*
 * A linked explanation viewer: a tool strip with a print button, a button that closes every linked
 * view and one that closes just this window, above an RtfView. Links clicked or chosen with Enter
 * are followed as coming from a linked viewer. Printing names the PDF after the document shown,
 * and Timer1 puts the button colours back afterwards. Unlike the first viewer, it does not keep
 * itself on screen, and closing it only reports its own closing.
 */
#include "explain/frmRtf2.h"

#include <QPushButton>

#include "explain/ExplainWidgets.h"
#include "explain/Explanation.h"
#include "explain/RtfView.h"
#include "startup/Locations.h"
#include "ui/Screen.h"
#include "ui/Units.h"

namespace mk {

frmRtf2::frmRtf2(Session& session) : QWidget(nullptr, Qt::Window), m_session(session) {
  setObjectName(QStringLiteral("frmRtf2"));
  setWindowTitle(QStringLiteral(" 説明"));
  setAttribute(Qt::WA_DeleteOnClose);
  Picture1 = new QWidget(this);
  setBackgroundColour(Picture1, 0x00404000);
  Picture1->setGeometry(twipsRect(0, 0, 8860, 675));
  Command1 = makeColouredButton(Picture1, QStringLiteral("印刷"), 14.25, QRect(60, 60, 1455, 495));
  Command3 = new QPushButton(QStringLiteral("表示終了"), Picture1);
  Command3->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true));
  Command3->setGeometry(twipsRect(4860, 60, 1935, 495));
  Command2 =
      makeColouredButton(Picture1, QStringLiteral("一つもどる"), 14.25, QRect(6840, 60, 1935, 495));
  RichTextBox1 = new RtfView(LinkScan::LinkedViewer, this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  RichTextBox1->onRelease = [this] {
    if (const std::optional<QString> name = RichTextBox1->takeClickedLink())
      FollowLink(m_session, LinkSource::LinkedViewer, *name);
  };
  RichTextBox1->linksHeld = [this] { return explanationState(m_session).ExplanationLoading; };
  connect(Command1, &QPushButton::clicked, this, &frmRtf2::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmRtf2::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmRtf2::Command3_Click);
  closeOnEscape(this, [] { closeTopExplanation(); });
  // The timer's callback only resets the button colours; Command1_Click sets the interval that
  // makes it run.
  Timer1.onTimeout([this] { Timer1_Timer(); });
  resize(twipsToPixelsX(9000), twipsToPixelsY(7000));
}

void frmRtf2::Command1_Click() {
  setButtonColour(Command1, ButtonLit);
  setButtonColour(Command2, ButtonUnlit);
  // An interval of 3000 ms before printing means the lit print button goes dark again about three
  // seconds later.
  Timer1.setInterval(3000);
  letPendingEventsRun();
  // The printer error 482 passes silently; without a printer the document goes into a PDF file.
  // The PDF is named by the document shown, as the main viewer's is.
  const QString shown = RichTextBox1->documentName();
  printOrSaveAsPdf(locations(m_session).StudentNumber,
                   shown.isEmpty() ? QStringLiteral("説明") : shown,
                   [this] { return RichTextBox1->printContents(); });
}

void frmRtf2::Command2_Click() {
  setButtonColour(Command2, ButtonLit);
  setButtonColour(Command1, ButtonUnlit);
  letPendingEventsRun();
  close();
}

// Closes the linked views through the session, not just this window.
void frmRtf2::Command3_Click() { CloseLinkedViews(m_session); }

void frmRtf2::Timer1_Timer() {
  setButtonColour(Command1, ButtonUnlit);
  setButtonColour(Command2, ButtonUnlit);
  letPendingEventsRun();
  // Resets the interval to 0 once the colours are restored, until the next print sets it again.
  Timer1.setInterval(0);
}

void frmRtf2::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Closing one linked viewer neither closes the others nor moves the focus.
  viewerClosed(this);
}

void frmRtf2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isMinimized() || isMaximized()) return;
  Picture1->setGeometry(0, 0, width(), Picture1->height());
  RichTextBox1->setGeometry(0, Picture1->height(), width(), height() - Picture1->height());
}

}  // namespace mk
