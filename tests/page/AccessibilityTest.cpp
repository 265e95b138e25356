// What assistive technology is told of the worksheet page: each answer box by
// its problem and its answer in words, the "○" marks as they come up.

#include <QAccessible>
#include <QLabel>
#include <utility>
#include <vector>

#include "answer/Drawing.h"
#include "page/AnswerBoxNames.h"
#include "page/PageTestUtil.h"

namespace mk {
namespace {

using test::PageFixture;

// The events the page announces, as a screen reader would receive them.
std::vector<std::pair<QObject*, QAccessible::Event>> g_events;
void recordEvent(QAccessibleEvent* event) { g_events.emplace_back(event->object(), event->type()); }

class PageAccessibility : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    g_events.clear();
    page->announce = recordEvent;
  }

  // Puts glyphs (text, kind, raised) into box `index` and draws it, as typing does.
  void type(int index, const std::vector<std::tuple<const char*, PositionKind, bool>>& glyphs) {
    AnswerBox& box = Answers(session()).Boxes[index];
    int i = 0;
    for (const auto& [text, kind, raised] : glyphs) {
      box.Glyphs[i].Text = QString::fromUtf8(text);
      box.Glyphs[i].Kind = kind;
      box.Glyphs[i].Exponent = raised;
      ++i;
    }
    box.GlyphCount = std::int16_t(i);
    box.Cursor = box.GlyphCount;
    drawBox(session(), index);
    QApplication::processEvents();  // the name is renewed once the drawing is done
  }

  QString nameOf(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
  }

  int count(QObject* object, QAccessible::Event type) {
    return int(std::count(g_events.begin(), g_events.end(), std::make_pair(object, type)));
  }
};

constexpr PositionKind Nor = PositionKind::Normal, Den = PositionKind::Denominator,
                       Num = PositionKind::Numerator;

TEST_F(PageAccessibility, AnEmptyBoxIsAFieldNamedByItsProblem) {
  const std::vector<std::pair<int, const char*>> cases = {
      {0, "[１] Ａ の答え: 空欄"},  {5, "[１] Ｆ の答え: 空欄"}, {6, "[２] -2.5 の答え: 空欄"},
      {8, "[２] 2.5 の答え: 空欄"}, {9, "(a) の答え: 空欄"},     {18, "(j) の答え: 空欄"},
      {19, "(1) の答え: 空欄"},     {23, "(5) の答え: 空欄"},
  };
  for (const auto& [box, name] : cases) {
    SCOPED_TRACE(box);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(page->Picture1[box]);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().focusable);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(name));
  }
}

TEST_F(PageAccessibility, ABoxSaysWhatItHoldsInWordsAfterEveryDrawing) {
  type(20, {{"-", Nor, false}, {"3", Den, false}, {"2", Num, false}});
  EXPECT_EQ(nameOf(page->Picture1[20]), QStringLiteral("(2) の答え: マイナス 3分の2"));

  type(23, {{"2", Nor, false},
            {"3", Nor, true},
            {"×", Nor, false},
            {"3", Nor, false},
            {"2", Nor, true}});
  EXPECT_EQ(nameOf(page->Picture1[23]), QStringLiteral("(5) の答え: 2の3乗 かける 3の2乗"));
}

TEST_F(PageAccessibility, TheMarkIsAnnouncedWhenItComesUpAndNamedInTheBox) {
  type(9, {{"3", Nor, false}});
  page->showMark(9, true);
  EXPECT_EQ(nameOf(page->Picture1[9]), QStringLiteral("(a) の答え: 3、正解"));
  EXPECT_EQ(nameOf(page->Label1[9]), QStringLiteral("(a) 正解 ○"));
  EXPECT_EQ(count(page->Label1[9], QAccessible::Alert), 1);

  page->showMark(9, true);  // judged right again: the mark was there already
  EXPECT_EQ(count(page->Label1[9], QAccessible::Alert), 1);

  page->showMark(9, false);
  EXPECT_EQ(nameOf(page->Picture1[9]), QStringLiteral("(a) の答え: 3"));
  EXPECT_EQ(count(page->Label1[9], QAccessible::Alert), 1);
}

}  // namespace
}  // namespace mk
