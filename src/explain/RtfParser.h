#pragma once
// The RTF reader's inner workings: a single pass over the bytes with a stack of
// group states, writing into a QTextDocument through a cursor. Internal to
// RtfReader.cpp and its tests; the program uses readRtf().

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QTextCursor>
#include <vector>

#include "explain/RtfReader.h"

class QTextDocument;

namespace mk::rtf {

// Windows code page for an RTF \fcharset value; 0 when the charset names none
// (ANSI and default charsets follow the document's \ansicpg).
int codePageForCharset(int charset);

// Decodes bytes of a Windows code page; unknown code pages read as Latin-1.
QString decodeCodePage(const QByteArray& bytes, int codePage);

enum class Dest { Text, Skip, FontTable, ColourTable, Picture };

struct CharState {
  int font = -1;       // -1: the document's default font
  int foreground = 0;  // colour table index; 0 is the automatic colour
  int background = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  int raised = 0;  // 1 superscript (exponents), -1 subscript, 0 on the line
  int halfPoints = 24;
  // Associated properties (\af \afs \ab \ai) take over while \dbch marks
  // the text as double-byte, as word processors write East Asian runs.
  bool doubleByte = false;
  int assocFont = -1, assocHalfPoints = 0;
  bool assocBold = false, assocItalic = false;

  int effectiveFont(int defaultFont) const;
  int effectiveHalfPoints() const;
};

struct ParaState {
  Qt::Alignment align = Qt::AlignLeft;
  int leftIndent = 0, rightIndent = 0, firstIndent = 0;  // twips
  int spaceBefore = 0, spaceAfter = 0;                   // twips
  bool inTable = false;
};

struct Group {
  CharState ch;
  ParaState para;
  Dest dest = Dest::Text;
  int unicodeSkip = 1;  // \uc: fallback characters after each \u
};

struct Font {
  QString name;
  int codePage = 0;  // 0: the document's code page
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

class Parser {
 public:
  Parser(QTextDocument* document, RtfReadInfo* info);
  void parse(const QByteArray& data);

 private:
  void openGroup();
  void closeGroup();
  void controlWord(const QByteArray& word, bool hasParam, long long param);
  bool destinationWord(const QByteArray& word);
  bool characterWord(const QByteArray& word, bool hasParam, long long param);
  bool paragraphWord(const QByteArray& word, bool hasParam, long long param);
  bool specialCharacterWord(const QByteArray& word);
  bool pictureWord(const QByteArray& word, bool hasParam, long long param);
  void documentWord(const QByteArray& word, bool hasParam, long long param);
  void textByte(char byte);
  void textChar(QChar c);
  void flushBytes();
  void flushText();
  void endParagraph();
  void emitPicture();
  void fontTableText(char byte);
  void colourTableText(char byte);
  int currentCodePage() const;
  QTextCharFormat charFormat() const;
  QTextBlockFormat blockFormat() const;
  Group& top() { return m_stack.back(); }
  const Group& top() const { return m_stack.back(); }
  bool skipping();

  QTextDocument* m_doc;
  RtfReadInfo* m_info;
  QTextCursor m_cursor;
  std::vector<Group> m_stack;
  int m_overflow = 0;  // groups opened past the depth limit
  bool m_ignorable = false;
  int m_skipFallback = 0;
  QByteArray m_bytes;      // text bytes not yet decoded
  QString m_text;          // decoded text not yet written
  int m_pendingCells = 0;  // cells ended since the last text: a tab goes before it
  bool m_inTable = false;
  int m_codePage = 1252;
  int m_defaultFont = 0;
  QHash<int, Font> m_fonts;
  int m_fontNumber = 0;
  int m_fontCharsetCodePage = 0;
  QByteArray m_fontName;
  std::vector<QColor> m_colours;
  int m_red = 0, m_green = 0, m_blue = 0;
  bool m_colourSeen = false;
  Picture m_picture;
  int m_pictureCount = 0;
};

}  // namespace mk::rtf
