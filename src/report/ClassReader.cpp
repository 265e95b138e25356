#include "report/ClassReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <thread>

#include "records/GlyphFile.h"
#include "records/Judge.h"
#include "records/PageDataFile.h"
#include "records/RecordPaths.h"
#include "records/WorkArea.h"
#include "startup/Locations.h"
#include "startup/StatusFiles.h"
#include "ui/Files.h"

namespace mk::report {

namespace {

constexpr QDir::Filters EveryEntry =
    QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The entry of `entries` named `name` without regard to letter case, as the
// program matches its file names; "" when there is none.
QString entryNamed(const QStringList& entries, const QString& name) {
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  return QString();
}

QString joinPath(const QString& folder, const QString& name) {
  return name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

// What one "kaitou" folder holds, from a single listing: the records by box
// and answer number, and the count file. The folder stays open while its
// records are read, so each record is opened by its own name: a class holds
// hundreds of thousands of records, and walking each one's whole path again
// was a large part of the reading.
class AnswerFolder {
 public:
  AnswerFolder() = default;
  explicit AnswerFolder(const QString& folder);
  ~AnswerFolder() {
    if (m_fd >= 0) ::close(m_fd);
  }
  AnswerFolder(const AnswerFolder&) = delete;
  AnswerFolder& operator=(const AnswerFolder&) = delete;
  AnswerFolder(AnswerFolder&& other) noexcept { *this = std::move(other); }
  AnswerFolder& operator=(AnswerFolder&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    std::swap(m_names, other.m_names);
    std::swap(countFile, other.countFile);
    return *this;
  }

  bool holdsRecords() const {
    return std::any_of(m_names.begin(), m_names.end(), [](const auto& n) { return !n.empty(); });
  }
  int highest(int box) const {
    const std::vector<QByteArray>& names = m_names[box];
    for (auto n = static_cast<int>(names.size()); n > 0; --n)
      if (!names[n - 1].isEmpty()) return n;
    return 0;
  }
  bool has(int box, int n) const {
    return n >= 1 && n <= static_cast<int>(m_names[box].size()) && !m_names[box][n - 1].isEmpty();
  }
  GlyphFileRead read(int box, int n) const {
    return has(box, n) ? glyphFileFromText(readTextAt(m_fd, m_names[box][n - 1].constData()))
                       : GlyphFileRead{};
  }

  QString countFile;  // the count file's path, "" when there is none

 private:
  int m_fd = -1;
  // The file names of the records of each box, by answer number - 1 ("" for a gap).
  std::array<std::vector<QByteArray>, ProblemCount> m_names;
};

// The answer number n of a record name "Yk15_1_<box>_<n>.dat" (any letter
// case) of a box of the page, or 0.
std::pair<int, int> recordNumber(const char* name) {
  static const QByteArray prefix = recordNamePrefix().toLatin1();
  if (qstrnicmp(name, prefix.constData(), prefix.size()) != 0) return {0, 0};
  const char* p = name + prefix.size();
  auto number = [&p](int maxDigits) {
    int value = 0, digits = 0;
    while (*p >= '0' && *p <= '9' && digits < maxDigits + 1)
      value = value * 10 + (*p++ - '0'), ++digits;
    return digits >= 1 && digits <= maxDigits ? value : -1;
  };
  const int box = number(2);
  if (box < 0 || *p++ != '_') return {0, 0};
  const int n = number(5);
  if (n < 1 || qstricmp(p, ".dat") != 0) return {0, 0};
  return {box, n};
}

// One listing of the folder. Read with the system's directory calls: a
// student folder holds hundreds of records, and the listing is most of the
// cost of a student when it goes through a file information per name.
AnswerFolder::AnswerFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) return;
  // The listing gets a descriptor of its own: closing it closes that one.
  const int listing = ::dup(m_fd);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (!dir) {
    if (listing >= 0) ::close(listing);
    return;
  }
  static const QByteArray countName = AnswerCountFileName.toLatin1();
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_type == DT_DIR) continue;
    if (const auto [box, n] = recordNumber(entry->d_name); n > 0) {
      if (box >= ProblemCount || n > MaxAnswerCount) continue;
      std::vector<QByteArray>& names = m_names[box];
      if (static_cast<int>(names.size()) < n) names.resize(n);
      // Two names for one record, differing in letter case: the first listed is read.
      if (names[n - 1].isEmpty()) names[n - 1] = QByteArray(entry->d_name);
    } else if (qstricmp(entry->d_name, countName.constData()) == 0) {
      countFile = joinPath(folder, QFile::decodeName(entry->d_name));
    }
  }
  ::closedir(dir);
}

