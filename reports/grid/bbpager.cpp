/*
 * Splits the sheet into printed pages along two independent axes. The fixed lines and the paper
 * give the body of an axis and the room it has; a walk over the body lines then collects the first
 * line of each page, and page counts and cell ranges are read from those starts. The walks are
 * kept in mutable members, so a sheet changed after the first question still gets the old page
 * starts. Lengths are summed as long long in the sheet's own unit, and the paper is converted to
 * it.
 */
#include "reports/grid/bbpager.h"

#include <algorithm>

namespace {

// Indexes outside the list are dropped and a negative size counts as 0, so callers may pass an
// empty or overlong span.
long long Sum(const std::vector<std::int32_t>& sizes, int from, int to)
{
    long long total = 0;
    for (int i = std::max(from, 0); i < to && i < static_cast<int>(sizes.size()); ++i)
        total += std::max(sizes[static_cast<std::size_t>(i)], 0);
    return total;
}

bool Contains(const std::vector<std::int32_t>& list, int index)
{
    return std::find(list.begin(), list.end(), index) != list.end();
}

} // namespace

CReportPager::CReportPager(const CVobbData& sheet, bool rowsOneByOne, bool columnsOneByOne)
    : s(sheet), m_rowsOneByOne(rowsOneByOne), m_columnsOneByOne(columnsOneByOne)
{
}

std::pair<long long, long long> CReportPager::SumExtents(int c1, int r1, int c2, int r2) const
{
    return {Sum(s.aColWidth, c1, std::min(c2, s.nColNum)), Sum(s.aRowHeight, r1, std::min(r2, s.nRowNum))};
}

long long CReportPager::PaperRoom(bool columns, int scale) const
{
    if (scale <= 0)
        return 0;
    const BbSize paper = PagePaper();
    const long long room = columns ? static_cast<long long>(paper.cx) - s.rectBound.left - s.rectBound.right
                                   : static_cast<long long>(paper.cy) - s.rectBound.top - s.rectBound.bottom;
    // Dividing by the scale turns paper length into sheet length: 2100 less margins of 100 and 100
    // leaves 1900, which at 50 per cent holds 3800 of columns. Margins wider than the paper give a
    // negative room, which the callers test for.
    return room * 100 / scale;
}

std::pair<int, int> CReportPager::BodySpan(bool columns, int scale) const
{
    const int count = std::max(columns ? s.nColNum : s.nRowNum, 0);
    // The clamps keep odd fixed counts inside the sheet. With 10 rows, 2 fixed at the top and 1 at
    // the bottom, the body is {2, 9}.
    const int first = std::clamp(columns ? s.rectStatic.left : s.rectStatic.top, 0, count);
    const int end = count - std::clamp(columns ? s.rectStatic.right : s.rectStatic.bottom, 0, count);
    if (first >= end)
        return {0, count};
    const std::vector<std::int32_t>& sizes = columns ? s.aColWidth : s.aRowHeight;
    if (PaperRoom(columns, scale) - Sum(sizes, 0, first) - Sum(sizes, end, count) <= 0)
        return {0, count};
    return {first, end};
}

BbRect CReportPager::Body(int scale) const
{
    const auto [left, right] = BodySpan(true, scale);
    const auto [top, bottom] = BodySpan(false, scale);
    return {left, top, right, bottom};
}

bool CReportPager::GetPrintRange(BbRect& range) const
{
    range = Body(s.nLpFact);
    return range.left < range.right && range.top < range.bottom;
}

BbSize CReportPager::PagePaper() const
{
    // The bits above the lowest turn the paper, while the lowest bit is the page order that
    // PrintPage reads. The value 3 therefore means landscape and across first.
    if (s.bIsRowFirst / 2 != 0)
        return {s.sizePaper.cy, s.sizePaper.cx};
    return s.sizePaper;
}

bool CReportPager::GetPrintableArea(int scale, long long& width, long long& height) const
{
    width = height = 0;
    const BbRect range = Body(scale);
    if (scale <= 0 || range.left >= range.right || range.top >= range.bottom)
        return false;
    // An axis that fell back to no fixed lines runs from 0 to its count, so both its sums are 0
    // and the body gets the full room.
    const auto fixedLeft = SumExtents(0, 0, range.left, range.top);
    const auto fixedRight = SumExtents(range.right, range.bottom, s.nColNum, s.nRowNum);
    width = PaperRoom(true, scale) - fixedLeft.first - fixedRight.first;
    height = PaperRoom(false, scale) - fixedLeft.second - fixedRight.second;
    return width > 0 && height > 0;
}

