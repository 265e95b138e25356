/*
 * Paints the class report, or one student's history, onto the printer sheet by sheet, and writes
 * the class report as a PDF. Pages keeps a vertical cursor in the printer's paint area; each
 * printing helper draws at pages.y(), then advances the cursor, and starts a new sheet through
 * need or newPage when a piece does not fit. paintClassReport prints a heading line, a table for
 * each page the class worked on (one line for the others), the legend and notes, a chart per
 * worked page, and then each worked page's problems in order of difficulty. The print entry points
 * start a job through startPrintJob and paint on currentPrinter. writeClassPdf points that printer
 * at a temporary PDF for one printout, then restores its output.
 */
#include "report/ReportPrint.h"

#include <QDateTime>
#include <QGraphicsScene>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <memory>

#include "report/AnswerPicture.h"
#include "report/AnswerText.h"
#include "report/ClassTable.h"
#include "report/DifficultyChart.h"
#include "report/ProblemDetail.h"
#include "report/StudentHistory.h"
#include "ui/Files.h"
#include "ui/Units.h"

namespace mk::report {

namespace {

// Paints page after page into the paper's paint area, starting a new page
// whenever the next piece does not fit.
class Pages {
 public:
  // The paint area is in device pixels at the printer's resolution; every width and height below
  // is in those units.
  Pages(QPainter& painter, QPrinter& printer)
      : m_painter(painter),
        m_printer(printer),
        m_area(printer.pageLayout().paintRectPixels(printer.resolution())) {}

  QPainter& painter() { return m_painter; }
  double width() const { return m_area.width(); }
  double y() const { return m_y; }
  double room() const { return m_area.height() - m_y; }
  bool failed() const { return m_failed; }

  // Makes room for `height`; false only when the printer refused a new page.
  bool need(double height) {
    // At the top of a sheet (y 0) no new page is started, so a piece taller than a whole sheet is
    // drawn anyway instead of pushing forever.
    if (m_y > 0 && height > room()) return newPage();
    return true;
  }
  bool newPage() {
    // Once a new page fails, failed() stays true; the cursor still returns to the top.
    if (!m_printer.newPage()) m_failed = true;
    m_y = 0;
    return !m_failed;
  }
  void advance(double height) { m_y += height; }

  // Measures the wrapped height inside a rectangle 10000 tall, makes room for it, draws it, then
  // moves down by the height plus `gap`.
  void text(const QString& line, const QFont& font, double gap = 4) {
    m_painter.setFont(font);
    const int flags = Qt::AlignLeft | Qt::TextWordWrap;
    const QRectF used = m_painter.boundingRect(QRectF(0, 0, width(), 10000), flags, line);
    need(used.height());
    m_painter.setPen(Qt::black);
    m_painter.drawText(QRectF(0, m_y, width(), used.height()), flags, line);
    advance(used.height() + gap);
  }

