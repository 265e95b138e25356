/*
 * Tests answer-box geometry and layout: setupBoxGeometry derives a box's start, base line and
 * whether it allows fractions from its size, boxScale gives its extent in units, and layoutBox
 * places each glyph, groups denominator and numerator runs into numbered fractions and fills the
 * caret slots. BoxGeometry and Layout are both test::WorksheetTest; fillBox and fractionBox build
 * a box in the session, and each test then calls layoutBox or a setup function and checks exact
 * coordinates. Worked examples fix the numbers; damaged content must leave every index inside the
 * arrays.
 */
#include <gtest/gtest.h>

#include <vector>

#include "answer/AnswerTestUtil.h"
#include "answer/BoxSetup.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "support/TestSupport.h"

namespace mk {
namespace {

using test::Den;
using test::fillBox;
using test::fractionBox;
using test::Nor;
using test::Num;

using BoxGeometry = test::WorksheetTest;
using Layout = test::WorksheetTest;

TEST_F(BoxGeometry, ScalesStartAndBaseBySize) {
  struct Row {
    const char* name;
    int width, height;
    int startX, baseY, unitsWide, unitsHigh;
    bool fractions;
  };
  // Start x grows from 13 to 17 with width, the base line is -19 at height 555 and -24 at 855, and
  // only the 855-high rows allow fractions.
  const std::vector<Row> rows = {
      {"narrowest 975", 975, 555, 13, -19, 104, 91, false},
      {"1155", 1155, 555, 14, -19, 123, 91, false},
      {"1215", 1215, 555, 14, -19, 129, 91, false},
      {"1335", 1335, 555, 14, -19, 142, 91, false},
      {"1515", 1515, 555, 15, -19, 161, 91, false},
      {"fraction box 1575", 1575, 855, 15, -24, 167, 140, true},
      {"widest 2055", 2055, 855, 17, -24, 218, 140, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    setupBoxGeometry(Answers(session()), 5, r.width, r.height);
    const AnswerBox& box = Answers(session()).Boxes[5];
    EXPECT_EQ(box.BoxStartX, r.startX);
    EXPECT_EQ(box.BoxBaseY, r.baseY);
    EXPECT_EQ(box.FractionsAllowed, r.fractions);
    const BoxScale s = boxScale(box);
    EXPECT_EQ(s.unitsWide, r.unitsWide);
    EXPECT_EQ(s.unitsHigh, r.unitsHigh);
  }
  setupBoxGeometry(Answers(session()), 5, 1215, 555);
  EXPECT_NEAR(boxScale(Answers(session()).Boxes[5]).top, -45.44, 0.01);
  setupBoxGeometry(Answers(session()), 5, 1575, 855);
  EXPECT_DOUBLE_EQ(boxScale(Answers(session()).Boxes[5]).top, -70.0);
}

TEST_F(BoxGeometry, RoundsHalvesToEven) {
  // Exact halves go to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2); anything else rounds
  // to the nearest integer.
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(roundHalfEven(-19.47), -19);
  EXPECT_EQ(roundHalfEven(4.51), 5);
}

TEST_F(BoxGeometry, EveryPageBoxHasRoomForItsKindOfAnswer) {
  for (int i = 0; i < PageBoxCount; ++i) {
    SCOPED_TRACE(i);
    setupBoxGeometry(Answers(session()), i, PageBoxes[i].width, PageBoxes[i].height);
    // Boxes 19 and above allow fractions and those below do not, matching their PageBoxes sizes.
    EXPECT_EQ(Answers(session()).Boxes[i].FractionsAllowed, i >= 19);
  }
}

TEST_F(BoxGeometry, EmptyBoxClearsEverySlotAndPutsTheCaretAtTheStart) {
  AnswerBox& box = fractionBox(session(), {{"7"}, {"2", Nor, true}});
  // Slot 30 lies beyond GlyphCount, so it shows emptyBox clears every slot and not only the
  // counted ones.
  box.Glyphs[30].Text = "x";
  box.Glyphs[30].Kind = Num;
  box.Glyphs[30].FontSize = 10;
  emptyBox(Answers(session()), 19);
  EXPECT_EQ(box.GlyphCount, 0);
  EXPECT_EQ(box.Cursor, 0);
  for (const Glyph& g : box.Glyphs) {
    EXPECT_EQ(g.Text, "");
    EXPECT_EQ(g.Kind, PositionKind::Normal);
    EXPECT_FALSE(g.Exponent);
    EXPECT_EQ(g.FontSize, 16);
  }
  EXPECT_EQ(box.CaretX[0], 15);
  EXPECT_EQ(box.CaretY[0], -24);
  EXPECT_EQ(box.CaretHeight[0], 50);
}

TEST_F(BoxGeometry, OutOfRangeBoxesAreIgnored) {
  // Index -1 and BoxCount must be no-ops on both functions; the test passes if nothing outside the
  // arrays is touched.
  setupBoxGeometry(Answers(session()), -1, 1000, 1000);
  setupBoxGeometry(Answers(session()), BoxCount, 1000, 1000);
  emptyBox(Answers(session()), -1);
  emptyBox(Answers(session()), BoxCount);
  SUCCEED();
}

TEST(KindNames, RoundTripTheFileSpellings) {
  for (PositionKind k : {PositionKind::Normal, PositionKind::Numerator, PositionKind::Denominator,
                         PositionKind::None}) {
    bool ok = false;
    // Every kind survives name and back with ok set; the spelling is case-sensitive, so "Futuu"
    // clears ok.
    EXPECT_EQ(kindFromName(kindName(k), &ok), k);
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(kindName(PositionKind::Numerator), "bunsi");
  EXPECT_EQ(kindName(PositionKind::Denominator), "bunbo");
  EXPECT_EQ(kindName(PositionKind::Normal), "futuu");
  bool ok = true;
  kindFromName(QStringLiteral("Futuu"), &ok);
  EXPECT_FALSE(ok);
}

TEST(EntryPositions, CaretYNamesEachPositionOnce) {
  for (std::int16_t base : {std::int16_t(-24), std::int16_t(-19)}) {
    for (int i = 0; i < 6; ++i) {
      const auto p = static_cast<EntryPosition>(i);
      // positionTop and positionFromCaretY invert each other for all six positions on both base
      // lines, and a y of 0 matches none.
      EXPECT_EQ(positionFromCaretY(positionTop(p, base), base), p);
    }
    EXPECT_FALSE(positionFromCaretY(0, base).has_value());
  }
  EXPECT_EQ(positionTop(EntryPosition::NumeratorExponent, -24), -62);
  EXPECT_EQ(positionTop(EntryPosition::DenominatorExponent, -24), 7);
  EXPECT_EQ(positionTop(EntryPosition::NormalExponent, -19), -24);
}

struct Place {
  int x, y, width, height, fontSize;
};

void expectPlaces(const AnswerBox& box, const std::vector<Place>& places) {
  // ASSERT stops the test on a wrong count, so the loop never compares glyphs that were not
  // placed.
  ASSERT_EQ(box.GlyphCount, static_cast<int>(places.size()));
  for (size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "glyph " << i);
    const Glyph& g = box.Glyphs[i];
    EXPECT_EQ(g.X, places[i].x);
    EXPECT_EQ(g.Y, places[i].y);
    EXPECT_EQ(g.Width, places[i].width);
    EXPECT_EQ(g.Height, places[i].height);
    EXPECT_EQ(g.FontSize, places[i].fontSize);
  }
}

TEST_F(Layout, EmptyBoxPutsTheCaretOnTheNormalLine) {
  AnswerBox& box = fractionBox(session(), {});
  // With no glyphs slot 0 is the end slot, and layoutBox resets whatever entry state it held.
  box.Glyphs[0].Kind = Num;  // a stale entry state is reset
  box.Glyphs[0].Exponent = true;
  layoutBox(box);
  EXPECT_EQ(box.Glyphs[0].Kind, PositionKind::Normal);
  EXPECT_FALSE(box.Glyphs[0].Exponent);
  EXPECT_EQ(box.CaretX[0], 15);
  EXPECT_EQ(box.CaretY[0], -24);
  EXPECT_EQ(box.CaretHeight[0], 50);
  EXPECT_EQ(box.FractionNo, 0);
}

TEST_F(Layout, MinusTwoThirdsWorkedExample) {
  AnswerBox& box = fractionBox(session(), {{"-"}, {"3", Den}, {"2", Num}});
  layoutBox(box);
  // "-" sits at 15 and is 26 wide, so the fraction starts at 41; the denominator drops to y 12 and
  // the numerator rises to y -57, and equal widths share the left edge.
  expectPlaces(box, {{15, -24, 26, 50, 16}, {41, 12, 26, 50, 16}, {41, -57, 26, 50, 16}});
  const FractionData& f = box.Fractions[0];
  EXPECT_EQ(f.DenFirst, 1);
  EXPECT_EQ(f.DenLeft, 41);
  EXPECT_EQ(f.DenWidth, 26);
  EXPECT_EQ(f.NumFirst, 2);
  EXPECT_EQ(f.NumWidth, 26);
  EXPECT_EQ(box.FractionNo, 0);
  // Caret slots: in front of each glyph, then the end slot after the numerator.
  const std::vector<std::array<int, 3>> carets = {
      {15, -24, 50}, {41, 12, 50}, {41, -57, 50}, {67, -57, 50}};
  for (size_t i = 0; i < carets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(box.CaretX[i], carets[i][0]);
    EXPECT_EQ(box.CaretY[i], carets[i][1]);
    EXPECT_EQ(box.CaretHeight[i], carets[i][2]);
  }
  EXPECT_EQ(box.Glyphs[3].Kind, PositionKind::Numerator);
  EXPECT_FALSE(box.Glyphs[3].Exponent);

  // "+" typed next closes the fraction and keeps the 8-unit gap.
  box.Glyphs[3].Text = "+";
  box.Glyphs[3].Kind = Nor;
  box.GlyphCount = 4;
  layoutBox(box);
  // 67 + 8 = 75, and the caret after "+" is 75 + 26 = 101; closing the fraction raises FractionNo
  // to 1.
  EXPECT_EQ(box.Glyphs[3].X, 75);
  EXPECT_EQ(box.Glyphs[3].Y, -24);
  EXPECT_EQ(box.FractionNo, 1);
  EXPECT_EQ(box.CaretX[4], 101);
}

TEST_F(Layout, FractionsCentreTheNarrowerPart) {
  struct Row {
    const char* name;
    std::vector<test::G> glyphs;  // owned: a row outlives the braces that built it
    std::vector<int> xs;
    int afterX;  // x of the "+" that follows the fraction
  };
  // The narrower part is centred under the wider: 15 + (52 - 26) / 2 = 28 for "7" under "12"; 15 +
  // (78 - 26) / 2 = 41 for "7" over "100"; "x²" is 26 + 16 = 42 wide, so 15 + (78 - 42) / 2 = 33.
  // "+" follows the wider part plus 8.
  const std::vector<Row> rows = {
      {"two-digit numerator over one-digit denominator",
       {{"7", Den}, {"1", Num}, {"2", Num}, {"+"}},
       {28, 15, 41, 75}},
      {"one-digit numerator over three-digit denominator",
       {{"1", Den}, {"0", Den}, {"0", Den}, {"7", Num}, {"+"}},
       {15, 41, 67, 41, 101}},
      {"equal widths share the left edge", {{"5", Den}, {"4", Num}, {"+"}}, {15, 15, 49}},
      {"numerator with an exponent over a wide denominator",
       {{"1", Den}, {"0", Den}, {"0", Den}, {"x", Num}, {"2", Num, true}, {"+"}},
       {15, 41, 67, 33, 59, 101}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AnswerBox& box = fractionBox(session(), r.glyphs);
    layoutBox(box);
    for (size_t i = 0; i < r.xs.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "glyph " << i);
      EXPECT_EQ(box.Glyphs[i].X, r.xs[i]);
    }
    EXPECT_EQ(box.Fractions[0].DenLeft, 15);  // centring keeps where the fraction began
    EXPECT_EQ(box.FractionNo, 1);
  }
}

TEST_F(Layout, NumeratorAndDenominatorShareACentre) {
  for (int den = 1; den <= 4; ++den) {
    for (int num = 1; num <= 4; ++num) {
      SCOPED_TRACE(testing::Message() << num << " over " << den);
      AnswerBox& box = fractionBox(session(), {{"-"}});
      for (int i = 0; i < den; ++i) box.Glyphs[1 + i] = Glyph{"9", Den};
      for (int i = 0; i < num; ++i) box.Glyphs[1 + den + i] = Glyph{"8", Num};
      box.GlyphCount = static_cast<std::int16_t>(1 + den + num);
      layoutBox(box);
      const Glyph& d0 = box.Glyphs[1];
      const Glyph& n0 = box.Glyphs[1 + den];
      // With every glyph 26 wide, equal doubled centres mean the same centre; the wider part
      // starts right after "-" at 41.
      EXPECT_EQ(2 * d0.X + den * 26, 2 * n0.X + num * 26);
      EXPECT_EQ(std::min(d0.X, n0.X), 41);
    }
  }
}

TEST_F(Layout, ExponentsAndOperators) {
  // x² × 3 ÷ 2, with "×" raised as an exponent at the end.
  AnswerBox& box = fillBox(session(), 9, 1215, 555,
                           {{"x"}, {"2", Nor, true}, {"×"}, {"3"}, {"÷"}, {"2"}, {"×", Nor, true}});
  layoutBox(box);
  expectPlaces(box, {{14, -19, 26, 50, 16},
                     {40, -24, 16, 32, 10},
                     {56, -19, 26, 50, 14},
                     {82, -19, 26, 50, 16},
                     {108, -19, 26, 50, 14},
                     {134, -19, 26, 50, 16},
                     {160, -24, 16, 32, 10}});
  // The end slot follows the raised "×" at 160 + 16 and keeps its exponent height and state.
  EXPECT_EQ(box.CaretX[7], 176);
  EXPECT_EQ(box.CaretY[7], -24);
  EXPECT_EQ(box.CaretHeight[7], 32);
  EXPECT_TRUE(box.Glyphs[7].Exponent);
}

TEST_F(Layout, FirstGlyphIsOrdinaryEvenWhenMarkedExponent) {
  // A first glyph has nothing to be an exponent of, so it lies full size at 15; the next "×" is a
  // denominator exponent at y 7. In the second box the numerator "×" shares the left edge 15 and
  // uses font 14.
  AnswerBox& box = fractionBox(session(), {{"2", Nor, true}, {"×", Den, true}});
  layoutBox(box);
  expectPlaces(box, {{15, -24, 26, 50, 16}, {41, 7, 16, 32, 10}});
  AnswerBox& den = fractionBox(session(), {{"2", Den, true}, {"×", Num}});
  layoutBox(den);
  expectPlaces(den, {{15, 12, 26, 50, 16}, {15, -57, 26, 50, 14}});
}

TEST_F(Layout, ExponentRightAfterAFractionSkipsTheGap) {
  // (2/3)² : the exponent follows the numerator directly; the fraction closes.
  AnswerBox& box = fractionBox(session(), {{"3", Den}, {"2", Num}, {"2", Nor, true}, {"+"}});
  layoutBox(box);
  // The exponent starts at 41, right after the 26-wide numerator, and "+" follows it at 57 with no
  // 8-unit gap.
  expectPlaces(
      box,
      {{15, 12, 26, 50, 16}, {15, -57, 26, 50, 16}, {41, -29, 16, 32, 10}, {57, -24, 26, 50, 16}});
  EXPECT_EQ(box.FractionNo, 1);
}

TEST_F(Layout, TwoFractionsGetNumbersZeroAndOne) {
  // Box 23 at 2055 wide starts at 17, so "+" lies at 17 + 26 + 8 = 51 and the second fraction
  // starts after it at 77; its 26-wide "5" is centred under the 52-wide "21" at 77 + 13.
  AnswerBox& box = fillBox(session(), 23, 2055, 855,
                           {{"3", Den}, {"1", Num}, {"+"}, {"5", Den}, {"2", Num}, {"1", Num}});
  layoutBox(box);
  EXPECT_EQ(box.Glyphs[2].X, 17 + 26 + 8);
  EXPECT_EQ(box.FractionNo, 1);
  EXPECT_EQ(box.Fractions[0].DenLeft, 17);
  EXPECT_EQ(box.Fractions[1].DenFirst, 3);
  EXPECT_EQ(box.Fractions[1].NumFirst, 4);
  EXPECT_EQ(box.Fractions[1].DenLeft, 77);
  EXPECT_EQ(box.Fractions[1].NumWidth, 52);
  EXPECT_EQ(box.Glyphs[3].X, 77 + 13);
  EXPECT_EQ(box.Glyphs[4].X, 77);
  EXPECT_EQ(box.CaretX[6], 77 + 52);
}

TEST_F(Layout, DenominatorWithoutNumeratorDoesNotCloseAFraction) {
  // A denominator followed by a normal glyph opens no fraction, so "+" follows at 41 with no gap
  // and fraction 0 starts again at glyph 2.
  AnswerBox& box = fractionBox(session(), {{"3", Den}, {"+"}, {"5", Den}, {"2", Num}});
  layoutBox(box);
  EXPECT_EQ(box.Glyphs[1].X, 41);  // no gap
  EXPECT_EQ(box.Glyphs[2].X, 67);
  EXPECT_EQ(box.Fractions[0].DenFirst, 2);  // the same fraction number is reused
  EXPECT_EQ(box.Fractions[0].DenLeft, 67);
  EXPECT_EQ(box.FractionNo, 0);
}

TEST_F(Layout, GapGoesBeyondTheFurthestRightEnd) {
  // A wide denominator under a narrow numerator: the gap counts from the denominator.
  AnswerBox& box = fractionBox(session(), {{"1", Den}, {"0", Den}, {"0", Den}, {"7", Num}, {"+"}});
  layoutBox(box);
  // Three 26-wide denominator glyphs span 78, so "+" is at 15 + 78 + 8.
  EXPECT_EQ(box.Glyphs[4].X, 15 + 78 + 8);
}

TEST_F(Layout, DamagedContentNeverLeavesTheArrays) {
  struct Row {
    const char* name;
    std::function<void(AnswerBox&)> damage;
  };
  // Each row breaks the rules layoutBox relies on: numerators with no denominator, fractions back
  // to back, more fractions than usual, no kind, or a glyph count outside the slots.
  const std::vector<Row> rows = {
      {"numerator at index 0",
       [](AnswerBox& b) {
         b.Glyphs[0] = Glyph{"2", Num};
         b.Glyphs[1] = Glyph{"+", Nor};
         b.GlyphCount = 2;
       }},
      {"numerator after a normal glyph",
       [](AnswerBox& b) {
         b.Glyphs[0] = Glyph{"-", Nor};
         b.Glyphs[1] = Glyph{"2", Num};
         b.GlyphCount = 2;
       }},
      {"fraction directly after a numerator",
       [](AnswerBox& b) {
         b.Glyphs[0] = Glyph{"3", Den};
         b.Glyphs[1] = Glyph{"2", Num};
         b.Glyphs[2] = Glyph{"5", Den};
         b.Glyphs[3] = Glyph{"4", Num};
         b.GlyphCount = 4;
       }},
      {"25 fractions in 50 glyphs",
       [](AnswerBox& b) {
         for (int i = 0; i < 50; ++i) b.Glyphs[i] = Glyph{"1", i % 2 ? Num : Den};
         for (int i = 2; i < 50; i += 4) b.Glyphs[i] = Glyph{"+", Nor};
         b.GlyphCount = 50;
       }},
      {"alternating numerators and normal glyphs",
       [](AnswerBox& b) {
         for (int i = 0; i < 50; ++i) b.Glyphs[i] = Glyph{"1", i % 2 ? Num : Nor};
         b.GlyphCount = 50;
       }},
#ifdef QT_NO_DEBUG
      // Only a programming error makes these; a Debug build stops them at its
      // assertion (AnswerBox::glyphCount), a release build stays in the slots.
      {"glyph count beyond the slots",
       [](AnswerBox& b) {
         for (int i = 0; i < GlyphSlots; ++i) b.Glyphs[i] = Glyph{"1", Nor};
         b.GlyphCount = 400;
       }},
      {"negative glyph count", [](AnswerBox& b) { b.GlyphCount = -3; }},
#endif
      {"glyphs without a kind",
       [](AnswerBox& b) {
         b.Glyphs[0] = Glyph{"1", PositionKind::None};
         b.Glyphs[1] = Glyph{"2", PositionKind::None};
         b.GlyphCount = 2;
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AnswerBox& box = fractionBox(session(), {});
    r.damage(box);
    layoutBox(box);
    // Clamping keeps this check inside the slots when the damage left GlyphCount at 400 or -3.
    const int count = std::clamp<int>(box.GlyphCount, 0, MaxGlyphs);
    for (int i = 0; i < count; ++i) EXPECT_GE(box.Glyphs[i].X, 15) << i;
    EXPECT_GE(box.FractionNo, 0);
    // fraction(FractionNo) must be readable for whatever number the damaged content left.
    EXPECT_EQ(box.fraction(box.FractionNo).DenWidth >= 0, true);
  }
}

TEST_F(Layout, NumeratorWithoutDenominatorStaysWhereItFlowed) {
  AnswerBox& box = fractionBox(session(), {{"-"}, {"2", Num}, {"+"}});
  layoutBox(box);
  // A numerator with no denominator before it stays on the numerator line where it flowed, and "+"
  // still follows at 41 + 26 + 8 = 75.
  EXPECT_EQ(box.Glyphs[1].X, 41);
  EXPECT_EQ(box.Glyphs[1].Y, -57);
  EXPECT_EQ(box.Glyphs[2].X, 75);
}

TEST_F(Layout, SixteenFractionsCloseToFractionNumberSixteen) {
  AnswerBox& box = fractionBox(session(), {});
  // Sixteen groups of denominator, numerator and "+" fill 48 glyphs; each "+" closes one fraction.
  for (int i = 0; i < 48; i += 3) {
    box.Glyphs[i] = Glyph{"3", Den};
    box.Glyphs[i + 1] = Glyph{"1", Num};
    box.Glyphs[i + 2] = Glyph{"+", Nor};
  }
  box.GlyphCount = 48;
  layoutBox(box);
  // Sixteen closed fractions leave FractionNo at 16; the last one started at glyph 45, and the
  // next fraction, never begun, has width 0.
  EXPECT_EQ(box.FractionNo, 16);
  EXPECT_EQ(box.Fractions[15].DenFirst, 45);
  EXPECT_EQ(box.fraction(16).DenWidth, 0);
}

}  // namespace
}  // namespace mk
