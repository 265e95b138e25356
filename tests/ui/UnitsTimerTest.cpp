/*
 * Checks the UI's unit helpers: twips converted at the logical DPI, colours packed blue-green-red,
 * the program's font names mapped to installed IPA faces, and UiTimer's one-shot use.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include "ui/UiTimer.h"
#include "ui/Units.h"

namespace mk {
namespace {

TEST(Units, TwipsFollowTheLogicalDpi) {
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  EXPECT_EQ(twipsToPixelsX(1440), qRound(dpi));
  EXPECT_EQ(twipsToPixelsX(0), 0);
  EXPECT_EQ(pixelsToTwipsX(qRound(dpi)), 1440);
  // A pixel round trip may miss 4335; integer division by 15 accepts any result from 4335 to 4349,
  // since 4335/15 is 289.
  EXPECT_EQ(pixelsToTwipsY(twipsToPixelsY(4335)) / 15, 4335 / 15);
}

TEST(Units, ColoursAreBlueGreenRed) {
  // The low byte is red and the third byte blue, so 0x00FF0000 is pure blue.
  EXPECT_EQ(bgr(0x00FF0000), QColor(0, 0, 255));
  EXPECT_EQ(bgr(0x000000FF), QColor(255, 0, 0));
  EXPECT_EQ(bgr(0x0080FF80), QColor(0x80, 0xFF, 0x80));
}

TEST(Units, ProgramFontsMapToJapaneseFaces) {
  installFontSubstitutions();
  const struct {
    const char16_t* name;
    const char* face;
  } cases[] = {
      {u"ＭＳ Ｐ明朝", "IPAPMincho"},
      {u"ＭＳ 明朝", "IPAMincho"},
      {u"ＭＳ Ｐゴシック", "IPAPGothic"},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromUtf16(c.name);
    SCOPED_TRACE(name.toStdString());
    const QFont font = programFont(name, 14.25, true);
    EXPECT_EQ(font.family(), name);  // the program keeps its names
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 14.25);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(QFont::substitutes(name).value(0), QString::fromLatin1(c.face).toLower());
    const QString shown = QFontInfo(font).family();
    EXPECT_TRUE(shown.startsWith("IPA")) << shown.toStdString();
  }
}

TEST(UiTimer, ZeroStopsAndTestsFireWithoutWaiting) {
  UiTimer timer;
  int ticks = 0;
  timer.onTimeout([&] {
    ++ticks;
    timer.setInterval(0);  // one-shot, as the splash uses it
  });
  // A zero interval means stopped, so the first fire returns false; the tick sets the interval to
  // 0, so the third fire does nothing and ticks stays 1.
  EXPECT_FALSE(timer.fireForTest());
  timer.setInterval(1000);
  EXPECT_TRUE(timer.isRunning());
  EXPECT_TRUE(timer.fireForTest());
  EXPECT_FALSE(timer.fireForTest());
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace mk
