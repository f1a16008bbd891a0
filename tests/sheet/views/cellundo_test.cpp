/*
 * Checks that cell edits can be taken back and redone, first on CCellUndo alone and then through
 * the edit commands of EditGrid. Push records the state before an edit, Take hands out the newest
 * state of the undo or redo list, and KeepReplaced stores the state just replaced on the opposite
 * list. The grid tests drive the same lists through UndoRedo and compare text, caret and list
 * sizes.
 */
#include "sheet/views/cellundo.h"
#include "tests/sheet/editgrid.h"

#include <gtest/gtest.h>

namespace {

using vo::test::EditGrid;

TEST(CellUndo, RecordsOnlyRealChangesNeverTheSameStateTwiceAndARecordEmptiesRedo)
{
    CCellUndo undo;
    const CCellState ab{1, 0, 2, "TEXT", "ab"};
    const CCellState axb{2, 0, 2, "TEXT", "axb"};
    EXPECT_FALSE(undo.Push(ab, ab));
    EXPECT_TRUE(undo.Push(ab, axb));
    // The newest record already holds ab, so a second edit from that state adds nothing, although
    // before and after differ.
    EXPECT_FALSE(undo.Push(ab, axb));
    // A state differs by its caret, its cell or its text.
    EXPECT_TRUE(undo.Push(CCellState{2, 0, 2, "TEXT", "ab"}, axb));
    EXPECT_EQ(undo.UndoList().size(), 2u);

    CCellState taken;
    ASSERT_TRUE(undo.Take(true, taken));
    EXPECT_EQ(taken, (CCellState{2, 0, 2, "TEXT", "ab"}));
    undo.KeepReplaced(true, axb);
    EXPECT_TRUE(undo.CanRedo());
    undo.Push(axb, CCellState{3, 0, 2, "TEXT", "axyb"});
    EXPECT_FALSE(undo.CanRedo());
    // Two states are left: the first ab and the axb just pushed. Take by itself puts nothing on
    // the redo list, so afterwards neither direction has a state to give.
    ASSERT_TRUE(undo.Take(true, taken));
    ASSERT_TRUE(undo.Take(true, taken));
    EXPECT_FALSE(undo.Take(true, taken));
    EXPECT_FALSE(undo.Take(false, taken));
}

TEST(CellUndo, PastingUndoingAndRedoingOneInsertion)
{
    EditGrid grid;
    grid.body[0][2] = "ab";
    grid.MoveToCell(0, 2, 1, "TEXT", 0, 0, true);
    grid.clipboard = "x";
    grid.OnPaste();
    EXPECT_EQ(grid.Cell(0, 2), "axb");
    EXPECT_EQ(grid.m_nCaret, 2);
    EXPECT_EQ(grid.m_nAnchorCaret, 2);
    ASSERT_EQ(grid.m_undo.UndoList().size(), 1u);

    grid.UndoRedo(true);
    EXPECT_EQ(grid.Cell(0, 2), "ab");
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCaret), std::make_pair(0, 1));
    EXPECT_EQ(grid.m_undo.RedoList().size(), 1u);
    grid.UndoRedo(false);
    EXPECT_EQ(grid.Cell(0, 2), "axb");
    EXPECT_EQ(grid.m_nCaret, 2);
    grid.UndoRedo(true);
    // Typing after an undo empties the redo history.
    grid.Type("z");
    EXPECT_FALSE(grid.m_undo.CanRedo());
    EXPECT_EQ(grid.Cell(0, 2), "azb");
}

TEST(CellUndo, EveryKindOfCellEditIsUndone)
{
    EditGrid grid;
    grid.MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    grid.Type("账簿");            // typing
    grid.Key(EditGrid::kKeyBack); // backspace
    grid.Key(EditGrid::kKeyHome);
    grid.Key(EditGrid::kKeyDelete); // delete at the caret
    grid.Type("科目表");
    // The anchor stays at 3 while the caret goes to 1, so the delete takes two characters and
    // leaves "科".
    grid.m_bShiftHeld = true; // selected text deleted
    grid.MoveToCell(0, 0, 1, "TEXT", 0, 0, true);
    grid.m_bShiftHeld = false;
    grid.OnDeleteCells();
    grid.clipboard = "会计"; // paste
    grid.OnPaste();
    grid.MoveToCell(1, 1, 0, "TEXT", 0, 0, true);
    grid.calculatorResult = "8"; // the calculator's write-back
    grid.OnCalculator();
    grid.MoveToCell(0, 0, 0, "HEAD", 0, 0, true);
    grid.Type("某"); // a head field
    EXPECT_EQ(grid.head[0], "某单位");
    EXPECT_EQ(grid.Cell(0, 0), "科会计");
    EXPECT_EQ(grid.Cell(1, 1), "8");
    // The cursor starts in the head field, so each undo has to follow the cell named in its state,
    // even into another area.
    while (grid.m_undo.CanUndo())
        grid.UndoRedo(true);
    EXPECT_EQ(grid.head[0], "单位");
    EXPECT_EQ(grid.Cell(0, 0), "");
    EXPECT_EQ(grid.Cell(1, 1), "");
    while (grid.m_undo.CanRedo())
        grid.UndoRedo(false);
    EXPECT_EQ(grid.head[0], "某单位");
    EXPECT_EQ(grid.Cell(0, 0), "科会计");
    EXPECT_EQ(grid.Cell(1, 1), "8");
}

TEST(CellUndo, AnUndoWhoseCellWasDeletedIsDroppedAndChangesNothing)
{
    EditGrid grid(4);
    grid.MoveToCell(3, 0, 0, "TEXT", 0, 0, true);
    grid.Type("末");
    grid.Select(2, 0, 3, 2);
    // The block spans all three columns, so rows 2 and 3 are removed, not just emptied, and the
    // record for row 3 outlives its cell.
    grid.OnDeleteCells();
    ASSERT_EQ(grid.m_nBodyRows, 2);
    ASSERT_TRUE(grid.m_undo.CanUndo());
    const auto before = grid.body;
    grid.UndoRedo(true);
    EXPECT_FALSE(grid.m_undo.CanUndo());
    EXPECT_FALSE(grid.m_undo.CanRedo());
    EXPECT_EQ(grid.body, before);
}

} // namespace
