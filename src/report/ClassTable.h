#pragma once
// The class table of one worksheet page: one row per student, the student
// number, the totals of the page, one column per problem of the page and the
// status line. A cell tells its state by a symbol
// as well as by its colour, so it reads in black and white and for students
// and teachers who do not tell the colours apart:
//   ◎ right at the first answer   ○n right at the n-th answer
//   × the last answer is wrong     － not answered
//   済 right before the report's period, nothing written in it

#include <QAbstractTableModel>
#include <QColor>
#include <QSortFilterProxyModel>

#include "report/ClassReader.h"

namespace mk::report {

enum ClassColumn {
  NumberColumn,
  NameColumn,
  RightColumn,
  RightFirstColumn,
  AnswersColumn,
  FirstTimeColumn,
  LastTimeColumn,
  FirstProblemColumn
};
inline constexpr int NotesColumn = FirstProblemColumn + ProblemsPerPage;
inline constexpr int ClassColumnCount = NotesColumn + 1;

// The role the table sorts by: numbers as numbers, cells from the best state
// (◎) to the worst (－).
inline constexpr int SortRole = Qt::UserRole + 1;

QString cellSymbol(const ProblemResult& result);
// What the symbols mean, as the window and the printout show it.
QString cellLegend();
QColor cellColour(CellState state);

class ClassTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setStudents(std::vector<StudentResult> students);
  const std::vector<StudentResult>& students() const { return m_students; }
  // The page whose problems the columns show (1 until set).
  void setPage(int page);
  int page() const { return m_page; }
  // The problem (its index in problems()) of a problem column, -1 for another column.
  int problemAt(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<StudentResult> m_students;
  int m_page = 1;
};

// Shows the students whose number matches the filter: terms separated by
// commas or blanks, each a part of the number ("3" matches 3, 13, 30) or a
// range of whole numbers ("1-20"); or whose name holds the filter.
class ClassFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit ClassFilter(QObject* parent = nullptr);
  void setNumberFilter(const QString& filter);
  const QString& filterText() const { return m_filter; }
  static bool numberMatches(const QString& number, const QString& filter);
  // The number as above, or a part of the name.
  static bool studentMatches(const QString& number, const QString& name, const QString& filter);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString m_filter;
};

}  // namespace mk::report
