#pragma once
// Painting an answer box from its laid-out glyphs onto its BoxSurface: black
// digits and letters, blue signs, each fraction glyph drawing its own piece of
// the fraction bar at y 0 and 1, in "ＭＳ 明朝" bold at each glyph's FontSize.

#include <QColor>
#include <QString>

namespace mk {

class Session;

inline const QString AnswerFontName = QStringLiteral("ＭＳ 明朝");

// Black for ASCII digits and the codes 65..122 (letters and the six between
// them), blue for everything else (signs, blanks, full-width characters).
QColor glyphColour(const QString& text);

// Each operation below takes the session whose boxes it draws.

// Draws box `box` (0..30) onto its BoxSurface: clears it, prints every glyph
// and draws the bar pieces. Draws whatever the page's visibility; no caret.
void drawBox(Session& session, int box);

// Lays out the current box of the answer model, then asks the page to give it
// the keyboard focus (WorksheetView::focusCurrentBox).
void layoutCurrentBox(Session& session);

// Draws the current box, refreshes the caret so it shows at once at the
// cursor, and asks the page for the focus (WorksheetView::focusCurrentBox). Does
// nothing at all while the page is hidden.
void drawCurrentBox(Session& session);

// Whether the worksheet page is shown (the view's answer): with no page
// installed nothing is drawn.
bool isPageVisible(Session& s);

}  // namespace mk
