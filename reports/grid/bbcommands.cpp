/*
 * Answers which report commands are enabled and checked, and carries out those that change
 * borders, alignment, number format, font, edit part, print order, zoom and the row and column
 * counts. The border, alignment and number-format changes share one path: refuse when the report
 * cannot be edited, change the selection, build an undo record, then hand the record to the
 * document and mark it modified. When nothing came of the change, that path stops before the last
 * two steps. Choices such as nHorzAlign and bBold stay in the document, where BbCommandRule reads
 * them back as check marks.
 */
#include "reports/grid/bbcommands.h"

#include "reports/document/bbcells.h"
#include "reports/document/vobbdoc.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

namespace {

bool Sized(const CVobbDoc& doc)
{
    return doc.sheet.nRowNum > 0 && doc.sheet.nColNum > 0;
}

bool Editable(const CVobbDoc& doc)
{
    return Sized(doc) && !doc.bReadOnly;
}

// A report of the year file runs only under a number and a sub-table.
bool StoredRunnable(const CVobbDoc& doc)
{
    return !doc.bInDatabase || (doc.nNo > 0 && !doc.sSubNo.empty());
}

// The index is the alignment code, so the order matters and differs from the order of the command
// numbers. The spanning commands sit four places after their plain partners, which lets
// BbPlaceText reduce a code with % 4: 6 and 2 both centre.
constexpr std::array<int, 8> kHorizontalIds = {bbcmd::kAlignLeft, bbcmd::kAlignRight, bbcmd::kAlignCentre,
                                               bbcmd::kAlignDistributed, bbcmd::kSpanLeft, bbcmd::kSpanRight,
                                               bbcmd::kSpanCentre, bbcmd::kSpanDistributed};
// The codes are written out because 3 belongs to no command here. BbPlaceText centres for 0 and 4,
// puts text at the top for 2 and leaves it at the bottom for 1.
constexpr std::array<std::pair<int, int>, 4> kVerticalIds = {
    std::pair{bbcmd::kVerticalCentre, 0}, {bbcmd::kBottomAcrossRows, 1}, {bbcmd::kTopAcrossRows, 2},
    {bbcmd::kCentreAcrossRows, 4}};

} // namespace

int BbHorizontalCheckCode(int id)
{
    const auto it = std::find(kHorizontalIds.begin(), kHorizontalIds.end(), id);
    return it == kHorizontalIds.end() ? -1 : static_cast<int>(it - kHorizontalIds.begin());
}

int BbVerticalCheckCode(int id)
{
    for (const auto& [command, code] : kVerticalIds)
        if (command == id)
            return code;
    return -1;
}

int BbAlignmentCode(int id)
{
    const int h = BbHorizontalCheckCode(id);
    if (h >= 0)
        return h;
    const int v = BbVerticalCheckCode(id);
    // Adding 10 keeps vertical codes clear of the horizontal 0..7, so one number can carry either.
    // kTopAcrossRows gives 12, and BbApplyAlignmentCode gets the 2 back with % 10.
    return v >= 0 ? 10 + v : -1;
}