 private:
  QPainter& m_painter;
  QPrinter& m_printer;
  QRectF m_area;
  double m_y = 0;
  bool m_failed = false;
};

QFont gothic(double points, bool bold = false) {
  return programFont(QStringLiteral("ＭＳ Ｐゴシック"), points, bold);
}

// Whether anyone answered on `page` in the report's period, or had it right
// before: a page nobody touched is one line of the printout, not a table,
// a chart and 24 empty blocks.
bool pageAnswered(const ClassReport& report, int page) {
  // A page counts as answered when any readable student has a problem on it in any state other
  // than NotAnswered.
  return std::any_of(
      report.students.begin(), report.students.end(), [page](const StudentResult& s) {
        const std::span<const ProblemResult> on = s.problemsOf(page);
        return s.readable && std::any_of(on.begin(), on.end(), [](const ProblemResult& r) {
                 return r.state != CellState::NotAnswered;
               });
      });
}

bool noPageAnswered(const ClassReport& report) {
  for (int page = 1; page <= PageCount; ++page)
    if (pageAnswered(report, page)) return false;
  return true;
}

void printTable(Pages& pages, const ClassReport& report, int page) {
  QPainter& p = pages.painter();
  // When any student has a name, the first column widens from 56 to 120 to hold number and name.
  const bool named = std::any_of(report.students.begin(), report.students.end(),
                                 [](const StudentResult& s) { return !s.name.isEmpty(); });
  const double numberWidth = named ? 120 : 56, totalWidth = 30;
  // The problem cells share what is left after the first column and the two totals. For example,
  // at width 700, unnamed, with 24 problems per page: (700 - 56 - 60) / 24 ≈ 24.3 each.
  const double cellWidth = (pages.width() - numberWidth - 2 * totalWidth) / ProblemsPerPage;
  const double rowHeight = 17, headerHeight = 30;
  auto header = [&] {
    p.setFont(gothic(6.5, true));
    double x = 0;
    auto cell = [&](double w, const QString& text) {
      p.setPen(Qt::black);
      p.drawRect(QRectF(x, pages.y(), w, headerHeight));
      p.drawText(QRectF(x, pages.y(), w, headerHeight), Qt::AlignCenter, text);
      x += w;
    };
    // The page stands in the header too, which repeats on every sheet the
    // table runs on to.
    cell(numberWidth, pageName(page) + QLatin1Char('\n') +
                          (named ? QStringLiteral("番号・氏名") : QStringLiteral("番号")));
    cell(totalWidth, QStringLiteral("正解"));
    cell(totalWidth, QStringLiteral("1回で\n正解"));
    for (int box = 0; box < ProblemsPerPage; ++box) {
      QString label = problems()[problemIndex(page, box)].label;
      // A line break after ']' splits "[１](a)" into two lines to fit the narrow header cells.
      cell(cellWidth, label.replace(QStringLiteral("]"), QStringLiteral("]\n")));
    }
    pages.advance(headerHeight);
  };
  // Keeps the page name, the header and at least one row together, so the title never ends up
  // alone at the bottom of a sheet.
  pages.need(headerHeight + rowHeight + 20);
  pages.text(pageName(page), gothic(11, true), 2);
  header();
  for (const StudentResult& s : report.students) {
    // Each new sheet repeats the header; if the printer refuses a new sheet, the table stops
    // there.
    if (pages.room() < rowHeight) {
      if (!pages.newPage()) return;
      header();
    }
    double x = 0;
    auto cell = [&](double w, const QString& text, QColor fill) {
      const QRectF r(x, pages.y(), w, rowHeight);
      p.fillRect(r, fill);
      p.setPen(Qt::black);
      p.drawRect(r);
      p.drawText(r, Qt::AlignCenter, text);
      x += w;
    };
    p.setFont(gothic(7.5));
    // The student's label is cut with an ellipsis to 4 less than the column width.
    cell(numberWidth, p.fontMetrics().elidedText(s.label(), Qt::ElideRight, int(numberWidth) - 4),
         Qt::white);
    // Unreadable students get an empty row: no totals, no symbols and white cells.
    cell(totalWidth, s.readable ? QString::number(s.rightCount(page)) : QString(), Qt::white);
    cell(totalWidth, s.readable ? QString::number(s.rightFirstCount(page)) : QString(), Qt::white);
    for (const ProblemResult& r : s.problemsOf(page))
      cell(cellWidth, s.readable ? cellSymbol(r) : QString(),
           s.readable ? cellColour(r.state) : QColor(Qt::white));
    pages.advance(rowHeight);
  }
  pages.advance(12);
}

void printNotes(Pages& pages, const ClassReport& report) {
  QStringList lines = report.notes;
  for (const StudentResult& s : report.students)
    if (!s.notes.isEmpty())
      lines << s.label() + QStringLiteral(": ") + s.notes.join(QStringLiteral("／"));
  // Nothing is printed, not even the heading, when neither the report nor any student has a note.
  // Students marked notStarted are included here too.
  if (lines.isEmpty()) return;
  pages.advance(8);
  pages.text(QStringLiteral("状況"), gothic(10, true));
  for (const QString& line : lines) pages.text(line, gothic(8), 2);
}

void printChart(Pages& pages, const std::array<ProblemStats, ProblemCount>& stats, int page) {
  // Every chart starts on a sheet of its own.
  if (!pages.newPage()) return;
  QGraphicsScene scene;
  QChart* chart = makeDifficultyChart(stats, page);
  // The chart is destroyed with the scene when this function returns.
  scene.addItem(chart);  // the scene owns the chart
  // The chart is as wide as the paper and as tall as the smaller of the room left and 1.2 times
  // the width.
  const QSizeF size(pages.width(), std::min(pages.room(), pages.width() * 1.2));
  chart->resize(size);
  scene.setSceneRect(QRectF(QPointF(0, 0), size));
  scene.render(&pages.painter(), QRectF(QPointF(0, pages.y()), size), scene.sceneRect());
  pages.advance(size.height());
}

// One row of drawn answers with the number of students under each.
void printAnswers(Pages& pages, const QString& heading, const std::vector<AnswerTally>& answers,
                  const PageBox& place) {
  QPainter& p = pages.painter();
  pages.text(heading, gothic(8.5, true), 2);
  if (answers.empty()) {
    pages.text(QStringLiteral("なし"), gothic(8));
    return;
  }
  std::vector<QImage> pictures;
  double height = 0;
  for (const AnswerTally& t : answers) {
    pictures.push_back(answerPicture(t.glyphs, place, 1.0));
    // Every picture is made first so that the tallest one can set the row's height.
    height = std::max<double>(height, pictures.back().height());
  }
  const double labelHeight = 14, gap = 8;
  // The width is split into WrongAnswersShown equal slots, one per answer.
  const double slot = pages.width() / WrongAnswersShown;
  pages.need(height + labelHeight);
  p.setFont(gothic(7.5));
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const QImage& picture = pictures[i];
    const double x = slot * static_cast<double>(i);
    // A picture wider than its slot, less the 8 gap, is scaled down with its aspect kept: 300×100
    // in a 112-wide slot draws at 112×≈37.3.
    const double w = std::min<double>(picture.width(), slot - gap);
    p.drawImage(QRectF(x, pages.y(), w, picture.height() * w / picture.width()), picture);
    // Every label sits under the tallest picture, so the counts line up in one row.
    p.drawText(QRectF(x, pages.y() + height, slot - gap, labelHeight),
               Qt::AlignLeft | Qt::AlignVCenter, tallyText(answers[i]));
  }
  pages.advance(height + labelHeight + 6);
}

void printProblem(Pages& pages, const ProblemStats& s, const AnswerKeys& keys) {
  const PageBox& place = keys.places[s.problem];
  // The key alternative at index 1 is drawn as the accepted answer, at zoom 1.0, in the problem's
  // box geometry.
  const QImage key = answerPicture(keys.alternatives[s.problem][1], place, 1.0);
  // A block: heading, figures, the accepted answer, two rows of answers.
  pages.need(40 + key.height() + 2 * (key.height() + 40));
  pages.text(problems()[s.problem].text, gothic(10.5, true), 2);
  pages.text(
      QStringLiteral("正答率 %1%　1回目で正解 %2%　平均解答回数 %3 回　（%4人中 %5人が解答）")
          .arg(s.percentRight(), 0, 'f', 0)
          .arg(s.percentRightFirst(), 0, 'f', 0)
          .arg(s.meanAttempts(), 0, 'f', 1)
          .arg(s.students)
          .arg(s.answered),
      gothic(8));
  QPainter& p = pages.painter();
  p.setFont(gothic(8.5, true));
  // "正解" fills a 40-wide column beside the key picture, centred on its height.
  p.drawText(QRectF(0, pages.y(), 40, key.height()), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("正解"));
  p.drawImage(QPointF(40, pages.y()), key);
  pages.advance(key.height() + 4);
  printAnswers(pages, QStringLiteral("間違った最後の解答（多い順）"), s.wrongLast, place);
  printAnswers(pages, QStringLiteral("間違った最初の解答（多い順）"), s.wrongFirst, place);
  pages.advance(10);
}

}  // namespace

