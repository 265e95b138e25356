#pragma once
// What the records know about the worksheet page besides the answers
// themselves: the page data record of every box, the accepted answers (the
// answer key), the progress-view step of every box and the "○" marks.
// A part of the session, like the answer model; only page 1 exists, so there
// is no page dimension.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "answer/AnswerModel.h"
#include "answer/PageBoxes.h"

namespace mk {

// One record of the page data file, fields in file order.
struct PageDataRecord {
  QString Tag;                                      // carried unchanged from file to file
  std::int16_t Extra1 = 0, Extra2 = 0, Extra3 = 0;  // carried unchanged
  std::int16_t AlternativeCount = 0;                // accepted answers; one key file each
  bool Correct = false;    // answered right at least once since the last reset
  bool Answered = false;   // an answer of the box has been judged
  bool ExtraFlag = false;  // carried unchanged
};

// A glyph of an accepted answer (or of a record read back): the content fields
// of a Glyph.
struct KeyGlyph {
  QString Text;
  PositionKind Kind = PositionKind::Normal;
  bool Exponent = false;
  bool operator==(const KeyGlyph&) const = default;
};
using GlyphList = std::vector<KeyGlyph>;

inline constexpr int MaxAlternatives = 10;  // alternatives are numbered 1..10
inline constexpr int PageDataLines = 31;    // boxes 0..30

struct RecordsState {
  std::array<PageDataRecord, BoxCount> PageData{};
  // AnswerKey[box][a] for alternatives a = 1..MaxAlternatives ([0] unused);
  // KeyLength is the size of each list.
  std::array<std::array<GlyphList, MaxAlternatives + 1>, BoxCount> AnswerKey{};
  // The record number the next "経過" press shows in each box. Box 0 starts at
  // 1 (the main window's load); selecting a box sets its step to 1.
  std::array<std::int16_t, BoxCount> ProgressStep{1};
  // Whether the red "○" Label1(n) of box n is shown.
  std::array<bool, BoxCount> MarkShown{};
  // Boxes whose flags the saved page data could not give (it was damaged):
  // the restore rebuilds them from each box's latest record.
  std::array<bool, BoxCount> FlagsUnread{};
  // The highest record number present for each box in the work area and the
  // student folder, listed once at this run's first submission and raised
  // by every record written since (only this run writes records).
  std::optional<std::array<int, BoxCount>> HighestRecord;
  bool FirstRestoreDone = false;
  // Where the answer boxes of the page shown lie, in twips: page 1's unless
  // the page opened from its description set its own.
  std::array<PageBox, PageBoxCount> Boxes = PageBoxes;
};

class Session;

// The records of a session.
RecordsState& Records(Session& session);

// The two ways between an answer box and the glyph list that records, keys
// and the judge hold, each defined here once.
// The glyphs 0..GlyphCount−1 of a box.
GlyphList answerGlyphs(const AnswerBox& box);
// Puts the glyphs read from a record into box `box`: GlyphCount and Cursor are
// their number (at most MaxGlyphs); the slots after them are emptied (Text "",
// FontSize 16, normal line, no exponent).
void loadGlyphsIntoBox(AnswerModel& model, int box, const GlyphList& glyphs);

}  // namespace mk