bool BbCommandRule(const CVobbDoc& doc, int id, CBbCommandRule& rule)
{
    // Reset first, so a number that matches nothing below leaves the rule disabled and unchecked.
    rule = {};
    const CVobbData& s = doc.sheet;
    switch (id) {
    case bbcmd::kPrint:
    case bbcmd::kPrintPreview:
    case bbcmd::kPageSetup:
    case bbcmd::kSizes: rule.enabled = Sized(doc); return true;
    case bbcmd::kFont:
    case bbcmd::kLines:
    case bbcmd::kCellLayout:
    case bbcmd::kDeleteRowsColumns:
    case bbcmd::kNumberFormat:
    case bbcmd::kVariables:
    case bbcmd::kPasswords:
    case bbcmd::kRemoveBorders: rule.enabled = Editable(doc); return true;
    // Sized is not asked for, since an empty sheet must be able to get its first rows and columns.
    // The limits of 900 and 60 are the ones CheckRowColOp enforces.
    case bbcmd::kInsertRowsColumns: rule.enabled = s.nRowNum < 900 && s.nColNum < 60 && !doc.bReadOnly; return true;
    case bbcmd::kEditText:
        rule.enabled = true;
        rule.check = doc.nEditPart == 0;
        return true;
    case bbcmd::kEditSubText:
        rule.enabled = Sized(doc) && doc.bSubTable;
        rule.check = doc.nEditPart == 3;
        return true;
    case bbcmd::kEditFetch:
        rule.enabled = Sized(doc);
        rule.check = doc.nEditPart == 1;
        return true;
    case bbcmd::kEditAudit:
        rule.enabled = Sized(doc);
        rule.check = doc.nEditPart == 2;
        return true;
    case bbcmd::kCalculate:
        // Not offered while part 2, the audit text, is being edited; kAudit in turn is not offered
        // while part 1 is.
        rule.enabled = Editable(doc) && doc.nEditPart != 2 && doc.bSubTable && StoredRunnable(doc);
        return true;
    case bbcmd::kAudit:
        rule.enabled = Editable(doc) && doc.nEditPart != 1 && doc.bSubTable && StoredRunnable(doc);
        return true;
    case bbcmd::kSum: rule.enabled = Editable(doc) && doc.bSubTable && StoredRunnable(doc); return true;
    case bbcmd::kPrintRows:
        rule.enabled = true;
        rule.check = doc.bRowsOneByOne;
        return true;
    case bbcmd::kPrintColumns:
        rule.enabled = true;
        rule.check = doc.bColumnsOneByOne;
        return true;
    case bbcmd::kBold:
    case bbcmd::kItalic:
    case bbcmd::kUnderline:
        rule.enabled = true;
        rule.check = (id == bbcmd::kBold ? doc.bBold : id == bbcmd::kItalic ? doc.bItalic : doc.bUnderline) != 0;
        return true;
    case bbcmd::kCalculator: rule.enabled = true; return true;
    case bbcmd::kUndo: rule.enabled = doc.CanUndo(); return true;
    case bbcmd::kRedo: rule.enabled = doc.CanRedo(); return true;
    default: break;
    }
    if (id >= bbcmd::kLineFirst && id <= bbcmd::kLineLast) {
        rule.enabled = Editable(doc);
        return true;
    }
    if (const int h = BbHorizontalCheckCode(id); h >= 0) {
        rule.enabled = true;
        // The mark follows the code last chosen through BbApplyAlignmentCode. The command stays
        // enabled on a read-only report, where that function refuses it.
        rule.check = doc.nHorzAlign == h;
        return true;
    }
    if (const int v = BbVerticalCheckCode(id); v >= 0) {
        rule.enabled = true;
        rule.check = doc.nVertAlign == v;
        return true;
    }
    return false;
}

CBbBorderChange BbLinePreset(int preset)
{
    // Styles: 0 none, 1 thin, 2 thick.
    CBbBorderChange c;
    // -1 leaves that group of lines as it is, while 0 is a real style that removes them. Preset 3
    // thus changes the four outer edges alone, and preset 7 clears the inner lines alone.
    int outer = -1, inner = -1;
    switch (preset) {
    case 0: outer = 2, inner = 1; break;
    case 1: outer = 2, inner = 0; break;
    case 2: outer = 1, inner = 1; break;
    case 3: outer = 2; break;
    case 4: outer = 1; break;
    case 5: inner = 2; break;
    case 6: inner = 1; break;
    case 7: inner = 0; break;
    case 8: outer = 0, inner = 0; break;
    default: return c;
    }
    for (int e = 0; e < 4; ++e)
        if (outer >= 0) {
            c.styles[e] = outer;
            c.setStyles[e] = true;
            c.colors[e] = 0;
            // Preset 8 takes the outer lines away and leaves their colours out of the change.
            c.setColors[e] = preset != 8;
        }
    if (inner >= 0) {
        c.innerStyle = inner;
        c.setInnerStyle = true;
        c.innerColor = 0;
        c.setInnerColor = true;
    }
    return c;
}

