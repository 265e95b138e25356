// "ページ印刷" into a PDF file: the page's texts arrive as text under a line
// telling whose printout it is, the page looks the same afterwards, and a
// desktop without a printer gets a PDF file in the documents folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "answer/AnswerModel.h"
#include "answer/BoxSetup.h"
#include "answer/BoxSurface.h"
#include "answer/Caret.h"
#include "answer/Drawing.h"
#include "answer/Layout.h"
#include "answer/PageBoxes.h"
#include "mainwin/PagePrint.h"
#include "page/Form1.h"
#include "page/LinkArea.h"
#include "page/PageDescription.h"
#include "records/PageData.h"
#include "records/Roster.h"
#include "startup/Locations.h"
#include "support/TestSupport.h"
#include "ui/Files.h"
#include "ui/MessageBox.h"
#include "ui/Platform.h"
#include "ui/Session.h"
#include "ui/Units.h"

namespace mk::test {
namespace {

// Runs pdftotext with "-" as its output, so the extracted text comes back on standard output. If
// the tool has not finished within 30 seconds, the result is an empty string, so every later
// contains() check fails instead of waiting.
QString pdfText(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  if (!process.waitForFinished(30000)) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The first page of a PDF file as a picture at screen resolution.
QImage pdfPicture(const QString& pdf, const QString& png) {
  // pdftoppm takes an output prefix and, with -singlefile, adds ".png" itself. That is why the
  // four characters ".png" are chopped from png: for ".../plain.png" the prefix is ".../plain" and
  // the tool writes ".../plain.png". The -r 96 option renders at 96 dpi.
  QProcess process;
  process.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"),
                 QStringLiteral("-png"), pdf, png.chopped(4)});
  if (!process.waitForFinished(30000)) return QImage();
  // Converting to RGB32 gives both renderings one format, so operator== in the last test compares
  // their pixels. A file the tool did not write loads as a null image, which the caller checks.
  return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Stops at the first pixel exactly equal to colour. A picture with no such pixel, or an empty one,
// gives false.
bool holdsColour(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

// The one moment the fixed platform reports as the current time. Both the page headers and the
// fallback file names are built from it, so they can be predicted to the minute.
const QDateTime PrintedAt(QDate(2026, 12, 13), QTime(18, 4, 30));

// A desktop whose documents folder is the test's own, at a fixed time.
struct DocumentsPlatform : Platform {
  // Set in SetUp to a "Documents" entry inside the test's temporary directory. SetUp does not
  // create it.
  QString documents;
  QString documentsFolder() const override { return documents; }
  QDateTime currentTime() const override { return PrintedAt; }
};

class PrintTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before any page is built in any test.
  static void SetUpTestSuite() { installFontSubstitutions(); }

  // Each test starts with student number 12, an empty answer model and a fresh page whose boxes
  // are all sized and emptied. Box 0 then holds "-3" with its mark shown, and box 9 holds digits
  // in denominator and numerator positions. This gives every printout drawn answers and a "○".
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    platform.documents = dir.filePath(QStringLiteral("Documents"));
    locations(session()).StudentNumber = QStringLiteral("12");
    Answers(session()) = AnswerModel{};
    page = std::make_unique<page::Form1>(session());
    page->Timer1.setInterval(0);  // the page alone: no first restore
    for (int i = 0; i < PageBoxCount; ++i) {
      setupBoxGeometry(Answers(session()), i, PageBoxes[i].width, PageBoxes[i].height);
      emptyBox(Answers(session()), i);
    }
    page->showAnswerBoxes(PageLastBox);
    page->show();
    // Lets the shown page lay out and paint before answers are drawn into its boxes.
    QApplication::processEvents();
    answer(0, {{QStringLiteral("-")}, {QStringLiteral("3")}});
    answer(9, {{QStringLiteral("1"), PositionKind::Denominator},
               {QStringLiteral("2"), PositionKind::Denominator},
               {QStringLiteral("7"), PositionKind::Numerator}});
    // The first test looks for this mark, "○", in the PDF text.
    page->showMark(0, true);
    QApplication::processEvents();
  }
  // Undoes the state that SetUp and showCaret change in the shared session: the page, the student
  // number and the caret. It also clears the PDF output, so the next test does not inherit a file
  // path.
  void TearDown() override {
    page.reset();
    locations(session()).StudentNumber.clear();
    Caret(session()) = CaretState{};
    usePdfOutput(QString());
  }

