/*
 * Test support for the page tests. Free functions deliver synthetic mouse and key events
 * synchronously through QApplication::sendEvent. A PageView subclass passes two main-window
 * notices to optional callbacks. A fixture builds a new session, page and view for each test and
 * destroys them in reverse order.
 */
#pragma once
// A shown worksheet page with its boxes visible, and synthetic input events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <memory>
#include <optional>

#include "answer/AnswerModel.h"
#include "answer/BoxSetup.h"
#include "answer/Caret.h"
#include "editing/Keyboard.h"
#include "page/Form1.h"
#include "page/PageView.h"
#include "ui/Session.h"
#include "ui/Units.h"

namespace mk::test {

// A null point means the widget's centre, so a click aimed at (0, 0) also lands in the centre. The
// press and release are both delivered before the function returns.
inline void sendClick(QWidget* w, QPoint at = {}) {
  if (at.isNull()) at = w->rect().center();
  const QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

inline void sendMouseMove(QWidget* w, QPoint at = {}) {
  if (at.isNull()) at = w->rect().center();
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

// text is what a character key types; arrows and modifier-only presses pass none.
inline void sendKey(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                    const QString& text = {}) {
  QKeyEvent event(type, key, mods, text);
  QApplication::sendEvent(w, &event);
}

// The page's own view, with the main window's parts that the tests watch.
class PageTestView : public page::PageView {
 public:
  // m_installed is built from the session and this view, after the PageView base, and it lives
  // exactly as long as the view.
  PageTestView(Session& session, page::Form1* page) : PageView(page), m_installed(session, *this) {}

  std::function<void(bool shown)> onShowFractionButtons;
  std::function<void(const QString&)> onSetProgressButtonCaption;

  // With no callback set, the notice is dropped.
  void showFractionButtons(bool shown) override {
    if (onShowFractionButtons) onShowFractionButtons(shown);
  }
  void setProgressButtonCaption(const QString& caption) override {
    if (onSetProgressButtonCaption) onSetProgressButtonCaption(caption);
  }

 private:
  InstalledView m_installed;
};

// The page shown with every box visible, in a clean answer model, with its own
// view installed and its first-restore timer stopped.
class PageFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installFontSubstitutions(); }

  // Every box is emptied before showAnswerBoxes and show. processEvents then runs pending show and
  // layout events before the test body starts.
  void SetUp() override {
    m_session.emplace();  // a fresh worksheet
    page = std::make_unique<page::Form1>(*m_session);
    page->Timer1.setInterval(0);
    view = std::make_unique<PageTestView>(session(), page.get());
    for (int i = 0; i < page::AnswerBoxCount; ++i) emptyBox(Answers(session()), i);
    page->showAnswerBoxes(PageLastBox);
    page->show();
    QApplication::processEvents();
  }

  // The view goes first and the session last, the reverse of construction, since the view was
  // built from both and the page from the session.
  void TearDown() override {
    view.reset();
    page.reset();
    m_session.reset();
  }

  Session& session() { return *m_session; }
  // Held in an optional so each SetUp can emplace a new session and TearDown can destroy it.
  std::optional<Session> m_session;
  std::unique_ptr<page::Form1> page;
  std::unique_ptr<PageTestView> view;
};

}  // namespace mk::test
