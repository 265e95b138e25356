#pragma once
// The class as a workbook a spreadsheet opens as it is, with three sheets:
//
//   一覧    one row per student: 番号, 氏名, one cell per problem of every
//           page (headed "Ｐ２ [１](a)") with the table's symbol and the answers written in the
//           period ("○3 (4)": right at the third answer, four answers in the period; "－" and "済"
//           alone), then 正解, 1回目で正解 and 解答回数 over all pages as numbers, 最初の解答 and
//           最後の解答 as date-time cells, 状況 (the notes).
//   問題別  one row per problem: its page (ページ, a number), its label, its text, the accepted
//   answer,
//           how many answered, got it right, got it right at the first
//           answer, the mean number of answers, and the five most frequent
//           wrong last answers as "answer (n人)".
//   解答    one row per answer written in the period, with its page and time.
//
// Every text is a text cell, never a formula or a number a spreadsheet
// guessed: a student number "=1+1" or an answer "-3+5" reads as written.
// Row 1 of each sheet is its bold header and stays in view while scrolling;
// on 一覧 the number and name stay in view too. Times are local.

#include <QString>

#include "report/ClassReader.h"

namespace mk::report {

// Writes the workbook beside `path` under a temporary name and puts it in
// place only when it is complete. False when it could not be written: then
// no file is left and an older file at `path` stays as it was.
[[nodiscard]] bool writeClassXlsx(const QString& path, const ClassReport& report,
                                  const AnswerKeys& keys);

}  // namespace mk::report
