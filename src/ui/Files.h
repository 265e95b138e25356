#pragma once
// Paths and text files as the program's data files need them.
//
// Names in the program are written with "\" (for example "\data\CDFD.dat") and
// are matched without regard to letter case, as on the original file system:
// an existing file or folder whose name differs only in case is the same one.
// Text files are code page 932 (Windows-31J) with CR LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace mk {

// Joins `base` and a relative name written with "\" or "/" and resolves every
// component case-insensitively against what exists on disk; components that do
// not exist are kept as written (so the result can be created). Never climbs
// above `base`: ".." components and empty components are dropped.
QString resolvePath(const QString& base, const QString& relative);

// Case-insensitive lookup of an existing path (a full path); "" when missing.
QString findExisting(const QString& path);

// Code page 932 <-> Unicode. Characters without a code in 932 become "?".
QByteArray toCp932(const QString& text);
QString fromCp932(const QByteArray& bytes);

// Reads a text file in code page 932 into lines; accepts CR LF, LF alone and a
// last line without line end. nullopt when the file cannot be read.
std::optional<QStringList> readTextLines(const QString& path);

// Writes lines in code page 932, each ended by CR LF. Writes a new file beside
// the target, flushes it and renames it over the target, so a crash never
// leaves a truncated file. False on any failure (the old file then stays).
bool writeTextLines(const QString& path, const QStringList& lines);

// Writes bytes the same atomic way.
bool writeFileAtomic(const QString& path, const QByteArray& bytes);

// Splits comma-separated fields the way the program's data files are read:
// fields separated by commas or line ends, double quotes around a field
// removed, blanks around an unquoted field dropped.
QStringList splitFields(const QStringList& lines);

}  // namespace mk
