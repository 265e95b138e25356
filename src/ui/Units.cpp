/*
 * Converts between twips and pixels at the primary screen's logical DPI, unpacks BGR colour
 * numbers into QColor, and maps the program's font names to installed Japanese faces through Qt's
 * font substitution table.
 */
#include "ui/Units.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace mk {

namespace {

constexpr double TwipsPerInch = 1440.0;

// Without a primary screen, both axes use 96 DPI.
double dpiX() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Rounds to the nearest pixel: 1575 twips at 96 DPI is 1575 × 96 / 1440 = 105 pixels.
int toPixels(int twips, double dpi) {
  return static_cast<int>(std::lround(twips * dpi / TwipsPerInch));
}
int toTwips(int pixels, double dpi) {
  return static_cast<int>(std::lround(pixels * TwipsPerInch / dpi));
}

}  // namespace

int twipsToPixelsX(int twips) { return toPixels(twips, dpiX()); }
int twipsToPixelsY(int twips) { return toPixels(twips, dpiY()); }
int pixelsToTwipsX(int pixels) { return toTwips(pixels, dpiX()); }
int pixelsToTwipsY(int pixels) { return toTwips(pixels, dpiY()); }

QRect twipsRect(int left, int top, int width, int height) {
  // Width and height come from the converted right and bottom edges rather than from converting
  // the sizes, so rounding never opens a gap between neighbours.
  const int x = twipsToPixelsX(left), y = twipsToPixelsY(top);
  return QRect(x, y, twipsToPixelsX(left + width) - x, twipsToPixelsY(top + height) - y);
}

// The low byte is red: 0x00C0FFFF gives red 0xFF, green 0xFF and blue 0xC0.
QColor bgr(unsigned value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

QFont programFont(const QString& name, double points, bool bold) {
  QFont font(name);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void installFontSubstitutions() {
  // Any installed face that covers Japanese, for a machine without the IPA fonts.
  QStringList japanese;
  // Families whose names start with '@' are left out of the fallback list.
  for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese))
    if (!family.startsWith(QLatin1Char('@'))) japanese << family;

  const struct {
    const char16_t* name;
    QStringList faces;
  } substitutions[] = {
      {u"ＭＳ Ｐ明朝", {"IPAPMincho", "IPA P明朝", "IPAMincho", "IPA明朝"}},
      {u"ＭＳ 明朝", {"IPAMincho", "IPA明朝", "IPAPMincho", "IPA P明朝"}},
      {u"ＭＳ Ｐゴシック", {"IPAPGothic", "IPA Pゴシック", "IPAGothic", "IPAゴシック"}},
      {u"ＭＳ ゴシック", {"IPAGothic", "IPAゴシック", "IPAPGothic", "IPA Pゴシック"}},
  };
  for (const auto& substitution : substitutions) {
    const QString name = QString::fromUtf16(substitution.name);
    // Removing first keeps a second call from appending the faces again; the IPA names are tried
    // before any other Japanese face.
    QFont::removeSubstitutions(name);
    QFont::insertSubstitutions(name, substitution.faces + japanese);
  }
}

}  // namespace mk
