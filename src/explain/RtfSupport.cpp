// Code pages, symbol fonts and pictures for the RTF reader.

#include <QBuffer>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>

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
  // Plain ASCII reads the same in every code page a document may name.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
    return QString::fromLatin1(bytes);
  // Opening a decoder costs far more than decoding a short run, and a
  // document switches between a few code pages many times.
  thread_local QHash<int, std::shared_ptr<QStringDecoder>> decoders;
  std::shared_ptr<QStringDecoder>& decoder = decoders[codePage];
  if (!decoder) {
    for (const QByteArray& name : decoderNames(codePage)) {
      decoder = std::make_shared<QStringDecoder>(name.constData(), QStringDecoder::Flag::Stateless);
      if (decoder->isValid()) break;
    }
  }
  if (!decoder->isValid()) return QString::fromLatin1(bytes);
  return decoder->decode(bytes);
}

namespace {

// The Symbol font's characters from 0x20 to 0x7F and from 0xA0 to 0xFF.
constexpr char16_t kSymbolLow[96] = {
    u' ', u'!', u'∀', u'#', u'∃', u'%', u'&', u'∋', u'(', u')', u'∗', u'+', u',', u'−', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'≅', u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι', u'ϑ', u'Κ', u'Λ', u'Μ', u'Ν', u'Ο',
    u'Π', u'Θ', u'Ρ', u'Σ', u'Τ', u'Υ', u'ς', u'Ω', u'Ξ', u'Ψ', u'Ζ', u'[', u'∴', u']', u'⊥', u'_',
    u'‾', u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι', u'ϕ', u'κ', u'λ', u'μ', u'ν', u'ο',
    u'π', u'θ', u'ρ', u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ', u'{', u'|', u'}', u'∼', u' '};
constexpr char16_t kSymbolHigh[96] = {
    u'€', u'ϒ', u'′', u'≤', u'⁄', u'∞', u'ƒ', u'♣', u'♦', u'♥',  u'♠', u'↔',  u'←', u'↑',
    u'→', u'↓', u'°', u'±', u'″', u'≥', u'×', u'∝', u'∂', u'•',  u'÷', u'≠',  u'≡', u'≈',
    u'…', u'⏐', u'⎯', u'↵', u'ℵ', u'ℑ', u'ℜ', u'℘', u'⊗', u'⊕',  u'∅', u'∩',  u'∪', u'⊃',
    u'⊇', u'⊄', u'⊂', u'⊆', u'∈', u'∉', u'∠', u'∇', u'®', u'©',  u'™', u'∏',  u'√', u'⋅',
    u'¬', u'∧', u'∨', u'⇔', u'⇐', u'⇑', u'⇒', u'⇓', u'◊', u'〈', u'®', u'©',  u'™', u'∑',
    u'⎛', u'⎜', u'⎝', u'⎡', u'⎢', u'⎣', u'⎧', u'⎨', u'⎩', u'⎪',  u' ', u'〉', u'∫', u'⌠',
    u'⎮', u'⌡', u'⎞', u'⎟', u'⎠', u'⎤', u'⎥', u'⎦', u'⎫', u'⎬',  u'⎭', u' '};

// The Wingdings characters used as bullets and marks; any other one is shown
// as a plain bullet rather than as the letter that stands for it.
char16_t wingdingsCharacter(int code) {
  static const QHash<int, char16_t> marks = {
      {0x46, u'☞'}, {0x4A, u'☺'}, {0x4C, u'☹'}, {0x6C, u'●'}, {0x6D, u'❍'}, {0x6E, u'■'},
      {0x6F, u'□'}, {0x70, u'□'}, {0x71, u'❑'}, {0x72, u'❒'}, {0x73, u'⬧'}, {0x74, u'⧫'},
      {0x75, u'◆'}, {0x76, u'❖'}, {0x77, u'⬥'}, {0x9E, u'·'}, {0x9F, u'•'}, {0xA1, u'○'},
      {0xA7, u'▪'}, {0xA8, u'◻'}, {0xAB, u'★'}, {0xD8, u'➢'}, {0xE8, u'➔'}, {0xF0, u'⇨'},
      {0xFB, u'✗'}, {0xFC, u'✓'}, {0xFD, u'☒'}, {0xFE, u'☑'}};
  return marks.value(code, u'•');
}

}  // namespace

SymbolFont symbolFontFor(const QString& familyName, int charset) {
  if (familyName.contains(u"Wingdings", Qt::CaseInsensitive) ||
      familyName.contains(u"Webdings", Qt::CaseInsensitive))
    return SymbolFont::Wingdings;
  if (familyName.startsWith(u"Symbol", Qt::CaseInsensitive)) return SymbolFont::Symbol;
  Q_UNUSED(charset);  // other symbol-charset fonts carry their own Unicode characters
  return SymbolFont::None;
}

QChar symbolCharacter(SymbolFont font, int code) {
  if (code < 0x20 || code > 0xFF) return QChar(code);
  if (font == SymbolFont::Wingdings) return QChar(wingdingsCharacter(code));
  if (code < 0x80) return QChar(kSymbolLow[code - 0x20]);
  if (code >= 0xA0) return QChar(kSymbolHigh[code - 0xA0]);
  return QChar(code);
}

namespace {

// Pictures are kept at the size they are shown, for the screen's pixel ratio,
// so a large photograph shown small costs little. A picture whose decoded
// size would exceed this is not decoded unless its reader can scale it down
// while reading (JPEG can; PNG cannot).
constexpr qint64 kMaxDecodeBytes = 128LL * 1024 * 1024;
// A picture this reader cannot draw is shown as an empty frame of its size,
// at most this large, and frames together take at most kFrameBudget bytes.
constexpr int kMaxFrame = 600;
constexpr qint64 kFrameBudget = 32LL * 1024 * 1024;
constexpr int kMaxShown = 2000;

long long scaled(long long value, long long scale) {
  return value * std::clamp(scale, 1LL, 1000LL) / 100;
}

// Display size in pixels of 96 per inch (15 twips each) from the picture's
// own words; `natural` is the decoded image's size when known.
QSize displaySize(const Picture& p, QSize natural) {
  long long w = 0, h = 0;
  if (p.goalWidth > 0 && p.goalHeight > 0) {
    w = scaled(p.goalWidth, p.scaleX) / 15;
    h = scaled(p.goalHeight, p.scaleY) / 15;
  } else if (natural.isValid()) {
    w = scaled(natural.width(), p.scaleX);
    h = scaled(natural.height(), p.scaleY);
  } else if (p.width > 0 && p.height > 0) {
    // Metafile extents are in 0.01 mm; bitmaps give pixels.
    w = p.metafile ? scaled(p.width * 1440 / 2540, p.scaleX) / 15 : p.width;
    h = p.metafile ? scaled(p.height * 1440 / 2540, p.scaleY) / 15 : p.height;
  }
  if (w <= 0 || h <= 0) return {32, 32};
  return {int(std::clamp(w, 1LL, (long long)kMaxShown)),
          int(std::clamp(h, 1LL, (long long)kMaxShown))};
}

double screenPixelRatio() { return qGuiApp ? std::max(1.0, qGuiApp->devicePixelRatio()) : 1.0; }

QImage decodePicture(const Picture& p, QSize& shown) {
  QByteArray data = p.binary;
  if (data.isEmpty()) {
    QByteArray hex = p.hex;
    if (hex.size() % 2) hex.chop(1);
    data = QByteArray::fromHex(hex);
  }
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, p.kind == Picture::Png ? "PNG" : "JPEG");
  const QSize natural = reader.size();
  if (!natural.isValid()) return {};
  shown = displaySize(p, natural);
  const double ratio = screenPixelRatio();
  QSize stored(int(std::ceil(shown.width() * ratio)), int(std::ceil(shown.height() * ratio)));
  stored = stored.boundedTo(natural);
  const qint64 decoded = qint64(natural.width()) * natural.height() * 4;
  const bool scalesWhileReading = p.kind == Picture::Jpeg;
  if (decoded > kMaxDecodeBytes && !scalesWhileReading) return {};
  if (stored != natural) reader.setScaledSize(stored);
  return reader.read();
}

QImage drawFrame(QSize size) {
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
  QSize shown;
  QImage image;
  if (p.kind != Picture::Unknown) image = decodePicture(p, shown);
  if (!image.isNull()) {
    if (m_info) ++m_info->shownPictures;
  } else {
    // An empty frame claims no more room than a page shows, and frames of
    // one size share their image.
    shown = displaySize(p, QSize()).boundedTo(QSize(kMaxFrame, kMaxFrame));
    const quint64 key = (quint64(shown.width()) << 32) | quint64(shown.height());
    auto cached = m_frames.constFind(key);
    if (cached != m_frames.constEnd()) {
      image = *cached;
    } else if (m_frameBytes + qint64(shown.width()) * shown.height() * 4 <= kFrameBudget) {
      image = drawFrame(shown);
      m_frameBytes += image.sizeInBytes();
      m_frames.insert(key, image);
    } else {
      // Past the budget a frame keeps its room but draws nothing.
      static const QImage blank = [] {
        QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
        one.fill(Qt::transparent);
        return one;
      }();
      image = blank;
    }
  }
  QString name = QStringLiteral("rtfpict:%1").arg(++m_pictureCount);
  m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
  QTextImageFormat format;
  format.setName(name);
  format.setWidth(shown.width());
  format.setHeight(shown.height());
  appendRun(QString(QChar::ObjectReplacementCharacter), format);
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
