#include "report/ClassReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <map>
#include <optional>
#include <thread>

#include "page/PageDescription.h"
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

// More entries than this in one folder are not looked at: the program writes
// 24 boxes of records, a few hundred in a year, never a hundred thousand.
constexpr int MaxFolderEntries = 100000;
// Notes of one kind name at most this many items, then how many more.
constexpr int MaxNamedItems = 8;

QString joinPath(const QString& folder, const QString& name) {
  return name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

enum class EntryType { Folder, File, Link, Other };

struct Entry {
  QByteArray raw;  // the name as the system gives it
  QString name;    // decoded; only meaningful when `plain`
  bool plain = false;
  EntryType type = EntryType::Other;
};

// A folder opened without following a link at its last step (or, for a
// folder the teacher named, wherever it leads): -1 with `trouble` set.
int openFolder(const QString& path, bool followLink, FileTrouble& trouble) {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
  if (!followLink) flags |= O_NOFOLLOW;
  const int fd = ::open(QFile::encodeName(path).constData(), flags);
  if (fd >= 0) return fd;
  if (errno == ENOENT)
    trouble = FileTrouble::Missing;
  else if (errno == ELOOP)
    trouble = FileTrouble::Link;
  else if (errno == ENOTDIR)
    trouble = FileTrouble::NotRegular;
  else
    trouble = FileTrouble::Unreadable;
  return -1;
}

// The entries of an open folder with their types as they stand (a link is a
// link, not what it points to). nullopt when the folder cannot be listed.
std::optional<std::vector<Entry>> listEntries(int fd, bool* truncated = nullptr) {
  const int listing = ::dup(fd);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (!dir) {
    if (listing >= 0) ::close(listing);
    return std::nullopt;
  }
  std::vector<Entry> out;
  while (const dirent* d = ::readdir(dir)) {
    if (qstrcmp(d->d_name, ".") == 0 || qstrcmp(d->d_name, "..") == 0) continue;
    if (static_cast<int>(out.size()) >= MaxFolderEntries) {
      if (truncated) *truncated = true;
      break;
    }
    Entry e;
    e.raw = QByteArray(d->d_name);
    e.plain = isPlainName(e.raw);
    if (e.plain) e.name = QString::fromUtf8(e.raw);
    struct stat st {};
    if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      e.type = S_ISDIR(st.st_mode)   ? EntryType::Folder
               : S_ISREG(st.st_mode) ? EntryType::File
               : S_ISLNK(st.st_mode) ? EntryType::Link
                                     : EntryType::Other;
    out.push_back(std::move(e));
  }
  ::closedir(dir);
  return out;
}

// A folder's entries by path, or nullopt (with its cause) when it is not a
// folder that can be listed.
std::optional<std::vector<Entry>> listFolder(const QString& path, bool followLink,
                                             FileTrouble* trouble = nullptr) {
  FileTrouble why = FileTrouble::None;
  const int fd = openFolder(path, followLink, why);
  if (fd < 0) {
    if (trouble) *trouble = why;
    return std::nullopt;
  }
  std::optional<std::vector<Entry>> entries = listEntries(fd);
  ::close(fd);
  if (!entries && trouble) *trouble = FileTrouble::Unreadable;
  return entries;
}

// The entry named `name` without regard to letter case, as the program
// matches its file names; nullptr when there is none.
const Entry* entryNamed(const std::vector<Entry>& entries, const QString& name) {
  for (const Entry& e : entries)
    if (e.plain && e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

QString folderTroubleText(FileTrouble trouble) {
  switch (trouble) {
    case FileTrouble::Link:
      return QStringLiteral("リンクなので読みません");
    case FileTrouble::NotRegular:
      return QStringLiteral("フォルダーではありません");
    case FileTrouble::Missing:
      return QStringLiteral("ありません");
    default:
      return QStringLiteral("読めません");
  }
}

// Answer numbers as ranges, first and last: a count file claiming 32767
// answers gives one range, not 32767 numbers.
using Ranges = std::vector<std::pair<int, int>>;

void addRange(Ranges& ranges, int first, int last) {
  if (!ranges.empty() && ranges.back().second + 1 == first)
    ranges.back().second = last;
  else
    ranges.emplace_back(first, last);
}

// "1回目", "2, 5–7回目", "1–32766回目", so a note stays one line whatever
// the numbers are.
QString numberRanges(const Ranges& ranges) {
  QStringList parts;
  for (const auto& [first, last] : ranges)
    parts << (first == last ? QString::number(first)
                            : QStringLiteral("%1–%2").arg(first).arg(last));
  return parts.mid(0, MaxNamedItems).join(QStringLiteral(", ")) +
         (parts.size() > MaxNamedItems ? QStringLiteral("…") : QString()) + QStringLiteral("回目");
}

// Items of one kind of note, at most a few named and the rest counted.
QString namedItems(const QStringList& items) {
  QString text = items.mid(0, MaxNamedItems).join(QStringLiteral(", "));
  if (items.size() > MaxNamedItems)
    text += QStringLiteral(" ほか%1件").arg(items.size() - MaxNamedItems);
  return text;
}

struct RecordName {
  int n = 0;
  QByteArray name;
};

// What one "kaitou" folder holds, from a single listing: the records of
// every page by problem and answer number, and the count file. The folder
// stays open while its records are read, so each record is opened by its own
// name: a class holds hundreds of thousands of records, and walking each
// one's whole path again was a large part of the reading. Only the records
// that exist are held, so a record numbered 32767 costs what record 1 does.
class AnswerFolder {
 public:
  AnswerFolder() = default;
  AnswerFolder(const QString& folder, FileTrouble* trouble, bool* truncated);
  ~AnswerFolder() {
    if (m_fd >= 0) ::close(m_fd);
  }
  AnswerFolder(const AnswerFolder&) = delete;
  AnswerFolder& operator=(const AnswerFolder&) = delete;
  AnswerFolder(AnswerFolder&& other) noexcept { *this = std::move(other); }
  AnswerFolder& operator=(AnswerFolder&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    std::swap(m_path, other.m_path);
    std::swap(m_records, other.m_records);
    std::swap(countFile, other.countFile);
    return *this;
  }

  bool holdsRecords() const {
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const auto& r) { return !r.empty(); });
  }
  int highest(int problem) const {
    return m_records[problem].empty() ? 0 : m_records[problem].back().n;
  }
  bool has(int problem, int n) const { return find(problem, n) != nullptr; }
  const std::vector<RecordName>& records(int problem) const { return m_records[problem]; }
  GlyphFileRead read(int problem, int n) const {
    const RecordName* r = find(problem, n);
    if (!r) return GlyphFileRead{false, {}, false, FileTrouble::Missing};
    return glyphFileFromText(readTextAt(m_fd, r->name.constData()));
  }
  // The count file read from the open folder, never through a link.
  AnswerCountFile readCounts() const {
    if (countFile.isEmpty()) return {};
    return readAnswerCountFile(m_path + QLatin1Char('/') + countFile);
  }

  QString countFile;  // the count file's name as listed, "" when there is none

 private:
  const RecordName* find(int problem, int n) const {
    const std::vector<RecordName>& v = m_records[problem];
    const auto it =
        std::lower_bound(v.begin(), v.end(), n, [](const RecordName& r, int k) { return r.n < k; });
    return it != v.end() && it->n == n ? &*it : nullptr;
  }

  int m_fd = -1;
  QString m_path;
  // The records of each problem that exist, by answer number.
  std::array<std::vector<RecordName>, ProblemCount> m_records;
};

// The problem and answer number of a record name "Yk15_<page>_<box>_<n>.dat"
// (any letter case) of a worksheet page, or {0, 0}.
std::pair<int, int> recordNumber(const char* name) {
  static const std::array<QByteArray, PageCount> prefixes = [] {
    std::array<QByteArray, PageCount> out;
    for (int page = 1; page <= PageCount; ++page) out[page - 1] = recordNamePrefix(page).toLatin1();
    return out;
  }();
  int page = 0;
  for (int i = 0; i < PageCount && page == 0; ++i)
    if (qstrnicmp(name, prefixes[i].constData(), prefixes[i].size()) == 0) page = i + 1;
  if (page == 0) return {0, 0};
  const char* p = name + prefixes[page - 1].size();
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
  if (box >= ProblemsPerPage) return {ProblemCount, n};  // no box of the page
  return {problemIndex(page, box), n};
}

// One listing of the folder. Read with the system's directory calls: a
// student folder holds hundreds of records, and the listing is most of the
// cost of a student when it goes through a file information per name.
AnswerFolder::AnswerFolder(const QString& folder, FileTrouble* trouble, bool* truncated)
    : m_path(folder) {
  if (folder.isEmpty()) return;
  FileTrouble why = FileTrouble::None;
  m_fd = openFolder(folder, false, why);
  if (m_fd < 0) {
    if (trouble) *trouble = why;
    return;
  }
  // The listing gets a descriptor of its own: closing it closes that one.
  const int listing = ::dup(m_fd);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (!dir) {
    if (listing >= 0) ::close(listing);
    if (trouble) *trouble = FileTrouble::Unreadable;
    return;
  }
  static const QByteArray countName = AnswerCountFileName.toLatin1();
  int seen = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (++seen > MaxFolderEntries) {
      if (truncated) *truncated = true;
      break;
    }
    if (entry->d_type == DT_DIR) continue;
    if (const auto [problem, n] = recordNumber(entry->d_name); n > 0) {
      if (problem >= ProblemCount || n > MaxAnswerCount) continue;
      m_records[problem].push_back({n, QByteArray(entry->d_name)});
    } else if (qstricmp(entry->d_name, countName.constData()) == 0) {
      countFile = QFile::decodeName(entry->d_name);
    }
  }
  ::closedir(dir);
  for (std::vector<RecordName>& v : m_records) {
    // Two names for one record, differing in letter case: the first listed is read.
    std::stable_sort(v.begin(), v.end(),
                     [](const RecordName& a, const RecordName& b) { return a.n < b.n; });
    v.erase(std::unique(v.begin(), v.end(),
                        [](const RecordName& a, const RecordName& b) { return a.n == b.n; }),
            v.end());
  }
}