  // The caret shown in box 0 as a blink of the main window's timer shows it.
  void showCaret() {
    Answers(session()).CurrentBox = 0;
    CaretState& caret = Caret(session());
    caret.CaretActive = true;
    caret.CaretHidden = false;
    caret.CaretShownX = Answers(session()).Boxes[0].CaretX[2];
    caret.CaretShownY = Answers(session()).Boxes[0].CaretY[2];
    caret.CaretShownHeight = Answers(session()).Boxes[0].CaretHeight[2];
    // Draws onto the box surface in CaretColour. The last test then finds that colour in the box
    // widget's grabbed picture.
    boxSurface(session(), 0)
        .drawCaret(caret.CaretShownX, caret.CaretShownY, caret.CaretShownY + caret.CaretShownHeight,
                   CaretColour);
    QApplication::processEvents();
  }

  // The folder where fallback PDF files land, inside the documents folder. Tests list its files or
  // check that it does not exist.
  QString fallbackFolder() const { return platform.documents + QStringLiteral("/ミクタ印刷"); }

  // CurrentBox is set before layoutCurrentBox, because that call lays out whichever box is
  // current.
  void answer(int box, const GlyphList& glyphs) {
    loadGlyphsIntoBox(Answers(session()), box, glyphs);
    Answers(session()).CurrentBox = static_cast<std::int16_t>(box);
    layoutCurrentBox(session());
    drawBox(session(), box);
  }

  // One image per answer-box widget, in Picture1 order. Two calls can then be compared to show
  // that printing left the screen unchanged.
  std::vector<QImage> boxPictures() const {
    std::vector<QImage> pictures;
    for (auto* box : page->Picture1) pictures.push_back(box->grab().toImage());
    return pictures;
  }

  Session& session() { return m_session; }
  Session m_session;
  QTemporaryDir dir;
  DocumentsPlatform platform;
  // Declared after platform, so it is constructed after platform and destroyed before it.
  PlatformOverride platformOverride{platform};
  // Declared last, so it is destroyed first of the members. TearDown also resets it explicitly.
  std::unique_ptr<page::Form1> page;
};

// Printing into a PDF file must give the problem texts and the mark as text and show no message.
// It must also leave every box's picture as it was and every Image7 frame hidden.
TEST_F(PrintTest, PagePrintsItsProblemsAsTextAndLooksTheSameAfterwards) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
  // A path sends the print into that file. An empty path, as used in the later tests, is the case
  // of a machine without a printer.
  usePdfOutput(pdf);
  const std::vector<QImage> before = boxPictures();
  // Collects the message texts shown while it lives. An empty list means no message came up.
  MessageScript script;

  EXPECT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Printed);
  EXPECT_TRUE(script.texts().isEmpty());
  const QString text = pdfText(pdf);
  for (const char* words : {"正の数・負の数", "絶対値を答えなさい", "○"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
  EXPECT_EQ(boxPictures(), before);
  for (QFrame* image : page->Image7) EXPECT_FALSE(image->isVisible());
}

// Pages 2 and 3 print as page 1 does, each with its own problems and number.
TEST_F(PrintTest, EveryPagePrintsItsOwnProblemsUnderItsNumber) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  struct Case {
    int page;
    const char* words;
  };
  // For pages 2 and 3, the page is rebuilt from its description file in the source tree, with
  // CurrentPage set before the new Form1 is made. The header must then read "P2" or "P3".
  for (const Case& c : {Case{2, "加減と乗除"}, Case{3, "基準にして表しました"}}) {
    SCOPED_TRACE(c.page);
    const page::PageDescriptionRead read = page::readPageDescription(
        sourcePath(QStringLiteral("content/program/data/") + page::pageDescriptionFileName(c.page)),
        c.page);
    ASSERT_TRUE(read.description);
    // The old page is destroyed before CurrentPage changes and the replacement is constructed.
    page.reset();
    Answers(session()).CurrentPage = static_cast<std::int16_t>(c.page);
    page = std::make_unique<page::Form1>(session(), *read.description);
    page->Timer1.setInterval(0);
    page->showAnswerBoxes(PageLastBox);
    page->show();
    QApplication::processEvents();
    const QString pdf = dir.filePath(QStringLiteral("page%1.pdf").arg(c.page));
    usePdfOutput(pdf);
    EXPECT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Printed);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ミクタ 正負の数 P%1").arg(c.page)))
        << text.toStdString();
  }
}

