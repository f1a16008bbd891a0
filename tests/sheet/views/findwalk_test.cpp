/*
 * Checks searching and replacing at three levels: the bare walk over a range of cells, the find
 * and replace commands of EditGrid, and the stored texts and whole-match flag behind them. In the
 * grid tests the fields find, replacement, whole and confirmFind stand for the dialog's answers.
 * OnFind settles the range and moves to the first match; OnFindNext then goes on in that same
 * range, so it depends on an earlier find. The history tests need a database with the parameter
 * table, which their fixture creates.
 */
#include "admin/paramtable.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "sheet/views/findhistory.h"
#include "sheet/views/findwalk.h"
#include "tests/common/testutil.h"
#include "tests/sheet/editgrid.h"

#include <gtest/gtest.h>

namespace {

using vo::test::EditGrid;

// Gives the row first, while the walk functions take the column before the row.
std::pair<int, int> Cursor(const EditGrid& grid)
{
    return {grid.m_nRow, grid.m_nCol};
}

TEST(FindWalk, TheWalkGoesAlongTheRowsAndComesBackToItsStart)
{
    // The order is left column, top row, right column, bottom row: columns 1 to 2 of rows 2 to 3,
    // four cells. The walk below starts on the last of them, so its first step already wraps round
    // to row 2, column 1.
    const CSearchRange range{1, 2, 2, 3};
    int col = 2, row = 3;
    std::vector<std::pair<int, int>> visited;
    for (int i = 0; i < 4; ++i) {
        NextCellInRange(range, col, row);
        visited.emplace_back(row, col);
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {3, 1}, {3, 2}}));

    // The start is never looked at.
    int looked = 0;
    // Refusing every cell forces a full round, which looks at 3 of the 4 cells because the start
    // is left out.
    auto nothing = [&](int, int) {
        ++looked;
        return false;
    };
    col = 1, row = 2;
    EXPECT_FALSE(FindInRange(range, col, row, nothing));
    EXPECT_EQ(looked, 3);

    EXPECT_TRUE(TextMatches("应收账款", "账款", false));
    EXPECT_FALSE(TextMatches("应收账款", "账款", true));
    EXPECT_FALSE(TextMatches("Cash", "cash", false));
}

TEST(FindWalk, AWalkFromOutsideItsRangeStopsAfterEveryCell)
{
    // Find next after the cursor left the range of the last find: the walk
    // never meets its start again, so it ends once it has seen each cell.
    const CSearchRange range{1, 2, 2, 3};
    // The limit of 99 makes a walk that never ends return true and fail the test instead of
    // hanging it. A walk without a match must also leave col and row as they were.
    int looked = 0;
    int col = 7, row = 9;
    EXPECT_FALSE(FindInRange(range, col, row, [&](int, int) { return ++looked > 99; }));
    EXPECT_EQ(looked, 4);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(7, 9));

    EditGrid grid(6);
    grid.body[1][1] = "现金";
    grid.Select(0, 0, 2, 1);
    grid.find = "现金";
    grid.OnFind();
    ASSERT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(1, 1));
    // Row 5, column 2 lies outside the searched block of rows 0 to 2 and columns 0 to 1. Find next
    // still searches that block, not the whole sheet.
    grid.MoveToCell(5, 2, 0, "TEXT", 0, 0, true);
    grid.OnFindNext();
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(1, 1));
    // Without a match it comes back with the cursor where it was.
    grid.body[1][1].clear();
    grid.MoveToCell(5, 2, 0, "TEXT", 0, 0, true);
    grid.OnFindNext();
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(5, 2));
}

