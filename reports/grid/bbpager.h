#pragma once

// The pages of a printed report: the body cells between the fixed rows and
// columns, the printable area of a page, the number of pages across and down
// and the cells of one page. A pager reads the sheet as it is when asked
// first: it is made for one pagination or print job. A landscape layout turns the paper: its width
// and length are exchanged for the pages (the stored values stay upright).

#include "reports/data/vobbdata.h"

#include <utility>
#include <vector>

class CReportPager {
public:
    explicit CReportPager(const CVobbData& sheet, bool rowsOneByOne = false, bool columnsOneByOne = false);

    // Widths of columns c1..c2-1 and heights of rows r1..r2-1 (tenths of a
    // millimetre at scale 100); an empty span gives 0.
    std::pair<long long, long long> SumExtents(int c1, int r1, int c2, int r2) const;
    // The body: left = fixed left count, top = fixed top count, right and
    // bottom exclusive. False when it holds no cell.
    bool GetPrintRange(BbRect& range) const;
    // The paper of the page as printed (exchanged when landscape).
    BbSize PagePaper() const;
    // The width and height a page has for body cells at a scale in per cent.
    bool GetPrintableArea(int scale, long long& width, long long& height) const;
    // Pages across and down; 0 by 0 when there is no area or no body.
    std::pair<int, int> CountPages(int scale) const;
    // The body cells of a page (first column, first row, end column, end row)
    // at the report's print scale.
    BbRect GetPageRange(int pageAcross, int pageDown) const;
    bool IsColumnBreak(int column) const;
    bool IsRowBreak(int row) const;
    // The page column and row of page p (from 1): across first when the
    // order bit is set, else down first.
    static std::pair<int, int> PageCell(int page, int across, int down, bool acrossFirst);

private:
    // The first cell of every page along one axis, walked once per scale.
    const std::vector<int>& Walk(bool columns, int scale) const;
    std::vector<int> DoWalk(bool columns, int scale) const;

    const CVobbData& s;
    bool m_rowsOneByOne;
    bool m_columnsOneByOne;
    mutable int m_walkScale[2] = {-1, -1};
    mutable std::vector<int> m_walks[2];
};
