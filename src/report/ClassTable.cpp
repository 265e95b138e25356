/*
 * Builds the class table of one page. ClassTableModel turns each student's ProblemResult states
 * into symbols, colours, tooltips, spoken text and sort keys. ClassFilter sits on top: it sorts by
 * SortRole and hides rows whose number or name does not match the typed filter. setStudents and
 * setPage reset the whole model, so every cell is read again. Problem columns map to problem
 * indices through problemAt, which depends on the current page.
 */
#include "report/ClassTable.h"

#include <QRegularExpression>

#include "report/AnswerText.h"

namespace mk::report {

namespace {

// Ranks cells best first. ◎ is 1 and ○n is 1+n, so ○2 gives 3 and an earlier right answer sorts
// higher. 済 is 90000, × is 100000 and － is 200000, so ○n stays above 済 while n is below 89999.
int sortRank(const ProblemResult& p) {
  switch (p.state) {
    case CellState::RightFirst:
      return 1;
    case CellState::RightLater:
      return 1 + p.rightAt;
    case CellState::RightBefore:
      return 90000;
    case CellState::Wrong:
      return 100000;
    case CellState::NotAnswered:
      return 200000;
  }
  return 0;
}

// Starts with the student's label and the problem text. A 済 cell or an empty one ends after one
// more line; otherwise the tooltip adds the answer count, the answer number first right, and the
// first and last answers of the period as text.
QString cellToolTip(const StudentResult& s, int problem) {
  const ProblemResult& p = s.problems[problem];
  QString tip = QStringLiteral("%1  %2\n").arg(s.label(), problems()[problem].text);
  if (p.state == CellState::RightBefore)
    return tip + QStringLiteral("この期間には解答なし（前に正解済み）");
  if (p.attempts.empty()) return tip + QStringLiteral("解答なし");
  tip += QStringLiteral("解答 %1 回").arg(p.attempts.size());
  if (p.rightAt > 0) tip += QStringLiteral("、%1 回目で正解").arg(p.rightAt);
  tip += QStringLiteral("\n最初: ") + answerText(p.attempts.front().glyphs);
  tip += QStringLiteral("\n最後: ") + answerText(p.attempts.back().glyphs);
  return tip;
}

// The spoken form of a cell, matching cellSymbol state by state, so a screen reader hears what the
// symbol shows.
QString stateName(const ProblemResult& p) {
  switch (p.state) {
    case CellState::RightFirst:
      return QStringLiteral("1回目で正解");
    case CellState::RightLater:
      return QStringLiteral("%1回目で正解").arg(p.rightAt);
    case CellState::Wrong:
      return QStringLiteral("不正解");
    case CellState::NotAnswered:
      return QStringLiteral("解答なし");
    case CellState::RightBefore:
      return QStringLiteral("前に正解済み");
  }
  return QString();
}

// Blank for an invalid time, which is what firstAnswer and lastAnswer give when nothing was
// written.
QString timeText(const QDateTime& t) {
  return t.isValid() ? t.toLocalTime().toString(QStringLiteral("M/d HH:mm")) : QString();
}

}  // namespace

QString cellLegend() {
  return QStringLiteral(
      "◎ 1回目で正解　○n n回目で正解　× 最後の解答が不正解　－ 解答なし　"
      "済 期間より前に正解済み（期間内の解答はなし。回数は最初の解答から数えます）");
}

QString cellSymbol(const ProblemResult& p) {
  switch (p.state) {
    case CellState::RightFirst:
      return QStringLiteral("◎");
    case CellState::RightLater:
      return QStringLiteral("○%1").arg(p.rightAt);
    case CellState::Wrong:
      return QStringLiteral("×");
    case CellState::NotAnswered:
      return QStringLiteral("－");
    case CellState::RightBefore:
      return QStringLiteral("済");
  }
  return QString();
}

QColor cellColour(CellState state) {
  switch (state) {
    case CellState::RightFirst:
      return QColor(0x9c, 0xd6, 0x9c);
    case CellState::RightLater:
      return QColor(0xe4, 0xf2, 0xb8);
    case CellState::Wrong:
      return QColor(0xf4, 0xa8, 0xa0);
    case CellState::NotAnswered:
      return QColor(0xe6, 0xe6, 0xe6);
    case CellState::RightBefore:
      return QColor(0xd4, 0xe8, 0xd4);
  }
  return Qt::white;
}

void ClassTableModel::setStudents(std::vector<StudentResult> students) {
  beginResetModel();
  m_students = std::move(students);
  endResetModel();
}

// Ignores pages that are not worksheet pages and the page already shown, so no needless reset
// clears a view's selection.
void ClassTableModel::setPage(int page) {
  if (!isWorksheetPage(page) || page == m_page) return;
  beginResetModel();
  m_page = page;
  endResetModel();
}

// Columns from FirstProblemColumn up to NotesColumn map to the page's problems: on page 2, column
// FirstProblemColumn+3 is problemIndex(2, 3).
int ClassTableModel::problemAt(int column) const {
  if (column < FirstProblemColumn || column >= NotesColumn) return -1;
  return problemIndex(m_page, column - FirstProblemColumn);
}

int ClassTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_students.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ClassColumnCount;
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const StudentResult& s = m_students[index.row()];
  const int column = index.column();
  if (const int problem = problemAt(column); problem >= 0) {
    const ProblemResult& p = s.problems[problem];
    // A folder that could not be read sorts below every student read.
    if (!s.readable) return role == SortRole ? QVariant(300000) : QVariant();
    switch (role) {
      case Qt::DisplayRole:
        return cellSymbol(p);
      case Qt::BackgroundRole:
        return cellColour(p.state);
      case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
      case Qt::ToolTipRole:
        return cellToolTip(s, problem);
      case Qt::AccessibleTextRole:
        return stateName(p);
      case SortRole:
        return sortRank(p);
      default:
        return {};
    }
  }
  // Totals give the same int for display and sort, so the proxy compares them as numbers; an
  // unreadable student shows blank totals, not zeros.
  const bool number = role == Qt::DisplayRole || role == SortRole;
  switch (column) {
    case NumberColumn:
      if (role == Qt::DisplayRole || role == SortRole) return s.number;
      break;
    case NameColumn:
      if (role == Qt::DisplayRole || role == SortRole) return s.name;
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case FirstTimeColumn:
      if (role == Qt::DisplayRole) return timeText(s.firstAnswer(m_page));
      if (role == SortRole) return s.firstAnswer(m_page).toMSecsSinceEpoch();
      break;
    case LastTimeColumn:
      if (role == Qt::DisplayRole) return timeText(s.lastAnswer(m_page));
      if (role == SortRole) return s.lastAnswer(m_page).toMSecsSinceEpoch();
      break;
    case RightColumn:
      if (number && s.readable) return s.rightCount(m_page);
      break;
    case RightFirstColumn:
      if (number && s.readable) return s.rightFirstCount(m_page);
      break;
    case AnswersColumn:
      if (number && s.readable) return s.attemptCount(m_page);
      break;
    case NotesColumn:
      // Notes are joined with ／ alike for display, sorting and the tooltip; an unreadable
      // student's notes are shown in dark red.
      if (role == Qt::DisplayRole || role == SortRole || role == Qt::ToolTipRole)
        return s.notes.join(QStringLiteral("／"));
      if (role == Qt::ForegroundRole && !s.readable) return QColor(Qt::darkRed);
      break;
    default:
      break;
  }
  if (role == Qt::TextAlignmentRole && column != NotesColumn && column != NameColumn)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

// A problem header breaks the line after each "]", so the label wraps; vertical headers get no
// data.
QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (const int problem = problemAt(section); problem >= 0) {
    const Problem& p = problems()[problem];
    if (role == Qt::DisplayRole) {
      QString label = p.label;
      return label.replace(QStringLiteral("]"), QStringLiteral("]\n"));
    }
    if (role == Qt::ToolTipRole) return p.text;
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case NumberColumn:
      return QStringLiteral("番号");
    case NameColumn:
      return QStringLiteral("氏名");
    case FirstTimeColumn:
      return QStringLiteral("最初の\n解答");
    case LastTimeColumn:
      return QStringLiteral("最後の\n解答");
    case RightColumn:
      return QStringLiteral("正解");
    case RightFirstColumn:
      return QStringLiteral("1回で\n正解");
    case AnswersColumn:
      return QStringLiteral("解答\n回数");
    case NotesColumn:
      return QStringLiteral("状況");
    default:
      return {};
  }
}