PrintResult printClassReport(const ClassReport& report, const AnswerKeys& keys) {
  QPainter painter;
  if (PrintResult r = startPrintJob(painter); r != PrintResult::Printed) return r;
  return paintClassReport(painter, currentPrinter(), report, keys);
}

PrintResult paintClassReport(QPainter& painter, QPrinter& printer, const ClassReport& report,
                             const AnswerKeys& keys) {
  Pages pages(painter, printer);
  // The statistics cover every student in the report; the charts and problem blocks below are
  // taken from them.
  const std::array<ProblemStats, ProblemCount> stats = problemStats(report.students);
  int readable = 0;
  // Only readable students are counted in the heading.
  for (const StudentResult& s : report.students) readable += s.readable ? 1 : 0;
  pages.text(QStringLiteral("ミクタ 成績表　%1人　期間: %2　%3")
                 .arg(readable)
                 .arg(report.period.text())
                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
             gothic(12, true), 8);
  // Every page the class worked on, each with its own table, chart and
  // problems; a page nobody answered is named so, so the paper says it was
  // looked at. With no answer anywhere yet, page 1's table still lists the
  // class.
  std::vector<int> worked;
  for (int page = 1; page <= PageCount; ++page) {
    if (pageAnswered(report, page) || (page == 1 && noPageAnswered(report))) {
      worked.push_back(page);
      printTable(pages, report, page);
    } else {
      pages.text(pageName(page) + QStringLiteral("　この期間の解答はありません"), gothic(11, true),
                 8);
    }
  }
  pages.text(cellLegend(), gothic(8));
  printNotes(pages, report);
  // The charts follow the tables and notes, each on its own sheet.
  for (const int page : worked) printChart(pages, stats, page);
  for (const int page : worked) {
    // A printer that failed gets no more: the job is ended below all the same.
    if (pages.failed() || !pages.newPage()) break;
    pages.text(pageName(page) + QStringLiteral("　問題別のよくある間違い（難しい順）"),
               gothic(12, true), 8);
    // byDifficulty gives this page's problem indices in the order they are printed.
    for (const int problem : byDifficulty(stats, page)) {
      printProblem(pages, stats[problem], keys);
      if (pages.failed()) break;
    }
  }
  // The painter is always ended. The result is Printed only when ending succeeded and no new sheet
  // failed.
  const bool ended = painter.end();
  return ended && !pages.failed() ? PrintResult::Printed : PrintResult::PrinterError;
}

