#pragma once

// Cell texts of a report: the four parts a text packs (separated by \x01),
// the in-cell code language of part 0 (ESC and a letter; ESC O, P, Q carry a
// value up to FS), positions inside a text counted in visible bytes (ASCII 1,
// every other character 2, codes none, never inside a character), editing at
// a caret, fonts given to character ranges, and the selection of cells.

#include "foundation/logfont.h"
#include "reports/data/vobbdata.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kBbEsc = 27;
inline constexpr char kBbFs = 28;
inline constexpr char kBbPartSep = 1;

// The font a code sequence has brought about: a LOGFONT and a colour.
struct CBbFontState {
    VoLogFont font;
    std::int32_t color = 0;
    bool operator==(const CBbFontState&) const = default;
};

// The state every cell text starts with: the sheet's default font in the
// window-text colour.
const CBbFontState& DefaultFontState();

// The bytes of the code starting at pos (text[pos] is ESC): 2 for a letter up
// to I, O/P/Q up to and including the next FS, else 1 (the ESC alone).
std::size_t BbCodeLength(std::string_view text, std::size_t pos);
// Applies every code of the text to the state in order; visible text is
// skipped. Codes without meaning change nothing.
void ApplyCodes(std::string_view text, CBbFontState& state);
// The state in force at a visible position, and the visible text before it.
CBbFontState ParseCodes(std::string_view text, int upToPosition, std::string* visible = nullptr);
// The codes that turn one state into the other, in the fixed order colour,
// height, face, italic, underline, strike-out, weight.
std::string MakeCodeDiff(const CBbFontState& from, const CBbFontState& to);
// Each run of codes replaced by the difference it makes; a run at the end
// after other text dropped. A lone ESC (a malformed code) stays as it is.
std::string NormalizeCodes(std::string_view text);

// The visible text.
std::string StripCodes(std::string_view text);
// The codes before the first visible byte.
std::string LeadingCodes(std::string_view text);
std::string KeepLeadingCodes(std::string_view text, std::string_view newText);
// Visible bytes of a text.
int VisibleLength(std::string_view text);

// Where a visible position lies: the byte offset after the codes that follow
// it, the count actually reached, and the visible text read so far.
struct CBbPosition {
    std::size_t offset = 0;
    int reached = 0;
    std::string visible;
};
CBbPosition MapVisiblePosition(std::string_view text, int count);
CBbPosition MapVisiblePosition(std::string_view text, int count, bool keepVisible);

// Part n of a text (empty when it has fewer); without separators.
std::string_view TextPartView(std::string_view text, int n);
// Part n, or part 0 when part n is empty; with keepCodes part 0 whole and a
// part n behind part 0's leading codes, else without codes.
std::string GetTextPart(std::string_view text, int n, bool keepCodes);
// Part n without codes; empty when the text has n or fewer parts.
std::string GetPlainPart(std::string_view text, int n);
// The text with part n replaced by value (codes stripped for n > 0); part 3
// stays empty in a cell whose part 0 shows text (commas do not count), and
// writing part 0 over shown text drops a fourth part.
std::string SetTextPart(std::string_view text, std::string_view value, int n);

// The text with insert put at the visible caret; the caret moves past it.
std::string InsertAtCaret(std::string_view text, std::string_view insert, int& caret);
// count > 0 removes characters after the caret, < 0 before it.
std::string DeleteAtCaret(std::string_view text, int& caret, int count);
// The visible characters between two positions; text loses them, keeping
// the state in force after the range for what follows.
std::string CopyCharRange(std::string& text, int start, int end);
// The template's O, P and Q codes with the font's values.
std::string SubstituteCodeValues(std::string_view codeTemplate, const VoLogFont& font, std::int32_t color);
// The range between two visible positions takes the template's codes.
std::string ApplyFontToRange(std::string_view text, int start, int end, std::string_view codeTemplate,
                             const VoLogFont& font, std::int32_t color);
// The distinct ESC-letter pairs of a text (the letters).
void CollectCodeLetters(std::string_view text, std::set<char>& letters);
// Puts ESC I between the items of a text (each double-byte character, each
// run of single-byte characters without spaces); spaces go. The number of
// marks.
int SplitForDistribution(std::string& text);

// ---- cells of a sheet ----

// "C12".
std::string CellName(int column, int row);
// Part 0 with its codes for part 0, else part 0's leading codes and the part.
std::string GetCellEditText(const CVobbData& s, int column, int row, int part);
// GetTextPart in the edit part; with applyFormat a number in a cell of a
// number format is written with its decimals.
std::string GetCellShownText(const CVobbData& s, int column, int row, int editPart, bool keepCodes,
                             bool applyFormat);
void GetAllCellTexts(const CVobbData& s, std::vector<std::string>& texts, int n);
void SetCellText(CVobbData& s, int column, int row, std::string_view value, int editPart);
// Nothing unless the array holds a text for every cell.
void PutAllCellTexts(CVobbData& s, const std::vector<std::string>& texts, int n);

// ---- the selection ----

// Whether a cell (or with -1 a whole row or column) is selected in mode 2.
bool IsCellSelected(const CVobbData& s, int column, int row);
// A button-down: without keys the further areas go (whether there were
// any); with Ctrl alone the range becomes a further area and the anchor
// moves to the cell.
bool AddAreaOnClick(CVobbData& s, int column, int row, bool shift, bool ctrl);
void ClampRange(CVobbData& s);
// The bounding rectangle of the selection (or the current cell).
BbRect SelectionBounds(const CVobbData& s);
// Every numeric cell of the selection joined by "+"; empty in mode 0.
std::string SumExpressionOfSelection(const CVobbData& s, int editPart);
// The font state at the caret and the code letters used in the selection.
CBbFontState CollectSelectionCodes(const CVobbData& s, int editPart, std::set<char>& letters);
