#pragma once
// An explanation link area `Label26`(n) of the worksheet page: a transparent
// area over a problem that shows a thin frame while the mouse is over it and
// reports clicks.

#include <QWidget>

namespace mk::page {

class LinkArea : public QWidget {
  Q_OBJECT

 public:
  LinkArea(int index, QWidget* parent);
  int index() const { return m_index; }

  void setBorder(bool shown);
  bool hasBorder() const { return m_border; }

 signals:
  void clicked(int index);
  void hovered(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  int m_index;
  bool m_border = false;
  bool m_pressed = false;
};

}  // namespace mk::page

namespace mk {

// The explanation document that link area `area` (0..16) of page `page`
// opens: "F15_" + page + "_" + (area + 1) + ".rtf".
QString explanationDocument(int page, int area);

}  // namespace mk
