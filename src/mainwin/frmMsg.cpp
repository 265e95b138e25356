/*
 * Builds the all-correct notice and shows it from a single guarded instance. ShowAllCorrectNotice
 * creates the notice when needed and moves it to its place on the screen. It then either runs the
 * notice modally or, when the session's allCorrectNotice callback is set, shows it, hands it to
 * the callback and closes it.
 */
#include "mainwin/frmMsg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "ui/Session.h"
#include "ui/Units.h"

namespace mk {

namespace {

constexpr unsigned Background = 0x00FFFFC0;
constexpr unsigned Red = 0x000000FF;

// Made without a parent and without delete-on-close, so closing only hides the notice and the next
// call reuses it.
QPointer<frmMsg> g_notice;

void paintBackground(QWidget* widget) {
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, bgr(Background));
  // The Button role gets the same colour so the OK button matches the window.
  palette.setColor(QPalette::Button, bgr(Background));
  widget->setPalette(palette);
}

// The notice's place: 500, 500 twips from the top left of the screen.
void placeNotice(frmMsg& notice) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the offset counts from 0, 0.
  const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
  notice.move(origin + QPoint(twipsToPixelsX(500), twipsToPixelsY(500)));
}

}  // namespace

frmMsg::frmMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("frmMsg"));
  setWindowTitle(QStringLiteral("  全問正解"));
  setFixedSize(twipsToPixelsX(5520), twipsToPixelsY(4560));
  paintBackground(this);

  Label7 = new QLabel(QStringLiteral("全問正解です！ おめでとう。"), this);
  Label7->setFont(programFont(QStringLiteral("ＭＳ Ｐ明朝"), 15.75, true));
  QPalette palette = Label7->palette();
  palette.setColor(QPalette::WindowText, bgr(Red));
  Label7->setPalette(palette);
  Label7->adjustSize();
  Label7->move(twipsToPixelsX(780), twipsToPixelsY(420));

  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setFont(programFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
  paintBackground(Command1);
  Command1->setGeometry(twipsToPixelsX(1680), twipsToPixelsY(3540), twipsToPixelsX(1935),
                        twipsToPixelsY(495));
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

ScriptedDialogs& scriptedDialogs(Session& s) { return s.part<ScriptedDialogs>(); }

void ShowAllCorrectNotice(Session& s) {
  if (!g_notice) g_notice = new frmMsg;
  frmMsg& notice = *g_notice;
  placeNotice(notice);
  if (const auto& answer = scriptedDialogs(s).allCorrectNotice) {
    notice.show();
    answer(notice);
    // Checked again because the callback may have closed or deleted the notice.
    if (g_notice) g_notice->close();
    return;
  }
  // exec returns only when the notice is closed, blocking the caller meanwhile.
  notice.exec();
}

void closeAllCorrectNotice() {
  if (g_notice) g_notice->close();
}

frmMsg* allCorrectNotice() { return g_notice.data(); }

}  // namespace mk
