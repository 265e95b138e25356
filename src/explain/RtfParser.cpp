#include "explain/RtfParser.h"

#include <QSet>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <algorithm>

namespace mk::rtf {

namespace {

// Nesting beyond this depth is counted but shares its parent's state, so a
// file of a million "{" cannot exhaust memory.
constexpr std::size_t kMaxDepth = 512;

// Destinations whose contents are never shown, starred or not.
const QSet<QByteArray>& skippedDestinations() {
  static const QSet<QByteArray> names = {"info",
                                         "stylesheet",
                                         "header",
                                         "headerl",
                                         "headerr",
                                         "headerf",
                                         "footer",
                                         "footerl",
                                         "footerr",
                                         "footerf",
                                         "footnote",
                                         "annotation",
                                         "atnid",
                                         "atnauthor",
                                         "fldinst",
                                         "listtable",
                                         "listoverridetable",
                                         "revtbl",
                                         "rsidtbl",
                                         "filetbl",
                                         "nonshppict",
                                         "objdata",
                                         "objclass",
                                         "template",
                                         "xe",
                                         "tc",
                                         "txe",
                                         "bkmkstart",
                                         "bkmkend",
                                         "pgdsctbl",
                                         "docvar",
                                         "comment",
                                         "author",
                                         "operator",
                                         "title",
                                         "subject",
                                         "keywords",
                                         "doccomm",
                                         "company",
                                         "generator",
                                         "themedata",
                                         "colorschememapping",
                                         "latentstyles",
                                         "datastore",
                                         "xmlnstbl",
                                         "mmathPr",
                                         "ftnsep",
                                         "ftnsepc",
                                         "aftnsep",
                                         "aftnsepc",
                                         "pnseclvl",
                                         "pntxta",
                                         "pntxtb",
                                         "userprops",
                                         "shpinst",
                                         "sp",
                                         "sn",
                                         "sv",
                                         "do",
                                         "upr",
                                         "passwordhash",
                                         "fchars",
                                         "lchars",
                                         "wgrffmtfilter",
                                         "panose",
                                         "falt",
                                         "fontemb",
                                         "fontfile"};
  return names;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

Parser::Parser(QTextDocument* document, RtfReadInfo* info)
    : m_doc(document), m_info(info), m_cursor(document) {
  m_stack.emplace_back();
}

void Parser::parse(const QByteArray& data) {
  const qsizetype n = data.size();
  qsizetype i = 0;
  while (i < n && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
  if (!data.mid(i, 5).startsWith("{\\rtf")) {
    if (m_info) m_info->isRtf = false;
    return;
  }
  while (i < n) {
    const char c = data[i];
    if (c == '{') {
      openGroup();
      ++i;
    } else if (c == '}') {
      ++i;
      if (m_stack.size() <= 1 && m_overflow == 0) {
        if (m_info) m_info->unbalanced = true;  // a "}" without its "{": read on
      } else {
        closeGroup();
      }
    } else if (c == '\\') {
      ++i;
      if (i >= n) break;
      const char d = data[i];
      if (isAlpha(d)) {
        const qsizetype start = i;
        while (i < n && isAlpha(data[i])) ++i;
        const QByteArray word = data.mid(start, std::min<qsizetype>(i - start, 32));
        bool negative = false, hasParam = false;
        long long param = 0;
        if (i + 1 < n && data[i] == '-' && isDigit(data[i + 1])) negative = true, ++i;
        for (; i < n && isDigit(data[i]); ++i) {
          hasParam = true;
          if (param < 10'000'000'000LL) param = param * 10 + (data[i] - '0');
        }
        param = std::clamp(negative ? -param : param, -2147483648LL, 2147483647LL);
        if (i < n && data[i] == ' ') ++i;
        if (word == "bin") {
          const qsizetype length = std::clamp<qsizetype>(param, 0, n - i);
          if (top().dest == Dest::Picture) m_picture.binary += data.mid(i, length);
          i += length;
          continue;
        }
        controlWord(word, hasParam, param);
      } else if (d == '\'') {
        if (i + 2 < n && isHex(data[i + 1]) && isHex(data[i + 2])) {
          textByte(char(QByteArray::fromHex(data.mid(i + 1, 2)).at(0)));
          i += 3;
        } else {
          ++i;  // bad hex: the escape is dropped and the rest read as text
        }
      } else {
        ++i;
        if (d == '*') {
          m_ignorable = true;
        } else if (d == '\\' || d == '{' || d == '}') {
          textByte(d);
        } else if (d == '~') {
          textChar(QChar(0x00A0));
        } else if (d == '_') {
          textChar(QChar(0x2011));
        } else if (d == '\r' || d == '\n') {
          if (top().dest == Dest::Text) endParagraph();
        }
      }
    } else {
      ++i;
      if (c == '\t') {
        textChar(QChar('\t'));
      } else if (c != '\r' && c != '\n') {
        textByte(c);
      }
    }
  }
  if (m_stack.size() > 1 || m_overflow > 0) {
    if (m_info) m_info->complete = false;
    m_overflow = 0;
    while (m_stack.size() > 1) closeGroup();
  }
  flushText();
  m_cursor.setBlockFormat(blockFormat());
}

void Parser::openGroup() {
  flushText();
  m_skipFallback = 0;
  m_ignorable = false;
  if (m_stack.size() >= kMaxDepth) {
    ++m_overflow;
    return;
  }
  m_stack.push_back(m_stack.back());
}

void Parser::closeGroup() {
  flushText();
  m_skipFallback = 0;
  m_ignorable = false;
  if (m_overflow > 0) {
    --m_overflow;
    return;
  }
  const Dest closing = top().dest;
  m_stack.pop_back();
  if (closing == Dest::Picture && top().dest != Dest::Picture) emitPicture();
  if (closing == Dest::FontTable && !m_fontName.isEmpty()) fontTableText(';');
}

bool Parser::skipping() {
  if (m_skipFallback <= 0) return false;
  --m_skipFallback;
  return true;
}

void Parser::controlWord(const QByteArray& word, bool hasParam, long long param) {
  if (skipping()) return;
  Group& g = top();
  if (m_ignorable) {
    m_ignorable = false;
    // Pictures for newer readers come starred; everything else starred that
    // this reader does not know is skipped, as the format intends.
    if (word != "shppict" && g.dest != Dest::Skip) g.dest = Dest::Skip;
  }
  if (g.dest == Dest::Skip) return;
  if (word == "fonttbl") {
    g.dest = Dest::FontTable;
  } else if (word == "colortbl") {
    g.dest = Dest::ColourTable;
    m_colours.clear();
  } else if (word == "pict") {
    flushText();
    g.dest = Dest::Picture;
    m_picture = Picture();
  } else if (skippedDestinations().contains(word)) {
    g.dest = Dest::Skip;
  } else if (g.dest == Dest::FontTable) {
    if (word == "f")
      m_fontNumber = int(param), m_fontName.clear(), m_fontCharsetCodePage = 0;
    else if (word == "fcharset")
      m_fontCharsetCodePage = codePageForCharset(int(param));
    else if (word == "cpg")
      m_fontCharsetCodePage = int(param);
  } else if (g.dest == Dest::ColourTable) {
    const int value = int(std::clamp(param, 0LL, 255LL));
    if (word == "red")
      m_red = value, m_colourSeen = true;
    else if (word == "green")
      m_green = value, m_colourSeen = true;
    else if (word == "blue")
      m_blue = value, m_colourSeen = true;
  } else if (g.dest == Dest::Picture) {
    pictureWord(word, hasParam, param);
  } else if (word == "u") {
    textChar(QChar(ushort(param < 0 ? param + 65536 : param)));
    m_skipFallback = g.unicodeSkip;
  } else {
    flushText();
    if (!characterWord(word, hasParam, param) && !paragraphWord(word, hasParam, param) &&
        !specialCharacterWord(word))
      documentWord(word, hasParam, param);
  }
}

void Parser::textByte(char byte) {
  if (skipping()) return;
  switch (top().dest) {
    case Dest::Text:
      if (m_pendingCells > 0) {
        flushBytes();
        m_text += QChar('\t');
        m_pendingCells = 0;
      }
      m_bytes.append(byte);
      break;
    case Dest::FontTable:
      fontTableText(byte);
      break;
    case Dest::ColourTable:
      colourTableText(byte);
      break;
    case Dest::Picture:
      if (isHex(byte)) m_picture.hex.append(byte);
      break;
    case Dest::Skip:
      break;
  }
}

void Parser::textChar(QChar c) {
  if (top().dest != Dest::Text) return;
  flushBytes();
  if (m_pendingCells > 0) {
    m_text += QChar('\t');
    m_pendingCells = 0;
  }
  m_text += c;
}

void Parser::fontTableText(char byte) {
  if (byte != ';') {
    m_fontName.append(byte);
    return;
  }
  Font font;
  font.codePage = m_fontCharsetCodePage;
  font.name = decodeCodePage(m_fontName, font.codePage ? font.codePage : m_codePage).trimmed();
  m_fonts.insert(m_fontNumber, font);
  m_fontName.clear();
}

void Parser::colourTableText(char byte) {
  if (byte != ';') return;
  m_colours.push_back(m_colourSeen ? QColor(m_red, m_green, m_blue) : QColor());
  m_red = m_green = m_blue = 0;
  m_colourSeen = false;
}

int CharState::effectiveFont(int defaultFont) const {
  if (doubleByte && assocFont >= 0) return assocFont;
  return font >= 0 ? font : defaultFont;
}

int CharState::effectiveHalfPoints() const {
  return doubleByte && assocHalfPoints > 1 ? assocHalfPoints : halfPoints;
}

int Parser::currentCodePage() const {
  const int font = top().ch.effectiveFont(m_defaultFont);
  auto it = m_fonts.constFind(font);
  return it != m_fonts.constEnd() && it->codePage ? it->codePage : m_codePage;
}

void Parser::flushBytes() {
  if (m_bytes.isEmpty()) return;
  m_text += decodeCodePage(m_bytes, currentCodePage());
  m_bytes.clear();
}

void Parser::flushText() {
  flushBytes();
  if (m_text.isEmpty()) return;
  m_cursor.insertText(m_text, charFormat());
  m_text.clear();
}

void Parser::endParagraph() {
  flushText();
  if (!top().para.inTable) m_inTable = false;
  m_cursor.setBlockFormat(blockFormat());
  m_cursor.insertBlock();
}

QTextCharFormat Parser::charFormat() const {
  const CharState& ch = top().ch;
  QTextCharFormat f;
  auto font = m_fonts.constFind(ch.effectiveFont(m_defaultFont));
  if (font != m_fonts.constEnd() && !font->name.isEmpty()) f.setFontFamilies({font->name});
  f.setFontPointSize(ch.effectiveHalfPoints() / 2.0);
  if (ch.bold || (ch.doubleByte && ch.assocBold)) f.setFontWeight(QFont::Bold);
  if (ch.italic || (ch.doubleByte && ch.assocItalic)) f.setFontItalic(true);
  if (ch.underline) f.setFontUnderline(true);
  if (ch.strike) f.setFontStrikeOut(true);
  if (ch.raised > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (ch.raised < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  auto colour = [this](int index) {
    return index > 0 && std::size_t(index) < m_colours.size() ? m_colours[index] : QColor();
  };
  if (QColor c = colour(ch.foreground); c.isValid()) f.setForeground(c);
  if (QColor c = colour(ch.background); c.isValid()) f.setBackground(c);
  return f;
}

QTextBlockFormat Parser::blockFormat() const {
  const ParaState& p = top().para;
  QTextBlockFormat f;
  f.setAlignment(p.align);
  // Twips to the document's pixels of 96 per inch.
  f.setLeftMargin(p.leftIndent / 15.0);
  f.setRightMargin(p.rightIndent / 15.0);
  f.setTextIndent(p.firstIndent / 15.0);
  f.setTopMargin(p.spaceBefore / 15.0);
  f.setBottomMargin(p.spaceAfter / 15.0);
  return f;
}

}  // namespace mk::rtf
