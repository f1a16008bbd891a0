// The page layout of sheets without a window: column positions, scrolling,
// the odd and even page plan, page-number, time and system field texts, the
// placement of head and foot cells, the total row and the page setup values.

#include "foundation/fenbounds.h"
#include "platform/fw/message.h"
#include "platform/fw/metrics.h"
#include "sheet/printsetup.h"
#include "sheet/views/formgrid.h"
#include "sheet/views/headfootfields.h"
#include "sheet/views/pagemetrics.h"
#include "sheet/views/pageplan.h"
#include "sheet/views/pagesetupvalues.h"
#include "sheet/views/totalrow.h"
#include "sheet/vodoc.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

namespace {

using vo::fw::FixedMetrics;

// ---- columns and scrolling --------------------------------------------------

struct PageGeometry : ::testing::Test {
    // One row in each of the head, column head, body foot and foot gives the same fixed height of
    // 145 pixels as the placeholder sheet. The printer differs from the screen by its printing
    // flag alone; its scales are set by the test that prints.
    PageGeometry()
    {
        grid.m_screenMargins = {10, 10, 10, 20};
        grid.SetAreaCounts(25, 1, 1, 1, 1);
        grid.SetColumnWidths({20, 10, 6, 12, 18});
        screen.SetClientSize(QSize(916, 600));
        printer.SetPrinting(true);
    }
    CFormGrid grid;
    FixedMetrics screen;
    FixedMetrics printer;
};

TEST_F(PageGeometry, ScreenColumnsKeepTheirWidthsAndShareTheSpareRoom)
{
    // 8-pixel characters, 900 pixels beside the scroll bar: 304 spare, 60 a column, 4 left for the last.
    const std::vector<int> x = CPageMetrics::ColumnPositions(grid, screen);
    // The steps are (width + 1) x 8 plus the share of 60: 228, 148, 116 and 164, then 152 + 60 + 4
    // = 216 for the last column.
    EXPECT_EQ(x, (std::vector<int>{18, 246, 394, 510, 674, 890}));
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(x[static_cast<std::size_t>(k)], grid.GetColumnX(k, screen, "TEXT", 0, true)) << k;

    // 10 pixels of spare room over 3 columns: 3, 3 and 4.
    grid.SetColumnWidths({2, 2, 2});
    // The window is added up from the scroll bar, left margin, one leading character, three
    // columns of 24, the right margin and the 10 spare pixels.
    screen.SetClientSize(QSize(16 + 10 + 8 + 3 * 24 + 10 + 10, 600));
    const std::vector<int> few = CPageMetrics::ColumnPositions(grid, screen);
    // Each column takes 24 + 3 = 27 pixels, and the last one also gets the pixel left over by 10 /
    // 3.
    EXPECT_EQ(few, (std::vector<int>{18, 18 + 27, 18 + 54, 18 + 72 + 10}));

    // A narrow window gives nothing spare: the table runs past its edge.
    screen.SetClientSize(QSize(100, 600));
    EXPECT_EQ(CPageMetrics::ColumnPositions(grid, screen).back(), 18 + 72);
}

TEST_F(PageGeometry, PrintedColumnsEndExactlyAtTheRightMargin)
{
    // Scale 1 makes a page 2100 pixels wide, of which the 50-pixel border on each side leaves the
    // 2000 named below.
    grid.m_dScaleX = grid.m_dScaleY = 1.0;
    grid.m_nPrinterMarginX = 50;
    grid.SetColumnWidths({2, 3, 7, 1, 12});
    const std::vector<int> x = CPageMetrics::ColumnPositions(grid, printer);
    // Printable 2000 less 150 on each side; every step a whole number of characters but the last.
    EXPECT_EQ(x.front(), 150 + 8);
    EXPECT_EQ(x.back(), 150 + 1700);
    // The last step is left out because it absorbs whatever the whole-character steps before it
    // did not use.
    for (std::size_t k = 1; k + 1 < x.size(); ++k)
        EXPECT_EQ((x[k] - x[k - 1]) % 8, 0) << k;
}

TEST_F(PageGeometry, ScrollingMovesByRowsWithinTheBody)
{
    // 25 rows, a window that shows (300 - 145) / 19 = 8 of them.
    screen.SetClientSize(QSize(916, 300));
    const int rows = grid.GetRowsPerPage(screen);
    ASSERT_EQ(rows, 8);
    const CFormGrid::ScrollSizes sizes = grid.GetScrollSizes(screen, 900);
    // Vertically the unit is a row, so a page is the 8 rows shown. Horizontally a page is a
    // quarter of the given 900 and a line three quarters.
    EXPECT_EQ(sizes.page, QSize(225, rows));
    EXPECT_EQ(sizes.line, QSize(675, 1));
    // The total is longer than a page by the rows that do not fit, 25 - 8 = 17, which is also the
    // furthest scroll position.
    EXPECT_EQ(sizes.total.height() - grid.GetPageSize(screen).height(), 25 - rows);

    using S = CFormGrid;
    // Line and page steps start from the current row and ignore the position, as the 99 shows. The
    // thumb codes take the position, and 400 is cut to 17. EndScroll stays where it is.
    struct Case {
        S::ScrollCode code;
        int position, current, expected;
    } const cases[] = {
        {S::LineDown, 99, 3, 4},
        {S::LineUp, 0, 0, 0},
        {S::PageDown, 0, 3, 3 + rows},
        {S::PageDown, 0, 25 - rows, 25 - rows},
        {S::PageUp, 0, 2, 0},
        {S::Bottom, 0, 0, 25 - rows},
        {S::Top, 0, 9, 0},
        {S::ThumbTrack, 7, 0, 7},
        {S::ThumbPosition, 400, 0, 25 - rows},
        {S::EndScroll, 50, 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.ScrollRowTarget(c.code, c.position, c.current, screen), c.expected) << c.code;

    // Everything fits: nothing scrolls.
    grid.m_nBodyRows = 2;
    // With room for 8 rows and only 2 in the body the furthest position is 0, so a step down stays
    // there.
    EXPECT_EQ(grid.ScrollRowTarget(S::LineDown, 0, 0, screen), 0);
    // Nothing fits: no request is taken.
    screen.SetClientSize(QSize(916, 60));
    // 60 pixels do not even hold the fixed 145, and -1 tells a refused request from a move to row
    // 0.
    EXPECT_EQ(grid.ScrollRowTarget(S::LineDown, 0, 0, screen), -1);
}

TEST_F(PageGeometry, PageMetricsHoldOnlyForTheDeviceAndPositionTheyWereWorkedOutFor)
{
    // Body row 4 becomes the first one shown, and firstBodyY is the place of that row, not of row
    // 0.
    screen.SetViewportOrigin(QPoint(0, -4));
    CPageMetrics metrics;
    metrics.Compute(grid, screen);
    EXPECT_EQ(metrics.rowsPerPage, grid.GetRowsPerPage(screen));
    EXPECT_EQ(metrics.charText, 8);
    EXPECT_EQ(metrics.firstBodyY, grid.GetRowY(4, screen, "TEXT"));
    // Rows lie at equal distances, so a row's place can be had from the first one and rowPitch
    // without asking the grid again.
    EXPECT_EQ(metrics.firstBodyY + 3 * metrics.rowPitch, grid.GetRowY(7, screen, "TEXT"));
    EXPECT_TRUE(metrics.Matches(screen));
    // One row further makes the stored places wrong, so a caller has to compute again after a
    // scroll.
    screen.SetViewportOrigin(QPoint(0, -5));
    EXPECT_FALSE(metrics.Matches(screen));
    EXPECT_FALSE(metrics.Matches(printer));
    // Computed again for the present position first, so that the mismatch after Clear can come
    // from Clear alone.
    metrics.Compute(grid, screen);
    metrics.Clear();
    EXPECT_FALSE(metrics.Matches(screen));
}

TEST_F(PageGeometry, TheSelectionCoversTheBodyRangeCutToThePage)
{
    // The cursor lies above and right of the anchor, so rows and columns each have to be put in
    // order: rows 2 to 6 and columns 1 to 3.
    grid.m_nRow = 2;
    grid.m_nCol = 3;
    grid.m_nAnchorRow = 6;
    grid.m_nAnchorCol = 1;
    // The page starts at row 4 and shows 10 rows, which leaves rows 4 to 6 of the selection.
    const QRect sel = CPageMetrics::SelectionRect(grid, screen, 4, 10);
    EXPECT_EQ(sel.left(), grid.GetColumnLineX(1, screen, "TEXT", 0) + 1);
    EXPECT_EQ(sel.right(), grid.GetColumnLineX(4, screen, "TEXT", 0) - 1);
    EXPECT_EQ(sel.top(), grid.GetAreaLineY(4, screen, "TEXT") + 1);
    // The last selected row is 6, so the bottom lies one pixel above the line of row 7.
    EXPECT_EQ(sel.bottom(), grid.GetAreaLineY(7, screen, "TEXT") - 1);
    // Off the page, or with a cell outside the body: nothing.
    EXPECT_TRUE(CPageMetrics::SelectionRect(grid, screen, 10, 10).isEmpty());
    // The cursor is still in the body; one end outside it is enough to give nothing.
    grid.m_sAnchorArea = "HEAD";
    EXPECT_TRUE(CPageMetrics::SelectionRect(grid, screen, 0, 10).isEmpty());
}

TEST(PageMetrics, ABackslashBreaksABlockTextAndTwoStandForOne)
{
    EXPECT_EQ(CPageMetrics::SplitBlockText("借方\\金额"), (std::vector<std::string>{"借方", "金额"}));
    // Four backslashes in the C++ literal are two in the text, and they come out as one without a
    // break.
    EXPECT_EQ(CPageMetrics::SplitBlockText("A\\\\B"), (std::vector<std::string>{"A\\B"}));
    EXPECT_EQ(CPageMetrics::SplitBlockText("摘要"), (std::vector<std::string>{"摘要"}));
}

// ---- pages, page numbers and fields -----------------------------------------

TEST(PagePlan, OddOrEvenPagesOfTheRangeArePrintedInTurn)
{
    // A plan takes the filter, the wanted range and then the job's own first and last page, 1 and
    // 5. The range is cut to the job before pages are picked, and a range given backwards yields
    // its pages in falling order.
    struct Case {
        int filter, from, to;
        std::vector<int> pages;
    } const cases[] = {
        {CPagePlan::OddPages, 1, 5, {1, 3, 5}},
        {CPagePlan::EvenPages, 1, 5, {2, 4}},
        {CPagePlan::OddPages, 2, 2, {}},
        {CPagePlan::EvenPages, 2, 2, {2}},
        {CPagePlan::OddPages, 2, 7, {3, 5}}, // the job's last page is 5
        {CPagePlan::AllPages, 2, 4, {2, 3, 4}},
        {CPagePlan::EvenPages, 5, 1, {4, 2}}, // a range given backwards
        {CPagePlan::OddPages, 0, 3, {1, 3}},  // the range starts at the first page
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPagePlan(c.filter, c.from, c.to, 1, 5).Pages(), c.pages) << c.filter << " " << c.from;
}

TEST(PagePlan, PageNumbersAreShownOnlyOnPaperAndOnlyInTheirOwnPrinting)
{
    // With 10 rows a page, first row 20 is on page 3 and first row 10 on page 2, and 25 rows make
    // 3 pages in all. An empty stored text gives the field's default wording, and a name that is
    // no page-number field gives nothing.
    struct Case {
        const char* name;
        const char* stored;
        bool printing, overlay;
        int firstRow;
        const char* text;
    } const cases[] = {
        {"页码", "", true, false, 20, "第 3 页"},  {"页码", "#pp/#pt", true, false, 10, "2/3"},
        {"页码", "#pp/#pt", false, false, 10, ""}, {"页码", "", true, true, 10, ""},
        {"套打页码", "", true, true, 10, "2"},     {"套打页码", "", true, false, 10, ""},
        {"主体名", "#pp", true, false, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPagePlan::PageNumberText(c.name, c.stored, c.printing, c.overlay, c.firstRow, 10, 25),
                  c.text)
            << c.name << c.stored;
    }
    EXPECT_EQ(CPagePlan::PageCount(10, 1), 10);
    // No rows on a page means no pages, and the division by zero is never reached.
    EXPECT_EQ(CPagePlan::PageCount(25, 0), 0);
}

TEST(HeadFootFields, SystemFieldsReadTheYearFileTheOperatorAndToday)
{
    CHeadFootFields::Values v;
    v.unitName = "岚衡公司";
    v.managerName = "王主管";
    v.operatorName = "张三";
    v.operatorNo = "102";
    v.fiscalYear = 2008;
    // The calendar year differs from the fiscal year so that #yy and #fy cannot be mistaken for
    // each other.
    v.year = 2009;
    v.month = 3;
    v.day = 5;
    // The stored text x is dropped, since the field name decides where the value comes from.
    EXPECT_EQ(CHeadFootFields::SystemText("主体名", "x", v), "岚衡公司");
    EXPECT_EQ(CHeadFootFields::SystemText("主管名", "", v), "王主管");
    EXPECT_EQ(CHeadFootFields::SystemText("操作员", "", v), "张三(102)");
    // Month and day are written without a leading zero, 3 and 5. The pattern is the stored text,
    // so an empty one gives an empty field.
    EXPECT_EQ(CHeadFootFields::SystemText("当前时间", "#yy年#mm月#dd日 (#fy)", v), "2009年3月5日 (2008)");
    EXPECT_EQ(CHeadFootFields::SystemText("当前时间", "", v), "");
    // A name that is not a system field hands the stored text back unchanged.
    EXPECT_EQ(CHeadFootFields::SystemText("制单", "李四", v), "李四");
}

TEST(HeadFootFields, OnlyDocumentFieldsBecomeCellsOfTheirRow)
{
    CFormStruct form;
    CHeadNoteItem f;
    // The third number packs the width and place: 1230 / 100 = 12 characters, and the remaining 30
    // percent is 300 thousandths.
    f.Set(0, 0, 1230, 1, 1, "日期", ""); // 12 characters at 30 percent
    form.m_headNotes.push_back(f);
    f.Set(0, 0, 50, 1, 0, "页码", ""); // a free text: no cell
    form.m_headNotes.push_back(f);
    // 805 splits into 8 characters at 5 percent, that is 50 thousandths.
    f.Set(0, 1, 805, 0, 1, "凭证号", "");
    form.m_headNotes.push_back(f);
    f.Set(1, 0, 410, 1, 1, "制单", "");
    form.m_headNotes.push_back(f);
    f.Set(0, 3, 10, 1, 1, "越界", ""); // beyond the rows asked for
    form.m_headNotes.push_back(f);
    const auto head = CHeadFootFields::RowCells(form, false, 2);
    // There is one entry for each row asked for, so the field placed on row 3 is dropped and does
    // not lengthen the result.
    ASSERT_EQ(head.size(), 2u);
    EXPECT_EQ(head[0], (CAreaRowFields{{300, 12}}));
    EXPECT_EQ(head[1], (CAreaRowFields{{50, 8}}));
    EXPECT_EQ(CHeadFootFields::RowCells(form, true, 1)[0], (CAreaRowFields{{100, 4}}));
}

// ---- the total row ----------------------------------------------------------

CFormulaItem Column(int code, int fact, int less, int more, const std::string& text)
{
    CFormulaItem item;
    item.Set(code, fact, less, more, text);
    return item;
}

// A sheet that takes its columns and rows from the test. Both lists must be filled before the
// sheet is built, as the overrides read them during that work.
class TotalDoc : public CVoDoc {
public:
    explicit TotalDoc(vo::db::Database* db)
    {
        m_pDatabase = db;
        m_nTemplate = 300;
        // The tests hold the sheet in a unique_ptr, so it must not delete itself as well.
        SetAutoDelete(false);
    }
    void DefaultTitle(CFormStruct& layout) override { layout.nTopNum = 1; }
    void DefaultColumns(CFormStruct& layout) override
    {
        // The columns are put in place before the base class runs, so that it finds them there.
        layout.m_formulas = columns;
        CVoDoc::DefaultColumns(layout);
    }
    void LoadRows() override
    {
        for (const CStrArray& r : stored) {
            AppendEmptyRow();
            // Cells go by index into the row just appended, so a stored row shorter than the
            // columns leaves the rest empty.
            for (int c = 0; c < r.GetSize(); ++c)
                m_rows.back().SetAt(c, r.GetAt(c));
        }
    }
    CFormulaArray columns;
    CRowArray stored;
};

struct TotalRowTest : ::testing::Test {
    // Each sheet has a layout of its own.
    std::unique_ptr<TotalDoc> Sheet(const CFormulaArray& columns, const CRowArray& rows)
    {
        auto doc = std::make_unique<TotalDoc>(db.get());
        // The sheets of one test share a database, so each takes a fresh template number and does
        // not meet the layout of the one before.
        doc->m_nTemplate = ++templateNumber;
        doc->columns = columns;
        doc->stored = rows;
        doc->m_nOpen = 1;
        // Columns and stored rows are set by now. The order from here on matters: the structure
        // has to stand before rows are filled into it.
        doc->InitFromModule();
        doc->BuildStructure();
        doc->FillRows();
        return doc;
    }
    // Declared before the database, which is opened in it. Members are destroyed in reverse order,
    // so the database closes before the directory goes.
    vo::test::TempDir dir;
    std::unique_ptr<vo::db::Database> db = vo::test::LayoutYearFile(dir);
    int templateNumber = 300;
};

TEST_F(TotalRowTest, VerticalSumsWinComputedColumnsFollowTheirFormulaAndOthersStayEmpty)
{
    auto doc = Sheet({Column(101, 1010, 0, 0, "摘要/MDBSTRING/LEFT"),
                      Column(102, 1412, 2, 2, "借方/NUMBER/RIGHT/10/0"),
                      Column(103, 1412, 2, 2, "贷方/NUMBER/RIGHT/10/0"),
                      Column(104, 1412, 2, 2, "差额/NUMBER/RIGHT/22/0/#c2-#c3"),
                      Column(105, 1412, 2, 2, "和/NUMBER/RIGHT/12/0/#c2+#c3"),
                      Column(106, 1412, 0, 2, "单价/NUMBER/RIGHT/00/0")},
                     {{"现金", "100.10", "20", "", "", "7"}, {"银行", "0.2", "30.05", "", "", "8"}});
    CTotalRow total(*doc);
    EXPECT_TRUE(total.IsSummed(1));
    EXPECT_FALSE(total.IsSummed(5)); // a number column without a total kind
    EXPECT_FALSE(total.TakesPart(0));
    const CStrArray texts = CTotalRow::Compute(*doc, 0, doc->GetRowCount());
    // 差额 is worked over the total row; 和 has a formula but sums vertically.
    EXPECT_EQ(texts, (CStrArray{"", "100.3", "50.05", "50.25", "150.35", ""}));
    // The computed text drops trailing zeros, and the drawn text brings the column's two decimals
    // back.
    EXPECT_EQ(total.DrawnText(1, texts.GetAt(1)), "100.30");
    EXPECT_EQ(total.DrawnText(4, texts.GetAt(4)), "150.35");
}

TEST_F(TotalRowTest, SumsAreExactToTheFenOverManyRows)
{
    // Adding 0.1 a thousand times in binary floating point misses 100 slightly, so the exact
    // comparison below fails for a plain running double.
    CRowArray rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({"x", "0.1", "0.005"});
    auto doc = Sheet({Column(101, 1010, 0, 0, "摘要/MDBSTRING/LEFT"),
                      Column(102, 1412, 2, 2, "金额/NUMBER/RIGHT/10/0"),
                      Column(103, 1412, 0, 4, "数量/NUMBER/RIGHT/10/0")},
                     rows);
    CTotalRow total(*doc);
    // Rows can also be added one at a time, and the sums and texts are then read from the same
    // object.
    for (int r = 0; r < doc->GetRowCount(); ++r)
        total.AccumulateRow(r);
    EXPECT_EQ(total.Sum(1), 100.0);
    EXPECT_EQ(total.Texts().GetAt(1), "100");
    // A column of four decimals keeps them.
    EXPECT_EQ(total.Texts().GetAt(2), "5");
}

TEST_F(TotalRowTest, ASumThatIsNoAmountShowsTheSumSentenceAndOthersComeOutAsBefore)
{
    // Each figure is an amount. 借方 sums past the bound; 单价 (six
    // decimals) sums below it, in more millionths than 64 bits hold.
    auto doc = Sheet(
        {Column(101, 1010, 0, 0, "摘要/MDBSTRING/LEFT"), Column(102, 1412, 2, 2, "借方/NUMBER/RIGHT/10/0"),
         Column(103, 1412, 2, 2, "贷方/NUMBER/RIGHT/10/0"),
         Column(104, 1412, 2, 2, "差额/NUMBER/RIGHT/22/0/#c2-#c3"),
         Column(105, 1412, 0, 6, "单价/NUMBER/RIGHT/10/0")},
        {{"甲", "9999999999999.99", "1", "", "4700000000000.5"}, {"乙", "0.01", "2", "", "4700000000000.5"}});
    const CTotalRow total(*doc);
    const CStrArray texts = CTotalRow::Compute(*doc, 0, doc->GetRowCount());
    // 差额 is worked over the total row and cannot be told either.
    EXPECT_EQ(texts, (CStrArray{"", kSumOutOfBounds, "3", kSumOutOfBounds, "9400000000001"}));
    // The sentence is drawn as it is; number formatting applies to 贷方 beside it, where 3 becomes
    // 3.00.
    EXPECT_EQ(total.DrawnText(1, texts.GetAt(1)), kSumOutOfBounds);
    EXPECT_EQ(total.DrawnText(2, texts.GetAt(2)), "3.00");
}

TEST_F(TotalRowTest, AComputedTotalIsTheSentenceOnlyWhereItsFormulaReadsASumPastTheBound)
{
    // 借方 shows the sentence in a row and so totals it: 差额 reads it, 倍
    // does not, 坏 fails on its own; 余 copies 差额 per row and sums it.
    auto doc = Sheet({Column(101, 1010, 0, 0, "摘要/MDBSTRING/LEFT"),
                      Column(102, 1412, 2, 2, "借方/NUMBER/RIGHT/10/0"),
                      Column(103, 1412, 2, 2, "贷方/NUMBER/RIGHT/10/0"),
                      Column(104, 1412, 2, 2, "差额/NUMBER/RIGHT/22/0/#c2-#c3"),
                      Column(105, 1412, 2, 2, "倍/NUMBER/RIGHT/22/0/#c3*2"),
                      Column(106, 1412, 2, 2, "坏/NUMBER/RIGHT/22/0/nosuch(1)"),
                      Column(107, 1412, 2, 2, "余/NUMBER/RIGHT/12/0/#c4")},
                     {{"甲", "1.5", "1", "", "", "", ""}, {"乙", kSumOutOfBounds, "2", "", "", "", ""}});
    // Filling the rows has already worked the formulas. 余 reads the 差额 of its own row, so that
    // cell must be worked out first.
    EXPECT_EQ(doc->m_rows[0], (CStrArray{"甲", "1.5", "1", "0.5", "2", "", "0.5"}));
    EXPECT_EQ(doc->m_rows[1],
              (CStrArray{"乙", kSumOutOfBounds, "2", kSumOutOfBounds, "4", "", kSumOutOfBounds}));
    // 倍 is worked from the total of 贷方, 3 x 2 = 6, and 坏 stays empty because a formula that fails
    // by itself is not a sum past the bound.
    EXPECT_EQ(CTotalRow::Compute(*doc, 0, doc->GetRowCount()),
              (CStrArray{"", kSumOutOfBounds, "3", kSumOutOfBounds, "6", "", kSumOutOfBounds}));
}

TEST_F(TotalRowTest, ACellShowingTheSumSentenceKeepsItAndMakesItsColumnsTotalTheSentence)
{
    auto doc = Sheet({Column(101, 1010, 0, 0, "摘要/MDBSTRING/LEFT"),
                      Column(102, 1412, 2, 2, "借方/NUMBER/RIGHT/10/0"),
                      Column(103, 1412, 2, 2, "贷方/NUMBER/RIGHT/10/0")},
                     {{"甲", kSumOutOfBounds, "1.50"}, {"乙", "0.01", "2"}});
    EXPECT_EQ(doc->m_rows[0].GetAt(1), kSumOutOfBounds);
    // An ordinary number is normalised on loading, 1.50 to 1.5, while the sentence beside it is
    // kept word for word.
    EXPECT_EQ(doc->m_rows[0].GetAt(2), "1.5");
    EXPECT_EQ(CTotalRow::Compute(*doc, 0, doc->GetRowCount()), (CStrArray{"", kSumOutOfBounds, "3.5"}));
}

TEST_F(TotalRowTest, TheCaptionStandsOverTheWidestTextColumnBeforeTheSums)
{
    auto doc = Sheet(
        {Column(101, 410, 0, 0, "号/MDBSTRING/LEFT"), Column(102, 1010, 0, 0, "摘要/MDBSTRING/LEFT"),
         Column(103, 1010, 0, 0, "对方/MDBSTRING/LEFT"), Column(104, 1412, 2, 2, "金额/NUMBER/RIGHT/10/0"),
         Column(105, 2020, 0, 0, "备注/MDBSTRING/LEFT")},
        {{"1", "a", "b", "5", "c"}});
    // Equal widths: the left one; the wider column after the sums is not considered.
    EXPECT_EQ(CTotalRow(*doc).CaptionColumn(), 1);

    // The sheet has no text column before its sum, so there is no place for the caption and the
    // answer is -1.
    auto sums = Sheet({Column(101, 1412, 2, 2, "金额/NUMBER/RIGHT/10/0")}, {{"5"}});
    EXPECT_EQ(CTotalRow(*sums).CaptionColumn(), -1);

    // The running caption 累计 needs printing without per-page sums; the other combinations say 合计.
    // Widths up to 6 add no space, 7 gives one and 10 gives two.
    struct Case {
        bool printing, perPageSum;
        int width;
        const char* caption;
    } const cases[] = {
        {false, false, 6, "合计"}, {true, true, 6, "合计"},     {true, false, 6, "累计"},
        {false, true, 7, "合 计"}, {true, false, 10, "累  计"}, {false, false, 0, "合计"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTotalRow::CaptionText(c.printing, c.perPageSum, c.width), c.caption) << c.width;
}

TEST_F(TotalRowTest, PrintedTotalsCoverThePageOrRunFromTheFirstRow)
{
    using Range = std::pair<int, int>;
    // The range is half open and the arguments end with first row, rows per page and row count. On
    // screen the per-page setting has no effect and all 25 rows are covered.
    EXPECT_EQ(CTotalRow::RowRange(false, true, 10, 10, 25), Range(0, 25));
    EXPECT_EQ(CTotalRow::RowRange(true, true, 10, 10, 25), Range(10, 20));
    // The running total ends with the page, 20 + 10 = 30, cut to the 25 rows there are.
    EXPECT_EQ(CTotalRow::RowRange(true, false, 20, 10, 25), Range(0, 25));
    EXPECT_EQ(CTotalRow::RowRange(true, true, 20, 10, 25), Range(20, 25));
}

TEST_F(TotalRowTest, AFaultyFormulaAsksNothingWhenTheTotalRowIsDrawn)
{
    auto doc = Sheet({Column(101, 1412, 2, 2, "金额/NUMBER/RIGHT/10/0"),
                      Column(102, 1412, 2, 2, "坏/NUMBER/RIGHT/22/0/\"unpaired")},
                     {{"5", ""}});
    std::vector<QString> asked;
    // Installed after the sheet is built, so it records only what working out the total row would
    // ask. The handler goes with the scope, before the list it refers to.
    vo::fw::ScopedMessageHandler record([&](const QString& text, int) {
        asked.push_back(text);
        return vo::fw::msg::IdOk;
    });
    const CStrArray texts = CTotalRow::Compute(*doc, 0, 1);
    EXPECT_TRUE(asked.empty());
    // The faulty column does not keep its neighbour from being summed.
    EXPECT_EQ(texts.GetAt(0), "5");
}

// ---- page setup values ------------------------------------------------------

TEST(PageSetupValues, ALandscapeRecordIsEditedUprightAndStoredAsPrinted)
{
    CPrintSetup setup;
    setup.PageWidth = 2970;
    setup.PageLength = 2100;
    setup.PageCopies = 0;
    // Turned before the values are read, so that the dialog's width is the short side. Sizes are
    // stored in tenths of a millimetre, 2100 showing as 210.0.
    CPageSetupValues::MakeUpright(setup);
    CPageSetupValues values;
    values.Read(setup);
    EXPECT_EQ(values.FormatAll()[CPageSetupValues::Width], "210.0");
    EXPECT_EQ(values.FormatAll()[CPageSetupValues::Length], "297.0");
    std::string message;
    CPageSetupValues::Value focus{};
    CPageSetupValues::Texts texts = values.FormatAll();
    texts[CPageSetupValues::Length] = "297.36";
    ASSERT_TRUE(values.Validate(texts, message, focus)) << message;
    values.Store(setup, false);
    // Stored on its side again, so the edited length becomes the width. 2973.6 tenths are cut to
    // 2973, not rounded.
    EXPECT_EQ(setup.PageWidth, 2973);
    EXPECT_EQ(setup.PageLength, 2100);
    // A stored 0 copies passes through untouched, as the number of copies is not among the edited
    // values.
    EXPECT_EQ(setup.PageCopies, 0);
}

TEST(PageSetupValues, OkRefusesTheFirstValueThatLeavesNoRoomToPrint)
{
    using V = CPageSetupValues;
    // The cases sit on the limits. A page width runs from 10 to 999. Between the side margins 210
    // - 160 = 50 passes and 49.9 does not; between head and foot 100 - 90 = 10 passes and 9.9 does
    // not. For an accepted case the focus is a filler.
    struct Case {
        V::Texts texts; // width, length, row, head, foot, left, right
        const char* message;
        V::Value focus;
    } const cases[] = {
        // 10 millimetres pass as a width, but leave no room beside the margins.
        {{"10", "100", "2.5", "45", "45", "0", "0"},
         "所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。",
         V::Width},
        {{"60", "100", "2.5", "45", "45", "0", "0"}, nullptr, V::Width},
        {{"999", "999", "2.5", "20", "20", "20", "20"}, nullptr, V::Width},
        {{"9.9", "297", "2.5", "20", "20", "0", "0"}, "无效的页面宽度，\r\r输入另一个数。", V::Width},
        {{"999.1", "297", "2.5", "20", "20", "20", "20"}, "无效的页面宽度，\r\r输入另一个数。", V::Width},
        {{"12,5", "297", "2.5", "20", "20", "20", "20"}, "无效的页面宽度，\r\r输入另一个数。", V::Width},
        {{"210", "", "2.5", "20", "20", "20", "20"}, "无效的页面长度，\r\r输入另一个数。", V::Length},
        {{"210", "297", "-3", "20", "20", "20", "20"}, "打印行间距无效，\r\r输入另一个数。", V::RowHeight},
        {{"210", "297", "0.00001", "20", "20", "20", "20"},
         "打印行间距无效，\r\r输入另一个数。",
         V::RowHeight},
        {{"210", "100", "2.5", "100", "0", "20", "20"}, "无效的页头长度，\r\r输入另一个数。", V::Head},
        {{"210", "100", "2.5", "45", "45.1", "20", "20"},
         "所给页面除去页头和页脚长度已没有打印区域，\r\r请重新调整页长、页头和页脚之间的长度。",
         V::Foot},
        {{"210", "297", "2.5", "20", "20", "211", "0"}, "无效的页左边距，\r\r输入另一个数。", V::Left},
        {{"210", "297", "2.5", "20", "20", "0", "210.5"}, "无效的页右边距，\r\r输入另一个数。", V::Right},
        {{"210", "297", "2.5", "20", "20", "80", "80"}, nullptr, V::Width},
        {{"210", "297", "2.5", "20", "20", "80", "80.1"},
         "所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。",
         V::Width},
    };
    for (const Case& c : cases) {
        V values;
        std::string message;
        V::Value focus = V::Right;
        const bool ok = values.Validate(c.texts, message, focus);
        EXPECT_EQ(ok, c.message == nullptr) << c.texts[0] << " " << c.texts[5];
        // Message and focus are compared for refusals only, where the focus names the value to
        // correct.
        if (c.message) {
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(focus, c.focus);
        }
    }
    double value = 0;
    EXPECT_TRUE(V::ReadText("1.2.3", value));
    // Reading stops at the second point and keeps what came before it.
    EXPECT_DOUBLE_EQ(value, 1.2);
    EXPECT_FALSE(V::ReadText("-3", value));
    // A refused text also sets the value to -1, so the earlier 1.2 does not linger.
    EXPECT_EQ(value, -1);
}

TEST(PageSetupValues, ArrowsStepByATenthUnlessNoRoomWouldBeLeft)
{
    using V = CPageSetupValues;
    V values;
    // The order is width, length, row height, head, foot, left and right, the same as for the
    // texts above.
    values.mm = {210, 100, 2.5, 45, 45, 20, 20};
    // Head, foot and rows fill 92.5 of 100: the head may grow, but not beyond the length.
    EXPECT_TRUE(values.Step(V::Head, -1));
    EXPECT_NEAR(values.mm[V::Head], 45.1, 1e-9);
    values.mm[V::Head] = 60;
    EXPECT_FALSE(values.Step(V::Head, -1));
    // 60 + 45 + 2.5 is already more than 100, so the foot may not grow either, although it was not
    // the value changed.
    EXPECT_FALSE(values.Step(V::Foot, -1));
    // Going down stops at zero.
    values.mm[V::Left] = 0;
    EXPECT_FALSE(values.Step(V::Left, 1));
    // A row height of 0.05 may step below zero; OK then refuses it.
    values.mm[V::RowHeight] = 0.05;
    EXPECT_TRUE(values.Step(V::RowHeight, 1));
    EXPECT_LT(values.mm[V::RowHeight], 0);
    // 0.05 - 0.1 = -0.05 is shown with one decimal.
    EXPECT_EQ(V::Format(values.mm[V::RowHeight]), "-0.1");
    // The width may not grow past 9999 millimetres.
    values.mm[V::Width] = 10000;
    EXPECT_FALSE(values.Step(V::Width, -1));
}

TEST(PageSetupValues, ColoursAndStylesAreNamedAsTheListShowsThem)
{
    EXPECT_EQ(CPageSetupValues::ColorName(vo::fw::Rgb(0, 0, 128)), "藏青色");
    EXPECT_EQ(CPageSetupValues::ColorName(vo::fw::Rgb(192, 192, 192)), "银色");
    // Names go by the exact colour, and one that is not in the list gets the word for a custom
    // colour.
    EXPECT_EQ(CPageSetupValues::ColorName(vo::fw::Rgb(1, 2, 3)), "自定义色");
    VoLogFont font;
    font.weight = 700;
    EXPECT_EQ(CPageSetupValues::StyleText(font), "粗体");
    font.weight = 0;
    // A weight of 0 is named bold like 700, while 400 counts as regular.
    EXPECT_EQ(CPageSetupValues::StyleText(font), "粗体");
    font.weight = 400;
    EXPECT_EQ(CPageSetupValues::StyleText(font), "常规");
    font.italic = 1;
    EXPECT_EQ(CPageSetupValues::StyleText(font), "斜体");
    font.weight = 700;
    // Bold and italic together have a name of their own and are not the two words joined.
    EXPECT_EQ(CPageSetupValues::StyleText(font), "粗斜");
}

} // namespace
