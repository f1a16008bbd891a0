/*
 * Checks changes of alignment, number format and borders over the selected cells. The selection or
 * the current cell sets the target, a setter changes the sheet's per-cell tables, and the result
 * is read back. A span is stored in every cell it covers, as a code with a first and last index,
 * so changing one cell must also reset the others. Number formats travel as text, and applying
 * such a text returns the one that reverses it.
 */
#include "reports/document/bbformats.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

using vo::test::BlankSheet;
using Pair = std::pair<std::int32_t, std::int32_t>;

// Takes the column before the row, like GetCellFormat.
std::size_t Cell(const CVobbData& s, int c, int r)
{
    return static_cast<std::size_t>(r * s.nColNum + c);
}

// A call without further areas empties aSelBlocks, so blocks of an earlier selection do not
// linger.
void SelectRange(CVobbData& s, BbRect range, std::vector<BbRect> further = {})
{
    s.nSelKind = 2;
    s.rectSel = range;
    s.aSelBlocks = std::move(further);
}

TEST(ReportFormats, ASingleCellNeverSpansAndLeavingASpanDissolvesItWhole)
{
    CVobbData s = BlankSheet(3, 4);
    s.nCurCol = 1;
    // The two flags choose the direction to set, here the horizontal one alone. One cell has
    // nothing to span, so code 6 is stored as 2, and asking for 6 again finds 2 in place and
    // reports no change.
    EXPECT_TRUE(SetSelectionAlignment(s, 6, 0, true, false));
    EXPECT_EQ(s.aAlign[Cell(s, 1, 0)], (Pair{2, 0}));
    EXPECT_FALSE(SetSelectionAlignment(s, 6, 0, true, false)); // nothing changes

    // Columns B to D of row 1 span; one cell of it becomes 居左.
    SelectRange(s, {3, 0, 1, 0});
    // The corners run from right to left, yet the stored span goes from 1 to 3.
    ASSERT_TRUE(SetSelectionAlignment(s, 6, 0, true, false));
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(s.aAlign[Cell(s, c, 0)].first, 6);
        EXPECT_EQ(s.aSpanFrom[Cell(s, c, 0)].first, 1);
        EXPECT_EQ(s.aSpanTo[Cell(s, c, 0)].first, 3);
    }
    s.nSelKind = 0;
    s.nCurCol = 2;
    // Only C1 is addressed, but B1 and D1 would still point at a span that no longer exists, so
    // their codes and indices are cleared too.
    ASSERT_TRUE(SetSelectionAlignment(s, 0, 0, true, false));
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(s.aAlign[Cell(s, c, 0)].first, 0) << c;
        EXPECT_EQ(s.aSpanFrom[Cell(s, c, 0)].first, 0) << c;
        EXPECT_EQ(s.aSpanTo[Cell(s, c, 0)].first, 0) << c;
    }

    // A span code with two areas selected changes nothing.
    const CVobbData before = s;
    SelectRange(s, {0, 0, 0, 1}, {{2, 0, 2, 1}});
    EXPECT_FALSE(SetSelectionAlignment(s, 4, 0, true, false));
    EXPECT_EQ(s.aAlign, before.aAlign);
    EXPECT_TRUE(GetSelectionAlignment(s).severalAreas);
}

TEST(ReportFormats, AVerticalSpanIsDissolvedWhenPartOfItIsAlignedAgain)
{
    CVobbData s = BlankSheet(3, 2);
    SelectRange(s, {0, 0, 0, 2});
    ASSERT_TRUE(SetSelectionAlignment(s, 0, 4, false, true));
    EXPECT_EQ(s.aSpanTo[Cell(s, 0, 2)].second, 2);
    const CBbAlignmentState spanned = GetSelectionAlignment(s);
    EXPECT_EQ(spanned.vertical, 4);
    EXPECT_TRUE(spanned.sameVertical);
    s.nSelKind = 0;
    s.nCurRow = 1;
    ASSERT_TRUE(SetSelectionAlignment(s, 0, 2, false, true));
    EXPECT_EQ(s.aAlign[Cell(s, 0, 1)].second, 2);
    for (int r : {0, 2}) {
        EXPECT_EQ(s.aAlign[Cell(s, 0, r)].second, 0) << r;
        EXPECT_EQ(s.aSpanTo[Cell(s, 0, r)].second, 0) << r;
    }
}

