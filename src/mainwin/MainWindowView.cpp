/*
 * Forwards the worksheet logic's requests to the main window MDIForm1 and to its page. The window
 * is held through a QPointer, which Qt clears when the window is destroyed, so each method that
 * reaches the window does nothing once it is gone. The page is the one the window showed when this
 * view was built; MDIForm1 builds a new view each time it places a new page.
 */
#include "mainwin/MainWindowView.h"

#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>

#include "answer/Caret.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/frmMsg.h"
#include "page/Form1.h"

namespace mk {

MainWindowView::MainWindowView(MDIForm1& window) : PageView(window.page()), m_window(&window) {}

bool MainWindowView::mainWindowVisible() const { return m_window && m_window->isVisible(); }

void MainWindowView::showFractionButtons(bool shown) {
  if (m_window) m_window->showFractionButtons(shown);
}

void MainWindowView::openMenus() {
  if (!m_window) return;
  const QList<QAction*> menus = m_window->menuBar()->actions();
  if (!menus.isEmpty()) m_window->menuBar()->setActiveAction(menus.first());
}

bool MainWindowView::caretTimerRunning() const { return m_window && m_window->Timer1.isRunning(); }

void MainWindowView::stopCaretTimer() {
  // An interval of 0 is how the caret is stopped here; startCaretTimer puts back
  // CaretBlinkMilliseconds, the interval the window loads with.
  if (m_window) m_window->Timer1.setInterval(0);
}

void MainWindowView::startCaretTimer() {
  if (m_window) m_window->Timer1.setInterval(CaretBlinkMilliseconds);
}

void MainWindowView::colourModeButtons(QColor normal, QColor den, QColor num) {
  if (!m_window) return;
  MDIForm1::setButtonColour(m_window->button(NormalKey), normal);
  MDIForm1::setButtonColour(m_window->button(DenominatorKey), den);
  MDIForm1::setButtonColour(m_window->button(NumeratorKey), num);
}

void MainWindowView::setExponentPicture(const QString& file) {
  if (m_window) m_window->setExponentPicture(file);
}

void MainWindowView::setProgressButtonColour(QColor colour) {
  if (m_window) MDIForm1::setButtonColour(m_window->button(mainwin::ProgressButton), colour);
}

void MainWindowView::setProgressButtonCaption(const QString& caption) {
  if (m_window) m_window->button(mainwin::ProgressButton)->setText(caption);
}

void MainWindowView::setPage1ButtonColour(QColor colour) {
  if (m_window) MDIForm1::setButtonColour(m_window->button(mainwin::Page1Button), colour);
}

void MainWindowView::setExitButtonColour(QColor colour) {
  if (m_window) MDIForm1::setButtonColour(m_window->button(mainwin::ExitButton), colour);
}

// Needs both the window and the page. Puts the page at the scroll area's top-left, scrolls both
// bars back to 0 and brings the main window to the front.
void MainWindowView::showPage() {
  if (!m_window || !page()) return;
  page()->show();
  page()->move(0, 0);
  m_window->pageArea()->horizontalScrollBar()->setValue(0);
  m_window->pageArea()->verticalScrollBar()->setValue(0);
  m_window->raise();
  m_window->activateWindow();
}

void MainWindowView::closePage() {
  if (page()) page()->close();
}

void MainWindowView::showAllCorrectNotice() {
  if (m_window) ShowAllCorrectNotice(m_window->worksheetSession());
}

void MainWindowView::closeMainWindow() {
  if (m_window) m_window->close();
}

}  // namespace mk
