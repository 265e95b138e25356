#include "mainwin/PanelButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace mk {

QFont PanelButton::captionFont(const QFont& font, const QString& caption, int width) {
  QFont fitted = font;
  // A caption too wide for its button is drawn a little smaller, down to two
  // thirds of its size, so a word such as 書き込み never breaks inside.
  const double smallest = font.pointSizeF() * 2.0 / 3.0;
  while (QFontMetrics(fitted).horizontalAdvance(caption) > width &&
         fitted.pointSizeF() - 0.5 >= smallest)
    fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
  return fitted;
}

void PanelButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  if (caption.isEmpty()) return;
  const QRect area = rect().adjusted(4, 4, -4, -4);
  int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
  painter.setFont(captionFont(font(), caption, area.width()));
  // Only a caption of several words that still does not fit breaks into lines.
  if (painter.fontMetrics().horizontalAdvance(caption) > area.width()) flags |= Qt::TextWordWrap;
  if (isDown()) painter.translate(1, 1);
  style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), caption,
                        QPalette::ButtonText);
}

}  // namespace mk
