/*
 * Checks how a form grid lays itself out, counts pages and turns rows and columns into pixels,
 * with fixed font metrics in place of a real window or printer. A small subclass supplies cell
 * values and counts appended rows, and otherwise falls back on the grid's own answers. The
 * geometry tests share a fixture that resets the grid first, so their numbers start from the five
 * placeholder columns and then add margins, screen size and scroll position. The expected pixels
 * follow from 8-pixel characters and 19-pixel rows, so a change to either moves most of them.
 */
#include "platform/fw/metrics.h"
#include "sheet/views/formgrid.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using vo::fw::FixedMetrics;

// A grid whose cells the test sets, counting the rows it is asked to add.
class TestGrid : public CFormGrid {
public:
    // Looks a cell up by column alone, so a column gives the same value in each row and area. For
    // a cell the test has set, width and decimals keep what the caller passed in.
    int GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                     int& width, int& decimals, int flag) override
    {
        auto it = cells.find(col);
        if (it == cells.end())
            return CFormGrid::GetCellValue(row, col, area, text, type, width, decimals, flag);
        type = it->second.first;
        text = it->second.second;
        return 1;
    }
    // Counts without touching m_nBodyRows, so a change of the row count seen by a test comes from
    // the grid's own code.
    void AddRowsAtEnd(int count) override { added += count; }
    int GetRowsPerPage(const vo::fw::Metrics& dc) const override
    {
        // A negative rowsPerPage means the grid works the number out. Zero is a real answer,
        // needed to test a page on which no row fits.
        return rowsPerPage >= 0 ? rowsPerPage : CFormGrid::GetRowsPerPage(dc);
    }

    std::map<int, std::pair<std::string, std::string>> cells;
    int added = 0;
    int rowsPerPage = -1;
};

TEST(FormGrid, ABareGridShowsThePlaceholderSheet)
{
    TestGrid grid;
    grid.ResetViewState();
    EXPECT_EQ(grid.m_nBodyRows, 10);
    EXPECT_EQ(grid.m_nColumnHeadRows, 1);
    EXPECT_EQ(grid.m_nBodyFootRows, 1);
    EXPECT_EQ(grid.m_nColumns, 5);
    EXPECT_EQ(grid.m_columnWidths, (std::vector<int>{20, 10, 6, 12, 18}));
    EXPECT_EQ(grid.GetFieldCount(0, "HEAD"), 5);
    EXPECT_EQ(grid.GetFieldCount(0, "FOOT"), 2);
    // Each pair is a position in thousandths of the table width and a width in characters.
    EXPECT_EQ(grid.m_footFields[0], (CAreaRowFields{{200, 4}, {300, 20}}));
    EXPECT_EQ(grid.GetFieldCount(0, "TEXT"), 5);
    EXPECT_EQ(grid.GetMaxFieldCount("HEAD"), 5);
    EXPECT_EQ(grid.m_screenMargins, (CGridMargins{10, 10, 10, 20}));
    // The settings without stored widths take the grid's.
    EXPECT_EQ(grid.m_settings.FieldWidths, grid.m_columnWidths);
    EXPECT_EQ(grid.m_settings.sFieldMode, "0");
    std::string text, type;
    // -7 is a marker: it must survive the call, which shows that the placeholder cell leaves
    // decimals alone.
    int width = 0, decimals = -7;
    grid.CFormGrid::GetCellValue(3, 4, "TEXT", text, type, width, decimals, 0);
    EXPECT_EQ(text, "派生类无值提供");
    EXPECT_EQ(type, "STRING");
    // The placeholder cell reports 20 although column 4 is 18 wide, so the value is not taken from
    // m_columnWidths.
    EXPECT_EQ(width, 20);
    EXPECT_EQ(decimals, -7);
}

