#pragma once
// One student's whole history, page by page: for each problem every answer in the order it
// was written, drawn as the answer box draws it, with its time and ○ where
// it was right. Answers outside the report's period are shown paler. Opened
// from the class table (double-click or Enter on the student's row) and
// printable.

#include <QWidget>
#include <functional>

#include "report/ClassReader.h"

class QPushButton;
class QScrollArea;

namespace mk::report {

class StudentHistory : public QWidget {
  Q_OBJECT

 public:
  // The answers are drawn in boxes placed as `places` says.
  StudentHistory(StudentResult student, Period period, const BoxPlaces& places,
                 QWidget* parent = nullptr);

  const StudentResult& student() const { return m_student; }
  // How many answers are drawn (for tests and the screen reader's summary).
  int drawnAnswers() const { return m_drawn; }

  // Prints the history; the window sets it to ask for the printer first.
  std::function<void(const StudentResult&, const Period&)> print;

 private:
  StudentResult m_student;
  Period m_period;
  int m_drawn = 0;
};

// "3回目　12/14 10:31　○" — the line under an answer in the history.
QString attemptCaption(const Attempt& attempt);

}  // namespace mk::report
