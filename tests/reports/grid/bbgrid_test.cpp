/*
 * Checks the grid's pixel geometry, text layout and clipboard formats with plain values in place
 * of a window. CBbGridGeometry turns the sheet's sizes, zoom and scroll position into pixels, and
 * answers hit tests, scrolling and steps between visible lines from them. The layout tests supply
 * their own measuring function, so widths do not depend on installed fonts. The clipboard test
 * copies a block in two forms, with codes and plain, and pastes it into a second sheet.
 */
#include "reports/grid/bbgrid.h"

#include <gtest/gtest.h>

namespace {

// A sheet of the given column widths and row heights (tenths of a millimetre).
CVobbData MakeSheet(const std::vector<std::int32_t>& widths, const std::vector<std::int32_t>& heights)
{
    CVobbData s;
    s.nColNum = static_cast<int>(widths.size());
    s.nRowNum = static_cast<int>(heights.size());
    // The counts are set before the layout is reset and the sizes after it, so the sizes given by
    // the caller are the ones that stay.
    s.ResetLayout();
    s.aColWidth = widths;
    s.aRowHeight = heights;
    return s;
}

// Every character 8 pixels per visible byte, 16 pixels high times the scale
// of the font height, bold ones 1 pixel wider per byte.
QSize FixedMeasure(const std::string& text, const CBbFontState& font)
{
    int bytes = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        bytes += c < 0x80 ? 1 : 2;
        // Steps over UTF-8 characters of one to three bytes by their first byte. "粗" takes three
        // bytes in the string but counts as two visible ones, so it measures 16 pixels, or 18 in
        // bold.
        i += c < 0x80 ? 1 : c >= 0xE0 ? 3 : 2;
    }
    return {bytes * (font.font.weight >= 700 ? 9 : 8), font.font.height};
}

TEST(ReportGridGeometry, PixelsAreTruncatedPerLineAndHeadersFollowTheZoom)
{
    // 0.3791469864348769 pixels per tenth of a millimetre at zoom 100.
    struct Case {
        std::int32_t tenths;
        int zoom;
        int pixels;
    };
    // At zoom 100, 200 tenths give 75.8 pixels, cut to 75; at zoom 25 they give 18.96, cut to 18.
    // A line of one tenth comes to 0 pixels and so disappears.
    for (const Case& c : {Case{1, 100, 0}, Case{3, 100, 1}, Case{200, 100, 75}, Case{200, 25, 18},
                          Case{200, 200, 151}, Case{60, 100, 22}})
        EXPECT_EQ(BbScreenPixels(c.tenths, c.zoom), c.pixels) << c.tenths << " at " << c.zoom;

    // Three columns of 2.7 pixels each make 6, not 8.
    CVobbData s = MakeSheet({7, 7, 7}, {60, 0, 60});
    // The geometry refers to the sheet and does not copy it: the zoom set on s further down shows
    // in g at once. The sheet must therefore outlive it.
    CBbGridGeometry g(s);
    // Column 3 is one past the last, so its origin is the right edge of the sheet, here after the
    // row header's 30 pixels.
    EXPECT_EQ(g.CellOrigin(3, 0).x(), 30 + 6);
    EXPECT_EQ(g.CellOrigin(0, 2).y(), 20 + 22); // the hidden row takes nothing
    EXPECT_EQ(g.CellRect(0, 1).height(), 0);
    // Headers are cut to whole pixels too: a quarter of 30 is 7.5 and becomes 7.
    for (auto [zoom, w, h] : {std::tuple{25, 7, 5}, std::tuple{100, 30, 20}, std::tuple{200, 60, 40}}) {
        s.nScrFact = zoom;
        EXPECT_EQ(g.HeaderSize(), QSize(w, h)) << zoom;
    }
    s.nScrFact = 100;
    g.showRowHeader = false;
    EXPECT_EQ(g.HeaderSize(), QSize(0, 20));
    // Without the row header, cells begin at x = 0: one column of 2 pixels lies to the left, and
    // the header of 20 and a row of 22 lie above.
    EXPECT_EQ(g.CellOrigin(1, 1), QPoint(2, 42));
}

