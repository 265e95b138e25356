#pragma once
// The program's wiring: the main window is created when the splash timer
// asks for it, and every button and menu item of the windows is connected to
// the procedures of the parts below.

namespace mk {

class MDIForm1;
class Session;

// Sets start-up's loadMainWindow so that the splash timer creates, wires and
// shows the main window of `session`, which must outlive it. Called by main()
// before the start-up runs.
void installMainWindow(Session& session);

// The main window once loaded, else nullptr.
MDIForm1* mainWindow();

// Connects the buttons and menu items of `window` to their procedures.
// installMainWindow does this for the program's own window.
void wireMainWindow(MDIForm1& window);

}  // namespace mk