std::string CReportPager::NoPageReason(int scale) const
{
    // The order matters: the page count at the end is 0 for the earlier causes too, so it may
    // speak only after they are ruled out.
    if (s.nRowNum <= 0 || s.nColNum <= 0)
        return "报表没有行或栏，没有可打印的内容！";
    if (scale <= 0)
        return "打印缩放比例不合理，无法打印！";
    if (PaperRoom(true, scale) <= 0)
        return "纸张宽度减去左、右边距后没有可打印的地方，请在打印页面设置中修改！";
    if (PaperRoom(false, scale) <= 0)
        return "纸张长度减去上、下边距后没有可打印的地方，请在打印页面设置中修改！";
    if (CountPages(scale).first <= 0)
        return "报表没有可打印的内容！";
    return {};
}

const std::vector<int>& CReportPager::Walk(bool columns, int scale) const
{
    const std::size_t axis = columns ? 0 : 1;
    // One scale is remembered per axis. Asking at another scale replaces the vector behind a
    // reference returned earlier for the same axis.
    if (m_walkScale[axis] != scale) {
        m_walks[axis] = DoWalk(columns, scale);
        m_walkScale[axis] = scale;
    }
    return m_walks[axis];
}

std::vector<int> CReportPager::DoWalk(bool columns, int scale) const
{
    long long width = 0, height = 0;
    if (!GetPrintableArea(scale, width, height))
        return {};
    const BbRect range = Body(scale);
    const std::vector<std::int32_t>& sizes = columns ? s.aColWidth : s.aRowHeight;
    const int first = columns ? range.left : range.top;
    const int end = columns ? range.right : range.bottom;
    const long long area = columns ? width : height;
    const bool oneByOne = columns ? m_columnsOneByOne : m_rowsOneByOne;
    // In the one-by-one modes every strip carries the fixed lines again.
    const long long fixed = !oneByOne ? 0
                            : columns ? Sum(sizes, 0, range.left) + Sum(sizes, range.right, s.nColNum)
                                      : Sum(sizes, 0, range.top) + Sum(sizes, range.bottom, s.nRowNum);
    auto size = [&](int i) { return Sum(sizes, i, i + 1) + fixed; };
    std::vector<int> starts{first};
    long long running = 0;
    for (int i = first; i < end; ++i) {
        running += size(i);
        // A page is only closed before a further line, so the last page is never empty;
        // a manual break ends its page after the line it was chosen on.
        if (i + 1 >= end)
            break;
        // Manual breaks count only in the normal mode; the one-by-one modes fill pages by size
        // alone.
        const bool isBreak = !oneByOne && (columns ? IsColumnBreak(i) : IsRowBreak(i));
        // A line that would exactly fill the page already moves on. With an area of 1000 and lines
        // of 400, 400 and 200, the second line brings the sum to 800, the third would make 1000,
        // so the starts are {0, 2}. A line larger than the area gets a page to itself.
        if (running + size(i + 1) >= area || running >= area || isBreak) {
            starts.push_back(i + 1);
            running = 0;
        }
    }
    return starts;
}

std::pair<int, int> CReportPager::CountPages(int scale) const
{
    // Both references stay valid together because the two axes are stored in separate vectors.
    const std::vector<int>& across = Walk(true, scale);
    const std::vector<int>& down = Walk(false, scale);
    if (across.empty() || down.empty())
        return {0, 0};
    return {static_cast<int>(across.size()), static_cast<int>(down.size())};
}

BbRect CReportPager::GetPageRange(int pageAcross, int pageDown) const
{
    const BbRect range = Body(s.nLpFact);
    const std::vector<int>& across = Walk(true, s.nLpFact);
    const std::vector<int>& down = Walk(false, s.nLpFact);
    auto bounds = [](const std::vector<int>& starts, int page, int end, std::int32_t& from, std::int32_t& to) {
        // A page outside the walk becomes an empty span at the body's end, which PrintPage takes
        // as nothing to print.
        if (page < 0 || page >= static_cast<int>(starts.size())) {
            from = to = end;
            return;
        }
        const auto i = static_cast<std::size_t>(page);
        from = starts[i];
        to = i + 1 < starts.size() ? starts[i + 1] : end;
    };
    BbRect page;
    bounds(across, pageAcross, range.right, page.left, page.right);
    bounds(down, pageDown, range.bottom, page.top, page.bottom);
    return page;
}

bool CReportPager::IsColumnBreak(int column) const
{
    return Contains(s.aColBreak, column);
}

bool CReportPager::IsRowBreak(int row) const
{
    return Contains(s.aRowBreak, row);
}

std::pair<int, int> CReportPager::PageCell(int page, int across, int down, bool acrossFirst)
{
    // Page 5 of 3 across and 2 down has index 4: across first gives column 1, row 1, and down
    // first gives column 2, row 0. A page below 1 counts as page 1, and a count of 0 avoids the
    // division.
    const int index = std::max(page - 1, 0);
    if (acrossFirst)
        return {across > 0 ? index % across : 0, across > 0 ? index / across : 0};
    return {down > 0 ? index / down : 0, down > 0 ? index % down : 0};
}
