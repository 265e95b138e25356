// The CSV export byte for byte: a byte-order mark, CR LF, one row per student
// and problem, quotes only where a field needs them.

#include "report/CsvExport.h"
#include "report/ReportFixture.h"

namespace mk::test {
namespace {

class CsvTest : public ReportFixture {};

TEST_F(CsvTest, TwoStudentsGiveTheirRowsExactly) {
  writeAnswers("d1", 19, {"1", "-1", "-17"});
  writeAnswers("d1", 20, {"-\\frac{2}{3}"});
  writeAnswers("d1", 23, {"2^3×3^2"});
  finishStudent("d1");
  writeAnswers("d2", 9, {"1|5"});  // "|" shows as a comma: the field is quoted
  writeAnswers("d2", 20, {"\\frac{-3}{2}"});
  finishStudent("d2");
  const QByteArray csv = report::classCsv(report::readClass({root()}, shippedKeys()));

  QByteArray expected = "\xEF\xBB\xBF";
  expected += "番号,氏名,問題,解答回数,正解した回,最後の解答\r\n";
  const char* const labels[] = {"Ａ",       "Ｂ",       "Ｃ",      "Ｄ",  "Ｅ",  "Ｆ",
                                "[２]-2.5", "[２]+2.5", "[２]2.5", "(a)", "(b)", "(c)",
                                "(d)",      "(e)",      "(f)",     "(g)", "(h)", "(i)",
                                "(j)",      "(1)",      "(2)",     "(3)", "(4)", "(5)"};
  auto rows = [&](const char* number, const std::map<int, QByteArray>& answered) {
    for (int box = 0; box < 24; ++box) {
      const auto it = answered.find(box);
      expected += QByteArray(number) + ",," + labels[box] + ',' +
                  (it == answered.end() ? QByteArray("0,,") : it->second) + "\r\n";
    }
  };
  rows("1", {{19, "3,3,\"'-17\""}, {20, "1,1,\"'-2/3\""}, {23, "1,1,2^3×3^2"}});
  rows("2", {{9, "1,,\"1,5\""}, {20, "1,,(-3)/2"}});
  EXPECT_EQ(QString::fromUtf8(csv).toStdString(), QString::fromUtf8(expected).toStdString());
  EXPECT_EQ(csv, expected);
}

}  // namespace
}  // namespace mk::test
