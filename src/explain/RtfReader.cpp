#include "explain/RtfReader.h"

#include <QFile>
#include <QTextDocument>

namespace mk {

std::unique_ptr<QTextDocument> readRtf(const QByteArray& rtf, RtfReadInfo* info) {
  auto doc = std::make_unique<QTextDocument>();
  if (info) info->isRtf = rtf.startsWith("{\\rtf");
  return doc;
}

std::unique_ptr<QTextDocument> readRtfFile(const QString& path, RtfReadInfo* info) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return readRtf(file.readAll(), info);
}

QColor linkColour() { return QColor(128, 0, 0); }

bool isLinkColour(const QColor& colour) {
  return colour.isValid() && colour.red() == 128 && colour.green() == 0 && colour.blue() == 0;
}

QStringList linkTexts(const QTextDocument&) { return {}; }

}  // namespace mk
