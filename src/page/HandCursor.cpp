/*
 * Turns a cursor file's bytes into a QCursor. The directory is read straight from the
 * little-endian header, and the smallest entry fixes the pointer's logical size and hot spot. Qt's
 * "ico" reader decodes the chosen entry, which is scaled to the wanted device size and tagged with
 * the screen's ratio.
 */
#include "page/HandCursor.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QtEndian>
#include <cmath>

namespace mk {

namespace {

quint16 read16(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

}  // namespace

std::vector<CursorEntry> readCursorDirectory(const QByteArray& bytes) {
  // The header holds a zero word, the type 2 and the entry count; an entry's width or height byte
  // of 0 stands for 256.
  if (bytes.size() < 6 || read16(bytes, 0) != 0 || read16(bytes, 2) != 2) return {};
  const int count = read16(bytes, 4);
  // Each entry takes 16 bytes, so three entries need 6 + 48 = 54 bytes; a count of 0 gives an
  // empty list, which makeCursor turns away.
  if (bytes.size() < 6 + 16 * qsizetype(count)) return {};
  std::vector<CursorEntry> entries;
  for (int i = 0; i < count; ++i) {
    const qsizetype at = 6 + 16 * qsizetype(i);
    CursorEntry e;
    e.width = uchar(bytes[at]) == 0 ? 256 : uchar(bytes[at]);
    e.height = uchar(bytes[at + 1]) == 0 ? 256 : uchar(bytes[at + 1]);
    e.hotSpot = QPoint(read16(bytes, at + 4), read16(bytes, at + 6));
    entries.push_back(e);
  }
  return entries;
}

std::optional<QCursor> makeCursor(const QByteArray& bytes, double devicePixelRatio) {
  const std::vector<CursorEntry> entries = readCursorDirectory(bytes);
  // The negated test also turns away a NaN ratio.
  if (entries.empty() || !(devicePixelRatio > 0)) return std::nullopt;
  std::size_t smallest = 0;
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (entries[i].width < entries[smallest].width) smallest = i;
  const CursorEntry& logical = entries[smallest];
  const QSize wanted(int(std::lround(logical.width * devicePixelRatio)),
                     int(std::lround(logical.height * devicePixelRatio)));
  // The image at least as large as the pointer on screen, so it is only ever
  // scaled down; a screen denser than every image takes the largest one.
  std::size_t source = smallest;
  // Example: with entries 32 and 64 and a ratio of 1.5, the wanted width is 48, so the 64 image is
  // scaled down; at ratio 3 (96 wanted), none is big enough, so the 64 image is scaled up.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool bigEnough = entries[i].width >= wanted.width();
    const bool sourceBigEnough = entries[source].width >= wanted.width();
    if ((bigEnough && (!sourceBigEnough || entries[i].width < entries[source].width)) ||
        (!bigEnough && !sourceBigEnough && entries[i].width > entries[source].width))
      source = i;
  }
  // QBuffer needs a modifiable array, hence the copy.
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  if (!reader.jumpToImage(int(source))) return std::nullopt;
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  if (image.size() != wanted)
    image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image.setDevicePixelRatio(devicePixelRatio);
  // The smallest image's hot spot is given in its own pixels, which are the
  // pointer's logical pixels.
  return QCursor(QPixmap::fromImage(image), logical.hotSpot.x(), logical.hotSpot.y());
}

std::optional<QCursor> loadCursorFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return makeCursor(file.readAll(), screen ? screen->devicePixelRatio() : 1.0);
}

}  // namespace mk
