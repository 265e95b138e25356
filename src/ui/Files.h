#pragma once
// Paths and text files as the program's data files need them.
//
// Names in the program are written with "\" (for example "\data\CDFD.dat") and
// are matched without regard to letter case, as on the original file system:
// an existing file or folder whose name differs only in case is the same one.
// Text files are code page 932 (Windows-31J) with CR LF line ends.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mk {

// Joins `base` and a relative name written with "\" or "/" and resolves every
// component case-insensitively against what exists on disk; components that do
// not exist are kept as written (so the result can be created). Never climbs
// above `base`: ".." components and empty components are dropped.
QString resolvePath(const QString& base, const QString& relative);

// The names of one folder, listed once, for many case-insensitive lookups in
// it (a student's folder may hold thousands of records: listing it for every
// name would make copying them quadratic).
class FolderNames {
 public:
  explicit FolderNames(const QString& folder);
  // folder + "/" + the existing entry equal to `name` without regard to case,
  // else folder + "/" + name.
  QString pathFor(const QString& name) const;

 private:
  QString m_folder;
  QSet<QString> m_names;                  // every entry as listed
  QHash<QString, QString> m_byLowerName;  // the first of each name in lower case
};

// Case-insensitive lookup of an existing path (a full path); "" when missing.
QString findExisting(const QString& path);

// A file name as the system gives it, fit to show or print: valid UTF-8
// without control characters as it is; otherwise every control character
// and every byte that is not part of valid UTF-8 written as "\xNN" (a line
// break, a tab and a carriage return as "\n", "\t", "\r").
QString printableName(const QByteArray& name);
// Whether a name needs none of that.
bool isPlainName(const QByteArray& name);

// Code page 932 <-> Unicode. Characters without a code in 932 become "?".
QByteArray toCp932(const QString& text);
QString fromCp932(const QByteArray& bytes);

// The program's stored files (records, counts, page data, keys, the work
// area's marker) lie in folders that students, a USB stick or a school share
// can fill with anything: a pipe that never ends a read, a link to a device
// or to a file elsewhere, a file of a gigabyte. They are read through a link
// never, only when they are regular files, and only up to a bound no file the
// program writes comes near (a record is at most 51 short lines).
inline constexpr qint64 MaxStoredFileSize = 64 * 1024;
// The program's own content beside it (the install configuration, the
// explanation map) is the administrator's: links are followed there, and
// the bound is wider, as a map of thousands of explanations needs.
inline constexpr qint64 MaxContentFileSize = 16 * 1024 * 1024;

// Why a file was not read.
enum class FileTrouble {
  None,
  Missing,     // there is no such file
  Unreadable,  // the system refused to open or read it
  Link,        // a symbolic link, not followed
  NotRegular,  // a folder, a pipe, a device or a socket
  TooLarge,    // larger than any file the program writes
};

// The cause in the words a teacher reads in the report's notes.
QString troubleText(FileTrouble trouble);

struct ReadLimits {
  qint64 maxBytes = MaxStoredFileSize;
  bool followLinks = false;
};
inline constexpr ReadLimits ContentFile{MaxContentFileSize, true};

struct BytesRead {
  std::optional<QByteArray> bytes;  // nullopt when the file was not read
  FileTrouble trouble = FileTrouble::None;
  qint64 modifiedMs = 0;  // the file's modification time (ms since the epoch), when read
};
// Reads a whole file within the limits; never blocks on a pipe or device.
BytesRead readFileBytes(const QString& path, ReadLimits limits = {});

struct TextRead {
  std::optional<QStringList> lines;  // nullopt when the file was not read
  FileTrouble trouble = FileTrouble::None;
  qint64 modifiedMs = 0;  // the file's modification time (ms since the epoch), when read
};

