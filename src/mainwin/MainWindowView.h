#pragma once
// The program's WorksheetView: the page's parts go to the page, the rest to
// the main window's buttons, menus and caret timer. The main window makes and
// installs it as it loads, so from then on the logic below reaches the
// windows through it alone.

#include <QPointer>

#include "page/PageView.h"

namespace mk {

class MDIForm1;

class MainWindowView final : public page::PageView {
 public:
  explicit MainWindowView(MDIForm1& window);

  bool mainWindowVisible() const override;
  void showFractionButtons(bool shown) override;
  void openMenus() override;
  bool caretTimerRunning() const override;
  void stopCaretTimer() override;
  void startCaretTimer() override;
  void colourModeButtons(QColor normal, QColor den, QColor num) override;
  void setExponentPicture(const QString& file) override;
  void setProgressButtonColour(QColor colour) override;
  void setProgressButtonCaption(const QString& caption) override;
  void setPage1ButtonColour(QColor colour) override;
  void setExitButtonColour(QColor colour) override;
  void showPage() override;
  void closePage() override;
  void showAllCorrectNotice() override;
  void closeMainWindow() override;

 private:
  QPointer<MDIForm1> m_window;
};

}  // namespace mk
