#include "sheet/views/pageplan.h"

#include "foundation/strhelp.h"

#include <algorithm>

CPagePlan::CPagePlan(int filter, int fromPage, int toPage, int minPage, int maxPage) : m_filter(filter)
{
    const int last = std::max(minPage, maxPage);
    const int from = std::clamp(fromPage, minPage, last);
    const int to = std::clamp(toPage, minPage, last);
    m_from = from;
    m_step = to >= from ? 1 : -1;
    // The end lies one step beyond the last page asked for.
    m_end = to == kOpenEnd ? to : to + m_step;
    const int wanted = filter == OddPages ? 1 : 0;
    m_first = filter == AllPages || (from % 2 + 2) % 2 == wanted ? from : from + m_step;
}

int CPagePlan::PageOfJob(int n) const
{
    const int page = m_first + (m_filter == AllPages ? 1 : 2) * n * m_step;
    const bool ended = m_step > 0 ? page >= m_end : page <= m_end;
    return ended || page < 1 ? 0 : page;
}

std::vector<int> CPagePlan::Pages() const
{
    std::vector<int> pages;
    for (int n = 0;; ++n) {
        const int page = PageOfJob(n);
        if (page == 0)
            break;
        pages.push_back(page);
    }
    return pages;
}

int CPagePlan::PageOfRow(int firstRow, int rowsPerPage)
{
    return rowsPerPage >= 1 ? firstRow / rowsPerPage + 1 : 0;
}

int CPagePlan::PageCount(int rowCount, int rowsPerPage)
{
    return rowsPerPage >= 1 ? (rowCount - 1) / rowsPerPage + 1 : 0;
}

std::string CPagePlan::PageNumberText(const std::string& name, const std::string& stored, bool printing,
                                      bool overlay, int firstRow, int rowsPerPage, int rowCount)
{
    if (!printing || name != (overlay ? "套打页码" : "页码"))
        return std::string();
    std::string text = stored;
    if (text.empty())
        text = overlay ? "#pp" : "第 #pp 页";
    text = StrReplaceAll(text, "#pp", std::to_string(PageOfRow(firstRow, rowsPerPage)));
    return StrReplaceAll(text, "#pt", std::to_string(PageCount(rowCount, rowsPerPage)));
}