// Reads a text file in code page 932 into lines; accepts CR LF, LF alone, CR
// alone and a last line without line end, and a file in UTF-16 or UTF-8 that
// begins with its byte-order mark. nullopt when the file cannot be read
// within the limits above.
std::optional<QStringList> readTextLines(const QString& path, ReadLimits limits = {});
TextRead readText(const QString& path, ReadLimits limits = {});
// The same for the file `name` of the folder open as the descriptor `folder`:
// a reader of many files in one folder spares the walk along the whole path.
TextRead readTextAt(int folder, const char* name, ReadLimits limits = {});
// The same on bytes already read.
QStringList splitTextLines(const QByteArray& bytes);

// Writes lines in code page 932, each ended by CR LF. Writes a new file beside
// the target, syncs it to the disk and renames it over the target, so neither a
// crash nor a full disk ever leaves a truncated file. False when any write,
// sync, close or the rename failed: the old file then stays as it was and no
// temporary file is left.
[[nodiscard]] bool writeTextLines(const QString& path, const QStringList& lines);

// When a write reaches the disk: at once (synced before the rename), or with
// the next syncFileSystem of its folder, for a caller that writes many files
// and keeps their sources until that one sync succeeded.
enum class Sync { Now, Later };

// Writes bytes the same atomic way. `modifiedMs` (ms since the epoch), when
// not 0, is given to the file as its modification time: a copy keeps the time
// its original was written, which is when the student gave that answer.
[[nodiscard]] bool writeFileAtomic(const QString& path, const QByteArray& bytes,
                                   Sync sync = Sync::Now, qint64 modifiedMs = 0);

// Every file the program writes is first a hidden temporary beside its target,
// ".<target name>" + TemporaryFileTag + six random characters, until it is
// renamed over the target. One that a killed run left behind carries the tag.
inline const QString TemporaryFileTag = QStringLiteral(".mikuta-tmp-");
// The template for mkstemp of a temporary beside `target`.
QByteArray temporaryTemplateFor(const QString& target);
bool isTemporaryFileName(const QString& name);

// Removes the program's temporaries in `folder` and its subfolders down to
// `depth` levels below it (links are not followed) last changed before
// `olderThan`: those of an earlier run that was killed between writing and
// renaming. A temporary of a run still writing is younger. Returns how many
// were removed.
int removeStaleTemporaries(const QString& folder, const QDateTime& olderThan, int depth = 2);

// A file that another writer (the printer writing a PDF) fills under a
// temporary name beside its target, put in the target's place only when it is
// finished: a run that fails or is killed never leaves half a file there.
class TemporaryBeside {
 public:
  explicit TemporaryBeside(const QString& target);
  ~TemporaryBeside();  // removes the temporary unless it was committed
  TemporaryBeside(const TemporaryBeside&) = delete;
  TemporaryBeside& operator=(const TemporaryBeside&) = delete;

  bool isValid() const { return !m_temp.isEmpty(); }
  QString path() const { return m_temp; }
  // Syncs the finished file and renames it over the target; false (and the
  // temporary removed) when any step fails.
  [[nodiscard]] bool commit();

 private:
  QString m_target;
  QString m_temp;
  bool m_committed = false;
};

// Flushes the file system holding `folder` to its disk; false when the
// system reports that some data could not be written.
[[nodiscard]] bool syncFileSystem(const QString& folder);

// Tests stand in for a failing disk: while an override lives, every write of
// file data asks `fault` with the target's path first; a non-zero errno value
// (ENOSPC for a full disk) makes that write fail as the system would.
class WriteFaultOverride {
 public:
  explicit WriteFaultOverride(std::function<int(const QString& path)> fault);
  ~WriteFaultOverride();
  WriteFaultOverride(const WriteFaultOverride&) = delete;
  WriteFaultOverride& operator=(const WriteFaultOverride&) = delete;

 private:
  std::function<int(const QString&)> m_previous;
};

// Splits comma-separated fields the way the program's data files are read:
// fields separated by commas or line ends, double quotes around a field
// removed, blanks around an unquoted field dropped.
QStringList splitFields(const QStringList& lines);

}  // namespace mk