// Sorting reads SortRole, so cells sort by rank and times by milliseconds, not by their shown
// text.
ClassFilter::ClassFilter(QObject* parent) : QSortFilterProxyModel(parent) { setSortRole(SortRole); }

void ClassFilter::setNumberFilter(const QString& filter) {
  m_filter = filter.trimmed();
  invalidateFilter();
}

// Splits the filter on commas (ASCII or 、) and blanks; a number matching any term is accepted. A
// range term such as "1-20" or "5～9" matches only a number that parses whole as an integer between
// both ends: "12" matches it, "d12" does not. Any other term is a case-insensitive part, so "3"
// matches "13".
bool ClassFilter::numberMatches(const QString& number, const QString& filter) {
  static const QRegularExpression separators(QStringLiteral("[,、\\s]+"));
  static const QRegularExpression range(QStringLiteral("^(\\d+)\\s*[-~～]\\s*(\\d+)$"));
  const QStringList terms = filter.split(separators, Qt::SkipEmptyParts);
  // A filter that is empty or holds only separators shows every row.
  if (terms.isEmpty()) return true;
  for (const QString& term : terms) {
    const QRegularExpressionMatch m = range.match(term);
    bool whole = false;
    const qlonglong value = number.toLongLong(&whole);
    if (m.hasMatch()) {
      if (whole && value >= m.captured(1).toLongLong() && value <= m.captured(2).toLongLong())
        return true;
    } else if (number.contains(term, Qt::CaseInsensitive)) {
      return true;
    }
  }
  return false;
}

// If either side is a string (number, name, notes), both are compared in numberLess's natural
// order. Otherwise they are compared as 64-bit integers, which covers ranks, counts and times; an
// empty value converts to 0.
bool ClassFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = left.data(SortRole), b = right.data(SortRole);
  if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
    return numberLess(a.toString(), b.toString());
  return a.toLongLong() < b.toLongLong();
}

// The name test uses the whole trimmed filter, so "山田 太" is not split into terms as numbers are.
bool ClassFilter::studentMatches(const QString& number, const QString& name,
                                 const QString& filter) {
  // A part of a name finds the student too.
  return numberMatches(number, filter) ||
         (!name.isEmpty() && name.contains(filter.trimmed(), Qt::CaseInsensitive));
}

bool ClassFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const QAbstractItemModel* m = sourceModel();
  return studentMatches(m->index(sourceRow, NumberColumn, sourceParent).data().toString(),
                        m->index(sourceRow, NameColumn, sourceParent).data().toString(), m_filter);
}

}  // namespace mk::report
