/*
 * Runs the class report window, where one class folder is read on a worker thread into a
 * ClassReport. When reading finishes, the report as read is kept in m_read. refreshClass copies it
 * into m_report, applies the roster and the period, and hands the students to the table model
 * behind the number/name filter. refreshFigures then rebuilds the difficulty chart, the problem
 * panel and the status line from the filtered students. Exports, printing and preview all take the
 * same filtered copy from shownReport, so they match the table. The file and printer dialogs are
 * std::function members set in the constructor, and each caller checks one before using it.
 */
#include "report/ReportWindow.h"

#include <QApplication>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleOption>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "explain/Explanation.h"
#include "report/ClassRoster.h"
#include "report/ClassTable.h"
#include "report/CsvExport.h"
#include "report/DifficultyChart.h"
#include "report/ProblemDetail.h"
#include "report/ReportPrint.h"
#include "report/StudentHistory.h"
#include "report/XlsxExport.h"
#include "ui/MessageBox.h"

namespace mk::report {

namespace {

// The table's header with the sort indicator drawn small along the top of
// its section, over the whole width, so a label never loses room to it: the
// problems' columns are narrow and their labels ("[２]-2.5") are not.
class HeaderStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  // Only header sections that carry a sort indicator are drawn differently. Every other control
  // goes to the base style unchanged.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    // The cast gives null when the option is not a header option, so anything that is not a sorted
    // header section falls through here.
    if (element != CE_Header || !header || header->sortIndicator == QStyleOptionHeader::None) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // The section and its label as if unsorted, then the indicator small
    // along the top.
    QStyleOptionHeader plain(*header);
    // The base style draws the copy with the indicator cleared, so the label gets the section's
    // full width.
    plain.sortIndicator = QStyleOptionHeader::None;
    QProxyStyle::drawControl(element, &plain, painter, widget);
    const QRectF r = header->rect;
    // h is both the arrow's height and its half-width, with at least 4 pixels. For a 22-pixel row,
    // 22/8 = 2.75 is raised to 4: an 8-wide, 4-tall triangle, 2 pixels below the top and centred.
    const double h = std::max(4.0, r.height() / 8), top = r.top() + 2, x = r.center().x();
    // SortUp puts the apex at the top, so the arrow points up. Any other indicator points it down.
    const bool up = header->sortIndicator == QStyleOptionHeader::SortUp;
    const QPolygonF arrow = up ? QPolygonF({{x - h, top + h}, {x + h, top + h}, {x, top}})
                               : QPolygonF({{x - h, top}, {x + h, top}, {x, top + h}});
    // save/restore keeps the clip, antialiasing, pen and brush from leaking into later drawing
    // with the same painter.
    painter->save();
    // The base style may leave an empty clip region behind.
    painter->setClipRect(header->rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The arrow uses the header's text colour, so it follows the palette as the labels do.
    painter->setBrush(header->palette.color(QPalette::WindowText));
    painter->drawPolygon(arrow);
    painter->restore();
  }
};

const QString WindowTitle = QStringLiteral("ミクタ 成績表");
const QString LastFolderKey = QStringLiteral("report/lastFolder");
const QString LastRosterKey = QStringLiteral("report/lastRosterFolder");

// Every call opens the same store, named by organization and application, so values written
// through one instance are read back through the next.
QSettings reportSettings() { return QSettings(QStringLiteral("mikuta"), QStringLiteral("mikuta")); }

// The settings key of the roster used with a set of class folders.
QString rosterKey(const QStringList& folders) {
  // The folders are joined by newlines and hashed to 40 hex characters. The same folders in the
  // same order always give the same key, while a different order gives a different key.
  const QByteArray id =
      QCryptographicHash::hash(folders.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1)
          .toHex();
  return QStringLiteral("report/roster/") + QString::fromLatin1(id);
}

// The dialog opens on a dated name in the documents folder. A cancelled dialog gives an empty
// path, which every caller treats as "do nothing".
QString askSaveFile(QWidget* parent, const QString& title, const QString& suffix,
                    const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title,
                                      suggestedExportPath(suffix, QDate::currentDate()), filter);
}

}  // namespace