TEST(ReportGridGeometry, HitZonesOfCellsHeadersAndBorders)
{
    CVobbData s = MakeSheet({200, 200, 0, 200}, {60, 60, 60});
    s.nCurCol = 1;
    s.nCurRow = 1;
    CBbGridGeometry g(s);
    g.client = QSize(400, 200);
    // Columns start at 30, 105, 180, 180; rows at 20, 42, 64.
    struct Case {
        QPoint point;
        // With the button down, a point outside the cells still gets a column and row, -1 before
        // the first line and the line count behind the last.
        bool button;
        int zone, column, row;
    };
    for (const Case& c : {
             Case{{31, 21}, false, kBbZoneCell, 0, 0},
             Case{{110, 50}, false, kBbZoneCurrent, 1, 1},
             Case{{10, 10}, false, kBbZoneNone, 0, 0},     // the corner is no cell
             Case{{300, 50}, false, kBbZoneNone, 4, 1},    // right of the last column
             Case{{10, 50}, true, kBbZoneNone, -1, 1},     // left of the grid, button down
             Case{{399, 150}, true, kBbZoneNone, 4, 3},    // beyond the sheet
             Case{{500, 10}, true, kBbZoneNone, 4, -1},
         }) {
        const CBbHit hit = g.HitTestCell(c.point, c.button);
        EXPECT_EQ(hit.zone, c.zone) << c.point.x() << "," << c.point.y();
        // Outside the cells with the button up, only the zone counts, so the column and row in
        // those table rows are not compared.
        if (c.zone != kBbZoneNone || c.button) {
            EXPECT_EQ(hit.column, c.column) << c.point.x();
            EXPECT_EQ(hit.row, c.row) << c.point.y();
        }
    }
    struct HeaderCase {
        QPoint point;
        int zone, column, row, border;
    };
    // A border belongs to the line that ends there, and a few pixels on either side still catch
    // it: 103 finds the border at 105, and 43 the one at 42. Where a hidden column sits on the
    // border, the right side picks the hidden one, so 182 gives column 2 and 178 column 1.
    for (const HeaderCase& c : {
             HeaderCase{{5, 5}, kBbZoneHeader, -1, -1, 0},
             HeaderCase{{60, 5}, kBbZoneHeader, 0, -1, 0},
             HeaderCase{{103, 5}, kBbZoneBorder, 0, -1, 105},
             HeaderCase{{182, 5}, kBbZoneHiddenBorder, 2, -1, 180}, // right of a border before a hidden column
             HeaderCase{{178, 5}, kBbZoneBorder, 1, -1, 180},
             HeaderCase{{5, 30}, kBbZoneHeader, -1, 0, 0},
             HeaderCase{{5, 43}, kBbZoneBorder, -1, 0, 42},
         }) {
        const CBbHit hit = g.HitTestHeader(c.point);
        EXPECT_EQ(hit.zone, c.zone) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.column, c.column) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.row, c.row) << c.point.x() << "," << c.point.y();
        // Zero in the table means that no border position is expected, so it is not compared.
        if (c.border) {
            EXPECT_EQ(hit.border, c.border);
        }
    }
}

TEST(ReportGridGeometry, ScrollCodesMoveByWholeCells)
{
    // Rows of 22 pixels, a grid of 100 pixels (120 less the header).
    CVobbData s = MakeSheet({200, 200, 200, 200}, std::vector<std::int32_t>(10, 60));
    CBbGridGeometry g(s);
    g.client = QSize(200, 120);
    g.firstRow = 5;
    struct Case {
        int code, pos, row;
    };
    // Each case starts from row 5, as ScrollVert returns the new first row without storing it. A
    // page is the four whole rows that fit into 100 pixels, giving 1 or 9. Tracking the thumb to
    // 50 gives 50 / 22 = 2, a position too far stops at the last row, and kBbThumbPosition changes
    // nothing.
    for (const Case& c : {Case{kBbLineUp, 0, 4}, Case{kBbLineDown, 0, 6}, Case{kBbPageUp, 0, 1},
                          Case{kBbPageDown, 0, 9}, Case{kBbThumbTrack, 50, 2}, Case{kBbThumbTrack, 9999, 9},
                          Case{kBbThumbPosition, 50, 5}, Case{kBbTop, 0, 0}, Case{kBbBottom, 0, 9}})
        EXPECT_EQ(g.ScrollVert(c.code, c.pos), c.row) << c.code;
    g.firstColumn = 0;
    EXPECT_EQ(g.ScrollHorz(kBbLineUp, 0), 0);
    EXPECT_EQ(g.ScrollHorz(kBbBottom, 0), 0); // the ends do nothing across
    // The grid is 200 - 30 = 170 pixels wide, which holds two whole columns of 75.
    EXPECT_EQ(g.ScrollHorz(kBbPageDown, 0), 2);
    g.firstRow = 3;
    // Three rows of 22 pixels are scrolled away. GridRect includes that offset, so its top is 20 +
    // 66 = 86.
    EXPECT_EQ(g.ScrollPixels(), QPoint(0, 66));
    EXPECT_EQ(g.GridRect(), QRect(30, 86, 170, 100));
}

