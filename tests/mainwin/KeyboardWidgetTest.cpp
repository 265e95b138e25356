// The keyboard on the real windows: the program started in a temporary
// machine, its main window loaded and wired as the splash timer does it, the
// page restored, and keys typed with QTest into the answer box that has the
// keyboard focus.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "editing/Editing.h"
#include "editing/Keyboard.h"
#include "mainwin/ExitFixture.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/Program.h"
#include "page/Form1.h"
#include "records/RecordPaths.h"
#include "support/TestSupport.h"
#include "ui/Units.h"

namespace mk::test {
namespace {

const QString CommaWarning = QStringLiteral("カンマ「,」　と　点「.」　をまちがえないでください。");
const QString NumToDen = QStringLiteral("分子から分母への移動は出来ません。書き直して下さい。");

// One stroke: the characters of `chars` typed one by one, one key with its
// modifiers (QTest presses and releases the modifiers around it), or a mouse
// click on a keypad button of the main window.
struct Stroke {
  QString chars;
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  const char* button = nullptr;
};

Stroke typed(const char* chars) { return {QString::fromUtf8(chars)}; }
Stroke key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { return {{}, k, mods}; }
Stroke button(const char* name) { return {{}, Qt::Key_unknown, Qt::NoModifier, name}; }

// Glyphs as tokens: the text, "^" in front of a raised glyph, "/d" or "/n"
// behind a denominator or numerator glyph: minus two thirds is "- 3/d 2/n".
QString describe(const AnswerBox& b) {
  QStringList tokens;
  for (int i = 0; i < b.GlyphCount; ++i) {
    const Glyph& g = b.Glyphs[i];
    QString t = g.Text;
    if (g.Exponent) t.prepend(QLatin1Char('^'));
    if (g.Kind == PositionKind::Denominator) t += QStringLiteral("/d");
    if (g.Kind == PositionKind::Numerator) t += QStringLiteral("/n");
    tokens << t;
  }
  return tokens.join(QLatin1Char(' '));
}

class KeyboardWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installFontSubstitutions(); }
  void SetUp() override { startProgram(); }
  void TearDown() override { stopProgram(); }

  // Start-up for student 5 in a fresh temporary machine, the main window
  // loaded as the splash timer loads it, and the page's first restore.
  void startProgram() {
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    scene = std::make_unique<Scene>(dir->path(), false);
    platform = std::make_unique<PlatformOverride>(scene->platform);
    Session& worksheet = freshProcess();
    script.reset();
    script = std::make_unique<MessageScript>();
    startupLinks(worksheet).askStudentNumber = [&worksheet] {
      locations(worksheet).StudentNumber = QStringLiteral("5");
    };
    installMainWindow(worksheet);
    ASSERT_EQ(Main(worksheet), StartupOutcome::Continue);
    startupLinks(worksheet).loadMainWindow();
    window = mainWindow();
    ASSERT_NE(window, nullptr);
    page = window->page();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(page->Timer1.fireForTest());
    ASSERT_TRUE(Records(session()).FirstRestoreDone);
    script.reset();
    script = std::make_unique<MessageScript>();  // only the messages of the keys
  }

  void stopProgram() {
    delete mainWindow();  // without the closing sequence: nothing is saved
    closeSplash();
    script.reset();
    platform.reset();
    scene.reset();
    dir.reset();
    editingState(session()) = EditingState{};
  }

  void restartProgram() {
    stopProgram();
    startProgram();
  }

  // A click on answer box `box`, as the student selects it.
  void clickBox(int box) {
    QTest::mouseClick(page->Picture1[box], Qt::LeftButton);
    ASSERT_EQ(Answers(session()).CurrentBox, box);
  }

