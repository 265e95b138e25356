#include "report/ReportWindow.h"

#include <QChartView>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "explain/Explanation.h"
#include "report/ClassTable.h"
#include "report/CsvExport.h"
#include "report/DifficultyChart.h"
#include "report/ProblemDetail.h"
#include "report/ReportPrint.h"
#include "ui/MessageBox.h"

namespace mk::report {

namespace {

const QString WindowTitle = QStringLiteral("ミクタ 成績表");
const QString LastFolderKey = QStringLiteral("report/lastFolder");

QSettings reportSettings() { return QSettings(QStringLiteral("mikuta"), QStringLiteral("mikuta")); }

QString askSaveFile(QWidget* parent, const QString& title, const QString& suffix,
                    const QString& filter) {
  QString start = reportSettings().value(LastFolderKey).toString();
  if (!start.isEmpty()) start += QStringLiteral("/成績表.") + suffix;
  return QFileDialog::getSaveFileName(parent, title, start, filter);
}

}  // namespace

QString askClassFolder(QWidget* parent) {
  QSettings settings = reportSettings();
  const QString folder = QFileDialog::getExistingDirectory(
      parent, QStringLiteral("クラスのフォルダー（KvoSoft1 など）を選んでください"),
      settings.value(LastFolderKey).toString());
  if (!folder.isEmpty()) settings.setValue(LastFolderKey, folder);
  return folder;
}

ReportWindow::ReportWindow(Session& session, AnswerKeys keys, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_keys(std::move(keys)) {
  setObjectName(QStringLiteral("ReportWindow"));
  setWindowTitle(WindowTitle);
  askFolder = [this] { return askClassFolder(this); };
  askCsvFile = [this] {
    return askSaveFile(this, QStringLiteral("CSV に書き出す"), QStringLiteral("csv"),
                       QStringLiteral("CSV (*.csv)"));
  };
  askPdfFile = [this] {
    return askSaveFile(this, QStringLiteral("PDF に書き出す"), QStringLiteral("pdf"),
                       QStringLiteral("PDF (*.pdf)"));
  };
  askPrinter = [this] {
    QPrintDialog dialog(&currentPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("印刷"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
  };
  m_model = new ClassTableModel(this);
  m_filter = new ClassFilter(this);
  m_filter->setSourceModel(m_model);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(createToolRow());
  layout->addWidget(createPanels(), 1);
  setCentralWidget(central);
  m_summary = new QLabel;
  // However many notes a class folder gives, the status line never widens
  // the window: it shows the first ones and keeps the whole list as its tip.
  m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(m_summary, 1);
  // As large as the report likes, but never beyond the screen: on a school
  // laptop the status line with its notes must stay in sight.
  QSize size(1260, 980);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 0.95);
  resize(size);
  showReport({});
}

ReportWindow::~ReportWindow() {
  if (m_thread) {
    m_cancel->store(true);
    m_thread->wait();
    delete m_thread;
  }
}

QWidget* ReportWindow::createToolRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* open = new QPushButton(QStringLiteral("フォルダーを開く…"));
  connect(open, &QPushButton::clicked, this, &ReportWindow::openFolder);
  layout->addWidget(open);
  layout->addSpacing(12);
  layout->addWidget(new QLabel(QStringLiteral("番号:")));
  m_filterEdit = new QLineEdit;
  m_filterEdit->setPlaceholderText(QStringLiteral("例 3, 10-20"));
  m_filterEdit->setClearButtonEnabled(true);
  m_filterEdit->setMaximumWidth(180);
  m_filterEdit->setAccessibleName(QStringLiteral("番号で絞り込み"));
  connect(m_filterEdit, &QLineEdit::textChanged, m_filter, &ClassFilter::setNumberFilter);
  layout->addWidget(m_filterEdit);
  m_progress = new QProgressBar;
  m_progress->setFormat(QStringLiteral("読み込み中 %v / %m"));
  m_progress->setVisible(false);
  layout->addWidget(m_progress, 1);
  m_cancelButton = new QPushButton(QStringLiteral("中止"));
  m_cancelButton->setVisible(false);
  connect(m_cancelButton, &QPushButton::clicked, this, &ReportWindow::cancelReading);
  layout->addWidget(m_cancelButton);
  layout->addStretch();
  auto* csv = new QPushButton(QStringLiteral("CSV に書き出す…"));
  connect(csv, &QPushButton::clicked, this, &ReportWindow::exportCsv);
  auto* print = new QPushButton(QStringLiteral("印刷…"));
  connect(print, &QPushButton::clicked, this, &ReportWindow::printReport);
  auto* pdf = new QPushButton(QStringLiteral("PDF に書き出す…"));
  connect(pdf, &QPushButton::clicked, this, &ReportWindow::exportPdf);
  layout->addWidget(csv);
  layout->addWidget(print);
  layout->addWidget(pdf);
  return row;
}

QWidget* ReportWindow::createPanels() {
  m_table = new QTableView;
  m_table->setObjectName(QStringLiteral("classTable"));
  m_table->setModel(m_filter);
  m_table->setSortingEnabled(true);
  m_table->sortByColumn(NumberColumn, Qt::AscendingOrder);
  m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->verticalHeader()->setVisible(false);
  m_table->verticalHeader()->setDefaultSectionSize(22);
  m_table->horizontalHeader()->setMinimumSectionSize(20);
  m_table->horizontalHeader()->setDefaultSectionSize(34);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setColumnWidth(NumberColumn, 64);
  m_table->setAccessibleName(QStringLiteral("成績表"));
  connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
    const int column = index.column();
    if (column >= FirstProblemColumn && column < NotesColumn)
      selectProblem(column - FirstProblemColumn);
  });
  // A click on a problem's header sorts by it and shows it.
  connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column >= FirstProblemColumn && column < NotesColumn)
      selectProblem(column - FirstProblemColumn);
  });

  m_chartView = new QChartView;
  m_chartView->setRenderHint(QPainter::Antialiasing);
  m_chartView->setMinimumWidth(360);
  m_detail = new ProblemDetail;
  m_detail->openExplanation = [this](const QString& document) {
    OpenExplanation(m_session, document);
  };

  auto* lower = new QSplitter(Qt::Horizontal);
  lower->addWidget(m_chartView);
  lower->addWidget(m_detail);
  lower->setStretchFactor(0, 2);
  lower->setStretchFactor(1, 3);
  auto* panels = new QSplitter(Qt::Vertical);
  panels->addWidget(m_table);
  panels->addWidget(lower);
  panels->setStretchFactor(0, 1);
  panels->setStretchFactor(1, 1);
  return panels;
}