// The name is the ISO date (yyyy-MM-dd) plus the suffix after a dot. The home folder stands in
// when the platform reports no documents location.
QString suggestedExportPath(const QString& suffix, const QDate& today) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return folder + QStringLiteral("/成績表_") + today.toString(Qt::ISODate) + QLatin1Char('.') +
         suffix;
}

// The dialog opens on the last folder chosen. A cancel leaves the stored folder as it was, because
// only a non-empty choice is saved.
QString askClassFolder(QWidget* parent) {
  QSettings settings = reportSettings();
  const QString folder = QFileDialog::getExistingDirectory(
      parent, QStringLiteral("クラスのフォルダー（KvoSoft1 など）を選んでください"),
      settings.value(LastFolderKey).toString());
  if (!folder.isEmpty()) settings.setValue(LastFolderKey, folder);
  return folder;
}

// The dialog hooks are set first, then the model, the filter proxy and the widgets. showReport({})
// at the end fills the table, chart and status line from an empty report, so all of them exist
// before any folder is read.
ReportWindow::ReportWindow(Session& session, AnswerKeys keys, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_keys(std::move(keys)) {
  setObjectName(QStringLiteral("ReportWindow"));
  setWindowTitle(WindowTitle);
  askFolder = [this] { return askClassFolder(this); };
  askRosterFile = [this] {
    QSettings settings = reportSettings();
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("名簿を選んでください（番号と氏名の列）"),
        settings
            .value(LastRosterKey,
                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString(),
        QStringLiteral("名簿 (*.xlsx *.csv *.txt);;すべてのファイル (*)"));
    // The roster's folder is remembered, not its file, so the next roster dialog opens where the
    // last roster was found.
    if (!path.isEmpty()) settings.setValue(LastRosterKey, QFileInfo(path).absolutePath());
    return path;
  };
  askCsvFile = [this] {
    return askSaveFile(this, QStringLiteral("CSV に書き出す"), QStringLiteral("csv"),
                       QStringLiteral("CSV (*.csv)"));
  };
  askPdfFile = [this] {
    return askSaveFile(this, QStringLiteral("PDF に書き出す"), QStringLiteral("pdf"),
                       QStringLiteral("PDF (*.pdf)"));
  };
  askXlsxFile = [this] {
    return askSaveFile(this, QStringLiteral("Excel に書き出す"), QStringLiteral("xlsx"),
                       QStringLiteral("Excel (*.xlsx)"));
  };
  // Accepting the dialog changes currentPrinter() in place, so the print that follows uses the
  // chosen printer and settings. A cancel returns false, and the callers then print nothing.
  askPrinter = [this] {
    QPrintDialog dialog(&currentPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("印刷"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
  };
  // paintRequested is emitted each time the preview needs its pages again, for instance after an
  // orientation change. That is why the painting is a callback rather than a single pass.
  showPreview = [this](const std::function<void(QPrinter*)>& paint) {
    // Portrait or landscape, the zoom and the printing itself are the
    // preview's own buttons.
    QPrintPreviewDialog dialog(&currentPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    if (const QScreen* s = screen())
      dialog.resize(s->availableGeometry().size().boundedTo(QSize(1100, 900)) * 0.95);
    dialog.exec();
  };

  // The table shows m_filter, not the model itself, so view rows are proxy rows and must be mapped
  // to reach a student.
  m_model = new ClassTableModel(this);
  m_filter = new ClassFilter(this);
  m_filter->setSourceModel(m_model);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(createToolRows());
  layout->addWidget(createPanels(), 1);
  setCentralWidget(central);
  m_summary = new QLabel;
  m_summary->setObjectName(QStringLiteral("summary"));
  // However many notes a class folder gives, the status line never widens
  // the window: it shows the first ones and keeps the whole list as its tip.
  m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(m_summary, 1);
  // As large as the report likes, but never beyond the screen at any scale:
  // on a school laptop every button and the status line stay in sight.
  QSize size(1260, 980);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 0.95);
  resize(size);
  // The empty report leaves m_read and m_report empty until a folder has been read.
  showReport({});
}

// The cancel flag is set and the thread is joined before it is deleted, so no reading outlives the
// window.
ReportWindow::~ReportWindow() {
  if (m_thread) {
    m_cancel->store(true);
    m_thread->wait();
    delete m_thread;
  }
  // Histories are created here without a parent, so they are deleted by hand. A QPointer to one
  // already gone yields null, and deleting null does nothing.
  for (const QPointer<StudentHistory>& h : m_histories) delete h.data();
}

QWidget* ReportWindow::createToolRows() {
  auto* rows = new QWidget;
  auto* outer = new QVBoxLayout(rows);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(4);

  // What is read and what is shown: folder, roster, period, filter.
  auto* choose = new QHBoxLayout;
  auto* open = new QPushButton(QStringLiteral("フォルダーを開く…"));
  connect(open, &QPushButton::clicked, this, &ReportWindow::openFolder);
  choose->addWidget(open);
  m_rosterButton = new QPushButton(QStringLiteral("名簿…"));
  m_rosterButton->setToolTip(QStringLiteral("番号と氏名の列がある CSV か Excel の名簿"));
  connect(m_rosterButton, &QPushButton::clicked, this, &ReportWindow::chooseRoster);
  choose->addWidget(m_rosterButton);
  choose->addSpacing(12);
  auto* pageLabel = new QLabel(QStringLiteral("ページ:"));
  choose->addWidget(pageLabel);
  m_pageBox = new QComboBox;
  // Combo index 0 is page 1, which is why the handler below adds 1 and setPage subtracts 1.
  for (int page = 1; page <= PageCount; ++page) m_pageBox->addItem(pageName(page));
  m_pageBox->setAccessibleName(QStringLiteral("ページ"));
  pageLabel->setBuddy(m_pageBox);
  choose->addWidget(m_pageBox);
  // Clearing m_problem makes refreshFigures pick the first problem in byDifficulty's order for the
  // new page. The columns are refitted because each page has its own problem labels.
  connect(m_pageBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_model->setPage(index + 1);
    // The panel shows a problem of the page now shown.
    m_problem = -1;
    fitColumns();
    refreshFigures();
  });
  choose->addSpacing(12);
  auto* periodLabel = new QLabel(QStringLiteral("期間:"));
  choose->addWidget(periodLabel);
  m_periodBox = new QComboBox;
  m_periodBox->addItems({QStringLiteral("すべて"), QStringLiteral("今日"),
                         QStringLiteral("この1週間"), QStringLiteral("日付で指定")});
  m_periodBox->setAccessibleName(QStringLiteral("期間"));
  periodLabel->setBuddy(m_periodBox);
  choose->addWidget(m_periodBox);
  // The dates default to the last seven days including today. They stay disabled until "日付で指定" is
  // chosen.
  m_since = new QDateEdit(QDate::currentDate().addDays(-6));
  m_until = new QDateEdit(QDate::currentDate());
  for (QDateEdit* d : {m_since, m_until}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setEnabled(false);
  }
  m_since->setAccessibleName(QStringLiteral("期間の始め"));
  m_until->setAccessibleName(QStringLiteral("期間の終わり"));
  choose->addWidget(m_since);
  choose->addWidget(new QLabel(QStringLiteral("〜")));
  choose->addWidget(m_until);
  connect(m_periodBox, &QComboBox::currentIndexChanged, this, &ReportWindow::periodChosen);
  for (QDateEdit* d : {m_since, m_until})
    connect(d, &QDateEdit::dateChanged, this, [this] {
      // Edited dates change the report only while the Dates choice is active.
      if (m_periodBox->currentIndex() == int(PeriodChoice::Dates)) periodChosen();
    });
  choose->addSpacing(12);
  auto* filterLabel = new QLabel(QStringLiteral("番号・氏名:"));
  choose->addWidget(filterLabel);
  m_filterEdit = new QLineEdit;
  m_filterEdit->setPlaceholderText(QStringLiteral("例 3, 10-20, 山田"));
  m_filterEdit->setClearButtonEnabled(true);
  m_filterEdit->setMaximumWidth(200);
  m_filterEdit->setAccessibleName(QStringLiteral("番号か氏名で絞り込み"));
  filterLabel->setBuddy(m_filterEdit);
  // A filter change re-filters the rows and also recomputes the chart and statistics from only the
  // matching students.
  connect(m_filterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_filter->setNumberFilter(text);
    refreshFigures();
  });
  choose->addWidget(m_filterEdit);
  choose->addStretch();

  // What is done with it: reading's progress, then the exports.
  auto* act = new QHBoxLayout;
  m_progress = new QProgressBar;
  // %v and %m show the value and the maximum. startReading first sets the range to 0..0, which
  // shows a busy bar until the first progress report arrives.
  m_progress->setFormat(QStringLiteral("読み込み中 %v / %m"));
  m_progress->setVisible(false);
  act->addWidget(m_progress, 1);
  m_cancelButton = new QPushButton(QStringLiteral("中止"));
  m_cancelButton->setVisible(false);
  connect(m_cancelButton, &QPushButton::clicked, this, &ReportWindow::cancelReading);
  act->addWidget(m_cancelButton);
  act->addStretch();
  // Each button is wired to a member-function pointer, so adding an action is one row here.
  const std::vector<std::pair<QString, void (ReportWindow::*)()>> actions = {
      {QStringLiteral("Excel に書き出す…"), &ReportWindow::exportXlsx},
      {QStringLiteral("CSV に書き出す…"), &ReportWindow::exportCsv},
      {QStringLiteral("PDF に書き出す…"), &ReportWindow::exportPdf},
      {QStringLiteral("印刷プレビュー…"), &ReportWindow::previewReport},
      {QStringLiteral("印刷…"), &ReportWindow::printReport},
  };
  for (const auto& [caption, slot] : actions) {
    auto* button = new QPushButton(caption);
    connect(button, &QPushButton::clicked, this, slot);
    act->addWidget(button);
  }
  outer->addLayout(choose);
  outer->addLayout(act);
  return rows;
}

QWidget* ReportWindow::createPanels() {
  m_table = new QTableView;
  m_table->setObjectName(QStringLiteral("classTable"));
  m_table->setModel(m_filter);
  m_table->setSortingEnabled(true);
  // The table starts sorted by student number, ascending.
  m_table->sortByColumn(NumberColumn, Qt::AscendingOrder);
  m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->verticalHeader()->setVisible(false);
  m_table->verticalHeader()->setDefaultSectionSize(22);
  m_table->horizontalHeader()->setMinimumSectionSize(20);
  m_table->horizontalHeader()->setDefaultSectionSize(34);
  // The proxy wraps a fresh instance of the header's current style, looked up by name. Parenting
  // it to the header deletes it together with the header.
  auto* headerStyle = new HeaderStyle(m_table->horizontalHeader()->style()->name());
  headerStyle->setParent(m_table->horizontalHeader());
  m_table->horizontalHeader()->setStyle(headerStyle);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setAccessibleName(QStringLiteral("成績表"));
  // The problem panel follows the current cell however it moves: arrows,
  // Tab, a click.
  connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            // Cells outside problem columns (problemAt gives -1) leave the panel on its current
            // problem.
            if (const int problem = m_model->problemAt(index.column()); problem >= 0)
              selectProblem(problem);
          });
  // A click on a problem's header sorts by it and shows it.
  connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (const int problem = m_model->problemAt(column); problem >= 0) selectProblem(problem);
  });
  // Double-click or Enter on a student opens the student's history.
  connect(m_table, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { openStudent(index.row()); });
  // The row is a proxy row; openStudent maps it back to the model.
  connect(m_table, &QTableView::activated, this,
          [this](const QModelIndex& index) { openStudent(index.row()); });

  m_legend = new QLabel(cellLegend());
  m_legend->setWordWrap(true);
  auto* tablePane = new QWidget;
  auto* tableLayout = new QVBoxLayout(tablePane);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  tableLayout->addWidget(m_table, 1);
  tableLayout->addWidget(m_legend);

  m_chartView = new QChartView;
  m_chartView->setRenderHint(QPainter::Antialiasing);
  m_chartView->setMinimumWidth(280);
  m_detail = new ProblemDetail;
  // Links in the problem panel open the explanation through the session the window was given.
  m_detail->openExplanation = [this](const QString& document) {
    OpenExplanation(m_session, document);
  };

  auto* lower = new QSplitter(Qt::Horizontal);
  lower->addWidget(m_chartView);
  lower->addWidget(m_detail);
  lower->setStretchFactor(0, 2);
  lower->setStretchFactor(1, 3);
  auto* panels = new QSplitter(Qt::Vertical);
  panels->addWidget(tablePane);
  panels->addWidget(lower);
  panels->setStretchFactor(0, 1);
  panels->setStretchFactor(1, 1);
  panels->setChildrenCollapsible(false);
  return panels;
}