  // The strokes go to the widget with the keyboard focus, which must be an
  // answer box of the page.
  void strike(const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
      if (s.button) {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(s.button));
        ASSERT_NE(b, nullptr) << s.button;
        QTest::mouseClick(b, Qt::LeftButton);
        continue;
      }
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      ASSERT_EQ(target->parentWidget(), page) << target->objectName().toStdString();
      if (s.key == Qt::Key_unknown)
        QTest::keyClicks(target, s.chars);
      else
        QTest::keyClick(target, s.key, s.mods);
    }
  }

  QString record(int box, int n) const {
    return recordPath(locations(session()).UserRoot, 1, box, n);
  }
  bool markShown(int box) const { return !page->Label1[box]->isHidden(); }

  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<PlatformOverride> platform;
  std::unique_ptr<MessageScript> script;
  MDIForm1* window = nullptr;
  page::Form1* page = nullptr;
};

TEST_F(KeyboardWidgetTest, KeysTypedIntoTheFocusedBoxReachTheAnswer) {
  struct Row {
    const char* name;
    int box;  // clicked first
    std::vector<Stroke> strokes;
    int endBox;          // current and focused at the end
    const char* glyphs;  // of endBox
    std::vector<QString> messages = {};
  };
  const auto Shift = Qt::ShiftModifier, Ctrl = Qt::ControlModifier;
  const std::vector<Row> rows = {
      {"capital letters are entered in lower case", 9, {typed("AXz")}, 9, "a x z"},
      {"* is the times sign and / the division sign", 9, {typed("2*3/4")}, 9, "2 × 3 ÷ 4"},
      {"a comma warns and types nothing", 9, {typed("2,5")}, 9, "2 5", {CommaWarning}},
      {"a space types nothing", 9, {typed("2 5")}, 9, "2 5"},
      {"Esc and Tab type nothing and keep the focus",
       9,
       {typed("2"), key(Qt::Key_Escape), key(Qt::Key_Tab), typed("5")},
       9,
       "2 5"},
      {"Shift+↓ and Shift+↑ write a fraction where fractions are allowed",
       20,
       {typed("-"), key(Qt::Key_Down, Shift), typed("3"), key(Qt::Key_Up, Shift), typed("2")},
       20,
       "- 3/d 2/n"},
      {"Ctrl+↓ and Ctrl+↑ too",
       20,
       {key(Qt::Key_Down, Ctrl), typed("3"), key(Qt::Key_Up, Ctrl), typed("2")},
       20,
       "3/d 2/n"},
      {"Shift+↑ where fractions are not allowed does nothing",
       9,
       {typed("1"), key(Qt::Key_Up, Shift), typed("2")},
       9,
       "1 2"},
      {"Shift+↓ after a numerator is refused with its message",
       20,
       {key(Qt::Key_Down, Shift), typed("3"), key(Qt::Key_Up, Shift), typed("2"),
        key(Qt::Key_Down, Shift), typed("5")},
       20,
       "3/d 2/n 5/n",
       {NumToDen}},
      {"Shift+→ closes the fraction",
       20,
       {key(Qt::Key_Down, Shift), typed("3"), key(Qt::Key_Up, Shift), typed("2"),
        key(Qt::Key_Right, Shift), typed("+")},
       20,
       "3/d 2/n +"},
      {"↑ alone selects the box above, which takes the keys",
       9,
       {typed("1"), key(Qt::Key_Up), typed("7")},
       8,
       "7"},
      {"↓ alone selects the box below", 9, {key(Qt::Key_Down), typed("7")}, 10, "7"},
      {"← in an empty box selects the box before", 9, {key(Qt::Key_Left), typed("7")}, 8, "7"},
      {"→ in an empty box selects the box after", 9, {key(Qt::Key_Right), typed("7")}, 10, "7"},
      {"keypad buttons leave the keys in the box",
       20,
       {typed("-"), button("Command40"), typed("3"), button("Command41"), typed("2"),
        button("Command58"), button("Command39"), typed("+1")},
       20,
       "- 3/d 2/n + 1"},
      {"Insert alone does nothing", 9, {typed("x"), key(Qt::Key_Insert), typed("2")}, 9, "x 2"},
      {"Shift+Insert raises the next glyph",
       9,
       {typed("x"), key(Qt::Key_Insert, Shift), typed("2")},
       9,
       "x ^2"},
      {"Ctrl+Insert raises it too",
       9,
       {typed("x"), key(Qt::Key_Insert, Ctrl), typed("2")},
       9,
       "x ^2"},
      {"F6 raises the next glyph and F6 again lowers",
       9,
       {typed("x"), key(Qt::Key_F6), typed("2"), key(Qt::Key_F6), typed("+")},
       9,
       "x ^2 +"},
      {"Backspace deletes the glyph before the cursor",
       9,
       {typed("123"), key(Qt::Key_Backspace)},
       9,
       "1 2"},
      {"Shift+Backspace deletes it too",
       9,
       {typed("123"), key(Qt::Key_Backspace, Shift), key(Qt::Key_Backspace, Shift)},
       9,
       "1"},
      {"← then a key inserts in the middle",
       9,
       {typed("13"), key(Qt::Key_Left), typed("2")},
       9,
       "1 2 3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    restartProgram();
    clickBox(row.box);
    strike(row.strokes);
    EXPECT_EQ(Answers(session()).CurrentBox, row.endBox);
    EXPECT_EQ(QApplication::focusWidget(), page->Picture1[row.endBox]);
    EXPECT_EQ(describe(Answers(session()).Boxes[row.endBox]).toStdString(), row.glyphs);
    EXPECT_EQ(script->texts(), QStringList(row.messages.begin(), row.messages.end()));
  }
}

TEST_F(KeyboardWidgetTest, BoxesTakeRawKeysWithAnInputMethodOn) {
  for (int box = 0; box < page::AnswerBoxCount; ++box) {
    SCOPED_TRACE(box);
    EXPECT_FALSE(page->Picture1[box]->testAttribute(Qt::WA_InputMethodEnabled));
  }
  clickBox(9);
  // The platform asks the focus object before it lets an input method compose
  // keys; the answer box says no, so the keys arrive as they are typed.
  ASSERT_EQ(QGuiApplication::focusObject(), page->Picture1[9]);
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QApplication::sendEvent(QGuiApplication::focusObject(), &query);
  EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());

  // A digit that arrives as a raw key event with its text is typed.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QApplication::sendEvent(page->Picture1[9], &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QApplication::sendEvent(page->Picture1[9], &release);
  // Through the window too, as the platform delivers keys to the focus.
  QTest::keyClick(window->windowHandle(), Qt::Key_Minus, Qt::NoModifier);
  EXPECT_EQ(describe(Answers(session()).Boxes[9]), QStringLiteral("5 -"));
}

