#pragma once
// What the worksheet's logic (the answer boxes, the editing, the records and
// the explanations) asks of the windows that show it: marks, focus, the caret's
// timer, the main window's buttons. The lower folders call the view; the
// windows implement it. Each session holds its view (Session::view()): the
// main window sets its own once it is made, tests set theirs. Before any is
// set every call does nothing, so the logic runs (and is tested) without any
// window.

#include <QColor>
#include <QString>

#include "ui/Session.h"

namespace mk {

class WorksheetView {
 public:
  virtual ~WorksheetView() = default;

  // --- The worksheet page ---
  // Whether the page is shown: a hidden page draws nothing.
  virtual bool pageVisible() const { return false; }
  // The keyboard focus to the current answer box (when it is visible).
  virtual void focusCurrentBox() {}
  // Answer box `box` takes the focus when it is visible.
  virtual void focusBox(int box) { (void)box; }
  // The page's selection of an answer box, as a click on it: the box becomes
  // current, is laid out and drawn, and shows its caret.
  virtual void selectBox(int box) { (void)box; }
  // Shows or hides the red "○" of a box.
  virtual void showMark(int box, bool shown) { (void)box, (void)shown; }
  // Makes answer boxes 0..lastBox visible.
  virtual void showAnswerBoxes(int lastBox) { (void)lastBox; }
  // Shows the page at the top left of the main window.
  virtual void placePage() {}

  // --- The main window ---
  virtual bool mainWindowVisible() const { return true; }
  // Shows (true) or hides the 分母 and 分子 buttons.
  virtual void showFractionButtons(bool shown) { (void)shown; }
  // F10 in an answer box: the first menu opens.
  virtual void openMenus() {}
  // The caret's blink timer. Without a window the view remembers what the
  // caret asked, so the caret's logic sees its own timer.
  virtual bool caretTimerRunning() const { return m_caretTimerRunning; }
  virtual void stopCaretTimer() { m_caretTimerRunning = false; }
  virtual void startCaretTimer() { m_caretTimerRunning = true; }
  // Backgrounds of the 普通, 分母 and 分子 buttons.
  virtual void colourModeButtons(QColor normal, QColor den, QColor num) {
    (void)normal, (void)den, (void)num;
  }
  // The exponent button's picture: the full path of a BMP file.
  virtual void setExponentPicture(const QString& file) { (void)file; }
  // The "経過" button: its background and its caption.
  virtual void setProgressButtonColour(QColor colour) { (void)colour; }
  virtual void setProgressButtonCaption(const QString& caption) { (void)caption; }
  // The backgrounds of the "1ページ" and "終了" buttons.
  virtual void setPage1ButtonColour(QColor colour) { (void)colour; }
  virtual void setExitButtonColour(QColor colour) { (void)colour; }
  // The page in front, at the top left of the main window, scrolled home.
  virtual void showPage() {}
  // Closes the page as the program ends.
  virtual void closePage() {}
  // The all-correct notice, shown modally.
  virtual void showAllCorrectNotice() {}
  // Asks the main window to close (its closing sequence asks first).
  virtual void closeMainWindow() {}

 private:
  bool m_caretTimerRunning = true;
};

// Sets a session's view for the lifetime of this object; the one set before
// comes back after it.
class InstalledView {
 public:
  InstalledView(Session& session, WorksheetView& view)
      : m_session(session), m_previous(session.installedView()) {
    session.setView(&view);
  }
  ~InstalledView() { m_session.setView(m_previous); }
  InstalledView(const InstalledView&) = delete;
  InstalledView& operator=(const InstalledView&) = delete;

 private:
  Session& m_session;
  WorksheetView* m_previous;
};

}  // namespace mk
