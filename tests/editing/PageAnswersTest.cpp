// Every accepted answer of the page can be typed with the keypad alone and
// with the keyboard alone, and becomes the glyphs the notation describes.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>

#include "EditingFixture.h"
#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "editing/Keypad.h"
#include "support/TestSupport.h"

namespace mk::test {
namespace {

struct Want {
  QString text;
  PositionKind kind;
  bool exponent;
};

// The content file's notation: \frac{numerator}{denominator}, ^x or ^{...} for
// raised glyphs, every other character one glyph.
std::vector<Want> parseNotation(const QString& s) {
  std::vector<Want> out;
  auto group = [&](int& i) {  // one character or a {...} group
    QString g;
    if (s[i] == QLatin1Char('{')) {
      const int close = s.indexOf(QLatin1Char('}'), i);
      g = s.mid(i + 1, close - i - 1);
      i = close + 1;
    } else {
      g = s[i++];
    }
    return g;
  };
  for (int i = 0; i < s.size();) {
    // Skipping five characters leaves i on the opening brace, so group() reads the braced
    // numerator. For "\frac{1}{2}", i goes to 5 and yields "1", then to 8 and yields "2", ending
    // at 11.
    if (s.mid(i, 6) == QStringLiteral("\\frac{")) {
      i += 5;
      const QString num = group(i);
      const QString den = group(i);
      // Denominator glyphs come before numerator glyphs, so "\frac{1}{2}" becomes "2/d 1/n". This
      // is the order in which the glyphs are expected to be entered and described.
      for (QChar c : den) out.push_back({c, PositionKind::Denominator, false});
      for (QChar c : num) out.push_back({c, PositionKind::Numerator, false});
    } else if (s[i] == QLatin1Char('^')) {
      ++i;
      // Every character of the group becomes its own raised Normal glyph: "^{23}" gives two raised
      // glyphs, while "^23" raises only the 2.
      for (QChar c : group(i)) out.push_back({c, PositionKind::Normal, true});
    } else {
      out.push_back({s[i++], PositionKind::Normal, false});
    }
  }
  return out;
}

// Builds the same token form that describe(current()) is compared against: a raised glyph gets a
// leading "^", and fraction glyphs get "/d" or "/n". If either side changes its format, every case
// fails.
QString describeWanted(const std::vector<Want>& glyphs) {
  QStringList tokens;
  for (const Want& g : glyphs) {
    QString t = g.text;
    if (g.exponent) t.prepend(QLatin1Char('^'));
    if (g.kind == PositionKind::Denominator) t += QStringLiteral("/d");
    if (g.kind == PositionKind::Numerator) t += QStringLiteral("/n");
    tokens << t;
  }
  return tokens.join(QLatin1Char(' '));
}

// The entry operations a student uses before each glyph: the keypad's
// 普通/分母/分子/exponent, or Shift+→, Shift+↓, Shift+↑ and F6.
enum class Step { Normal, Denominator, Numerator, Exponent };

// For each glyph, lists the mode switches needed before it. Only changes are emitted. For 2/d,
// 1/n, ^3 the steps are [Denominator], [Numerator], then [Normal, Exponent].
std::vector<std::pair<std::vector<Step>, QString>> plan(const std::vector<Want>& glyphs) {
  std::vector<std::pair<std::vector<Step>, QString>> out;
  PositionKind kind = PositionKind::Normal;
  bool raised = false;
  for (const Want& g : glyphs) {
    std::vector<Step> steps;
    if (g.kind != kind) {
      steps.push_back(g.kind == PositionKind::Denominator ? Step::Denominator
                      : g.kind == PositionKind::Numerator ? Step::Numerator
                                                          : Step::Normal);
      kind = g.kind;
      // A change of position kind is taken to end exponent mode, so a raised glyph right after a
      // kind switch also gets an Exponent step.
      raised = false;
    }
    if (g.exponent != raised) {
      steps.push_back(Step::Exponent);
      raised = g.exponent;
    }
    out.push_back({steps, g.text});
  }
  return out;
}

class PageAnswersTest : public EditingTest {
 protected:
  // Sends a press and then a release. The modifiers are recorded before each event so that the
  // session's modifier state matches the event it receives.
  void keyStroke(int box, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    recordKeyModifiers(session(), press.modifiers());
    answerKeyEvent(session(), box, press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    recordKeyModifiers(session(), release.modifiers());
    answerKeyEvent(session(), box, release);
  }
  void withKeypad(const std::vector<Want>& glyphs) {
    for (const auto& [steps, text] : plan(glyphs)) {
      for (Step s : steps) {
        if (s == Step::Exponent) keypadCommand(session(), 42);
        if (s == Step::Normal) keypadPressed(session(), QStringLiteral("普通"));
        if (s == Step::Denominator) keypadPressed(session(), QStringLiteral("分母"));
        if (s == Step::Numerator) keypadPressed(session(), QStringLiteral("分子"));
      }
      keypadPressed(session(), text);
    }
  }
  void withKeyboard(int box, const std::vector<Want>& glyphs) {
    for (const auto& [steps, text] : plan(glyphs)) {
      for (Step s : steps) {
        if (s == Step::Exponent) keyStroke(box, Qt::Key_F6, Qt::NoModifier, {});
        if (s == Step::Normal) keyStroke(box, Qt::Key_Right, Qt::ShiftModifier, {});
        if (s == Step::Denominator) keyStroke(box, Qt::Key_Down, Qt::ShiftModifier, {});
        if (s == Step::Numerator) keyStroke(box, Qt::Key_Up, Qt::ShiftModifier, {});
      }
      QString typed = text;
      // The keyboard types ASCII "*" and "/". The expected description still holds "×" and "÷", so
      // keyboard entry must turn them into those glyphs.
      if (typed == QStringLiteral("×")) typed = QStringLiteral("*");
      if (typed == QStringLiteral("÷")) typed = QStringLiteral("/");
      // Key code 0 with only text: the glyph arrives through the event's text, not through a key
      // code.
      keyStroke(box, 0, Qt::NoModifier, typed);
    }
  }
};

TEST_F(PageAnswersTest, EveryAcceptedAnswerCanBeTypedBothWays) {
  QFile file(sourcePath(QStringLiteral("content/page1.json")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray boxes = QJsonDocument::fromJson(file.readAll()).object()["boxes"].toArray();
  // The page must still have its 24 boxes; otherwise the content file and this test have drifted
  // apart.
  ASSERT_EQ(boxes.size(), 24);
  int typed = 0;
  for (const QJsonValue& entry : boxes) {
    const int box = entry.toObject()["box"].toInt();
    for (const QJsonValue& accepted : entry.toObject()["accepted"].toArray()) {
      const std::vector<Want> want = parseNotation(accepted.toString());
      SCOPED_TRACE(QStringLiteral("box %1: %2").arg(box).arg(accepted.toString()).toStdString());
      for (bool keypad : {true, false}) {
        // Resets the fixture for every answer and each entry way, so no run inherits a box, mode
        // or message from the one before it.
        SetUp();
        select(box);
        keypad ? withKeypad(want) : withKeyboard(box, want);
        EXPECT_EQ(describe(current()), describeWanted(want)) << (keypad ? "keypad" : "keyboard");
        // Typing an accepted answer must not raise any message; any texts shown are joined into
        // the failure output.
        EXPECT_TRUE(script->texts().isEmpty()) << script->texts().join(u'|').toStdString();
        EXPECT_EQ(invariantProblem(current()), QString());
        ++typed;
      }
    }
  }
  // Each answer is typed twice, so more than 48 entries means more than 24 accepted answers were
  // exercised.
  EXPECT_GT(typed, 48);
}

}  // namespace
}  // namespace mk::test
