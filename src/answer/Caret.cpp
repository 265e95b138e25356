/*
 * Keeps the blinking caret and the mode indicator in step with the current box's cursor slot, both
 * driven by the session's CaretState. caretTick copies the cursor slot's geometry into the Draw
 * fields and refreshes the indicator. It then either erases the caret last shown or draws it anew,
 * recording it in the Shown fields. caretLine does both jobs, with white meaning erase.
 * CaretTakenOff lifts the caret off the box for its lifetime and redraws it from the Shown fields.
 */
#include "answer/Caret.h"

#include <algorithm>

#include "answer/AnswerModel.h"
#include "answer/BoxSurface.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "ui/Platform.h"
#include "ui/Session.h"
#include "ui/WorksheetView.h"

namespace mk {

namespace {

void caretLine(Session& s, QColor colour, std::int16_t x, std::int16_t y, std::int16_t height) {
  BoxSurface& surface = boxSurface(s, Answers(s).CurrentBox);
  // White selects erasing and any other colour draws; the pen returns to black either way, so
  // later drawing on the surface starts in black.
  if (colour == QColor(Qt::white))
    surface.eraseCaret(x, y, y + height);
  else
    surface.drawCaret(x, y, y + height, colour);
  surface.setColor(Qt::black);
}

void colourButtons(Session& s, QColor normal, QColor den, QColor num) {
  s.view().colourModeButtons(normal, den, num);
}

}  // namespace

CaretState& Caret(Session& s) { return s.part<CaretState>(); }

void EraseCaret(Session& s) {
  const CaretState& c = Caret(s);
  caretLine(s, Qt::white, c.CaretShownX, c.CaretShownY, c.CaretShownHeight);
}

void updateModeIndicator(Session& s) {
  CaretState& c = Caret(s);
  // The picture is reloaded only when the height changes; a height equal to ExponentHeight picks
  // the exponent image.
  if (c.CaretDrawHeight != c.ModePictureHeight) {
    const bool exponent = c.CaretDrawHeight == ExponentHeight;
    const QString file = Platform::instance().programFolder() +
                         (exponent ? QStringLiteral("/sisuu2.bmp") : QStringLiteral("/sisuu.bmp"));
    s.view().setExponentPicture(file);
    c.ModePictureHeight = c.CaretDrawHeight;
  }
  // The buttons are recoloured only when y differs from the last colouring.
  if (c.ModeShownY && *c.ModeShownY == c.CaretDrawY) return;
  const std::int16_t base = Answers(s).current().BoxBaseY;
  const std::int16_t y = c.CaretDrawY;
  const QColor on = ModeActiveColour;
  const QColor off = ModeInactiveColour;
  // The line the caret stands on, exponent or not, lights its button.
  if (const std::optional<EntryPosition> p = positionFromCaretY(y, base)) {
    switch (positionKind(*p)) {
      case PositionKind::Denominator:
        colourButtons(s, off, on, off);
        break;
      case PositionKind::Numerator:
        colourButtons(s, off, off, on);
        break;
      default:
        colourButtons(s, on, off, off);
        break;
    }
  }
  // A y that names no entry position leaves the buttons as they were, but it is still recorded, so
  // the same y is not looked up again.
  c.ModeShownY = y;
}

void caretTick(Session& s) {
  CaretState& c = Caret(s);
  if (!c.CaretActive) return;
  const AnswerBox& box = Answers(s).current();
  const int cursor = box.cursorSlot();
  c.CaretDrawX = box.CaretX[cursor];
  c.CaretDrawY = box.CaretY[cursor];
  c.CaretDrawHeight = box.CaretHeight[cursor];
  updateModeIndicator(s);
  if (!isPageVisible(s)) return;
  // The tick hides the caret when the timer is stopped or the caret is up, and shows it otherwise,
  // so ticks alternate while the timer runs.
  if (!s.view().caretTimerRunning() || !c.CaretHidden) {
    EraseCaret(s);
    c.CaretHidden = true;
    return;
  }
  caretLine(s, CaretColour, c.CaretDrawX, c.CaretDrawY, c.CaretDrawHeight);
  c.CaretShownX = c.CaretDrawX;
  c.CaretShownY = c.CaretDrawY;
  c.CaretShownHeight = c.CaretDrawHeight;
  c.CaretHidden = false;
}

void refreshCaret(Session& s) {
  s.view().stopCaretTimer();
  caretTick(s);
  s.view().startCaretTimer();
  caretTick(s);
}

CaretTakenOff::CaretTakenOff(Session& session) : m_session(session) {
  const CaretState& c = Caret(session);
  // There is nothing to take off unless a caret of positive height is currently drawn.
  if (!c.CaretActive || c.CaretHidden || c.CaretShownHeight <= 0) return;
  // Put back only a caret that was on the picture: a box drawn anew since the
  // last blink holds none, and one drawn back would stay there.
  const QImage before = boxSurface(session, Answers(session).CurrentBox).image();
  EraseCaret(session);
  // A changed image means the erase removed a caret, so only then does the destructor draw it
  // back.
  m_wasShown = boxSurface(session, Answers(session).CurrentBox).image() != before;
}

CaretTakenOff::~CaretTakenOff() {
  if (!m_wasShown) return;
  const CaretState& c = Caret(m_session);
  caretLine(m_session, CaretColour, c.CaretShownX, c.CaretShownY, c.CaretShownHeight);
}

}  // namespace mk