// A read still running is cancelled and joined, and its partial result is shown through
// readingDone. Only then are the fields replaced for the new read.
void ReportWindow::startReading(const QStringList& folders) {
  if (m_thread) {
    cancelReading();
    m_thread->wait();
    readingDone();
  }
  m_folders = folders;
  // The roster last used with these folders names them again.
  const QString remembered = reportSettings().value(rosterKey(folders)).toString();
  // The roster path remembered for exactly this folder list is read again. With none remembered,
  // the roster is empty.
  m_roster = remembered.isEmpty() ? Roster{} : readRoster(remembered);
  m_rosterPath = remembered;
  setWindowTitle(WindowTitle + QStringLiteral(" — ") + folders.join(QStringLiteral(", ")));
  // The cancel flag and the result slot are new for each read, so an earlier thread never writes
  // into the new read's report.
  m_cancel = std::make_shared<std::atomic_bool>(false);
  m_reading = std::make_shared<ClassReport>();
  // A range of 0..0 shows a busy bar until the first progress report gives a total.
  m_progress->setRange(0, 0);
  m_progress->setValue(0);
  m_progress->setVisible(true);
  m_cancelButton->setVisible(true);
  m_cancelButton->setEnabled(true);
  ReadControl control;
  control.cancel = m_cancel.get();
  QPointer<ReportWindow> self(this);
  // This callback runs on the reading threads. The QPointer is checked both there and again on the
  // window's thread, because the window may close between the two.
  control.progress = [self](int done, int total) {
    // From the reading threads: the bar is moved on the window's thread.
    if (self)
      QMetaObject::invokeMethod(
          self,
          [self, done, total] {
            if (!self) return;
            self->m_progress->setRange(0, total);
            // Taking the maximum keeps reports that arrive out of order from moving the bar
            // backwards.
            self->m_progress->setValue(std::max(self->m_progress->value(), done));
            emit self->readingProgress(done, total);
          },
          Qt::QueuedConnection);
  };
  // The lambda holds its own shared_ptr to the cancel flag, so the atomic that control.cancel
  // points into stays alive as long as the thread runs.
  m_thread = QThread::create([folders, keys = m_keys, control, cancel = m_cancel, out = m_reading] {
    *out = readClass(folders, keys, control);
  });
  // finished is emitted from the worker, so readingDone runs later on the window's thread.
  connect(m_thread, &QThread::finished, this, &ReportWindow::readingDone);
  m_thread->start();
}

