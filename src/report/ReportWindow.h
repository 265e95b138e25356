#pragma once
// The class report window "ミクタ 成績表": the class table with its number
// filter, the chart of the problems by difficulty, and the panel of the
// problem chosen in the table's header, a cell or a bar. Reading runs on its
// own threads with a progress bar and a cancel button, so the window stays
// responsive while a network share answers.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "report/ClassStats.h"

class QChartView;
class QLabel;
class QLineEdit;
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

class ReportWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The explanations it opens are those of `session`.
  ReportWindow(Session& session, AnswerKeys keys, QWidget* parent = nullptr);
  ~ReportWindow() override;

  // Reads the class below `folders` on the reading threads; readingFinished
  // follows. A reading under way is cancelled first.
  void startReading(const QStringList& folders);
  void cancelReading();
  bool isReading() const { return m_thread != nullptr; }

  // Shows a class already read.
  void showReport(ClassReport report);
  const ClassReport& report() const { return m_report; }
  const std::array<ProblemStats, ProblemCount>& stats() const { return m_stats; }

  void selectProblem(int box);

  QTableView* table() const { return m_table; }
  ClassFilter* filter() const { return m_filter; }
  QLineEdit* filterEdit() const { return m_filterEdit; }
  QChartView* chartView() const { return m_chartView; }
  ProblemDetail* detail() const { return m_detail; }
  QProgressBar* progressBar() const { return m_progress; }

  // Asks for a folder, a CSV file or a PDF file (the file dialogs; tests
  // answer instead). An empty answer cancels.
  std::function<QString()> askFolder;
  std::function<QString()> askCsvFile;
  std::function<QString()> askPdfFile;
  // Asks which printer to print on; false cancels the printout.
  std::function<bool()> askPrinter;

 signals:
  void readingFinished();
  void readingProgress(int done, int total);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* createToolRow();
  QWidget* createPanels();
  void openFolder();
  void exportCsv();
  void exportPdf();
  void printReport();
  void readingDone();
  void updateSummary();

  Session& m_session;
  AnswerKeys m_keys;
  ClassReport m_report;
  std::array<ProblemStats, ProblemCount> m_stats{};
  QStringList m_folders;

  QThread* m_thread = nullptr;
  std::shared_ptr<std::atomic_bool> m_cancel;
  std::shared_ptr<ClassReport> m_reading;

  ClassTableModel* m_model;
  ClassFilter* m_filter;
  QTableView* m_table;
  QLineEdit* m_filterEdit;
  QChartView* m_chartView;
  ProblemDetail* m_detail;
  QProgressBar* m_progress;
  QPushButton* m_cancelButton;
  QLabel* m_summary;
};

// The folder dialog's answer, remembered between runs (QSettings).
QString askClassFolder(QWidget* parent);

}  // namespace mk::report
