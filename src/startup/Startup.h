#pragma once
// The program's start-up: one instance only, the user root, the student
// number, the content source and the data medium, the student's folder, the
// status tables and the splash, whose timer then loads the main window.

#include <QDateTime>
#include <functional>

#include "startup/StatusFiles.h"

namespace mk {

class frmFirst;
class Session;
struct Locations;

enum class StartupOutcome {
  Continue,  // the splash is up; run the event loop
  End,       // the program ends now: no window is open
};

// Runs the start-up. On End the caller returns from main at once.
StartupOutcome Main(Session& session);

// When Main began the run of `session`: a temporary file that is older was
// left by an earlier run, killed while it wrote.
QDateTime RunStarted(Session& session);

// What the start-up of a session calls above itself, set by the session's
// owner before Main runs: the program's main() (installMainWindow), or a test.
struct StartupLinks {
  // Loads the main window; called once by the splash timer, 1000 ms after
  // Main. Unset, the splash tick does nothing.
  std::function<void()> loadMainWindow;
  // Settles the work area once the student's folder is confirmed and before
  // the answer counts are read: what killed runs left half-written goes, and
  // what an unfinished run left there goes to its owner first. False when the
  // work area cannot be used; the program then ends. Unset, nothing happens.
  std::function<bool(Session&)> settleWorkArea;
  // Shows the student-number dialog modally and returns when it closes,
  // leaving the number in StudentNumber. Unset, frmUsName is shown.
  std::function<void()> askStudentNumber;
  // Ends the program at once (install configuration missing, no answer key).
  // Unset, the process exits.
  std::function<void()> endProgram;
};
StartupLinks& startupLinks(Session& session);

// The splash while it is loaded, else nullptr.
frmFirst* splashWindow();

// Closes the splash (the page's first restore and the exit call it); nothing
// happens when it is not loaded.
void closeSplash();

// Sets UserRoot: documents folder + "/KvoSoft1" (both created when missing),
// else the program folder when the documents folder cannot be written; else
// tells the user that neither is writable and returns false: the program must
// not start a run whose answers could go nowhere.
bool FindUserRoot(Locations& places);

// Called when the program must end at once (install configuration missing):
// Main returns End when it is running, else the session's endProgram link
// runs, else the process exits.
void EndProgram(Session& s);

// Reads the explanation map (readExplanationMap); tells the user when its
// file is missing.
void LoadExplanationMap(ExplanationTable& map);

}  // namespace mk