// Only the flag is set; the reading stops on its own and readingDone follows. The button is
// disabled so the request is made once.
void ReportWindow::cancelReading() {
  if (!m_cancel) return;
  m_cancel->store(true);
  m_cancelButton->setEnabled(false);
}

void ReportWindow::readingDone() {
  // startReading can call this directly before the thread's queued finished signal arrives. The
  // null check makes that second call do nothing.
  if (!m_thread) return;
  m_thread->wait();
  // deleteLater is used rather than delete because this may be running from the thread's own
  // finished signal.
  m_thread->deleteLater();
  m_thread = nullptr;
  m_progress->setVisible(false);
  m_cancelButton->setVisible(false);
  // The result is moved out of the shared slot; the worker's own copy of the pointer is released
  // when the thread is gone.
  ClassReport report = std::move(*m_reading);
  m_reading.reset();
  showReport(std::move(report));
  emit readingFinished();
}

// m_read keeps the report as read. Everything shown is derived from it again in refreshClass.
void ReportWindow::showReport(ClassReport report) {
  m_read = std::move(report);
  refreshClass();
}

void ReportWindow::refreshClass() {
  // Starting from a fresh copy of m_read each time means the roster and the period are never
  // applied twice to the same data.
  m_report = m_read;
  applyRoster(m_report, m_roster);
  applyPeriod(m_report, period());
  m_model->setStudents(m_report.students);
  fitColumns();
  refreshFigures();
}

