/*
 * Checks that page 1's description file matches the page tables compiled into the program. SetUp
 * reads the file fresh for each test. Each test then walks the description's lists in index order
 * against the matching table: page size and title, texts, pictures with the number line and
 * formula notations, boxes, marks and link areas. Because the walk is by index, an entry in the
 * wrong place fails even when both sides hold the same items.
 */
#include <gtest/gtest.h>

#include "answer/PageBoxes.h"
#include "page/PageDescription.h"
#include "page/PagePictures.h"
#include "page/PageTables.h"

namespace mk::page {
namespace {

// Page 1 is drawn from its description as it was from the tables written into
// the program: the description must say exactly what the tables say, item by
// item.
class PageOneDescription : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file comes from the source tree, so the test covers the content that ships. The same
    // page number 1 picks the file name and is passed to the read.
    const PageDescriptionRead read = readPageDescription(
        QStringLiteral(MK_SOURCE_DIR "/content/program/data/") + pageDescriptionFileName(1), 1);
    // A fatal failure in SetUp skips the test body. The fault's line and reason are printed so a
    // malformed description points at its own line.
    ASSERT_TRUE(read.description) << read.fault.line << ": " << read.fault.reason.toStdString();
    d = *read.description;
  }
  // Converts a table rectangle to the description's type field by field, so EXPECT_EQ can use that
  // type's equality.
  static PageDescription::Rect rect(const TwipsRect& r) {
    return {r.left, r.top, r.width, r.height};
  }
  PageDescription d;
};

TEST_F(PageOneDescription, PageSizeAndTitleAreThoseOfTheTables) {
  EXPECT_EQ(d.width, PageDesignWidth);
  EXPECT_EQ(d.height, PageHeight);
  EXPECT_EQ(d.title, rect(TitleRect));
}

TEST_F(PageOneDescription, TextsAreThoseOfTheTables) {
  ASSERT_EQ(d.texts.size(), PageTexts.size());
  for (std::size_t i = 0; i < PageTexts.size(); ++i) {
    SCOPED_TRACE(PageTexts[i].name);
    EXPECT_EQ(d.texts[i].name, QString::fromUtf8(PageTexts[i].name));
    EXPECT_EQ(d.texts[i].at, (PageDescription::Point{PageTexts[i].left, PageTexts[i].top}));
    EXPECT_EQ(d.texts[i].caption, QString::fromUtf8(PageTexts[i].caption));
    EXPECT_EQ(d.texts[i].heading, PageTexts[i].heading);
  }
}

TEST_F(PageOneDescription, PicturesAreThoseOfTheTables) {
  ASSERT_EQ(d.pictures.size(), PagePictureRects.size());
  for (std::size_t i = 0; i < PagePictureRects.size(); ++i) {
    SCOPED_TRACE(i);
    // Pictures are named by position from 1: index 0 must be Image1, index 1 Image2.
    EXPECT_EQ(d.pictures[i].name, QStringLiteral("Image%1").arg(i + 1));
    EXPECT_EQ(d.pictures[i].rect, rect(PagePictureRects[i]));
  }
  // Index 0 is the number line. The formula pictures follow from index 1, one for each problem
  // notation.
  const PageDescription::Picture& line = d.pictures[0];
  EXPECT_EQ(line.kind, PageDescription::Picture::Kind::NumberLine);
  EXPECT_EQ(line.lineMin, NumberLineMin);
  EXPECT_EQ(line.lineMax, NumberLineMax);
  ASSERT_EQ(line.points.size(), NumberLinePoints.size());
  for (std::size_t i = 0; i < NumberLinePoints.size(); ++i) {
    EXPECT_EQ(line.points[i].letter, QString::fromUtf8(NumberLinePoints[i].letter));
    EXPECT_EQ(line.points[i].value, NumberLinePoints[i].value);
  }
  for (std::size_t i = 0; i < ProblemNotations.size(); ++i) {
    EXPECT_EQ(d.pictures[i + 1].kind, PageDescription::Picture::Kind::Formula);
    EXPECT_EQ(d.pictures[i + 1].notation, QString::fromUtf8(ProblemNotations[i]));
  }
}

TEST_F(PageOneDescription, BoxesMarksAndLinksAreThoseOfTheTables) {
  // Boxes and marks are indexed by box number up to PageBoxCount without a size check first, so
  // the description must hold at least that many of each.
  for (int box = 0; box < PageBoxCount; ++box) {
    SCOPED_TRACE(box);
    const PageBox& b = PageBoxes[box];
    EXPECT_EQ(d.boxes[box].rect, (PageDescription::Rect{b.left, b.top, b.width, b.height}));
    EXPECT_EQ(d.boxes[box].fractions, box >= 19);  // the 855-twip boxes
    EXPECT_EQ(d.boxes[box].byValue, b.byValue);
    EXPECT_EQ(d.boxes[box].byValue, box <= 5);  // Ａ–Ｆ of the number line
    EXPECT_EQ(d.marks[box],
              (PageDescription::Point{MarkPositions[box].left, MarkPositions[box].top}));
  }
  // The mark size is checked once, outside the per-box loop.
  EXPECT_EQ(DescribedMarkWidth, MarkWidth);
  EXPECT_EQ(DescribedMarkHeight, MarkHeight);
  ASSERT_EQ(d.links.size(), LinkAreaRects.size());
  for (std::size_t i = 0; i < LinkAreaRects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.links[i].rect, rect(LinkAreaRects[i]));
    // Explanations are numbered from 1, so link 0 opens explanation 1 and link i opens i + 1.
    EXPECT_EQ(d.links[i].explanation, int(i) + 1);
  }
}

}  // namespace
}  // namespace mk::page
