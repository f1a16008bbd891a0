/*
 * Drives a report document through its undo and redo lists without a window. The tests change the
 * sheet by typing, formatting, inserting rows or setting a font, then call ReplayUndo with true to
 * undo and false to redo, and compare the live sheet with the baseline or an earlier copy. Format
 * steps are encoded by hand, so the order is copy, change, encode, record. The last test turns
 * pixel sizes into stored widths and heights.
 */
#include "reports/document/bbformats.h"
#include "reports/document/vobbdoc.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

using vo::test::BlankSheet;

// A stored report of 3 x 3 with nothing to save.
struct StoredReport {
    CVobbDoc doc;
    StoredReport()
    {
        doc.nNo = 4;
        doc.sheet = BlankSheet(3, 3);
        // Copied only after the sheet is filled, since a report with all its steps undone must
        // match the baseline to count as unmodified.
        doc.baseline = doc.sheet;
    }
    void Click(int c, int r)
    {
        // Closing the run makes the next TypeText start a new undo step; without it, typing after
        // a move could join the step before.
        doc.CloseTypingRun();
        doc.sheet.nCurCol = c;
        doc.sheet.nCurRow = r;
        doc.sheet.nCaretPos = 0;
    }
    // Cells lie row by row and the 3 is the column count: column 1, row 1 is element 1 * 3 + 1 =
    // 4. Added rows do no harm, added columns would.
    const std::string& Text(int c, int r) { return doc.sheet.aCellText[static_cast<std::size_t>(r * 3 + c)]; }
};

TEST(ReportUndo, ATypingRunIsOneStepAndUndoingEverythingLeavesTheReportUnchanged)
{
    StoredReport r;
    r.Click(1, 1);
    for (const char* ch : {"收", "入", "1"})
        r.doc.TypeText(ch);
    EXPECT_EQ(r.Text(1, 1), "收入1");
    // The caret counts a Chinese character as two and a digit as one: 2 + 2 + 1 = 5, although the
    // UTF-8 text has 7 bytes.
    EXPECT_EQ(r.doc.sheet.nCaretPos, 5);
    r.Click(2, 2);
    r.doc.TypeText("x");
    ASSERT_EQ(r.doc.undoList.size(), 2u);
    EXPECT_TRUE(r.doc.IsReportModified());
    const auto counters = r.doc.changeCount;

    EXPECT_TRUE(r.doc.ReplayUndo(true));
    EXPECT_TRUE(r.doc.ReplayUndo(true));
    EXPECT_EQ(r.Text(1, 1), "");
    EXPECT_FALSE(r.doc.IsReportModified());
    EXPECT_FALSE(r.doc.ReplayUndo(true));
    EXPECT_TRUE(r.doc.ReplayUndo(false));
    EXPECT_TRUE(r.doc.ReplayUndo(false));
    EXPECT_EQ(r.Text(1, 1), "收入1");
    EXPECT_EQ(r.Text(2, 2), "x");
    EXPECT_EQ(r.doc.changeCount, counters);

    // A new step after an undo empties the redo list.
    r.doc.ReplayUndo(true);
    r.Click(0, 0);
    r.doc.DeleteText(1);
    EXPECT_TRUE(r.doc.redoList.empty());

    // Nothing moves for a read-only report.
    r.doc.bReadOnly = true;
    EXPECT_FALSE(r.doc.ReplayUndo(true));
}

TEST(ReportUndo, TheTwentyFirstStepDropsTheOldest)
{
    StoredReport r;
    for (int i = 0; i < 21; ++i) {
        // Click closes each run, so 21 letters give 21 steps. The list keeps 20, so the a typed at
        // i = 0 can no longer be undone and stays in the first cell.
        r.Click(i % 3, 0);
        r.doc.TypeText(std::string(1, static_cast<char>('a' + i)));
    }
    EXPECT_EQ(r.doc.undoList.size(), CVobbDoc::kUndoSteps);
    int undone = 0;
    while (r.doc.ReplayUndo(true))
        ++undone;
    EXPECT_EQ(undone, 20);
    EXPECT_EQ(r.Text(0, 0), "a"); // the first step is gone
}

