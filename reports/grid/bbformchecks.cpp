/*
 * Judges the values typed into the row and column, size, decimal and page-setup dialogs, and
 * carries the page layout between the sheet and the copy being edited. The checks run in a fixed
 * order and stop at the first failure; a result with an empty message means the input passed.
 * PageSetupOf makes the copy and StorePageSetup writes it back without checking, so CheckPageSetup
 * has to come between them.
 */
#include "reports/grid/bbformchecks.h"

#include <algorithm>

namespace {

CBbCheck Fail(const char* message, int field)
{
    return {message, field};
}

// Takes the list by value, so sorting leaves the caller's order alone. {7, 3, 4} fails on 3 and 4;
// a repeated number differs by 0 and passes.
bool Neighbours(std::vector<std::int32_t> list)
{
    std::sort(list.begin(), list.end());
    return std::adjacent_find(list.begin(), list.end(), [](int a, int b) { return b - a == 1; }) != list.end();
}

// The upper end is excluded, so with no fixed lines the range is empty and forbids nothing.
bool AnyIn(const std::vector<std::int32_t>& list, int from, int to)
{
    return std::any_of(list.begin(), list.end(), [&](int i) { return i >= from && i < to; });
}

} // namespace

CBbCheck CheckRowColOp(bool insert, int rowCount, int columnCount, int startRow, int startColumn, int rows,
                       int columns)
{
    // A start equal to the count is valid: an insertion there appends, while a deletion there has
    // nothing left to take.
    if (startRow < 0 || startRow > rowCount)
        return Fail("开始行不合理！", 1025);
    if (startColumn < 0 || startColumn > columnCount)
        return Fail("开始栏不合理！", 1027);
    if (insert) {
        // Comparing with the room left avoids a sum that a huge entry could overflow. A sheet of
        // 880 rows accepts 20 more.
        if (rows < 0 || rows > 900 - rowCount)
            return Fail("企图增加的行数太多！", 1029);
        if (columns < 0 || columns > 60 - columnCount)
            return Fail("企图增加的栏数太多！", 1031);
    } else {
        if (rows < 0 || rows > rowCount - startRow)
            return Fail("企图删除的行数太多！", 1029);
        if (columns < 0 || columns > columnCount - startColumn)
            return Fail("企图删除的栏数太多！", 1031);
    }
    return {};
}

CBbCheck CheckRowColSizes(const CBbSizeChoice& c, int rowCount, int columnCount)
{
    if (!c.setWidth && !c.setHeight)
        return {};
    // Checked only for the dimension being set. On an empty sheet any range fails, as bottom
    // cannot be below a count of 0.
    if (c.setHeight && (c.rect.top > c.rect.bottom || c.rect.top < 0 || c.rect.bottom >= rowCount))
        return Fail("开始行或终止行不合理！", 1004);
    if (c.setWidth && (c.rect.left > c.rect.right || c.rect.left < 0 || c.rect.right >= columnCount))
        return Fail("开始栏或终止栏不合理！", 1024);
    // 0 is allowed and gives a line of no pixels, which the grid steps over; 2000 is 200 mm.
    const bool badHeight = c.setHeight && (c.height < 0 || c.height > 2000);
    const bool badWidth = c.setWidth && (c.width < 0 || c.width > 2000);
    if (badHeight && badWidth)
        return Fail("行高或栏宽不合理！", 1009);
    if (badHeight)
        return Fail("行高不合理！", 1009);
    if (badWidth)
        return Fail("栏宽不合理！", 1032);
    return {};
}

bool BbDecimalStepAllowed(bool least, bool up, int leastValue, int mostValue)
{
    // With both values at 3, least cannot go up nor most go down, so the two never cross.
    if (least)
        return up ? leastValue <= 5 && leastValue + 1 <= mostValue : leastValue > 0;
    return up ? mostValue <= 5 : mostValue - 1 >= leastValue;
}

