// Tables in the RTF reader. A paragraph's depth (\intbl, \itap) says which
// table it belongs to; \cell and \nestcell end a cell, \row and \nestrow a row,
// and the row's definition (\trowd ... \cellx) gives the cell edges and
// borders. Outer rows are defined before their cells; nested rows after them,
// in {\*\nesttableprops ...}. A table ends where a paragraph of a smaller depth
// begins.

#include <algorithm>

#include "explain/RtfParser.h"

namespace mk::rtf {

namespace {

// Tables inside tables inside tables: deeper levels share the deepest one.
constexpr int kMaxTableDepth = 16;

}  // namespace

std::vector<Item>& Parser::container() {
  if (m_tables.empty()) return m_items;
  m_tables.back().cellStarted = true;
  return m_tables.back().cell.items;
}

void Parser::setDepth(int depth) {
  const std::size_t wanted = std::size_t(std::clamp(depth, 0, kMaxTableDepth));
  while (m_tables.size() > wanted) closeTable();
  while (m_tables.size() < wanted) {
    if (!m_tables.empty()) m_tables.back().cellStarted = true;
    m_tables.emplace_back();
  }
}

void Parser::closeTable() {
  const std::size_t depth = m_tables.size();
  OpenTable open = std::move(m_tables.back());
  m_tables.pop_back();
  // A row left without its \row, or a cell without its \cell, keeps its text.
  if (open.cellStarted) open.row.cells.push_back(std::move(open.cell));
  if (!open.row.cells.empty()) {
    if (depth <= m_rowDefs.size()) open.row.def = m_rowDefs[depth - 1];
    open.table.rows.push_back(std::move(open.row));
  }
  if (open.table.rows.empty()) return;
  if (m_info) ++m_info->tables;
  Item item;
  item.table = std::make_unique<Table>(std::move(open.table));
  container().push_back(std::move(item));
}

void Parser::endCell(int depth) {
  flushText();
  setDepth(std::max(depth, 1));
  OpenTable& open = m_tables.back();
  open.cell.items.push_back(takeParagraph());
  open.row.cells.push_back(std::move(open.cell));
  open.cell = Cell();
  open.cellStarted = false;
}

void Parser::endRow(int depth) {
  flushText();
  depth = std::clamp(depth, 1, kMaxTableDepth);
  setDepth(depth);
  OpenTable& open = m_tables.back();
  // Text after the last \cell (or a row with no \cell at all) is a cell too.
  if (open.cellStarted || !m_para.text.isEmpty()) endCell(depth);
  if (open.row.cells.empty()) return;
  if (std::size_t(depth) <= m_rowDefs.size()) open.row.def = m_rowDefs[depth - 1];
  open.table.rows.push_back(std::move(open.row));
  open.row = Row();
}

// The row definition that \trowd, \cellx and the border words write: a nested
// row's inside {\*\nesttableprops ...}, an outer row's elsewhere.
RowDef& Parser::definingRow() {
  const int depth =
      top().dest == Dest::TableProps ? std::clamp(top().para.depth(), 2, kMaxTableDepth) : 1;
  if (m_rowDefs.size() < std::size_t(depth)) m_rowDefs.resize(std::size_t(depth));
  return m_rowDefs[std::size_t(depth) - 1];
}

void Parser::setBorder(bool visible) {
  auto apply = [&](unsigned& sides, unsigned bit) { sides = visible ? sides | bit : sides & ~bit; };
  if (m_borderTarget == BorderTarget::Cell) {
    apply(m_cellSides, m_borderBit);
  } else if (m_borderTarget == BorderTarget::Row) {
    RowDef& def = definingRow();
    if (m_borderBit == 16)
      def.insideH = visible;
    else if (m_borderBit == 32)
      def.insideV = visible;
    else
      apply(def.sides, m_borderBit);
  }
}

bool Parser::tableWord(const QByteArray& w, bool, long long param) {
  static const QHash<QByteArray, std::pair<bool, unsigned>> borderWords = {
      {"clbrdrt", {true, BorderTop}},     {"clbrdrl", {true, BorderLeft}},
      {"clbrdrb", {true, BorderBottom}},  {"clbrdrr", {true, BorderRight}},
      {"trbrdrt", {false, BorderTop}},    {"trbrdrl", {false, BorderLeft}},
      {"trbrdrb", {false, BorderBottom}}, {"trbrdrr", {false, BorderRight}},
      {"trbrdrh", {false, 16}},           {"trbrdrv", {false, 32}}};
  const int twips = int(std::clamp(param, -31680LL, 31680LL));
  if (w == "cell" || w == "nestcell") {
    endCell(w == "cell" ? std::max(1, top().para.depth()) : std::max(2, top().para.depth()));
  } else if (w == "row") {
    endRow(1);
  } else if (w == "nestrow") {
    endRow(std::max(2, top().para.depth()));
  } else if (w == "trowd") {
    definingRow() = RowDef();
    m_cellSides = 0;
    m_borderTarget = BorderTarget::None;
  } else if (w == "cellx") {
    RowDef& def = definingRow();
    if (def.cells.size() < 4096) def.cells.push_back({twips, m_cellSides});
    m_cellSides = 0;
    m_borderTarget = BorderTarget::None;
  } else if (w == "trleft") {
    definingRow().left = twips;
  } else if (w == "trgaph") {
    definingRow().gap = std::max(0, twips);
  } else if (auto it = borderWords.constFind(w); it != borderWords.constEnd()) {
    m_borderTarget = it->first ? BorderTarget::Cell : BorderTarget::Row;
    m_borderBit = it->second;
  } else if (w == "brdrt" || w == "brdrb" || w == "brdrl" || w == "brdrr" || w == "box" ||
             w == "brdrbtw" || w == "brdrbar") {
    m_borderTarget = BorderTarget::None;  // a paragraph's border, not drawn
  } else if (w == "brdrnone" || w == "brdrnil" || w == "brdrtbl") {
    setBorder(false);
  } else if (w.startsWith("brdr") && w != "brdrw" && w != "brdrcf" && w != "brdrsp") {
    setBorder(true);  // any line style: single, double, thick, dotted ...
  } else {
    return false;
  }
  return true;
}

}  // namespace mk::rtf
