#include "answer/Drawing.h"

#include <algorithm>
#include <cstdint>

#include "answer/AnswerModel.h"
#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Layout.h"
#include "ui/Session.h"
#include "ui/Units.h"
#include "ui/WorksheetView.h"

namespace mk {

bool isPageVisible(Session& s) { return s.view().pageVisible(); }

namespace {

const QColor SignColour = SignalBlue;

// The first character's code as a signed 16-bit number, as the colour and
// shift rules read it: characters from U+8000 up count as negative.
int leadCode(const QString& text) {
  return text.isEmpty() ? 0 : static_cast<std::int16_t>(text.at(0).unicode());
}

void drawGlyph(BoxSurface& surface, const Glyph& g) {
  if (!g.Text.isEmpty()) {
    const int c = leadCode(g.Text);
    const bool comma = g.Text == QStringLiteral("|");
    // Wide signs ("×", "÷", "{", "≧" …) are full-width in the font and start
    // 8 units left of their 26-unit cell so they sit centred on it.
    const int x = (c > 122 && !comma) ? g.X - 8 : g.X;
    surface.setColor(glyphColour(g.Text));
    surface.setFont(AnswerFontName, true, g.FontSize);
    surface.printText(x, g.Y, comma ? QStringLiteral(",") : g.Text);
    surface.setColor(Qt::black);
  }
  if (g.Kind == PositionKind::Numerator || g.Kind == PositionKind::Denominator) {
    // Every fraction glyph draws its own piece of the bar, two units thick, so
    // the bar spans the wider of numerator and denominator.
    surface.drawLine(g.X, 0, g.X + g.Width, 0);
    surface.drawLine(g.X, 1, g.X + g.Width, 1);
  }
}

}  // namespace

QColor glyphColour(const QString& text) {
  const int c = leadCode(text);
  const bool dark = (c >= 48 && c <= 57) || (c >= 65 && c <= 122);
  return dark ? QColor(Qt::black) : SignColour;
}

void drawBox(Session& s, int box) {
  if (box < 0 || box >= BoxCount) return;
  const AnswerBox& b = Answers(s).Boxes[box];
  BoxSurface& surface = boxSurface(s, box);
  surface.clear();
  surface.setColor(Qt::black);
  surface.setFont(AnswerFontName, true, 16);
  const int count = b.glyphCount();
  const BoxSurface::Batch batch(surface);
  for (int i = 0; i < count; ++i) drawGlyph(surface, b.Glyphs[i]);
}

void layoutCurrentBox(Session& s) {
  AnswerModel& model = Answers(s);
  // A layout run starts every box's fraction count afresh, not only the current one's.
  for (AnswerBox& b : model.Boxes) b.FractionNo = 0;
  layoutBox(model.current());
  s.view().focusCurrentBox();
}

void drawCurrentBox(Session& s) {
  if (!isPageVisible(s)) return;
  AnswerModel& model = Answers(s);
  drawBox(s, model.CurrentBox);
  refreshCaret(s);
  s.view().focusCurrentBox();
}

}  // namespace mk
