#include "explain/ExplainWidgets.h"

#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/Files.h"
#include "ui/Platform.h"
#include "ui/Units.h"

namespace mk {

namespace {

// A push button whose caption wraps to the button's width, as the tall
// buttons of the search window show theirs on two lines.
class WrappingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, caption);
  }
};

}  // namespace

QPushButton* makeColouredButton(QWidget* parent, const QString& caption, double points,
                                const QRect& twips, const QString& toolTip) {
  auto* button = new WrappingButton(caption, parent);
  button->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), points, true));
  button->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
  if (!toolTip.isEmpty()) button->setToolTip(toolTip);
  setButtonColour(button, ButtonUnlit);
  return button;
}

void setButtonColour(QAbstractButton* button, unsigned bgrValue) {
  // Unchanged colours are left alone: restyling is slow, and the search lights
  // its buttons once per title.
  if (!button || (button->property("bgrColour").isValid() && buttonColour(button) == bgrValue))
    return;
  button->setProperty("bgrColour", bgrValue);
  // The style's own focus tint is lost under a background colour: the button
  // with the keyboard focus gets a dark frame, so Enter and Space have a
  // visible target.
  button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black;"
                                       " border: 1px solid #606060; }"
                                       "QPushButton:focus { border: 3px solid #000080; }"
                                       "QPushButton:pressed { border: 2px inset #404040; }")
                            .arg(bgr(bgrValue).name()));
}

unsigned buttonColour(const QAbstractButton* button) {
  return button ? button->property("bgrColour").toUInt() : 0;
}

void setBackgroundColour(QWidget* widget, unsigned bgrValue) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, bgr(bgrValue));
  palette.setColor(QPalette::Base, bgr(bgrValue));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

namespace {

QCursor loadHandPointer() {
  const QString path = resolvePath(Platform::instance().programFolder(), "H_point.cur");
  QFile file(path);
  QPixmap pixmap;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray data = file.readAll();
    if (pixmap.loadFromData(data, "CUR") || pixmap.loadFromData(data, "ICO")) {
      // A cursor file keeps its hot spot where an icon keeps planes and depth.
      const auto word = [&](int at) {
        return data.size() > at + 1 ? int(uchar(data[at])) | (int(uchar(data[at + 1])) << 8) : 0;
      };
      return QCursor(pixmap, word(10), word(12));
    }
  }
  return QCursor(Qt::PointingHandCursor);
}

}  // namespace

const QCursor& handPointer() {
  static const QCursor cursor = loadHandPointer();
  return cursor;
}

}  // namespace mk