void ReportWindow::startReading(const QStringList& folders) {
  if (m_thread) {
    cancelReading();
    m_thread->wait();
    readingDone();
  }
  m_folders = folders;
  setWindowTitle(WindowTitle + QStringLiteral(" — ") + folders.join(QStringLiteral(", ")));
  m_cancel = std::make_shared<std::atomic_bool>(false);
  m_reading = std::make_shared<ClassReport>();
  m_progress->setRange(0, 0);
  m_progress->setValue(0);
  m_progress->setVisible(true);
  m_cancelButton->setVisible(true);
  m_cancelButton->setEnabled(true);
  ReadControl control;
  control.cancel = m_cancel.get();
  QPointer<ReportWindow> self(this);
  control.progress = [self](int done, int total) {
    // From the reading threads: the bar is moved on the window's thread.
    if (self)
      QMetaObject::invokeMethod(
          self,
          [self, done, total] {
            if (!self) return;
            self->m_progress->setRange(0, total);
            self->m_progress->setValue(std::max(self->m_progress->value(), done));
            emit self->readingProgress(done, total);
          },
          Qt::QueuedConnection);
  };
  m_thread = QThread::create([folders, keys = m_keys, control, cancel = m_cancel, out = m_reading] {
    *out = readClass(folders, keys, control);
  });
  connect(m_thread, &QThread::finished, this, &ReportWindow::readingDone);
  m_thread->start();
}

