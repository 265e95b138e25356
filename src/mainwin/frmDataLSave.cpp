/*
 * Builds the fixed-size progress dialog: a grey background widget covering the window carries two
 * blue labels, the bar and a boxed percentage label. showProgress writes the percentage text and
 * the bar's fill, then calls progressShown when it is set; the bar clamps its value and asks for a
 * repaint.
 */
#include "mainwin/frmDataLSave.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "ui/Screen.h"
#include "ui/Units.h"

namespace mk {

namespace {

constexpr unsigned Grey = 0x00C0C0C0;
constexpr unsigned Blue = 0x00FF0000;

QLabel* blueLabel(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, bgr(Blue));
  label->setPalette(palette);
  // Sized to its text before it is moved, so the twip position sets only its top left corner.
  label->adjustSize();
  label->move(twipsToPixelsX(left), twipsToPixelsY(top));
  return label;
}

QRect twips(int left, int top, int width, int height) {
  return {twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height)};
}

}  // namespace

void frmDataLSave::ProgressBar::setFilled(int percent) {
  // Out-of-range values are clamped, so -5 draws as 0 and 150 as 100.
  m_filled = std::clamp(percent, 0, 100);
  update();
}

void frmDataLSave::ProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // The bar's own scale: 100 units across its width.
  const int width = static_cast<int>(std::lround(rect().width() * m_filled / 100.0));
  painter.fillRect(QRect(0, 0, width, rect().height()), bgr(ProgressFillColour));
  painter.setPen(Qt::black);
  // Shrunk by one pixel so the right and bottom edges of the outline fall inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

frmDataLSave::frmDataLSave(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("frmDataLSave"));
  setWindowTitle(QStringLiteral(" ロルカ"));
  setFixedSize(twipsToPixelsX(7290), twipsToPixelsY(3150));
  setModal(false);

  Picture2 = new QWidget(this);
  Picture2->setAutoFillBackground(true);
  QPalette palette = Picture2->palette();
  palette.setColor(QPalette::Window, bgr(Grey));
  Picture2->setPalette(palette);
  Picture2->setGeometry(rect());

  Label2 = blueLabel(Picture2, QStringLiteral("データーをフロッピーデイスクにコピーしてます。"),
                     540, 540);
  Label3 = blueLabel(Picture2, QStringLiteral("しばらくお待ちください。"), 1920, 1080);

  Picture1 = new ProgressBar(Picture2);
  Picture1->setGeometry(twips(600, 1860, 4635, 315));

  Label1 = new QLabel(Picture2);
  Label1->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 14.25, true));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setFrameShape(QFrame::Box);
  Label1->setGeometry(twips(5340, 1860, 1095, 315));

  centreOnScreen(this);
}

void frmDataLSave::showProgress(int percent) {
  Label1->setText(QString::number(percent) + QStringLiteral(" %"));
  Picture1->setFilled(percent);
  if (progressShown) progressShown(*this);
}

void frmDataLSave::resizeEvent(QResizeEvent* event) {
  // Keeps the background widget covering the whole client area whenever the dialog's size changes.
  Picture2->setGeometry(0, 0, event->size().width(), event->size().height());
  QDialog::resizeEvent(event);
}

}  // namespace mk
