#pragma once
// The panel of one problem: its text and figures, its accepted answer, the
// five most frequent wrong last answers and wrong first answers, each drawn as
// the answer box draws it with the number of students who wrote it, and the
// link to the problem's explanation.

#include <QWidget>
#include <functional>

#include "report/ClassStats.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mk::report {

class ProblemDetail : public QWidget {
  Q_OBJECT

 public:
  explicit ProblemDetail(QWidget* parent = nullptr);

  // Shows problem `stats.problem`, judged against `keys`.
  void showProblem(const ProblemStats& stats, const AnswerKeys& keys);
  int problem() const { return m_problem; }

  QListWidget* wrongLastList() const { return m_wrongLast; }
  QListWidget* wrongFirstList() const { return m_wrongFirst; }
  QLabel* accepted() const { return m_accepted; }

  // Opens an explanation by its document name; the report sets it to the
  // program's explanation viewer.
  std::function<void(const QString& document)> openExplanation;

 private:
  void fillList(QListWidget* list, const std::vector<AnswerTally>& answers, const PageBox& place);

  int m_problem = -1;
  QLabel* m_title;
  QLabel* m_figures;
  QLabel* m_accepted;
  QLabel* m_acceptedText;
  QListWidget* m_wrongLast;
  QListWidget* m_wrongFirst;
  QPushButton* m_explain;
};

// "12人　1" — how many wrote an answer and the answer as text.
QString tallyText(const AnswerTally& tally);

}  // namespace mk::report