// With the input method on, a Japanese keyboard gives full-width forms and
// Japanese marks, as key events with that text or as committed text. Both
// reach the box as the ASCII keys they stand for.
TEST_F(KeyboardWidgetTest, JapaneseInputReachesTheBoxAsTheKeysItStandsFor) {
  struct Row {
    const char* name;
    const char* text;
    const char* glyphs;
    std::vector<QString> messages = {};
  };
  const std::vector<Row> rows = {
      {"long-vowel mark and full-width digits", "ー１２", "- 1 2"},
      {"full-width signs and point", "＋３．５－（２）", "+ 3 . 5 - ( 2 )"},
      {"minus sign and hyphen", "−1‐2", "- 1 - 2"},
      {"times and divide as themselves", "2×3÷4", "2 × 3 ÷ 4"},
      {"full-width asterisk and slash", "2＊3／4", "2 × 3 ÷ 4"},
      {"full-width letters in lower case", "ｘ＋Ａ＝＜＞", "x + a = < >"},
      {"full-width comma warns", "1，", "1", {CommaWarning}},
      {"ideographic comma warns", "1、", "1", {CommaWarning}},
      {"other Japanese text is ignored", "あ1。ア　", "1"},
  };
  for (const bool committed : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (committed ? " (committed text)" : " (key events)"));
      restartProgram();
      clickBox(9);
      QWidget* target = page->Picture1[9];
      const QString text = QString::fromUtf8(row.text);
      for (const QChar ch : text) {
        if (committed) {
          QInputMethodEvent commit;
          commit.setCommitString(QString(ch));
          QApplication::sendEvent(target, &commit);
        } else {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
          QApplication::sendEvent(target, &press);
          QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
          QApplication::sendEvent(target, &release);
        }
      }
      EXPECT_EQ(describe(Answers(session()).Boxes[9]).toStdString(), row.glyphs);
      EXPECT_EQ(script->texts(), QStringList(row.messages.begin(), row.messages.end()));
    }
  }
}

