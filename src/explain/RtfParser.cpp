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
  // Built once, on first use. Its names are also entered in wordKind's table as destinations, but
  // destinationWord skips such a group only while the group is in Text.
  static const QSet<QByteArray> names = {"info",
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
                                         "do",
                                         "passwordhash",
                                         "fchars",
                                         "lchars",
                                         "wgrffmtfilter",
                                         "panose",
                                         "falt",
                                         "fontemb",
                                         "fontfile",
                                         "nonesttables",
                                         "shptxt"};
  return names;
}

// What a control word is about, found with one look-up so that the reader
// does not try each group of words in turn.
enum class WordKind : unsigned char {
  Unknown,
  Destination,
  Character,
  Paragraph,
  Table,
  Special,
  Document,
  Unicode,
  Style
};

// The table is built once, on first call. Words not in it are sorted by prefix: "ulw" or "ulnone"
// counts as Character and "brdrs" as Table. Any other word is Unknown.
WordKind wordKind(const QByteArray& word) {
  static const QHash<QByteArray, WordKind> kinds = [] {
    QHash<QByteArray, WordKind> k;
    for (const char* w : {"upr", "pict", "fonttbl", "colortbl", "stylesheet", "nesttableprops",
                          "shp", "shpinst", "shprslt"})
      k.insert(w, WordKind::Destination);
    for (const QByteArray& w : skippedDestinations()) k.insert(w, WordKind::Destination);
    for (const char* w :
         {"plain",  "f",       "fs",    "cf",   "cb",         "chcbpat", "highlight", "b",
          "i",      "dbch",    "loch",  "hich", "af",         "afs",     "ab",        "ai",
          "strike", "striked", "super", "sub",  "nosupersub", "up",      "dn"})
      k.insert(w, WordKind::Character);
    for (const char* w : {"pard", "ql", "qc", "qr", "qj", "li", "lin", "ri", "rin", "fi", "sb",
                          "sa", "intbl", "itap"})
      k.insert(w, WordKind::Paragraph);
    for (const char* w : {"cell", "nestcell", "row", "nestrow", "trowd", "cellx", "trleft",
                          "trgaph", "clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr", "trbrdrt",
                          "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv", "box"})
      k.insert(w, WordKind::Table);
    for (const char* w :
         {"tab", "line", "emdash", "endash", "bullet", "lquote", "rquote", "ldblquote", "rdblquote",
          "emspace", "enspace", "qmspace", "zwj", "zwnj", "lbr", "par", "sect", "page"})
      k.insert(w, WordKind::Special);
    for (const char* w : {"ansicpg", "ansi", "mac", "pc", "pca", "deff", "uc"})
      k.insert(w, WordKind::Document);
    k.insert("u", WordKind::Unicode);
    k.insert("s", WordKind::Style);
    return k;
  }();
  if (auto it = kinds.constFind(word); it != kinds.constEnd()) return *it;
  if (word.startsWith("ul")) return WordKind::Character;
  if (word.startsWith("brdr")) return WordKind::Table;
  return WordKind::Unknown;
}

// Each test casts to unsigned char because the <cctype> functions are undefined for negative
// values other than EOF.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isSyntax(char c) { return c == '{' || c == '}' || c == '\\'; }

}  // namespace

// The root group is pushed here and never popped, so top() always exists. A stack size of 1 means
// document level.
Parser::Parser(QTextDocument* document, RtfReadInfo* info) : m_doc(document), m_info(info) {
  m_stack.emplace_back();
}

