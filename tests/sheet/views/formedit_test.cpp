#include "platform/fw/commands.h"
#include "tests/sheet/editgrid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vo::test::EditGrid;
namespace cmd = vo::fw::cmd;

TEST(FormEdit, TypingStoresEachCharacterAsOneEditAndTurnsTheFullStopOfANumberIntoAPoint)
{
    EditGrid grid;
    grid.MoveToCell(0, 1, 0, "TEXT", 0, 0, true);
    for (const char* digit : {"1", "2", "3"})
        grid.Type(digit);
    EXPECT_EQ(grid.Cell(0, 1), "123");
    EXPECT_EQ(grid.m_undo.UndoList().size(), 3u);
    grid.Type("。");
    grid.Type("5");
    EXPECT_EQ(grid.Cell(0, 1), "123.5");
    // A letter is refused by the number cell and recorded nowhere.
    grid.Type("x");
    EXPECT_EQ(grid.Cell(0, 1), "123.5");
    EXPECT_EQ(grid.m_undo.UndoList().size(), 5u);
    EXPECT_EQ(grid.m_bModified, 1);
    // "。" stays a character in a text cell.
    grid.MoveToCell(0, 2, 0, "TEXT", 0, 0, true);
    grid.Type("。");
    EXPECT_EQ(grid.Cell(0, 2), "。");
}

TEST(FormEdit, TheCaretCountsCharactersAndTheLimitCountsGbkBytes)
{
    EditGrid grid;
    grid.MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    // An input method commits a whole word as one insertion.
    grid.Type("会计凭证");
    EXPECT_EQ(grid.Cell(0, 0), "会计凭证");
    EXPECT_EQ(grid.m_nCaret, 4);
    EXPECT_EQ(grid.m_nAnchorCaret, 4);
    EXPECT_EQ(grid.m_undo.UndoList().size(), 1u);
    // The column holds 10 GBK bytes: a Chinese character takes two of them.
    grid.Type("甲乙");
    EXPECT_EQ(grid.Cell(0, 0), "会计凭证");
    grid.Type("a");
    grid.Type("甲");
    EXPECT_EQ(grid.Cell(0, 0), "会计凭证a");
    grid.Type("b");
    grid.Type("c");
    EXPECT_EQ(grid.Cell(0, 0), "会计凭证ab");
    // "MDBSTRING" keeps out the characters that break SQL text.
    grid.Key(EditGrid::kKeyBack);
    grid.Key(EditGrid::kKeyBack);
    grid.Type("'");
    EXPECT_EQ(grid.Cell(0, 0), "会计凭证");

    // Backspace takes the whole character before the caret; Delete at the end does nothing.
    grid.Key(EditGrid::kKeyLeft);
    EXPECT_EQ(grid.m_nCaret, 3);
    grid.Key(EditGrid::kKeyBack);
    EXPECT_EQ(grid.Cell(0, 0), "会计证");
    EXPECT_EQ(grid.m_nCaret, 2);
    grid.Key(EditGrid::kKeyEnd);
    const std::size_t states = grid.m_undo.UndoList().size();
    grid.Key(EditGrid::kKeyDelete);
    EXPECT_EQ(grid.Cell(0, 0), "会计证");
    EXPECT_EQ(grid.m_undo.UndoList().size(), states);
    grid.Key(EditGrid::kKeyHome);
    grid.Key(EditGrid::kKeyDelete);
    EXPECT_EQ(grid.Cell(0, 0), "计证");

    // Control characters and a read-only view type nothing.
    grid.Type("\t");
    EXPECT_EQ(grid.Cell(0, 0), "计证");
    grid.m_bEditable = 0;
    grid.Type("x");
    EXPECT_EQ(grid.Cell(0, 0), "计证");
}

TEST(FormEdit, TypingReplacesSelectedTextAndDoesNothingOverABlock)
{
    EditGrid grid;
    grid.body[0][2] = "ABCDEFG";
    grid.SelectText(0, 2, 2, 5);
    EXPECT_EQ(grid.m_nAnchorCaret, 2);
    EXPECT_EQ(grid.GetSelectedText(), "CDE");
    grid.Type("x");
    EXPECT_EQ(grid.Cell(0, 2), "ABxFG");
    EXPECT_EQ(grid.m_nCaret, 3);

    grid.Select(0, 0, 1, 2);
    grid.Type("y");
    EXPECT_EQ(grid.Cell(1, 2), "");
    EXPECT_EQ(grid.Cell(0, 0), "");
}