TEST(FindWalk, FindStartsAfterTheCurrentCellAndFindNextGoesOnFromTheMatch)
{
    EditGrid grid(4);
    // Three cells contain the text: (0, 0), (2, 0) and (2, 2). From (2, 0) the matches come as (2,
    // 2), then (0, 0) after the wrap, and last the starting cell itself.
    grid.body[0] = {"现金", "", ""};
    grid.body[2] = {"库存现金", "", "现金日记账"};
    grid.MoveToCell(2, 0, 0, "TEXT", 0, 0, true);
    grid.find = "现金";
    grid.RunEditCommand(vo::fw::cmd::EditFind);
    EXPECT_EQ(Cursor(grid), std::make_pair(2, 2));
    grid.OnFindNext();
    EXPECT_EQ(Cursor(grid), std::make_pair(0, 0));
    grid.OnFindNext();
    EXPECT_EQ(Cursor(grid), std::make_pair(2, 0));
    // A match only in the current cell is not found; nothing moves.
    grid.body[0][0] = grid.body[2][2] = "";
    grid.OnFindNext();
    EXPECT_EQ(Cursor(grid), std::make_pair(2, 0));
    // Whole match.
    grid.whole = 1;
    grid.body[3][1] = "现金";
    grid.OnFind();
    EXPECT_EQ(Cursor(grid), std::make_pair(3, 1));
    // A cancelled dialog finds nothing.
    grid.confirmFind = false;
    // The text and a matching cell at (3, 1) are still there, so only the cancelled dialog can
    // keep the cursor at (0, 0).
    grid.MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    grid.OnFind();
    EXPECT_EQ(Cursor(grid), std::make_pair(0, 0));
}

TEST(FindWalk, FindInABlockBeginsAtItsFirstCellAndKeepsToIt)
{
    EditGrid grid(5);
    for (auto& row : grid.body)
        row = {"银行", "银行", "银行"};
    // The block is dragged from its bottom right corner to its top left; the search range comes
    // out in ascending order all the same.
    grid.Select(3, 2, 1, 1);
    grid.find = "银行";
    grid.OnFind();
    EXPECT_EQ(Cursor(grid), std::make_pair(1, 1));
    EXPECT_EQ(grid.m_searchRange, (CSearchRange{1, 1, 2, 3}));
    grid.OnFindNext();
    grid.OnFindNext();
    grid.OnFindNext();
    EXPECT_EQ(Cursor(grid), std::make_pair(2, 2));
    grid.OnFindNext();
    grid.OnFindNext();
    EXPECT_EQ(Cursor(grid), std::make_pair(3, 2));
    // Find next did reach the last cell (3, 2), because its walk starts from the previous match.
    // From there it wraps to the first cell of the block, not to row 4.
    grid.OnFindNext();
    EXPECT_EQ(Cursor(grid), std::make_pair(1, 1));

    // Find from a block never looks at its last cell.
    for (auto& row : grid.body)
        row = {"", "", ""};
    grid.body[3][2] = "银行";
    grid.body[4][0] = "银行";
    grid.Select(1, 1, 3, 2);
    grid.OnFind();
    EXPECT_EQ(Cursor(grid), std::make_pair(3, 2));
    // Select already left the cursor on (3, 2), so its position alone proves nothing. The anchor
    // still at (1, 1) shows that the block was kept and no match was taken.
    EXPECT_EQ(std::make_pair(grid.m_nAnchorRow, grid.m_nAnchorCol), std::make_pair(1, 1));
}

TEST(FindWalk, ReplaceChangesEveryCellThatAcceptsTheResult)
{
    EditGrid grid(3);
    grid.body[0] = {"应付账款", "12", "账款账款"};
    grid.body[1] = {"账款", "120", "账款"};
    grid.body[2] = {"其他", "2", "账款"};
    // This cell contains "账款" but must keep it through the second replace.
    grid.locked = {{2, 2}};
    grid.find = "2";
    grid.replacement = "x";
    grid.RunEditCommand(vo::fw::cmd::EditReplace);
    // A number cell refuses letters; it keeps its text while the others change.
    EXPECT_EQ(grid.Column(1), (std::vector<std::string>{"12", "120", "2"}));
    grid.find = "账款";
    grid.replacement = "票据";
    grid.OnReplace();
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"应付票据", "票据", "其他"}));
    EXPECT_EQ(grid.Column(2), (std::vector<std::string>{"票据票据", "票据", "账款"}));
    EXPECT_EQ(grid.m_bModified, 1);

    // With the whole-match box only cells holding exactly the text change.
    grid.body[0][0] = "票据";
    grid.whole = 1;
    grid.find = "票据";
    grid.replacement = "汇票";
    grid.Select(0, 0, 1, 0);
    grid.OnReplace();
    EXPECT_EQ(grid.Column(0), (std::vector<std::string>{"汇票", "汇票", "其他"}));
    EXPECT_EQ(grid.Column(2), (std::vector<std::string>{"票据票据", "票据", "账款"}));
}