TEST_F(KeyboardWidgetTest, EnterSubmitsTheAnswerIntoANewRecordAndMovesOn) {
  clickBox(9);  // (-5)+(+8)
  strike({typed("3"), key(Qt::Key_Return)});
  EXPECT_TRUE(QFile::exists(record(9, 1)));
  EXPECT_FALSE(QFile::exists(record(9, 2)));
  EXPECT_TRUE(markShown(9));
  EXPECT_EQ(Answers(session()).CurrentBox, 10);
  EXPECT_EQ(QApplication::focusWidget(), page->Picture1[10]);

  // The keypad's Enter submits too, a wrong answer without the mark.
  strike({typed("13"), key(Qt::Key_Enter, Qt::KeypadModifier)});
  EXPECT_TRUE(QFile::exists(record(10, 1)));
  EXPECT_FALSE(markShown(10));
  EXPECT_EQ(Answers(session()).CurrentBox, 11);
  EXPECT_EQ(script->texts(), QStringList());
}

// The strokes that write an answer of the content file's notation with the
// keyboard alone: Shift+↓ before a denominator, Shift+↑ before its numerator,
// Shift+→ back to the line, F6 around raised glyphs; and the glyphs expected.
struct Typing {
  std::vector<Stroke> strokes;
  QString glyphs;
};

Typing typingOf(const QString& notation) {
  Typing out;
  QStringList glyphs;
  bool inFraction = false, raised = false;
  auto group = [&](int& i) {  // one character or a {...} group
    if (notation[i] != QLatin1Char('{')) return QString(notation[i++]);
    const int close = notation.indexOf(QLatin1Char('}'), i);
    const QString g = notation.mid(i + 1, close - i - 1);
    i = close + 1;
    return g;
  };
  auto add = [&](const QString& chars, const QString& suffix) {
    // The keyboard has no × or ÷: "*" and "/" type them.
    QString keys = chars;
    keys.replace(QStringLiteral("×"), QStringLiteral("*"))
        .replace(QStringLiteral("÷"), QStringLiteral("/"));
    out.strokes.push_back({keys});
    for (QChar c : chars) glyphs << (raised ? QStringLiteral("^") : QString()) + c + suffix;
  };
  for (int i = 0; i < notation.size();) {
    if (notation.mid(i, 6) == QStringLiteral("\\frac{")) {
      i += 5;
      const QString num = group(i), den = group(i);
      out.strokes.push_back(key(Qt::Key_Down, Qt::ShiftModifier));
      add(den, QStringLiteral("/d"));
      out.strokes.push_back(key(Qt::Key_Up, Qt::ShiftModifier));
      add(num, QStringLiteral("/n"));
      inFraction = true;
      continue;
    }
    if (inFraction) out.strokes.push_back(key(Qt::Key_Right, Qt::ShiftModifier));
    inFraction = false;
    if (notation[i] == QLatin1Char('^')) {
      ++i;
      out.strokes.push_back(key(Qt::Key_F6));
      raised = true;
      add(group(i), QString());
      raised = false;
      if (i < notation.size()) out.strokes.push_back(key(Qt::Key_F6));
      continue;
    }
    add(QString(notation[i++]), QString());
  }
  out.glyphs = glyphs.join(QLatin1Char(' '));
  return out;
}

