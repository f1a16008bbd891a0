/*
 * Exercises the report grid's commands directly on a CVobbDoc: when each is enabled or checked,
 * and what it does to the sheet. The tests build a small document, put it in a given state or
 * selection, call a command and read cell text, formats or counts back. For commands that apply a
 * format, edit part or zoom, the result tells whether anything changed, while undoList and
 * layoutChanges show what was recorded. Within a test the order of calls matters, because later
 * calls work on the document the earlier ones left.
 */
#include "reports/document/bbcells.h"
#include "reports/document/vobbdoc.h"
#include "reports/grid/bbcommands.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

// Makes r the selected block and moves the current cell to its top-left corner. The right and
// bottom of r are inclusive: {0, 0, 1, 0} takes in both cells of a sheet with one row and two
// columns.
void Select(CVobbData& s, BbRect r)
{
    s.nSelKind = 2;
    s.rectSel = r;
    s.nCurCol = r.left;
    s.nCurRow = r.top;
}

// Gives the font weight in force behind the last visible character, found by running the codes
// over the whole visible length. It reads the part being edited, so changing nEditPart changes
// which text is examined.
int WeightAtEnd(const CVobbDoc& doc, int c, int r)
{
    const std::string text = GetCellShownText(doc.sheet, c, r, doc.nEditPart, true, false);
    return ParseCodes(text, VisibleLength(text)).font.weight;
}

TEST(ReportCommands, EnableRulesAndChecksFollowTheReportsState)
{
    // One document state. The setter runs on a fresh document with a blank 3 x 3 sheet, so it
    // names just what differs from that.
    struct State {
        const char* name;
        void (*set)(CVobbDoc&);
    };
    const State states[] = {
        {"empty", [](CVobbDoc& d) { d.sheet = CVobbData(); }},
        {"parent file", [](CVobbDoc& d) { d.bInDatabase = false; }},
        {"read-only", [](CVobbDoc& d) { d.bInDatabase = false; d.bReadOnly = true; }},
        {"sub-table file", [](CVobbDoc& d) { d.bInDatabase = false; d.bSubTable = true; d.nEditPart = 3; }},
        {"fetch part", [](CVobbDoc& d) { d.bInDatabase = false; d.bSubTable = true; d.nEditPart = 1; }},
        {"audit part", [](CVobbDoc& d) { d.bInDatabase = false; d.bSubTable = true; d.nEditPart = 2; }},
        {"year file, no number", [](CVobbDoc& d) { d.bSubTable = true; d.nNo = 0; d.sSubNo = "01"; }},
        {"year file sub-table", [](CVobbDoc& d) { d.bSubTable = true; d.nNo = 3; d.sSubNo = "01"; }},
    };
    struct Row {
        int id;
        // Character i belongs to states[i], so each string needs exactly as many characters as
        // there are states, in the same order. In "-e-eeeee" for kFont, positions 0 and 2 say that
        // it is disabled for the empty and the read-only report.
        const char* expected; // per state: '-' disabled, 'e' enabled, 'c' enabled and checked
    };
    // The checked edit command follows nEditPart: 3 checks kEditSubText, 1 kEditFetch and 2
    // kEditAudit. Calculating is off in the audit part and auditing is off in the fetch part,
    // while kSum works in both. With bSubTable set but nNo at 0, all three are off.
    const Row rows[] = {
        {bbcmd::kPrint, "-eeeeeee"},          {bbcmd::kSizes, "-eeeeeee"},
        {bbcmd::kFont, "-e-eeeee"},           {bbcmd::kLineFirst, "-e-eeeee"},
        {bbcmd::kRemoveBorders, "-e-eeeee"},  {bbcmd::kInsertRowsColumns, "ee-eeeee"},
        {bbcmd::kEditText, "ccceeecc"},       {bbcmd::kEditSubText, "---ceeee"},
        {bbcmd::kEditFetch, "-eeeceee"},      {bbcmd::kEditAudit, "-eeeecee"},
        {bbcmd::kCalculate, "---ee--e"},      {bbcmd::kAudit, "---e-e-e"},
        {bbcmd::kSum, "---eee-e"},            {bbcmd::kCalculator, "eeeeeeee"},
        {bbcmd::kPrintRows, "eeeeeeee"},      {bbcmd::kAlignLeft, "cccccccc"},
        {bbcmd::kVerticalCentre, "cccccccc"}, {bbcmd::kCentreAcrossRows, "eeeeeeee"},
    };
    for (std::size_t i = 0; i < std::size(states); ++i) {
        CVobbDoc doc;
        doc.sheet = vo::test::BlankSheet(3, 3);
        states[i].set(doc);
        for (const Row& row : rows) {
            const char want = row.expected[i];
            // A new rule for each command keeps a flag set for one row from showing up in the
            // next.
            CBbCommandRule rule;
            ASSERT_TRUE(BbCommandRule(doc, row.id, rule)) << row.id;
            // Disabled wins over checked, so a '-' says nothing about the check flag.
            const char got = !rule.enabled ? '-' : rule.check ? 'c' : 'e';
            EXPECT_EQ(got, want) << states[i].name << " command " << row.id;
        }
    }
    CBbCommandRule rule;
    // An unknown id is reported through the return value, which tells it apart from a command that
    // is known but disabled.
    EXPECT_FALSE(BbCommandRule(CVobbDoc(), 12345, rule));
}