TEST(FormEdit, LeavingAChangedCellTellsTheViewOnceWithTheNewText)
{
    EditGrid grid;
    grid.body[1][2] = "旧";
    grid.MoveToCell(1, 2, 1, "TEXT", 0, 0, true);
    grid.Type("新");
    EXPECT_TRUE(grid.edits.empty());
    grid.Key(EditGrid::kKeyDown);
    EXPECT_EQ(grid.edits, std::vector<std::string>{"TEXT:1,2=旧新"});
    // Passing through without a change tells nothing.
    grid.Key(EditGrid::kKeyUp);
    grid.Key(EditGrid::kKeyDown);
    EXPECT_EQ(grid.edits.size(), 1u);
    // The cell entered is read with the entering flag.
    EXPECT_EQ(grid.entered.back(), std::make_pair(2, 2));
}

TEST(FormEdit, RightAndEnterWalkTheRowAndEnterGoesOnToTheNextRow)
{
    EditGrid grid;
    grid.body[0][0] = "ab";
    grid.MoveToCell(0, 0, 1, "TEXT", 0, 0, true);
    grid.Key(EditGrid::kKeyRight);
    EXPECT_EQ(grid.m_nCol, 0);
    EXPECT_EQ(grid.m_nCaret, 2);
    // At the end of the text Right moves on with the caret at 0.
    grid.Key(EditGrid::kKeyRight);
    EXPECT_EQ(grid.m_nCol, 1);
    EXPECT_EQ(grid.m_nCaret, 0);
    grid.Key(EditGrid::kKeyReturn);
    grid.Key(EditGrid::kKeyReturn);
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(1, 0));
    grid.Key(EditGrid::kKeyTab);
    grid.Key(EditGrid::kKeyTab, true);
    EXPECT_EQ(grid.m_nCol, 0);

    // Not editable: Right always moves to the next cell.
    grid.m_bEditable = 0;
    grid.MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    grid.Key(EditGrid::kKeyRight);
    EXPECT_EQ(grid.m_nCol, 1);

    // With the Enter-moves-down flag Enter goes down the column.
    grid.m_bEditable = 1;
    grid.m_bEnterMovesDown = 1;
    grid.Key(EditGrid::kKeyReturn);
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(1, 1));
}

TEST(FormEdit, EnterInTheLastCellAppendsARowOnlyWhenTheRowHoldsAValue)
{
    EditGrid grid(2);
    grid.MoveToCell(1, 2, 0, "TEXT", 0, 0, true);
    grid.body[1][1] = "0.00";
    grid.Key(EditGrid::kKeyReturn);
    EXPECT_EQ(grid.m_nBodyRows, 2);
    // Without a row below, the cursor goes on to the foot fields.
    EXPECT_EQ(grid.m_sArea, "FOOT");
    grid.MoveToCell(1, 2, 0, "TEXT", 0, 0, true);
    grid.body[1][0] = "摘要";
    grid.Key(EditGrid::kKeyReturn);
    EXPECT_EQ(grid.m_nBodyRows, 3);
    EXPECT_EQ(grid.body.size(), 3u);
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(2, 0));
}

TEST(FormEdit, UpAndDownCrossIntoTheHeadAndFootFieldsSkippingRowsWithout)
{
    EditGrid grid;
    grid.MoveToCell(0, 2, 0, "TEXT", 0, 0, true);
    grid.Key(EditGrid::kKeyUp);
    // Head row 1 has no fields: the cursor lands on row 0, column clamped to its fields.
    EXPECT_EQ(grid.m_sArea, "HEAD");
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(0, 1));
    grid.Key(EditGrid::kKeyUp);
    EXPECT_EQ(grid.m_sArea, "HEAD");
    grid.Key(EditGrid::kKeyDown);
    EXPECT_EQ(grid.m_sArea, "TEXT");
    EXPECT_EQ(grid.m_nRow, 0);
    // Page Down in a field does nothing; from the foot up goes to the last body row shown.
    grid.MoveToCell(0, 2, 0, "FOOT", 0, 0, true);
    grid.Key(EditGrid::kKeyNext);
    EXPECT_EQ(grid.m_sArea, "FOOT");
    grid.Key(EditGrid::kKeyUp);
    EXPECT_EQ(grid.m_sArea, "TEXT");
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(4, 2));
    // Ctrl+Home goes to the first body cell; an area without cells refuses the cursor.
    grid.Key(EditGrid::kKeyHome, false, true);
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(0, 0));
    EXPECT_EQ(grid.MoveToCell(0, 0, 0, "FORMHEAD", 0, 0, true), 0);
}

