/*
 * Turns an explanation name into a document path and shows it in one of three kinds of viewer.
 * frmRtf1 is the single first-level viewer, g_defaultLinked takes links followed from it, and
 * LinkedViews holds the stack of viewers opened from linked viewers. QPointer guards clear
 * themselves when a window is destroyed, and viewerClosed clears them as a viewer closes, so a
 * closed viewer is rebuilt on its next use. The session's ExplanationState holds the last name
 * shown, the link depth and the stack slots in use. Escape handling walks that stack from the top
 * down.
 */
#include "explain/Explanation.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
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

// Each session holds one ExplanationState, reached through its part.
ExplanationState& explanationState(Session& s) { return s.part<ExplanationState>(); }

namespace {

// A QPointer reads as null once its window is deleted, so the lazy `new` below creates a fresh
// viewer.
QPointer<frmRtf1> g_viewer;
QPointer<frmRtf2> g_defaultLinked;

const QString NewLine = QStringLiteral("\r\n");

// Returns "" when the folder is unusable or the path is not a regular file.
QString existingFile(const QString& folder, const QString& relative) {
  if (!isUsableFolder(folder)) return {};
  const QString path = resolvePath(folder, relative);
  return QFileInfo(path).isFile() ? path : QString();
}

QSize screenTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Falls back to 1024 × 768 pixels when there is no primary screen.
  const QSize pixels = screen ? screen->geometry().size() : QSize(1024, 768);
  return {pixelsToTwipsX(pixels.width()), pixelsToTwipsY(pixels.height())};
}

// Places a window by its outer frame, in twips.
void placeWindow(QWidget* window, int left, int top, int width, int height) {
  window->move(twipsToPixelsX(left), twipsToPixelsY(top));
  // Frame size is the outer size minus the client size. resize sets the client size, so the frame
  // is subtracted and the result is clamped to at least 100 pixels.
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  window->resize(std::max(100, twipsToPixelsX(width) - frame.width()),
                 std::max(100, twipsToPixelsY(height) - frame.height()));
}

// Loads the document into a viewer's text view with link probing held off.
void loadInto(Session& s, RtfView* view, const QString& path) {
  // The flag stays true only for the duration of the load, so links are not probed while the text
  // loads.
  explanationState(s).ExplanationLoading = true;
  view->loadFile(path);
  explanationState(s).ExplanationLoading = false;
}

void raiseAndFocus(QWidget* window) {
  // A minimized window is restored, and its events run, before it is raised and activated.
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
  // Slots may hold null after their viewer closes, and FollowLink reuses them by index.
  static std::vector<QPointer<frmRtf2>> views;
  return views;
}

frmRtf1* explanationViewer() { return g_viewer; }
frmRtf2* defaultLinkedViewer() { return g_defaultLinked; }

QString ResolveExplanation(Session& s, const QString& name) {
  const QString file = LookupExplanationFile(ExplanationMap(s), name);
  if (file.isEmpty()) return {};
  QString path = existingFile(Platform::instance().programFolder(), "Kvofile\\" + file);
  // The program folder's copy wins, and the content root is tried only when that copy is missing.
  if (path.isEmpty()) path = existingFile(locations(s).ContentRoot, "KVOFILE\\" + file);
  return path;
}

void OpenExplanation(Session& s, const QString& name) {
  ExplanationState& state = explanationState(s);
  state.RequestedExplanation = name;
  // RequestedExplanation is set even when the student answers No here.
  if (state.RequestedExplanation == state.LastExplanation &&
      showMessage(QStringLiteral("今、この前に表示した説明と同じものです。再度表示しますか？"),
                  MsgButtons::YesNo) == MsgResult::No)
    return;
  const QString path = ResolveExplanation(s, state.RequestedExplanation);
  if (path.isEmpty()) return;  // no document for this name: nothing opens
  if (!g_viewer) g_viewer = new frmRtf1(s);
  if (g_viewer->isMinimized()) {
    g_viewer->showNormal();
    letPendingEventsRun();
  }
  setScreenPointer(Pointer::Hourglass);
  const QSize screen = screenTwips();
  // Example: on a screen 15360 twips wide, left is 15360 − 9100 = 6260, so the 9000-twip window
  // ends 100 twips short of the right edge.
  placeWindow(g_viewer, screen.width() - 9100, 200, 9000, screen.height() - 600);
  raiseAndFocus(g_viewer);
  g_viewer->RichTextBox1->setFocus();
  loadInto(s, g_viewer->RichTextBox1, path);
  // Updated only after a load, so a name without a document never counts as the last one shown.
  state.LastExplanation = state.RequestedExplanation;
  setScreenPointer(Pointer::Default);
}