// A hidden page and a null page both give PageHidden. In both cases no file is made and no message
// is shown.
TEST_F(PrintTest, HiddenPagePrintsNothing) {
  const QString pdf = dir.filePath(QStringLiteral("hidden.pdf"));
  usePdfOutput(pdf);
  page->hide();
  MessageScript script;
  EXPECT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::PageHidden);
  EXPECT_EQ(printWorksheetPage(session(), nullptr), PagePrintOutcome::PageHidden);
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_TRUE(script.texts().isEmpty());
}

// The output path lies in a folder that does not exist, so the file cannot be written and printing
// fails with the message checked below.
TEST_F(PrintTest, AFileThatCannotBeWrittenIsToldWithItsNumber) {
  usePdfOutput(dir.filePath(QStringLiteral("no such folder/page.pdf")));
  MessageScript script;
  EXPECT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Failed);
  EXPECT_EQ(script.texts(), QStringList{QStringLiteral("印刷失敗です。Err no=486")});
}

TEST_F(PrintTest, WithoutAPrinterThePageGoesIntoAPdfFileInTheDocumentsFolder) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  usePdfOutput(QString());  // what Qt falls back to on a machine without printers
  MessageScript script;

  EXPECT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Printed);
  // The name is the student number, the page and PrintedAt's date, hour and minute. Seconds are
  // left out, so two prints within one minute would share a name.
  const QString first = fallbackFolder() + QStringLiteral("/12_P1_2026-12-13_1804.pdf");
  EXPECT_EQ(script.texts(),
            QStringList{QStringLiteral("プリンターがないので、PDFファイルに保存しました。\r\n") +
                        QDir::toNativeSeparators(first)});
  const QString text = pdfText(first);
  for (const char* words :
       {"生徒番号 12", "2026年12月13日 18:04", "ミクタ 正負の数 P1", "絶対値を答えなさい"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
  // pdftotext ends each page with a form feed, so a count of 1 means the printout has one page.
  EXPECT_EQ(text.count(u'\f'), 1);  // one page

  // The same minute again: the first file stays, the second gets its own name.
  EXPECT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Printed);
  // The second print in the same minute gets "_2" instead of overwriting the first. QDir::Hidden
  // makes the listing include hidden files too, so only these two entries may exist.
  EXPECT_EQ(QDir(fallbackFolder()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("12_P1_2026-12-13_1804.pdf"),
                         QStringLiteral("12_P1_2026-12-13_1804_2.pdf")}));
  // The printer is still none: a printer set up later is found.
  EXPECT_TRUE(currentPrinter().outputFileName().isEmpty());
}

TEST_F(PrintTest, WithoutAPrinterOrADocumentsFolderTheFailureIsTold) {
  // A file where the documents folder should be: no folder can be made in it.
  ASSERT_TRUE(writeFileAtomic(platform.documents, "x"));
  usePdfOutput(QString());
  MessageScript script;
  EXPECT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Failed);
  EXPECT_EQ(script.texts(), QStringList{QStringLiteral("印刷失敗です。Err no=486")});
}

// A file path here plays the part of a working printer. Printing through it shows no message and
// creates no fallback folder.
TEST_F(PrintTest, AWorkingPrinterGetsNoPdfFileAndNoMessage) {
  usePdfOutput(dir.filePath(QStringLiteral("printer.pdf")));  // stands in for a printer
  MessageScript script;
  EXPECT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Printed);
  EXPECT_TRUE(script.texts().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(fallbackFolder()));
}

