#pragma once
// The class report on paper, through the program's printer (a PDF file when
// the printer is set to one): for every worksheet page the class worked on
// its class table, then the status lines, each page's chart of its problems
// by difficulty, and one block per problem with its accepted
// answer and its most frequent wrong last and first answers, drawn as the
// answer boxes draw them.

#include <QString>

class QPainter;
class QPrinter;

#include "explain/Printing.h"
#include "report/ClassStats.h"

namespace mk::report {

PrintResult printClassReport(const ClassReport& report, const AnswerKeys& keys);
// The same on a printer already begun with `painter` (the print preview's);
// ends the painter.
PrintResult paintClassReport(QPainter& painter, QPrinter& printer, const ClassReport& report,
                             const AnswerKeys& keys);

// One student's whole history, page by page, answers drawn with their times
// in boxes placed as `places` says, those outside `period` paler.
PrintResult printStudentHistory(const StudentResult& student, const Period& period,
                                const BoxPlaces& places);
PrintResult paintStudentHistory(QPainter& painter, QPrinter& printer, const StudentResult& student,
                                const Period& period, const BoxPlaces& places);

// The same into the PDF file `path`; the printer is set back to paper after.
PrintResult writeClassPdf(const QString& path, const ClassReport& report, const AnswerKeys& keys);

}  // namespace mk::report
