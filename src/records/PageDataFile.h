#pragma once
// The page data file: one line per answer box (line k is box k, at most 31
// lines), eight values separated by ",". The content file, the work copy under
// the work area and the saved copy in the student folder share this format.
//
// As written: Tag unchanged; each integer with a blank in front when it is not
// negative ("-" otherwise) and a blank behind; booleans "True" / "False"; no
// other blanks:  x, 0 , 0 , 0 , 2 ,True,True,False

#include <QString>
#include <optional>
#include <vector>

#include "records/RecordsState.h"
#include "ui/Files.h"

namespace mk {

QString pageDataLine(const PageDataRecord& record);

// nullopt when the line does not hold eight values or an integer is not a
// 16-bit whole number. Blanks around values are ignored; a boolean is true
// exactly when it reads "True".
std::optional<PageDataRecord> parsePageDataLine(const QString& line);

struct PageDataRead {
  bool readable = false;                    // the file exists and could be read
  std::vector<PageDataRecord> records;      // the lines before the first bad one
  bool abandoned = false;                   // a bad line, or more lines than the 31 boxes
  FileTrouble trouble = FileTrouble::None;  // why it was not read, when it was not
  // Every line read and one for each box of the page: a copy that is not
  // complete never replaces one that is.
  bool complete() const {
    return readable && !abandoned && records.size() >= static_cast<std::size_t>(PageLastBox + 1);
  }
};

// Reads a page data file. Empty lines at the end are ignored.
PageDataRead readPageDataFile(const QString& path);

// Writes the records of boxes 0..lastBox (atomically). False on failure.
[[nodiscard]] bool writePageDataFile(const QString& path,
                                     const std::array<PageDataRecord, BoxCount>& data, int lastBox);

}  // namespace mk