bool BbApplyBorders(CVobbDoc& doc, const CBbBorderChange& change)
{
    CVobbData& s = doc.sheet;
    // A cell selection (kind 2) whose aSelBlocks is not empty is refused before the sheet is
    // touched.
    if (!Editable(doc) || (s.nSelKind == 2 && !s.aSelBlocks.empty()))
        return false;
    // Copied before the change, because EncodeBorders builds the undo record from the old arrays
    // and the sheet as it is afterwards. Copies taken later would already hold the new borders.
    const CIntPairArray styles = s.aLineStyle, colors = s.aLineColor;
    const std::vector<std::int32_t> backgrounds = s.aBackColor;
    SetSelectionBorders(s, change);
    CBbUndoRec rec;
    if (!EncodeBorders(s, styles, colors, backgrounds, rec))
        return false;
    doc.RecordUndo(std::move(rec), true, true, true);
    doc.SetModified(true);
    return true;
}

bool BbApplyAlignment(CVobbDoc& doc, int h, int v, bool setH, bool setV)
{
    CVobbData& s = doc.sheet;
    if (!Editable(doc) || (!setH && !setV))
        return false;
    // The span arrays are kept along with the alignment, as EncodeCellLayout needs the old state
    // of all three for one undo record.
    const CIntPairArray align = s.aAlign, from = s.aSpanFrom, to = s.aSpanTo;
    if (!SetSelectionAlignment(s, h, v, setH, setV))
        return false;
    CBbUndoRec rec;
    if (!EncodeCellLayout(s, align, from, to, rec))
        return false;
    doc.RecordUndo(std::move(rec), true, true, true);
    doc.SetModified(true);
    return true;
}

bool BbApplyAlignmentCode(CVobbDoc& doc, int code)
{
    if (!Editable(doc))
        return false;
    if (code >= 0 && code <= 7) {
        const CBbAlignmentState st = GetSelectionAlignment(doc.sheet);
        // Only a selection that has this code throughout is skipped; a mixed one is brought to the
        // code. The return comes before nHorzAlign is set and before any undo step.
        if (st.sameHorizontal && st.horizontal == code)
            return false;
        doc.nHorzAlign = code;
        return BbApplyAlignment(doc, code, 0, true, false);
    }
    if (code >= 10) {
        // Codes 10, 11, 12 and 14 become 0, 1, 2 and 4. Codes 8 and 9 and the -1 of
        // BbAlignmentCode reach neither branch and change nothing.
        doc.nVertAlign = code % 10;
        return BbApplyAlignment(doc, 0, code % 10, false, true);
    }
    return false;
}

bool BbApplyNumberFormat(CVobbDoc& doc, int minimum, int maximum)
{
    if (!Editable(doc))
        return false;
    CBbUndoRec rec;
    rec.kind = CBbUndoRec::kNumberFormat;
    // The call changes the sheet and hands back the undo text itself, so no earlier copy is needed
    // here. An empty text ends the command without an undo step.
    rec.text = SetSelectionNumberFormat(doc.sheet, minimum, maximum);
    if (rec.text.empty())
        return false;
    doc.RecordUndo(std::move(rec), true, true, true);
    doc.SetModified(true);
    return true;
}