// A folder's entries, or nullopt when it is not there or cannot be listed.
std::optional<QStringList> listFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return std::nullopt;
  return QDir(folder).entryList(EveryEntry, QDir::NoSort);
}

// The notes of one student, gathered by kind so the status line stays short.
struct Notes {
  QStringList disagreeing, missing, damaged;
  QStringList lines;

  QStringList compose() const {
    QStringList out = lines;
    if (!disagreeing.isEmpty())
      out << QStringLiteral("回数ファイルと記録が合いません: ") +
                 disagreeing.join(QStringLiteral(", "));
    if (!missing.isEmpty())
      out << QStringLiteral("記録がありません: ") + missing.join(QStringLiteral(", "));
    if (!damaged.isEmpty())
      out << QStringLiteral("壊れた記録: ") + damaged.join(QStringLiteral(", "));
    return out;
  }
};

QString answerName(int box, int n) {
  return problems()[box].label + QStringLiteral(" %1回目").arg(n);
}

CellState stateOf(const ProblemResult& p) {
  if (p.attempts.empty()) return CellState::NotAnswered;
  if (!p.lastAnswer()->right) return CellState::Wrong;
  return p.rightAt == 1 ? CellState::RightFirst : CellState::RightLater;
}

// The answer count of each box as the program settles it at start-up: a
// damaged file, a missing one beside records, or a count naming a record that
// is not there gives way to the highest record number present. A count of 0
// beside records stays: the page was started over (初期化).
int settledCount(const AnswerCountFile& file, int box, int highest, bool present, Notes& notes) {
  const auto it = file.counts.find({WorksheetPage, box});
  const int counted = it == file.counts.end() ? 0 : it->second;
  const bool rebuild =
      (file.exists && !file.complete) || (!file.exists && highest > 0) || (counted > 0 && !present);
  if (!rebuild) return counted;
  if (file.exists && file.complete && counted != highest)
    notes.disagreeing
        << QStringLiteral("%1 %2→%3").arg(problems()[box].label).arg(counted).arg(highest);
  return highest;
}

}  // namespace