// Each width is the largest of 34, the label plus 10, and the widest cell plus 12. A label 40 wide
// and cells 20 wide give max(34, 50, 32) = 50.
void ReportWindow::fitColumns() {
  // Every column is as wide as its label and its cells need (the sort
  // indicator takes no room from the label), so nothing is ever cut; a name
  // is kept within reason.
  const QFontMetrics header = m_table->horizontalHeader()->fontMetrics();
  const QFontMetrics cells = m_table->fontMetrics();
  // Columns from NumberColumn up to, but not including, NotesColumn are fitted. NotesColumn keeps
  // whatever width the header gives it.
  for (int c = NumberColumn; c < NotesColumn; ++c) {
    const QString label = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int labelWidth =
        header.boundingRect(QRect(0, 0, 400, 100), Qt::AlignCenter, label).width() + 10;
    int cellWidth = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
      cellWidth =
          std::max(cellWidth, cells.horizontalAdvance(m_model->index(row, c).data().toString()));
    m_table->setColumnWidth(c, std::max({34, labelWidth, cellWidth + 12}));
  }
  // Only the name column is capped, at 160 pixels.
  m_table->setColumnWidth(NameColumn, std::min(m_table->columnWidth(NameColumn), 160));
}

// Returns a copy of m_report holding only students that match the filter text. The period, notes,
// unreadable folders and the cancelled flag are kept as they are.
ClassReport ReportWindow::shownReport() const {
  ClassReport shown;
  shown.period = m_report.period;
  shown.notes = m_report.notes;
  shown.unreadableFolders = m_report.unreadableFolders;
  shown.cancelled = m_report.cancelled;
  for (const StudentResult& s : m_report.students)
    if (ClassFilter::studentMatches(s.number, s.name, m_filter->filterText()))
      shown.students.push_back(s);
  return shown;
}

