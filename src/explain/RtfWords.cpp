// The RTF reader's control words for characters, paragraphs, special
// characters and the document as a whole.

#include <QHash>
#include <algorithm>

#include "explain/RtfParser.h"

namespace mk::rtf {

bool Parser::characterWord(const QByteArray& w, bool hasParam, long long param) {
  CharState& ch = top().ch;
  const bool on = !hasParam || param != 0;
  if (w == "plain")
    ch = CharState();
  else if (w == "f")
    ch.font = int(param);
  else if (w == "fs")
    ch.halfPoints = int(std::clamp(hasParam ? param : 24LL, 2LL, 800LL));
  else if (w == "cf")
    ch.foreground = int(param);
  else if (w == "cb" || w == "highlight" || w == "chcbpat")
    ch.background = int(param);
  else if (w == "b")
    ch.bold = on;
  else if (w == "i")
    ch.italic = on;
  else if (w == "dbch")
    ch.doubleByte = true;
  else if (w == "loch" || w == "hich")
    ch.doubleByte = false;
  else if (w == "af")
    ch.assocFont = int(param);
  else if (w == "afs")
    ch.assocHalfPoints = int(std::clamp(param, 0LL, 800LL));
  else if (w == "ab")
    ch.assocBold = on;
  else if (w == "ai")
    ch.assocItalic = on;
  else if (w == "strike" || w == "striked")
    ch.strike = on;
  else if (w == "super")
    ch.raised = on ? 1 : 0;
  else if (w == "sub")
    ch.raised = on ? -1 : 0;
  else if (w == "nosupersub")
    ch.raised = 0;
  else if (w == "ulnone")
    ch.underline = false;
  else if (w == "ul" || (w.startsWith("ul") && w != "ulc"))
    ch.underline = on;
  else
    return false;
  return true;
}

bool Parser::paragraphWord(const QByteArray& w, bool, long long param) {
  ParaState& p = top().para;
  const int twips = int(std::clamp(param, -31680LL, 31680LL));  // within 22 inches
  if (w == "pard")
    p = ParaState();
  else if (w == "ql")
    p.align = Qt::AlignLeft;
  else if (w == "qc")
    p.align = Qt::AlignHCenter;
  else if (w == "qr")
    p.align = Qt::AlignRight;
  else if (w == "qj")
    p.align = Qt::AlignJustify;
  else if (w == "li" || w == "lin")
    p.leftIndent = twips;
  else if (w == "ri" || w == "rin")
    p.rightIndent = twips;
  else if (w == "fi")
    p.firstIndent = twips;
  else if (w == "sb")
    p.spaceBefore = twips;
  else if (w == "sa")
    p.spaceAfter = twips;
  else if (w == "intbl")
    p.inTable = true;
  else
    return false;
  return true;
}

bool Parser::specialCharacterWord(const QByteArray& w) {
  static const QHash<QByteArray, char16_t> chars = {
      {"tab", u'\t'},        {"line", 0x2028},    {"emdash", 0x2014},  {"endash", 0x2013},
      {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C},
      {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},
      {"zwj", 0x200D},       {"zwnj", 0x200C},    {"lbr", 0x2028}};
  if (auto it = chars.constFind(w); it != chars.constEnd()) {
    textChar(QChar(*it));
  } else if (w == "par" || w == "sect" || w == "page") {
    endParagraph();
  } else if (w == "cell" || w == "nestcell") {
    ++m_pendingCells;
  } else if (w == "row" || w == "nestrow") {
    m_pendingCells = 0;
    endParagraph();
  } else if (w == "trowd") {
    if (!m_inTable && m_info) ++m_info->tables;
    m_inTable = true;
  } else {
    return false;
  }
  return true;
}

void Parser::documentWord(const QByteArray& w, bool hasParam, long long param) {
  if (w == "ansicpg" && hasParam)
    m_codePage = int(param);
  else if (w == "ansi")
    m_codePage = 1252;
  else if (w == "mac")
    m_codePage = 10000;
  else if (w == "pc")
    m_codePage = 437;
  else if (w == "pca")
    m_codePage = 850;
  else if (w == "deff")
    m_defaultFont = int(param);
  else if (w == "uc")
    top().unicodeSkip = int(std::clamp(param, 0LL, 8LL));
  if (m_info) m_info->codePage = m_codePage;
}

}  // namespace mk::rtf
