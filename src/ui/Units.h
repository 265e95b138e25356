#pragma once
// Twips, colours and fonts as the program writes them.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

namespace mk {

// 1440 twips per inch; pixels follow the screen's logical DPI.
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);

// A place given in twips (left, top, width, height) as a widget rectangle in
// pixels. Both edges are converted, so elements that touch in twips touch on
// screen. The one conversion of places for every window.
QRect twipsRect(int left, int top, int width, int height);

// Colours are written &H00BBGGRR& (blue, green, red bytes).
QColor bgr(unsigned value);

// The program's two signal colours: the light yellow of a lit button or of the
// entry mode in force (&H00C0FFFF&), and the blue of signs, headings and the
// caret (&H00FF0000&).
inline const QColor LitYellow{0xFF, 0xFF, 0xC0};
inline const QColor SignalBlue{0x00, 0x00, 0xFF};

// A font by the program's own name ("ＭＳ Ｐ明朝", "ＭＳ 明朝", "ＭＳ Ｐゴシック"),
// which font substitution maps to an installed Japanese face. Size in points.
QFont programFont(const QString& name, double points, bool bold = false);

// Registers the substitutions; called once when the application starts.
void installFontSubstitutions();

}  // namespace mk
