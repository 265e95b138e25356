/*
 * Draws an answer into the scratch box of a worksheet: sets the box's size (full height when a
 * fraction is present), loads and lays out the glyphs, sizes the picture from the box width and
 * zoom, widening it to the rightmost glyph, draws, copies the image out, empties the box and
 * frames the copy. The overload without a board makes a Session for the one picture.
 */
#include "report/AnswerPicture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "answer/BoxSetup.h"
#include "answer/BoxSurface.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "ui/Session.h"

namespace mk::report {

namespace {

constexpr double TwipsPerPixel = 15.0;  // at 96 dpi

bool holdsFraction(const GlyphList& glyphs) {
  return std::any_of(glyphs.begin(), glyphs.end(), [](const KeyGlyph& g) {
    return g.Kind == PositionKind::Numerator || g.Kind == PositionKind::Denominator;
  });
}

}  // namespace

QImage answerPicture(const GlyphList& glyphs, const PageBox& place, double zoom) {
  Session board;
  return answerPicture(board, glyphs, place, zoom);
}

QImage answerPicture(Session& scratch, const GlyphList& glyphs, const PageBox& place, double zoom) {
  // A fraction in one of the low boxes would lose its numerator and
  // denominator above and below the box: it is drawn in a box of full height.
  const int heightTwips =
      holdsFraction(glyphs) ? std::max(place.height, FrameHeight) : place.height;
  AnswerModel& model = Answers(scratch);
  setupBoxGeometry(model, ScratchBox, place.width, heightTwips);
  emptyBox(model, ScratchBox);
  loadGlyphsIntoBox(model, ScratchBox, glyphs);
  AnswerBox& board = model.Boxes[ScratchBox];
  const int count = board.glyphCount();
  layoutBox(board);

  const BoxScale scale = boxScale(board);
  int rightEnd = 0;
  for (int i = 0; i < count; ++i)
    rightEnd = std::max(rightEnd, board.Glyphs[i].X + board.Glyphs[i].Width);
  const double unitsWide = std::max<double>(scale.unitsWide, rightEnd + board.BoxStartX);
  // Twips to pixels, times zoom, shared over the box's units: a 1500-twip box at zoom 2 is 200
  // pixels across scale.unitsWide units, so a wider unitsWide widens the picture at the same
  // scale.
  const double pixelsPerUnit = place.width / TwipsPerPixel * zoom / scale.unitsWide;
  const QSize pixels(static_cast<int>(std::lround(unitsWide * pixelsPerUnit)),
                     static_cast<int>(std::lround(heightTwips / TwipsPerPixel * zoom)));
  BoxSurface& surface = boxSurface(scratch, ScratchBox);
  surface.setGeometry(pixels, 1.0, unitsWide, scale.top, scale.unitsHigh);
  surface.setLogicalDpi(96.0 * zoom);
  drawBox(scratch, ScratchBox);
  // The copy keeps the picture once the box is emptied and its surface cleared below.
  QImage picture = surface.image().copy();
  emptyBox(model, ScratchBox);
  surface.clear();

  QPainter painter(&picture);
  painter.setPen(Qt::black);
  // Shrunk by one so the one-pixel frame's right and bottom edges stay inside the image.
  painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
  return picture;
}

}  // namespace mk::report