PrintResult printStudentHistory(const StudentResult& student, const Period& period,
                                const BoxPlaces& places) {
  QPainter painter;
  if (PrintResult r = startPrintJob(painter); r != PrintResult::Printed) return r;
  return paintStudentHistory(painter, currentPrinter(), student, period, places);
}

PrintResult paintStudentHistory(QPainter& painter, QPrinter& printer, const StudentResult& student,
                                const Period& period, const BoxPlaces& places) {
  Pages pages(painter, printer);
  pages.text(QStringLiteral("ミクタ 成績表　%1 の解答の記録　期間: %2　%3")
                 .arg(student.label(), period.text(),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
             gothic(12, true), 8);
  const double gap = 10, captionHeight = 14;
  // The loop stops once the printer has refused a sheet.
  for (int page = 1; page <= PageCount && !pages.failed(); ++page) {
    // A page with no answer from this student gets a single line.
    if (!student.answeredOn(page)) {
      pages.text(pageName(page) + QStringLiteral("　解答なし"), gothic(11, true), 6);
      continue;
    }
    pages.text(pageName(page), gothic(11, true), 4);
    for (int box = 0; box < ProblemsPerPage && !pages.failed(); ++box) {
      const int problem = problemIndex(page, box);
      const ProblemResult& p = student.problems[problem];
      pages.text(QStringLiteral("%1　%2　%3")
                     .arg(problems()[problem].label, problems()[problem].text, cellSymbol(p)),
                 gothic(9, true), 2);
      // A box with no answers at all gets "解答なし" instead of a row of pictures.
      if (p.allAnswers().empty()) {
        pages.text(QStringLiteral("解答なし"), gothic(8));
        continue;
      }
      // The answers side by side, as many to a row as the paper's width holds.
      double x = 0, rowHeight = 0;
      QPainter& pt = pages.painter();
      for (const Attempt& a : p.allAnswers()) {
        const QImage picture = answerPicture(a.glyphs, places[problem], 1.0);
        // A picture wider than the paper is scaled down to the paper's width; the max with 1 keeps
        // a zero-width image from dividing by zero.
        const double w = std::min<double>(picture.width(), pages.width());
        const double h = picture.height() * w / std::max(1, picture.width());
        // Starts a new row when the next picture would pass the right edge, unless it is the first
        // one in its row.
        if (x > 0 && x + w > pages.width()) {
          pages.advance(rowHeight + captionHeight + 4);
          x = 0;
          rowHeight = 0;
        }
        // Room is made only at the start of a row, for the picture and its caption.
        if (x == 0) pages.need(h + captionHeight);
        pt.save();
        // Answers written outside the period are drawn at 0.4 opacity, so the whole history shows
        // while the period's answers stand out.
        if (!period.contains(a.written)) pt.setOpacity(0.4);
        pt.drawImage(QRectF(x, pages.y(), w, h), picture);
        pt.setFont(gothic(7.5));
        // Right answers are captioned in dark red, the others in black.
        pt.setPen(a.right ? QColor(0xc0, 0, 0) : QColor(Qt::black));
        pt.drawText(QRectF(x, pages.y() + h, w + gap, captionHeight),
                    Qt::AlignLeft | Qt::AlignVCenter, attemptCaption(a));
        pt.restore();
        rowHeight = std::max(rowHeight, h);
        // Each slot is at least 120 wide so its caption has room: an 80-wide picture moves the
        // next one to x + 130.
        x += std::max(w, 120.0) + gap;
      }
      pages.advance(rowHeight + captionHeight + 8);
    }
  }
  const bool ended = painter.end();
  return ended && !pages.failed() ? PrintResult::Printed : PrintResult::PrinterError;
}

// On success, the file at `path` is replaced only after the whole report has printed.
PrintResult writeClassPdf(const QString& path, const ClassReport& report, const AnswerKeys& keys) {
  // The PDF is written beside the target and takes its place only when it is
  // whole: a report that fails half-way leaves no half a file, and an older
  // file of that name stays as it was.
  TemporaryBeside file(path);
  // If the temporary file cannot be made, the result is FileError and nothing is printed.
  if (!file.isValid()) return PrintResult::FileError;
  QPrinter& printer = currentPrinter();
  const QPrinter::OutputFormat format = printer.outputFormat();
  // The printer's format and file name are saved so they can be restored after this export.
  const QString previous = printer.outputFileName();
  // The printer now sends its output to the temporary file as a PDF.
  usePdfOutput(file.path());
  PrintResult result = printClassReport(report, keys);
  // Later printouts go where they went before this export.
  printer.setOutputFileName(previous);
  printer.setOutputFormat(format);
  // A report that printed but whose file could not take its place still ends as FileError.
  if (result == PrintResult::Printed && !file.commit()) result = PrintResult::FileError;
  return result;
}

}  // namespace mk::report
