#pragma once
// The class report window "ミクタ 成績表": the class table of the worksheet
// page chosen (Ｐ１–Ｐ３) with its filter by number or name, the period chosen (今日, この1週間,
// すべて or two dates), the roster, the chart of the problems by difficulty, and the panel of the
// problem chosen in the table (its header, the current cell however it moves,
// or a bar). A student's row opens that student's whole history. What the
// filter and the period leave is what the chart, the figures, the status
// line, the printout and the exports hold; the printout and the exports hold
// every page, the table, the chart and the panel the page chosen. Reading runs on its own threads
// with a progress bar and a cancel button, so the window stays responsive
// while a network share answers.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "records/Roster.h"
#include "report/ClassStats.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;

namespace mk {
class Session;
}

namespace mk::report {

class ClassFilter;
class ClassTableModel;
class ProblemDetail;
class StudentHistory;

// The choices of the period box, in its order.
enum class PeriodChoice { All, Today, Week, Dates };

class ReportWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The explanations it opens are those of `session`.
  ReportWindow(Session& session, AnswerKeys keys, QWidget* parent = nullptr);
  ~ReportWindow() override;

  // Reads the class below `folders` on the reading threads; readingFinished
  // follows. A reading under way is cancelled first. The roster last used
  // with these folders is used again.
  void startReading(const QStringList& folders);
  void cancelReading();
  bool isReading() const { return m_thread != nullptr; }

  // Shows a class already read (its whole history), in the chosen period.
  void showReport(ClassReport report);
  // The class as read, in the chosen period, every student.
  const ClassReport& report() const { return m_report; }
  // What the filter leaves of it: what the figures, printout and exports hold.
  ClassReport shownReport() const;
  const std::array<ProblemStats, ProblemCount>& stats() const { return m_stats; }

  // Shows problem `problem` (an index of problems()) in the panel.
  void selectProblem(int problem);

  // The worksheet page the table, the chart and the panel show.
  void setPage(int page);
  int page() const;

  // The period: a choice, and for PeriodChoice::Dates the two days.
  void setPeriod(PeriodChoice choice, const Period& dates = {});
  Period period() const;
  // Reads the roster file and names the class with it; remembered for the
  // folders being read.
  void useRoster(const QString& path);
  const Roster& roster() const { return m_roster; }

  // Opens (or brings forward) the history of the student in the table's row.
  StudentHistory* openStudent(int row);

  QTableView* table() const { return m_table; }
  ClassFilter* filter() const { return m_filter; }
  QLineEdit* filterEdit() const { return m_filterEdit; }
  QComboBox* periodBox() const { return m_periodBox; }
  QComboBox* pageBox() const { return m_pageBox; }
  QChartView* chartView() const { return m_chartView; }
  ProblemDetail* detail() const { return m_detail; }
  QProgressBar* progressBar() const { return m_progress; }
  QLabel* summary() const { return m_summary; }
  QLabel* legend() const { return m_legend; }

  // Asks for a folder, a roster, or a file to write (the file dialogs; tests
  // answer instead). An empty answer cancels.
  std::function<QString()> askFolder;
  std::function<QString()> askRosterFile;
  std::function<QString()> askCsvFile;
  std::function<QString()> askPdfFile;
  std::function<QString()> askXlsxFile;
  // Asks which printer to print on; false cancels the printout.
  std::function<bool()> askPrinter;
  // Shows the print preview, which paints with `paint` on its printer.
  std::function<void(const std::function<void(QPrinter*)>& paint)> showPreview;

 signals:
  void readingFinished();
  void readingProgress(int done, int total);
  // The window was closed: the report ends with it.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* createToolRows();
  QWidget* createPanels();
  void openFolder();
  void chooseRoster();
  void exportCsv();
  void exportPdf();
  void exportXlsx();
  void printReport();
  void previewReport();
  void readingDone();
  void periodChosen();
  // Lays the roster and the period over the class as read, and shows it.
  void refreshClass();
  // Every column as wide as its label and its cells need.
  void fitColumns();
  // The chart, the figures, the problem panel and the status line for what
  // the filter leaves.
  void refreshFigures();
  void updateSummary(const ClassReport& shown);
  void rememberRoster(const QString& path);

  Session& m_session;
  AnswerKeys m_keys;
  ClassReport m_read;    // as read: whole histories, no roster
  ClassReport m_report;  // with the roster and the period
  Roster m_roster;
  QString m_rosterPath;
  std::array<ProblemStats, ProblemCount> m_stats{};
  QStringList m_folders;
  int m_problem = -1;
  std::vector<QPointer<StudentHistory>> m_histories;

  QThread* m_thread = nullptr;
  std::shared_ptr<std::atomic_bool> m_cancel;
  std::shared_ptr<ClassReport> m_reading;

  ClassTableModel* m_model;
  ClassFilter* m_filter;
  QTableView* m_table;
  QLineEdit* m_filterEdit;
  QComboBox* m_periodBox;
  QComboBox* m_pageBox;
  QDateEdit* m_since;
  QDateEdit* m_until;
  QPushButton* m_rosterButton;
  QChartView* m_chartView;
  ProblemDetail* m_detail;
  QProgressBar* m_progress;
  QPushButton* m_cancelButton;
  QLabel* m_summary;
  QLabel* m_legend;
};

// The folder dialog's answer, remembered between runs (QSettings).
QString askClassFolder(QWidget* parent);

// Where a save dialog starts: the documents folder and a dated name,
// "成績表_2026-12-14.xlsx", never the class folder the students write in.
QString suggestedExportPath(const QString& suffix, const QDate& today);

}  // namespace mk::report