void RefocusAnswerBox(Session& s) {
  if (isExplanationIndexShown()) return;
  s.view().focusCurrentBox();
  letPendingEventsRun();
}

void FollowLink(Session& s, LinkSource source, const QString& name) {
  ExplanationState& state = explanationState(s);
  state.RequestedExplanation = name + QStringLiteral(".rtf");
  const QString path = ResolveExplanation(s, state.RequestedExplanation);
  if (path.isEmpty()) return;
  const QSize screen = screenTwips();
  // A link from frmRtf1 closes every linked viewer, resets depth and count to zero and reuses the
  // single default linked viewer.
  if (source == LinkSource::FirstViewer) {
    CloseLinkedViews(s);
    state.LinkDepth = 0;
    state.LinkedViewCount = 0;
    setScreenPointer(Pointer::Hourglass);
    if (!g_defaultLinked) g_defaultLinked = new frmRtf2(s);
    placeWindow(g_defaultLinked, 50, 400, 9000, screen.height() - 1000);
    raiseAndFocus(g_defaultLinked);
    loadInto(s, g_defaultLinked->RichTextBox1, path);
    setScreenPointer(Pointer::Default);
    return;
  }
  // The check comes before the increment, so depths 0 to 19 open a viewer and the 21st link is
  // refused.
  if (state.LinkDepth >= MaxLinkDepth) {
    showMessage(QStringLiteral("２０件表示してます。") + NewLine + NewLine +
                QStringLiteral("これ以上は説明資料を表示出来ません。"));
    return;
  }
  setScreenPointer(Pointer::Hourglass);
  ++state.LinkDepth;
  auto& views = LinkedViews();
  // Grows the vector so that index LinkedViewCount exists.
  if (views.size() <= std::size_t(state.LinkedViewCount))
    views.resize(std::size_t(state.LinkedViewCount) + 1);
  QPointer<frmRtf2>& slot = views[std::size_t(state.LinkedViewCount)];
  if (!slot) slot = new frmRtf2(s);
  placeWindow(slot, 50, 400, 9000, screen.height() - 1000);
  raiseAndFocus(slot);
  loadInto(s, slot->RichTextBox1, path);
  // The count advances after the load, so the next link takes the following slot.
  ++state.LinkedViewCount;
  setScreenPointer(Pointer::Default);
}

void CloseLinkedViews(Session& s) {
  // Slots are emptied only when some were used. LinkedViewCount is left as it is, and FollowLink
  // resets it.
  if (explanationState(s).LinkedViewCount > 0) {
    for (QPointer<frmRtf2>& view : LinkedViews()) {
      if (view) view->close();
      view = nullptr;
    }
  }
  if (g_defaultLinked) g_defaultLinked->close();
}

void viewerClosed(QWidget* viewer) {
  if (viewer == g_viewer) g_viewer = nullptr;
  if (viewer == g_defaultLinked) g_defaultLinked = nullptr;
  // Every slot that still points at the closing viewer is emptied.
  for (QPointer<frmRtf2>& view : LinkedViews())
    if (view == viewer) view = nullptr;
}

void closeTopExplanation() {
  QWidget* top = nullptr;
  // The last live slot is the newest linked viewer still open.
  for (const QPointer<frmRtf2>& view : LinkedViews())
    if (view) top = view;
  if (!top) top = g_defaultLinked;
  if (!top) top = g_viewer;
  if (!top) return;
  top->close();
  QWidget* next = nullptr;
  // top is excluded because close() may only hide the window, leaving its pointer live.
  for (const QPointer<frmRtf2>& view : LinkedViews())
    if (view && view != top) next = view;
  if (!next && g_defaultLinked != top) next = g_defaultLinked;
  if (!next && g_viewer != top) next = g_viewer;
  // A hidden next viewer is not brought back.
  if (next && next->isVisible()) raiseAndFocus(next);
}

namespace {

// Watches a window for Escape. The key reaches the window when the control
// with the focus leaves it unused (the text, the list, the buttons and the
// search field all do), so it works wherever the focus is in the window.
class EscapeCloser : public QObject {
 public:
  // Parenting to the window deletes the filter along with it.
  EscapeCloser(QWidget* window, std::function<void()> closeIt)
      : QObject(window), m_closeIt(std::move(closeIt)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      m_closeIt();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_closeIt;
};

}  // namespace

void closeOnEscape(QWidget* window, std::function<void()> closeIt) {
  // The filter is owned by the window, so nothing needs freeing here.
  new EscapeCloser(window, std::move(closeIt));
}

// Only hides the two viewers, leaving them for reuse. Viewers in LinkedViews are untouched.
void hideExplanationViewers() {
  if (g_viewer) g_viewer->hide();
  if (g_defaultLinked) g_defaultLinked->hide();
}

}  // namespace mk