CBbPageSetup PageSetupOf(const CVobbData& s)
{
    CBbPageSetup p;
    // Bit 0 is the page order and the 2 above it the orientation, so 3 means both.
    p.acrossFirst = (s.bIsRowFirst & 1) != 0;
    p.landscape = s.bIsRowFirst / 2 != 0;
    p.rowBreaks = s.aRowBreak;
    p.columnBreaks = s.aColBreak;
    p.margins = s.rectBound;
    p.fixed = s.rectStatic;
    // The sheet keeps the paper upright; landscape swaps the sides, 2100 x 2970 becoming 2970 x
    // 2100. StorePageSetup swaps them back.
    p.paper = p.landscape ? BbSize{s.sizePaper.cy, s.sizePaper.cx} : s.sizePaper;
    p.scale = s.nLpFact;
    p.rows = s.nRowNum;
    p.columns = s.nColNum;
    return p;
}

bool StorePageSetup(CVobbData& s, const CBbPageSetup& p)
{
    const CVobbData before = s;
    s.bIsRowFirst = (p.acrossFirst ? 1 : 0) + (p.landscape ? 2 : 0);
    s.aRowBreak = p.rowBreaks;
    s.aColBreak = p.columnBreaks;
    // Sorted before comparing, so the order in which breaks were chosen does not count as a
    // change.
    std::sort(s.aRowBreak.begin(), s.aRowBreak.end());
    std::sort(s.aColBreak.begin(), s.aColBreak.end());
    s.rectBound = p.margins;
    s.rectStatic = p.fixed;
    s.sizePaper = p.landscape ? BbSize{p.paper.cy, p.paper.cx} : p.paper;
    s.nLpFact = p.scale;
    return !(s.bIsRowFirst == before.bIsRowFirst && s.aRowBreak == before.aRowBreak &&
             s.aColBreak == before.aColBreak && s.rectBound == before.rectBound &&
             s.rectStatic == before.rectStatic && s.sizePaper == before.sizePaper && s.nLpFact == before.nLpFact);
}

CBbCheck CheckPageSetup(const CBbPageSetup& p)
{
    const BbRect& m = p.margins;
    const BbRect& f = p.fixed;
    if (p.paper.cx <= 0)
        return Fail("纸张宽度不合理！", 1005);
    if (p.paper.cy <= 0)
        return Fail("纸张长度不合理！", 1007);
    if (m.top < 0)
        return Fail("页面上边距不合理！", 1008);
    if (m.bottom < 0)
        return Fail("页面下边距不合理！", 1009);
    if (m.left < 0)
        return Fail("页面左边距不合理！", 1010);
    if (m.right < 0)
        return Fail("页面右边距不合理！", 1011);
    if (p.paper.cx < m.left + m.right)
        return Fail("纸张宽、页面左边距、右边距三个数字互相矛盾！", 1005);
    if (p.paper.cy < m.top + m.bottom)
        return Fail("纸张长、页面上边距、下边距三个数字互相矛盾！", 1007);
    if (f.top < 0 || f.top > p.rows)
        return Fail("上边固定行数不合理！", 1017);
    if (f.bottom < 0 || f.bottom > p.rows)
        return Fail("下边固定行数不合理！", 1018);
    // Each count may be valid alone and still clash: 6 top and 5 bottom rows do not fit in 10.
    if (f.top + f.bottom > p.rows)
        return Fail("上边固定行数、下边固定行数、总行数三个数字互相矛盾！", 1017);
    if (f.left < 0 || f.left > p.columns)
        return Fail("左边固定栏数不合理！", 1019);
    if (f.right < 0 || f.right > p.columns)
        return Fail("右边固定栏数不合理！", 1020);
    if (f.left + f.right > p.columns)
        return Fail("左边固定栏数、右边固定栏数、总栏数三个数字互相矛盾！", 1019);
    if (Neighbours(p.rowBreaks))
        return Fail("行分页线不能连续！", 1032);
    if (Neighbours(p.columnBreaks))
        return Fail("栏分页线不能连续！", 1033);
    if (AnyIn(p.rowBreaks, 0, f.top))
        return Fail("上边固定参照行不能选为行分页线！", 1032);
    // With 10 rows and 1 fixed at the bottom, this range is row 9 alone.
    if (AnyIn(p.rowBreaks, p.rows - f.bottom, p.rows))
        return Fail("下边固定参照行不能选为行分页线！", 1032);
    if (AnyIn(p.columnBreaks, 0, f.left))
        return Fail("左边固定参照栏不能选为栏分页线！", 1033);
    if (AnyIn(p.columnBreaks, p.columns - f.right, p.columns))
        return Fail("右边固定参照栏不能选为栏分页线！", 1033);
    return {};
}
