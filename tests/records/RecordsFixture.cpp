/*
 * Builds, for each test, a windowless worksheet in a temporary directory: user, student and
 * program folders, a configuration file, a platform override pointing at the program folder, a
 * fresh Session with its locations filled in, a message script, and a fake view whose callbacks
 * count or collect what the records ask of the windows into fixture fields. The helpers then write
 * page 1's content (the page file plus one key file per accepted alternative), write record files,
 * and type glyphs straight into the answer model, bypassing editing. TearDown releases the view
 * before the session it was built from.
 */
#include "records/RecordsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "records/GlyphFile.h"
#include "startup/Locations.h"
#include "startup/Startup.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk::test {

void RecordsFixture::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  QDir().mkpath(path("user"));
  QDir().mkpath(path("program/data"));
  // Both fields "No"; tests about a missing disc or floppy rewrite this file with "Yes" in the
  // first or second field.
  writeBytes(program("data/CDFD.dat"), "\"No\",\"No\"\r\n");
  // The folder is set before the override is made, so programFolder() answers with it from the
  // start.
  m_platform.folder = path("program");
  m_override = std::make_unique<PlatformOverride>(m_platform);

  // A fresh worksheet: the answer model, records, caret, counts and locations
  // as a new run starts them.
  m_session.emplace();
  Locations& loc = locations(session());
  loc.UserRoot = path("user");
  loc.StudentNumber = QStringLiteral("7");
  loc.StudentFolder = path("user/d7");
  loc.ContentRoot = path("program/CDROM");
  loc.ContentLabel = QStringLiteral("ROLKAXM");
  loc.DataMediumMark = QStringLiteral("KVO");
  // Tests write records under the student's kaitou folder and saved page data under its data
  // folder, so both must exist.
  QDir().mkpath(student("kaitou"));
  QDir().mkpath(student("data"));

  // An empty script is in place before the view exists, so any message box has somewhere to go.
  scriptMessages();
  FakeView& view = m_view.emplace(session());
  view.onFocusBox = [this](int box) { m_focus.push_back(box); };
  view.onShowAllCorrectNotice = [this] { ++m_notices; };
  view.onCloseMainWindow = [this] { ++m_closeRequests; };
  view.onSetProgressButtonCaption = [this](const QString& c) { m_captions.append(c); };
  view.onSetProgressButtonColour = [this](QColor c) { m_buttonColours.push_back(c); };
  startupLinks(session()).endProgram = [this] { ++m_endRequests; };
}

void RecordsFixture::TearDown() {
  m_view.reset();
  m_messages.reset();
  m_override.reset();
  m_session.reset();
}

QString RecordsFixture::path(const QString& relative) const { return m_dir.filePath(relative); }

void RecordsFixture::writeKey(const QString& fileName, const QString& notation) {
  const QString p = program("data/" + fileName);
  ASSERT_TRUE(writeGlyphFile(p, notationGlyphs(notation))) << p.toStdString();
}

void RecordsFixture::writeContent(const std::vector<std::vector<QString>>& keys) {
  QByteArray page;
  // Boxes past the end of `keys` get a single alternative "1". Example: box 2 with {"-0.5", "-.5"}
  // gives the line "Q3, 0 , 0 , 0 , 2 ,False,False,False" and the key files DA15_1_3_1.dat and
  // DA15_1_3_2.dat; a box with one alternative gets DA15_1_<box+1>.dat with no alternative suffix.
  for (int box = 0; box < PageLastBox + 1; ++box) {
    const std::vector<QString> alts =
        box < static_cast<int>(keys.size()) ? keys[box] : std::vector<QString>{"1"};
    page += QStringLiteral("Q%1, 0 , 0 , 0 , %2 ,False,False,False\r\n")
                .arg(box + 1)
                .arg(alts.size())
                .toLatin1();
    for (std::size_t a = 0; a < alts.size(); ++a) {
      const QString name = alts.size() == 1
                               ? QStringLiteral("DA15_1_%1.dat").arg(box + 1)
                               : QStringLiteral("DA15_1_%1_%2.dat").arg(box + 1).arg(a + 1);
      writeKey(name, alts[a]);
    }
  }
  writeBytes(program("data/DK15_1.dat"), page);
}

void RecordsFixture::writeSimpleContent() {
  writeContent({{"-4"},
                {"-2.5"},
                {"-0.5", "-.5"},
                {"+1", "1"},
                {"+2.5", "2.5"},
                {"+4", "4"},
                {"2.5"},
                {"2.5"},
                {"2.5"},
                {"3", "+3"},
                {"-13"},
                {"3", "+3"},
                {"-13"},
                {"-6"},
                {"6", "+6"},
                {"-5"},
                {"-1"},
                {"-4"},
                {"14", "+14"},
                {"-17"},
                {"-\\frac{2}{3}", "\\frac{-2}{3}"},
                {"-\\frac{1}{2}"},
                {"-12"},
                {"2^3×3^2"}});
}

void RecordsFixture::typeAnswer(int box, const QString& notation) {
  const GlyphList glyphs = notationGlyphs(notation);
  AnswerBox& b = Answers(session()).Boxes[box];
  // Every slot is cleared first, so no glyph of a longer earlier answer survives past the new
  // GlyphCount.
  for (Glyph& g : b.Glyphs) g = Glyph{};
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    b.Glyphs[i].Text = glyphs[i].Text;
    b.Glyphs[i].Kind = glyphs[i].Kind;
    b.Glyphs[i].Exponent = glyphs[i].Exponent;
  }
  b.GlyphCount = static_cast<std::int16_t>(glyphs.size());
  // The cursor sits after the last glyph, as if the answer had just been typed.
  b.Cursor = b.GlyphCount;
  layoutBox(b);
}

void RecordsFixture::writeRecord(const QString& root, int box, int n, const QString& notation) {
  // Always a page 1 name: writeRecord("user/d7", 6, 2, …) writes user/d7/kaitou/Yk15_1_6_2.dat,
  // creating the kaitou folder if needed.
  const QString p = path(QStringLiteral("%1/kaitou/Yk15_1_%2_%3.dat").arg(root).arg(box).arg(n));
  QDir().mkpath(QFileInfo(p).absolutePath());
  ASSERT_TRUE(writeGlyphFile(p, notationGlyphs(notation)));
}

void RecordsFixture::scriptMessages(std::vector<MsgResult> answers) {
  // The old script is destroyed before the new one is made.
  m_messages.reset();
  m_messages = std::make_unique<MessageScript>(std::move(answers));
}

std::vector<bool> RecordsFixture::marks() {
  // Only the first 24 mark flags, one per box of the page.
  return std::vector<bool>(Records(session()).MarkShown.begin(),
                           Records(session()).MarkShown.begin() + 24);
}

int RecordsFixture::shownMarkCount() {
  int n = 0;
  for (bool m : marks()) n += m ? 1 : 0;
  return n;
}

}  // namespace mk::test
