/*
 * Builds the version dialog at fixed twip positions and keeps at most one of it loaded through a
 * guarded pointer. The constructor lays out the icon, four labels and the OK button, then
 * Form_Load sets the title and texts, with the CR line breaks of the texts turned into LF for the
 * labels. paintEvent draws the etched separator after the base class has painted the background.
 */
#include "mainwin/frmAbout.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "startup/frmFirst.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/Units.h"

namespace mk {

namespace {

constexpr unsigned Grey = 0x00C0C0C0;
constexpr unsigned Blue = 0x00FF0000;
constexpr unsigned Red = 0x000000FF;
constexpr unsigned EtchGrey = 0x00808080;

// Cleared when the dialog deletes itself on close, so showVersionWindow makes a new one the next
// time.
QPointer<frmAbout> g_about;

QRect twips(int left, int top, int width, int height) {
  return {twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height)};
}

// Every label is top-aligned and word-wrapped, with its text colour set in the palette from the
// given value.
QLabel* label(QWidget* parent, QRect place, Qt::Alignment align, unsigned colour = 0) {
  auto* l = new QLabel(parent);
  l->setGeometry(place);
  l->setAlignment(align | Qt::AlignTop);
  l->setWordWrap(true);
  QPalette palette = l->palette();
  palette.setColor(QPalette::WindowText, bgr(colour));
  l->setPalette(palette);
  return l;
}

// Labels break lines at LF; the texts break them at CR as the program writes them.
QString shown(QString text) {
  // CRLF is replaced before lone CR so each pair becomes a single break; "a\r\rb" becomes
  // "a\n\nb", a blank line between the two parts.
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

QString aboutCaption() { return AppTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"); }

QString versionText() {
  return QStringLiteral("ﾊﾞｰｼﾞｮﾝ %1.%2.%3")
      .arg(VersionMajor)
      .arg(VersionMinor)
      .arg(VersionRevision);
}

QString descriptionText() {
  return AppTitle + QStringLiteral("です。\r\r各自ノートに計算して、答えてください。");
}

QString disclaimerText() {
  // Three lines fit the label: the notice, a blank line and the maker line.
  return QStringLiteral("このソフトウェアの無断複製を禁じます。\r\n\r\nロルカ　ソフト");
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setModal(false);
  setFixedSize(twipsToPixelsX(5730), twipsToPixelsY(3555));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, bgr(Grey));
  setPalette(palette);
  setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 9));

  picIcon = new QLabel(this);
  picIcon->setGeometry(twips(240, 240, 540, 540));
  picIcon->setPixmap(programIcon(twipsToPixelsX(480)));

  lblTitle = label(this, twips(1050, 240, 3885, 480), Qt::AlignHCenter, Blue);
  lblTitle->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 15.75, true));
  lblVersion = label(this, twips(1050, 840, 3885, 225), Qt::AlignHCenter);
  lblDescription = label(this, twips(1080, 1380, 3885, 630), Qt::AlignHCenter);
  lblDisclaimer = label(this, twips(180, 2700, 3930, 705), Qt::AlignLeft, Red);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(twips(4260, 2625, 1310, 345));
  cmdOK->setDefault(true);  // Enter; Escape is the dialog's own reject
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  // Runs last because it writes to every label, so all of them must exist first.
  Form_Load();
}

void frmAbout::Form_Load() {
  setWindowTitle(aboutCaption());
  lblTitle->setText(AppTitle);
  lblVersion->setText(versionText());
  lblDescription->setText(shown(descriptionText()));
  lblDisclaimer->setText(shown(disclaimerText()));
}

void frmAbout::paintEvent(QPaintEvent* event) {
  // The base class paints first so the lines are drawn over the grey background, not under it.
  QDialog::paintEvent(event);
  // The etched separator Line1(1) and Line1(0).
  QPainter painter(this);
  painter.setPen(QPen(bgr(EtchGrey), 1, Qt::DotLine));
  painter.drawLine(twipsToPixelsX(90), twipsToPixelsY(2445), twipsToPixelsX(5654),
                   twipsToPixelsY(2445));
  // The white line starts 15 twips further right and lies 15 twips lower than the grey one;
  // together they give the etched look.
  painter.setPen(QPen(Qt::white, 2));
  painter.drawLine(twipsToPixelsX(105), twipsToPixelsY(2460), twipsToPixelsX(5654),
                   twipsToPixelsY(2460));
}

void showVersionWindow(QWidget* parent) {
  setScreenPointer(Pointer::Hourglass);
  // Reuses the open dialog; only a missing or already deleted one is created again.
  if (!g_about) {
    g_about = new frmAbout(parent);
    g_about->setAttribute(Qt::WA_DeleteOnClose);
  }
  g_about->show();
  g_about->raise();
  g_about->activateWindow();
  setScreenPointer(Pointer::Default);
}

frmAbout* versionWindow() { return g_about.data(); }

}  // namespace mk
