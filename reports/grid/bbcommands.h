#pragma once

// The commands of an open report that need no window: their numbers, when
// each is enabled and checked, and the changes of the formatting, edit-part,
// print-order and zoom commands with their undo steps. The report window
// opens the dialogs and repaints; everything it changes goes through here.

#include "reports/document/bbformats.h"

class CVobbDoc;

namespace bbcmd {
inline constexpr int kFont = 43301;
inline constexpr int kBold = 32787;
inline constexpr int kItalic = 43308;
inline constexpr int kUnderline = 43309;
inline constexpr int kLines = 43303;
inline constexpr int kLineFirst = 43336; // 43336..43343: presets 0..7
inline constexpr int kLineLast = 43343;
inline constexpr int kRemoveBorders = 33354; // preset 8
inline constexpr int kCellLayout = 43304;
inline constexpr int kAlignLeft = 43310;
inline constexpr int kAlignCentre = 43311;
inline constexpr int kAlignRight = 43312;
inline constexpr int kAlignDistributed = 43327;
inline constexpr int kSpanLeft = 43328;
inline constexpr int kSpanCentre = 43329;
inline constexpr int kSpanRight = 43330;
inline constexpr int kSpanDistributed = 43331;
inline constexpr int kTopAcrossRows = 43332;
inline constexpr int kBottomAcrossRows = 43333;
inline constexpr int kVerticalCentre = 43334;
inline constexpr int kCentreAcrossRows = 43335;
inline constexpr int kNumberFormat = 43318;
inline constexpr int kInsertRowsColumns = 43302;
inline constexpr int kDeleteRowsColumns = 43317;
inline constexpr int kSizes = 43305;
inline constexpr int kEditText = 43313;
inline constexpr int kEditSubText = 43314;
inline constexpr int kEditAudit = 43315;
inline constexpr int kEditFetch = 43316;
inline constexpr int kPrintRows = 43325;
inline constexpr int kPrintColumns = 43326;
inline constexpr int kVariables = 43119;
inline constexpr int kCalculate = 43319;
inline constexpr int kAudit = 43320;
inline constexpr int kSum = 43323;
inline constexpr int kPasswords = 43324;
inline constexpr int kCalculator = 43002;
inline constexpr int kFormatBar = 43306;
inline constexpr int kPageSetup = 57605;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
} // namespace bbcmd

// Whether a command is enabled and its check mark (0 or 1).
struct CBbCommandRule {
    bool enabled = false;
    int check = 0;
    bool operator==(const CBbCommandRule&) const = default;
};
// The rule of a command number for the document's state; false for a number
// that is not a report command.
bool BbCommandRule(const CVobbDoc& doc, int id, CBbCommandRule& rule);

// The alignment code of an alignment command: 0..7 horizontal, 10, 11, 12
// and 14 vertical (code % 10); -1 for any other number.
int BbAlignmentCode(int id);
// 43310.. in the format bar's order give the horizontal codes 0..7; the
// vertical ones give 0, 1, 2 and 4.
int BbHorizontalCheckCode(int id);
int BbVerticalCheckCode(int id);

// The border change of presets 0 to 8 (43336..43343, then 33354).
CBbBorderChange BbLinePreset(int preset);

// Each of these changes the report as one undo step and says whether
// anything changed (then the panes are to be repainted).
bool BbApplyBorders(CVobbDoc& doc, const CBbBorderChange& change);
// Codes 0..7 (horizontal, nothing when the selection has it already),
// 10..14 (vertical, always applied).
bool BbApplyAlignmentCode(CVobbDoc& doc, int code);
bool BbApplyAlignment(CVobbDoc& doc, int h, int v, bool setH, bool setV);
bool BbApplyNumberFormat(CVobbDoc& doc, int minimum, int maximum);
// Bold ('G'), italic ('A') or underline ('C'): on for the whole selection
// unless all of it has it already, then off.
bool BbToggleFontStyle(CVobbDoc& doc, char on);
// Whether all of the selection (its selected characters, cells, or the
// current cell) has the style.
bool BbSelectionHasStyle(const CVobbDoc& doc, char on);
// A face ('O') or a size ('P') from the format bar.
bool BbApplyFontValue(CVobbDoc& doc, char code, const std::string& value);
// 43313..43316: whether the edit part changed.
bool BbSetEditPart(CVobbDoc& doc, int id);
// 43325 (rows) and 43326: setting one clears the other.
void BbTogglePrintOrder(CVobbDoc& doc, bool rows);
// 43302 and 43317: one undo step and one structure change each (the
// stored sub-tables follow it when the report is saved).
void BbInsertRowsColumns(CVobbDoc& doc, int column, int row, int columns, int rows);
void BbDeleteRowsColumns(CVobbDoc& doc, int column, int row, int columns, int rows);

// Zoom item i is 25 x (i + 1); whether the zoom changed (counted as a change).
bool BbSetZoom(CVobbDoc& doc, int item);
// The zoom box's item for a zoom (a zoom between items takes the lower one).
int BbZoomItem(int zoom);
