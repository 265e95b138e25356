#pragma once
// A WorksheetView for tests without windows: it answers as the test sets it
// and tells the test what the logic asked of the windows. It is installed for
// its lifetime, so a fixture that holds one needs no clearing afterwards.

#include <functional>

#include "ui/WorksheetView.h"

namespace mk::test {

class FakeView : public WorksheetView {
 public:
  explicit FakeView(Session& session) : m_installed(session, *this) {}

  bool visible = true;      // pageVisible()
  bool mainVisible = true;  // mainWindowVisible()
  // The caret timer's state as the test wants it seen; unset, the view
  // remembers what the caret asked.
  std::function<bool()> timerRunning;

  std::function<void()> onFocusCurrentBox, onPlacePage, onOpenMenus, onStopCaretTimer,
      onStartCaretTimer, onShowPage, onClosePage, onShowAllCorrectNotice, onCloseMainWindow;
  std::function<void(int box)> onFocusBox, onSelectBox, onShowAnswerBoxes;
  std::function<void(int box, bool shown)> onShowMark;
  std::function<void(bool shown)> onShowFractionButtons;
  std::function<void(QColor normal, QColor den, QColor num)> onColourModeButtons;
  std::function<void(const QString& file)> onSetExponentPicture;
  std::function<void(QColor)> onSetProgressButtonColour, onSetPage1ButtonColour,
      onSetExitButtonColour;
  std::function<void(const QString&)> onSetProgressButtonCaption;

  bool pageVisible() const override { return visible; }
  bool mainWindowVisible() const override { return mainVisible; }
  void focusCurrentBox() override { call(onFocusCurrentBox); }
  void focusBox(int box) override { call(onFocusBox, box); }
  void selectBox(int box) override { call(onSelectBox, box); }
  void showMark(int box, bool shown) override { call(onShowMark, box, shown); }
  void showAnswerBoxes(int lastBox) override { call(onShowAnswerBoxes, lastBox); }
  void placePage() override { call(onPlacePage); }
  void showFractionButtons(bool shown) override { call(onShowFractionButtons, shown); }
  void openMenus() override { call(onOpenMenus); }
  bool caretTimerRunning() const override {
    return timerRunning ? timerRunning() : WorksheetView::caretTimerRunning();
  }
  void stopCaretTimer() override {
    WorksheetView::stopCaretTimer();
    call(onStopCaretTimer);
  }
  void startCaretTimer() override {
    WorksheetView::startCaretTimer();
    call(onStartCaretTimer);
  }
  void colourModeButtons(QColor normal, QColor den, QColor num) override {
    call(onColourModeButtons, normal, den, num);
  }
  void setExponentPicture(const QString& file) override { call(onSetExponentPicture, file); }
  void setProgressButtonColour(QColor colour) override { call(onSetProgressButtonColour, colour); }
  void setProgressButtonCaption(const QString& caption) override {
    call(onSetProgressButtonCaption, caption);
  }
  void setPage1ButtonColour(QColor colour) override { call(onSetPage1ButtonColour, colour); }
  void setExitButtonColour(QColor colour) override { call(onSetExitButtonColour, colour); }
  void showPage() override { call(onShowPage); }
  void closePage() override { call(onClosePage); }
  void showAllCorrectNotice() override { call(onShowAllCorrectNotice); }
  void closeMainWindow() override { call(onCloseMainWindow); }

 private:
  template <typename F, typename... Args>
  static void call(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
  }

  InstalledView m_installed;
};

}  // namespace mk::test
