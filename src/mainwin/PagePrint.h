#pragma once
// The 印刷 menu: "ページ印刷" prints the worksheet page as the student sees it
// (problems, red marks, every answer drawing in its single-line frame) on the
// program's current printer; "プリンターの設定" opens the printer set-up.

#include "explain/Printing.h"

class QWidget;

namespace mk {

enum class PagePrintOutcome { PageHidden, Printed, Failed };

// "ページ印刷" (pri1): nothing when the page is not visible; otherwise its
// client area as shown, drawn as text and lines (scaled down only when it is
// larger than the paper). A failure is told as "印刷失敗です。Err no=" + number.
PagePrintOutcome PrintWorksheetPage(QWidget* page);

// "プリンターの設定" (setPrinter): the set-up dialog on the current printer;
// cancelling or failing is passed over without a word.
void SetUpPrinter(QWidget* parent);

}  // namespace mk
