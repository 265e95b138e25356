#include "RtfSamples.h"

#include <cstdint>
#include <string>

namespace mk::bench {

namespace {

constexpr std::size_t TargetBytes = 2 * 1024 * 1024;

class Random {
 public:
  std::uint32_t next() {
    m_state = m_state * 1664525u + 1013904223u;
    return m_state >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint32_t m_state = 20240914u;
};

void hexEscape(std::string& out, int byte) {
  static const char digits[] = "0123456789abcdef";
  out += "\\'";
  out += digits[(byte >> 4) & 15];
  out += digits[byte & 15];
}

// One character as a code page 932 escape: hiragana (0x829F..0x82F1) and
// katakana (0x8340..0x8396 without 0x837F) are contiguous there.
void japaneseChar(std::string& out, Random& r) {
  int lead = 0x82, trail = 0;
  if (r.below(3) < 2) {
    trail = 0x9F + r.below(0xF1 - 0x9F + 1);
  } else {
    lead = 0x83;
    trail = 0x40 + r.below(0x96 - 0x40 + 1);
    if (trail == 0x7F) trail = 0x80;
  }
  hexEscape(out, lead);
  hexEscape(out, trail);
}

// A character outside the basic plane (U+20000..U+2A6DF) as a surrogate pair;
// \u takes a signed 16-bit number, and "?" is what a reader without Unicode shows.
void supplementaryChar(std::string& out, Random& r) {
  const std::uint32_t code = 0x20000u + static_cast<std::uint32_t>(r.below(0xA6E0));
  const std::uint32_t v = code - 0x10000u;
  for (std::uint32_t unit : {0xD800u + (v >> 10), 0xDC00u + (v & 0x3FFu)}) {
    out += "\\u";
    out += std::to_string(static_cast<int>(unit) - 65536);
    out += '?';
  }
}

// A few words of text: Japanese escapes, a little ASCII, now and then a
// supplementary character.
void words(std::string& out, Random& r, int characters) {
  for (int i = 0; i < characters; ++i) {
    const int pick = r.below(40);
    if (pick == 0)
      supplementaryChar(out, r);
    else if (pick < 4)
      out += static_cast<char>('a' + r.below(26));
    else if (pick == 4)
      out += ' ';
    else
      japaneseChar(out, r);
  }
}

// A link: a name in the link colour (\cf2 = red 128), as the authoring tool
// writes a reference to another explanation.
void linkRun(std::string& out, Random& r) {
  out += "{\\cf2 ";
  words(out, r, 3 + r.below(4));
  out += "}";
}

std::string header() {
  std::string h =
      "{\\rtf1\\ansi\\ansicpg932\\deff0\\uc1"
      "{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}"
      "{\\f1\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\viewkind4\\pard\\lang1041\\f0\\fs24 ";
  return h;
}

std::string ordinary() {
  Random r;
  std::string out = header();
  const std::size_t perParagraph = TargetBytes / OrdinaryParagraphs;
  const int linksPerParagraph = OrdinaryLinkRuns / OrdinaryParagraphs;
  for (int p = 0; p < OrdinaryParagraphs; ++p) {
    const std::size_t start = out.size();
    for (int l = 0; l < linksPerParagraph; ++l) {
      words(out, r, 20);
      linkRun(out, r);
    }
    while (out.size() - start < perParagraph - 16) words(out, r, 4);
    out += "\\par\n";
  }
  out += "}";
  return out;
}

std::string alternating() {
  Random r;
  std::string out = header();
  static const char* const formats[] = {"\\b ", "\\i ", "\\cf3 ", "\\fs28 ", "\\ul ", "\\f1 "};
  int f = 0;
  while (out.size() < TargetBytes) {
    out += "{";
    out += formats[f++ % 6];
    words(out, r, 6);
    out += "}";
    words(out, r, 2);
  }
  out += "\\par}";
  return out;
}

std::string wideRow() {
  Random r;
  std::string out = header();
  out += "\\trowd\\trgaph108";
  for (int c = 1; c <= WideRowCells; ++c) out += "\\cellx" + std::to_string(c * 400);
  out += "\n";
  const std::size_t perCell = (TargetBytes - out.size()) / WideRowCells;
  for (int c = 0; c < WideRowCells; ++c) {
    const std::size_t start = out.size();
    out += "\\pard\\intbl ";
    while (out.size() - start < perCell - 8) words(out, r, 2);
    out += "\\cell\n";
  }
  out += "\\row\\pard\\par}";
  return out;
}

}  // namespace

QByteArray makeRtf(RtfShape shape) {
  std::string text;
  switch (shape) {
    case RtfShape::Ordinary:
      text = ordinary();
      break;
    case RtfShape::Alternating:
      text = alternating();
      break;
    case RtfShape::WideRow:
      text = wideRow();
      break;
  }
  return QByteArray::fromStdString(text);
}

}  // namespace mk::bench
