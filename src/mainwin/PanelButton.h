#pragma once
// A button of the tool panels. A caption too wide for its button breaks into
// lines, as on the square 書き込み button, instead of being cut off.

#include <QPushButton>

namespace mk {

class PanelButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace mk