void Parser::parse(const QByteArray& data) {
  const qsizetype n = data.size();
  qsizetype i = 0;
  while (i < n && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
  // Leading whitespace is allowed, but the data must then begin with "{\rtf". Otherwise only isRtf
  // is set and the document is left unwritten.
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
      // A "}" at root level is flagged and passed over, so the root group is never popped.
      if (m_stack.size() <= 1 && m_overflow == 0) {
        if (m_info) m_info->unbalanced = true;  // a "}" without its "{": read on
        continue;
      }
      closeGroup();
      // When the document's group has closed, the rest of the input is scanned. If no "{", "}" or
      // "\" remains, reading stops; otherwise it goes on at root level.
      if (m_stack.size() == 1 && m_overflow == 0) {
        // The document's group is closed. Line ends and NUL bytes that
        // follow are no text; only more groups or control words are read.
        qsizetype next = i;
        while (next < n && !isSyntax(data[next])) ++next;
        if (next >= n) break;
      }
    } else if (c == '\\') {
      ++i;
      if (i >= n) break;
      const char d = data[i];
      if (isAlpha(d)) {
        const qsizetype start = i;
        while (i < n && isAlpha(data[i])) ++i;
        // All letters are consumed, but only the first 32 are kept as the word.
        const QByteArray word = data.mid(start, std::min<qsizetype>(i - start, 32));
        bool negative = false, hasParam = false;
        long long param = 0;
        // A "-" is a sign only when a digit follows it.
        if (i + 1 < n && data[i] == '-' && isDigit(data[i + 1])) negative = true, ++i;
        for (; i < n && isDigit(data[i]); ++i) {
          hasParam = true;
          // Accumulating stops growing at ten billion, so the value cannot overflow before it is
          // clamped to int range. For example, "\fs99999999999" ends as 2147483647.
          if (param < 10'000'000'000LL) param = param * 10 + (data[i] - '0');
        }
        param = std::clamp(negative ? -param : param, -2147483648LL, 2147483647LL);
        // One space after a control word is its delimiter, not text.
        if (i < n && data[i] == ' ') ++i;
        if (word == "bin") {
          // \bin's raw bytes are jumped over wherever they stand, so they are never read as
          // syntax. The length is clamped to the bytes left, and the bytes are kept only inside a
          // picture.
          const qsizetype length = std::clamp<qsizetype>(param, 0, n - i);
          if (top().dest == Dest::Picture) m_picture.binary += data.mid(i, length);
          i += length;
          continue;
        }
        controlWord(word, hasParam, param);
      } else if (d == '\'') {
        if (i + 2 < n && isHex(data[i + 1]) && isHex(data[i + 2])) {
          // The byte goes through textByte undecoded; it is decoded later by flushBytes with the
          // font that is current then.
          textByte(char(QByteArray::fromHex(data.mid(i + 1, 2)).at(0)));
          i += 3;
        } else if (m_skipFallback > 0) {
          // A damaged escape standing for a \u's fallback: it and the two
          // characters it was meant to hold are that fallback.
          ++i;
          // Two bytes at most are passed over, and only while they are not "{", "}" or "\".
          for (int k = 0; k < 2 && i < n && !isSyntax(data[i]); ++k) ++i;
          --m_skipFallback;
        } else {
          ++i;  // bad hex: the escape is dropped and the rest read as text
        }
      } else {
        ++i;
        if (d == '*') {
          // The flag is consumed by the next control word and cleared at every "{" and "}".
          m_ignorable = true;
        } else if (d == '\\' || d == '{' || d == '}') {
          textByte(d);
        } else if (d == '~') {
          textChar(QChar(0x00A0));
        } else if (d == '_') {
          textChar(QChar(0x2011));
        } else if (d == '-') {
          if (!skipping()) textChar(QChar(0x00AD));
        } else if (d == '\r' || d == '\n') {
          // A "\" followed by a line end acts as \par, but only in text.
          if (top().dest == Dest::Text) endParagraph();
        }
      }
    } else {
      ++i;
      // Raw line ends and NUL bytes are never text; every other byte goes to textByte according to
      // the destination.
      if (c == '\t') {
        textChar(QChar('\t'));
      } else if (c != '\r' && c != '\n' && c != '\0') {
        textByte(c);
      }
    }
  }
  // Groups left open are closed one by one, so pending pictures and table entries still finish,
  // and the result is marked incomplete.
  if (m_stack.size() > 1 || m_overflow > 0) {
    if (m_info) m_info->complete = false;
    m_overflow = 0;
    while (m_stack.size() > 1) closeGroup();
  }
  // The last paragraph is added at depth 0 even without a closing \par. Then the whole item list
  // is written in one pass.
  flushText();
  // The last paragraph needs no \par to be shown.
  setDepth(0);
  m_items.push_back(takeParagraph());
  writeDocument(m_doc, m_items);
}

// Pending text is flushed first so it keeps the enclosing group's format. Past kMaxDepth, only
// m_overflow counts the group and the parent's state stays in use.
void Parser::openGroup() {
  flushText();
  m_skipFallback = 0;
  m_ignorable = false;
  if (m_stack.size() >= kMaxDepth) {
    ++m_overflow;
    return;
  }
  m_stack.push_back(m_stack.back());
  // A group directly inside the style sheet starts a new style entry.
  if (top().dest == Dest::StyleSheet && m_stack.size() == m_styleSheetLevel + 1) {
    m_style = Style();
    m_styleNumber = 0;
    m_styleIsParagraph = true;
    m_styleOpen = true;
  }
}