// The notes of one student, gathered by kind so the status line stays short.
struct Notes {
  std::array<Ranges, ProblemCount> missing, damaged;
  std::map<FileTrouble, std::array<Ranges, ProblemCount>> unread;
  QStringList disagreeing;
  QStringList lines;

  static QStringList byProblem(const std::array<Ranges, ProblemCount>& numbers) {
    QStringList items;
    for (int problem = 0; problem < ProblemCount; ++problem)
      if (!numbers[problem].empty())
        items << problemName(problem) + QLatin1Char(' ') + numberRanges(numbers[problem]);
    return items;
  }

  QStringList compose() const {
    QStringList out = lines;
    if (!disagreeing.isEmpty())
      out << QStringLiteral("回数ファイルと記録が合いません: ") + namedItems(disagreeing);
    if (const QStringList items = byProblem(missing); !items.isEmpty())
      out << QStringLiteral("記録がありません: ") + namedItems(items);
    if (const QStringList items = byProblem(damaged); !items.isEmpty())
      out << QStringLiteral("壊れた記録: ") + namedItems(items);
    for (const auto& [trouble, numbers] : unread)
      if (const QStringList items = byProblem(numbers); !items.isEmpty())
        out << QStringLiteral("読まなかった記録（%1）: ").arg(troubleText(trouble)) +
                   namedItems(items);
    return out;
  }
};

