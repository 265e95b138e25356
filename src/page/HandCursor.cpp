#include "page/HandCursor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace mk {

namespace {

quint16 read16(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

}  // namespace

std::vector<CursorEntry> readCursorDirectory(const QByteArray& bytes) {
  if (bytes.size() < 6 || read16(bytes, 0) != 0 || read16(bytes, 2) != 2) return {};
  const int count = read16(bytes, 4);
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

std::optional<QCursor> loadCursorFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  const std::vector<CursorEntry> entries = readCursorDirectory(bytes);
  if (entries.empty()) return std::nullopt;

  std::size_t smallest = 0, largest = 0;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].width < entries[smallest].width) smallest = i;
    if (entries[i].width > entries[largest].width) largest = i;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  if (!reader.jumpToImage(int(largest))) return std::nullopt;
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  image.setDevicePixelRatio(double(entries[largest].width) / entries[smallest].width);
  // The hot spot is given in the smallest image's pixels, which are the
  // pointer's size on screen.
  const QPoint hot = entries[smallest].hotSpot;
  return QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
}

}  // namespace mk