TEST(ReportGridGeometry, StepsSkipHiddenLines)
{
    // Column 1 is one tenth wide, which is 0 pixels on the screen, so it is skipped just like the
    // columns of width 0.
    CVobbData s = MakeSheet({200, 1, 200, 0, 200, 0}, {60, 0, 60, 60});
    CBbGridGeometry g(s);
    struct Case {
        bool forward, toEnd;
        int from, to;
    };
    // Without a visible line in the direction asked for, the answer is -1, even when going to the
    // end. From column 4 only the hidden column 5 follows.
    for (const Case& c : {Case{true, false, 0, 2}, Case{true, false, 2, 4}, Case{true, false, 4, -1},
                          Case{false, false, 2, 0}, Case{false, false, 0, -1}, Case{true, true, 0, 4},
                          Case{false, true, 4, 0}, Case{false, true, 0, -1}})
        EXPECT_EQ(g.StepColumn(c.forward, c.toEnd, c.from), c.to) << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(g.StepRow(true, false, 0), 2);
    EXPECT_EQ(g.StepRow(false, false, 2), 0);
}

TEST(ReportTextLayout, PlacementByAlignmentAndDistributedGaps)
{
    const QRect rect(10, 0, 100, 40);
    struct Case {
        int h, v, gaps;
        QSize text;
        bool force;
        int x, bottom, spacing;
    };
    // Horizontally 0 is left, 1 right, 2 centred and 3 distributed; vertically 0 is centred, 1
    // bottom and 2 top. Right puts 40 pixels of text at 110 - 40 = 70, and centring 16 in a height
    // of 40 puts its lower edge at 28. Distributed text keeps one spacing free at each end, so it
    // starts at 10 + 15 = 25.
    for (const Case& c : {
             Case{0, 0, 0, {40, 16}, false, 10, 28, 0},
             Case{1, 1, 0, {40, 16}, false, 70, 40, 0},
             Case{2, 2, 0, {40, 16}, false, 40, 16, 0},
             Case{3, 0, 2, {40, 16}, false, 25, 28, 15}, // 60 / (2 + 2)
             Case{1, 0, 0, {140, 16}, false, 10, 28, 0}, // wider: from the left edge
             Case{5, 4, 0, {140, 16}, true, -30, 28, 0}, // a span: ends at the right edge
             Case{2, 0, 0, {40, 50}, false, 40, 40, 0},  // taller: on the bottom
         }) {
        const CBbTextPlace p = BbPlaceText(rect, c.text, c.h, c.v, c.gaps, c.force);
        EXPECT_EQ(p.x, c.x) << c.h << "/" << c.v;
        EXPECT_EQ(p.bottom, c.bottom) << c.h << "/" << c.v;
        EXPECT_EQ(p.spacing, c.spacing) << c.h << "/" << c.v;
    }
}