// Closes in overflow are used up first, matching the opens that pushed nothing.
void Parser::closeGroup() {
  flushText();
  m_skipFallback = 0;
  m_ignorable = false;
  if (m_overflow > 0) {
    --m_overflow;
    return;
  }
  const Dest closing = top().dest;
  // A style entry whose group closes without ";" ends as if ";" had been read.
  if (closing == Dest::StyleSheet && m_stack.size() == m_styleSheetLevel + 1 && m_styleOpen)
    styleSheetText(';');
  m_stack.pop_back();
  // The picture is emitted only when its outermost picture group closes. If it was a shape's \pib
  // value, the shape is marked shown so its \shprslt is skipped.
  if (closing == Dest::Picture && top().dest != Dest::Picture) {
    if (top().dest == Dest::ShapePicture && top().shape >= 0)
      m_shapeShown[std::size_t(top().shape)] = true;
    emitPicture();
  }
  // A font table closing with an unfinished entry ends that entry as if ";" had followed.
  if (closing == Dest::FontTable && !(m_fontName.isEmpty() && m_fontText.isEmpty()))
    fontTableText(';');
}

bool Parser::skipping() {
  if (m_skipFallback <= 0) return false;
  --m_skipFallback;
  return true;
}

// One control word (\word or \wordN) in the current group. A word means
// something only where it stands: in the font and colour tables it describes
// the table's entry, in the text it sets the group's character and paragraph
// format or produces a character. Words of a group being skipped, and the
// fallback characters after a \u, are passed over.
void Parser::controlWord(const QByteArray& word, bool hasParam, long long param) {
  if (skipping()) return;
  Group& g = top();
  const bool starred = m_ignorable;
  m_ignorable = false;
  if (g.inUpr && word == "ud") {
    // The Unicode variant of an {\upr ...} group is the one to read.
    g.dest = g.uprDest;
    g.inUpr = false;
    return;
  }
  if (g.dest == Dest::Skip) return;
  const WordKind kind = wordKind(word);
  // Destination words are handled first. If destinationWord does not claim a word, a starred one
  // is skipped below and an unstarred one falls through.
  if (kind == WordKind::Destination && destinationWord(word)) return;
  // Pictures for newer readers come starred; everything else starred that
  // this reader does not know is skipped, as the format intends.
  if (starred && word != "shppict") {
    g.dest = Dest::Skip;
    return;
  }
  if (kind == WordKind::Unicode && g.dest == Dest::FontTable) {
    // Font names written in Unicode, as Word writes Japanese ones.
    m_fontText +=
        decodeCodePage(m_fontName, m_fontCharsetCodePage ? m_fontCharsetCodePage : m_codePage);
    m_fontName.clear();
    m_fontText += QChar(ushort(param < 0 ? param + 65536 : param));
    m_skipFallback = g.unicodeSkip;
    return;
  }
  switch (g.dest) {
    case Dest::FontTable:
      // \f starts a new entry and resets its name, charset and code page. \fcharset and \cpg set
      // the code page the entry's bytes are decoded with.
      if (word == "f")
        m_fontNumber = int(param), m_fontName.clear(), m_fontText.clear(),
        m_fontCharsetCodePage = 0, m_fontCharset = 0;
      else if (word == "fcharset")
        m_fontCharset = int(param), m_fontCharsetCodePage = codePageForCharset(int(param));
      else if (word == "cpg")
        m_fontCharsetCodePage = int(param);
      return;
    case Dest::ColourTable: {
      // Values outside 0..255 are clamped. The entry itself is only added at ";".
      const int value = int(std::clamp(param, 0LL, 255LL));
      if (word == "red")
        m_red = value, m_colourSeen = true;
      else if (word == "green")
        m_green = value, m_colourSeen = true;
      else if (word == "blue")
        m_blue = value, m_colourSeen = true;
      return;
    }
    case Dest::StyleSheet:
      styleSheetWord(word, hasParam, param);
      return;
    case Dest::Picture:
      pictureWord(word, hasParam, param);
      return;
    case Dest::TableProps:
      tableWord(word, hasParam, param);
      return;
    case Dest::ShapeInstance:
      // \sn collects the property's name. The value of \sv is read only for "pib", the shape's
      // picture; any other value is skipped.
      if (word == "sn")
        g.dest = Dest::ShapeName, m_shapeName.clear();
      else if (word == "sv")
        g.dest = m_shapeName == "pib" ? Dest::ShapePicture : Dest::Skip;
      return;
    case Dest::ShapeName:
    case Dest::ShapePicture:
    case Dest::Skip:
      return;
    case Dest::Text:
      break;
  }
  switch (kind) {
    case WordKind::Unicode:
      textChar(QChar(ushort(param < 0 ? param + 65536 : param)));
      m_skipFallback = g.unicodeSkip;
      return;
    case WordKind::Unknown:
    case WordKind::Destination:
      return;  // changes nothing this reader shows
    default:
      break;
  }
  // Everything below changes format or emits text, so text gathered so far is cut off here with
  // its old format.
  flushText();
  switch (kind) {
    case WordKind::Style:
      applyStyle(int(param));
      break;
    case WordKind::Character:
      characterWord(top().ch, word, hasParam, param);
      break;
    case WordKind::Paragraph:
      paragraphWord(top().para, word, hasParam, param);
      break;
    case WordKind::Table:
      tableWord(word, hasParam, param);
      break;
    case WordKind::Special:
      specialCharacterWord(word);
      break;
    default:
      documentWord(word, hasParam, param);
      break;
  }
}

