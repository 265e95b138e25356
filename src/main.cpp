#include <QApplication>

#include "startup/Startup.h"
#include "ui/Units.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mk::installFontSubstitutions();
  if (mk::Main() == mk::StartupOutcome::End) return 0;
  return app.exec();
}
