/*
 * Supplies the description a page is built from. Page 1 can be assembled from the program's
 * compiled tables, and is cached after its first use. Any other page must come from its
 * description file. readShownPage looks for that file first and falls back to the built-in page 1
 * only when page 1's file is absent.
 */
#include "page/DescribedPage.h"

#include "answer/PageBoxes.h"
#include "page/PagePictures.h"
#include "page/PageTables.h"
#include "records/RecordPaths.h"
#include "startup/Locations.h"

namespace mk::page {

namespace {

PageDescription::Rect rectOf(const TwipsRect& r) { return {r.left, r.top, r.width, r.height}; }

PageDescription describePageOne() {
  PageDescription d;
  d.page = 1;
  d.width = PageDesignWidth;
  d.height = PageHeight;
  d.title = rectOf(TitleRect);
  for (const PageText& t : PageTexts)
    d.texts.push_back(
        {QString::fromLatin1(t.name), {t.left, t.top}, QString::fromUtf8(t.caption), t.heading});
  // The number line is always "Image1" and takes the first picture rectangle. Each formula picture
  // then takes the next one, so PagePictureRects needs one more entry than ProblemNotations.
  PageDescription::Picture line;
  line.name = QStringLiteral("Image1");
  line.rect = rectOf(PagePictureRects[0]);
  line.kind = PageDescription::Picture::Kind::NumberLine;
  line.lineMin = NumberLineMin;
  line.lineMax = NumberLineMax;
  for (const NumberLinePoint& p : NumberLinePoints)
    line.points.push_back({QString::fromUtf8(p.letter), p.value});
  d.pictures.push_back(line);
  for (std::size_t i = 0; i < ProblemNotations.size(); ++i) {
    PageDescription::Picture formula;
    formula.name = QStringLiteral("Image%1").arg(i + 2);
    formula.rect = rectOf(PagePictureRects[i + 1]);
    formula.notation = QString::fromUtf8(ProblemNotations[i]);
    d.pictures.push_back(formula);
  }
  // Only the first DescribedBoxCount boxes and marks are filled in from the tables.
  for (int i = 0; i < DescribedBoxCount; ++i) {
    const PageBox& b = PageBoxes[i];
    // Whether a box takes fractions follows from its height alone.
    d.boxes[i] = {{b.left, b.top, b.width, b.height}, boxTakesFractions(b.height), b.byValue};
    d.marks[i] = {MarkPositions[i].left, MarkPositions[i].top};
  }
  for (std::size_t i = 0; i < LinkAreaRects.size(); ++i)
    d.links.push_back({rectOf(LinkAreaRects[i]), static_cast<int>(i) + 1});
  return d;
}

}  // namespace

const PageDescription& pageOneDescription() {
  // Built once, on the first call; every later call returns the same object.
  static const PageDescription one = describePageOne();
  return one;
}

PageDescriptionRead readShownPage(const Locations& places, int page) {
  const QString path = findContentDataFile(places, pageDescriptionFileName(page));
  // A missing file is reported with code 0 and a message naming the file. A file that exists is
  // handed to readPageDescription with no fallback, even for page 1.
  if (path.isEmpty() && page == 1) return {pageOneDescription(), {}};
  if (path.isEmpty())
    return {std::nullopt, {0, pageDescriptionFileName(page) + QStringLiteral(" がありません")}};
  return readPageDescription(path, page);
}

}  // namespace mk::page
