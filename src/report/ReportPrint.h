#pragma once
// The class report on paper, through the program's printer (a PDF file when
// the printer is set to one): the class table, the status lines, the chart of
// the problems by difficulty, and one block per problem with its accepted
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

// One student's whole history, answers drawn with their times, those outside
// `period` paler.
PrintResult printStudentHistory(const StudentResult& student, const Period& period);
PrintResult paintStudentHistory(QPainter& painter, QPrinter& printer, const StudentResult& student,
                                const Period& period);

// The same into the PDF file `path`; the printer is set back to paper after.
PrintResult writeClassPdf(const QString& path, const ClassReport& report, const AnswerKeys& keys);

}  // namespace mk::report
