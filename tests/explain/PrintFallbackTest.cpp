// Printing an explanation on a desktop without a printer: the document goes
// into a PDF file in the documents folder, and the student is told where.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include "explain/ExplainTestSupport.h"
#include "explain/ExplainWidgets.h"
#include "explain/Explanation.h"
#include "explain/Printing.h"
#include "explain/RtfView.h"
#include "explain/frmRtf1.h"
#include "explain/frmRtf2.h"
#include "startup/Locations.h"
#include "ui/MessageBox.h"
#include "ui/Session.h"
#include "ui/Units.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

// The clock every test here sees. The minutes of 18:04:59 give the "1804" in each expected file
// name, and the seconds are dropped.
const QDateTime PrintedAt(QDate(2026, 12, 13), QTime(18, 4, 59));

// The test's program folder, and a documents folder of its own, at a fixed time.
struct DocumentsPlatform : test::FolderPlatform {
  // Passes the program folder to the base class and keeps the documents folder for
  // documentsFolder() to return.
  DocumentsPlatform(QString program, QString documents)
      : test::FolderPlatform(std::move(program)), m_documents(std::move(documents)) {}
  QString documentsFolder() const override { return m_documents; }
  QDateTime currentTime() const override { return PrintedAt; }
  QString m_documents;
};

// Each test gets its own temporary program holding one explanation document and the student number
// 12. No printer is installed and no PDF file is chosen, so printing has to take the fallback.
class PrintFallback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installFontSubstitutions(); }
  void SetUp() override {
    program.addDocument("F15_1_13.rtf", "F15_1_13.rtf", u"分数の説明です。"_s);
    locations(session()).StudentNumber = u"12"_s;
    usePdfOutput(QString());  // no printer installed and no PDF file chosen
  }
  void TearDown() override {
    if (explanationViewer()) explanationViewer()->close();
    test::flushDeletes();
    // The number was set in SetUp, so it is cleared here and the next test starts without one.
    locations(session()).StudentNumber.clear();
  }
  QString folder() const { return program.path(u"Documents/ミクタ印刷"_s); }

  test::TempProgram program;

  Session& session() { return program.session(); }
  // Declared after program, whose paths it needs. Members are built in declaration order, so
  // moving this above program would call path() on an object not yet built.
  DocumentsPlatform platform{program.path(""), program.path("Documents")};
  // Built after platform, which it refers to.
  PlatformOverride platformOverride{platform};
  // Gathers the message texts that the tests compare.
  MessageScript messages;
};

TEST_F(PrintFallback, ExplanationGoesIntoAPdfFileNamedAfterTheStudentAndTheDocument) {
  OpenExplanation(session(), "F15_1_13.rtf");
  ASSERT_NE(explanationViewer(), nullptr);
  explanationViewer()->Command1_Click();

  // The expected name is the student number, the document name without ".rtf", the date and the
  // hour and minute of PrintedAt: "12", "F15_1_13", "2026-12-13", "1804".
  const QString pdf = folder() + u"/12_F15_1_13_2026-12-13_1804.pdf"_s;
  // The message joins its sentence and the path with CRLF, and shows the path with the platform's
  // separators.
  EXPECT_EQ(messages.texts(),
            QStringList{u"プリンターがないので、PDFファイルに保存しました。\r\n"_s +
                        QDir::toNativeSeparators(pdf)});
  const std::optional<QString> printed = test::pdfText(pdf);
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->trimmed(), u"分数の説明です。"_s);
  // Only the finished file is left: no temporary beside it.
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  // After printing, the print button is back to its unlit colour.
  EXPECT_EQ(buttonColour(explanationViewer()->Command1), ButtonUnlit);
}

// A linked viewer's PDF is named by the document it shows too.
TEST_F(PrintFallback, ALinkedViewersPdfIsNamedAfterItsDocument) {
  // A second viewer type, built directly with the file loaded into its text box, so the PDF's name
  // has to come from the loaded file.
  frmRtf2 linked(session());
  ASSERT_TRUE(linked.RichTextBox1->loadFile(program.path(u"Kvofile/F15_1_13.rtf"_s)));
  linked.Command1_Click();
  EXPECT_TRUE(QFileInfo::exists(folder() + u"/12_F15_1_13_2026-12-13_1804.pdf"_s))
      << QDir(folder()).entryList().join(' ').toStdString();
}

// A print step that fails for a reason other than a missing printer gets no PDF attempt. Its
// result is passed through, the usual failure message is shown, and the folder is never created.
TEST_F(PrintFallback, AFailureOtherThanNoPrinterIsToldAsBefore) {
  const PrintResult result = printOrSaveAsPdf(locations(session()).StudentNumber, u"F15_1_13"_s,
                                              [] { return PrintResult::FileError; });
  EXPECT_EQ(result, PrintResult::FileError);
  EXPECT_EQ(messages.texts(), QStringList{u"印刷失敗です。Err no=486"_s});
  EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(PrintFallback, APrintoutThatFailsIntoTheFileLeavesNothingBehind) {
  // Counts the runs of the print step: once for the printer, and once more for the PDF.
  int runs = 0;
  const PrintResult result =
      printOrSaveAsPdf(locations(session()).StudentNumber, u"F15_1_13"_s, [&] {
        ++runs;
        // No printer the first time; the file cannot be written the second time.
        return runs == 1 ? PrintResult::NoPrinter : PrintResult::FileError;
      });
  EXPECT_EQ(result, PrintResult::FileError);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(messages.texts(), QStringList{u"印刷失敗です。Err no=486"_s});
  // The folder may exist, but no partly written file, hidden or not, is left in it.
  EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each character a disk refuses, and each line break or tab, becomes "_", and so does a leading
// dot. For example "1:2*" gives "1_2_", and one more "_" joins it to the next part, giving
// "1_2__".
TEST(PdfFallbackFileName, IsSafeOnEveryDisk) {
  struct Case {
    const char* name;
    QString number;
    QString what;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"an explanation", u"12"_s, u"F15_1_13"_s, u"12_F15_1_13_2026-12-13_1804.pdf"_s},
      {"the page", u"12"_s, u"P1"_s, u"12_P1_2026-12-13_1804.pdf"_s},
      {"characters a disk refuses", u"1:2*"_s, u"a/b\\c?\"<>|"_s,
       u"1_2__a_b_c______2026-12-13_1804.pdf"_s},
      {"a line break and a tab", u"1\n2\t"_s, u"P1"_s, u"1_2__P1_2026-12-13_1804.pdf"_s},
      {"a leading dot would hide it", u".12"_s, u"P1"_s, u"_12_P1_2026-12-13_1804.pdf"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pdfFallbackFileName(c.number, c.what, PrintedAt), c.expected);
  }
}

}  // namespace
}  // namespace mk
