/*
 * Builds the panel that shows one problem of the class report: a title, a line of figures, the
 * accepted answer drawn and as text, an explanation button, and two lists of wrong answers side by
 * side. Nothing is shown until showProblem is called. That call records the problem index, fills
 * every label from the stats and keys, refills both lists through fillList, and only then enables
 * the button. The button's handler reads the stored index and passes the problem's explanation
 * document to openExplanation, if that callback has been set.
 */
#include "report/ProblemDetail.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/AnswerPicture.h"
#include "report/AnswerText.h"

namespace mk::report {

namespace {

// Each list shows one row per answer, a picture as the icon and the tally as the text; with no
// selection the rows are display only.
QListWidget* answerList() {
  auto* list = new QListWidget;
  list->setViewMode(QListView::ListMode);
  list->setIconSize(QSize(180, 72));
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setSpacing(2);
  return list;
}

// Five answers fit the list without scrolling; the accepted answer is larger.
constexpr double ListZoom = 1.25;

// An empty glyph list shows the blank marker, so an unanswered box still gets readable row text
// instead of nothing.
QString shownText(const GlyphList& glyphs) {
  return glyphs.empty() ? QStringLiteral("（空欄）") : answerText(glyphs);
}

}  // namespace

QString tallyText(const AnswerTally& tally) {
  return QStringLiteral("%1人　%2").arg(tally.students).arg(shownText(tally.glyphs));
}

// The title starts as a prompt to choose a problem; showProblem replaces it.
ProblemDetail::ProblemDetail(QWidget* parent) : QWidget(parent) {
  m_title = new QLabel(QStringLiteral("問題を選ぶと、よくある間違いが表示されます。"));
  QFont big = m_title->font();
  // The title is drawn 1.3 times the default size, so a 9-point font becomes 11.7 points.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  m_title->setFont(big);
  m_title->setWordWrap(true);
  m_figures = new QLabel;
  m_accepted = new QLabel;
  m_acceptedText = new QLabel;
  m_wrongLast = answerList();
  m_wrongLast->setObjectName(QStringLiteral("wrongLast"));
  m_wrongFirst = answerList();
  m_wrongFirst->setObjectName(QStringLiteral("wrongFirst"));
  m_explain = new QPushButton(QStringLiteral("解説を開く"));
  // Stays disabled while m_problem is still -1, that is, until the first showProblem.
  m_explain->setEnabled(false);
  connect(m_explain, &QPushButton::clicked, this, [this] {
    // Does nothing when no callback is set or no problem has been shown yet.
    if (openExplanation && m_problem >= 0) openExplanation(problemExplanation(m_problem));
  });

  auto* acceptedRow = new QHBoxLayout;
  acceptedRow->addWidget(new QLabel(QStringLiteral("正解:")));
  acceptedRow->addWidget(m_accepted);
  acceptedRow->addWidget(m_acceptedText);
  acceptedRow->addStretch();
  acceptedRow->addWidget(m_explain);

  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(QStringLiteral("間違った最後の解答（多い順）")), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("間違った最初の解答（多い順）")), 0, 1);
  lists->addWidget(m_wrongLast, 1, 0);
  lists->addWidget(m_wrongFirst, 1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_title);
  layout->addWidget(m_figures);
  layout->addLayout(acceptedRow);
  // Stretch factor 1 gives the lists all the spare height; the rows above keep their natural size.
  layout->addLayout(lists, 1);
}

void ProblemDetail::showProblem(const ProblemStats& stats, const AnswerKeys& keys) {
  // Set first, because the title and the key lookups below index with it.
  m_problem = stats.problem;
  m_title->setText(pageName(problems()[m_problem].page) + QStringLiteral("　") +
                   problems()[m_problem].text);
  m_figures->setText(
      QStringLiteral("正答率 %1%　1回目で正解 %2%　平均解答回数 %3 回　（%4人中 %5人が解答）")
          .arg(stats.percentRight(), 0, 'f', 0)
          .arg(stats.percentRightFirst(), 0, 'f', 0)
          .arg(stats.meanAttempts(), 0, 'f', 1)
          .arg(stats.students)
          .arg(stats.answered));
  // The key alternative at index 1 of this problem is what the panel shows as the accepted answer,
  // drawn in the problem's own box geometry.
  const GlyphList& key = keys.alternatives[m_problem][1];
  const PageBox& place = keys.places[m_problem];
  m_accepted->setPixmap(QPixmap::fromImage(answerPicture(key, place)));
  m_acceptedText->setText(shownText(key));
  // The pixmap carries no text, so the accessible name repeats the answer for screen readers.
  m_accepted->setAccessibleName(QStringLiteral("正解 ") + shownText(key));
  fillList(m_wrongLast, stats.wrongLast, place);
  fillList(m_wrongFirst, stats.wrongFirst, place);
  m_explain->setEnabled(true);
}

void ProblemDetail::fillList(QListWidget* list, const std::vector<AnswerTally>& answers,
                             const PageBox& place) {
  // Drops the previous problem's rows before adding this one's.
  list->clear();
  for (const AnswerTally& t : answers) {
    auto* item = new QListWidgetItem(
        QIcon(QPixmap::fromImage(answerPicture(t.glyphs, place, ListZoom))), tallyText(t));
    // The student count is also stored as item data, so readers of the list get the number without
    // parsing the row text.
    item->setData(Qt::UserRole, t.students);
    list->addItem(item);
  }
  // A single "なし" row keeps the list from looking empty and unfinished when there is no wrong
  // answer.
  if (answers.empty()) list->addItem(QStringLiteral("なし"));
}

}  // namespace mk::report