TEST(ReportUndo, FormatStepsReplayInBothDirections)
{
    StoredReport r;
    CVobbData& s = r.doc.sheet;
    // Sizes.
    auto widths = s.aColWidth;
    auto heights = s.aRowHeight;
    s.nSelKind = 2;
    s.rectSel = {0, 0, 1, 2};
    // EncodeSizes needs the old arrays beside the changed sheet, so they are copied before this
    // call; a later copy would hold no difference to record.
    r.doc.SetSelectionSizes({0, 0, 1, 2}, 400, 90, true, true);
    CBbUndoRec sizes;
    ASSERT_TRUE(EncodeSizes(s, widths, heights, sizes));
    r.doc.RecordUndo(sizes, true, true, true);
    // Alignment.
    const CIntPairArray align = s.aAlign, from = s.aSpanFrom, to = s.aSpanTo;
    ASSERT_TRUE(SetSelectionAlignment(s, 6, 0, true, false));
    CBbUndoRec layout;
    ASSERT_TRUE(EncodeCellLayout(s, align, from, to, layout));
    r.doc.RecordUndo(layout, true, true, true);
    // Borders.
    const CIntPairArray styles = s.aLineStyle, colors = s.aLineColor;
    const auto backs = s.aBackColor;
    CBbBorderChange ch;
    ch.background = 255;
    ch.setBackground = true;
    ch.innerStyle = 2;
    ch.setInnerStyle = true;
    SetSelectionBorders(s, ch);
    CBbUndoRec borders;
    ASSERT_TRUE(EncodeBorders(s, styles, colors, backs, borders));
    r.doc.RecordUndo(borders, true, true, true);
    // Number formats.
    CBbUndoRec numbers;
    numbers.kind = CBbUndoRec::kNumberFormat;
    numbers.text = SetSelectionNumberFormat(s, 0, 4);
    r.doc.RecordUndo(numbers, true, true, true);
    const CVobbData changed = s;
    EXPECT_EQ(r.doc.changeCount[4] + r.doc.changeCount[5] + r.doc.changeCount[6] + r.doc.changeCount[7], 4);

    while (r.doc.ReplayUndo(true)) {
    }
    EXPECT_TRUE(s.aColWidth == r.doc.baseline.aColWidth && s.aRowHeight == r.doc.baseline.aRowHeight);
    EXPECT_EQ(s.aAlign, r.doc.baseline.aAlign);
    EXPECT_EQ(s.aSpanTo, r.doc.baseline.aSpanTo);
    EXPECT_EQ(s.aLineStyle, r.doc.baseline.aLineStyle);
    EXPECT_EQ(s.aBackColor, r.doc.baseline.aBackColor);
    EXPECT_EQ(s.aNumFormat, r.doc.baseline.aNumFormat);
    EXPECT_FALSE(r.doc.HasCountedChanges());
    while (r.doc.ReplayUndo(false)) {
    }
    EXPECT_TRUE(s.IsEqual(changed) || (s.aAlign == changed.aAlign && s.aNumFormat == changed.aNumFormat &&
                                       s.aLineStyle == changed.aLineStyle && s.aColWidth == changed.aColWidth));

    // A number-format step whose reverse comes out empty is dropped on redo.
    CBbUndoRec empty;
    empty.kind = CBbUndoRec::kNumberFormat;
    empty.text = SetSelectionNumberFormat(s, 0, 4); // already so
    EXPECT_EQ(empty.text, "");
}

