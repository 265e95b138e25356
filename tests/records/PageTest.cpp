/*
 * Tests page preparation and answer submission against the simple content. PreparePage clears
 * every box, lays boxes 0 to 23 out, loads page data from the work copy before the content, and
 * loads each box's keys by its alternative count. It reports NoPageData, KeyMissing or Abandoned,
 * and the first two come with a close or an end request. SubmitTest prepares the page in SetUp and
 * then submits through a helper that makes the box current and types the answer, checking the
 * record file, counts, work copy, mark and next current box.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "answer/Drawing.h"
#include "records/GlyphFile.h"
#include "records/Marks.h"
#include "records/PageData.h"
#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "records/RecordsFixture.h"
#include "records/Submit.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk::test {
namespace {

class PreparePageTest : public RecordsFixture {};

// Stale fraction widths, a FractionNo, a current box of 9 and a shown mark are planted first, so
// the checks show that preparation clears each one.
TEST_F(PreparePageTest, EveryBoxEmptyAndReadyWithBoxZeroCurrent) {
  writeSimpleContent();
  AnswerModel& m = Answers(session());
  typeAnswer(22, "\\frac{1}{2}");
  m.Boxes[22].Fractions[5].NumWidth = 52;  // stale data of a fraction far to the right
  m.Boxes[22].FractionNo = 3;
  m.Boxes[27].Fractions[2].DenWidth = 26;
  m.CurrentBox = 9;
  setMark(session(), 4, true);

  EXPECT_EQ(PreparePage(session()), PrepareResult::Prepared);
  EXPECT_EQ(m.CurrentBox, 0);
  EXPECT_EQ(m.LastBox, 23);
  EXPECT_EQ(shownMarkCount(), 0);
  for (int b : {0, 6, 19, 22, 23, 27}) {
    SCOPED_TRACE(b);
    const AnswerBox& box = m.Boxes[b];
    EXPECT_EQ(box.GlyphCount, 0);
    EXPECT_EQ(box.Cursor, 0);
    EXPECT_EQ(box.FractionNo, 0);
    for (const FractionData& f : box.Fractions) {
      EXPECT_EQ(f.NumWidth, 0);
      EXPECT_EQ(f.DenWidth, 0);
    }
    // Boxes above LastBox 23 are only cleared, so the glyph and caret checks apply to boxes 0 to
    // 23 alone.
    if (b > 23) continue;
    EXPECT_EQ(box.Glyphs[0].Text, "");
    EXPECT_EQ(box.Glyphs[0].Kind, PositionKind::Normal);
    EXPECT_EQ(box.CaretX[0], box.BoxStartX);
    EXPECT_EQ(box.CaretY[0], box.BoxBaseY);
    EXPECT_EQ(box.CaretHeight[0], 50);
  }
  // Each box's start and base come from the content: box 6 starts at 13, -19, and box 22 sits at
  // base -24 with fractions allowed.
  EXPECT_EQ(m.Boxes[6].BoxStartX, 13);
  EXPECT_EQ(m.Boxes[6].BoxBaseY, -19);
  EXPECT_EQ(m.Boxes[22].BoxBaseY, -24);
  EXPECT_TRUE(m.Boxes[22].FractionsAllowed);
  EXPECT_EQ(Records(session()).AnswerKey[20][2], notationGlyphs("\\frac{-2}{3}"));
}

// With three alternatives, only the files _1 to _3 are read, and the plain file holding "9" is
// ignored. _2 exists in both folders and the program folder's "-4.0" wins over the content root's
// "x"; _3 exists only under the content root and is read from there.
TEST_F(PreparePageTest, KeyFilesByAlternativeCountProgramFolderFirst) {
  writeSimpleContent();
  // Box 0 with three alternatives: the files _1.._3, never the plain one.
  QByteArray page = fileBytes(program("data/DK15_1.dat"));
  page.replace("Q1, 0 , 0 , 0 , 1 ,", "Q1, 0 , 0 , 0 , 3 ,");
  writeBytes(program("data/DK15_1.dat"), page);
  writeKey("DA15_1_1.dat", "9");
  writeKey("DA15_1_1_1.dat", "-4");
  writeKey("DA15_1_1_2.dat", "-4.0");
  // The third only under the content root; a program folder copy would win.
  ASSERT_TRUE(QDir().mkpath(path("program/CDROM/data")));
  ASSERT_TRUE(writeGlyphFile(path("program/CDROM/data/DA15_1_1_3.dat"), notationGlyphs("-04")));
  ASSERT_TRUE(writeGlyphFile(path("program/CDROM/data/DA15_1_1_2.dat"), notationGlyphs("x")));

  EXPECT_EQ(PreparePage(session()), PrepareResult::Prepared);
  const auto& key = Records(session()).AnswerKey[0];
  EXPECT_EQ(Records(session()).PageData[0].AlternativeCount, 3);
  EXPECT_EQ(key[1], notationGlyphs("-4"));
  EXPECT_EQ(key[2], notationGlyphs("-4.0"));
  EXPECT_EQ(key[3], notationGlyphs("-04"));
}

// A record written for a right answer has the same glyph file form as a key, so copying it over
// box 23's key loads the same glyphs.
TEST_F(PreparePageTest, AnswerRecordOfARightAnswerIsAValidKey) {
  writeSimpleContent();
  writeRecord("user", 23, 1, "3^2×2^3");
  ASSERT_TRUE(QFile::remove(program("data/DA15_1_24.dat")));
  ASSERT_TRUE(QFile::copy(recordPath(path("user"), 1, 23, 1), program("data/DA15_1_24.dat")));
  EXPECT_EQ(PreparePage(session()), PrepareResult::Prepared);
  EXPECT_EQ(Records(session()).AnswerKey[23][1], notationGlyphs("3^2×2^3"));
}

// The work copy gives every box tag "w" and one alternative. Plain key files, numbered box plus
// one, are therefore written for the boxes whose content has several alternatives, so that each
// box finds its single key.
TEST_F(PreparePageTest, WorkCopyComesBeforeTheContent) {
  writeSimpleContent();
  std::array<PageDataRecord, BoxCount> data{};
  for (int b = 0; b < 24; ++b) data[b] = {"w", 0, 0, 0, 1, b == 5, true, false};
  ASSERT_TRUE(QDir().mkpath(work("KVOTemp")));
  ASSERT_TRUE(writePageDataFile(work("KVOTemp/DK15_1.dat"), data, 23));
  writeKey("DA15_1_3.dat", "-0.5");
  writeKey("DA15_1_4.dat", "1");
  writeKey("DA15_1_5.dat", "2.5");
  writeKey("DA15_1_6.dat", "4");
  writeKey("DA15_1_10.dat", "3");
  writeKey("DA15_1_12.dat", "3");
  writeKey("DA15_1_15.dat", "6");
  writeKey("DA15_1_19.dat", "14");
  writeKey("DA15_1_21.dat", "-\\frac{2}{3}");
  EXPECT_EQ(PreparePage(session()), PrepareResult::Prepared);
  EXPECT_EQ(Records(session()).PageData[0].Tag, "w");
  EXPECT_TRUE(Records(session()).PageData[5].Correct);
  EXPECT_TRUE(Records(session()).PageData[7].Answered);
}

// Missing page data brings one close request and no end request. A missing key brings one end
// request and leaves the close count where it was.
TEST_F(PreparePageTest, MissingPageDataAsksToCloseMissingKeyEndsAtOnce) {
  EXPECT_EQ(PreparePage(session()), PrepareResult::NoPageData);
  EXPECT_EQ(m_messages->texts(), QStringList{"DKファイルがありません。"});
  EXPECT_EQ(m_closeRequests, 1);
  EXPECT_EQ(m_endRequests, 0);

  writeSimpleContent();
  ASSERT_TRUE(QFile::remove(program("data/DA15_1_10_2.dat")));
  scriptMessages();
  EXPECT_EQ(PreparePage(session()), PrepareResult::KeyMissing);
  EXPECT_EQ(m_messages->texts(),
            QStringList{"DAファイルがありません。CD-ROM は正しいものが入っていますか？"});
  EXPECT_EQ(m_endRequests, 1);
  EXPECT_EQ(m_closeRequests, 1);
}

// The UTF-16 and CR-only forms keep their content, so the page is prepared as usual. Every other
// form must fail exactly as a missing file does, with the same message and the same close or end
// request.
TEST_F(PreparePageTest, DamagedContentIsTreatedAsMissing) {
  struct Form {
    const char* form;
    bool readable;  // the content is intact, only its form differs
  };
  const std::vector<Form> forms = {{"truncated half", false}, {"empty", false},
                                   {"random bytes", false},   {"10 MB of garbage", false},
                                   {"UTF-16", true},          {"CR only", true}};
  for (const Form& f : forms) {
    SCOPED_TRACE(f.form);
    // The page data file of the content.
    writeSimpleContent();
    writeBytes(program("data/DK15_1.dat"),
               damagedForm(fileBytes(program("data/DK15_1.dat")), f.form));
    scriptMessages();
    const int closeRequests = m_closeRequests;
    if (f.readable) {
      EXPECT_EQ(PreparePage(session()), PrepareResult::Prepared);
      EXPECT_EQ(Records(session()).PageData[3].Tag, "Q4");
      EXPECT_TRUE(m_messages->texts().isEmpty());
    } else {
      EXPECT_EQ(PreparePage(session()), PrepareResult::NoPageData);
      EXPECT_EQ(m_messages->texts(), QStringList{"DKファイルがありません。"});
      EXPECT_EQ(m_closeRequests, closeRequests + 1);
    }
    // An answer key of the content.
    writeSimpleContent();
    // DA15_1_10_1.dat is the first alternative of box 9, whose key must read "3" when the file is
    // intact.
    const QString key = program("data/DA15_1_10_1.dat");
    writeBytes(key, damagedForm(fileBytes(key), f.form));
    scriptMessages();
    const int endRequests = m_endRequests;
    if (f.readable) {
      EXPECT_EQ(PreparePage(session()), PrepareResult::Prepared);
      EXPECT_EQ(Records(session()).AnswerKey[9][1], notationGlyphs("3"));
    } else {
      EXPECT_EQ(PreparePage(session()), PrepareResult::KeyMissing);
      ASSERT_EQ(m_messages->texts().size(), 1);
      EXPECT_TRUE(m_messages->texts()[0].startsWith("DAファイルがありません。"));
      EXPECT_EQ(m_endRequests, endRequests + 1);
    }
  }
}

// The content line Q3 is box 2, here given 11 alternatives, more than the key holds. Preparation
// is abandoned there, but box 1's key, loaded before it, stays in place.
TEST_F(PreparePageTest, MoreAlternativesThanTheKeyHoldsStopsTheKeyAtThatBox) {
  writeSimpleContent();
  QByteArray page = fileBytes(program("data/DK15_1.dat"));
  page.replace("Q3, 0 , 0 , 0 , 2 ,", "Q3, 0 , 0 , 0 , 11 ,");
  writeBytes(program("data/DK15_1.dat"), page);
  for (int a = 1; a <= 11; ++a) writeKey(QStringLiteral("DA15_1_3_%1.dat").arg(a), "-0.5");
  EXPECT_EQ(PreparePage(session()), PrepareResult::Abandoned);
  EXPECT_FALSE(Records(session()).AnswerKey[1][1].empty());
}

class SubmitTest : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    writeSimpleContent();
    ASSERT_EQ(PreparePage(session()), PrepareResult::Prepared);
  }
  void submit(int box, const QString& notation) {
    Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
    typeAnswer(box, notation);
    RecordsFixture::submit();
  }
  // Reads the work copy from disk on each call, so the checks see what submission wrote and not
  // the in-memory page data.
  PageDataRecord workCopyRecord(int box) {
    const PageDataRead read = readPageDataFile(work("KVOTemp/DK15_1.dat"));
    return read.records.at(box);
  }
};

// "-4" is saved as two glyph lines with CRLF, in CP932. The count file's first line is " 1  0  1
// ", and the box is marked right. Focus then moves to box 1 with no all-correct notice.
TEST_F(SubmitTest, FirstAnswerWritesRecordCountsAndWorkCopy) {
  submit(0, "-4");
  EXPECT_EQ(fileBytes(work("kaitou/Yk15_1_0_1.dat")),
            toCp932(glyphLine({"-", PositionKind::Normal, false}) + "\r\n" +
                    glyphLine({"4", PositionKind::Normal, false}) + "\r\n"));
  EXPECT_EQ(AnswerCount(session())[0][1], 1);
  EXPECT_TRUE(fileBytes(work("kaitou/YKNo_15.dat")).startsWith(" 1  0  1 \r\n"));
  EXPECT_TRUE(Records(session()).MarkShown[0]);
  EXPECT_TRUE(workCopyRecord(0).Correct);
  EXPECT_TRUE(workCopyRecord(0).Answered);
  EXPECT_EQ(changedWorkCopies(path("user")), QStringList{"DK15_1.dat"});
  EXPECT_EQ(Answers(session()).CurrentBox, 1);
  EXPECT_EQ(m_focus.back(), 1);
  EXPECT_EQ(m_notices, 0);
}

// An empty answer still writes a zero-byte record. The box counts as answered but not correct, and
// no mark is shown.
TEST_F(SubmitTest, EmptyAnswerWritesAnEmptyRecordAndIsWrong) {
  submit(7, "");
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_1_7_1.dat")));
  EXPECT_EQ(fileBytes(work("kaitou/Yk15_1_7_1.dat")), QByteArray());
  EXPECT_FALSE(Records(session()).MarkShown[7]);
  EXPECT_TRUE(workCopyRecord(7).Answered);
  EXPECT_FALSE(workCopyRecord(7).Correct);
}

// Box 23 is the last box, so it stays current while its numbers run 1, 2, 3. "2^3×3^2" lays out as
// the five glyphs 2, 3, ×, 3, 2.
TEST_F(SubmitTest, BoxTwentyThreeStaysCurrentAndNumbersGoOn) {
  submit(23, "2^3");
  submit(23, "2^3×3");
  submit(23, "2^3×3^2");
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_1_23_3.dat")));
  EXPECT_EQ(AnswerCount(session())[23][1], 3);
  EXPECT_EQ(Answers(session()).CurrentBox, 23);
  EXPECT_TRUE(Records(session()).MarkShown[23]);
  EXPECT_EQ(Answers(session()).Boxes[23].GlyphCount, 5)
      << "box 23 keeps its answer, laid out again";
}

// The mark follows the latest verdict, but Correct in the work copy stays set once an answer of
// the box has been right.
TEST_F(SubmitTest, WrongAfterRightHidesTheMarkButKeepsCorrect) {
  submit(9, "3");
  ASSERT_TRUE(Records(session()).MarkShown[9]);
  submit(9, "-3");
  EXPECT_FALSE(Records(session()).MarkShown[9]);
  EXPECT_TRUE(workCopyRecord(9).Correct);
  EXPECT_EQ(AnswerCount(session())[9][1], 2);
  EXPECT_TRUE(fileBytes(work("kaitou/Yk15_1_9_2.dat")).startsWith("-"));
}

// Box 5 under the number-line rule takes the plain "4" for its signed key. Box 9 is judged by
// glyphs, so "3.0" matches neither "3" nor "+3".
TEST_F(SubmitTest, PlainNumberOfTheRightValueIsRightAtSubmissionOnTheNumberLineOnly) {
  Records(session()).AnswerKey[5][2] = notationGlyphs("+4");  // both alternatives signed
  submit(5, "4");
  EXPECT_TRUE(Records(session()).MarkShown[5]);
  submit(9, "3.0");  // the key of (-5)+(+8) is 3 or +3, judged by its glyphs
  EXPECT_FALSE(Records(session()).MarkShown[9]);
}

// The box holds a blank base with the cursor just after it, so the submission is refused. Nothing
// is written, the count stays 0, and the box keeps both current status and focus.
TEST_F(SubmitTest, PendingBlankRefusesWithNothingWritten) {
  m_blankPending = true;
  Answers(session()).CurrentBox = 4;
  typeAnswer(4, " ^2");  // a deletion left the base of the exponent blank
  Answers(session()).Boxes[4].Cursor = 1;
  RecordsFixture::submit();
  EXPECT_EQ(m_messages->texts(),
            QStringList{"いま消した部分に、何か数・文字などを、先に入力してください。"});
  // The kaitou folder may exist but must hold no file.
  EXPECT_FALSE(QDir(work("kaitou")).exists() && !QDir(work("kaitou")).isEmpty());
  EXPECT_EQ(AnswerCount(session())[4][1], 0);
  EXPECT_EQ(Answers(session()).CurrentBox, 4);
  EXPECT_EQ(m_focus.back(), 4);
}

TEST_F(SubmitTest, BlankFlagWithoutItsBlankDoesNotRefuse) {
  // A reset, a restore or "経過" replaced the answer that held the blank.
  m_blankPending = true;
  // The flag is set but the answer holds no blank, so submission goes ahead and moves on to box 5.
  submit(4, "2.5");
  EXPECT_TRUE(m_messages->texts().isEmpty());
  EXPECT_EQ(AnswerCount(session())[4][1], 1);
  EXPECT_TRUE(QFile::exists(work("kaitou/Yk15_1_4_1.dat")));
  EXPECT_EQ(Answers(session()).CurrentBox, 5);
}

// With the page not visible, submit writes no record and counts nothing.
TEST_F(SubmitTest, HiddenPageSubmitsNothing) {
  m_view->visible = false;
  submit(0, "-4");
  EXPECT_FALSE(QFile::exists(work("kaitou/Yk15_1_0_1.dat")));
  EXPECT_EQ(AnswerCount(session())[0][1], 0);
}

// The notice comes only once all 24 marks are shown. A further right answer, "-13" in box 10,
// shows it again, while the wrong "13" does not.
TEST_F(SubmitTest, AllCorrectNoticeAfterTheTwentyFourthMarkAndAfterEachFurtherRight) {
  const QStringList answers = allRightAnswers();
  for (int b = 0; b < 24; ++b) {
    EXPECT_EQ(m_notices, 0) << b;
    submit(b, answers[b]);
  }
  EXPECT_EQ(shownMarkCount(), 24);
  EXPECT_EQ(m_notices, 1);
  submit(10, "-13");
  EXPECT_EQ(m_notices, 2);
  submit(10, "13");
  EXPECT_EQ(m_notices, 2);
}

// A file named kaitou blocks the folder, so no record can be written. The count stays 0, no mark
// is shown and box 2 stays current.
TEST_F(SubmitTest, UnwritableWorkAreaKeepsTheCountsAsTheyWere) {
  writeBytes(work("kaitou"), "not a folder");
  submit(2, "-0.5");
  EXPECT_EQ(AnswerCount(session())[2][1], 0) << "no count without its record";
  EXPECT_FALSE(Records(session()).MarkShown[2]);
  EXPECT_EQ(Answers(session()).CurrentBox, 2);
}

}  // namespace
}  // namespace mk::test