// Prints once plainly, then again with the caret drawn and a link area's border on, and compares
// the first pages of the two renderings. Both the caret and the border must still be on screen
// afterwards.
TEST_F(PrintTest, TheCaretAndALitProblemAreNotPrintedAndStayOnScreen) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "pdftoppm is not installed";
  const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
  usePdfOutput(plain);
  ASSERT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Printed);

  showCaret();
  page::LinkArea* lit = page->Label26[1];
  lit->setBorder(true);
  ASSERT_TRUE(holdsColour(page->Picture1[0]->grab().toImage(), CaretColour));
  const QString busy = dir.filePath(QStringLiteral("busy.pdf"));
  usePdfOutput(busy);
  ASSERT_EQ(printWorksheetPage(session(), page.get()), PagePrintOutcome::Printed);

  const QImage expected = pdfPicture(plain, dir.filePath(QStringLiteral("plain.png")));
  ASSERT_FALSE(expected.isNull());
  // The two renderings at 96 dpi must match pixel for pixel.
  EXPECT_TRUE(pdfPicture(busy, dir.filePath(QStringLiteral("busy.png"))) == expected)
      << "the caret or the lit border reached the paper";
  EXPECT_TRUE(holdsColour(page->Picture1[0]->grab().toImage(), CaretColour));
  EXPECT_TRUE(lit->hasBorder());
}

// The parts are joined by full-width spaces. A missing name is simply left out. With no student
// number, both the "生徒番号" part and the name are dropped, even when a name is given.
TEST(PageHeader, TellsWhosePrintoutItIs) {
  struct Case {
    const char* name;
    QString number, student;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"a student", QStringLiteral("12"), QString(),
       QStringLiteral("生徒番号 12　2026年12月13日 18:04　ミクタ 正負の数 P1")},
      {"a student on the roster", QStringLiteral("12"), QStringLiteral("山田 花子"),
       QStringLiteral("生徒番号 12　山田 花子　2026年12月13日 18:04　ミクタ 正負の数 P1")},
      {"no student number", QString(), QStringLiteral("山田 花子"),
       QStringLiteral("2026年12月13日 18:04　ミクタ 正負の数 P1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pageHeader(c.number, c.student, 1, PrintedAt), c.expected);
  }
}

// The roster a teacher keeps beside the student folders names the printout.
TEST(PageHeader, TheNameComesFromTheRosterBesideTheStudentFolders) {
  // The student folder d12 sits in the temporary directory, and the roster is looked for beside
  // it, in that same directory.
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("d12"));
  EXPECT_EQ(nameFromRosterBeside(dir.filePath("d12"), "12"), QString());  // no roster
  QFile roster(dir.filePath("名簿.CSV"));
  ASSERT_TRUE(roster.open(QIODevice::WriteOnly));
  // A header row and one record, each ended by CR LF, with the number in the first column and the
  // name in the second.
  roster.write("番号,氏名\r\n12,山田 花子\r\n");
  roster.close();
  EXPECT_EQ(nameFromRosterBeside(dir.filePath("d12"), "12"), "山田 花子");
  // A number that the roster does not list gives an empty name, just as a missing roster does.
  EXPECT_EQ(nameFromRosterBeside(dir.filePath("d12"), "13"), QString());
  // A roster beside the students' folders that is a link (to a file anywhere)
  // is not read: students can write there.
  ASSERT_TRUE(QFile::rename(dir.filePath("名簿.CSV"), dir.filePath("elsewhere.csv")));
  // The link has a lower-case ".csv" name and points to the real file, yet the lookup returns an
  // empty name.
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.csv"), dir.filePath("名簿.csv")));
  EXPECT_EQ(nameFromRosterBeside(dir.filePath("d12"), "12"), QString());
}

TEST_F(PrintTest, PrinterSetUpActsOnTheCurrentPrinter) {
  QPrinter* seen = nullptr;
  printingStandIns(session()).printerSetup = [&](QPrinter& printer) { seen = &printer; };
  setUpPrinter(session(), page.get());
  EXPECT_EQ(seen, &currentPrinter());
}

}  // namespace
}  // namespace mk::test
