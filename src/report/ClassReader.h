#pragma once
// Reading a class: the answer keys of the page from the program folder, the
// student folders below the folders a teacher names, and every student's
// answer records judged again with the program's judge.
//
// Strictly read-only: folders are listed and files opened for reading, never
// created, changed or locked, so the report can run while students work in
// the same folders. Every file is read at most once (on a network share each
// file costs a round trip). Nothing read here ever stops the report: what is
// missing, damaged or disagreeing becomes a note on the student it concerns.
//
// A class folder is written by forty students: anything may stand in it. Only
// real folders and regular files are read, links are never followed below
// the folders the teacher named, each file is read up to the bound of a
// stored file, and only records that exist are looked at, whatever a count
// file claims. Whatever is left out is named in the notes with its cause.
//
// Free of widgets; safe to run on any thread.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "records/RecordsState.h"
#include "report/Problems.h"

namespace mk::report {

// The accepted answers of every problem of every page, from the program
// folder's "data/DK15_<page>.dat" and "data/DA15_<page>_<box+1>[_<a>].dat",
// by problem index (problemIndex), and the answer boxes as the pages'
// descriptions ("data/DP15_<page>.txt") place them, which the answers are
// drawn in.
struct AnswerKeys {
  std::array<std::array<GlyphList, MaxAlternatives + 1>, ProblemCount> alternatives{};
  std::array<int, ProblemCount> alternativeCount{};
  BoxPlaces places = pageOneBoxPlaces();
  QStringList problemsFound;  // what could not be read; empty when the keys are whole
};
AnswerKeys readAnswerKeys(const QString& programFolder);

// How a student stands on one problem.
enum class CellState {
  NotAnswered,
  RightFirst,   // right at the student's first answer ever
  RightLater,   // right at a later answer
  Wrong,        // the last answer is wrong
  RightBefore,  // nothing written in the period, and right before it
};

struct Attempt {
  GlyphList glyphs;      // as far as the record could be read
  bool complete = true;  // every line of it was read
  bool right = false;    // judged right by the program's judge
  int number = 0;        // the record's answer number n (0: not from a record)
  // When it was written: the record file's modification time, which the
  // program sets at the submission and keeps through every carry.
  QDateTime written;
};

// The days a report looks at, in the local time zone, both ends included;
// an open end reaches as far as the answers go.
struct Period {
  std::optional<QDate> since, until;

  bool isAll() const { return !since && !until; }
  bool operator==(const Period&) const = default;
  bool contains(const QDateTime& time) const;
  // Whether `time` lies before the period begins.
  bool isBefore(const QDateTime& time) const;
  // The period as the teacher reads it: "すべて", "2026-12-14", "2026-12-07〜2026-12-14".
  QString text() const;

  static Period all() { return {}; }
  static Period day(const QDate& date) { return {date, date}; }
  // The seven days up to and including `today`.
  static Period week(const QDate& today) { return {today.addDays(-6), today}; }
};

struct ProblemResult {
  // Those answers written in the report's period: what the table, the
  // figures and the exports count. Without a period, the whole history.
  std::vector<Attempt> attempts;
  // With a period, every record 1..count that exists and could be read,
  // oldest first (a record missing or left unread is not an answer here: the
  // notes name it); without one it is empty and `attempts` holds them, so a
  // class read whole holds each answer once.
  std::vector<Attempt> history;
  const std::vector<Attempt>& allAnswers() const { return history.empty() ? attempts : history; }
  int rightAt = 0;  // the answer number first judged right in the period, 0 when none
  CellState state = CellState::NotAnswered;
  const Attempt* lastAnswer() const { return attempts.empty() ? nullptr : &attempts.back(); }
};

// Sets a problem's attempts, first right answer and state for `period` from
// its history. The answer numbers stay those of the whole history, so a
// first try is the student's first answer ever: right at it is ◎ only when
// that answer lies in the period.
void applyPeriod(ProblemResult& problem, const Period& period);

struct StudentResult {
  QString number;  // the student number, from the folder name "d<number>"
  QString name;    // from the teacher's roster, "" when there is none
  QString folder;  // the folder read
  bool readable = false;
  bool working = false;     // a run of this student is under way in the work area
  bool notStarted = false;  // on the roster, but no folder of the student was found
  std::array<ProblemResult, ProblemCount> problems{};  // every page's, by problem index
  QStringList notes;  // the status line: what was missing, damaged or disagreed

  // The figures below count the problems of one page, or of every page with
  // AllPages.
  static constexpr int AllPages = 0;
  std::span<const ProblemResult> problemsOf(int page) const;
  int rightCount(int page = AllPages) const;       // problems whose final answer is right
  int rightFirstCount(int page = AllPages) const;  // of those, right at the first answer
  int attemptCount(int page = AllPages) const;     // answers written
  // Whether the student ever answered on `page`, in the period or not: a
  // history shows a page without answers as one line.
  bool answeredOn(int page) const;
  // The first and last answer written in the period (invalid when none).
  QDateTime firstAnswer(int page = AllPages) const;
  QDateTime lastAnswer(int page = AllPages) const;
  // "12 山田 太郎", or the number alone without a name.
  QString label() const;
};

// One student folder to read, with the work area of a run of that student
// still under way ("" when none).
struct StudentSource {
  QString number;
  QString folder;
  QString workArea;
  // Answers of an unfinished run that could not reach this folder wait in
  // the class folder's "KvoKeep/<number>" until the student's next start.
  bool keptAside = false;
};

// The student folders named by `folders`: a folder holding "d<number>" folders
// (a "KvoSoft1" folder, or any folder of such folders) gives each of them; a
// "d<number>" folder or one holding "kaitou" or "data" is one student. A
// folder whose work-area marker ("KvoWork.lst") names one of its students
// gives that student its work area; answers kept aside for a student
// ("KvoKeep/<number>") are noted. What cannot be used goes to `notes`.
// Named folders that cannot be listed at all go to `unreadable` too.
std::vector<StudentSource> findStudents(const QStringList& folders, QStringList* notes,
                                        QStringList* unreadable = nullptr);

// Reads and judges one student. The answers of a box are its records 1..count,
// count as the program settles it: the count file, rebuilt from the records
// present when the file is damaged or missing or names a record that is not
// there. With a run under way, the work area's records and counts come first.
StudentResult readStudent(const StudentSource& source, const AnswerKeys& keys);

// Judges one answer of problem `problem` (an index of problems()) against the keys.
bool judgeAnswer(const GlyphList& glyphs, int problem, const AnswerKeys& keys);

// Student numbers in their natural order: "2" before "10", "d9" before "d10";
// runs of digits compare by value, everything else character by character.
bool numberLess(const QString& a, const QString& b);

struct ClassReport {
  std::vector<StudentResult> students;  // in the order found
  Period period;                        // what the attempts of every problem hold
  QStringList notes;                    // about the class: folders or keys not usable
  QStringList unreadableFolders;        // named folders that could not be read at all
  bool cancelled = false;               // reading stopped before every student was read
};

// How a class is read: progress after each student (called on the reading
// threads), a flag that stops the reading between students, and how many
// folders are read at a time.
struct ReadControl {
  std::function<void(int done, int total)> progress;
  const std::atomic_bool* cancel = nullptr;
  int threads = 0;  // 0: as many as the machine has cores, at least 2
};

// Reads the whole history of every student; the report's period is all.
ClassReport readClass(const QStringList& folders, const AnswerKeys& keys,
                      const ReadControl& control = {});

// Narrows (or widens) every problem of every student to `period`.
void applyPeriod(ClassReport& report, const Period& period);

}  // namespace mk::report