TEST(ReportUndo, UndoingARowInsertionAfterASaveDeletesItFromTheSubTablesAgain)
{
    StoredReport r;
    r.doc.sheet.aCellText[0] = "首";
    r.doc.RecordStructureStep(0, 1, 0, 2);
    r.doc.InsertRows(1, 2);
    EXPECT_EQ(r.doc.sheet.nRowNum, 5);
    r.doc.layoutChanges.clear(); // as a save does
    ASSERT_TRUE(r.doc.ReplayUndo(true));
    EXPECT_EQ(r.doc.sheet.nRowNum, 3);
    ASSERT_EQ(r.doc.layoutChanges.size(), 1u);
    // The save emptied the list, so the undo has to log its own reverse, the same entry with -2
    // for 2, or the stored sub-tables would keep the two rows.
    EXPECT_EQ(r.doc.layoutChanges[0], (CBbLayoutChange{0, 1, 0, -2}));
    ASSERT_TRUE(r.doc.ReplayUndo(false));
    EXPECT_EQ(r.doc.sheet.nRowNum, 5);
    EXPECT_EQ(r.doc.layoutChanges.back(), (CBbLayoutChange{0, 1, 0, 2}));
    EXPECT_EQ(r.doc.undoSheets.size(), 1u);
    EXPECT_FALSE(r.doc.HasCountedChanges()); // structure steps move no counter
}

TEST(ReportUndo, AFontGivenToARangeIsOneStep)
{
    StoredReport r;
    r.doc.sheet.aCellText[0] = "甲";
    r.doc.sheet.aCellText[4] = "乙";
    r.doc.sheet.nSelKind = 2;
    // The corners are given in reverse, from column 1, row 1 back to column 0, row 0, so the range
    // has to be put in order first.
    r.doc.sheet.rectSel = {1, 1, 0, 0};
    VoLogFont font;
    EXPECT_TRUE(r.doc.ApplyFontToSelection("\x1bG", font, 0));
    EXPECT_EQ(r.Text(0, 0), "\x1bG甲");
    EXPECT_EQ(r.Text(1, 1), "\x1bG乙");
    ASSERT_TRUE(r.doc.ReplayUndo(true));
    EXPECT_EQ(r.Text(0, 0), "甲");
    EXPECT_EQ(r.Text(1, 1), "乙");
    EXPECT_FALSE(r.doc.HasCountedChanges());
}

TEST(ReportSizes, PixelsBecomeTenthsOfAMillimetreAtTheZoom)
{
    CVobbDoc doc;
    doc.sheet = BlankSheet(3, 3);
    doc.sheet.nScrFact = 100;
    doc.SetColumnWidthPixels(5, 100); // grows the array
    // The result fits 38 pixels to 100 units at zoom 100: 100 * 100 / 38 = 263.2, kept as 263.
    // Zoom 200 halves it to 131.6, and the 131 below shows that the fraction is dropped, not
    // rounded.
    EXPECT_EQ(doc.sheet.aColWidth[5], 263);
    doc.sheet.nScrFact = 200;
    doc.SetRowHeightPixels(0, 100);
    EXPECT_EQ(doc.sheet.aRowHeight[0], 131);

    doc.sheet.nSelKind = 2;
    doc.sheet.rectSel = {0, 2, 2, 0}; // every row
    doc.ResizeSelectedLines(1, -1, 76); // a selected column header
    EXPECT_EQ(doc.sheet.aColWidth[0], 100);
    EXPECT_EQ(doc.sheet.aColWidth[2], 100);
    doc.sheet.rectSel = {0, 0, 2, 1};
    // Row 2 is outside the selection now, so column 1 is not selected as a whole. At zoom 200, 38
    // pixels would make 50, but the width stays 100.
    doc.ResizeSelectedLines(1, -1, 38); // not selected: nothing
    EXPECT_EQ(doc.sheet.aColWidth[1], 100);
    std::pair<int, int> size;
    std::pair<bool, bool> same;
    EXPECT_EQ(doc.GetSelectionSizes(size, same), (BbRect{0, 0, 2, 1}));
    EXPECT_EQ(size.first, 100);
    EXPECT_TRUE(same.first);
    EXPECT_FALSE(same.second);
}

} // namespace
