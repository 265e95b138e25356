#pragma once
// The program's current printer, shared by every window that prints: the
// worksheet page, the explanation viewers and the explanation index. It starts
// as the system's default printer; the printer set-up dialog can change it,
// including to printing into a PDF file.
//
// Failure numbers, shown as "印刷失敗です。Err no=" + number:
//   482  the printer refused or broke off the job (passed over without a word)
//   484  no printer is installed and no PDF file was chosen
//   486  the chosen PDF file cannot be written

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QImage;
class QPrinter;
class QTextDocument;
class QWidget;

class QPainter;

namespace mk {

class Session;

enum class PrintResult { Printed = 0, PrinterError = 482, NoPrinter = 484, FileError = 486 };

// The current printer (created on first use from the system default).
QPrinter& currentPrinter();

// Sends the current printer's output into a PDF file from now on.
void usePdfOutput(const QString& path);

// Begins a job on the current printer with `painter`; every printout of the
// program starts here, so the same printer state gives the same number.
PrintResult startPrintJob(QPainter& painter);

// Prints a document, page after page, within the paper's margins.
PrintResult printDocument(const QTextDocument& document);

// Prints lines of text, one line each, in `font`, page after page.
PrintResult printLines(const QStringList& lines, const QFont& font);

// Prints a picture of a window (its client area as shown), scaled to fit the
// paper without distortion; `image` is usually QWidget::grab().toImage().
PrintResult printImage(const QImage& image);

// Shows "印刷失敗です。Err no=" + number for a failure; nothing for Printed and
// for the printer error 482.
void reportPrintFailure(PrintResult result);

// The folder in the documents folder that takes a printout when the desktop
// has no printer at all.
inline const QString PdfFallbackFolderName = QStringLiteral("ミクタ印刷");

// The file name of such a printout: student number + "_" + `what` (the page,
// or the explanation's document name) + "_" + the time as YYYY-MM-DD_HHMM +
// ".pdf", every character a file name cannot hold (a "/", a control
// character, ...) replaced by "_".
QString pdfFallbackFileName(const QString& studentNumber, const QString& what,
                            const QDateTime& when);

// Prints through `print` (one of the printouts above) and tells a failure as
// reportPrintFailure does. When the desktop has no printer, `print` runs once
// more into a PDF file in the documents folder's "ミクタ印刷" (made when
// missing; an existing file is never replaced: "_2", "_3" ... is added) and
// the student is told where the file went. `what` names the printout in the
// file name. The current printer is left as it was.
PrintResult printOrSaveAsPdf(const QString& studentNumber, const QString& what,
                             const std::function<PrintResult()>& print);

// The time a printout carries: the platform's clock.
QDateTime printTime();

// What a session's printing asks of a person, answered by a stand-in a test
// sets; unset, the dialogs are shown.
struct PrintingStandIns {
  // Replaces the set-up dialog; gets the current printer to change.
  std::function<void(QPrinter&)> printerSetup;
};
PrintingStandIns& printingStandIns(Session& session);

// The printer set-up dialog on the current printer; it offers every installed
// printer and printing into a PDF file. Cancelling or failing changes nothing
// and is not reported.
void showPrinterSetup(Session& session, QWidget* parent = nullptr);

}  // namespace mk
