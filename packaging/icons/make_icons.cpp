// Writes the desktop icon of ミクタ into a hicolor theme folder:
//   scalable/apps/jp.rolka.Mikuta.svg          the design, as vector paths
//   <n>x<n>/apps/jp.rolka.Mikuta.png           rendered from that SVG, n = 16 … 256
// The design is the program's own icon (mikuta.ico, drawn by tools/pictures):
// a dark teal frame, a blue "±" and a number line with a red circle, on a
// 64-unit grid. The "±" is taken from IPA Mincho as outlines so that the SVG
// needs no font where it is shown.
// Usage: make_icons <hicolor folder>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cstdio>

namespace {

const QString IconName = QStringLiteral("jp.rolka.Mikuta");

// SVG path data of a Qt path (move, line and cubic segments).
QString pathData(const QPainterPath& path) {
  QString d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    auto point = [](const QPainterPath::Element& p) {
      return QString::number(p.x, 'f', 2) + QLatin1Char(' ') + QString::number(p.y, 'f', 2);
    };
    if (e.isMoveTo()) {
      if (i > 0) d += QLatin1Char('Z');  // each outline of the glyph is closed
      d += QStringLiteral("M") + point(e);
    } else if (e.isLineTo()) {
      d += QStringLiteral("L") + point(e);
    } else if (e.isCurveTo()) {
      d += QStringLiteral("C") + point(e) + QLatin1Char(' ') + point(path.elementAt(i + 1)) +
           QLatin1Char(' ') + point(path.elementAt(i + 2));
      i += 2;
    }
  }
  return d + QLatin1Char('Z');
}

// The "±" centred in the box (6, 4, 52, 38) as the program's icon centres its text.
QPainterPath plusMinus() {
  QFont font(QStringLiteral("IPAMincho"));
  font.setPixelSize(34);
  const QFontMetricsF metrics(font);
  const QString text = QStringLiteral("±");
  const QRectF box(6, 4, 52, 38);
  const double x = box.center().x() - metrics.horizontalAdvance(text) / 2;
  const double baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
  QPainterPath path;
  path.addText(QPointF(x, baseline), font, text);
  return path;
}

QByteArray svg() {
  QString s;
  s += QStringLiteral(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 "
      "64\">\n"
      "  <rect x=\"1\" y=\"1\" width=\"62\" height=\"62\" rx=\"10\" fill=\"#004040\"/>\n"
      "  <rect x=\"6\" y=\"6\" width=\"52\" height=\"52\" rx=\"5\" fill=\"#ffffff\"/>\n");
  // The program draws its "±" in bold; a thin outline of the same blue stands for it.
  s += QStringLiteral(
           "  <path fill=\"#0000ff\" stroke=\"#0000ff\" stroke-width=\"0.9\" "
           "stroke-linejoin=\"round\" d=\"") +
       pathData(plusMinus()) + QStringLiteral("\"/>\n");
  s += QStringLiteral(
      "  <g stroke=\"#000000\" stroke-width=\"2.2\">\n"
      "    <line x1=\"10\" y1=\"48\" x2=\"54\" y2=\"48\"/>\n");
  for (int i = 0; i <= 4; ++i)
    s += QStringLiteral("    <line x1=\"%1\" y1=\"44\" x2=\"%1\" y2=\"52\"/>\n").arg(12 + i * 10);
  s += QStringLiteral(
      "  </g>\n"
      "  <circle cx=\"42\" cy=\"48\" r=\"5\" fill=\"none\" stroke=\"#ff0000\" "
      "stroke-width=\"2.6\"/>\n"
      "</svg>\n");
  return s.toUtf8();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons <hicolor folder>\n");
    return 2;
  }
  const QDir theme(QString::fromLocal8Bit(argv[1]));
  const QByteArray design = svg();
  bool ok =
      writeBytes(theme.filePath(QStringLiteral("scalable/apps/") + IconName + ".svg"), design);
  QSvgRenderer renderer(design);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const QString folder = QStringLiteral("%1x%1/apps/").arg(size);
    QDir().mkpath(theme.filePath(folder));
    ok = image.save(theme.filePath(folder + IconName + ".png"), "PNG") && ok;
  }
  if (!ok) std::fprintf(stderr, "make_icons: could not write every icon\n");
  return ok ? 0 : 1;
}