// Statistics come only from the filtered students. QChartView::setChart does not delete the chart
// it replaces, so the old one is deleted here after the new one is set.
void ReportWindow::refreshFigures() {
  const ClassReport shown = shownReport();
  m_stats = problemStats(shown.students);
  QChart* old = m_chartView->chart();
  m_chartView->setChart(
      makeDifficultyChart(m_stats, page(), [this](int problem) { selectProblem(problem); }));
  delete old;
  // A chosen problem stays chosen. Otherwise the first problem in byDifficulty's order for this
  // page is chosen, but only when some student is shown.
  if (m_problem >= 0)
    selectProblem(m_problem);
  else if (!shown.students.empty())
    selectProblem(byDifficulty(m_stats, page()).front());
  updateSummary(shown);
}

// Out-of-range numbers are ignored. A problem on another page switches the page first.
void ReportWindow::selectProblem(int problem) {
  if (problem < 0 || problem >= ProblemCount) return;
  // Changing the page runs the combo handler, which clears m_problem and calls refreshFigures.
  // m_problem is set only after that, so the requested problem wins.
  if (problems()[problem].page != page()) setPage(problems()[problem].page);
  m_problem = problem;
  m_detail->showProblem(m_stats[problem], m_keys);
}

void ReportWindow::setPage(int page) {
  // A number that is not a worksheet page leaves the page unchanged.
  if (isWorksheetPage(page)) m_pageBox->setCurrentIndex(page - 1);
}

int ReportWindow::page() const { return m_model->page(); }