TEST(FormGrid, CountsFieldsAndWidthsRefuseWhatIsOutOfRange)
{
    TestGrid grid;
    // The counts are body, column head, body foot, head and foot rows. Negative ones become 0, but
    // the body keeps at least one row.
    grid.SetAreaCounts(0, -1, -1, -1, -1);
    EXPECT_EQ(grid.m_nBodyRows, 1);
    EXPECT_EQ(grid.m_nColumnHeadRows + grid.m_nBodyFootRows + grid.m_nHeadRows + grid.m_nFootRows, 0);

    grid.SetAreaCounts(3, 1, 0, 1, 2);
    struct Case {
        const char* area;
        int row;
        CAreaRowFields fields;
        int result;
    } cases[] = {
        {"TAIL", 1, {{100, 3}}, 1}, // the foot rows
        {"FOOT", 0, {{0, 2}, {500, 4}}, 2}, {"HEAD", 0, {{900, 4}}, 1},
        {"TOPIC", 0, {{10, 1}}, 0},                             // no fields in the title
        {"HEAD", 1, {{10, 1}}, 0},                              // beyond the head rows
        {"FOOT", -1, {{10, 1}}, 0},         {"FOOT", 0, {}, 0}, // nothing changed: the two fields stay
    };
    // The cases run in order on one grid and build on each other. The result is the number of
    // fields taken, with 0 for a refusal that leaves the row as it was.
    for (const Case& c : cases)
        EXPECT_EQ(grid.SetAreaFields(c.area, c.row, c.fields), c.result) << c.area << c.row;
    EXPECT_EQ(grid.m_footFields[1], (CAreaRowFields{{100, 3}}));
    // Foot row 0 still has its two fields after the empty list, and row 1 got its one field under
    // the name TAIL.
    EXPECT_EQ(grid.m_footFieldCounts, (std::vector<int>{2, 1}));
    EXPECT_EQ(grid.m_headFields[0], (CAreaRowFields{{900, 4}}));

    EXPECT_EQ(grid.SetColumnWidths({}), 0);
    // An accepted list also sets the number of columns, here down from five to two.
    EXPECT_EQ(grid.SetColumnWidths({4, 5}), 2);
    EXPECT_EQ(grid.m_nColumns, 2);
}

TEST(FormGrid, SavedWidthsCountOnlyWhenTheyNameEveryColumn)
{
    TestGrid grid;
    grid.SetColumnWidths({20, 10, 6, 12, 18});
    // The 0 and the -1 name no usable width, and both columns come out as 14 whatever they had
    // before, 10 and 12 here.
    grid.m_settings.FieldWidths = {8, 0, 9, -1, 30};
    grid.ApplySavedColumnWidths();
    EXPECT_EQ(grid.m_columnWidths, (std::vector<int>{8, 14, 9, 14, 30}));

    // Four widths for five columns are ignored as a whole, and the settings are then overwritten
    // with the widths the grid kept.
    grid.m_settings.FieldWidths = {1, 2, 3, 4};
    grid.ApplySavedColumnWidths();
    EXPECT_EQ(grid.m_columnWidths, (std::vector<int>{8, 14, 9, 14, 30}));
    EXPECT_EQ(grid.m_settings.FieldWidths, grid.m_columnWidths);
}

TEST(FormGrid, AResetLaysOutAgainButKeepsTheColumnCount)
{
    class Growing : public TestGrid {
    public:
        // Gives the column widths on the first layout alone, so the three columns seen after the
        // second reset must have been carried over by the grid.
        void InitLayout() override
        {
            ++layouts;
            SetAreaCounts(4, 2, 0, 0, 0);
            if (layouts == 1)
                SetColumnWidths({5, 5, 5});
        }
        int layouts = 0;
    } grid;
    grid.ResetViewState();
    // Moves the cursor off the first body cell, as otherwise the checks after the second reset
    // would pass without any reset.
    grid.m_nRow = 3;
    grid.m_nCol = 2;
    grid.m_sArea = "HEAD";
    grid.ReleaseLayout();
    grid.ResetViewState();
    EXPECT_EQ(grid.layouts, 2);
    EXPECT_EQ(grid.m_nColumns, 3);
    EXPECT_EQ(grid.m_nColumnHeadRows, 2);
    // The cursor is back at the first body cell with nothing selected.
    EXPECT_EQ(grid.m_nRow, 0);
    EXPECT_EQ(grid.m_nCol, 0);
    EXPECT_EQ(grid.m_sArea, "TEXT");
    EXPECT_EQ(grid.m_nAnchorRow, 0);
    EXPECT_EQ(grid.m_sAnchorArea, "TEXT");
}