TEST(FormEdit, PageDownMovesAWindowOfRowsAndKeepsTheCursorShown)
{
    EditGrid grid(100);
    const int rows = grid.GetRowsPerPage(*grid.WindowMetrics());
    ASSERT_GT(rows, 4);
    grid.MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    grid.Key(EditGrid::kKeyNext);
    EXPECT_EQ(grid.m_nRow, rows);
    EXPECT_LE(grid.GetScrollPos().y(), grid.m_nRow);
    EXPECT_GT(grid.GetScrollPos().y() + rows, grid.m_nRow);
    grid.Key(EditGrid::kKeyEnd, false, true);
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(99, 2));
    EXPECT_EQ(grid.GetScrollPos().y(), 100 - rows);
    grid.Key(EditGrid::kKeyPrior);
    EXPECT_EQ(grid.m_nRow, 99 - rows);
}

TEST(FormEdit, TheEditedTextScrollsInItsFieldToKeepTheCaretShown)
{
    EditGrid grid;
    const auto dc = grid.WindowMetrics();
    // A field 80 pixels wide shows 10 ASCII characters of the fixed device (8 pixels each).
    std::string text = "0123456789ABCDEF";
    int caret = 14;
    EXPECT_EQ(grid.FitEditText(*dc, "TEXT", 80, text, caret), 4);
    EXPECT_EQ(text, "456789ABCD");
    std::string chinese = "一二三四五六七";
    caret = 99;
    EXPECT_EQ(grid.FitEditText(*dc, "TEXT", 80, chinese, caret), 2);
    EXPECT_EQ(caret, 7);
    EXPECT_EQ(chinese, "三四五六七");
    EXPECT_EQ(grid.CharIndexAtX(*dc, "TEXT", 20, "一二三"), 1);
    EXPECT_EQ(grid.CharIndexAtX(*dc, "TEXT", -3, "一二三"), 0);
    EXPECT_EQ(grid.CharIndexAtX(*dc, "TEXT", 500, "一二三"), 3);

    // A click into a cell puts the caret at the character clicked.
    grid.body[2][0] = "一二三";
    const int x0 = grid.GetColumnX(0, *dc, "TEXT", 2, true);
    const int y = grid.GetRowY(2, *dc, "TEXT") + 2;
    grid.OnLButtonDown(x0 + 17, y);
    grid.OnLButtonUp(x0 + 17, y);
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCaret), std::make_pair(2, 1));
    vo::test::EditGrid::EditCellPlace place;
    ASSERT_TRUE(grid.GetEditCellPlace(*dc, place));
    EXPECT_EQ(place.visible, "一二三");
    EXPECT_EQ(place.caretX, x0 + 16);
    // Dragging inside the cell selects text.
    grid.OnLButtonDown(x0 + 1, y);
    grid.OnMouseMove(x0 + 40, y);
    grid.OnLButtonUp(x0 + 40, y);
    EXPECT_EQ(grid.GetSelectedText(), "一二");
    ASSERT_TRUE(grid.GetEditCellPlace(*dc, place));
    EXPECT_EQ(place.selection, QRect(x0, place.field.y(), 32, place.field.height()));
}

TEST(FormEdit, DeletingABlockOfPartOfTheRowsEmptiesItsEditableCells)
{
    EditGrid grid;
    for (auto& row : grid.body)
        row = {"甲", "1", "乙"};
    grid.locked = {{1, 1}};
    grid.Select(0, 1, 2, 2);
    grid.RunEditCommand(EditGrid::kCmdDelete);
    // The delete command may clear what typing may not change.
    EXPECT_EQ(grid.Column(1), (std::vector<std::string>{"", "", "", "1", "1"}));
    EXPECT_EQ(grid.Column(2), (std::vector<std::string>{"", "", "", "乙", "乙"}));
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(0, 1));
    EXPECT_FALSE(grid.IsRangeSelected());
    EXPECT_NE(std::find(grid.edits.begin(), grid.edits.end(), "TEXT:0,1="), grid.edits.end());
}