TEST(ReportCommands, InsertingStopsAtTheSheetsLimits)
{
    // Both counts must be below their limits, 900 rows and 60 columns. At 899 x 59 one more of
    // each still fits; reaching either limit disables the command, even with room left in the
    // other direction.
    const std::tuple<int, int, bool> cases[] = {{899, 59, true}, {900, 59, false}, {899, 60, false}, {0, 0, true}};
    for (const auto& [rows, cols, enabled] : cases) {
        CVobbDoc doc;
        doc.sheet.nRowNum = rows;
        doc.sheet.nColNum = cols;
        CBbCommandRule rule;
        BbCommandRule(doc, bbcmd::kInsertRowsColumns, rule);
        EXPECT_EQ(rule.enabled, enabled) << rows << " x " << cols;
    }
}

// One plain cell is enough to make the first toggle set bold everywhere, although the current cell
// is bold already. Only when the whole selection is bold does the toggle return it to normal.
TEST(ReportCommands, BoldTurnsAMixedSelectionBoldThenNormalWithOneStepEach)
{
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.sheet = vo::test::BlankSheet(1, 2, "x");
    doc.sheet.aCellText[0] = "\x1bGx";
    Select(doc.sheet, {0, 0, 1, 0});
    ASSERT_TRUE(BbToggleFontStyle(doc, 'G'));
    EXPECT_EQ(WeightAtEnd(doc, 0, 0), 700);
    EXPECT_EQ(WeightAtEnd(doc, 1, 0), 700);
    EXPECT_EQ(doc.bBold, 1);
    // Both cells share a single undo record, so one undo takes back the whole toggle.
    EXPECT_EQ(doc.undoList.size(), 1u);
    ASSERT_TRUE(BbToggleFontStyle(doc, 'G'));
    EXPECT_EQ(WeightAtEnd(doc, 0, 0), 400);
    EXPECT_EQ(WeightAtEnd(doc, 1, 0), 400);
    EXPECT_EQ(doc.bBold, 0);
    // True undoes and false redoes. This takes back the second toggle only, so the weight returns
    // to 700 and not to the first mixed state.
    ASSERT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(WeightAtEnd(doc, 1, 0), 700);
}