namespace {

bool HasStyle(const CBbFontState& st, char on)
{
    // Bold means a weight of exactly 700. Any letter other than 'G' and 'A' is taken as underline,
    // so callers must pass one of the three known letters.
    return on == 'G' ? st.font.weight == 700 : on == 'A' ? st.font.italic != 0 : st.font.underline != 0;
}

// Whether every visible character of the text between the visible positions
// has the style; a text without characters answers by its leading state.
bool AllHaveStyle(std::string_view text, int from, int to, char on)
{
    CBbFontState state = DefaultFontState();
    bool any = false;
    int visible = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == kBbEsc) {
            // The minimum of 1 keeps the loop moving when BbCodeLength gives 0; without it pos
            // would stand still for ever.
            const std::size_t len = std::max<std::size_t>(BbCodeLength(text, pos), 1);
            ApplyCodes(text.substr(pos, len), state);
            pos += len;
            continue;
        }
        // The range is half open. In "abcd" with "ab" bold, 0 to 2 answers true, while 0 to 3
        // fails at "c".
        if (visible >= from && visible < to) {
            any = true;
            if (!HasStyle(state, on))
                return false;
        }
        ++visible;
        ++pos;
    }
    return any || HasStyle(state, on);
}

} // namespace

bool BbSelectionHasStyle(const CVobbDoc& doc, char on)
{
    const CVobbData& s = doc.sheet;
    if (s.nRowNum <= 0 || s.nColNum <= 0)
        return false;
    if (s.nSelKind == 2) {
        for (const BbRect& a : SelectionAreas(s))
            for (int r = a.top; r <= a.bottom; ++r)
                for (int c = a.left; c <= a.right; ++c) {
                    const std::string text = GetCellEditText(s, c, r, doc.nEditPart);
                    if (!AllHaveStyle(text, 0, VisibleLength(text), on))
                        return false;
                }
        return true;
    }
    const std::string text = GetCellEditText(s, s.nCurCol, s.nCurRow, doc.nEditPart);
    // The selection's ends may come in either order, so they are sorted before use.
    const int from = std::min(s.nSelFrom, s.nSelTo), to = std::max(s.nSelFrom, s.nSelTo);
    // A text selection counts when it spans something; a bare caret falls back to the whole
    // current cell.
    return s.nSelKind == 1 && from != to ? AllHaveStyle(text, from, to, on)
                                         : AllHaveStyle(text, 0, VisibleLength(text), on);
}

bool BbToggleFontStyle(CVobbDoc& doc, char on)
{
    if (!Editable(doc))
        return false;
    const bool all = BbSelectionHasStyle(doc, on);
    int& flag = on == 'G' ? doc.bBold : on == 'A' ? doc.bItalic : doc.bUnderline;
    // The flag is set before the text changes and is what BbCommandRule shows as the check mark. A
    // partly bold selection gives 1 and becomes bold throughout; the next call finds it all bold
    // and gives 0.
    flag = all ? 0 : 1;
    // The letter after a style's own switches it off: 'G' is bold on and 'H' bold off, likewise
    // 'A' and 'B', 'C' and 'D'.
    const std::string code{kBbEsc, all ? static_cast<char>(on + 1) : on};
    return BbApplyFontValue(doc, 0, code);
}

// With 'O' or 'P' the value is a face or a height; with any other code, such as the 0 from
// BbToggleFontStyle, the value is itself the finished code string.
bool BbApplyFontValue(CVobbDoc& doc, char code, const std::string& value)
{
    if (!Editable(doc))
        return false;
    std::set<char> letters;
    CBbFontState state = CollectSelectionCodes(doc.sheet, doc.nEditPart, letters);
    std::string codes = value;
    if (code == 'O') {
        state.font.faceName = value;
        // The code string carries the letter alone; the face itself travels in state.font, as the
        // height does for 'P'.
        codes = std::string{kBbEsc, 'O'};
    } else if (code == 'P') {
        state.font.height = std::atoi(value.c_str());
        codes = std::string{kBbEsc, 'P'};
    }
    const CVobbData before = doc.sheet;
    doc.ApplyFontToSelection(codes, state.font, state.color);
    // Whether anything changed is judged by the cell texts, where the font codes are stored. If
    // they come out equal, the undo step just made is dropped, so undo never seems to do nothing.
    const bool changed = !(before.aCellText == doc.sheet.aCellText);
    if (!changed)
        doc.DropLastUndo();
    if (changed)
        doc.SetModified(true);
    return changed;
}