TEST(FormEdit, DeletingWholeRowsMovesTheRestUpAndKeepsOneRow)
{
    EditGrid grid(4);
    for (int i = 0; i < 4; ++i)
        grid.body[static_cast<std::size_t>(i)] = {"行" + std::to_string(i), std::to_string(i), ""};
    grid.Select(1, 0, 2, 2);
    grid.OnDeleteCells();
    EXPECT_EQ(grid.m_nBodyRows, 2);
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"行0", "行3"}));
    EXPECT_EQ(grid.m_nRow, 1);
    EXPECT_EQ(grid.m_nAnchorRow, 1);

    // A row with a cell that may not be edited stays, its other cells emptied.
    EditGrid locked(4);
    for (int i = 0; i < 4; ++i)
        locked.body[static_cast<std::size_t>(i)] = {"行" + std::to_string(i), std::to_string(i), "x"};
    locked.locked = {{1, 1}};
    locked.Select(0, 0, 1, 2);
    locked.OnDeleteCells();
    EXPECT_EQ(locked.m_nBodyRows, 3);
    EXPECT_EQ(locked.Column(1), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(locked.Column(0), (std::vector<std::string>{"", "行2", "行3"}));

    // All rows of a 4-row sheet leave one empty row.
    EditGrid all(4);
    for (auto& row : all.body)
        row = {"a", "1", "b"};
    all.Select(3, 2, 0, 0);
    all.OnDeleteCells();
    EXPECT_EQ(all.m_nBodyRows, 1);
    EXPECT_EQ(all.body, (std::vector<std::vector<std::string>>{{"", "", ""}}));
    EXPECT_EQ(all.m_nRow, 0);
}

