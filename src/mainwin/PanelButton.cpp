#include "mainwin/PanelButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace mk {

void PanelButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  if (caption.isEmpty()) return;
  const QRect area = rect().adjusted(2, 2, -2, -2);
  int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
  if (fontMetrics().horizontalAdvance(caption) > area.width()) flags |= Qt::TextWordWrap;
  if (isDown()) painter.translate(1, 1);
  style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), caption,
                        QPalette::ButtonText);
}

}  // namespace mk
