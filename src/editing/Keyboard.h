#pragma once
// The keys of an answer box. Three routes, each given the index of the box the
// event arrived in:
//   key down  — any key: a box whose caret was stopped is selected again first;
//   key press — characters: Enter submits, printable ASCII is typed (A→a,
//               "*"→"×", "/"→"÷"), "," shows a warning, space, Esc, Tab and
//               control characters are ignored. What a Japanese input method
//               delivers is taken as the ASCII key it stands for (full-width
//               forms, "ー" "−" "‐" as "-", "、" as ","), "×" and "÷" as
//               themselves; anything else beyond ASCII is ignored;
//   key up    — ← → ↑ ↓ (entry positions with Shift or Ctrl), Insert, F6,
//               Backspace. Shift or Ctrl counts when it was held at the
//               key's press or at its release.
// The boxes take raw keys: an input method is not enabled on them, so a
// student with the Japanese IME switched on still types digits and signs.
// Text an input method commits anyway goes through the key-press route.

#include <Qt>
#include <array>

class QKeyEvent;

namespace mk {

// The keyboard's state in the session.
struct KeyboardState {
  // Whether Shift and Ctrl were held at the last key event the page saw. The
  // page records them from its key preview, before the box sees the key.
  bool ShiftHeld = false;
  bool CtrlHeld = false;
  // Whether Shift or Ctrl was held while each arrow (and Insert) went down. A
  // quick typist often lets Shift go a moment before the arrow; the arrow
  // acts on its release, so the modifier counts when it was held at either end.
  struct ModifiedKey {
    int qtKey;
    bool heldAtKeyDown;
  };
  std::array<ModifiedKey, 5> ModifiedKeys = {{{Qt::Key_Left, false},
                                              {Qt::Key_Right, false},
                                              {Qt::Key_Up, false},
                                              {Qt::Key_Down, false},
                                              {Qt::Key_Insert, false}}};
};

class Session;

// The keyboard's state of a session.
KeyboardState& keyboardState(Session& session);

// Every route takes the session whose answer boxes the key arrived in.

// The page's key preview (key down and key up): records ShiftHeld and CtrlHeld.
void recordKeyModifiers(Session& session, Qt::KeyboardModifiers modifiers);

// Any key going down in box `index` (a Qt key code); remembers for the arrows
// and Insert whether Shift or Ctrl was held, so that their release still acts
// as Shift+arrow when Shift was let go first. The routes act on the current
// box: `index` names the box the key arrived in, which the page has made
// current before handing the key on (the first key after set-up activates
// it there), so they do not need it. It stays in the routes' signatures
// because every key handler of the page passes its box alike.
void answerKeyDown(Session& session, int index, int qtKey = 0, bool autoRepeat = false);
// One character code as a key press delivers it (Enter is 13).
void answerKeyPress(Session& session, int index, int code);
// A released key, as a Qt key code (Qt::Key_Left …).
void answerKeyUp(Session& session, int index, int qtKey);

// The same routes fed from Qt key events of answer box `index`: the press
// route reads Enter from the key and characters from the event's text; the
// key-up route reads the key (auto-repeated releases are skipped).
void answerKeyPressEvent(Session& session, int index, const QKeyEvent& event);
void answerKeyUpEvent(Session& session, int index, const QKeyEvent& event);

// All three routes for one event: a press runs key down and key press, a
// release key up. Returns whether the event was a key event.
bool answerKeyEvent(Session& session, int index, const QKeyEvent& event);

}  // namespace mk
