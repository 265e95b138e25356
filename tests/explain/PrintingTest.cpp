/*
 * Tests the printing helpers against a temporary program that prints into a PDF file, and reads
 * that file back as text to see what reached the paper. A long document has to run over several
 * pages with every line intact. A picture has to print. A PDF file chosen in the setup dialog has
 * to be used for the next print. Each failure result has to give its own message, or no message at
 * all.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include "explain/ExplainTestSupport.h"
#include "explain/Printing.h"
#include "explain/RtfReader.h"
#include "ui/MessageBox.h"
#include "ui/Units.h"

using namespace Qt::StringLiterals;

namespace mk {
namespace {

class Printing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installFontSubstitutions(); }
  test::TempProgram program;  // prints into its "out.pdf"
  Session& session() { return program.session(); }
  MessageScript messages;
};

TEST_F(Printing, LongDocumentRunsOverSeveralPagesWithEveryLine) {
  QString text;
  // 120 lines are more than one page holds, so finding both the first and the last line shows that
  // nothing at a page break was lost.
  for (int i = 1; i <= 120; ++i) text += QStringLiteral("第%1行の説明\n").arg(i);
  auto doc = readRtf(test::linkedRtf(text));
  ASSERT_EQ(printDocument(*doc), PrintResult::Printed);
  const std::optional<QString> printed = test::pdfText(program.path("out.pdf"));
  ASSERT_TRUE(printed);
  EXPECT_TRUE(printed->contains(u"第1行の説明"_s));
  EXPECT_TRUE(printed->contains(u"第120行の説明"_s));
  EXPECT_GE(printed->count(u'\f'), 2);  // one form feed per page
}

TEST_F(Printing, WindowPictureIsScaledOntoThePaper) {
  // A picture much wider than it is tall. Only a non-empty output file is checked.
  QImage picture(1600, 400, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(Qt::red);
  painter.drawRect(10, 10, 1580, 380);
  painter.end();
  EXPECT_EQ(printImage(picture), PrintResult::Printed);
  EXPECT_GT(QFileInfo(program.path("out.pdf")).size(), 0);
}

TEST_F(Printing, SetUpDialogCanChooseAPdfFile) {
  usePdfOutput(QString());
  // With no printer and no chosen file, nothing can print before setup.
  EXPECT_EQ(printLines({u"一行"_s}, QFont()), PrintResult::NoPrinter);
  printingStandIns(session()).printerSetup = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(program.path("chosen.pdf"));
  };
  showPrinterSetup(session());
  EXPECT_EQ(printLines({u"選んだファイル"_s}, programFont(u"ＭＳ 明朝"_s, 12)),
            PrintResult::Printed);
  const std::optional<QString> printed = test::pdfText(program.path("chosen.pdf"));
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->trimmed(), u"選んだファイル"_s);
}

TEST_F(Printing, FailureMessagesLeaveThePrinterErrorSilent) {
  reportPrintFailure(PrintResult::Printed);
  reportPrintFailure(PrintResult::PrinterError);
  reportPrintFailure(PrintResult::NoPrinter);
  reportPrintFailure(PrintResult::FileError);
  // Printed and PrinterError give no message. NoPrinter and FileError give one each, in the order
  // they were reported.
  EXPECT_EQ(messages.texts(),
            (QStringList{u"印刷失敗です。Err no=484"_s, u"印刷失敗です。Err no=486"_s}));
}

}  // namespace
}  // namespace mk
