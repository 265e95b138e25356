#pragma once
// The RTF reader's inner workings: a single pass over the bytes with a stack of
// group states, collecting paragraphs and tables (RtfModel.h) that are written
// into the QTextDocument in one step at the end. Internal to RtfReader.cpp and
// its tests; the program uses readRtf().

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QTextCharFormat>
#include <vector>

#include "explain/RtfModel.h"
#include "explain/RtfReader.h"

class QTextDocument;

namespace mk::rtf {

// Windows code page for an RTF \fcharset value; 0 when the charset names none
// (ANSI and default charsets follow the document's \ansicpg).
int codePageForCharset(int charset);

// Decodes bytes of a Windows code page; unknown code pages read as Latin-1.
QString decodeCodePage(const QByteArray& bytes, int codePage);

// Fonts whose characters are pictures rather than letters: their bullets and
// symbols are written as bytes of the font or as private-use characters
// (U+F020..U+F0FF), which no other font draws.
enum class SymbolFont { None, Symbol, Wingdings };
SymbolFont symbolFontFor(const QString& familyName, int charset);
// The visible character for code `code` (0x20..0xFF) of a symbol font.
QChar symbolCharacter(SymbolFont font, int code);

enum class Dest {
  Text,
  Skip,
  FontTable,
  ColourTable,
  StyleSheet,
  Picture,
  TableProps,     // \nesttableprops: the definition of a nested row, no text
  ShapeInstance,  // \shpinst: shape properties; only a picture property is shown
  ShapeName,      // \sn: the name of a shape property
  ShapePicture,   // \sv of the "pib" property: the shape's picture
};

struct CharState {
  int font = -1;        // -1: the document's default font
  int foreground = -1;  // colour table index; -1 is the automatic colour
  int background = -1;
  bool bold = false, italic = false, underline = false, strike = false;
  int raised = 0;  // 1 superscript (exponents), -1 subscript, 0 on the line
  int shift = 0;   // \up (positive) or \dn (negative) in half-points
  int halfPoints = 24;
  // Associated properties (\af \afs \ab \ai) take over while \dbch marks
  // the text as double-byte, as word processors write East Asian runs.
  bool doubleByte = false;
  int assocFont = -1, assocHalfPoints = 0;
  bool assocBold = false, assocItalic = false;

  int effectiveFont(int defaultFont) const;
  int effectiveHalfPoints() const;
  bool operator==(const CharState&) const = default;
};
size_t qHash(const CharState& state, size_t seed = 0);

struct ParaState {
  Qt::Alignment align = Qt::AlignLeft;
  int leftIndent = 0, rightIndent = 0, firstIndent = 0;  // twips
  int spaceBefore = 0, spaceAfter = 0;                   // twips
  bool inTable = false;                                  // \intbl
  int nesting = 0;                                       // \itap
  // The table depth this paragraph belongs to: 0 outside tables.
  int depth() const;
};

struct Group {
  CharState ch;
  ParaState para;
  Dest dest = Dest::Text;
  int unicodeSkip = 1;  // \uc: fallback characters after each \u
  // Inside {\upr ...}: the destination its {\*\ud ...} variant goes back to.
  bool inUpr = false;
  Dest uprDest = Dest::Text;
  int shape = -1;  // index into m_shapeShown of the \shp this group is in
};

struct Font {
  QString name;
  int codePage = 0;  // 0: the document's code page
  SymbolFont symbol = SymbolFont::None;
};

struct Picture {
  enum Kind { Unknown, Png, Jpeg } kind = Unknown;
  QByteArray hex;
  QByteArray binary;
  long long width = 0, height = 0;          // \picw \pich (pixels or 0.01 mm)
  long long goalWidth = 0, goalHeight = 0;  // \picwgoal \pichgoal (twips)
  long long scaleX = 100, scaleY = 100;
  bool metafile = false;  // \picw/\pich in 0.01 mm
};

// A control word as written, kept for style sheet entries that are replayed
// when a paragraph names the style.
struct Word {
  QByteArray word;
  bool hasParam = false;
  long long param = 0;
};

struct Style {
  std::vector<Word> words;
  int basedOn = -1;
};

// A table being read at one nesting depth: the row and cell being filled.
struct OpenTable {
  Table table;
  Row row;
  Cell cell;
  bool cellStarted = false;  // text or paragraphs went into `cell`
};

class Parser {
 public:
  Parser(QTextDocument* document, RtfReadInfo* info);
  void parse(const QByteArray& data);