// The answer count of each box as the program settles it at start-up
// (countGivesWay), with the counts that disagreed noted.
int settledCount(const AnswerCountFile& file, int problem, int highest, bool present,
                 Notes& notes) {
  const Problem& on = problems()[problem];
  const auto it = file.counts.find({on.page, on.box});
  const int counted = it == file.counts.end() ? 0 : it->second;
  const CountFileState state = !file.exists     ? CountFileState::Missing
                               : !file.complete ? CountFileState::Damaged
                                                : CountFileState::Complete;
  if (!countGivesWay(state, counted, present)) return counted;
  if (file.exists && file.complete && counted != highest)
    notes.disagreeing
        << QStringLiteral("%1 %2→%3").arg(problemName(problem)).arg(counted).arg(highest);
  return highest;
}

// "d" + number, where the number is one the student-number dialog takes; a
// program folder used as the work area also holds "data", which is no student.
std::optional<QString> studentNumberOf(const Entry& e) {
  if (!e.plain || e.name.size() < 2 || (e.name[0] != u'd' && e.name[0] != u'D') ||
      e.name.compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  const QString number = e.name.mid(1);
  if (!isAcceptableStudentNumber(number)) return std::nullopt;
  return number;
}

// Whether an entry of a class folder is meant as a student folder: its name
// begins with "d" (or cannot even be read as a name).
bool looksLikeStudent(const Entry& e) {
  return !e.plain || e.raw.startsWith('d') || e.raw.startsWith('D');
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

namespace {

// The period as instants: from the first millisecond of `since` to the last
// of `until`, local time. Worked out once per period, so that a class of
// hundreds of thousands of answers is sorted into it by comparing numbers,
// not by a time zone conversion per answer.
struct Instants {
  qint64 from = std::numeric_limits<qint64>::min();
  qint64 to = std::numeric_limits<qint64>::max();
};

Instants instantsOf(const Period& period) {
  Instants out;
  if (period.since) out.from = QDateTime(*period.since, QTime(0, 0)).toMSecsSinceEpoch();
  if (period.until)
    out.to = QDateTime(period.until->addDays(1), QTime(0, 0)).toMSecsSinceEpoch() - 1;
  return out;
}

void applyPeriod(ProblemResult& p, const Period& period, const Instants& range) {
  // The whole history is `attempts` while the period is all, `history`
  // otherwise: a class read whole holds each answer once.
  std::vector<Attempt> all = p.history.empty() ? std::move(p.attempts) : std::move(p.history);
  p.attempts.clear();
  p.history.clear();
  p.rightAt = 0;
  bool rightBefore = false;
  for (const Attempt& a : all) {
    const qint64 t = a.written.toMSecsSinceEpoch();
    if (t >= range.from && t <= range.to) {
      if (!period.isAll()) p.attempts.push_back(a);
      if (a.right && p.rightAt == 0) p.rightAt = a.number;
    } else if (t < range.from) {
      rightBefore = a.right;  // the last answer before the period decides
    }
  }
  if (period.isAll())
    p.attempts = std::move(all);
  else
    p.history = std::move(all);
  if (p.attempts.empty())
    p.state = rightBefore ? CellState::RightBefore : CellState::NotAnswered;
  else if (!p.lastAnswer()->right)
    p.state = CellState::Wrong;
  else
    p.state = p.rightAt == 1 ? CellState::RightFirst : CellState::RightLater;
}

}  // namespace

bool Period::contains(const QDateTime& time) const {
  const Instants range = instantsOf(*this);
  const qint64 t = time.toMSecsSinceEpoch();
  return t >= range.from && t <= range.to;
}

bool Period::isBefore(const QDateTime& time) const {
  return since && time.toMSecsSinceEpoch() < instantsOf(*this).from;
}

QString Period::text() const {
  if (isAll()) return QStringLiteral("すべて");
  const auto iso = [](const std::optional<QDate>& d) {
    return d ? d->toString(Qt::ISODate) : QString();
  };
  if (since && until && *since == *until) return iso(since);
  return iso(since) + QStringLiteral("〜") + iso(until);
}

void applyPeriod(ProblemResult& p, const Period& period) {
  applyPeriod(p, period, instantsOf(period));
}

void applyPeriod(ClassReport& report, const Period& period) {
  report.period = period;
  const Instants range = instantsOf(period);
  for (StudentResult& s : report.students)
    for (ProblemResult& p : s.problems) applyPeriod(p, period, range);
}

std::span<const ProblemResult> StudentResult::problemsOf(int page) const {
  if (!isWorksheetPage(page)) return problems;
  return std::span<const ProblemResult>(problems).subspan(firstProblemOf(page), ProblemsPerPage);
}

QDateTime StudentResult::firstAnswer(int page) const {
  QDateTime first;
  for (const ProblemResult& p : problemsOf(page))
    if (!p.attempts.empty() && (!first.isValid() || p.attempts.front().written < first))
      first = p.attempts.front().written;
  return first;
}

QDateTime StudentResult::lastAnswer(int page) const {
  QDateTime last;
  for (const ProblemResult& p : problemsOf(page))
    for (const Attempt& a : p.attempts)
      if (!last.isValid() || a.written > last) last = a.written;
  return last;
}

bool StudentResult::answeredOn(int page) const {
  const std::span<const ProblemResult> on = problemsOf(page);
  return std::any_of(on.begin(), on.end(),
                     [](const ProblemResult& p) { return !p.allAnswers().empty(); });
}

QString StudentResult::label() const {
  return name.isEmpty() ? number : number + QLatin1Char(' ') + name;
}

int StudentResult::rightCount(int page) const {
  const std::span<const ProblemResult> on = problemsOf(page);
  return static_cast<int>(std::count_if(on.begin(), on.end(), [](const ProblemResult& p) {
    return p.state == CellState::RightFirst || p.state == CellState::RightLater;
  }));
}

int StudentResult::rightFirstCount(int page) const {
  const std::span<const ProblemResult> on = problemsOf(page);
  return static_cast<int>(std::count_if(on.begin(), on.end(), [](const ProblemResult& p) {
    return p.state == CellState::RightFirst;
  }));
}

int StudentResult::attemptCount(int page) const {
  int n = 0;
  for (const ProblemResult& p : problemsOf(page)) n += static_cast<int>(p.attempts.size());
  return n;
}

AnswerKeys readAnswerKeys(const QString& programFolder) {
  AnswerKeys keys;
  const QString data = resolvePath(programFolder, QStringLiteral("data"));
  const std::optional<std::vector<Entry>> entries = listFolder(data, true);
  if (!entries) {
    keys.problemsFound << QStringLiteral("解答データのフォルダーがありません: ") + data;
    return keys;
  }
  auto pathOf = [&](const QString& name) {
    const Entry* e = entryNamed(*entries, name);
    return e ? joinPath(data, e->name) : QString();
  };
  // Each page on its own: a program folder that lacks one page's keys still
  // judges the others.
  for (int page = 1; page <= PageCount; ++page) {
    // Page 1's boxes are the program's own; another page's come from its
    // description, and its answers are drawn in page 1's boxes without one.
    if (page != 1) {
      const QString name = page::pageDescriptionFileName(page);
      const page::PageDescriptionRead description = page::readPageDescription(pathOf(name), page);
      if (description.description) {
        for (int box = 0; box < ProblemsPerPage; ++box)
          keys.places[problemIndex(page, box)] =
              page::boxPlace(description.description->boxes[box]);
      } else {
        keys.problemsFound << QStringLiteral("%1 を読めません").arg(name);
      }
    }
    const QString pageData = pageDataFileName(page);
    const PageDataRead read = readPageDataFile(pathOf(pageData));
    if (!read.readable) {
      keys.problemsFound << QStringLiteral("%1 がありません").arg(pageData);
      continue;
    }
    for (int box = 0; box < ProblemsPerPage; ++box) {
      const int problem = problemIndex(page, box);
      if (box >= static_cast<int>(read.records.size())) {
        keys.problemsFound
            << QStringLiteral("%1 に %2 の行がありません").arg(pageData, problems()[problem].label);
        continue;
      }
      const int count = std::clamp<int>(read.records[box].AlternativeCount, 0, MaxAlternatives);
      keys.alternativeCount[problem] = count;
      for (int a = 1; a <= count; ++a) {
        const QString name = keyFileName(page, box, a, count);
        const GlyphFileRead key = readGlyphFile(pathOf(name));
        if (!key.readable || !key.complete)
          keys.problemsFound << QStringLiteral("%1 を読めません").arg(name);
        keys.alternatives[problem][a] = key.glyphs;
      }
    }
  }
  return keys;
}

bool judgeAnswer(const GlyphList& glyphs, int problem, const AnswerKeys& keys) {
  if (problem < 0 || problem >= ProblemCount) return false;
  return judge(glyphs, keys.places[problem].byValue, keys.alternatives[problem],
               keys.alternativeCount[problem])
             .verdict == Verdict::Right;
}

std::vector<StudentSource> findStudents(const QStringList& folders, QStringList* notes,
                                        QStringList* unreadable) {
  std::vector<StudentSource> out;
  int skipped = 0;
  auto note = [&](const QString& text) {
    if (notes) *notes << text;
  };
  // A prank can fill a class folder with thousands of odd names: the notes
  // name the first ones and count the rest.
  constexpr int MaxSkippedNotes = 50;
  auto skip = [&](const QString& where, const QString& why) {
    if (++skipped <= MaxSkippedNotes) note(where + QStringLiteral(": ") + why);
  };
  for (const QString& given : folders) {
    // The folders a teacher names are read wherever they lead; below them no
    // link is followed, so nothing outside them is ever counted.
    const QFileInfo info(QDir(given).absolutePath());
    const QString folder =
        info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    FileTrouble trouble = FileTrouble::None;
    const std::optional<std::vector<Entry>> entries = listFolder(folder, true, &trouble);
    if (!entries) {
      note(QStringLiteral("フォルダーを読めません: ") + given);
      if (unreadable) *unreadable << given;
      continue;
    }
    std::vector<StudentSource> found;
    for (const Entry& e : *entries) {
      if (!looksLikeStudent(e)) continue;
      const QString shown =
          QDir::toNativeSeparators(given) + QLatin1Char('/') + printableName(e.raw);
      const std::optional<QString> number = studentNumberOf(e);
      if (!e.plain) {
        skip(shown, QStringLiteral("名前に使えない文字があります（読みません）"));
      } else if (!number) {
        // "data" beside student folders is the program folder's own.
        if (e.type == EntryType::Folder &&
            e.name.compare(QStringLiteral("data"), Qt::CaseInsensitive) != 0)
          skip(shown, QStringLiteral("生徒番号として使えない名前です（読みません）"));
      } else if (e.type == EntryType::Link) {
        skip(shown, QStringLiteral("リンクなので読みません"));
      } else if (e.type != EntryType::Folder) {
        skip(shown, QStringLiteral("フォルダーではありません"));
      } else {
        found.push_back({*number, joinPath(folder, e.name), QString()});
      }
    }
    if (!found.empty()) {
      // A run under way keeps its answers in this folder's work area until it ends.
      if (entryNamed(*entries, WorkMarkerName)) {
        const std::optional<WorkAreaOwner> owner = readWorkMarker(folder);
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
      if (const Entry* kept = entryNamed(*entries, KeptAnswersFolder);
          kept && kept->type == EntryType::Folder)
        for (StudentSource& s : found) {
          struct stat st {};
          s.keptAside =
              ::lstat(QFile::encodeName(keptFolder(folder, s.number)).constData(), &st) == 0 &&
              S_ISDIR(st.st_mode);
        }
      out.insert(out.end(), found.begin(), found.end());
      continue;
    }
    const QString name = QFileInfo(folder).fileName();
    Entry self;
    self.raw = QFile::encodeName(name);
    self.plain = isPlainName(self.raw);
    self.name = name;
    self.type = EntryType::Folder;
    if (const auto number = studentNumberOf(self)) {
      out.push_back({*number, folder, QString()});
    } else if (entryNamed(*entries, AnswersFolder) ||
               entryNamed(*entries, QStringLiteral("data"))) {
      out.push_back({name, folder, QString()});
    } else {
      note(QStringLiteral("生徒のフォルダーがありません: ") + given);
    }
  }
  if (skipped > MaxSkippedNotes)
    note(QStringLiteral("ほかに読まなかったもの: %1件").arg(skipped - MaxSkippedNotes));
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
  // The student folder itself was a real folder when it was found; it is
  // opened without following a link all the same, in case it changed since.
  FileTrouble folderTrouble = FileTrouble::None;
  const std::optional<std::vector<Entry>> entries =
      listFolder(source.folder, false, &folderTrouble);
  if (!entries) {
    result.notes << (folderTrouble == FileTrouble::Missing
                         ? QStringLiteral("フォルダーがありません")
                         : QStringLiteral("フォルダーを") +
                               (folderTrouble == FileTrouble::Link
                                    ? QStringLiteral("リンクなので読みません")
                                    : QStringLiteral("読めません")));
    return result;
  }
  result.readable = true;

  // A subfolder of the student's ("kaitou", "data") as it stands: only a real
  // folder is read; anything else is noted with its cause.
  auto subfolder = [&notes](const std::vector<Entry>& in, const QString& parent,
                            const QString& name, const QString& shownAs) -> QString {
    const Entry* e = entryNamed(in, name);
    if (!e) return QString();
    if (e->type == EntryType::Folder) return joinPath(parent, e->name);
    notes.lines << shownAs + QStringLiteral(": ") +
                       folderTroubleText(e->type == EntryType::Link ? FileTrouble::Link
                                                                    : FileTrouble::NotRegular);
    return QString();
  };
  auto answerFolder = [&notes](const QString& path, const QString& shownAs) {
    FileTrouble trouble = FileTrouble::None;
    bool truncated = false;
    AnswerFolder folder(path, &trouble, &truncated);
    if (trouble != FileTrouble::None && trouble != FileTrouble::Missing)
      notes.lines << shownAs + QStringLiteral(": ") + folderTroubleText(trouble);
    if (truncated)
      notes.lines << shownAs + QStringLiteral(": ファイルが多すぎるので、一部だけ読みました");
    return folder;
  };

  const AnswerFolder saved =
      answerFolder(subfolder(*entries, source.folder, AnswersFolder, AnswersFolder), AnswersFolder);

  // The run under way: its records, counts and page data are newer than the
  // student folder's until the run ends and carries them there.
  AnswerFolder work;
  std::array<QString, PageCount> workPageData;
  if (!source.workArea.isEmpty()) {
    result.working = true;
    notes.lines << QStringLiteral("解答中");
    const QString shownAs = QStringLiteral("作業中の") + AnswersFolder;
    if (const std::optional<std::vector<Entry>> root = listFolder(source.workArea, true)) {
      work = answerFolder(subfolder(*root, source.workArea, AnswersFolder, shownAs), shownAs);
      const QString temp = subfolder(*root, source.workArea, WorkCopiesFolder, WorkCopiesFolder);
      if (const std::optional<std::vector<Entry>> t =
              temp.isEmpty() ? std::nullopt : listFolder(temp, false))
        for (int page = 1; page <= PageCount; ++page)
          if (const Entry* e = entryNamed(*t, pageDataFileName(page)))
            workPageData[page - 1] = joinPath(temp, e->name);
    }
  }

  if (source.keptAside)
    notes.lines << QStringLiteral("まだ届いていない解答があります（次に始めたときに届きます）");

  const AnswerCountFile counts = !work.countFile.isEmpty() ? work.readCounts() : saved.readCounts();
  const bool anyRecord = saved.holdsRecords() || work.holdsRecords();
  if (counts.exists && counts.trouble != FileTrouble::None)
    notes.lines << QStringLiteral("回数ファイル: %1（記録から数えました）")
                       .arg(troubleText(counts.trouble));
  else if (counts.exists && !counts.complete)
    notes.lines << QStringLiteral("回数ファイルが壊れています（記録から数えました）");
  else if (!counts.exists && anyRecord)
    notes.lines << QStringLiteral("回数ファイルがありません（記録から数えました）");

  for (int problem = 0; problem < ProblemCount; ++problem) {
    const int highest = std::max(saved.highest(problem), work.highest(problem));
    const auto counted = counts.counts.find({problems()[problem].page, problems()[problem].box});
    const bool countedPresent =
        counted != counts.counts.end() &&
        (work.has(problem, counted->second) || saved.has(problem, counted->second));
    const int count = settledCount(counts, problem, highest, countedPresent, notes);

    // The answer numbers 1..count that exist in either folder, from their
    // listings only: a count file claiming 32767 answers costs nothing more.
    std::vector<int> numbers;
    for (const AnswerFolder* f : {static_cast<const AnswerFolder*>(&work), &saved})
      for (const RecordName& r : f->records(problem))
        if (r.n <= count) numbers.push_back(r.n);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    int expected = 1;
    for (const int n : numbers) {
      if (n > expected) addRange(notes.missing[problem], expected, n - 1);
      expected = n + 1;
    }
    if (expected <= count) addRange(notes.missing[problem], expected, count);

    ProblemResult& p = result.problems[problem];
    for (const int n : numbers) {
      // The work area's copy of a record is the newer one.
      const GlyphFileRead read =
          work.has(problem, n) ? work.read(problem, n) : saved.read(problem, n);
      if (!read.readable) {
        addRange(notes.unread[read.trouble][problem], n, n);
        continue;
      }
      Attempt a;
      a.number = n;
      a.complete = read.complete;
      a.glyphs = read.glyphs;
      // Kept in UTC: no time zone is looked up per answer while a class is read.
      a.written = QDateTime::fromMSecsSinceEpoch(read.modifiedMs, Qt::UTC);
      if (!a.complete) addRange(notes.damaged[problem], n, n);
      // A damaged record counts as far as it was read, as the page restores it.
      a.right = judgeAnswer(a.glyphs, problem, keys);
      p.attempts.push_back(std::move(a));
    }
    applyPeriod(p, Period::all());
  }

  const QString data =
      subfolder(*entries, source.folder, QStringLiteral("data"), QStringLiteral("data"));
  const std::optional<std::vector<Entry>> savedData =
      data.isEmpty() ? std::nullopt : listFolder(data, false);
  for (int page = 1; page <= PageCount; ++page) {
    const QString name = pageDataFileName(page);
    const Entry* saved = savedData ? entryNamed(*savedData, name) : nullptr;
    const QString path = !workPageData[page - 1].isEmpty() ? workPageData[page - 1]
                         : saved                           ? joinPath(data, saved->name)
                                                           : QString();
    // A page the student never answered on may never have been opened: its
    // page data is missed only where there are answers it belongs to.
    if (path.isEmpty() && !result.answeredOn(page)) continue;
    const PageDataRead pageData = readPageDataFile(path);
    if (!pageData.readable)
      notes.lines << QStringLiteral("data/%1 が%2")
                         .arg(name, troubleText(pageData.trouble == FileTrouble::None
                                                    ? FileTrouble::Missing
                                                    : pageData.trouble));
    else if (!pageData.complete())
      notes.lines << QStringLiteral("data/%1 が壊れています").arg(name);
  }

  result.notes = notes.compose();
  return result;
}

ClassReport readClass(const QStringList& folders, const AnswerKeys& keys,
                      const ReadControl& control) {
  ClassReport report;
  report.notes = keys.problemsFound;
  const std::vector<StudentSource> sources =
      findStudents(folders, &report.notes, &report.unreadableFolders);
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
