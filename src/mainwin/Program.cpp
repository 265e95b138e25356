/*
 * Creates the one main window when start-up asks for it and connects its buttons and menu actions
 * to the session's procedures. installMainWindow must run before start-up: it first registers the
 * work-area settling, then sets loadMainWindow, whose closure creates, wires and shows the window.
 * Because the window is held by a QPointer and deletes itself on close, mainWindow() returns null
 * again once it is closed.
 */
#include "mainwin/Program.h"

#include <QPointer>

#include "editing/Keypad.h"
#include "editing/PageActions.h"
#include "explain/KenSa.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/PageCommands.h"
#include "mainwin/PagePrint.h"
#include "mainwin/frmAbout.h"
#include "page/Form1.h"
#include "records/Progress.h"
#include "records/RecordPaths.h"
#include "records/Reset.h"
#include "startup/Startup.h"
#include "ui/Screen.h"

namespace mk {

namespace {

// Cleared when the window is deleted on close, so a later loadMainWindow call can create a new
// one.
QPointer<MDIForm1> s_mainWindow;

void connectButtons(MDIForm1& w) {
  // The keypad panels: each button runs its own editing operation on the
  // window's worksheet.
  Session& session = w.worksheetSession();
  for (const KeypadButton& key : keypadButtons()) {
    const int command = key.command;
    // Keypad commands the window has no button for are skipped; the button is the connection's
    // context, so the connection ends with the button.
    if (QPushButton* b = w.button(command))
      QObject::connect(b, &QPushButton::clicked, b,
                       [&session, command] { keypadCommand(session, command); });
  }
  // The page button shows the page shown and opens the next (after page 3,
  // page 1 again).
  QObject::connect(w.button(mainwin::Page1Button), &QPushButton::clicked, &w, [&session, &w] {
    // Pages wrap through 1..PageCount: CurrentPage 1 gives 2, and a CurrentPage equal to PageCount
    // gives 1.
    w.showWorksheetPage(Answers(session).CurrentPage % PageCount + 1);
  });
  QObject::connect(w.button(mainwin::ProgressButton), &QPushButton::clicked, &w,
                   [&session] { ShowProgressStep(session); });
  QObject::connect(w.button(mainwin::ExitButton), &QPushButton::clicked, &w, &MDIForm1::close);
}

void connectMenus(MDIForm1& w) {
  Session& session = w.worksheetSession();
  QObject::connect(w.syokika, &QAction::triggered, &w, [&session] { resetPage(session); });
  QObject::connect(w.setPrinter, &QAction::triggered, &w,
                   [&session, &w] { setUpPrinter(session, &w); });
  QObject::connect(w.pri1, &QAction::triggered, &w,
                   [&session, &w] { printWorksheetPage(session, w.page()); });
  QObject::connect(w.subKensaku2, &QAction::triggered, &w,
                   [&session] { ShowExplanationIndex(session); });
  QObject::connect(w.ver11, &QAction::triggered, &w, [&w] {
    setScreenPointer(Pointer::Hourglass);
    showVersionWindow(&w);
    setScreenPointer(Pointer::Default);
  });
}

}  // namespace

void wireMainWindow(MDIForm1& window) {
  connectButtons(window);
  connectMenus(window);
}

MDIForm1* mainWindow() { return s_mainWindow.data(); }

void installMainWindow(Session& session) {
  // The work area of an unfinished run must be settled during start-up,
  // before the main window exists.
  installWorkAreaSettling(session);
  startupLinks(session).loadMainWindow = [&session] {
    // A second call leaves the existing window as it is.
    if (s_mainWindow) return;
    s_mainWindow = new MDIForm1(session);
    s_mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    wireMainWindow(*s_mainWindow);
    s_mainWindow->show();
  };
}

}  // namespace mk
