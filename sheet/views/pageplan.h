#pragma once

// Which pages a print job prints, and what the page-number fields of its head
// and foot rows read. A sheet's pages are its body rows cut into pages of the
// rows that fit; page n shows the rows from (n - 1) x rows per page on.

#include <string>
#include <vector>

class CPagePlan {
public:
    // The page filter of a sheet view: every page, odd pages only, even pages only.
    enum Filter { AllPages = 0, OddPages = 1, EvenPages = 2 };
    // The "to" page of a range nobody closed.
    static constexpr int kOpenEnd = 0xFFFF;

    // The range as the print dialog gives it (from may lie after to: the
    // job then runs backwards), within the job's first and last page.
    CPagePlan(int filter, int fromPage, int toPage, int minPage, int maxPage);

    // The page printed as the job's page n (from 0), or 0 when the job ends before it.
    int PageOfJob(int n) const;
    // Every page the job prints, in order.
    std::vector<int> Pages() const;
    // The job's page n of a page of the loop (which runs from the first page
    // of the range towards its last).
    int JobIndex(int loopPage) const { return loopPage >= m_from ? loopPage - m_from : m_from - loopPage; }

    // The page of a first body row and the number of pages of a sheet; both
    // 0 when no row fits on a page.
    static int PageOfRow(int firstRow, int rowsPerPage);
    static int PageCount(int rowCount, int rowsPerPage);

    // What a page-number field ("页码" or "套打页码") shows: nothing on
    // screen; in overlay printing only "套打页码" is numbered, otherwise only
    // "页码". The stored text (or "#pp" in overlay printing, "第 #pp 页"
    // otherwise) with "#pp" the page and "#pt" the page count.
    static std::string PageNumberText(const std::string& name, const std::string& stored, bool printing,
                                      bool overlay, int firstRow, int rowsPerPage, int rowCount);

private:
    int m_filter;
    int m_from = 0;
    int m_first = 0;
    int m_end = 0;
    int m_step = 1;
};
