#include <QApplication>
#include <QIcon>

#include "mainwin/Program.h"
#include "startup/Startup.h"
#include "startup/frmFirst.h"
#include "ui/Units.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mk::installFontSubstitutions();
  QApplication::setWindowIcon(QIcon(mk::programIcon(64)));
  mk::installMainWindow();
  if (mk::Main() == mk::StartupOutcome::End) return 0;
  return app.exec();
}