 private:
  void openGroup();
  void closeGroup();
  // Acts on one control word where it stands (see the definition).
  void controlWord(const QByteArray& word, bool hasParam, long long param);
  bool destinationWord(const QByteArray& word);
  bool characterWord(CharState& ch, const QByteArray& word, bool hasParam, long long param);
  bool paragraphWord(ParaState& p, const QByteArray& word, bool hasParam, long long param);
  bool specialCharacterWord(const QByteArray& word);
  bool tableWord(const QByteArray& word, bool hasParam, long long param);
  bool pictureWord(const QByteArray& word, bool hasParam, long long param);
  void documentWord(const QByteArray& word, bool hasParam, long long param);
  void styleSheetWord(const QByteArray& word, bool hasParam, long long param);
  void applyStyle(int number);
  void textByte(char byte);
  void textChar(QChar c);
  void flushBytes();
  void flushText();
  void appendRun(const QString& text, const QTextCharFormat& format);
  void endParagraph();
  void emitPicture();
  void fontTableText(char byte);
  void colourTableText(char byte);
  void styleSheetText(char byte);
  int currentCodePage() const;
  SymbolFont currentSymbolFont() const;
  QTextCharFormat charFormat();
  QTextBlockFormat blockFormat() const;
  Group& top() { return m_stack.back(); }
  const Group& top() const { return m_stack.back(); }
  bool skipping();

  // Tables (RtfTables.cpp).
  std::vector<Item>& container();
  void setDepth(int depth);
  void closeTable();
  void endCell(int depth);
  void endRow(int depth);
  RowDef& definingRow();
  void setBorder(bool visible);
  Item takeParagraph();

  QTextDocument* m_doc;
  RtfReadInfo* m_info;
  std::vector<Group> m_stack;
  int m_overflow = 0;  // groups opened past the depth limit
  bool m_ignorable = false;
  int m_skipFallback = 0;
  QByteArray m_bytes;  // text bytes not yet decoded
  QString m_text;      // decoded text not yet in the paragraph
  Paragraph m_para;    // the paragraph being read
  std::vector<Item> m_items;
  std::vector<OpenTable> m_tables;  // [0] is the outermost open table
  std::vector<RowDef> m_rowDefs;    // per depth - 1: the row definition being read
  int m_codePage = 1252;
  int m_defaultFont = 0;
  QHash<int, Font> m_fonts;
  int m_fontNumber = 0;
  int m_fontCharset = 0;
  int m_fontCharsetCodePage = 0;
  QByteArray m_fontName;  // bytes of the font name not yet decoded
  QString m_fontText;     // the font name read so far
  std::vector<QColor> m_colours;
  int m_red = 0, m_green = 0, m_blue = 0;
  bool m_colourSeen = false;
  QHash<int, Style> m_styles;  // paragraph styles by \s number
  Style m_style;               // the style sheet entry being read
  int m_styleNumber = 0;
  bool m_styleIsParagraph = true;
  std::vector<bool> m_shapeShown;     // per \shp: its picture property was shown
  QByteArray m_shapeName;             // the \sn being read
  std::size_t m_styleSheetLevel = 0;  // stack size of the style sheet's group
  bool m_styleOpen = false;           // an entry is read and not yet kept
  enum class BorderTarget { None, Cell, Row } m_borderTarget = BorderTarget::None;
  unsigned m_borderBit = 0;  // the side a border style word applies to
  unsigned m_cellSides = 0;  // \clbrdr* sides of the cell being defined
  Picture m_picture;
  int m_pictureCount = 0;
  qint64 m_frameBytes = 0;          // memory given to frames of pictures not shown
  QHash<quint64, QImage> m_frames;  // frames by size, shared
  // The character format of the text being read, rebuilt only when the
  // character state changes, so long runs of toggles stay cheap.
  CharState m_formatState;
  QTextCharFormat m_format;
  bool m_formatValid = false;
  QHash<CharState, QTextCharFormat> m_formats;  // emptied when fonts or colours change
};

}  // namespace mk::rtf