TEST(FormGrid, ARowIsAppendedOnlyAfterARowThatHoldsAValue)
{
    // In the first case nothing counts as a value: zeros such as 0.00 and -0, an empty number, and
    // cells of type TEXT or PERCENT even when filled.
    struct Case {
        std::map<int, std::pair<std::string, std::string>> cells;
        int editable;
        int added;
    } cases[] = {
        {{{0, {"NUMBER", "0.00"}},
          {1, {"TEXT", "x"}},
          {2, {"PERCENT", "5"}},
          {3, {"NUMBER", ""}},
          {4, {"NUMBER", "-0"}}},
         1,
         0},
        {{{0, {"NUMBER", "0.00"}}, {1, {"MDBSTRING", "现金"}}}, 1, 1},
        {{{0, {"NUMBER", "12.5"}}}, 1, 1},
        {{{0, {"CLASSNOSTRING", "101"}}}, 1, 1},
        {{{0, {"MDBSTRING", "现金"}}}, 0, 0}, // not editable
    };
    for (const Case& c : cases) {
        TestGrid grid;
        grid.SetColumnWidths({5, 5, 5, 5, 5});
        // Every column gets an empty number first. A column missing from the map would answer with
        // the grid's placeholder text instead of being empty.
        for (int col = 0; col < 5; ++col)
            grid.cells[col] = {"NUMBER", ""};
        for (const auto& [col, cell] : c.cells)
            grid.cells[col] = cell;
        grid.m_bEditable = c.editable;
        grid.m_nBodyRows = 3;
        grid.AppendRowIfFilled();
        EXPECT_EQ(grid.added, c.added);
        // AddRowsAtEnd only counts here, so AppendRowIfFilled itself must raise m_nBodyRows.
        EXPECT_EQ(grid.m_nBodyRows, 3 + c.added);
    }
}

// The screen of the geometry examples: 8-pixel characters, a 900-pixel
// wide room for the table beside a 16-pixel scroll bar.
struct GridGeometry : ::testing::Test {
    GridGeometry()
    {
        // The reset brings the placeholder widths 20, 10, 6, 12 and 18. Those 66 characters and
        // one extra per column make the 71 used below.
        grid.ResetViewState();
        grid.m_screenMargins = {10, 10, 10, 20};
        screen.SetClientSize(QSize(916, 600));
    }
    TestGrid grid;
    FixedMetrics screen;
};

TEST_F(GridGeometry, SpareWidthIsSharedByTheColumnsOnScreen)
{
    EXPECT_EQ(grid.CharUnit("TEXT", screen), 8);
    EXPECT_EQ(grid.GetColumnX(0, screen, "TEXT", 0, true), 18);
    // Natural width 8 + 71 x 8 = 576, 304 spare, 60 more per column.
    EXPECT_EQ(grid.GetColumnX(1, screen, "FORMHEAD", 0, true), 246);
    // The room is 916 - 16 - 10 - 10 = 880 pixels. Of the 304 spare, 5 x 60 = 300 are shared out
    // and the last column takes the other 4, so the table ends at 10 + 880.
    EXPECT_EQ(grid.GetColumnX(5, screen, "TEXT", 0, true), 890);
    EXPECT_EQ(grid.GetTableWidth(screen), 880);
    EXPECT_EQ(grid.GetColumnLineX(1, screen, "TEXT", 0), 246 - 3);
    // A field ends one character before the next column's text: 21 x 8 + 60 - 8 = 220 pixels.
    EXPECT_EQ(grid.GetFieldWidth(0, screen, "TEXT", 0), 246 - 8 - 18);

    // Head fields are placed in thousandths of the table width.
    EXPECT_EQ(grid.GetColumnX(500, screen, "HEAD", 0, false), 10 + 440);
    // With true the first argument is a field index, with false a position in thousandths. Field 1
    // stands at 440, and 880 x 440 / 1000 is cut to 387.
    EXPECT_EQ(grid.GetColumnX(1, screen, "HEAD", 0, true), 10 + 880 * 440 / 1000);
    EXPECT_EQ(grid.GetFieldWidth(1, screen, "HEAD", 0), 2 * 8);
    EXPECT_EQ(grid.GetColumnX(0, screen, "TAIL", 0, true), 10 + 880 * 200 / 1000);

    // Columns wider than the window leave nothing spare: the view scrolls sideways.
    screen.SetClientSize(QSize(400, 600));
    // Only 400 - 16 - 20 = 364 pixels are free for a table of 576, so the columns keep their
    // natural width.
    EXPECT_EQ(grid.GetColumnX(5, screen, "TEXT", 0, true), 10 + 576);
    EXPECT_EQ(grid.GetPageSize(screen), QSize(10 + 576 + 10, 600 - 16));
    // No room for scroll bars: no table.
    screen.SetClientSize(QSize(10, 600));
    EXPECT_EQ(grid.GetColumnX(3, screen, "TEXT", 0, true), 0);
    EXPECT_EQ(grid.GetPageSize(screen), QSize(0, 0));
}

