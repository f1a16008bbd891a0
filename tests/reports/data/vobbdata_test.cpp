/*
 * Checks CVobbData as a value: its defaults, pasting, the difference between two sheets, copying
 * and passwords. PasteText returns the overwritten texts in the same tab and newline form it
 * accepts, so pasting its result at the same corner is the undo. GetChangedCellsText gives that
 * form too, which lets a paste turn one sheet into another. Cells lie row by row in aCellText.
 */
#include "reports/data/vobbdata.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each text is the prefix, the row and the column, so row 9, column 1 holds "c91". Both indices
// must stay below 10 for the digits to be unambiguous.
CVobbData Sheet(int rows, int cols, const std::string& prefix = "c")
{
    CVobbData s = vo::test::BlankSheet(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            s.aCellText[static_cast<std::size_t>(c + r * cols)] =
                prefix + std::to_string(r) + std::to_string(c);
    return s;
}

TEST(VobbData, ANewSheetIsEmptyWithTheDefaultPage)
{
    const CVobbData s;
    EXPECT_EQ(s.nRowNum, 0);
    EXPECT_EQ(s.nColNum, 0);
    EXPECT_EQ(s.sCopyRight, "Vobb-> 1.0");
    ASSERT_EQ(s.aLineStyle.size(), 1u);
    EXPECT_EQ(s.aLineStyle[0], (std::pair<std::int32_t, std::int32_t>{1, 1}));
    EXPECT_EQ(s.aLineColor[0], (std::pair<std::int32_t, std::int32_t>{0xC0C0C0, 0xC0C0C0}));
    EXPECT_EQ(s.rectBound, (BbRect{200, 250, 200, 200}));
    EXPECT_EQ(s.rectStatic, (BbRect{1, 2, 1, 1}));
    EXPECT_EQ(s.sizePaper, (BbSize{2100, 2970}));
    EXPECT_EQ(s.nScrFact, 100);
    EXPECT_EQ(s.nLpFact, 100);
    EXPECT_TRUE(s.aCellText.empty());
    EXPECT_TRUE(s.HasConsistentSizes());
}

TEST(VobbData, PastingIsClippedToTheSheetAndItsUndoRestores)
{
    CVobbData s = Sheet(10, 4);
    const CVobbData before = s;
    // A 3 by 3 grid at the last row changes one row only.
    const std::string undo = s.PasteText("a\tb\tc\nd\te\tf\ng\th\ti", 1, 9);
    // The call takes the column before the row: 1, 9 is index 9 * 4 + 1 = 37. Grid rows two and
    // three would fall on rows 10 and 11 and are dropped.
    EXPECT_EQ(s.aCellText[9 * 4 + 1], "a");
    EXPECT_EQ(s.aCellText[9 * 4 + 3], "c");
    EXPECT_EQ(undo, "c91\tc92\tc93\n");
    s.PasteText(undo, 1, 9);
    EXPECT_TRUE(s.IsEqual(before));

    // Past the last column the row ends early, and a wide grid is cut there.
    const std::string cut = s.PasteText("x\ty\tz", 2, 0);
    // Column 2 of 4 leaves room for x and y only, so the undo text has two fields.
    EXPECT_EQ(cut, "c02\tc03\n");
    s.PasteText(cut, 2, 0);
    EXPECT_TRUE(s.IsEqual(before));

    // Column 4 and row 10 are one past the last index, so there is nothing to overwrite or undo.
    EXPECT_EQ(s.PasteText("x", 4, 0), "");
    EXPECT_EQ(s.PasteText("x", 0, 10), "");
}

TEST(VobbData, UnchangedCellsPasteAsTheMarkAndStayUntouched)
{
    CVobbData s = Sheet(2, 2);
    // \x03 leaves the cell, a text equal to the old one counts as unchanged,
    // and a short row clears the cells up to the grid's widest row.
    const std::string undo = s.PasteText("\x03\tc01\nnew", 0, 0);
    EXPECT_EQ(s.aCellText[0], "c00");
    EXPECT_EQ(s.aCellText[1], "c01");
    EXPECT_EQ(s.aCellText[2], "new");
    EXPECT_EQ(s.aCellText[3], "");
    EXPECT_EQ(undo, "\x03\t\x03\nc10\tc11\n");
}

TEST(VobbData, ChangedCellsGiveTheSmallestBlockOfTheOtherSheet)
{
    const CVobbData a = Sheet(4, 4);
    CVobbData b = a;
    b.aBackColor[0] = 0x123456; // formats do not count
    BbRect block{-1, -1, -1, -1};
    EXPECT_EQ(a.GetChangedCellsText(b, block), "");

    b.aCellText[1 * 4 + 1] = "甲";
    b.aCellText[2 * 4 + 2] = "乙";
    const std::string text = a.GetChangedCellsText(b, block);
    // The changes at B2 and C3 span columns 1 to 2 and rows 1 to 2. The other two corners are
    // unchanged and carry \x03, so a paste leaves them alone.
    EXPECT_EQ(block, (BbRect{1, 1, 2, 2}));
    EXPECT_EQ(text, "甲\t\x03\n\x03\t乙\n");
    // Applied to the first sheet as an undo text, it gives the second.
    CVobbData redo = a;
    redo.PasteText(text, block.left, block.top);
    EXPECT_EQ(redo.aCellText, b.aCellText);

    const CVobbData empty;
    EXPECT_EQ(a.GetChangedCellsText(empty, block), "");
}

TEST(VobbData, ACopyStaysAsItWasWhenTheSourceChanges)
{
    CVobbData source = vo::test::SampleSheet();
    const CVobbData copy = source;
    CVobbData assigned;
    assigned = source;
    // The edits hit texts, lines, variables and breaks, since a copy sharing one of these
    // containers would change along with the source.
    source.aCellText[0] = "改";
    source.aLineStyle[0] = {0, 0};
    source.varTable.SetAt(0, CFormulaVar("#q", "1", 4, ""));
    source.aColBreak.push_back(9);
    EXPECT_TRUE(copy.IsEqual(vo::test::SampleSheet()));
    EXPECT_TRUE(assigned.IsEqual(copy));
    EXPECT_FALSE(source.IsEqual(copy));
}

TEST(VobbData, CellTextPartsAreSeparatedByCode1)
{
    const std::string text = "标题\x01"
                             "kj(1)";
    EXPECT_EQ(CellTextPart(text, 0), "标题");
    EXPECT_EQ(CellTextPart(text, 1), "kj(1)");
    EXPECT_EQ(CellTextPart(text, 2), "");
    EXPECT_EQ(CellTextPart(text, 3), "");
    // The literals are split because \x takes every hex digit after it: \x01b would be one
    // character. Part 3 keeps further separators as text.
    EXPECT_EQ(CellTextPart("a\x01"
                           "b\x01"
                           "c\x01"
                           "d\x01"
                           "e",
                           3),
              "d\x01"
              "e");
}

TEST(VobbData, PasswordsAreComparedWholeAndAnEmptyOneLocksNothing)
{
    CVobbData s;
    EXPECT_TRUE(s.CheckWritePassword("任意"));
    s.sWritePsd = "密码1";
    s.sReadPsd = "Ab";
    EXPECT_TRUE(s.CheckWritePassword("密码1"));
    EXPECT_FALSE(s.CheckWritePassword("密码"));
    EXPECT_FALSE(s.CheckWritePassword("密码12"));
    EXPECT_FALSE(s.CheckReadPassword("ab"));
    EXPECT_TRUE(s.CheckReadPassword("Ab"));
}

} // namespace
