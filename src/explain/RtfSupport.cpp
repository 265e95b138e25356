// Code pages and pictures for the RTF reader.

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

#include "explain/RtfParser.h"

namespace mk::rtf {

int codePageForCharset(int charset) {
  switch (charset) {
    case 2:
      return 1252;  // symbol fonts: their bytes read best as Latin
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 130:
      return 1361;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 255:
      return 437;
    default:
      return 0;
  }
}

namespace {

QList<QByteArray> decoderNames(int codePage) {
  switch (codePage) {
    case 932:
      return {"windows-31j", "Shift_JIS"};
    case 936:
      return {"GBK", "GB2312"};
    case 949:
      return {"windows-949", "EUC-KR"};
    case 950:
      return {"Big5"};
    case 10000:
      return {"macintosh"};
    case 437:
      return {"IBM437", "cp437"};
    case 65001:
      return {"UTF-8"};
    default:
      return {"windows-" + QByteArray::number(codePage)};
  }
}

}  // namespace

QString decodeCodePage(const QByteArray& bytes, int codePage) {
  if (bytes.isEmpty()) return {};
  for (const QByteArray& name : decoderNames(codePage)) {
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (decoder.isValid()) return decoder.decode(bytes);
  }
  return QString::fromLatin1(bytes);
}

namespace {

// Display size in pixels of 96 per inch (15 twips each), kept within reason so
// that absurd sizes in a damaged file cannot exhaust memory.
QSize displaySize(const Picture& p, const QImage& image) {
  auto fromTwips = [](long long twips, long long scale) {
    return twips * std::clamp(scale, 1LL, 1000LL) / 100 / 15;
  };
  long long w = 0, h = 0;
  if (p.goalWidth > 0 && p.goalHeight > 0) {
    w = fromTwips(p.goalWidth, p.scaleX);
    h = fromTwips(p.goalHeight, p.scaleY);
  } else if (!image.isNull()) {
    w = image.width() * std::clamp(p.scaleX, 1LL, 1000LL) / 100;
    h = image.height() * std::clamp(p.scaleY, 1LL, 1000LL) / 100;
  } else if (p.width > 0 && p.height > 0) {
    // Metafile extents are in 0.01 mm; bitmaps give pixels.
    w = p.metafile ? fromTwips(p.width * 1440 / 2540, p.scaleX) : p.width;
    h = p.metafile ? fromTwips(p.height * 1440 / 2540, p.scaleY) : p.height;
  }
  if (w <= 0 || h <= 0) return {32, 32};
  return {int(std::clamp(w, 1LL, 2000LL)), int(std::clamp(h, 1LL, 2000LL))};
}

QImage emptyFrame(QSize size) {
  QImage frame(size, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  QPainter painter(&frame);
  painter.setPen(QColor(160, 160, 160));
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return frame;
}

}  // namespace

void Parser::emitPicture() {
  Picture& p = m_picture;
  if (m_info) ++m_info->pictures;
  QImage image;
  if (p.kind != Picture::Unknown) {
    QByteArray data = p.binary;
    if (data.isEmpty()) {
      QByteArray hex = p.hex;
      if (hex.size() % 2) hex.chop(1);
      data = QByteArray::fromHex(hex);
    }
    image.loadFromData(data, p.kind == Picture::Png ? "PNG" : "JPEG");
  }
  QSize size = displaySize(p, image);
  if (!image.isNull()) {
    if (m_info) ++m_info->shownPictures;
  } else {
    image = emptyFrame(size);
  }
  QString name = QStringLiteral("rtfpict:%1").arg(++m_pictureCount);
  m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
  QTextImageFormat format;
  format.setName(name);
  format.setWidth(size.width());
  format.setHeight(size.height());
  m_cursor.insertImage(format);
  m_picture = Picture();
}

bool Parser::pictureWord(const QByteArray& w, bool hasParam, long long param) {
  Picture& p = m_picture;
  if (w == "pngblip")
    p.kind = Picture::Png;
  else if (w == "jpegblip")
    p.kind = Picture::Jpeg;
  else if (w == "wmetafile" || w == "emfblip" || w == "pmmetafile")
    p.metafile = true;
  else if (w == "picw")
    p.width = param;
  else if (w == "pich")
    p.height = param;
  else if (w == "picwgoal")
    p.goalWidth = param;
  else if (w == "pichgoal")
    p.goalHeight = param;
  else if (w == "picscalex")
    p.scaleX = hasParam ? param : 100;
  else if (w == "picscaley")
    p.scaleY = hasParam ? param : 100;
  else
    return false;
  return true;
}

}  // namespace mk::rtf
