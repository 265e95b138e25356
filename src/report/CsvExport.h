#pragma once
// The class as a table for scripts: one row per student and problem of every
// page with the student number, the name from the roster (empty without one),
// the worksheet page (1–3), the problem's label on that page, the number of
// answers written, the
// answer that was first judged right (empty when none was) and the last answer
// as text. UTF-8 with a byte-order mark, so spreadsheet programs on Japanese
// systems take it for UTF-8 and not for the system code page; CR LF line ends;
// a field holding a comma, a quote or a line end is quoted. A field that a
// spreadsheet would take for a formula (beginning with "=", "+", "-", "@", a
// tab or a carriage return) is quoted with an apostrophe in front, so no
// field of the file ever begins with one of those.

#include <QByteArray>
#include <QString>

#include "report/ClassReader.h"

namespace mk::report {

QByteArray classCsv(const ClassReport& report);

// Writes the CSV (atomically). False when it could not be written.
[[nodiscard]] bool writeClassCsv(const QString& path, const ClassReport& report);

}  // namespace mk::report
