#pragma once
// The class report on paper, through the program's printer (a PDF file when
// the printer is set to one): the class table, the status lines, the chart of
// the problems by difficulty, and one block per problem with its accepted
// answer and its most frequent wrong last and first answers, drawn as the
// answer boxes draw them.

#include <QString>

#include "explain/Printing.h"
#include "report/ClassStats.h"

namespace mk::report {

PrintResult printClassReport(const ClassReport& report, const AnswerKeys& keys);

// The same into the PDF file `path`; the printer is set back to paper after.
PrintResult writeClassPdf(const QString& path, const ClassReport& report, const AnswerKeys& keys);

}  // namespace mk::report