// Words that change what the group's text is: tables of fonts, colours and
// styles, pictures, shapes and the groups never shown.
bool Parser::destinationWord(const QByteArray& word) {
  Group& g = top();
  if (word == "upr") {
    g.inUpr = true;
    g.uprDest = g.dest;
    g.dest = Dest::Skip;
  } else if (g.dest != Dest::Text && g.dest != Dest::ShapePicture) {
    return false;
  } else if (word == "pict") {
    flushText();
    g.dest = Dest::Picture;
    m_picture = Picture();
  } else if (g.dest == Dest::ShapePicture) {
    return false;
  } else if (word == "fonttbl") {
    g.dest = Dest::FontTable;
  } else if (word == "colortbl") {
    g.dest = Dest::ColourTable;
    m_colours.clear();
  } else if (word == "stylesheet") {
    g.dest = Dest::StyleSheet;
    m_styleSheetLevel = m_stack.size();
    m_styleOpen = false;
  } else if (word == "nesttableprops") {
    flushText();
    g.dest = Dest::TableProps;
  } else if (word == "shp") {
    // The group records the shape's index in m_shapeShown, so a later \shprslt in it can tell
    // whether the picture was already shown.
    g.shape = int(m_shapeShown.size());
    m_shapeShown.push_back(false);
  } else if (word == "shpinst") {
    g.dest = Dest::ShapeInstance;
  } else if (word == "shprslt") {
    // A shape whose picture is shown needs no stand-in for older readers.
    if (g.shape >= 0 && m_shapeShown[std::size_t(g.shape)]) g.dest = Dest::Skip;
  } else if (skippedDestinations().contains(word)) {
    g.dest = Dest::Skip;
  } else {
    return false;
  }
  return true;
}

// Routes one byte by destination: text bytes wait for decoding, table bytes build entries, and a
// picture keeps only hex digits.
void Parser::textByte(char byte) {
  if (skipping()) return;
  switch (top().dest) {
    case Dest::Text:
      m_bytes.append(byte);
      break;
    case Dest::FontTable:
      fontTableText(byte);
      break;
    case Dest::ColourTable:
      colourTableText(byte);
      break;
    case Dest::StyleSheet:
      styleSheetText(byte);
      break;
    case Dest::Picture:
      if (isHex(byte)) m_picture.hex.append(byte);
      break;
    case Dest::ShapeName:
      // A shape property name is capped at 64 bytes.
      if (m_shapeName.size() < 64) m_shapeName.append(byte);
      break;
    case Dest::TableProps:
    case Dest::ShapeInstance:
    case Dest::ShapePicture:
    case Dest::Skip:
      break;
  }
}