TEST(ReportCommands, BoldWithNoCharactersSelectedStartsAtTheCaret)
{
    // A current cell with nothing selected in it takes the new weight at
    // the caret: what is typed there is bold, the text before stays as it was.
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.sheet = vo::test::BlankSheet(1, 1, "ab");
    doc.sheet.nSelKind = 0;
    // Caret and both selection ends at 2 make an empty selection behind "ab".
    doc.sheet.nCaretPos = doc.sheet.nSelFrom = doc.sheet.nSelTo = 2;
    ASSERT_TRUE(BbToggleFontStyle(doc, 'G'));
    EXPECT_EQ(doc.bBold, 1);
    const std::string before = GetCellShownText(doc.sheet, 0, 0, doc.nEditPart, true, false);
    // Position 1 lies between "a" and "b", ahead of the place where the new weight begins.
    EXPECT_EQ(ParseCodes(before, 1).font.weight, 400);
    doc.TypeText("c");
    const std::string after = GetCellShownText(doc.sheet, 0, 0, doc.nEditPart, true, false);
    EXPECT_EQ(StripCodes(after), "abc");
    EXPECT_EQ(ParseCodes(after, 1).font.weight, 400);
    EXPECT_EQ(WeightAtEnd(doc, 0, 0), 700);
}

TEST(ReportCommands, LinePresetsAndAlignmentsChangeTheSelectionAsOneStep)
{
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.sheet = vo::test::BlankSheet(3, 3);
    Select(doc.sheet, {1, 1, 1, 1});
    // Kind 0 drops the block that Select made, leaving the current cell (1, 1) as the target.
    doc.sheet.nSelKind = 0;
    ASSERT_TRUE(BbApplyBorders(doc, BbLinePreset(0)));
    CBbCellFormat f = GetCellFormat(doc.sheet, 1, 1);
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(f.styles[e], 2) << e;
    EXPECT_EQ(doc.undoList.back().kind, CBbUndoRec::kBorders);

    // 33354 takes the inner lines away too.
    Select(doc.sheet, {0, 0, 2, 2});
    // Preset 2 has to change something here, and preset 8 must then clear what both earlier
    // presets drew. Within a 3 x 3 block, all four edges of the centre cell are inner lines, so
    // reading that cell shows whether they went.
    ASSERT_TRUE(BbApplyBorders(doc, BbLinePreset(2)));
    ASSERT_TRUE(BbApplyBorders(doc, BbLinePreset(8)));
    f = GetCellFormat(doc.sheet, 1, 1);
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(f.styles[e], 0) << e;
    EXPECT_FALSE(BbApplyBorders(doc, BbLinePreset(8))); // nothing left to change: no step
    const std::size_t steps = doc.undoList.size();

    // Left is the default: nothing changes and no step is made; right is one step.
    EXPECT_FALSE(BbApplyAlignmentCode(doc, BbAlignmentCode(bbcmd::kAlignLeft)));
    EXPECT_EQ(doc.undoList.size(), steps);
    ASSERT_TRUE(BbApplyAlignmentCode(doc, BbAlignmentCode(bbcmd::kAlignRight)));
    EXPECT_EQ(doc.undoList.size(), steps + 1);
    EXPECT_EQ(doc.undoList.back().kind, CBbUndoRec::kCellLayout);
    // Cell (2, 2) is the far corner of the block, so the change has reached the whole selection
    // and not just the current cell. In align, first is horizontal and second vertical.
    EXPECT_EQ(GetCellFormat(doc.sheet, 2, 2).align.first, 1);
    EXPECT_EQ(doc.nHorzAlign, 1);
    ASSERT_TRUE(BbApplyAlignmentCode(doc, BbAlignmentCode(bbcmd::kTopAcrossRows)));
    EXPECT_EQ(GetCellFormat(doc.sheet, 2, 2).align.second, 2);
    // Undo takes back the vertical alignment alone, as it was a step of its own.
    ASSERT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(GetCellFormat(doc.sheet, 2, 2).align.second, 0);

    // Applying the same format a second time returns false, like the borders and alignments above.
    ASSERT_TRUE(BbApplyNumberFormat(doc, 3, 3));
    EXPECT_EQ(doc.undoList.back().kind, CBbUndoRec::kNumberFormat);
    EXPECT_FALSE(BbApplyNumberFormat(doc, 3, 3));
}