TEST_F(GridGeometry, RowsStackTheAreasAndTheBodyScrollsUnderFixedHeads)
{
    // PageRow 25 is 5 pixels of spacing; title 29, other fonts 14 pixels.
    EXPECT_EQ(grid.GetScaledHeight(screen), 5);
    // Margins of 10 and 20, a title of 29 with 10 of spacing, and four rows of 19 for head, column
    // head, body foot and foot make 145.
    EXPECT_EQ(grid.GetFixedHeight(screen), 10 + 20 + 29 + 10 + 19 + 2 * 19 + 19);
    EXPECT_EQ(grid.GetRowsPerPage(screen), (600 - 145) / 19);

    // The vertical origin counts rows and not pixels.
    screen.SetViewportOrigin(QPoint(0, -3)); // body row 3 is the first shown
    EXPECT_EQ(grid.GetScrollTop(screen), 3);
    struct Case {
        const char* area;
        int row;
        int y;
    } cases[] = {
        {"TOPIC", 0, 13 + 5},
        {"HEAD", 0, 13 + 29 + 10},
        {"FORMHEAD", 0, 71},
        {"TEXT", 3, 90},
        {"TEXT", 4, 109},
        {"FORMFOOT", 0, 71 + 24 * 19},
        {"FOOT", 0, 71 + 25 * 19},
        {"FOOT", 1, 71 + 25 * 19 + 19},
        {"TAIL", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.GetRowY(c.row, screen, c.area), c.y) << c.area << c.row;
        EXPECT_EQ(grid.GetAreaLineY(c.row, screen, c.area), c.y - 3) << c.area << c.row;
    }
    // A body cell runs from just right of its left line to its right line.
    const QRect cell = grid.GetCellRect(3, 1, "TEXT", screen);
    EXPECT_EQ(cell.left(), 243 + 1);
    EXPECT_EQ(cell.top(), 87 + 1);
    // QRect::bottom() and right() name the last pixel inside, so one more gives the line itself:
    // 109 - 3 = 106.
    EXPECT_EQ(cell.bottom() + 1, 106);
    EXPECT_EQ(cell.right() + 1, grid.GetColumnLineX(2, screen, "TEXT", 0));
}

TEST_F(GridGeometry, PagesCountTheBodyRowsThatFit)
{
    struct Case {
        int rowsPerPage, bodyRows, pages;
    } cases[] = {{1, 10, 10}, {10, 25, 3}, {10, 0, 1}, {0, 10, 0}, {10, 10, 1}, {10, 11, 2}};
    // A started page counts in full, 25 rows at 10 a page making 3. An empty body still takes one
    // page, but no room for rows gives 0 pages.
    for (const Case& c : cases) {
        grid.rowsPerPage = c.rowsPerPage;
        grid.m_nBodyRows = c.bodyRows;
        EXPECT_EQ(grid.GetPageCount(screen), c.pages) << c.rowsPerPage << " " << c.bodyRows;
    }
}

TEST_F(GridGeometry, PrintedColumnsShareThePaperInWholeCharacters)
{
    FixedMetrics printer;
    printer.SetPrinting(true);
    // At scale 1 a pixel is a tenth of a millimetre, which makes the page 2100 by 2970.
    grid.m_dScaleX = grid.m_dScaleY = 1.0;
    grid.m_dFontScale = 2.0;
    grid.SetColumnWidths({2, 2, 2, 2, 2});
    // 1700 pixels between the margins over 16 units: 318.75 a column, cut
    // to 312 and given back a character once the cut-off parts pass one.
    EXPECT_EQ(grid.GetMargins(printer), (CGridMargins{200, 200, 200, 200}));
    // Each 318.75 loses 6.75. After the second column 13.5 has gathered, so 8 is given back and
    // that step is 320, as are the next two. The last column takes the rest up to 2100 - 200 =
    // 1900.
    const int expected[] = {208, 520, 840, 1160, 1480, 1900};
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(grid.GetColumnX(k, printer, "TEXT", 0, true), expected[k]) << k;
    EXPECT_EQ(grid.GetPageSize(printer), QSize(2100, 2970));
    // The font scale doubles the 14-pixel body font on the printer, while the title on screen
    // stays at 29.
    EXPECT_EQ(grid.GetAreaLogFont("TEXT", printer).height, 28);
    EXPECT_EQ(grid.GetAreaLogFont("TOPIC", screen).height, 29);

    // The printer's unprintable border comes off the margins and the page.
    grid.m_nPrinterMarginX = 50;
    grid.m_nPrinterMarginY = 40;
    EXPECT_EQ(grid.GetMargins(printer), (CGridMargins{150, 160, 150, 160}));
    // The border comes off both sides of the page, 2100 - 2 x 50 and 2970 - 2 x 40, but once off
    // each margin.
    EXPECT_EQ(grid.GetPageSize(printer), QSize(2000, 2890));
}

} // namespace