void Parser::textChar(QChar c) {
  if (top().dest != Dest::Text) return;
  flushBytes();
  // The document's own frame marks are never text.
  if (c.unicode() >= 0xFDD0 && c.unicode() <= 0xFDEF) c = QChar(QChar::ReplacementCharacter);
  // Characters in U+F020..U+F0FF are taken as symbol-font positions: U+F0B7 becomes
  // symbolCharacter(font, 0xB7), using Symbol when the current font is no symbol font.
  if (c.unicode() >= 0xF020 && c.unicode() <= 0xF0FF) {
    const SymbolFont symbol = currentSymbolFont();
    c = symbolCharacter(symbol == SymbolFont::None ? SymbolFont::Symbol : symbol,
                        c.unicode() - 0xF000);
  }
  m_text += c;
}

// Bytes build the current entry's name, capped at 256, until ";" ends it. The cached character
// formats are dropped because they depend on the font table.
void Parser::fontTableText(char byte) {
  if (byte != ';') {
    if (m_fontName.size() < 256) m_fontName.append(byte);
    return;
  }
  Font font;
  font.codePage = m_fontCharsetCodePage;
  font.name = (m_fontText + decodeCodePage(m_fontName, font.codePage ? font.codePage : m_codePage))
                  .trimmed();
  font.symbol = symbolFontFor(font.name, m_fontCharset);
  m_fonts.insert(m_fontNumber, font);
  m_fontName.clear();
  m_fontText.clear();
  m_formats.clear();
  m_formatValid = false;
}

// Entries are numbered by position. One with no \red, \green or \blue becomes an invalid QColor,
// which charFormat reads as the automatic colour.
void Parser::colourTableText(char byte) {
  if (byte != ';') return;
  m_colours.push_back(m_colourSeen ? QColor(m_red, m_green, m_blue) : QColor());
  m_formats.clear();
  m_formatValid = false;
  m_red = m_green = m_blue = 0;
  m_colourSeen = false;
}

// Double-byte text (\dbch) uses the associated font \af when one was set. Otherwise \f is used, or
// the document's default when \f is negative.
int CharState::effectiveFont(int defaultFont) const {
  if (doubleByte && assocFont >= 0) return assocFont;
  return font >= 0 ? font : defaultFont;
}

// Likewise \afs replaces \fs for double-byte text, but only when it is above 1.
int CharState::effectiveHalfPoints() const {
  return doubleByte && assocHalfPoints > 1 ? assocHalfPoints : halfPoints;
}

// Hashes the fields charFormat reads, so that m_formats can be keyed on the whole character state.
size_t qHash(const CharState& s, size_t seed) {
  return qHashMulti(seed, s.font, s.foreground, s.background, s.bold, s.italic, s.underline,
                    s.strike, s.raised, s.shift, s.halfPoints, s.doubleByte, s.assocFont,
                    s.assocHalfPoints, s.assocBold, s.assocItalic);
}

// A paragraph marked \intbl is at depth at least 1; \itap can make it deeper.
int ParaState::depth() const { return std::max(nesting, inTable ? 1 : 0); }

// The effective font's code page is used when it is non-zero; otherwise the document's code page
// from \ansicpg and the like.
int Parser::currentCodePage() const {
  const int font = top().ch.effectiveFont(m_defaultFont);
  auto it = m_fonts.constFind(font);
  return it != m_fonts.constEnd() && it->codePage ? it->codePage : m_codePage;
}

SymbolFont Parser::currentSymbolFont() const {
  auto it = m_fonts.constFind(top().ch.effectiveFont(m_defaultFont));
  return it != m_fonts.constEnd() ? it->symbol : SymbolFont::None;
}

// Bytes are decoded with the font current at flush time. That is why every format change flushes
// first.
void Parser::flushBytes() {
  if (m_bytes.isEmpty()) return;
  if (const SymbolFont symbol = currentSymbolFont(); symbol != SymbolFont::None) {
    // A symbol font's bytes are its pictures, not letters of a code page.
    for (char byte : std::as_const(m_bytes))
      m_text += symbolCharacter(symbol, static_cast<unsigned char>(byte));
  } else {
    m_text += decodeCodePage(m_bytes, currentCodePage());
  }
  m_bytes.clear();
}

// Pending bytes become characters first, then all pending characters become one run with the
// current format.
void Parser::flushText() {
  flushBytes();
  if (m_text.isEmpty()) return;
  appendRun(m_text, charFormat());
  m_text.clear();
}

