// The RTF reader's control words for characters, paragraphs, special
// characters, styles and the document as a whole.

#include <QHash>
#include <algorithm>

#include "explain/RtfParser.h"

namespace mk::rtf {

// Applies one character word to `ch` and returns false for any other word, so the caller can offer
// it to paragraphWord next, as applyStyle does.
bool Parser::characterWord(CharState& ch, const QByteArray& w, bool hasParam, long long param) {
  // A toggle is on without a parameter or with a nonzero one: \b turns bold on, \b0 turns it off,
  // \b1 turns it on.
  const bool on = !hasParam || param != 0;
  if (w == "plain")
    ch = CharState();
  else if (w == "f")
    ch.font = int(param);
  else if (w == "fs")
    ch.halfPoints = int(std::clamp(hasParam ? param : 24LL, 2LL, 800LL));
  else if (w == "cf")
    ch.foreground = int(std::clamp(param, -1LL, 4096LL));
  else if (w == "cb" || w == "chcbpat")
    ch.background = int(std::clamp(param, -1LL, 4096LL));
  else if (w == "highlight")
    ch.background = param > 0 ? int(std::min(param, 4096LL)) : -1;  // 0: no highlight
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
    ch.raised = 0, ch.shift = 0;
  else if (w == "up")  // half-points; 6 when not given
    ch.shift = int(std::clamp(hasParam ? param : 6LL, 0LL, 400LL));
  else if (w == "dn")
    ch.shift = -int(std::clamp(hasParam ? param : 6LL, 0LL, 400LL));
  else if (w == "ulnone")
    ch.underline = false;
  else if (w == "ul" || (w.startsWith("ul") && w != "ulc"))
    ch.underline = on;
  else
    return false;
  // True: the word was a character word and `ch` has taken it.
  return true;
}

// The hasParam flag is not needed, because every paragraph word with a number reads `param`
// directly.
bool Parser::paragraphWord(ParaState& p, const QByteArray& w, bool, long long param) {
  // 31680 twips is 22 inches at 1440 twips per inch, so \li-40000 gives -31680.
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
  else if (w == "itap")
    p.nesting = int(std::clamp(param, 0LL, 1000LL));
  else
    return false;
  return true;
}

// Each word in the table becomes one character in the text; \line and \lbr both become U+2028.
// \par, \sect and \page all just end the paragraph.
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
  // The reported code page is refreshed after every document word, even one that changed nothing.
  if (m_info) m_info->codePage = m_codePage;
}

// A style sheet entry is kept as its words and replayed on the paragraphs that
// name it, after the entry it is based on.
void Parser::styleSheetWord(const QByteArray& w, bool hasParam, long long param) {
  // A ';' closes an entry only while this is set, so a stray ';' outside an entry stores nothing.
  m_styleOpen = true;
  // Character, section and table styles (\cs, \ds, \ts) are read like the others but never stored;
  // each entry keeps at most 200 of its words.
  if (w == "s")
    m_styleNumber = int(param);
  else if (w == "cs" || w == "ds" || w == "ts")
    m_styleIsParagraph = false;
  else if (w == "sbasedon")
    m_style.basedOn = int(param);
  else if (m_style.words.size() < 200)
    m_style.words.push_back({w, hasParam, param});
}

void Parser::styleSheetText(char byte) {
  if (byte != ';' || !m_styleOpen) return;
  // Only paragraph styles are stored, and a repeated style number replaces the earlier entry. The
  // table holds at most 4096 entries.
  if (m_styleIsParagraph && m_styles.size() < 4096) m_styles.insert(m_styleNumber, m_style);
  // Entries written without their own braces follow on at once.
  m_style = Style();
  m_styleNumber = 0;
  m_styleIsParagraph = true;
  m_styleOpen = false;
}

// Collects the style and its bases, following basedOn until a number is missing, negative or names
// itself. Because the chain stops at 16, a loop such as 1→2→1 also ends. The words are then
// replayed starting from the furthest base, so the named style's own words win, on fresh states
// that replace the group's.
void Parser::applyStyle(int number) {
  std::vector<const Style*> chain;  // the style and those it is based on
  for (int n = number; chain.size() < 16;) {
    auto it = m_styles.constFind(n);
    if (it == m_styles.constEnd()) break;
    chain.push_back(&*it);
    if (it->basedOn < 0 || it->basedOn == n) break;
    n = it->basedOn;
  }
  // An unknown style number leaves the current formatting as it is.
  if (chain.empty()) return;
  CharState ch;
  ParaState para;
  for (auto style = chain.rbegin(); style != chain.rend(); ++style)
    for (const Word& word : (*style)->words)
      if (!characterWord(ch, word.word, word.hasParam, word.param))
        paragraphWord(para, word.word, word.hasParam, word.param);
  // Which half of a double-byte pair the text is in is the text's own
  // business, and so is the table it stands in.
  ch.doubleByte = top().ch.doubleByte;
  para.inTable = top().para.inTable;
  para.nesting = top().para.nesting;
  top().ch = ch;
  top().para = para;
}

}  // namespace mk::rtf
