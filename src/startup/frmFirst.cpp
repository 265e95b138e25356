#include "startup/frmFirst.h"

#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include "startup/Startup.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Screen.h"
#include "ui/Units.h"

namespace mk {

namespace {

constexpr unsigned SplashGreen = 0x0080FF80;
constexpr unsigned Blue = 0x00FF0000;

QLabel* makeLabel(QWidget* parent, const QString& text, double points, unsigned colour) {
  auto* label = new QLabel(text, parent);
  label->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), points, true));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, bgr(colour));
  label->setPalette(palette);
  return label;
}

// A label sized to its text, its top left at (left, top) twips.
void placeAutoSized(QLabel* label, int left, int top) {
  label->adjustSize();
  label->move(twipsToPixelsX(left), twipsToPixelsY(top));
}

}  // namespace

QPixmap programIcon(int size) {
  const QString file =
      resolvePath(Platform::instance().programFolder(), QStringLiteral("mikuta.ico"));
  if (QFileInfo(file).isFile()) {
    const QPixmap fromFile = QIcon(file).pixmap(size, size);
    if (!fromFile.isNull()) return fromFile;
  }
  // Without the icon file beside the program: the same sign, drawn.
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(bgr(Blue), size / 16.0));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
  QFont font = programFont(QStringLiteral("ＭＳ Ｐゴシック"), 10, true);
  font.setPixelSize(size * 2 / 3);
  painter.setFont(font);
  painter.setPen(bgr(0x000000FF));
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("±"));
  return pixmap;
}

// Not kept above other windows: the first restore may ask for the disc or the
// floppy while the splash is still up, and its question must not hide behind it.
frmFirst::frmFirst(std::function<void()> loadMainWindow, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_loadMainWindow(std::move(loadMainWindow)) {
  setObjectName(QStringLiteral("frmFirst"));
  setWindowTitle(QStringLiteral("　ロルカ"));
  setFixedSize(twipsToPixelsX(7830), twipsToPixelsY(4335));

  Picture1 = new QWidget(this);
  Picture1->setAutoFillBackground(true);
  QPalette palette = Picture1->palette();
  palette.setColor(QPalette::Window, bgr(SplashGreen));
  Picture1->setPalette(palette);
  Picture1->setGeometry(rect());

  Image1 = new QLabel(Picture1);
  Image1->setPixmap(programIcon(twipsToPixelsX(480)));
  Image1->setGeometry(twipsToPixelsX(480), twipsToPixelsY(720), twipsToPixelsX(480),
                      twipsToPixelsY(480));
  createLabels();

  Timer1.onTimeout([this] { Timer1_Timer(); });
  centreOnScreen(this);
}

void frmFirst::createLabels() {
  Label3 = makeLabel(Picture1, QStringLiteral("中学１年　数学"), 20.25, 0);
  placeAutoSized(Label3, 1560, 780);

  Label1 = makeLabel(Picture1, AppTitle, 35.25, Blue);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(twipsToPixelsX(735), twipsToPixelsY(1740), twipsToPixelsX(6510),
                      twipsToPixelsY(720));

  Label2 = makeLabel(Picture1, QStringLiteral("ロルカ　ソフト"), 21.75, Blue);
  placeAutoSized(Label2, 2820, 3000);
  Label4 = makeLabel(Picture1, QStringLiteral("学習シリーズ"), 18, Blue);
  placeAutoSized(Label4, 3960, 3480);
}

void frmFirst::resizeEvent(QResizeEvent* event) {
  Picture1->setGeometry(0, 0, event->size().width(), event->size().height());
  QWidget::resizeEvent(event);
}

void frmFirst::Timer1_Timer() {
  // Stopped before the main window loads, so that a long load never sees a
  // second tick.
  Timer1.setInterval(0);
  if (m_loadMainWindow) m_loadMainWindow();
}

}  // namespace mk