void ReportWindow::cancelReading() {
  if (!m_cancel) return;
  m_cancel->store(true);
  m_cancelButton->setEnabled(false);
}

void ReportWindow::readingDone() {
  if (!m_thread) return;
  m_thread->wait();
  m_thread->deleteLater();
  m_thread = nullptr;
  m_progress->setVisible(false);
  m_cancelButton->setVisible(false);
  ClassReport report = std::move(*m_reading);
  m_reading.reset();
  showReport(std::move(report));
  emit readingFinished();
}

void ReportWindow::showReport(ClassReport report) {
  m_report = std::move(report);
  m_stats = problemStats(m_report.students);
  m_model->setStudents(m_report.students);
  for (int c = FirstProblemColumn; c < NotesColumn; ++c) m_table->setColumnWidth(c, 36);
  QChart* old = m_chartView->chart();
  m_chartView->setChart(makeDifficultyChart(m_stats, [this](int box) { selectProblem(box); }));
  delete old;
  const std::vector<int> order = byDifficulty(m_stats);
  if (!m_report.students.empty()) selectProblem(order.front());
  updateSummary();
}

void ReportWindow::selectProblem(int box) {
  if (box < 0 || box >= ProblemCount) return;
  m_detail->showProblem(m_stats[box], m_keys);
}

void ReportWindow::updateSummary() {
  int readable = 0, working = 0, noted = 0;
  for (const StudentResult& s : m_report.students) {
    readable += s.readable ? 1 : 0;
    working += s.working ? 1 : 0;
    noted += s.notes.isEmpty() ? 0 : 1;
  }
  QString text = QStringLiteral("%1人を読みました").arg(readable);
  if (working) text += QStringLiteral("　解答中 %1人").arg(working);
  if (noted) text += QStringLiteral("　状況に注意 %1人").arg(noted);
  if (m_report.cancelled) text += QStringLiteral("　（読み込みを中止しました）");
  if (!m_report.notes.isEmpty())
    text += QStringLiteral("　フォルダーの注意 %1件（ここにマウスを置くと一覧）: ")
                .arg(m_report.notes.size()) +
            m_report.notes.join(QStringLiteral("／"));
  m_summary->setText(text);
  // The whole list, one line each: what was left out of the class and why,
  // then each student's status.
  QStringList lines = m_report.notes;
  for (const StudentResult& s : m_report.students)
    if (!s.notes.isEmpty())
      lines << s.number + QStringLiteral(": ") + s.notes.join(QStringLiteral("／"));
  m_summary->setToolTip(lines.join(QLatin1Char('\n')));
}

void ReportWindow::openFolder() {
  const QString folder = askFolder ? askFolder() : QString();
  if (!folder.isEmpty()) startReading({folder});
}

void ReportWindow::exportCsv() {
  const QString path = askCsvFile ? askCsvFile() : QString();
  if (path.isEmpty()) return;
  if (!writeClassCsv(path, m_report))
    showMessage(QStringLiteral("CSV ファイルを書けませんでした。\r\n") + path, MsgButtons::Ok,
                MsgIcon::Exclamation, WindowTitle);
}

void ReportWindow::exportPdf() {
  const QString path = askPdfFile ? askPdfFile() : QString();
  if (path.isEmpty()) return;
  reportPrintFailure(writeClassPdf(path, m_report, m_keys));
}

void ReportWindow::printReport() {
  if (askPrinter && !askPrinter()) return;
  reportPrintFailure(printClassReport(m_report, m_keys));
}

void ReportWindow::closeEvent(QCloseEvent* event) {
  if (m_thread) {
    m_cancel->store(true);
    m_thread->wait();
  }
  event->accept();
}

}  // namespace mk::report
