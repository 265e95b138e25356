#pragma once
// The 印刷 menu: "ページ印刷" prints the worksheet page as the student sees it
// (problems, red marks, every answer drawing in its single-line frame) on the
// program's current printer; "プリンターの設定" opens the printer set-up.

#include "explain/Printing.h"

class QWidget;

namespace mk {

class Session;

enum class PagePrintOutcome { PageHidden, Printed, Failed };

// "ページ印刷" (pri1): nothing when the page is not visible; otherwise its
// client area as shown, drawn as text and lines (scaled down only when it is
// larger than the paper), without the caret and without a problem's lit
// border, under a header line that tells whose printout it is. Without a
// printer it goes into a PDF file (printOrSaveAsPdf); a failure is told as
// "印刷失敗です。Err no=" + number.
PagePrintOutcome printWorksheetPage(Session& session, QWidget* page);

// The header line of a printed page: "生徒番号 " + number and the name from
// the teacher's roster beside the student folders (left out when there is
// none), the date and time, and "ミクタ 正負の数 P" + page.
QString pageHeader(const QString& studentNumber, const QString& name, int page,
                   const QDateTime& when);

// "プリンターの設定" (setPrinter): the set-up dialog on the current printer;
// cancelling or failing is passed over without a word.
void setUpPrinter(Session& session, QWidget* parent);

}  // namespace mk