void ReportWindow::setPeriod(PeriodChoice choice, const Period& dates) {
  if (choice == PeriodChoice::Dates) {
    // The blockers stop each date change from refreshing halfway through. The single refresh
    // happens below.
    const QSignalBlocker a(m_since), b(m_until);
    // An open end reaches as far as the answers go: the program's first year
    // at the start, today at the end.
    m_since->setDate(dates.since.value_or(QDate(2000, 1, 1)));
    m_until->setDate(dates.until.value_or(QDate::currentDate()));
  }
  // Selecting the index that is already current emits no change signal, so periodChosen is called
  // directly in that case.
  if (m_periodBox->currentIndex() == int(choice))
    periodChosen();
  else
    m_periodBox->setCurrentIndex(int(choice));
}

Period ReportWindow::period() const {
  const QDate today = QDate::currentDate();
  switch (PeriodChoice(m_periodBox->currentIndex())) {
    case PeriodChoice::Today:
      return Period::day(today);
    case PeriodChoice::Week:
      return Period::week(today);
    case PeriodChoice::Dates:
      // Dates entered in the wrong order are swapped, so "since" is never after "until".
      return {std::min(m_since->date(), m_until->date()),
              std::max(m_since->date(), m_until->date())};
    case PeriodChoice::All:
      break;
  }
  return Period::all();
}

// The date edits are enabled only for the Dates choice. The new period is applied to m_report in
// place, and the roster is not applied again.
void ReportWindow::periodChosen() {
  const bool dates = m_periodBox->currentIndex() == int(PeriodChoice::Dates);
  m_since->setEnabled(dates);
  m_until->setEnabled(dates);
  applyPeriod(m_report, period());
  m_model->setStudents(m_report.students);
  refreshFigures();
}

// The roster is saved under the current folders' key, then the whole report is rebuilt from m_read
// with it.
void ReportWindow::useRoster(const QString& path) {
  m_roster = readRoster(path);
  m_rosterPath = path;
  rememberRoster(path);
  refreshClass();
}

void ReportWindow::rememberRoster(const QString& path) {
  // Before any folder has been read there is no key to file the roster under, so nothing is saved.
  if (!m_folders.isEmpty()) reportSettings().setValue(rosterKey(m_folders), path);
}

void ReportWindow::chooseRoster() {
  const QString path = askRosterFile ? askRosterFile() : QString();
  if (!path.isEmpty()) useRoster(path);
}

StudentHistory* ReportWindow::openStudent(int row) {
  // The proxy row is mapped to a model row, which is used as an index into m_report.students, the
  // list the model was given. Rows that map outside it yield null.
  const QModelIndex source = m_filter->mapToSource(m_filter->index(row, NumberColumn));
  if (!source.isValid() || source.row() >= static_cast<int>(m_report.students.size()))
    return nullptr;
  const StudentResult& student = m_report.students[source.row()];
  // Closed histories are dropped first. A student already open is brought forward by number rather
  // than opened twice.
  std::erase_if(m_histories, [](const QPointer<StudentHistory>& h) { return h.isNull(); });
  for (const QPointer<StudentHistory>& h : m_histories)
    if (h->student().number == student.number) {
      h->raise();
      h->activateWindow();
      return h;
    }
  auto* history = new StudentHistory(student, m_report.period, m_keys.places);
  // A cancelled printer dialog prints nothing. Without an askPrinter hook, the history prints
  // straight away.
  history->print = [this](const StudentResult& s, const Period& p) {
    if (askPrinter && !askPrinter()) return;
    reportPrintFailure(printStudentHistory(s, p, m_keys.places));
  };
  // The window is at most 900×760 and never more than 90% of the screen.
  QSize size(900, 760);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 0.9);
  history->resize(size);
  history->show();
  // The keyboard goes to the history at once: Escape closes it again.
  history->raise();
  history->activateWindow();
  m_histories.push_back(history);
  return history;
}