TEST(ReportFormats, NumberFormatsGiveAnUndoTextThatApplyingReverses)
{
    CVobbData s = BlankSheet(2, 2);
    s.aNumFormat[Cell(s, 1, 1)] = {0, 4};
    SelectRange(s, {0, 0, 1, 1});
    bool same = true;
    GetSelectionNumberFormat(s, same);
    EXPECT_FALSE(same);
    const std::string undo = SetSelectionNumberFormat(s, -1, 0);
    // A line holds the two cell indices and the pair the cell had before: 1 1 0 4 says that B2 had
    // {0, 4}.
    EXPECT_EQ(undo, "0 0 2 2\n1 0 2 2\n0 1 2 2\n1 1 0 4\n");
    EXPECT_EQ(SetSelectionNumberFormat(s, -1, 0), "");
    GetSelectionNumberFormat(s, same);
    EXPECT_TRUE(same);
    // The cells get the pairs from the text, and the returned text holds the ones replaced, so
    // undo and redo can alternate.
    const std::string redo = ApplyNumberFormatText(s, undo);
    EXPECT_EQ(s.aNumFormat[Cell(s, 1, 1)], (Pair{0, 4}));
    EXPECT_EQ(s.aNumFormat[Cell(s, 0, 0)], (Pair{2, 2}));
    EXPECT_EQ(ApplyNumberFormatText(s, redo), undo);
    EXPECT_EQ(s.aNumFormat[Cell(s, 1, 1)], (Pair{-1, 0}));
    // Lines naming cells outside the sheet are passed over.
    EXPECT_EQ(ApplyNumberFormatText(s, "5 5 1 1\nx\n"), "");
}

} // namespace

namespace {

TEST(ReportFormats, BordersGoToTheEdgesAndInnerLinesOfTheRange)
{
    CVobbData s = vo::test::BlankSheet(3, 3);
    SelectRange(s, {0, 0, 1, 1});
    CBbBorderChange change;
    for (int e = 0; e < 4; ++e) {
        change.styles[e] = 2;
        change.setStyles[e] = true;
    }
    change.innerStyle = 3;
    change.setInnerStyle = true;
    change.colors[2] = 0x0000FF;
    change.setColors[2] = true;
    change.background = 0x00FFFF;
    change.setBackground = true;
    SetSelectionBorders(s, change);
    const CBbCellFormat a1 = GetCellFormat(s, 0, 0);
    // The order is left, top, right, bottom. A1 is the top left of the range, so its first two
    // sides take the edge style 2 and the others the inner style 3; for B2 it is the reverse.
    EXPECT_EQ(std::vector<int>(a1.styles, a1.styles + 4), (std::vector<int>{2, 2, 3, 3}));
    const CBbCellFormat b2 = GetCellFormat(s, 1, 1);
    EXPECT_EQ(std::vector<int>(b2.styles, b2.styles + 4), (std::vector<int>{3, 3, 2, 2}));
    EXPECT_EQ(b2.colors[2], 0x0000FF);
    EXPECT_EQ(b2.background, 0x00FFFF);
    // Outside the range nothing changed but the edges it shares.
    const CBbCellFormat c3 = GetCellFormat(s, 2, 2);
    // C3 meets the range at a corner point only and shares no line with it.
    EXPECT_EQ(std::vector<int>(c3.styles, c3.styles + 4), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(c3.background, 0xFFFFFF);
    EXPECT_EQ(GetCellFormat(s, 2, 0).styles[0], 2); // the range's right edge is its left edge

    // Several areas: nothing.
    const CVobbData before = s;
    SelectRange(s, {0, 0, 0, 0}, {{2, 2, 2, 2}});
    SetSelectionBorders(s, change);
    EXPECT_EQ(s.aLineStyle, before.aLineStyle);
}

} // namespace
