// Writes what the RTF reader collected into a QTextDocument: paragraphs run by
// run, tables as QTextTables laid out on the edges their rows give.

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

#include "explain/RtfModel.h"

namespace mk::rtf {

namespace {

// Word processors allow 63 columns; a row with more cells goes on in the next
// row of the table, so that its text stays readable.
constexpr int kMaxColumns = 63;
// Merging cells makes Qt recount the whole table each time, so a grid that
// would need many merges in a large table is given up for plain columns.
constexpr long long kMergeBudget = 4'000'000;

double pixels(int twips) { return twips / 15.0; }

// The edges of a cell: from the previous cell's right edge (or the row's left
// edge) to its own.
std::pair<int, int> cellEdges(const RowDef& def, std::size_t i) {
  return {i == 0 ? def.left : def.cells[i - 1].right, def.cells[i].right};
}

bool layOutOnEdges(const Table& table, TableGrid& grid) {
  std::vector<int> edges;
  long long cells = 0;
  for (const Row& row : table.rows) {
    if (row.def.cells.empty() || row.def.cells.size() < row.cells.size()) return false;
    for (std::size_t i = 0; i < row.def.cells.size(); ++i) {
      auto [left, right] = cellEdges(row.def, i);
      if (right <= left) return false;
      edges.push_back(left);
      edges.push_back(right);
    }
    cells += qsizetype(row.cells.size());
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  if (edges.size() < 2 || int(edges.size()) - 1 > kMaxColumns) return false;
  auto column = [&edges](int edge) {
    return int(std::lower_bound(edges.begin(), edges.end(), edge) - edges.begin());
  };
  long long merges = 0;
  grid.places.clear();
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const Row& row = table.rows[r];
    auto& places = grid.places.emplace_back();
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      auto [left, right] = cellEdges(row.def, i);
      const int first = column(left), span = column(right) - first;
      if (span > 1) ++merges;
      places.push_back({int(r), first, span});
    }
  }
  if (merges * cells > kMergeBudget) return false;
  grid.columns = int(edges.size()) - 1;
  grid.rows = int(table.rows.size());
  grid.widths.clear();
  for (std::size_t i = 1; i < edges.size(); ++i) grid.widths.push_back(edges[i] - edges[i - 1]);
  return true;
}

void layOutInColumns(const Table& table, TableGrid& grid) {
  std::size_t widest = 1;
  const Row* widestRow = nullptr;
  for (const Row& row : table.rows)
    if (row.cells.size() >= widest) widest = row.cells.size(), widestRow = &row;
  grid.columns = int(std::min<std::size_t>(widest, kMaxColumns));
  grid.places.clear();
  int out = 0;
  for (const Row& row : table.rows) {
    auto& places = grid.places.emplace_back();
    for (std::size_t i = 0; i < row.cells.size(); ++i)
      places.push_back({out + int(i) / grid.columns, int(i) % grid.columns, 1});
    out += std::max(1, int((row.cells.size() + grid.columns - 1) / grid.columns));
  }
  grid.rows = out;
  // Widths from the widest row, when it gives sensible edges for each column.
  grid.widths.clear();
  if (widestRow && widestRow->def.cells.size() >= std::size_t(grid.columns)) {
    for (int i = 0; i < grid.columns; ++i) {
      auto [left, right] = cellEdges(widestRow->def, std::size_t(i));
      if (right <= left) {
        grid.widths.clear();
        break;
      }
      grid.widths.push_back(right - left);
    }
  }
}

class Writer {
 public:
  explicit Writer(QTextDocument* document) : m_range(document) {}

  // `c` stands in an empty block that takes the first paragraph.
  void writeItems(QTextCursor& c, const std::vector<Item>& items) {
    bool fresh = true;
    for (const Item& item : items) {
      if (item.table) {
        writeTable(c, *item.table);
        fresh = true;
        continue;
      }
      const Paragraph& p = item.paragraph;
      if (fresh) {
        // The empty block a table cell or the document starts with: only
        // what differs needs setting, and the mark only shapes empty lines.
        if (p.format.propertyCount() > 0) c.setBlockFormat(p.format);
        if (p.text.isEmpty()) c.setBlockCharFormat(p.mark);
      } else {
        c.insertBlock(p.format, p.mark);
      }
      writeRuns(c, p);
      fresh = false;
    }
  }

