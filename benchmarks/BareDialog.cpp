// The reference of the start-up figures: the least a Qt program does to show
// a dialog with one line edit. It ends as soon as the dialog has been painted,
// so its whole run is the time to the first picture on screen.

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

class EndAfterPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType())
      // Queued, so the paint that is starting finishes first.
      QMetaObject::invokeMethod(
          qApp, [] { _exit(0); }, Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLineEdit(&dialog));
  EndAfterPaint end;
  app.installEventFilter(&end);
  return dialog.exec();
}
