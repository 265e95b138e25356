#pragma once
// The worksheet page's side of the WorksheetView: marks, focus, the boxes
// shown and the selection of a box go to the page Form1. The main window's
// view adds its own parts to this one; a page shown without the main window
// (printing, tests) is installed with this view alone.

#include <QPointer>

#include "page/Form1.h"
#include "ui/WorksheetView.h"

namespace mk::page {

class PageView : public WorksheetView {
 public:
  explicit PageView(Form1* page) : m_page(page) {}

  bool pageVisible() const override;
  void focusCurrentBox() override;
  void focusBox(int box) override;
  void selectBox(int box) override;
  void showMark(int box, bool shown) override;
  void showAnswerBoxes(int lastBox) override;
  void placePage() override;

 protected:
  Form1* page() const { return m_page.data(); }

 private:
  // The page may close before its view is taken down; then the view does nothing.
  QPointer<Form1> m_page;
};

}  // namespace mk::page
