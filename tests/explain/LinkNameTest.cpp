/*
 * Tests how a link name is read at a click place. mark turns markup of brackets and a caret into a
 * LinkText with one link flag per character plus a caret index, and linkNameAt is checked in both
 * scan modes. Further cases cover a selection, and the links listed from an RTF document built
 * with linkedRtf.
 */
#include <gtest/gtest.h>

#include <QTextDocument>

#include "explain/ExplainTestSupport.h"
#include "explain/LinkName.h"
#include "explain/RtfReader.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

// Text in which [brackets] mark link-coloured characters; "|" marks the caret.
struct Marked {
  LinkText text;
  // Stays -1 when the markup has no "|", which the tests assert against.
  int caret = -1;
};

// Markup characters are never added, so text and link grow together. For example, "これは[符|号]です"
// gives "これは符号です" with caret 4 and flags set at 3 and 4.
Marked mark(const QString& markup) {
  Marked m;
  bool link = false;
  for (QChar c : markup) {
    if (c == u'[')
      link = true;
    else if (c == u']')
      link = false;
    else if (c == u'|')
      m.caret = int(m.text.text.size());
    else
      m.text.text += c, m.text.link.push_back(link);
  }
  return m;
}

// The name is the link-coloured run around the caret. A half- or full-width blank ends it on the
// left only. Nineteen characters are kept, while twenty give an empty name, not nullopt.
TEST(LinkName, NameReadAroundTheReleasePlace) {
  struct Case {
    const char* name;
    QString markup;
    std::optional<QString> expected;
  };
  const QString nineteen = u"一二三四五六七八九十一二三四五六七八九"_s;
  const std::vector<Case> cases = {
      {"middle of a word followed by a blank", u"見よう [絶対|値] を"_s, u"絶対値"_s},
      {"word between other-coloured text", u"これは[符|号]です"_s, u"符号"_s},
      {"caret at the word's end", u"これは[符号|]です"_s, u"符号"_s},
      {"full-width blank ends it on the left", u"[正の数　負|の数]"_s, u"負の数"_s},
      {"but not on the right", u"[正|の数　負の数]"_s, u"正の数　負の数"_s},
      {"blank ends it on the left", u"[A B|C]"_s, u"BC"_s},
      {"link at the start of the document", u"[符|号]です"_s, u"符号"_s},
      {"caret before the word: other colour", u"これは|[符号]"_s, std::nullopt},
      {"other colour does nothing", u"[符号]です|ね"_s, std::nullopt},
      {"nineteen characters", "[" + nineteen.left(10) + "|" + nineteen.mid(10) + "]", nineteen},
      {"twenty characters give an empty name", "[" + nineteen + "|十]", u""_s},
      {"link over a line end", u"[数直|線]\u2029[絶対値]"_s, u"数直線"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Marked m = mark(c.markup);
    ASSERT_GE(m.caret, 0);
    EXPECT_EQ(linkNameAt(m.text, m.caret, LinkScan::LinkedViewer), c.expected);
    EXPECT_EQ(linkNameAt(m.text, m.caret, LinkScan::FirstViewer), c.expected);
  }
}

// The selection from 4 of length 1 lies inside the link, while the one from 2 of length 3 also
// covers は in the other colour.
TEST(LinkName, SelectionCountsOnlyWhenWhollyLinkColoured) {
  const Marked m = mark(u"これは[符号]です"_s);
  EXPECT_EQ(linkNameAt(m.text, 4, 1, LinkScan::LinkedViewer), u"符号"_s);
  EXPECT_EQ(linkNameAt(m.text, 2, 3, LinkScan::LinkedViewer), std::nullopt);
}

TEST(LinkName, DocumentLinksAreListedAsAClickReadsThem) {
  auto doc = readRtf(test::linkedRtf(
      u"[正の数]と[負の数]、もう一度[正の数]。\n[一二三四五六七八九十一二三四五六七八九十]"_s));
  // Each name is listed once in document order, and the twenty-character link gives an empty name,
  // as a click on it would.
  EXPECT_EQ(linkTexts(*doc), (QStringList{u"正の数"_s, u"負の数"_s, u""_s}));
  const LinkText text = LinkText::fromDocument(*doc);
  EXPECT_TRUE(text.isLink(0));
  EXPECT_FALSE(text.isLink(3));
}

}  // namespace
}  // namespace mk