bool BbSetEditPart(CVobbDoc& doc, int id)
{
    const int part = id == bbcmd::kEditText ? 0 : id == bbcmd::kEditFetch ? 1 : id == bbcmd::kEditAudit ? 2 : 3;
    if (doc.nEditPart == part)
        return false;
    // Closed while nEditPart still names the part that was typed in, so later typing in the new
    // part starts a run of its own.
    doc.CloseTypingRun();
    doc.nEditPart = part;
    return true;
}

void BbTogglePrintOrder(CVobbDoc& doc, bool rows)
{
    bool& mine = rows ? doc.bRowsOneByOne : doc.bColumnsOneByOne;
    bool& other = rows ? doc.bColumnsOneByOne : doc.bRowsOneByOne;
    // Switching an order off leaves the other as it was, so both can be off but this function
    // never turns both on.
    mine = !mine;
    if (mine)
        other = false;
}

int BbZoomItem(int zoom)
{
    // Integer division rounds down: 110 gives 85 / 25 = 3, the item for 100. The clamp sends zooms
    // above 200 to item 7 and those below 25 to item 0.
    return std::clamp((zoom - 25) / 25, 0, 7);
}

bool BbSetZoom(CVobbDoc& doc, int item)
{
    CVobbData& s = doc.sheet;
    if (s.nRowNum <= 0 || s.nColNum <= 0 || item < 0 || item > 7)
        return false;
    const int zoom = 25 * (item + 1);
    if (zoom == s.nScrFact)
        return false;
    s.nScrFact = zoom;
    // Zooming works on a read-only report too, but is then not counted as a change. No undo step
    // is made in either case.
    if (!doc.bReadOnly)
        ++doc.changeCount[8];
    return true;
}

void BbInsertRowsColumns(CVobbDoc& doc, int column, int row, int columns, int rows)
{
    if (doc.bReadOnly || (columns <= 0 && rows <= 0))
        return;
    doc.RecordStructureStep(column, row, columns, rows);
    // Marks where this call's own entries begin, so that the merge below leaves earlier changes
    // alone.
    const std::size_t first = doc.layoutChanges.size();
    doc.InsertColumns(column, columns);
    doc.InsertRows(row, rows);
    // An empty sheet given only rows or only columns gets one of the other.
    if (doc.sheet.nColNum == 0 && doc.sheet.nRowNum > 0)
        doc.InsertColumns(0, 1);
    if (doc.sheet.nRowNum == 0 && doc.sheet.nColNum > 0)
        doc.InsertRows(0, 1);
    // One step is one structure change, so that undo takes back all of it.
    CBbLayoutChange merged;
    // Five rows put into an empty sheet leave one entry of 5 rows and one of the single added
    // column; they merge into rows 5, cols 1.
    for (std::size_t i = first; i < doc.layoutChanges.size(); ++i) {
        const CBbLayoutChange& ch = doc.layoutChanges[i];
        if (ch.cols != 0) {
            merged.col = ch.col;
            merged.cols += ch.cols;
        }
        if (ch.rows != 0) {
            merged.row = ch.row;
            merged.rows += ch.rows;
        }
    }
    doc.layoutChanges.resize(first);
    doc.layoutChanges.push_back(merged);
    doc.SetModified(true);
}

void BbDeleteRowsColumns(CVobbDoc& doc, int column, int row, int columns, int rows)
{
    if (doc.bReadOnly || (columns <= 0 && rows <= 0))
        return;
    // Negative counts mark a deletion, where an insertion passes positive ones. The step is
    // recorded while the rows and columns still exist.
    doc.RecordStructureStep(column, row, -columns, -rows);
    doc.DeleteRowsColumns(column, row, columns, rows);
    doc.SetModified(true);
}