// A run with the same format as the previous one extends it: "ab" then "cd" give one run of length
// 4.
void Parser::appendRun(const QString& text, const QTextCharFormat& format) {
  if (!m_para.runs.empty() && m_para.runs.back().format == format) {
    m_para.runs.back().length += int(text.size());
  } else {
    m_para.runs.push_back({int(text.size()), format});
  }
  m_para.text += text;
}

// The block format and the mark's format come from the current group at the time the paragraph
// ends, not when it began.
Item Parser::takeParagraph() {
  Item item;
  item.paragraph = std::move(m_para);
  item.paragraph.format = blockFormat();
  item.paragraph.mark = charFormat();
  m_para = Paragraph();
  return item;
}

void Parser::endParagraph() {
  flushText();
  // setDepth is given the paragraph's table depth before container() is asked for the list it goes
  // into.
  setDepth(top().para.depth());
  container().push_back(takeParagraph());
}

// Three levels: the format last built, when the state is unchanged; then the hash of earlier
// states; and only then a newly built format.
QTextCharFormat Parser::charFormat() {
  const CharState& ch = top().ch;
  if (m_formatValid && ch == m_formatState) return m_format;
  if (auto it = m_formats.constFind(ch); it != m_formats.constEnd()) {
    m_format = *it;
    m_formatState = ch;
    return m_format;
  }
  QTextCharFormat f;
  auto font = m_fonts.constFind(ch.effectiveFont(m_defaultFont));
  // A symbol font's characters are read as the Unicode characters they draw,
  // which ordinary fonts show; the symbol font itself would not.
  if (font != m_fonts.constEnd() && !font->name.isEmpty() && font->symbol == SymbolFont::None)
    f.setFontFamilies({font->name});
  // \fs counts half-points: \fs24 gives 12 pt.
  f.setFontPointSize(ch.effectiveHalfPoints() / 2.0);
  if (ch.bold || (ch.doubleByte && ch.assocBold)) f.setFontWeight(QFont::Bold);
  if (ch.italic || (ch.doubleByte && ch.assocItalic)) f.setFontItalic(true);
  if (ch.underline) f.setFontUnderline(true);
  if (ch.strike) f.setFontStrikeOut(true);
  if (ch.raised > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (ch.raised < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  // \up and \dn move the text by half-points without making it smaller; the
  // offset is a percentage of the text's own height.
  if (ch.raised == 0 && ch.shift != 0)
    f.setBaselineOffset(100.0 * ch.shift / std::max(2, ch.effectiveHalfPoints()));
  // An entry left empty in the colour table (usually the first) stands for
  // the automatic colour.
  auto colour = [this](int index) {
    // An index outside the table gives an invalid colour, which leaves that colour unset.
    return index >= 0 && std::size_t(index) < m_colours.size() ? m_colours[index] : QColor();
  };
  if (QColor c = colour(ch.foreground); c.isValid()) f.setForeground(c);
  if (QColor c = colour(ch.background); c.isValid()) f.setBackground(c);
  m_format = f;
  m_formatState = ch;
  m_formatValid = true;
  // When the cache passes 4096 entries it is emptied entirely, not trimmed.
  if (m_formats.size() > 4096) m_formats.clear();
  m_formats.insert(ch, f);
  return f;
}

QTextBlockFormat Parser::blockFormat() const {
  const ParaState& p = top().para;
  QTextBlockFormat f;
  // Only what differs from a plain paragraph is set: a plain block format
  // costs the document nothing to apply.
  if (p.align != Qt::AlignLeft) f.setAlignment(p.align);
  // A hanging first line (a list item's bullet) may reach left of the text
  // but not off the page: the text moves right until the bullet fits.
  int left = std::max(0, p.leftIndent);
  // For example, \li0 with \fi-360 gives a left margin of 360 twips, so the first line starts at
  // the page edge.
  if (left + p.firstIndent < 0) left = -p.firstIndent;
  // Twips to the document's pixels of 96 per inch.
  if (left) f.setLeftMargin(left / 15.0);
  if (p.rightIndent > 0) f.setRightMargin(p.rightIndent / 15.0);
  if (p.firstIndent) f.setTextIndent(p.firstIndent / 15.0);
  if (p.spaceBefore > 0) f.setTopMargin(p.spaceBefore / 15.0);
  if (p.spaceAfter > 0) f.setBottomMargin(p.spaceAfter / 15.0);
  return f;
}

}  // namespace mk::rtf
