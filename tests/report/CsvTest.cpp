// The CSV export byte for byte: a byte-order mark, CR LF, one row per student
// and problem, quotes only where a field needs them.

#include <vector>

#include "report/CsvExport.h"
#include "report/ReportFixture.h"

namespace mk::test {
namespace {

class CsvTest : public ReportFixture {};

// The labels of a page's problems: its sections ([１], [２], …) with how
// many lettered problems each has.
std::vector<QByteArray> sectionLabels(const std::vector<int>& sections) {
  std::vector<QByteArray> labels;
  for (int section = 0; section < static_cast<int>(sections.size()); ++section)
    for (int letter = 0; letter < sections[section]; ++letter)
      labels.push_back(QStringLiteral("[%1](%2)")
                           .arg(QChar(u'１' + section))
                           .arg(QChar(u'a' + letter))
                           .toUtf8());
  return labels;
}

TEST_F(CsvTest, TwoStudentsGiveTheirRowsOnEveryPageExactly) {
  writeAnswers("d1", 19, {"1", "-1", "-17"});
  writeAnswers("d1", 20, {"-\\frac{2}{3}"});
  writeAnswers("d1", 23, {"2^3×3^2"});
  finishStudent("d1");
  writeAnswers("d2", 9, {"1|5"});  // "|" shows as a comma: the field is quoted
  writeAnswers("d2", 20, {"\\frac{-3}{2}"});
  // Pages 2 and 3: (-6)+(-9) on page 2, 90 = 2×3²×5 on page 3 at the second try.
  writeAnswers("d2", 0, {"-15"}, 2);
  writeAnswers("d2", 16, {"9×10", "2×3^2×5"}, 3);
  finishStudent("d2");
  const QByteArray csv = report::classCsv(report::readClass({root()}, shippedKeys()));

  QByteArray expected = "\xEF\xBB\xBF";
  expected += "番号,氏名,ページ,問題,解答回数,正解した回,最後の解答\r\n";
  std::vector<std::vector<QByteArray>> labels = {
      {"Ａ",      "Ｂ",  "Ｃ",  "Ｄ",  "Ｅ",  "Ｆ",  "[２]-2.5", "[２]+2.5",
       "[２]2.5", "(a)", "(b)", "(c)", "(d)", "(e)", "(f)",      "(g)",
       "(h)",     "(i)", "(j)", "(1)", "(2)", "(3)", "(4)",      "(5)"},
      sectionLabels({12, 12}),
      sectionLabels({8, 4, 4, 2, 3, 3})};
  for (const std::vector<QByteArray>& page : labels) ASSERT_EQ(page.size(), 24u);
  // answered: (page, box) → the fields after the label
  auto rows = [&](const char* number, const std::map<std::pair<int, int>, QByteArray>& answered) {
    for (int page = 1; page <= 3; ++page)
      for (int box = 0; box < 24; ++box) {
        const auto it = answered.find({page, box});
        expected += QByteArray(number) + ",," + QByteArray::number(page) + ',' +
                    labels[page - 1][box] + ',' +
                    (it == answered.end() ? QByteArray("0,,") : it->second) + "\r\n";
      }
  };
  rows("1", {{{1, 19}, "3,3,\"'-17\""}, {{1, 20}, "1,1,\"'-2/3\""}, {{1, 23}, "1,1,2^3×3^2"}});
  rows("2", {{{1, 9}, "1,,\"1,5\""},
             {{1, 20}, "1,,(-3)/2"},
             {{2, 0}, "1,1,\"'-15\""},
             {{3, 16}, "2,2,2×3^2×5"}});
  EXPECT_EQ(QString::fromUtf8(csv).toStdString(), QString::fromUtf8(expected).toStdString());
  EXPECT_EQ(csv, expected);
}

}  // namespace
}  // namespace mk::test
