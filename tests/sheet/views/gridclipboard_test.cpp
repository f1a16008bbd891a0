#include "foundation/helper.h"
#include "sheet/views/gridclipboard.h"
#include "tests/sheet/editgrid.h"

#include <gtest/gtest.h>

namespace {

using vo::test::EditGrid;

TEST(GridClipboard, CellsAreJoinedByTabsAndEveryRowEndsInALineFeed)
{
    EXPECT_EQ(MakeGridText({{"a", "b", "c"}, {"d", "e", "f"}}), "a\tb\tc\nd\te\tf\n");
    EXPECT_EQ(MakeGridText({{"现金", "", "1,200.50"}, {"", "", ""}}), "现金\t\t1,200.50\n\t\t\n");
    EXPECT_EQ(MakeGridText({}), "");
}

TEST(GridClipboard, ARangeCopiedAndPastedElsewhereComesBackCellForCell)
{
    EditGrid grid(6);
    grid.body[0] = {"现金", "1200.50", ""};
    grid.body[1] = {"", "", "备注"};
    grid.body[2] = {"", "", ""}; // a trailing row of empty cells
    grid.Select(0, 0, 2, 2);
    ASSERT_TRUE(grid.OnCopy());
    EXPECT_EQ(grid.clipboard, "现金\t1200.50\t\n\t\t备注\n\t\t\n");
    int rows = 0, cols = 0;
    CHelper().GetTextGridSize(grid.clipboard, rows, cols);
    EXPECT_EQ(std::make_pair(rows, cols), std::make_pair(3, 3));
    EXPECT_EQ(EditGrid::GetClipboardField(grid.clipboard, 1, 2), "备注");
    EXPECT_EQ(EditGrid::GetClipboardField(grid.clipboard, 3, 0), "");

    // Pasted as new rows at the first column of a sheet as wide as the block.
    grid.body[3] = {"甲", "1", "乙"};
    grid.MoveToCell(3, 0, 0, "TEXT", 0, 0, true);
    grid.OnPaste();
    EXPECT_EQ(grid.m_nBodyRows, 9);
    EXPECT_EQ(grid.body[3], (std::vector<std::string>{"现金", "1200.50", ""}));
    EXPECT_EQ(grid.body[4], (std::vector<std::string>{"", "", "备注"}));
    EXPECT_EQ(grid.body[5], (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(grid.body[6], (std::vector<std::string>{"甲", "1", "乙"}));
    EXPECT_EQ(grid.m_nRow, 6);
    // A pasted block is not undone cell by cell.
    EXPECT_FALSE(grid.m_undo.CanUndo());
}

TEST(GridClipboard, ABlockPastedRightOfTheFirstColumnOverwritesClippedToTheSheet)
{
    EditGrid grid(3);
    grid.clipboard = "1\t二\t三\n4\t五\t六\n";
    grid.MoveToCell(2, 1, 0, "TEXT", 0, 0, true);
    grid.OnPaste();
    EXPECT_EQ(grid.m_nBodyRows, 3);
    // The number column refuses nothing that is a number; the rest is cut off.
    EXPECT_EQ(grid.body[2], (std::vector<std::string>{"", "1", "二"}));
    // A text that does not fit its cell's type is left out, the rest still pasted.
    grid.clipboard = "x\ty\n";
    grid.MoveToCell(0, 1, 0, "TEXT", 0, 0, true);
    grid.OnPaste();
    EXPECT_EQ(grid.body[0], (std::vector<std::string>{"", "", "y"}));
    // A carriage return belongs to its cell.
    grid.clipboard = "a\r\nb\r\n";
    grid.MoveToCell(0, 2, 0, "TEXT", 0, 0, true);
    grid.OnPaste();
    EXPECT_EQ(grid.Cell(0, 2), "a\r");
}

TEST(GridClipboard, SelectedTextIsCopiedAndCutByCharacters)
{
    EditGrid grid;
    grid.body[0][2] = "甲ABCDEFG";
    grid.SelectText(0, 2, 3, 6);
    ASSERT_TRUE(grid.OnCopy());
    EXPECT_EQ(grid.clipboard, "CDE");
    grid.OnCut();
    EXPECT_EQ(grid.Cell(0, 2), "甲ABFG");
    EXPECT_EQ(grid.m_nCaret, 3);
    // Without a selection nothing is copied.
    grid.clipboard.clear();
    EXPECT_FALSE(grid.OnCopy());
    EXPECT_TRUE(grid.clipboard.empty());
}

TEST(GridClipboard, TheCalculatorExpressionTakesTheNumbersOfTheTexts)
{
    EXPECT_EQ(SumExpression({"1,200.50", "", "abc", "-3"}), "1200.50+-3");
    EXPECT_EQ(SumExpression({" 1 000 ", "2"}), "1000+2");
    EXPECT_EQ(SumExpression({"", "现金"}), "");
}

} // namespace