TEST(ReportTextLayout, CodesChangeTheFontAndPlaceholdersShowNothing)
{
    // The literal is split before "c" because a hex escape takes every hex digit that follows:
    // "\x14c" would be read as one escape.
    const std::string text = std::string("ab\x1bG") + "粗\x1bH\x14" + "c";
    const CBbRunLayout laid = BbLayoutTextRun(text, 1.0, 0, 0, -1, 0, 0, FixedMeasure);
    ASSERT_EQ(laid.runs.size(), 3u);
    EXPECT_EQ(laid.runs[0].text, "ab");
    EXPECT_EQ(laid.runs[1].text, "粗");
    EXPECT_EQ(laid.runs[1].font.font.weight, 700);
    EXPECT_EQ(laid.runs[1].x, 16);
    EXPECT_EQ(laid.runs[2].text, "c");
    // "ab" takes 16 pixels, the bold "粗" two times 9, and "c" 8; the codes and the placeholder add
    // no width.
    EXPECT_EQ(laid.width, 16 + 18 + 8);
    EXPECT_EQ(laid.visible, "ab粗c");
    // On paper the placeholder is the page number.
    EXPECT_EQ(BbLayoutTextRun(text, 1.0, 0, 0, -1, 0, 0, FixedMeasure, -1, "7").visible, "ab粗7c");
    // Zoom 200 doubles the height; the selection 1..4 is its own run; gaps
    // are the spacing wide; x positions give the nearest character boundary.
    const CBbRunLayout big = BbLayoutTextRun("abcd", 2.0, 0, 0, -1, 1, 3, FixedMeasure);
    EXPECT_EQ(big.height, 32);
    // The selection ends before position 3, so the text falls into "a", "bc" and "d".
    ASSERT_EQ(big.runs.size(), 3u);
    EXPECT_TRUE(big.runs[1].selected);
    EXPECT_EQ(big.runs[1].text, "bc");
    std::string distributed = "甲乙丙";
    // Must run before the layout below, because it changes the string it is given. Three
    // characters have two gaps, so the width is 3 * 16 + 2 * 15.
    EXPECT_EQ(SplitForDistribution(distributed), 2);
    EXPECT_EQ(BbLayoutTextRun(distributed, 1.0, 15, 0, -1, 0, 0, FixedMeasure).width, 48 + 30);
    // At 13 pixels the nearest boundary is 16, behind the second character, and not 8.
    EXPECT_EQ(BbLayoutTextRun("abcd", 1.0, 0, 0, -1, 0, 0, FixedMeasure, 13).positionAtLimit, 2);
    // The 2 skips visible bytes, not characters, so it drops just "甲".
    EXPECT_EQ(BbLayoutTextRun("甲乙", 1.0, 0, 2, -1, 0, 0, FixedMeasure).visible, "乙");
}

TEST(ReportClipboard, BlockTextsWithAndWithoutCodes)
{
    CVobbData s = MakeSheet({200, 200, 200}, {60, 60, 60});
    const std::string bold = std::string("\x1bG") + "粗";
    SetCellText(s, 0, 0, bold, 0);
    SetCellText(s, 1, 0, "b", 0);
    SetCellText(s, 2, 1, "f", 0);
    std::string codes, plain;
    // The block is inclusive, three columns by two rows. Tabs separate the cells and each row ends
    // with a line feed, so empty cells keep their place.
    BbCopyBlock(s, 0, BbRect{0, 0, 2, 1}, codes, plain);
    EXPECT_EQ(plain, "粗\tb\t\n\t\tf\n");
    EXPECT_EQ(codes, bold + "\tb\t\n\t\tf\n");

    struct SizeCase {
        std::string text;
        int rows, columns;
    };
    // Rows come from the line ends and columns from the line with the most cells: the last text
    // has two line ends, and its second line has three cells.
    for (const SizeCase& c : {SizeCase{"x", 1, 1}, SizeCase{"x\n", 1, 1}, SizeCase{"a\tb", 0, 2},
                              SizeCase{"a\tb\n\tc\td\n", 2, 3}}) {
        int rows = 0, columns = 0;
        BbClipboardGridSize(c.text, rows, columns);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(columns, c.columns) << c.text;
    }

    // The private copy is taken while its plain form is the clipboard text.
    CVobbData target = MakeSheet({200, 200, 200}, {60, 60, 60});
    target.nCurCol = 1;
    target.nCurRow = 1;
    // A copy is passed because pasting may empty the private text.
    std::string copy = codes;
    // The block of 3 x 2 starts at (1, 1), so only its first two columns fit, which makes 2 x 2 =
    // 4 cells; the "f" in the third column is lost.
    EXPECT_EQ(BbPasteBlock(target, 0, plain, copy), 4); // cut off at the edges
    EXPECT_EQ(target.aCellText.GetAt(1 + 1 * 3), bold);
    EXPECT_EQ(target.aCellText.GetAt(2 + 1 * 3), "b");
    EXPECT_EQ(target.aCellText.GetAt(2 + 2 * 3), "");
    // Another program's text: plain, and the private copy goes.
    target.nCurCol = target.nCurRow = 0;
    // This text differs from the plain form of the private copy, so the codes are not used and the
    // cell gets "粗" without its bold.
    EXPECT_EQ(BbPasteBlock(target, 0, "粗\tz\n", copy), 2);
    EXPECT_EQ(target.aCellText.GetAt(0), "粗");
    EXPECT_TRUE(copy.empty());
}

} // namespace
