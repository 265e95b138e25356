#pragma once
// What the worksheet page asks of the parts of the program above it (the main
// window, the records, the explanations, the keyboard handling). The main
// window's wiring sets these; an unset hook is skipped, so the page works on
// its own in tests.

#include <QString>
#include <functional>

class QKeyEvent;

namespace mk {

struct PageHooks {
  // The page timer's tick: the first restore of the page after start-up.
  // Returns true when the page timer is to stop.
  std::function<bool()> firstRestore;
  // A link area was clicked: open the explanation document of that name
  // ("F15_1_3.rtf").
  std::function<void(const QString& document)> openExplanation;
  // Whether the explanation index window is visible; unset counts as hidden.
  std::function<bool()> explanationIndexVisible;
  // Keys arriving in answer box `box`, after the page has seen them: key down
  // for every key (auto-repeats included), key press for every key that
  // produces a character or is Enter, Tab or Esc, key up when the key is
  // released (not for auto-repeats).
  std::function<void(int box, const QKeyEvent&event)> boxKeyDown, boxKeyPress, boxKeyUp;
};

PageHooks& pageHooks();

// The explanation document that link area `area` (0..16) of page `page`
// opens: "F15_" + page + "_" + (area + 1) + ".rtf".
QString explanationDocument(int page, int area);

}  // namespace mk
