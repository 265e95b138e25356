#pragma once
// The class roster (名簿) a teacher gives the report, so that names appear
// beside the student numbers. It is a file the teacher saved from a
// spreadsheet: CSV or tab-separated text in UTF-8, code page 932 or UTF-16,
// or a workbook (.xlsx). Its rows are read, never trusted: whatever cannot be
// used is left out and told in a note, and no file, however damaged or large,
// costs more than the bounds below.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace mk {

struct RosterEntry {
  QString number;  // as written in the roster (blanks and a spreadsheet's leading "'" dropped)
  QString name;    // "" when the roster gives none
};

struct Roster {
  // In the order of the file; no two with the same normalised number (the
  // first one stands, the later ones are noted).
  std::vector<RosterEntry> entries;
  // What could not be used, in Japanese, one sentence each
  // ("12行目: 番号がありません", "名簿ファイルを読めません: 大きすぎます").
  QStringList notes;
  // Whether the file could be read as a roster at all (it may still list nobody).
  bool readable = false;

  // The name beside `number` ("" when the roster does not list it); numbers
  // are compared as normalizedStudentNumber writes them.
  QString nameOf(const QString& number) const;

  // normalizedStudentNumber → index in `entries`, filled by the readers so a
  // class of any size is named without a search per student. A roster put
  // together by hand without it is searched entry by entry.
  QHash<QString, qsizetype> byNumber;
};

// The largest roster file read, and what a workbook may unpack to: a class
// list is a few kilobytes, so these only keep a wrong or hostile file from
// filling the memory.
inline constexpr qint64 MaxRosterFileSize = 8 * 1024 * 1024;
inline constexpr qint64 MaxWorkbookPartSize = 32 * 1024 * 1024;
// Rows with anything in them; the rest of the file is noted and left out.
inline constexpr int MaxRosterRows = 10000;

// Reads the file the teacher chose: a workbook when it is named .xlsx or
// begins as one, otherwise text. Only a regular file is read (a pipe or a
// device is refused at once, never waited on), up to MaxRosterFileSize.
// A roster the teacher picks is read wherever its link leads; one found in a
// folder students write is not (`followLinks` false).
Roster readRoster(const QString& path, bool followLinks = true);
Roster rosterFromCsvBytes(const QByteArray& bytes);
Roster rosterFromXlsxBytes(const QByteArray& bytes);

// The name of student `number` from the roster a teacher keeps beside the
// student folders: "名簿.xlsx", "名簿.csv" or "名簿.txt" (any letter case) in the
// folder that holds `studentFolder`. "" when there is none or it does not
// name the student.
inline const QStringList RosterFileNames = {QStringLiteral("名簿.xlsx"), QStringLiteral("名簿.csv"),
                                            QStringLiteral("名簿.txt")};
QString nameFromRosterBeside(const QString& studentFolder, const QString& number);

// The form in which two student numbers are the same number: full-width
// digits and letters as ASCII (NFKC), blanks around it dropped, letters
// without case, and every run of digits by its value, so that a roster saying
// "001" names the student of folder "d1" and "１２" names "d12". "" for a
// number of nothing but blanks.
QString normalizedStudentNumber(const QString& number);

}  // namespace mk