QJsonArray contentBoxes() {
  QFile file(sourcePath(QStringLiteral("content/page1.json")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("boxes")).toArray();
}

TEST_F(KeyboardWidgetTest, MinusTwoThirdsTypedWithTheKeyboardAloneIsTheKeyAndMarkedRight) {
  QString key20;
  for (const QJsonValue& v : contentBoxes())
    if (v.toObject().value(QStringLiteral("box")).toInt() == 20)
      key20 = v.toObject().value(QStringLiteral("answer")).toString();
  ASSERT_EQ(key20, QStringLiteral("-\\frac{2}{3}"));
  const Typing typing = typingOf(key20);
  EXPECT_EQ(typing.glyphs, QStringLiteral("- 3/d 2/n"));

  clickBox(20);
  strike(typing.strokes);
  EXPECT_EQ(describe(Answers(session()).Boxes[20]), typing.glyphs);
  strike({key(Qt::Key_Return)});
  EXPECT_TRUE(QFile::exists(record(20, 1)));
  EXPECT_TRUE(markShown(20));
  EXPECT_EQ(script->texts(), QStringList());
}

// Shift+↓ and Shift+↑ as fingers press them: Shift may be let go a moment
// before the arrow, or pressed after it. Shift counts when it was held at the
// arrow's press or at its release; only an arrow pressed and released outside
// Shift moves the caret.
TEST_F(KeyboardWidgetTest, ShiftArrowsCountWhenShiftWasHeldAtTheArrowsPressOrRelease) {
  enum Step { ShiftDown, ShiftUp, ArrowDown, ArrowUp };
  struct Order {
    const char* name;
    std::vector<Step> steps;
    bool entersFraction;
  };
  const std::vector<Order> orders = {
      {"shift around the arrow", {ShiftDown, ArrowDown, ArrowUp, ShiftUp}, true},
      {"shift let go before the arrow", {ShiftDown, ArrowDown, ShiftUp, ArrowUp}, true},
      {"shift pressed after the arrow", {ArrowDown, ShiftDown, ArrowUp, ShiftUp}, true},
      {"shift inside the arrow only", {ArrowDown, ShiftDown, ShiftUp, ArrowUp}, false},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    restartProgram();
    clickBox(19);
    // Each arrow stroke in this order: ↓ enters the denominator, ↑ the numerator.
    const auto stroke = [&](Qt::Key arrow) {
      bool shift = false;
      for (const Step step : order.steps) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        switch (step) {
          case ShiftDown:
            shift = true;
            QTest::keyPress(target, Qt::Key_Shift, Qt::ShiftModifier);
            break;
          case ShiftUp:
            shift = false;
            QTest::keyRelease(target, Qt::Key_Shift, Qt::NoModifier);
            break;
          case ArrowDown:
            QTest::keyPress(target, arrow, mods);
            break;
          case ArrowUp:
            QTest::keyRelease(target, arrow, mods);
            break;
        }
      }
    };
    strike({typed("1")});
    stroke(Qt::Key_Down);
    strike({typed("2")});
    if (order.entersFraction) {
      stroke(Qt::Key_Up);
      strike({typed("3")});
      EXPECT_EQ(describe(Answers(session()).Boxes[19]), QStringLiteral("1 2/d 3/n"));
      EXPECT_EQ(Answers(session()).CurrentBox, 19);
    } else {
      EXPECT_EQ(describe(Answers(session()).Boxes[19]), QStringLiteral("1"));
      EXPECT_EQ(describe(Answers(session()).Boxes[20]), QStringLiteral("2"));
    }
    EXPECT_EQ(script->texts(), QStringList());
  }
}

// Without a mouse, F10 opens the first menu from the answer box; the arrows
// and Enter then reach every command of the menus.
TEST_F(KeyboardWidgetTest, F10OpensTheMenusFromTheAnswerBox) {
  clickBox(9);
  strike({key(Qt::Key_F10)});
  QApplication::processEvents();
  QAction* active = window->menuBar()->activeAction();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->text(), QStringLiteral("目　次"));
  EXPECT_TRUE(window->File->isVisible());
  window->File->hide();
  EXPECT_TRUE(script->texts().isEmpty());
}

