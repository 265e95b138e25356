/*
 * Builds the window that shows one student's whole history. Each page gets a heading. An answered
 * page then lists each problem with its heading, its cell symbol and a grid of its answers, five
 * to a row. attemptWidget draws each answer as a picture over attemptCaption's line, and m_drawn
 * counts the cells it builds. The print button hands the student and period to the `print`
 * callback, and both the close button and Escape close the window, which deletes itself.
 */
#include "report/StudentHistory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "report/AnswerPicture.h"
#include "report/AnswerText.h"
#include "report/ClassTable.h"

namespace mk::report {

namespace {

// Answers a row holds before the next row begins: five fit a laptop's width.
constexpr int AnswersPerRow = 5;
constexpr double HistoryZoom = 1.0;

// Builds the picture of the answer in its box above its caption. Answers written outside the
// period get a faded picture and a disabled caption.
QWidget* attemptWidget(const Attempt& a, const PageBox& place, bool inPeriod) {
  auto* cell = new QWidget;
  auto* layout = new QVBoxLayout(cell);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(1);
  auto* picture = new QLabel;
  QImage image = answerPicture(a.glyphs, place, HistoryZoom);
  if (!inPeriod) {
    // Paler, so the period's answers stand out.
    QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
    // The new image's pixels start undefined, so the white fill is what the faded answer shows
    // through.
    faded.fill(Qt::white);
    QPainter p(&faded);
    // Painting at 0.4 opacity over white gives 0.4·colour + 0.6·white, so a black stroke becomes
    // grey 153.
    p.setOpacity(0.4);
    p.drawImage(0, 0, image);
    p.end();
    image = faded;
  }
  picture->setPixmap(QPixmap::fromImage(image));
  picture->setAccessibleName(
      QStringLiteral("%1回目の解答 %2%3")
          .arg(a.number)
          .arg(a.glyphs.empty() ? QStringLiteral("（空欄）") : answerText(a.glyphs))
          .arg(a.right ? QStringLiteral(" 正解") : QString()));
  auto* caption = new QLabel(attemptCaption(a));
  if (a.right) caption->setStyleSheet(QStringLiteral("color: #c00000;"));
  if (!inPeriod) caption->setEnabled(false);
  layout->addWidget(picture);
  layout->addWidget(caption);
  return cell;
}

}  // namespace

QString attemptCaption(const Attempt& a) {
  QString text = QStringLiteral("%1回目").arg(a.number);
  if (a.written.isValid())
    text += QStringLiteral("　") + a.written.toLocalTime().toString(QStringLiteral("M/d HH:mm"));
  text += a.right ? QStringLiteral("　○") : QStringLiteral("　×");
  return text;
}

StudentHistory::StudentHistory(StudentResult student, Period period, const BoxPlaces& places,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_student(std::move(student)), m_period(period) {
  setObjectName(QStringLiteral("StudentHistory"));
  // Closing destroys the window, so anything holding it must check the pointer first, as the
  // report window does with QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("ミクタ 成績表 — ") + m_student.label());

  auto* title = new QLabel(
      QStringLiteral("%1 の解答の記録　（期間: %2）").arg(m_student.label(), m_period.text()));
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.25);
  big.setBold(true);
  title->setFont(big);
  title->setWordWrap(true);

  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  QFont pageFont = big;
  pageFont.setPointSizeF(big.pointSizeF() * 0.9);
  for (int page = 1; page <= PageCount; ++page) {
    // A page the student never answered on is one line, not 24 empty problems.
    const bool none = !m_student.answeredOn(page);
    auto* pageHeading =
        new QLabel(pageName(page) + (none ? QStringLiteral("　解答なし") : QString()));
    pageHeading->setFont(pageFont);
    if (page > 1) rows->addSpacing(10);
    rows->addWidget(pageHeading);
    if (none) continue;
    for (int box = 0; box < ProblemsPerPage; ++box) {
      const int problem = problemIndex(page, box);
      const ProblemResult& p = m_student.problems[problem];
      auto* heading = new QLabel(QStringLiteral("<b>%1</b>　%2　<b>%3</b>")
                                     .arg(problems()[problem].label.toHtmlEscaped(),
                                          problems()[problem].text.toHtmlEscaped(),
                                          cellSymbol(p).toHtmlEscaped()));
      heading->setWordWrap(true);
      rows->addWidget(heading);
      if (p.allAnswers().empty()) {
        auto* nothing = new QLabel(QStringLiteral("解答なし"));
        nothing->setEnabled(false);
        rows->addWidget(nothing);
        continue;
      }
      auto* grid = new QGridLayout;
      grid->setHorizontalSpacing(8);
      for (std::size_t i = 0; i < p.allAnswers().size(); ++i) {
        const Attempt& a = p.allAnswers()[i];
        // Answer i goes to row i / 5, column i % 5, so the seventh answer (i = 6) lands in row 1,
        // column 1.
        grid->addWidget(attemptWidget(a, places[problem], m_period.contains(a.written)),
                        static_cast<int>(i) / AnswersPerRow, static_cast<int>(i) % AnswersPerRow,
                        Qt::AlignLeft | Qt::AlignTop);
        ++m_drawn;
      }
      // The stretch on the empty column after the last answer column takes up spare width, so the
      // answer cells stay packed to the left.
      grid->setColumnStretch(AnswersPerRow, 1);
      rows->addLayout(grid);
      rows->addSpacing(6);
    }
  }
  rows->addStretch();

  auto* scroll = new QScrollArea;
  scroll->setWidget(body);
  // The body follows the scroll area's width, so headings wrap instead of scrolling sideways.
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::StrongFocus);

  auto* printButton = new QPushButton(QStringLiteral("印刷…"));
  // The button does nothing until the opener sets `print`.
  connect(printButton, &QPushButton::clicked, this, [this] {
    if (print) print(m_student, m_period);
  });
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(printButton);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);
  // Escape closes it from wherever the focus is in it, as every window of
  // the program that only shows something.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // WindowShortcut context lets Escape fire wherever the focus sits inside this window.
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  // With focus starting in the scroll area, the arrow and page keys scroll the history at once.
  scroll->setFocus();
}

}  // namespace mk::report
