#include "explain/Explanation.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "explain/KenSa.h"
#include "explain/RtfView.h"
#include "explain/frmRtf1.h"
#include "explain/frmRtf2.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Screen.h"
#include "ui/Session.h"
#include "ui/Units.h"
#include "ui/WorksheetView.h"

namespace mk {

ExplanationState& explanationState() { return session().part<ExplanationState>(); }

namespace {

QPointer<frmRtf1> g_viewer;
QPointer<frmRtf2> g_defaultLinked;

const QString NewLine = QStringLiteral("\r\n");

QString existingFile(const QString& folder, const QString& relative) {
  if (!IsUsableFolder(folder)) return {};
  const QString path = resolvePath(folder, relative);
  return QFileInfo(path).isFile() ? path : QString();
}

QSize screenTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize pixels = screen ? screen->geometry().size() : QSize(1024, 768);
  return {pixelsToTwipsX(pixels.width()), pixelsToTwipsY(pixels.height())};
}

// Places a window by its outer frame, in twips.
void placeWindow(QWidget* window, int left, int top, int width, int height) {
  window->move(twipsToPixelsX(left), twipsToPixelsY(top));
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  window->resize(std::max(100, twipsToPixelsX(width) - frame.width()),
                 std::max(100, twipsToPixelsY(height) - frame.height()));
}

// Loads the document into a viewer's text view with link probing held off.
void loadInto(RtfView* view, const QString& path) {
  explanationState().ExplanationLoading = true;
  view->loadFile(path);
  explanationState().ExplanationLoading = false;
}

void raiseAndFocus(QWidget* window) {
  if (window->isMinimized()) {
    window->showNormal();
    letPendingEventsRun();
  }
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

std::vector<QPointer<frmRtf2>>& LinkedViews() {
  static std::vector<QPointer<frmRtf2>> views;
  return views;
}

frmRtf1* explanationViewer() { return g_viewer; }
frmRtf2* defaultLinkedViewer() { return g_defaultLinked; }

QString ResolveExplanation(const QString& name) {
  const QString file = LookupExplanationFile(name);
  if (file.isEmpty()) return {};
  QString path = existingFile(Platform::instance().programFolder(), "Kvofile\\" + file);
  if (path.isEmpty()) path = existingFile(locations().ContentRoot, "KVOFILE\\" + file);
  return path;
}

void OpenExplanation(const QString& name) {
  explanationState().RequestedExplanation = name;
  OpenExplanation();
}

void OpenExplanation() {
  if (explanationState().RequestedExplanation == explanationState().LastExplanation &&
      showMessage(QStringLiteral("今、この前に表示した説明と同じものです。再度表示しますか？"),
                  MsgButtons::YesNo) == MsgResult::No)
    return;
  const QString path = ResolveExplanation(explanationState().RequestedExplanation);
  if (path.isEmpty()) return;  // no document for this name: nothing opens
  if (!g_viewer) g_viewer = new frmRtf1;
  if (g_viewer->isMinimized()) {
    g_viewer->showNormal();
    letPendingEventsRun();
  }
  setScreenPointer(Pointer::Hourglass);
  const QSize screen = screenTwips();
  placeWindow(g_viewer, screen.width() - 9100, 200, 9000, screen.height() - 600);
  raiseAndFocus(g_viewer);
  g_viewer->RichTextBox1->setFocus();
  loadInto(g_viewer->RichTextBox1, path);
  explanationState().LastExplanation = explanationState().RequestedExplanation;
  setScreenPointer(Pointer::Default);
}

void RefocusAnswerBox() {
  if (isExplanationIndexShown()) return;
  worksheetView().focusCurrentBox();
  letPendingEventsRun();
}

void FollowLink(LinkSource source, const QString& name) {
  explanationState().RequestedExplanation = name + QStringLiteral(".rtf");
  const QString path = ResolveExplanation(explanationState().RequestedExplanation);
  if (path.isEmpty()) return;
  const QSize screen = screenTwips();
  if (source == LinkSource::FirstViewer) {
    CloseLinkedViews();
    explanationState().LinkDepth = 0;
    explanationState().LinkedViewCount = 0;
    setScreenPointer(Pointer::Hourglass);
    if (!g_defaultLinked) g_defaultLinked = new frmRtf2;
    placeWindow(g_defaultLinked, 50, 400, 9000, screen.height() - 1000);
    raiseAndFocus(g_defaultLinked);
    loadInto(g_defaultLinked->RichTextBox1, path);
    setScreenPointer(Pointer::Default);
    return;
  }
  if (explanationState().LinkDepth >= MaxLinkDepth) {
    showMessage(QStringLiteral("２０件表示してます。") + NewLine + NewLine +
                QStringLiteral("これ以上は説明資料を表示出来ません。"));
    return;
  }
  setScreenPointer(Pointer::Hourglass);
  ++explanationState().LinkDepth;
  auto& views = LinkedViews();
  if (views.size() <= std::size_t(explanationState().LinkedViewCount))
    views.resize(std::size_t(explanationState().LinkedViewCount) + 1);
  QPointer<frmRtf2>& slot = views[std::size_t(explanationState().LinkedViewCount)];
  if (!slot) slot = new frmRtf2;
  placeWindow(slot, 50, 400, 9000, screen.height() - 1000);
  raiseAndFocus(slot);
  loadInto(slot->RichTextBox1, path);
  ++explanationState().LinkedViewCount;
  setScreenPointer(Pointer::Default);
}

void CloseLinkedViews() {
  if (explanationState().LinkedViewCount > 0) {
    for (QPointer<frmRtf2>& view : LinkedViews()) {
      if (view) view->close();
      view = nullptr;
    }
  }
  if (g_defaultLinked) g_defaultLinked->close();
}

void ViewerClosed(QWidget* viewer) {
  if (viewer == g_viewer) g_viewer = nullptr;
  if (viewer == g_defaultLinked) g_defaultLinked = nullptr;
  for (QPointer<frmRtf2>& view : LinkedViews())
    if (view == viewer) view = nullptr;
}

void HideExplanationViewers() {
  if (g_viewer) g_viewer->hide();
  if (g_defaultLinked) g_defaultLinked->hide();
}

}  // namespace mk
