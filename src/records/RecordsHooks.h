#pragma once
// What the records need of the windows above them. The page and the main
// window set these when they load; an unset hook is skipped, so the records
// work (and are tested) without any window.

#include <QColor>
#include <QString>
#include <functional>

namespace mk {

struct RecordsHooks {
  // Show or hide the red "○" Label1(box) of the worksheet page.
  std::function<void(int box, bool shown)> showMark;
  // Give answer box `box` the keyboard focus when it is visible.
  std::function<void(int box)> focusBox;
  // Make answer boxes 0..lastBox visible.
  std::function<void(int lastBox)> showAnswerBoxes;
  // Show the worksheet page at left 0, top 0, 9500 twips wide.
  std::function<void()> placePage;
  // Whether a deletion left a blank that must be filled first (BlankPending).
  std::function<bool()> blankPending;
  // The "経過" button Command5: its background and its caption.
  std::function<void(QColor)> setProgressButtonColour;
  std::function<void(const QString&)> setProgressButtonCaption;
  // Open the all-correct notice frmMsg modally.
  std::function<void()> showAllCorrectNotice;
  // Request the closing of the main window (its closing sequence asks first).
  std::function<void()> closeMainWindow;
  // End the program at once, without the closing sequence (a key file missing).
  std::function<void()> endProgramNow;
  // Hourglass pointer over the screen (true) or the default pointer (false).
  std::function<void(bool busy)> setBusyPointer;
};

RecordsHooks& recordsHooks();

}  // namespace mk