// Every accepted answer with a fraction or an exponent, typed with the keys
// alone and submitted with Enter, is judged right.
TEST_F(KeyboardWidgetTest, EveryAcceptedFractionAndExponentAnswerTypesAndIsMarkedRight) {
  for (const QJsonValue& v : contentBoxes()) {
    const int box = v.toObject().value(QStringLiteral("box")).toInt();
    for (const QJsonValue& a : v.toObject().value(QStringLiteral("accepted")).toArray()) {
      const QString notation = a.toString();
      if (!notation.contains(QLatin1Char('\\')) && !notation.contains(QLatin1Char('^'))) continue;
      SCOPED_TRACE(notation.toStdString() + " in box " + std::to_string(box));
      restartProgram();
      const Typing typing = typingOf(notation);
      clickBox(box);
      strike(typing.strokes);
      EXPECT_EQ(describe(Answers(session()).Boxes[box]).toStdString(), typing.glyphs.toStdString());
      strike({key(Qt::Key_Return)});
      EXPECT_TRUE(markShown(box));
      EXPECT_EQ(script->texts(), QStringList());
    }
  }
}

// Pages 2 and 3 open from their descriptions; an answer written on page 2 is
// page 2's record, judged by page 2's key, and comes back with its page.
TEST_F(KeyboardWidgetTest, EachPageKeepsItsOwnAnswersWhenThePagesChange) {
  ASSERT_TRUE(window->showWorksheetPage(2));
  page = window->page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->description().page, 2);
  EXPECT_EQ(window->button(mainwin::Page1Button)->text(), QStringLiteral("2ページ"));
  clickBox(0);
  strike({typed("-15"), key(Qt::Key_Return)});  // (-6)+(-9)
  EXPECT_TRUE(QFileInfo::exists(recordPath(locations(session()).UserRoot, 2, 0, 1)));
  EXPECT_FALSE(QFileInfo::exists(record(0, 1)));
  EXPECT_TRUE(markShown(0));

  window->mondai3->trigger();  // 目次 Ｐ３
  page = window->page();
  EXPECT_EQ(page->description().page, 3);
  EXPECT_FALSE(markShown(0));
  EXPECT_EQ(Answers(session()).Boxes[0].GlyphCount, 0);
  // Nor does page 2's drawing stay in the box: at most the caret's line.
  const QImage drawn = page->Picture1[0]->grab().toImage();
  int ink = 0;
  for (int y = 1; y < drawn.height() - 1; ++y)
    for (int x = 1; x < drawn.width() - 1; ++x)
      if (qGray(drawn.pixel(x, y)) < 128) ++ink;
  EXPECT_LT(ink, 3 * drawn.height()) << "the box shows page 2's answer";

  ASSERT_TRUE(window->showWorksheetPage(2));
  page = window->page();
  EXPECT_TRUE(markShown(0));
  EXPECT_EQ(Answers(session()).Boxes[0].GlyphCount, 3);

  // The page button goes on to the next page, and from page 3 back to page 1.
  window->button(mainwin::Page1Button)->click();
  EXPECT_EQ(Answers(session()).CurrentPage, 3);
  window->button(mainwin::Page1Button)->click();
  EXPECT_EQ(Answers(session()).CurrentPage, 1);
  page = window->page();
  EXPECT_FALSE(markShown(0)) << "page 1 has no answer in box 0";
}

// A plain number of the key's value counts only where the page says its box
// names a point of a number line: page 1's Ａ, not page 2's (a).
TEST_F(KeyboardWidgetTest, OnlyANumberLineBoxTakesTheKeysValueWrittenOtherwise) {
  clickBox(0);
  strike({typed("-4.0"), key(Qt::Key_Return)});  // Ａ is -4
  EXPECT_TRUE(markShown(0));
  ASSERT_TRUE(window->showWorksheetPage(2));
  page = window->page();
  clickBox(0);
  strike({typed("-15.0"), key(Qt::Key_Return)});  // (-6)+(-9) is -15
  EXPECT_FALSE(markShown(0));
  clickBox(0);
  strike({key(Qt::Key_Backspace), key(Qt::Key_Backspace), key(Qt::Key_Return)});
  EXPECT_TRUE(markShown(0)) << "-15 as the key writes it";
}

}  // namespace
}  // namespace mk::test
