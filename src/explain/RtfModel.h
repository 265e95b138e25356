#pragma once
// What the RTF reader collects before it writes the document: paragraphs with
// their runs of text, and tables of rows of cells that hold paragraphs and
// further tables. Writing the whole document in one pass at the end keeps
// reading linear in the input, and lets a nested row, whose definition comes
// after its cells, be laid out once it is known.

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <memory>
#include <vector>

class QTextDocument;

namespace mk::rtf {

struct Run {
  int length = 0;
  QTextCharFormat format;  // an image format for a picture (one U+FFFC)
};

struct Paragraph {
  QString text;
  std::vector<Run> runs;
  QTextBlockFormat format;
  QTextCharFormat mark;  // the paragraph mark's format: the height of an empty line
};

// Border sides, as bits.
enum BorderSide : unsigned { BorderTop = 1, BorderLeft = 2, BorderBottom = 4, BorderRight = 8 };

struct CellDef {
  int right = 0;       // \cellx: right edge in twips from the page margin
  unsigned sides = 0;  // \clbrdr*: sides with a visible border
};

struct RowDef {
  std::vector<CellDef> cells;
  int left = 0;  // \trleft, twips
  int gap = 0;   // \trgaph: half the space between cells, twips
  // \trbrdr*: outer sides (BorderSide bits) and the lines between rows and
  // between cells.
  unsigned sides = 0;
  bool insideH = false, insideV = false;
};

struct Table;

// A paragraph, or a table when `table` is set.
struct Item {
  Paragraph paragraph;
  std::unique_ptr<Table> table;
};

struct Cell {
  std::vector<Item> items;
};

struct Row {
  std::vector<Cell> cells;
  RowDef def;
};

struct Table {
  std::vector<Row> rows;
};

// Writes the items into the empty document.
void writeDocument(QTextDocument* document, const std::vector<Item>& items);

// The columns a table is laid out in: for each row, the first column and the
// number of columns of each of its cells. Rows whose cells share edges line up
// on one grid; tables whose edges do not fit one grid put cell i of every row
// in column i.
struct TableGrid {
  int columns = 0;
  std::vector<int> widths;  // twips per column; empty when the rows give none
  struct Place {
    int row, column, span;
  };
  std::vector<std::vector<Place>> places;  // per row, per cell
  int rows = 0;
};
TableGrid layOutTable(const Table& table);

}  // namespace mk::rtf
