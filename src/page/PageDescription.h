#pragma once
// A worksheet page as the content describes it: the text file
// "data/DP15_<page>.txt" beside the program lists the page's texts, pictures,
// answer boxes, "○" marks, explanation link areas and title, each with its
// place in twips from the page's top left (the format is in
// docs/page-description.md). Reading it needs no window, so a page's
// arrangement is checked without a display, and a new page is content, not
// code.
//
// A description is taken whole or not at all: a page drawn from half a file
// would show problems without boxes or boxes without keys, so any line that
// does not read, and any rule of a page it breaks, makes the whole file
// damaged content.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "answer/PageBoxes.h"

namespace mk::page {

inline constexpr int DescribedBoxCount = 24;
// Coordinates and sizes a description may give, in twips: a page is never
// wider or higher than this, and nothing on it is empty.
inline constexpr int DescriptionTwipsMax = 32767;
// Explanation numbers a link area may open (F15_<page>_<n>.rtf).
inline constexpr int DescribedExplanationMax = 999;
// The size of the "○" mark label, the same on every page.
inline constexpr int DescribedMarkWidth = 555, DescribedMarkHeight = 525;

struct PageDescription {
  struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
  };
  struct Point {
    int left = 0, top = 0;
    friend bool operator==(const Point&, const Point&) = default;
  };
  // A problem text: a label sized to its caption, in the page font.
  struct Text {
    QString name;
    Point at;
    QString caption;
    bool heading = false;  // headings are blue
  };
  // A lettered point of a number line.
  struct LinePoint {
    QString letter;
    double value = 0;
  };
  // A problem picture: a number line with lettered points, or a formula in
  // the page's notation (page/Formula.h).
  struct Picture {
    enum class Kind { NumberLine, Formula };
    QString name;
    Rect rect;
    Kind kind = Kind::Formula;
    int lineMin = 0, lineMax = 0;   // NumberLine: the range, one tick a unit
    std::vector<LinePoint> points;  // NumberLine
    QString notation;               // Formula
  };
  struct Box {
    Rect rect;
    bool fractions = false;  // agrees with the height rule of answer/BoxSetup.h
    // An answer is also right as a plain number of the key's value ("-4.0",
    // "+4"): the boxes that name a point of a number line.
    bool byValue = false;
  };
  // An explanation link area: a click opens F15_<page>_<explanation>.rtf.
  struct Link {
    Rect rect;
    int explanation = 0;
  };

  int page = 0;
  int width = 0, height = 0;  // the page as designed
  Rect title;                 // the title label; its caption is the program's
  std::vector<Text> texts;
  std::vector<Picture> pictures;
  std::array<Box, DescribedBoxCount> boxes{};
  std::array<Point, DescribedBoxCount> marks{};  // by box
  std::vector<Link> links;                       // in order; the hover and print order
};

// A described box as the program places and judges its answer boxes.
inline PageBox boxPlace(const PageDescription::Box& box) {
  return {box.rect.left, box.rect.top, box.rect.width, box.rect.height, box.byValue};
}

// Why a description did not read: the line (1 on) and what is wrong with it;
// line 0 when the fault is in the file as a whole (missing, not UTF-8, an item
// that never came).
struct DescriptionFault {
  int line = 0;
  QString reason;
};

struct PageDescriptionRead {
  std::optional<PageDescription> description;  // nullopt: damaged content
  DescriptionFault fault;                      // when description is nullopt
};

// The description's file name: "DP15_<page>.txt".
QString pageDescriptionFileName(int page);

// Reads the description of page `page` from the file at `path` with the
// program's bounded reader (at most 64 KB); the file must describe that page.
PageDescriptionRead readPageDescription(const QString& path, int page);
// The same on the file's bytes (UTF-8, an initial byte-order mark allowed).
PageDescriptionRead parsePageDescription(const QByteArray& bytes, int page);

// True when a box of this height has room for fractions: above
// FractionRoom × FrameHeight, the rule box set-up applies.
bool boxTakesFractions(int heightTwips);

}  // namespace mk::page