TEST(FormEdit, DeletingABlockOfFieldsNeverRemovesBodyRows)
{
    // Three foot fields span as many cells as the body has columns; the
    // block is cleared, and the view is told the fields' area.
    EditGrid grid;
    grid.MoveToCell(0, 0, 0, "FOOT", 0, 0, true);
    grid.m_bShiftHeld = true;
    grid.MoveToCell(0, 2, 0, "FOOT", 0, 0, true);
    grid.m_bShiftHeld = false;
    ASSERT_EQ(grid.m_nCol, 2);
    ASSERT_EQ(grid.m_nAnchorCol, 0);
    grid.OnDeleteCells();
    EXPECT_EQ(grid.m_nBodyRows, 5);
    EXPECT_EQ(grid.body.size(), 5u);
    EXPECT_EQ(grid.foot, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(grid.edits.front(), "FOOT:0,0=");
}

TEST(FormEdit, TheCalculatorSumsTheNumbersOfABlockAndWritesBackOnlyIntoANumberCell)
{
    EditGrid grid;
    grid.body[0][2] = "1,200.50";
    grid.body[1][2] = "";
    grid.body[2][2] = "abc";
    grid.body[3][2] = "-3";
    grid.Select(0, 2, 3, 2);
    grid.calculatorResult = "1197.5";
    grid.OnCalculator();
    ASSERT_EQ(grid.calculator.size(), 1u);
    EXPECT_EQ(grid.calculator[0], std::make_pair(false, std::string("1200.50+-3")));
    EXPECT_EQ(grid.Cell(3, 2), "-3");

    grid.MoveToCell(4, 1, 0, "TEXT", 0, 0, true);
    grid.OnCalculator();
    EXPECT_EQ(grid.calculator[1], std::make_pair(true, std::string()));
    EXPECT_EQ(grid.Cell(4, 1), "1197.5");
    // The write-back is one edit to undo.
    grid.UndoRedo(true);
    EXPECT_EQ(grid.Cell(4, 1), "");
}

TEST(FormEdit, BlockPasteColumnPasteAndRowInsertFollowTheCellRules)
{
    EditGrid grid(6);
    for (int i = 0; i < 4; ++i)
        grid.body[static_cast<std::size_t>(i)][0] = "行" + std::to_string(i);
    grid.locked = {{1, 1}};
    // One field into every cell of a block that takes it.
    grid.clipboard = "12\n";
    grid.Select(0, 1, 2, 2);
    grid.RunEditCommand(EditGrid::kCmdPasteToBlock);
    EXPECT_EQ(grid.Column(1), (std::vector<std::string>{"12", "", "12", "", "", ""}));
    EXPECT_EQ(grid.Column(2), (std::vector<std::string>{"12", "12", "12", "", "", ""}));
    // A clipboard of two fields pastes nothing.
    grid.clipboard = "a\tb";
    grid.Select(3, 2, 4, 2);
    grid.OnPasteToBlock();
    EXPECT_EQ(grid.Cell(3, 2), "");
    // Letters do not go into the number column.
    grid.clipboard = "x";
    grid.Select(3, 1, 4, 2);
    grid.OnPasteToBlock();
    EXPECT_EQ(grid.Cell(3, 1), "");
    EXPECT_EQ(grid.Cell(3, 2), "x");

    // The current cell down its column, on the rows that hold something.
    grid.MoveToCell(0, 2, 0, "TEXT", 0, 0, true);
    grid.body[0][2] = "同";
    grid.OnPasteToColumn();
    EXPECT_EQ(grid.Column(2), (std::vector<std::string>{"同", "同", "同", "同", "同", ""}));

    // A blank row after the last row becomes the current row.
    grid.MoveToCell(5, 0, 0, "TEXT", 0, 0, true);
    grid.RunEditCommand(EditGrid::kCmdInsertRowAfter);
    EXPECT_EQ(grid.m_nBodyRows, 7);
    EXPECT_EQ(grid.m_nRow, 6);
    // At the current row the rows below move down.
    grid.MoveToCell(1, 0, 0, "TEXT", 0, 0, true);
    grid.RunEditCommand(EditGrid::kCmdInsertRowAt);
    EXPECT_EQ(grid.Column(0).at(1), "");
    EXPECT_EQ(grid.Column(0).at(2), "行1");
    EXPECT_EQ(grid.m_nRow, 1);
    // A view that allows no new rows inserts none, though the command is enabled.
    grid.insertRows = false;
    EXPECT_TRUE(grid.IsEditCommandEnabled(EditGrid::kCmdInsertRowAt));
    grid.RunEditCommand(EditGrid::kCmdInsertRowAt);
    EXPECT_EQ(grid.m_nBodyRows, 8);
}

TEST(FormEdit, CommandsAreEnabledByTheSelectionTheHistoriesAndTheView)
{
    EditGrid grid;
    grid.MoveToCell(0, 2, 0, "TEXT", 0, 0, true);
    EXPECT_FALSE(grid.IsEditCommandEnabled(cmd::EditCopy));
    EXPECT_FALSE(grid.IsEditCommandEnabled(cmd::EditUndo));
    EXPECT_FALSE(grid.IsEditCommandEnabled(cmd::EditPaste));
    EXPECT_FALSE(grid.IsEditCommandEnabled(cmd::EditFindNext));
    EXPECT_TRUE(grid.IsEditCommandEnabled(EditGrid::kCmdCalculator));
    grid.Type("a");
    grid.Select(0, 0, 1, 1);
    grid.clipboard = "x";
    EXPECT_TRUE(grid.IsEditCommandEnabled(cmd::EditCopy));
    EXPECT_TRUE(grid.IsEditCommandEnabled(cmd::EditCut));
    EXPECT_TRUE(grid.IsEditCommandEnabled(cmd::EditUndo));
    EXPECT_TRUE(grid.IsEditCommandEnabled(cmd::EditPaste));
    grid.m_bEditable = 0;
    EXPECT_TRUE(grid.IsEditCommandEnabled(cmd::EditCopy));
    for (int id : {cmd::EditCut, cmd::EditPaste, cmd::EditUndo, EditGrid::kCmdDelete, cmd::EditReplace,
                   EditGrid::kCmdPasteToBlock, EditGrid::kCmdInsertRowAt})
        EXPECT_FALSE(grid.IsEditCommandEnabled(id)) << id;
}

} // namespace