TEST(FindWalk, TheDialogOpensOnTheSelectedCharacters)
{
    EditGrid grid;
    grid.body[1][2] = "银行存款";
    grid.MoveToCell(1, 2, 2, "TEXT", 0, 0, true);
    EXPECT_EQ(grid.GetSelectedText(), "银行存款");
    // Without selected characters the whole cell text is returned. With Shift held the anchor
    // stays at 2 and the caret goes to 4, counted in characters, which leaves the last two.
    grid.m_bShiftHeld = true;
    grid.MoveToCell(1, 2, 4, "TEXT", 0, 0, true);
    EXPECT_EQ(grid.GetSelectedText(), "存款");
}

// Gives each test its own new database file holding just the parameter table. The order of the
// members matters: dir must exist before db is created in it, and db is destroyed first, before
// the directory.
struct FindHistoryFile : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<vo::db::Database> db = [this] {
        auto made = vo::db::Database::Create(dir.file("2008.ykd"));
        made->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        return made;
    }();
};

TEST_F(FindHistoryFile, AHistoryKeepsTheNewest51TextsOnceEachWithoutRegardToCase)
{
    // One text more than the history holds: the 52nd pushes out the first, and reading returns the
    // newest first.
    for (int i = 1; i <= 52; ++i)
        EXPECT_TRUE(CFindHistory::Add(db.get(), CFindHistory::kFind, "科目" + std::to_string(i)));
    std::vector<std::string> texts = CFindHistory::Read(db.get(), CFindHistory::kFind);
    ASSERT_EQ(texts.size(), 51u);
    EXPECT_EQ(texts.front(), "科目52");
    EXPECT_EQ(texts.back(), "科目2");
    // A text already there keeps its place.
    EXPECT_FALSE(CFindHistory::Add(db.get(), CFindHistory::kFind, "科目30"));
    EXPECT_EQ(CFindHistory::Read(db.get(), CFindHistory::kFind), texts);
    EXPECT_TRUE(CFindHistory::Add(db.get(), CFindHistory::kReplaceFind, "Cash"));
    // The comparison ignores case, and the spelling stored first is the one that stays.
    EXPECT_FALSE(CFindHistory::Add(db.get(), CFindHistory::kReplaceFind, "CASH"));
    // Find and replace keep separate histories.
    EXPECT_EQ(CFindHistory::Read(db.get(), CFindHistory::kReplaceFind), std::vector<std::string>{"Cash"});
    // A quote is a text like any other.
    EXPECT_TRUE(CFindHistory::Add(db.get(), CFindHistory::kReplacement, "O'Neil"));
    EXPECT_EQ(CFindHistory::Read(db.get(), CFindHistory::kReplacement), std::vector<std::string>{"O'Neil"});
}

TEST_F(FindHistoryFile, TheWholeMatchBoxStartsUntickedAndKeepsItsLastState)
{
    // A number without a row reads as -1, which must count as unticked, although it is not zero.
    EXPECT_EQ(CParamTable(db.get()).ReadNumber(CFindHistory::kWholeMatch, 0), -1.0);
    EXPECT_FALSE(CFindHistory::ReadWholeMatch(db.get()));
    CFindHistory::SaveWholeMatch(db.get(), true);
    EXPECT_TRUE(CFindHistory::ReadWholeMatch(db.get()));
    CFindHistory::SaveWholeMatch(db.get(), false);
    EXPECT_FALSE(CFindHistory::ReadWholeMatch(db.get()));
    // Two saves must leave one row, so the second save replaces the value and does not add
    // another.
    std::vector<CParamRow> rows;
    CParamTable(db.get()).ReadRows(CFindHistory::kWholeMatch, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CsVal, "0");
    EXPECT_FALSE(CFindHistory::ReadWholeMatch(nullptr));
}

} // namespace
