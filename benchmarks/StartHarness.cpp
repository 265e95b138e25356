// The program's own start-up, run without a human for the start-up and memory
// figures. It starts as the program does (main.cpp), on the build's program
// folder and a documents folder given on the command line, and ends at once
// when the picture asked for has been painted:
//
//   mikuta_bench_start dialog DOCS   the student-number dialog, as a student sees it first
//   mikuta_bench_start page DOCS     the worksheet page; the number is typed by
//                                    script and the splash's one-second tick runs at once
//   mikuta_bench_start memory DOCS   the page after its first restore with every
//                                    answer box filled by keystrokes
//   mikuta_bench_start rtf FILE      an explanation document opened in the
//                                    viewer's text view; prints the milliseconds
//                                    from opening to its first paint
//
// A start-up that stops to ask something unexpected ends with code 3 after 30 s.

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "answer/AnswerModel.h"
#include "editing/Editing.h"
#include "explain/LinkName.h"
#include "explain/RtfView.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/Program.h"
#include "page/Form1.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/frmFirst.h"
#include "startup/frmUsName.h"
#include "ui/Platform.h"
#include "ui/Session.h"
#include "ui/Units.h"
#include "ui/WorksheetView.h"

namespace {

class BenchPlatform : public mk::Platform {
 public:
  explicit BenchPlatform(QString documents) : m_documents(std::move(documents)) {}
  QString programFolder() const override { return QStringLiteral(MK_BENCH_PROGRAM_DIR); }
  QString documentsFolder() const override { return m_documents; }
  std::vector<mk::MediaDrive> mediaDrives() const override { return {}; }
  // A program an engineer left running must not turn the run into a refusal.
  bool acquireInstanceLock() override { return true; }

 private:
  QString m_documents;
};

void endAfterThisEvent() {
  QMetaObject::invokeMethod(
      qApp, [] { _exit(0); }, Qt::QueuedConnection);
}

// Every answer box filled to its last glyph by keystrokes, as a student types.
void fillEveryBox(mk::Session& s) {
  for (int box = 0; box <= mk::Answers(s).LastBox; ++box) {
    s.view().selectBox(box);
    for (int i = 0; i < mk::MaxGlyphs; ++i) {
      mk::InsertKey(s, QString(QChar(u'0' + i % 10)));
    }
  }
}

class EndAfterPaint : public QObject {
 public:
  enum class Target { Dialog, Page, FilledPage, Document };
  explicit EndAfterPaint(Target target) : m_target(target) {}

  QElapsedTimer opened;  // Document: started when the file is opened

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || m_done) return false;
    switch (m_target) {
      case Target::Dialog:
        if (!qobject_cast<mk::frmUsName*>(watched)) return false;
        break;
      case Target::Page:
        if (!qobject_cast<mk::page::Form1*>(watched)) return false;
        break;
      case Target::FilledPage:
        if (!qobject_cast<mk::page::Form1*>(watched)) return false;
        m_done = true;
        QMetaObject::invokeMethod(
            qApp, [] { fillAndEnd(); }, Qt::QueuedConnection);
        return false;
      case Target::Document:
        if (!qobject_cast<mk::RtfView*>(watched ? watched->parent() : nullptr)) return false;
        QMetaObject::invokeMethod(
            qApp,
            [this] {
              std::printf("%.3f\n", opened.nsecsElapsed() / 1e6);
              std::fflush(stdout);
              _exit(0);
            },
            Qt::QueuedConnection);
        m_done = true;
        return false;
    }
    m_done = true;
    endAfterThisEvent();
    return false;
  }

 private:
  static void fillAndEnd() {
    mk::MDIForm1* window = mk::mainWindow();
    if (!window) _exit(4);
    window->page()->Timer1.fireForTest();  // the first restore, without its 500 ms wait
    fillEveryBox(window->worksheetSession());
    QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
    _exit(0);
  }

  Target m_target;
  bool m_done = false;
};

int startProgram(EndAfterPaint::Target target, const QString& documents) {
  BenchPlatform platform(documents);
  mk::PlatformOverride use(platform);
  EndAfterPaint end(target);
  qApp->installEventFilter(&end);
  mk::installFontSubstitutions();
  QApplication::setWindowIcon(QIcon(mk::programIcon(64)));
  mk::Session session;  // the worksheet of the program started
  mk::installMainWindow(session);
  if (target != EndAfterPaint::Target::Dialog)
    mk::startupLinks(session).askStudentNumber = [&session] {
      mk::locations(session).StudentNumber = QStringLiteral("1");
    };
  if (mk::Main(session) == mk::StartupOutcome::End) return 2;
  // The splash's fixed second is left out of the figure: its tick runs now.
  if (mk::frmFirst* splash = mk::splashWindow()) splash->Timer1.fireForTest();
  return QApplication::exec();
}

int openDocument(const QString& file) {
  EndAfterPaint end(EndAfterPaint::Target::Document);
  qApp->installEventFilter(&end);
  mk::installFontSubstitutions();
  mk::RtfView view(mk::LinkScan::FirstViewer);
  view.resize(800, 600);
  end.opened.start();
  if (!view.loadFile(file)) return 2;
  view.show();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTimer::singleShot(30000, [] { _exit(3); });
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s dialog|page|memory DOCS | rtf FILE\n", argv[0]);
    return 1;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString path = QString::fromLocal8Bit(argv[2]);
  if (mode == QLatin1String("dialog")) return startProgram(EndAfterPaint::Target::Dialog, path);
  if (mode == QLatin1String("page")) return startProgram(EndAfterPaint::Target::Page, path);
  if (mode == QLatin1String("memory")) return startProgram(EndAfterPaint::Target::FilledPage, path);
  if (mode == QLatin1String("rtf")) return openDocument(path);
  return 1;
}
