#include "reports/grid/bbpager.h"

#include <algorithm>

namespace {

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

bool CReportPager::GetPrintRange(BbRect& range) const
{
    range = {s.rectStatic.left, s.rectStatic.top, s.nColNum - s.rectStatic.right, s.nRowNum - s.rectStatic.bottom};
    return range.left >= 0 && range.top >= 0 && range.left < range.right && range.top < range.bottom;
}

BbSize CReportPager::PagePaper() const
{
    if (s.bIsRowFirst / 2 != 0)
        return {s.sizePaper.cy, s.sizePaper.cx};
    return s.sizePaper;
}

bool CReportPager::GetPrintableArea(int scale, long long& width, long long& height) const
{
    width = height = 0;
    BbRect range;
    if (scale <= 0 || !GetPrintRange(range))
        return false;
    const BbSize paper = PagePaper();
    width = (static_cast<long long>(paper.cx) - s.rectBound.right - s.rectBound.left) * 100 / scale;
    height = (static_cast<long long>(paper.cy) - s.rectBound.bottom - s.rectBound.top) * 100 / scale;
    const auto fixedLeft = SumExtents(0, 0, range.left, range.top);
    const auto fixedRight = SumExtents(range.right, range.bottom, s.nColNum, s.nRowNum);
    width -= fixedLeft.first + fixedRight.first;
    height -= fixedLeft.second + fixedRight.second;
    return width > 0 && height > 0;
}

const std::vector<int>& CReportPager::Walk(bool columns, int scale) const
{
    const std::size_t axis = columns ? 0 : 1;
    if (m_walkScale[axis] != scale) {
        m_walks[axis] = DoWalk(columns, scale);
        m_walkScale[axis] = scale;
    }
    return m_walks[axis];
}

std::vector<int> CReportPager::DoWalk(bool columns, int scale) const
{
    long long width = 0, height = 0;
    BbRect range;
    if (!GetPrintableArea(scale, width, height) || !GetPrintRange(range))
        return {};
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
        const bool isBreak = !oneByOne && (columns ? IsColumnBreak(i) : IsRowBreak(i));
        if (running + size(i + 1) >= area || running >= area || isBreak) {
            starts.push_back(i + 1);
            running = 0;
        }
    }
    return starts;
}

std::pair<int, int> CReportPager::CountPages(int scale) const
{
    const std::vector<int>& across = Walk(true, scale);
    const std::vector<int>& down = Walk(false, scale);
    if (across.empty() || down.empty())
        return {0, 0};
    return {static_cast<int>(across.size()), static_cast<int>(down.size())};
}

BbRect CReportPager::GetPageRange(int pageAcross, int pageDown) const
{
    BbRect range;
    GetPrintRange(range);
    const std::vector<int>& across = Walk(true, s.nLpFact);
    const std::vector<int>& down = Walk(false, s.nLpFact);
    auto bounds = [](const std::vector<int>& starts, int page, int end, std::int32_t& from, std::int32_t& to) {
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
    const int index = std::max(page - 1, 0);
    if (acrossFirst)
        return {across > 0 ? index % across : 0, across > 0 ? index / across : 0};
    return {down > 0 ? index / down : 0, down > 0 ? index % down : 0};
}
