#pragma once
// One answer box `Picture1`(n) of the worksheet page: shows the drawing
// surface of its box (answer/BoxSurface.h) inside a single border, repaints it
// when uncovered and whenever the surface changes, and reports clicks, hover,
// focus and keys to the page. Keys arrive raw: no input method composes them,
// and Tab stays in the box instead of moving the focus. For assistive
// technology it is an edit field named by its problem and its answer in words
// (page/AnswerBoxNames.h).

#include <QWidget>

namespace mk {
class Session;
}

namespace mk::page {

class AnswerBoxWidget : public QWidget {
  Q_OBJECT

 public:
  AnswerBoxWidget(Session& session, int index, QWidget* parent);
  ~AnswerBoxWidget() override;

  int index() const { return m_index; }

  // Makes the box's surface match this widget's inner size and screen density
  // and redraws the answer on it when it did not.
  void syncSurface();

  // The area the surface fills: inside the border, in widget pixels.
  QRect surfaceRect() const;

  // Whether the box's "○" is shown; the accessible name says "正解" then.
  void setMarked(bool marked);
  // Names the box again after its answer or its mark changed.
  void updateAccessibleName();

 signals:
  void clicked(int index);
  void hovered(int index);
  void gotFocus(int index);
  void keyDown(int index, QKeyEvent* event);
  void keyUp(int index, QKeyEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Text an input method commits is typed as if its keys had been pressed.
  void inputMethodEvent(QInputMethodEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Session& m_session;
  int m_index;
  bool m_pressed = false;
  bool m_syncQueued = false;
  bool m_marked = false;
  bool m_nameQueued = false;  // the accessible name is renewed after the drawing
};

}  // namespace mk::page
