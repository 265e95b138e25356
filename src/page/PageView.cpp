/*
 * Passes each call to the page Form1 through a QPointer: once the page is destroyed the pointer
 * reads null, every call does nothing and pageVisible reports false.
 */
#include "page/PageView.h"

namespace mk::page {

bool PageView::pageVisible() const { return m_page && m_page->isVisible(); }

void PageView::focusCurrentBox() {
  if (m_page) m_page->focusCurrentBox();
}

void PageView::focusBox(int box) {
  if (m_page) m_page->focusBox(box);
}

void PageView::selectBox(int box) {
  if (m_page) m_page->Picture1_Click(box);
}

void PageView::showMark(int box, bool shown) {
  if (m_page) m_page->showMark(box, shown);
}

void PageView::showAnswerBoxes(int lastBox) {
  if (m_page) m_page->showAnswerBoxes(lastBox);
}

void PageView::placePage() {
  if (m_page) m_page->placePage();
}

}  // namespace mk::page