bool numberLess(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // Leading zeros do not make a number larger.
      QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
      while (x.size() > 1 && x.front() == QLatin1Char('0')) x = x.mid(1);
      while (y.size() > 1 && y.front() == QLatin1Char('0')) y = y.mid(1);
      if (x.size() != y.size()) return x.size() < y.size();
      if (const int c = x.compare(y); c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;
}

int StudentResult::rightCount() const {
  return static_cast<int>(
      std::count_if(problems.begin(), problems.end(), [](const ProblemResult& p) {
        return p.state == CellState::RightFirst || p.state == CellState::RightLater;
      }));
}

int StudentResult::rightFirstCount() const {
  return static_cast<int>(
      std::count_if(problems.begin(), problems.end(),
                    [](const ProblemResult& p) { return p.state == CellState::RightFirst; }));
}

int StudentResult::attemptCount() const {
  int n = 0;
  for (const ProblemResult& p : problems) n += static_cast<int>(p.attempts.size());
  return n;
}

AnswerKeys readAnswerKeys(const QString& programFolder) {
  AnswerKeys keys;
  const QString data = resolvePath(programFolder, QStringLiteral("data"));
  const std::optional<QStringList> entries = listFolder(data);
  if (!entries) {
    keys.problemsFound << QStringLiteral("解答データのフォルダーがありません: ") + data;
    return keys;
  }
  const PageDataRead page =
      readPageDataFile(joinPath(data, entryNamed(*entries, pageDataFileName())));
  if (!page.readable) {
    keys.problemsFound << QStringLiteral("%1 がありません").arg(pageDataFileName());
    return keys;
  }
  for (int box = 0; box < ProblemCount; ++box) {
    if (box >= static_cast<int>(page.records.size())) {
      keys.problemsFound << QStringLiteral("%1 に %2 の行がありません")
                                .arg(pageDataFileName(), problems()[box].label);
      continue;
    }
    const int count = std::clamp<int>(page.records[box].AlternativeCount, 0, MaxAlternatives);
    keys.alternativeCount[box] = count;
    for (int a = 1; a <= count; ++a) {
      const QString name = keyFileName(box, a, count);
      const GlyphFileRead key = readGlyphFile(joinPath(data, entryNamed(*entries, name)));
      if (!key.readable || !key.complete)
        keys.problemsFound << QStringLiteral("%1 を読めません").arg(name);
      keys.alternatives[box][a] = key.glyphs;
    }
  }
  return keys;
}

bool judgeAnswer(const GlyphList& glyphs, int box, const AnswerKeys& keys) {
  if (box < 0 || box >= ProblemCount) return false;
  AnswerBox answer;
  const int length = std::min<int>(static_cast<int>(glyphs.size()), MaxGlyphs);
  for (int i = 0; i < length; ++i) {
    answer.Glyphs[i].Text = glyphs[i].Text;
    answer.Glyphs[i].Kind = glyphs[i].Kind;
    answer.Glyphs[i].Exponent = glyphs[i].Exponent;
  }
  answer.GlyphCount = static_cast<std::int16_t>(length);
  return judge(answer, box, keys.alternatives[box], keys.alternativeCount[box]).verdict ==
         Verdict::Right;
}

std::vector<StudentSource> findStudents(const QStringList& folders, QStringList* notes) {
  std::vector<StudentSource> out;
  auto note = [&](const QString& text) {
    if (notes) *notes << text;
  };
  static const QRegularExpression studentName(QStringLiteral("^d(.+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
  // "d" + number, where the number is one the student-number dialog takes; a
  // program folder used as the work area also holds "data", which is no student.
  auto studentNumber = [](const QString& name) -> std::optional<QString> {
    const QRegularExpressionMatch m = studentName.match(name);
    if (!m.hasMatch() || name.compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0)
      return std::nullopt;
    const QString number = m.captured(1);
    if (!IsAcceptableStudentNumber(number)) return std::nullopt;
    return number;
  };
  for (const QString& given : folders) {
    const QString folder = QDir::cleanPath(QDir(given).absolutePath());
    const std::optional<QStringList> entries = listFolder(folder);
    if (!entries) {
      note(QStringLiteral("フォルダーを読めません: ") + given);
      continue;
    }
    std::vector<StudentSource> found;
    for (const QString& name : *entries) {
      if (const auto number = studentNumber(name);
          number && QFileInfo(joinPath(folder, name)).isDir())
        found.push_back({*number, joinPath(folder, name), QString()});
    }
    if (!found.empty()) {
      // A run under way keeps its answers in this folder's work area until it ends.
      if (!entryNamed(*entries, WorkMarkerName).isEmpty()) {
        const std::optional<WorkAreaOwner> owner = ReadWorkMarker(folder);
        bool claimed = false;
        for (StudentSource& s : found)
          if (owner && !owner->OnFloppy && s.number == owner->StudentNumber) {
            s.workArea = folder;
            claimed = true;
          }
        if (owner && !claimed)
          note(QStringLiteral("解答中の生徒 %1 のフォルダーはここにありません: ")
                   .arg(owner->StudentNumber) +
               given);
      }
      const QString kept = joinPath(folder, entryNamed(*entries, KeptAnswersFolder));
      if (const std::optional<QStringList> owners =
              kept.isEmpty() ? std::nullopt : listFolder(kept))
        for (StudentSource& s : found) s.keptAside = owners->contains(s.number);
      out.insert(out.end(), found.begin(), found.end());
      continue;
    }
    const QString name = QFileInfo(folder).fileName();
    if (const auto number = studentNumber(name)) {
      out.push_back({*number, folder, QString()});
    } else if (!entryNamed(*entries, AnswersFolder).isEmpty() ||
               !entryNamed(*entries, QStringLiteral("data")).isEmpty()) {
      out.push_back({name, folder, QString()});
    } else {
      note(QStringLiteral("生徒のフォルダーがありません: ") + given);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const StudentSource& a, const StudentSource& b) {
    return numberLess(a.number, b.number);
  });
  return out;
}

StudentResult readStudent(const StudentSource& source, const AnswerKeys& keys) {
  StudentResult result;
  result.number = source.number;
  result.folder = source.folder;
  Notes notes;
  const std::optional<QStringList> entries = listFolder(source.folder);
  if (!entries) {
    result.notes << (QFileInfo::exists(source.folder) ? QStringLiteral("フォルダーを読めません")
                                                      : QStringLiteral("フォルダーがありません"));
    return result;
  }
  result.readable = true;
  const AnswerFolder saved(joinPath(source.folder, entryNamed(*entries, AnswersFolder)));

  // The run under way: its records, counts and page data are newer than the
  // student folder's until the run ends and carries them there.
  AnswerFolder work;
  QString workPageData;
  if (!source.workArea.isEmpty()) {
    result.working = true;
    notes.lines << QStringLiteral("解答中");
    if (const std::optional<QStringList> root = listFolder(source.workArea)) {
      work = AnswerFolder(joinPath(source.workArea, entryNamed(*root, AnswersFolder)));
      const QString temp = joinPath(source.workArea, entryNamed(*root, WorkCopiesFolder));
      if (const std::optional<QStringList> t = temp.isEmpty() ? std::nullopt : listFolder(temp))
        workPageData = joinPath(temp, entryNamed(*t, pageDataFileName()));
    }
  }

  if (source.keptAside)
    notes.lines << QStringLiteral("まだ届いていない解答があります（次に始めたときに届きます）");

  const QString countPath = !work.countFile.isEmpty() ? work.countFile : saved.countFile;
  const AnswerCountFile counts = readAnswerCountFile(countPath);
  const bool anyRecord = saved.holdsRecords() || work.holdsRecords();
  if (counts.exists && !counts.complete)
    notes.lines << QStringLiteral("回数ファイルが壊れています（記録から数えました）");
  else if (!counts.exists && anyRecord)
    notes.lines << QStringLiteral("回数ファイルがありません（記録から数えました）");

  for (int box = 0; box < ProblemCount; ++box) {
    const int highest = std::max(saved.highest(box), work.highest(box));
    // The work area's copy of a record is the newer one.
    auto holder = [&](int n) -> const AnswerFolder* {
      if (work.has(box, n)) return &work;
      return saved.has(box, n) ? &saved : nullptr;
    };
    const int count = settledCount(
        counts, box, highest,
        [&] {
          const auto it = counts.counts.find({WorksheetPage, box});
          return it != counts.counts.end() && holder(it->second) != nullptr;
        }(),
        notes);
    ProblemResult& p = result.problems[box];
    p.attempts.reserve(count);
    for (int n = 1; n <= count; ++n) {
      Attempt a;
      const AnswerFolder* folder = holder(n);
      const GlyphFileRead read = folder ? folder->read(box, n) : GlyphFileRead{};
      a.present = read.readable;
      a.complete = read.readable && read.complete;
      a.glyphs = read.glyphs;
      if (!a.present)
        notes.missing << answerName(box, n);
      else if (!a.complete)
        notes.damaged << answerName(box, n);
      // A damaged record counts as far as it was read, as the page restores it.
      a.right = a.present && judgeAnswer(a.glyphs, box, keys);
      if (a.right && p.rightAt == 0) p.rightAt = n;
      p.attempts.push_back(std::move(a));
    }
    p.state = stateOf(p);
  }

  const QString savedPageData = [&] {
    const QString data = joinPath(source.folder, entryNamed(*entries, QStringLiteral("data")));
    const std::optional<QStringList> d = data.isEmpty() ? std::nullopt : listFolder(data);
    return d ? joinPath(data, entryNamed(*d, pageDataFileName())) : QString();
  }();
  const QString pageDataPath = !workPageData.isEmpty() ? workPageData : savedPageData;
  const PageDataRead pageData = readPageDataFile(pageDataPath);
  if (!pageData.readable)
    notes.lines << QStringLiteral("data/%1 がありません").arg(pageDataFileName());
  else if (!pageData.complete())
    notes.lines << QStringLiteral("data/%1 が壊れています").arg(pageDataFileName());

  result.notes = notes.compose();
  return result;
}

ClassReport readClass(const QStringList& folders, const AnswerKeys& keys,
                      const ReadControl& control) {
  ClassReport report;
  report.notes = keys.problemsFound;
  const std::vector<StudentSource> sources = findStudents(folders, &report.notes);
  report.students.resize(sources.size());
  std::vector<char> done(sources.size(), 0);
  std::atomic_int next{0}, finished{0};
  const int total = static_cast<int>(sources.size());
  auto cancelled = [&] { return control.cancel && control.cancel->load(); };
  // Several folders at a time: on a network share most of the time is spent
  // waiting for the server, not on this machine's cores.
  auto worker = [&] {
    for (int i = next++; i < total && !cancelled(); i = next++) {
      report.students[i] = readStudent(sources[i], keys);
      done[i] = 1;
      const int n = ++finished;
      if (control.progress) control.progress(n, total);
    }
  };
  const int threads =
      std::clamp(control.threads > 0 ? control.threads : std::max(4, QThread::idealThreadCount()),
                 1, std::max(1, total));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  if (finished.load() < total) {
    report.cancelled = true;
    std::vector<StudentResult> read;
    for (int i = 0; i < total; ++i)
      if (done[i]) read.push_back(std::move(report.students[i]));
    report.students = std::move(read);
  }
  return report;
}

}  // namespace mk::report