 private:
  // The paragraph's text goes in at once in its first run's format; the
  // other runs then take their formats in place, which costs Qt less than
  // inserting each run on its own.
  void writeRuns(QTextCursor& c, const Paragraph& p) {
    if (p.runs.empty()) return;
    const int start = c.position();
    c.insertText(p.text, p.runs.front().format);
    int at = start + p.runs.front().length;
    for (std::size_t i = 1; i < p.runs.size(); ++i) {
      const Run& run = p.runs[i];
      if (!(run.format == p.runs.front().format)) {
        m_range.setPosition(at);
        m_range.setPosition(at + run.length, QTextCursor::KeepAnchor);
        m_range.setCharFormat(run.format);
      }
      at += run.length;
    }
  }

  void writeTable(QTextCursor& c, const Table& t) {
    const TableGrid grid = layOutTable(t);
    if (grid.rows == 0 || grid.columns == 0) return;
    bool borders = false;
    int gap = 0;
    for (const Row& row : t.rows) {
      borders = borders || row.def.sides || row.def.insideH || row.def.insideV;
      for (const CellDef& cell : row.def.cells) borders = borders || cell.sides;
      gap = std::max(gap, row.def.gap);
    }
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    format.setBorder(borders ? 1 : 0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(Qt::black));
    format.setAlignment(Qt::AlignLeft);
    if (!grid.widths.empty()) {
      QList<QTextLength> widths;
      for (int w : grid.widths) widths.append(QTextLength(QTextLength::FixedLength, pixels(w)));
      format.setColumnWidthConstraints(widths);
    }
    // Word's gap between cells is padding on both sides of the text; without
    // one, a little room keeps the text off the borders. Cells are given
    // formats of their own only where borders need them.
    const double padding = gap > 0 ? std::clamp(pixels(gap), 1.0, 20.0) : 3.0;
    if (!borders) format.setCellPadding(std::min(padding, 3.0));
    QTextTable* table = c.insertTable(grid.rows, grid.columns, format);
    for (const auto& places : grid.places)
      for (const TableGrid::Place& place : places)
        if (place.span > 1) table->mergeCells(place.row, place.column, 1, place.span);

    const int lastColumn = grid.columns - 1;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const Row& row = t.rows[r];
      for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const TableGrid::Place& place = grid.places[r][i];
        QTextTableCell cell = table->cellAt(place.row, place.column);
        if (borders) {
          QTextTableCellFormat cf = cell.format().toTableCellFormat();
          cf.setLeftPadding(padding);
          cf.setRightPadding(padding);
          cf.setTopPadding(1);
          cf.setBottomPadding(1);
          unsigned sides = i < row.def.cells.size() ? row.def.cells[i].sides : 0;
          const RowDef& d = row.def;
          const bool first = r == 0, last = r + 1 == t.rows.size();
          if ((first && (d.sides & BorderTop)) || (!first && d.insideH)) sides |= BorderTop;
          if ((last && (d.sides & BorderBottom)) || (!last && d.insideH)) sides |= BorderBottom;
          if (place.column == 0 ? (d.sides & BorderLeft) : d.insideV) sides |= BorderLeft;
          if (place.column + place.span - 1 >= lastColumn ? (d.sides & BorderRight) : d.insideV)
            sides |= BorderRight;
          cf.setTopBorder(sides & BorderTop ? 1 : 0);
          cf.setLeftBorder(sides & BorderLeft ? 1 : 0);
          cf.setBottomBorder(sides & BorderBottom ? 1 : 0);
          cf.setRightBorder(sides & BorderRight ? 1 : 0);
          cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
          cf.setBorderBrush(QColor(Qt::black));
          cell.setFormat(cf);
        }
        QTextCursor in = cell.firstCursorPosition();
        writeItems(in, row.cells[i].items);
      }
    }
    c.setPosition(table->lastPosition() + 1);
  }

  QTextCursor m_range;
};

}  // namespace

TableGrid layOutTable(const Table& table) {
  TableGrid grid;
  if (table.rows.empty()) return grid;
  if (!layOutOnEdges(table, grid)) layOutInColumns(table, grid);
  return grid;
}

void writeDocument(QTextDocument* document, const std::vector<Item>& items) {
  QTextCursor c(document);
  // One edit for the whole document: the cursor does not lay out the block it
  // writes into after every insertion.
  c.beginEditBlock();
  Writer(document).writeItems(c, items);
  c.endEditBlock();
}

}  // namespace mk::rtf
