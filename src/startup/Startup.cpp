#include "startup/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <cstdlib>

#include "startup/Locations.h"
#include "startup/Media.h"
#include "startup/StartupState.h"
#include "startup/StatusFiles.h"
#include "startup/frmFirst.h"
#include "startup/frmUsName.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Screen.h"
#include "ui/Session.h"

namespace mk {

namespace {

QPointer<frmFirst> g_splash;

// The student's answers go to the program folder only while the documents
// folder cannot be written; the next start that can write it takes them back
// (bringBackFromProgramFolder), but a teacher must know why.
const QString ProgramFolderMessage = QStringLiteral(
    "書類フォルダーに書き込めないので、答はプログラムのフォルダーに保存します。"
    "先生に知らせてください。");

// Start-up goes on only with the medium found: a cancel or three misses end it.
bool confirmMedium(Session& s, const std::function<void()>& find,
                   const std::function<bool()>& found, const QString& request) {
  const StartupState& state = startupState(s);
  return askForMedium(find, found, request, [&state] { return state.endRequested; }) ==
         MediumAnswer::Confirmed;
}

bool usesContentDisc(const QString& mode) {
  return mode.isEmpty() || mode == QLatin1String("YY") || mode == QLatin1String("YN");
}
bool usesDataFloppy(const QString& mode) {
  return mode.isEmpty() || mode == QLatin1String("YY") || mode == QLatin1String("NY");
}

// The student's folder tree under UserRoot. A folder that cannot be made (or a
// number that cannot name one) leaves it missing: start-up goes on and later
// writes into it fail.
void prepareStudentFolder(Locations& loc) {
  loc.StudentFolder = studentFolderOnDisk(loc);
  if (isUsableFolder(loc.StudentFolder)) {
    EnsureFolder(loc.StudentFolder);
    for (const QString& sub : {QStringLiteral("data"), AnswersFolder, QStringLiteral("Version")})
      EnsureFolder(loc.StudentFolder + QLatin1Char('/') + sub);
  }
  loc.DataMediumMark = QStringLiteral("KVO");
}

void showStudentNumberDialog(Session& s, Locations& places) {
  if (const auto& ask = startupLinks(s).askStudentNumber) {
    ask();
    return;
  }
  frmUsName dialog(places);
  dialog.exec();
}

bool settleMedia(Session& s) {
  Locations& loc = locations(s);
  const QString mode = ReadInstallMode(s);
  if (startupState(s).endRequested) return false;
  if (usesContentDisc(mode)) {
    if (!confirmMedium(
            s, [&s] { FindContentDisc(s); }, [&loc] { return IsContentLabel(loc.ContentLabel); },
            QStringLiteral("正しい　CD-ROM が入っていますか・？")))
      return false;
  } else {
    FindContentDisc(s);  // the program folder's "CDROM" stands for the disc
  }
  if (usesDataFloppy(mode))
    return confirmMedium(
        s, [&s] { FindDataFloppy(s); },
        [&loc] { return loc.DataMediumMark == QLatin1String("KVO"); },
        QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？"));
  prepareStudentFolder(loc);
  return true;
}

// A second start asked for the program: its front window comes forward (a
// question or dialog in front of the main window first), out of the task bar
// when it was minimised, so a student who started it again finds it.
void raiseFrontWindow() {
  QWidget* front = QApplication::activeModalWidget();
  if (!front) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == QLatin1String("MDIForm1")) front = w;
  }
  if (!front) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isWindow() && !w->testAttribute(Qt::WA_DontShowOnScreen)) front = w;
  }
  if (!front) return;
  if (front->isMinimized()) front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
  front->raise();
  front->activateWindow();
}

void showSplash(Session& s) {
  g_splash = new frmFirst(startupLinks(s).loadMainWindow);
  g_splash->setAttribute(Qt::WA_DeleteOnClose);
  g_splash->show();
  letPendingEventsRun();  // painted before the status files are read
}

StartupOutcome runMain(Session& s) {
  Locations& loc = locations(s);
  if (!Platform::instance().acquireInstanceLock()) {
    // The program is already running for this user: it comes to the front
    // and this start ends without a word, as before.
    Platform::instance().tellRunningInstance();
    return StartupOutcome::End;
  }
  Platform::instance().listenForSecondStart(raiseFrontWindow);
  if (!FindUserRoot(loc)) return StartupOutcome::End;
  showStudentNumberDialog(s, loc);
  if (loc.StudentNumber.isEmpty()) return StartupOutcome::End;
  if (!settleMedia(s)) return StartupOutcome::End;
  if (loc.UserRoot == Platform::instance().programFolder() && !usesDataFloppy(loc.InstallMode))
    showMessage(ProgramFolderMessage, MsgButtons::Ok, MsgIcon::Exclamation);
  if (const auto& settle = startupLinks(s).settleWorkArea; settle && !settle(s))
    return StartupOutcome::End;
  clearAnswerCounts(AnswerCount(s));
  LoadExplanationMap(ExplanationMap(s));
  showSplash(s);
  // The counts are checked against the records at the first restore.
  (void)LoadAnswerCounts(AnswerCount(s), loc);
  setWindowPointer(g_splash, Pointer::Hourglass);
  g_splash->Timer1.setInterval(1000);
  return StartupOutcome::Continue;
}

}  // namespace

StartupLinks& startupLinks(Session& s) { return s.part<StartupLinks>(); }

StartupState& startupState(Session& s) { return s.part<StartupState>(); }

StartupOutcome Main(Session& s) {
  startupState(s) = {true, false, QDateTime::currentDateTime()};
  const StartupOutcome outcome = runMain(s);
  startupState(s).runningMain = false;
  return outcome;
}

QDateTime RunStarted(Session& s) { return startupState(s).runStarted; }

frmFirst* splashWindow() { return g_splash.data(); }

void closeSplash() {
  if (g_splash) g_splash->close();
}

bool FindUserRoot(Locations& places) {
  Platform& platform = Platform::instance();
  const QString documents = platform.documentsFolder();
  // A documents folder that does not exist yet (a new account) is made; one
  // that cannot be written is left as it is.
  if (isUsableFolder(documents) && !QFileInfo::exists(documents)) QDir().mkpath(documents);
  if (IsWritableFolder(documents)) {
    const QString root = resolvePath(documents, UserRootName);
    EnsureFolder(root);
    if (IsWritableFolder(root)) {
      places.UserRoot = root;
      return true;
    }
  }
  const QString program = platform.programFolder();
  if (IsWritableFolder(program)) {
    places.UserRoot = program;
    return true;
  }
  showMessage(QStringLiteral(" My Documents に書き込みができません。\rまた、") +
              QDir::toNativeSeparators(program) +
              QStringLiteral(" にも書き込めません。\rメーカーに連絡してください。"));
  places.UserRoot.clear();
  return false;
}

void EndProgram(Session& s) {
  if (startupState(s).runningMain) {
    startupState(s).endRequested = true;  // Main returns and the process ends cleanly
    return;
  }
  if (const auto& end = startupLinks(s).endProgram) {
    end();
    return;
  }
  std::exit(0);
}

void LoadExplanationMap(ExplanationTable& map) {
  if (!readExplanationMap(map)) showMessage(QStringLiteral("KvoData1 のファイルが有りません。"));
}

}  // namespace mk
