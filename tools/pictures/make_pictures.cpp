// Draws the small pictures of the program folder from vectors and text:
//   sisuu.bmp, sisuu2.bmp  the exponent button's picture for the ordinary and
//                          the exponent position (64 × 40 pixels, shown at 32 × 20)
//   H_point.cur            the pointing hand over the page's link areas
//                          (32 × 32 and 64 × 64 images, hot spot at the fingertip)
//   mikuta.ico             the program icon (16 to 128 pixels)
// Usage: make_pictures <program folder>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

constexpr int Scale = 2;  // pictures are stored at twice their on-screen size

const QColor ButtonGrey(0xC0, 0xC0, 0xC0);
const QColor LitYellow(0xFF, 0xFF, 0xC0);  // &H00C0FFFF&, the colour of an active mode button
const QColor FaintGrey(0x80, 0x80, 0x80);

QFont mincho(double pixels, bool bold) {
  QFont font(QStringLiteral("IPAMincho"));
  font.setPixelSize(qRound(pixels));
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// "x" with a raised "2". `exponentActive` highlights the exponent position,
// otherwise the ordinary position is highlighted and the exponent drawn faint.
QImage exponentPicture(bool exponentActive) {
  QImage image(32 * Scale, 20 * Scale, QImage::Format_RGB32);
  image.fill(ButtonGrey);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(Scale, Scale);
  const QRectF baseBox(6, 5, 13, 14);
  const QRectF expBox(19, 1, 9, 10);
  p.setPen(Qt::NoPen);
  p.setBrush(LitYellow);
  p.drawRect(exponentActive ? expBox : baseBox);
  p.setPen(QPen(exponentActive ? FaintGrey : Qt::black));
  p.setFont(mincho(16, true));
  p.drawText(baseBox, Qt::AlignCenter, QStringLiteral("x"));
  p.setPen(QPen(exponentActive ? Qt::black : FaintGrey));
  p.setFont(mincho(10, true));
  p.drawText(expBox, Qt::AlignCenter, QStringLiteral("2"));
  if (exponentActive) {
    p.setPen(QPen(Qt::black, 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(expBox.adjusted(0.25, 0.25, -0.25, -0.25));
  }
  return image;
}

// A hand with the index finger pointing up, in a 32 × 32 design grid.
QPainterPath handPath() {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(9, 1, 5.5, 17), 2.75, 2.75);   // index finger
  hand.addRoundedRect(QRectF(14, 10, 4.5, 9), 2.25, 2.25);  // middle finger
  hand.addRoundedRect(QRectF(18, 11, 4.5, 9), 2.25, 2.25);  // ring finger
  hand.addRoundedRect(QRectF(22, 13, 4, 8), 2, 2);          // little finger
  hand.addRoundedRect(QRectF(9, 15, 17.5, 15), 4, 4);       // palm
  QPainterPath thumb;
  thumb.moveTo(10, 24);
  thumb.cubicTo(7, 22, 4, 19, 3.5, 16.5);
  thumb.cubicTo(3, 14.5, 5.5, 13.5, 7, 15);
  thumb.cubicTo(8.5, 16.5, 9.5, 17, 10, 17.5);
  thumb.closeSubpath();
  return hand.united(thumb).simplified();
}

QImage handImage(int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = pixels / 32.0;
  p.scale(s, s);
  p.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(handPath());
  p.setPen(QPen(Qt::black, 0.8, Qt::SolidLine, Qt::RoundCap));
  for (double x : {14.25, 18.25, 22.25}) p.drawLine(QPointF(x, 15), QPointF(x, 19.5));
  return image;
}

QImage iconImage(int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double s = pixels / 64.0;
  p.scale(s, s);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x00, 0x40, 0x40));  // the panels' frame colour &H00404000&
  p.drawRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(6, 6, 52, 52), 5, 5);
  p.setPen(QColor(0x00, 0x00, 0xFF));
  p.setFont(mincho(34, true));
  p.drawText(QRectF(6, 4, 52, 38), Qt::AlignCenter, QStringLiteral("±"));
  p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(10, 48), QPointF(54, 48));
  for (int i = 0; i <= 4; ++i) {
    const double x = 12 + i * 10;
    p.drawLine(QPointF(x, 44), QPointF(x, 52));
  }
  p.setPen(QPen(QColor(0xFF, 0x00, 0x00), 2.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(42, 48), 5, 5);
  return image;
}

void put16(QByteArray& out, quint16 v) {
  v = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&v), 2);
}
void put32(QByteArray& out, quint32 v) {
  v = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&v), 4);
}

// One image of an icon or cursor file: a 32-bit device-independent bitmap with
// alpha, followed by the 1-bit transparency mask that older readers use.
QByteArray dibEntry(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width(), h = image.height();
  const int maskStride = ((w + 31) / 32) * 4;
  QByteArray out;
  put32(out, 40);
  put32(out, w);
  put32(out, h * 2);
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);
  put32(out, w * h * 4 + maskStride * h);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) put32(out, row[x]);  // ARGB32 in memory is B, G, R, A
  }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray bits(maskStride, '\0');
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x)
      if (qAlpha(row[x]) < 128) bits[x / 8] = char(bits[x / 8] | (0x80 >> (x % 8)));
    out.append(bits);
  }
  return out;
}

struct Entry {
  QImage image;
  int hotX = 0, hotY = 0;  // cursors only
};

// type 1 writes an icon, type 2 a cursor (whose entries carry a hot spot).
QByteArray iconFile(quint16 type, const std::vector<Entry>& entries) {
  QByteArray out;
  put16(out, 0);
  put16(out, type);
  put16(out, quint16(entries.size()));
  std::vector<QByteArray> data;
  for (const Entry& e : entries) data.push_back(dibEntry(e.image));
  quint32 offset = 6 + 16 * quint32(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const QImage& image = entries[i].image;
    out.append(char(image.width() >= 256 ? 0 : image.width()));
    out.append(char(image.height() >= 256 ? 0 : image.height()));
    out.append('\0');
    out.append('\0');
    put16(out, type == 2 ? quint16(entries[i].hotX) : 1);
    put16(out, type == 2 ? quint16(entries[i].hotY) : 32);
    put32(out, quint32(data[i].size()));
    put32(out, offset);
    offset += quint32(data[i].size());
  }
  for (const QByteArray& d : data) out.append(d);
  return out;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures <program folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  bool ok = exponentPicture(false).save(folder.filePath(QStringLiteral("sisuu.bmp")), "BMP");
  ok = exponentPicture(true).save(folder.filePath(QStringLiteral("sisuu2.bmp")), "BMP") && ok;
  // The fingertip of the index finger, (11.75, 1) in the design grid.
  ok = writeBytes(folder.filePath(QStringLiteral("H_point.cur")),
                  iconFile(2, {{handImage(32), 11, 1}, {handImage(64), 23, 2}})) &&
       ok;
  std::vector<Entry> icons;
  for (int size : {16, 24, 32, 48, 64, 128}) icons.push_back({iconImage(size)});
  ok = writeBytes(folder.filePath(QStringLiteral("mikuta.ico")), iconFile(1, icons)) && ok;
  if (!ok) std::fprintf(stderr, "make_pictures: could not write every picture\n");
  return ok ? 0 : 1;
}
