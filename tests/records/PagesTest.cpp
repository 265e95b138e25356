// Pages 2 and 3 keep their answers as page 1 does, under their own numbers,
// and never touch another page's files.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "records/PageData.h"
#include "records/RecordPaths.h"
#include "records/RecordsFixture.h"
#include "records/Reset.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"

namespace mk::test {
namespace {

class PagesTest : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    writeSimpleContent();  // page 1
    // Pages 2 and 3 as shipped: their page data and answer keys.
    const QDir shipped(sourcePath(QStringLiteral("content/program/data")));
    for (const QString& name : shipped.entryList(
             {QStringLiteral("DK15_[23].dat"), QStringLiteral("DA15_[23]_*.dat")}, QDir::Files))
      writeBytes(program("data/" + name), fileBytes(shipped.filePath(name)));
  }
  void open(int page) {
    Answers(session()).CurrentPage = static_cast<std::int16_t>(page);
    ASSERT_EQ(PreparePage(session()), PrepareResult::Prepared);
  }
};

TEST_F(PagesTest, ASubmissionOnPageTwoIsPageTwosRecordJudgedByPageTwosKey) {
  open(2);
  typeAnswer(0, "-15");  // (-6)+(-9)
  submit();
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_2_0_1.dat")));
  EXPECT_FALSE(QFile::exists(work("kaitou/Yk15_1_0_1.dat")));
  EXPECT_TRUE(Records(session()).MarkShown[0]) << "judged against page 2's key, not page 1's -4";
  EXPECT_EQ(AnswerCount(session())[0][2], 1);
  EXPECT_EQ(AnswerCount(session())[0][1], 0);
  EXPECT_TRUE(QFile::exists(work("KVOTemp/DK15_2.dat")));
  EXPECT_FALSE(QFile::exists(work("KVOTemp/DK15_1.dat")));
}

// Page 2's 24 right answers bring the all-correct notice, at the last one
// and not before; page 1, with none of its own, is not all correct.
TEST_F(PagesTest, TheAllCorrectNoticeIsThePagesOwn) {
  QFile content(sourcePath(QStringLiteral("content/page2.json")));
  ASSERT_TRUE(content.open(QIODevice::ReadOnly));
  const QJsonArray boxes = QJsonDocument::fromJson(content.readAll()).object()["boxes"].toArray();
  ASSERT_EQ(boxes.size(), 24);
  open(2);
  for (const QJsonValue& b : boxes) {
    const int box = b.toObject()["box"].toInt();
    EXPECT_EQ(m_notices, 0) << box;
    typeAnswer(box, b.toObject()["answer"].toString());
    submit();
    EXPECT_TRUE(Records(session()).MarkShown[box]) << box;
  }
  EXPECT_EQ(m_notices, 1);
  open(1);
  showRestoredAnswers(session());
  EXPECT_EQ(shownMarkCount(), 0);
  EXPECT_EQ(m_notices, 1);
}

TEST_F(PagesTest, EachPageRestoresItsOwnAnswers) {
  open(1);
  typeAnswer(0, "-4");
  submit();
  open(2);
  typeAnswer(0, "7");
  submit();
  // Back on page 1: its answer, its mark; page 2's answer stays page 2's.
  open(1);
  showRestoredAnswers(session());
  EXPECT_EQ(Answers(session()).Boxes[0].GlyphCount, 2);
  EXPECT_TRUE(Records(session()).MarkShown[0]);
  open(2);
  showRestoredAnswers(session());
  ASSERT_EQ(Answers(session()).Boxes[0].GlyphCount, 1);
  EXPECT_EQ(Answers(session()).Boxes[0].Glyphs[0].Text, QStringLiteral("7"));
  EXPECT_FALSE(Records(session()).MarkShown[0]);
}

TEST_F(PagesTest, NumbersOfOnePageDoNotPushTheOthers) {
  // Page 1 has answers up to 5 in box 0; page 2's first answer is still 1.
  for (int n = 1; n <= 5; ++n) writeRecord("user/d7", 0, n, "0");
  AnswerCount(session())[0][1] = 5;
  open(2);
  typeAnswer(0, "1");
  submit();
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_2_0_1.dat")));
}

TEST_F(PagesTest, StartingPageTwoOverLeavesPageOne) {
  open(1);
  typeAnswer(0, "-4");
  submit();
  open(2);
  typeAnswer(0, "-15");
  submit();
  scriptMessages({MsgResult::Yes});
  resetPage(session());
  EXPECT_EQ(AnswerCount(session())[0][2], 0);
  EXPECT_EQ(AnswerCount(session())[0][1], 1) << "page 1's count is kept";
  // Page 1 still shows its answer.
  open(1);
  showRestoredAnswers(session());
  EXPECT_TRUE(Records(session()).MarkShown[0]);
}

TEST(RecordNames, CarryTheirPage) {
  const struct {
    const char* name;
    std::optional<std::array<int, 3>> parsed;  // page, box, n
  } cases[] = {
      {"Yk15_1_0_1.dat", std::array{1, 0, 1}},
      {"yk15_2_23_7.dat", std::array{2, 23, 7}},
      {"YK15_3_5_32767.dat", std::array{3, 5, 32767}},
      {"Yk15_4_0_1.dat", std::nullopt},  // no such page
      {"Yk15_0_0_1.dat", std::nullopt},
      {"Yk15_2_31_1.dat", std::nullopt},  // no such box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RecordName> r = parseRecordFileName(QString::fromLatin1(c.name));
    ASSERT_EQ(r.has_value(), c.parsed.has_value());
    if (!r) continue;
    EXPECT_EQ(r->page, (*c.parsed)[0]);
    EXPECT_EQ(r->box, (*c.parsed)[1]);
    EXPECT_EQ(r->n, (*c.parsed)[2]);
    EXPECT_EQ(recordFileName(r->page, r->box, r->n).toLower(),
              QString::fromLatin1(c.name).toLower());
  }
}

}  // namespace
}  // namespace mk::test
