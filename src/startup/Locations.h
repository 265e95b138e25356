#pragma once
// Where the program reads content and keeps the student's data, and the folder
// operations on those places. Paths are native ("/" separated); names below
// them are joined with resolvePath (found without regard to letter case).

#include <QString>

namespace mk {

// Where the session's files are, set at start-up and by RediscoverMedia.
struct Locations {
  QString UserRoot;        // documents folder + "/KvoSoft1", or the program folder, or ""
  QString ContentRoot;     // mount path of the content disc, or program folder + "/CDROM"
  QString ContentLabel;    // upper-cased label last read from a CD-ROM, or "ROLKAXM"
  QString StudentFolder;   // UserRoot + "/d" + StudentNumber, or the data floppy's mount path
  QString DataMediumMark;  // "KVO" once the student data medium is confirmed
  QString InstallMode;     // "YY", "YN", "NY", "NN" or "" as last read
  QString StudentNumber;   // as typed, at most 50 characters; "" means no student
};

class Session;

// The locations of a session.
Locations& locations(Session& session);

// The folders below a work area and a student's folder: "kaitou" holds the
// answer records and the count file, "KVOTemp" (work area only) the page
// data work copies, "data" the student's saved page data.
inline const QString AnswersFolder = QStringLiteral("kaitou");
inline const QString WorkCopiesFolder = QStringLiteral("KVOTemp");
// The answer count file in "kaitou"; the work area's run marker, naming the
// student whose answers it holds; the work area's folder that keeps answers
// whose student has not come back; the work area's own folder in Documents.
inline const QString AnswerCountFileName = QStringLiteral("YKNo_15.dat");
inline const QString WorkMarkerName = QStringLiteral("KvoWork.lst");
inline const QString KeptAnswersFolder = QStringLiteral("KvoKeep");
inline const QString UserRootName = QStringLiteral("KvoSoft1");

// The value a location holds when no folder may be used there: a student number
// that cannot form a folder name, or no user root. It holds a NUL, so
// resolvePath, the file writers and the operating system all refuse every path
// built from it; nothing is ever written, copied or deleted through it.
const QString& unusableFolder();
// False for "" and for unusableFolder() (or any path holding NUL).
bool isUsableFolder(const QString& path);

// True when "d" + number names one folder directly below UserRoot: no "/", "\"
// or NUL in it, and not "." or "..".
bool canFormStudentFolderName(const QString& number);

// The one rule for a student number, in the dialog and wherever a number is
// read back (the work area's marker): not empty, no control character (codes
// below 32, and 127: a pasted line feed would split it), no "/", "\" or NUL,
// and short enough that "d" + number is a valid folder name.
bool isAcceptableStudentNumber(const QString& number);
// StripTrailingBackslash(UserRoot) + "/d" + StudentNumber, or unusableFolder()
// when there is no user root or the number cannot form a folder name.
QString studentFolderOnDisk(const Locations& places);

// Drops one trailing "\" or "/" ("C:\" -> "C:", "C:\\" -> "C:\", "" stays "").
QString StripTrailingBackslash(const QString& path);

// Creates and removes folder + "/KvoTest.dat"; true when both succeed.
bool IsWritableFolder(const QString& folder);

// Creates the folder (one level) when the path is usable and nothing exists
// there yet; false when it had to be created and could not be.
bool EnsureFolder(const QString& path);

// Creates UserRoot + "/" + name; true only when it did not exist before.
bool EnsureUserSubfolder(const Locations& places, const QString& name);

}  // namespace mk
