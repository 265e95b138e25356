/*
 * Typesets a small formula notation: "\frac" with two arguments, "^" for an exponent, and
 * parentheses for a group. parseFormula turns the text into a tree of FormulaNode rows. setRow
 * walks that tree once to measure it, or again to emit positioned FormulaBox trees that hold glyph
 * runs, fraction bars and drawn parenthesis arcs. drawBox paints that box tree recursively. Sizes
 * and face measures come through FormulaMetrics, and FontFormulaMetrics answers them from a QFont
 * at scaled sizes.
 */
#include "page/Formula.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace mk::page {

namespace {

// ---- The notation ----------------------------------------------------------

void appendText(FormulaRow& row, QChar c) {
  // Consecutive plain characters merge into one Text node: "12+3" becomes a single node. A new
  // node starts only at the row's start or after a fraction, exponent or group.
  if (row.empty() || row.back().kind != FormulaNode::Kind::Text) row.push_back({});
  row.back().text += c;
}

// Declared ahead because parseArgument and parseRow call each other.
FormulaRow parseRow(const QString& s, qsizetype& i, QChar stop);

// An argument of \frac or ^: a braced group or one character.
FormulaRow parseArgument(const QString& s, qsizetype& i) {
  // At the end of the notation the argument is empty, so "\frac1" gets an empty denominator.
  if (i >= s.size()) return {};
  // The pre-increment skips the "{", and the group ends at its "}" as parseRow's stop character.
  if (s[i] == u'{') return parseRow(s, ++i, u'}');
  FormulaRow row;
  // An unbraced argument is exactly one character. In "^10" only "1" is raised, and "0" follows as
  // ordinary text.
  appendText(row, s[i++]);
  return row;
}

// Reads until `stop`, which it consumes, or to the end of the notation if `stop` never comes. `i`
// is shared with the caller, so parsing resumes just after this row.
FormulaRow parseRow(const QString& s, qsizetype& i, QChar stop) {
  FormulaRow row;
  while (i < s.size()) {
    const QChar c = s[i];
    if (c == stop) {
      ++i;
      break;
    }
    // A backslash not followed by "frac" is kept as plain text.
    if (s.mid(i, 5) == u"\\frac") {
      i += 5;
      FormulaNode node;
      node.kind = FormulaNode::Kind::Fraction;
      node.first = parseArgument(s, i);
      node.second = parseArgument(s, i);
      row.push_back(std::move(node));
    } else if (c == u'^') {
      FormulaNode node;
      node.kind = FormulaNode::Kind::Exponent;
      node.first = parseArgument(s, ++i);
      row.push_back(std::move(node));
    } else if (c == u'(') {
      FormulaNode node;
      node.kind = FormulaNode::Kind::Group;
      node.first = parseRow(s, ++i, u')');
      row.push_back(std::move(node));
    } else {
      appendText(row, c);
      ++i;
    }
  }
  return row;
}

// ---- The measuring pass ----------------------------------------------------

bool containsFraction(const FormulaRow& row) {
  // Only `first` is searched, which suffices: a node with a `second` is a Fraction and already
  // counts.
  return std::any_of(row.begin(), row.end(), [](const FormulaNode& n) {
    return n.kind == FormulaNode::Kind::Fraction || containsFraction(n.first);
  });
}

// Hyphen-minus is printed as the Unicode minus sign U+2212.
QString printed(const QString& text) {
  QString out(text);
  out.replace(u'-', QChar(0x2212));
  return out;
}

QRectF boxAround(QPointF baseline, const FormulaExtent& extent) {
  return {baseline.x(), baseline.y() - extent.ascent, extent.width, extent.height()};
}

// The box takes the face's full ascent and descent, not the text's ink, so every run at one size
// has the same height.
FormulaBox glyphBox(const QString& text, double size, const FaceMetrics& face, double advance,
                    QPointF baseline) {
  FormulaBox box;
  box.kind = FormulaBox::Kind::Glyphs;
  box.text = text;
  box.size = size;
  box.baseline = baseline;
  box.extent = {advance, face.ascent, face.descent};
  box.rect = boxAround(baseline, box.extent);
  return box;
}

enum class Side { Opening, Closing };

// A parenthesis as tall as `height` from `top`, in a slot `width` wide at `x`.
FormulaBox arcBox(Side side, double x, double top, double width, double height, double stroke) {
  const bool open = side == Side::Opening;
  const double ends = x + width * (open ? Ratios.openParenEnds : Ratios.closeParenEnds);
  const double bulge = x + width * (open ? Ratios.openParenBulge : Ratios.closeParenBulge);
  FormulaBox box;
  box.kind = FormulaBox::Kind::Arc;
  box.from = {ends, top};
  box.control = {bulge, top + height / 2};
  box.to = {ends, top + height};
  box.stroke = stroke;
  box.rect = {x, top, width, height};
  return box;
}

FormulaExtent setRow(const FormulaRow& row, const FormulaMetrics& metrics, double size,
                     QPointF origin, std::vector<FormulaBox>* out);

// `row` laid out as one box of `kind` (a Row or an Exponent).
FormulaBox rowBox(FormulaBox::Kind kind, const FormulaRow& row, const FormulaMetrics& metrics,
                  double size, QPointF origin) {
  // The row's items become this box's parts, and its rect is derived from the measured extent.
  FormulaBox box;
  box.kind = kind;
  box.baseline = origin;
  box.extent = setRow(row, metrics, size, origin, &box.parts);
  box.rect = boxAround(origin, box.extent);
  return box;
}

// Lays out `row` at `size` with its baseline starting at `origin` and returns
// its extent; adds the boxes of its items to `out` when given. Where a part's
// place depends on its extent (a numerator is centred over the bar), the part
// is measured alone first and then laid out in its place: coordinates are
// then summed from the picture's origin in the same order every time, so the
// boxes do not depend on how deep a part is nested.
FormulaExtent setRow(const FormulaRow& row, const FormulaMetrics& metrics, double size,
                     QPointF origin, std::vector<FormulaBox>* out) {
  const FaceMetrics fm = metrics.face(size);
  const double em = fm.em;
  FormulaExtent ext;
  // An exponent at the start of a row, or after text, is raised against the capital height.
  double prevTop = fm.capHeight;  // top of the item an exponent is raised against
  // A row is as tall as its tallest item above the baseline and its deepest item below it.
  auto grow = [&](double ascent, double descent) {
    ext.ascent = std::max(ext.ascent, ascent);
    ext.descent = std::max(ext.descent, descent);
  };
  for (const FormulaNode& node : row) {
    // Each item starts where the previous one ended.
    const double x = origin.x() + ext.width;
    switch (node.kind) {
      case FormulaNode::Kind::Text: {
        const QString s = printed(node.text);
        const double advance = metrics.advance(size, s);
        if (out) out->push_back(glyphBox(s, size, fm, advance, QPointF(x, origin.y())));
        ext.width += advance;
        grow(fm.ascent, fm.descent);
        prevTop = fm.capHeight;
        break;
      }
      case FormulaNode::Kind::Fraction: {
        // The numerator and denominator are set at a reduced size and measured alone, at a zero
        // origin, only to learn their widths and heights.
        const double part = metrics.scaledSize(size, Ratios.fractionScale);
        const FormulaExtent num = setRow(node.first, metrics, part, {}, nullptr);
        const FormulaExtent den = setRow(node.second, metrics, part, {}, nullptr);
        const double gap = em * Ratios.fractionGap, pad = em * Ratios.fractionOverhang;
        const double axis = fm.axis;
        // The bar spans the wider part plus an overhang on each side. With a numerator 20 wide, a
        // denominator 12 wide and a pad of 2, the bar is 24 wide, and the parts start 2 and 6 in
        // from its left end.
        const double bar = std::max(num.width, den.width) + 2 * pad;
        const double ascent = axis + gap + num.height(), descent = den.height() + gap - axis;
        if (out) {
          FormulaBox box;
          box.kind = FormulaBox::Kind::Fraction;
          box.baseline = {x, origin.y()};
          box.extent = {bar, ascent, descent};
          box.rect = boxAround(box.baseline, box.extent);
          // The numerator is centred over the bar. Its baseline sits so that its descent ends
          // `gap` above the axis.
          box.parts.push_back(
              rowBox(FormulaBox::Kind::Row, node.first, metrics, part,
                     {x + (bar - num.width) / 2, origin.y() - axis - gap - num.descent}));
          // The denominator's ascent begins `gap` below the axis.
          box.parts.push_back(
              rowBox(FormulaBox::Kind::Row, node.second, metrics, part,
                     {x + (bar - den.width) / 2, origin.y() - axis + gap + den.ascent}));
          FormulaBox line;
          line.kind = FormulaBox::Kind::Bar;
          // The stroke never drops below Ratios.minStroke, however small the face.
          line.stroke = std::max(Ratios.minStroke, em * Ratios.fractionBar);
          line.from = {x, origin.y() - axis};
          line.to = {x + bar, origin.y() - axis};
          // The rect is centred on the bar's line and as thick as its stroke.
          line.rect = {x, origin.y() - axis - line.stroke / 2, bar, line.stroke};
          box.parts.push_back(std::move(line));
          out->push_back(std::move(box));
        }
        ext.width += bar + em * Ratios.afterFraction;
        grow(ascent, descent);
        // An exponent after a fraction is raised against the fraction's top.
        prevTop = ascent;
        break;
      }
      case FormulaNode::Kind::Exponent: {
        const double small = metrics.scaledSize(size, Ratios.exponentScale);
        const FormulaExtent e = setRow(node.first, metrics, small, {}, nullptr);
        // The exponent rises by at least a fixed part of the em. After a tall item such as a
        // fraction, it rises further so it hangs from that item's top.
        const double shift =
            std::max(em * Ratios.exponentRaise, prevTop - e.ascent * Ratios.exponentHang);
        if (out)
          out->push_back(rowBox(FormulaBox::Kind::Exponent, node.first, metrics, small,
                                {x + em * Ratios.beforeExponent, origin.y() - shift}));
        ext.width += e.width + em * Ratios.afterExponent;
        // Only the part of the exponent that still reaches below the baseline after the shift adds
        // to the row's descent.
        grow(shift + e.ascent, std::max(0.0, e.descent - shift));
        // prevTop stays that of the base, so a second exponent in a row
        // ("2^3^4") is raised against the same base as the first.
        break;
      }
      case FormulaNode::Kind::Group: {
        // The contents are measured once at full size, before the parentheses are sized around
        // them.
        const FormulaExtent inner = setRow(node.first, metrics, size, {}, nullptr);
        FormulaBox box;
        box.kind = FormulaBox::Kind::Group;
        box.baseline = {x, origin.y()};
        if (!containsFraction(node.first)) {
          // Around a single line the face's own parentheses fit best.
          const double open = fm.openParen, close = fm.closeParen;
          // The face's parentheses keep at least the face's ascent and descent, even around
          // shorter contents.
          box.extent = {open + inner.width + close, std::max(inner.ascent, fm.ascent),
                        std::max(inner.descent, fm.descent)};
          if (out) {
            box.parts.push_back(
                glyphBox(QStringLiteral("("), size, fm, open, QPointF(x, origin.y())));
            box.parts.push_back(
                rowBox(FormulaBox::Kind::Row, node.first, metrics, size, {x + open, origin.y()}));
            box.parts.push_back(glyphBox(QStringLiteral(")"), size, fm, close,
                                         QPointF(x + open + inner.width, origin.y())));
          }
          prevTop = fm.capHeight;
        } else {
          // A group containing a fraction gets drawn arcs instead. They reach `margin` beyond the
          // contents above and below.
          const double pw = em * Ratios.parenWidth, margin = em * Ratios.parenReach;
          const double top = inner.ascent + margin, height = inner.height() + 2 * margin;
          box.extent = {2 * pw + inner.width, top, height - top};
          if (out) {
            const double stroke = std::max(Ratios.minStroke, em * Ratios.parenStroke);
            box.parts.push_back(arcBox(Side::Opening, x, origin.y() - top, pw, height, stroke));
            box.parts.push_back(
                rowBox(FormulaBox::Kind::Row, node.first, metrics, size, {x + pw, origin.y()}));
            box.parts.push_back(
                arcBox(Side::Closing, x + pw + inner.width, origin.y() - top, pw, height, stroke));
          }
          // An exponent after the group is raised against the arcs' top.
          prevTop = top;
        }
        ext.width += box.extent.width;
        grow(box.extent.ascent, box.extent.descent);
        if (out) {
          // The rect is needed only when boxes are emitted, so the measuring pass skips it.
          box.rect = boxAround(box.baseline, box.extent);
          out->push_back(std::move(box));
        }
        break;
      }
    }
  }
  return ext;
}

// ---- The drawing pass ------------------------------------------------------

void drawBox(QPainter& p, const FormulaBox& box, const FontFormulaMetrics& fonts,
             const QColor& colour, const GlyphRunDrawer& drawGlyphs) {
  switch (box.kind) {
    case FormulaBox::Kind::Glyphs:
      // A supplied glyph drawer replaces plain drawText for every glyph run.
      if (drawGlyphs) {
        drawGlyphs(p, box, fonts.font(box.size));
        break;
      }
      p.setFont(fonts.font(box.size));
      p.drawText(box.baseline, box.text);
      break;
    case FormulaBox::Kind::Bar:
      // The pen is saved and restored so that the bar's width and cap do not leak into later text.
      p.save();
      p.setPen(QPen(colour, box.stroke, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(box.from, box.to);
      p.restore();
      break;
    case FormulaBox::Kind::Arc: {
      QPainterPath path;
      path.moveTo(box.from);
      path.quadTo(box.control, box.to);
      p.save();
      // Arcs get round caps. The bar gets flat caps, so it ends exactly at its extent.
      p.setPen(QPen(colour, box.stroke, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      p.restore();
      break;
    }
    case FormulaBox::Kind::Row:
    case FormulaBox::Kind::Fraction:
    case FormulaBox::Kind::Exponent:
    case FormulaBox::Kind::Group:
      // Container boxes paint nothing themselves; only their parts are drawn.
      for (const FormulaBox& part : box.parts) drawBox(p, part, fonts, colour, drawGlyphs);
      break;
  }
}

}  // namespace

FormulaRow parseFormula(const QString& notation) {
  qsizetype i = 0;
  // A null stop character lets the top-level row run to the end of the notation.
  return parseRow(notation, i, QChar());
}

// Flattens the tree back to one line. "\frac{1}{2}" becomes "1/2", with no brackets added around
// multi-term parts and hyphens left unconverted.
QString formulaText(const FormulaRow& row) {
  QString out;
  for (const FormulaNode& n : row) {
    switch (n.kind) {
      case FormulaNode::Kind::Text:
        out += n.text;
        break;
      case FormulaNode::Kind::Fraction:
        out += formulaText(n.first) + u'/' + formulaText(n.second);
        break;
      case FormulaNode::Kind::Exponent:
        out += u'^' + formulaText(n.first);
        break;
      case FormulaNode::Kind::Group:
        out += u'(' + formulaText(n.first) + u')';
        break;
    }
  }
  return out;
}

FormulaBox layoutFormula(const FormulaRow& row, const FormulaMetrics& metrics, double size,
                         QPointF origin) {
  return rowBox(FormulaBox::Kind::Row, row, metrics, size, origin);
}

// Same walk as layoutFormula, but it emits no boxes.
FormulaExtent measureFormula(const FormulaRow& row, const FormulaMetrics& metrics, double size) {
  return setRow(row, metrics, size, {}, nullptr);
}

// A font sized in pixels keeps working in pixels, and otherwise in points. The base size is read
// in the same unit.
FontFormulaMetrics::FontFormulaMetrics(const QFont& font)
    : m_font(font),
      m_pixels(font.pixelSize() > 0),
      m_baseSize(m_pixels ? font.pixelSize() : font.pointSizeF()) {}

QFont FontFormulaMetrics::font(double size) const {
  // At the base size the original font is returned untouched.
  if (size == m_baseSize) return m_font;
  QFont f(m_font);
  if (m_pixels)
    f.setPixelSize(int(size));
  else
    f.setPointSizeF(size);
  return f;
}

double FontFormulaMetrics::scaledSize(double size, double factor) const {
  // In pixel mode the scaled size is rounded and kept at least 1, so it matches a whole pixel
  // size. For example, 14 × 0.7 = 9.8 gives 10.
  return m_pixels ? std::max(1, qRound(size * factor)) : size * factor;
}

FaceMetrics FontFormulaMetrics::face(double size) const {
  const QFontMetricsF fm(font(size));
  FaceMetrics face;
  face.em = fm.height();
  face.ascent = fm.ascent();
  face.descent = fm.descent();
  face.capHeight = fm.capHeight();
  // The bar stands at the middle of the minus sign, level with the signs
  // between the terms.
  const QRectF minus = fm.tightBoundingRect(QString(QChar(0x2212)));
  // tightBoundingRect measures upward as negative y from the baseline, so the negated centre is
  // the height of the minus sign's middle. When the font gives the minus no ink, a fraction of the
  // x-height is used instead.
  face.axis = minus.isEmpty() ? fm.xHeight() * Ratios.axisOfXHeight : -minus.center().y();
  face.openParen = fm.horizontalAdvance(QChar(u'('));
  face.closeParen = fm.horizontalAdvance(QChar(u')'));
  return face;
}

double FontFormulaMetrics::advance(double size, const QString& text) const {
  return QFontMetricsF(font(size)).horizontalAdvance(text);
}

FormulaExtent measureFormula(const FormulaRow& row, const QFont& font) {
  const FontFormulaMetrics metrics(font);
  // The font's own size is the base size of the whole formula.
  return measureFormula(row, metrics, metrics.baseSize());
}

FormulaBox layoutFormula(const FormulaRow& row, const QFont& font, QPointF origin) {
  const FontFormulaMetrics metrics(font);
  return layoutFormula(row, metrics, metrics.baseSize(), origin);
}

void drawFormulaBoxes(QPainter& painter, const FormulaBox& box, const QFont& font,
                      const GlyphRunDrawer& drawGlyphs) {
  painter.save();
  // Bars and arcs take the colour of the painter's current pen. The painter's state is restored
  // afterwards.
  drawBox(painter, box, FontFormulaMetrics(font), painter.pen().color(), drawGlyphs);
  painter.restore();
}

void drawFormula(QPainter& painter, const FormulaRow& row, const QFont& font, QPointF origin) {
  // Lays the formula out afresh on every call before drawing it.
  drawFormulaBoxes(painter, layoutFormula(row, font, origin), font);
}

}  // namespace mk::page
