#include "page/Formula.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace mk::page {

namespace {

constexpr double FractionScale = 0.9;   // numerator and denominator beside the main line
constexpr double ExponentScale = 0.68;  // a raised exponent

void appendText(FormulaRow& row, QChar c) {
  if (row.empty() || row.back().kind != FormulaNode::Kind::Text) row.push_back({});
  row.back().text += c;
}

FormulaRow parseRow(const QString& s, qsizetype& i, QChar stop);

// An argument of \frac or ^: a braced group or one character.
FormulaRow parseArgument(const QString& s, qsizetype& i) {
  if (i >= s.size()) return {};
  if (s[i] == u'{') return parseRow(s, ++i, u'}');
  FormulaRow row;
  appendText(row, s[i++]);
  return row;
}

FormulaRow parseRow(const QString& s, qsizetype& i, QChar stop) {
  FormulaRow row;
  while (i < s.size()) {
    const QChar c = s[i];
    if (c == stop) {
      ++i;
      break;
    }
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

bool containsFraction(const FormulaRow& row) {
  return std::any_of(row.begin(), row.end(), [](const FormulaNode& n) {
    return n.kind == FormulaNode::Kind::Fraction || containsFraction(n.first);
  });
}

QFont scaled(const QFont& font, double factor) {
  QFont f(font);
  if (font.pixelSize() > 0)
    f.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
  else
    f.setPointSizeF(font.pointSizeF() * factor);
  return f;
}

QString printed(const QString& text) {
  QString out(text);
  out.replace(u'-', QChar(0x2212));
  return out;
}

// The height of the fraction bar above the baseline: the middle of the minus sign.
double axisHeight(const QFontMetricsF& fm) {
  const QRectF minus = fm.tightBoundingRect(QString(QChar(0x2212)));
  return minus.isEmpty() ? fm.xHeight() / 2 : -minus.center().y();
}

// A parenthesis as tall as `height` from `top`, drawn as a stroked arc.
void drawTallParen(QPainter& p, double x, double top, double width, double height, bool open,
                   double em) {
  QPainterPath path;
  const double outer = open ? x + width * 0.85 : x + width * 0.15;
  const double inner = open ? x + width * 0.1 : x + width * 0.9;
  path.moveTo(outer, top);
  path.quadTo(inner, top + height / 2, outer, top + height);
  p.save();
  p.setPen(QPen(p.pen().color(), std::max(1.0, em * 0.07), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

// Lays out `row` from `origin` (baseline left) and draws it when `p` is given.
FormulaExtent layoutRow(const FormulaRow& row, const QFont& font, QPainter* p, QPointF origin) {
  const QFontMetricsF fm(font);
  const double em = fm.height();
  FormulaExtent ext;
  double prevTop = fm.capHeight();  // top of the item an exponent is raised against
  auto grow = [&](double ascent, double descent) {
    ext.ascent = std::max(ext.ascent, ascent);
    ext.descent = std::max(ext.descent, descent);
  };
  for (const FormulaNode& node : row) {
    const double x = origin.x() + ext.width;
    switch (node.kind) {
      case FormulaNode::Kind::Text: {
        const QString s = printed(node.text);
        if (p) {
          p->setFont(font);
          p->drawText(QPointF(x, origin.y()), s);
        }
        ext.width += fm.horizontalAdvance(s);
        grow(fm.ascent(), fm.descent());
        prevTop = fm.capHeight();
        break;
      }
      case FormulaNode::Kind::Fraction: {
        const QFont part = scaled(font, FractionScale);
        const FormulaExtent num = layoutRow(node.first, part, nullptr, {});
        const FormulaExtent den = layoutRow(node.second, part, nullptr, {});
        const double gap = em * 0.1, pad = em * 0.12, axis = axisHeight(fm);
        const double bar = std::max(num.width, den.width) + 2 * pad;
        if (p) {
          layoutRow(node.first, part, p,
                    {x + (bar - num.width) / 2, origin.y() - axis - gap - num.descent});
          layoutRow(node.second, part, p,
                    {x + (bar - den.width) / 2, origin.y() - axis + gap + den.ascent});
          p->save();
          p->setPen(QPen(p->pen().color(), std::max(1.0, em * 0.05), Qt::SolidLine, Qt::FlatCap));
          p->drawLine(QPointF(x, origin.y() - axis), QPointF(x + bar, origin.y() - axis));
          p->restore();
        }
        ext.width += bar + em * 0.06;
        grow(axis + gap + num.height(), den.height() + gap - axis);
        prevTop = axis + gap + num.height();
        break;
      }
      case FormulaNode::Kind::Exponent: {
        const QFont small = scaled(font, ExponentScale);
        const FormulaExtent e = layoutRow(node.first, small, nullptr, {});
        const double shift = std::max(em * 0.38, prevTop - e.ascent * 0.45);
        if (p) layoutRow(node.first, small, p, {x + em * 0.03, origin.y() - shift});
        ext.width += e.width + em * 0.08;
        grow(shift + e.ascent, std::max(0.0, e.descent - shift));
        break;
      }
      case FormulaNode::Kind::Group: {
        const FormulaExtent inner = layoutRow(node.first, font, nullptr, {});
        if (!containsFraction(node.first)) {
          const double open = fm.horizontalAdvance(u'('), close = fm.horizontalAdvance(u')');
          if (p) {
            p->setFont(font);
            p->drawText(QPointF(x, origin.y()), QStringLiteral("("));
            layoutRow(node.first, font, p, {x + open, origin.y()});
            p->setFont(font);
            p->drawText(QPointF(x + open + inner.width, origin.y()), QStringLiteral(")"));
          }
          ext.width += open + inner.width + close;
          grow(std::max(inner.ascent, fm.ascent()), std::max(inner.descent, fm.descent()));
          prevTop = fm.capHeight();
          break;
        }
        const double pw = em * 0.32, margin = em * 0.04;
        const double top = inner.ascent + margin, height = inner.height() + 2 * margin;
        if (p) {
          drawTallParen(*p, x, origin.y() - top, pw, height, true, em);
          layoutRow(node.first, font, p, {x + pw, origin.y()});
          drawTallParen(*p, x + pw + inner.width, origin.y() - top, pw, height, false, em);
        }
        ext.width += 2 * pw + inner.width;
        grow(top, height - top);
        prevTop = top;
        break;
      }
    }
  }
  return ext;
}

}  // namespace

FormulaRow parseFormula(const QString& notation) {
  qsizetype i = 0;
  return parseRow(notation, i, QChar());
}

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

FormulaExtent measureFormula(const FormulaRow& row, const QFont& font) {
  return layoutRow(row, font, nullptr, {});
}

void drawFormula(QPainter& painter, const FormulaRow& row, const QFont& font, QPointF origin) {
  painter.save();
  layoutRow(row, font, &painter, origin);
  painter.restore();
}

}  // namespace mk::page
