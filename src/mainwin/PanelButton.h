#pragma once
// A button of the tool panels. A caption too wide for its button is drawn a
// little smaller so it stays on one line (the square 書き込み button).

#include <QPushButton>

namespace mk {

class PanelButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 public:
  // The font that fits `caption` on one line `width` pixels wide, at most two
  // thirds smaller than `font`.
  static QFont captionFont(const QFont& font, const QString& caption, int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace mk