TEST(ReportCommands, InsertingRowsAndColumnsIsOneStepAndOneStructureChange)
{
    CVobbDoc doc;
    doc.sheet = vo::test::BlankSheet(3, 2, "x");
    // A position beyond the end appends.
    BbInsertRowsColumns(doc, 1, 99, 2, 4);
    // The arguments are column, row, columns and rows, so three rows become 3 + 4 = 7 and two
    // columns 2 + 2 = 4.
    EXPECT_EQ(doc.sheet.nRowNum, 7);
    EXPECT_EQ(doc.sheet.nColNum, 4);
    // The recorded change holds the row really used, 3, and not the 99 passed in. Rows and columns
    // inserted together make one entry.
    ASSERT_EQ(doc.layoutChanges.size(), 1u);
    EXPECT_EQ(doc.layoutChanges[0].col, 1);
    EXPECT_EQ(doc.layoutChanges[0].row, 3);
    EXPECT_EQ(doc.layoutChanges[0].cols, 2);
    EXPECT_EQ(doc.layoutChanges[0].rows, 4);
    ASSERT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(doc.sheet.nRowNum, 3);
    EXPECT_EQ(doc.sheet.nColNum, 2);
    EXPECT_TRUE(doc.layoutChanges.empty()); // nothing left to carry into the sub-tables
    // Redo must bring back the layout change as well as the size.
    ASSERT_TRUE(doc.ReplayUndo(false));
    EXPECT_EQ(doc.sheet.nRowNum, 7);
    EXPECT_EQ(doc.layoutChanges.size(), 1u);
    // Takes one column and two rows from the top-left corner: 7 - 2 = 5 rows and 4 - 1 = 3 columns
    // remain.
    BbDeleteRowsColumns(doc, 0, 0, 1, 2);
    EXPECT_EQ(doc.sheet.nRowNum, 5);
    EXPECT_EQ(doc.sheet.nColNum, 3);
    EXPECT_EQ(doc.undoList.back().kind, CBbUndoRec::kStructure);
}

TEST(ReportCommands, EditPartsPrintOrderAndZoom)
{
    CVobbDoc doc;
    doc.sheet = vo::test::BlankSheet(2, 2);
    // The text part is already being edited, so nothing changes and the result is false.
    EXPECT_FALSE(BbSetEditPart(doc, bbcmd::kEditText));
    EXPECT_TRUE(BbSetEditPart(doc, bbcmd::kEditFetch));
    EXPECT_EQ(doc.nEditPart, 1);
    EXPECT_TRUE(BbSetEditPart(doc, bbcmd::kEditAudit));
    EXPECT_EQ(doc.nEditPart, 2);
    EXPECT_TRUE(BbSetEditPart(doc, bbcmd::kEditSubText));
    EXPECT_EQ(doc.nEditPart, 3);

    // The two print orders exclude each other: choosing columns clears rows, and choosing columns
    // again clears both.
    BbTogglePrintOrder(doc, true);
    EXPECT_TRUE(doc.bRowsOneByOne);
    BbTogglePrintOrder(doc, false);
    EXPECT_TRUE(doc.bColumnsOneByOne);
    EXPECT_FALSE(doc.bRowsOneByOne);
    BbTogglePrintOrder(doc, false);
    EXPECT_FALSE(doc.bColumnsOneByOne || doc.bRowsOneByOne);

    EXPECT_EQ(BbZoomItem(60), 1);
    EXPECT_EQ(BbZoomItem(100), 3);
    EXPECT_FALSE(BbSetZoom(doc, 3)); // the zoom in use
    // The edit part and print order switched above do not count as changes to the report; a new
    // zoom does.
    EXPECT_FALSE(doc.HasCountedChanges());
    EXPECT_TRUE(BbSetZoom(doc, 0));
    EXPECT_EQ(doc.sheet.nScrFact, 25);
    EXPECT_TRUE(doc.HasCountedChanges());
    // A report without cells refuses the zoom.
    CVobbDoc empty;
    EXPECT_FALSE(BbSetZoom(empty, 0));
}

} // namespace
