#pragma once

// The pages of a printed report: the body cells between the fixed rows and
// columns, the printable area of a page, the number of pages across and down
// and the cells of one page. A pager reads the sheet as it is when asked
// first: it is made for one pagination or print job. A landscape layout turns the paper: its width
// and length are exchanged for the pages (the stored values stay upright).
//
// Fixed lines are what each page repeats, never what is left out: along an
// axis where they leave no body line between them (they cover every row, or
// more rows than there are) or no room on a page beside them, that axis has
// no fixed lines and prints every line once, in order, as body.

#include "reports/data/vobbdata.h"

#include <string>
#include <utility>
#include <vector>

class CReportPager {
public:
    explicit CReportPager(const CVobbData& sheet, bool rowsOneByOne = false, bool columnsOneByOne = false);

    // Widths of columns c1..c2-1 and heights of rows r1..r2-1 (tenths of a
    // millimetre at scale 100); an empty span gives 0.
    std::pair<long long, long long> SumExtents(int c1, int r1, int c2, int r2) const;
    // The body at the report's print scale: left = fixed left count, top =
    // fixed top count, right and bottom exclusive; an axis whose fixed lines
    // cannot repeat spans all its lines. False when the sheet has no cell.
    bool GetPrintRange(BbRect& range) const;
    // The paper of the page as printed (exchanged when landscape).
    BbSize PagePaper() const;
    // The width and height a page has for body cells at a scale in per cent.
    bool GetPrintableArea(int scale, long long& width, long long& height) const;
    // Pages across and down; 0 by 0 when there is no area or no cell.
    std::pair<int, int> CountPages(int scale) const;
    // Why no page is printed at a scale, in the words the user is told;
    // empty when there are pages.
    std::string NoPageReason(int scale) const;
    // The body cells of a page (first column, first row, end column, end row)
    // at the report's print scale.
    BbRect GetPageRange(int pageAcross, int pageDown) const;
    bool IsColumnBreak(int column) const;
    bool IsRowBreak(int row) const;
    // The page column and row of page p (from 1): across first when the
    // order bit is set, else down first.
    static std::pair<int, int> PageCell(int page, int across, int down, bool acrossFirst);

private:
    // The body along one axis at a scale (first line, end), the body of both
    // axes, and the length inside the margins a page gives the lines of one
    // axis, in the sheet's tenths of a millimetre (the paper's at the scale).
    std::pair<int, int> BodySpan(bool columns, int scale) const;
    BbRect Body(int scale) const;
    long long PaperRoom(bool columns, int scale) const;
    // The first cell of every page along one axis, walked once per scale.
    const std::vector<int>& Walk(bool columns, int scale) const;
    std::vector<int> DoWalk(bool columns, int scale) const;

    const CVobbData& s;
    bool m_rowsOneByOne;
    bool m_columnsOneByOne;
    mutable int m_walkScale[2] = {-1, -1};
    mutable std::vector<int> m_walks[2];
};