void ReportWindow::updateSummary(const ClassReport& shown) {
  // Each count is over the filtered students only.
  int readable = 0, working = 0, noted = 0, notStarted = 0;
  for (const StudentResult& s : shown.students) {
    readable += s.readable ? 1 : 0;
    working += s.working ? 1 : 0;
    notStarted += s.notStarted ? 1 : 0;
    // A student counts as "状況に注意" only when they have notes and have started. Not-started students
    // are already counted in their own figure.
    noted += s.notes.isEmpty() || s.notStarted ? 0 : 1;
  }
  QString text =
      QStringLiteral("%1人を読みました（期間: %2）").arg(readable).arg(shown.period.text());
  // Each part is joined with a full-width space, and a part appears only when its count is
  // non-zero.
  if (!m_filter->filterText().isEmpty()) text += QStringLiteral("　絞り込み中");
  if (notStarted) text += QStringLiteral("　未着手 %1人").arg(notStarted);
  if (working) text += QStringLiteral("　解答中 %1人").arg(working);
  if (noted) text += QStringLiteral("　状況に注意 %1人").arg(noted);
  if (shown.cancelled) text += QStringLiteral("　（読み込みを中止しました）");
  if (!shown.notes.isEmpty())
    text += QStringLiteral("　フォルダーの注意 %1件（ここにマウスを置くと一覧）: ")
                .arg(shown.notes.size()) +
            shown.notes.join(QStringLiteral("／"));
  m_summary->setText(text);
  // The whole list, one line each: what was left out of the class and why,
  // then each student's status.
  QStringList lines = shown.notes;
  for (const StudentResult& s : shown.students)
    if (!s.notes.isEmpty())
      lines << s.label() + QStringLiteral(": ") + s.notes.join(QStringLiteral("／"));
  m_summary->setToolTip(lines.join(QLatin1Char('\n')));
}

void ReportWindow::openFolder() {
  // A single chosen folder starts a read; a cancelled dialog leaves the current report shown.
  const QString folder = askFolder ? askFolder() : QString();
  if (!folder.isEmpty()) startReading({folder});
}

void ReportWindow::exportCsv() {
  const QString path = askCsvFile ? askCsvFile() : QString();
  if (path.isEmpty()) return;
  // The filtered copy is written. On failure, a message names the path.
  if (!writeClassCsv(path, shownReport()))
    showMessage(QStringLiteral("CSV ファイルを書けませんでした。\r\n") + path, MsgButtons::Ok,
                MsgIcon::Exclamation, WindowTitle);
}

void ReportWindow::exportXlsx() {
  const QString path = askXlsxFile ? askXlsxFile() : QString();
  if (path.isEmpty()) return;
  if (!writeClassXlsx(path, shownReport(), m_keys))
    showMessage(QStringLiteral("Excel ファイルを書けませんでした。\r\n") + path, MsgButtons::Ok,
                MsgIcon::Exclamation, WindowTitle);
}

void ReportWindow::exportPdf() {
  const QString path = askPdfFile ? askPdfFile() : QString();
  if (path.isEmpty()) return;
  // The PDF writer's result goes through the same failure reporting as printing.
  reportPrintFailure(writeClassPdf(path, shownReport(), m_keys));
}

void ReportWindow::printReport() {
  // Without an askPrinter hook, the report prints with no dialog at all.
  if (askPrinter && !askPrinter()) return;
  reportPrintFailure(printClassReport(shownReport(), m_keys));
}

void ReportWindow::previewReport() {
  if (!showPreview) return;
  // The filtered report is captured by value, so every repaint in the preview shows the rows as
  // they were when the preview opened.
  const ClassReport shown = shownReport();
  showPreview([this, shown](QPrinter* printer) {
    QPainter painter;
    // paintClassReport ends the painter itself. If begin fails, nothing is painted, and the result
    // is ignored.
    if (painter.begin(printer)) (void)paintClassReport(painter, *printer, shown, m_keys);
  });
}

void ReportWindow::closeEvent(QCloseEvent* event) {
  // The reading is stopped and joined here, but the thread object is deleted only in the
  // destructor.
  if (m_thread) {
    m_cancel->store(true);
    m_thread->wait();
  }
  // Histories still open are closed along with the window, and closed is emitted after the event
  // is accepted.
  for (const QPointer<StudentHistory>& h : m_histories)
    if (h) h->close();
  event->accept();
  emit closed();
}

}  // namespace mk::report
