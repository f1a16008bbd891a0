#include "sheet/infolines.h"

#include <utility>

namespace {

CInfoLines::View& Installed()
{
    static CInfoLines::View view;
    return view;
}

std::vector<std::string>& Kept()
{
    static std::vector<std::string> lines;
    return lines;
}

} // namespace

CInfoLines::View CInfoLines::SetView(View view)
{
    return std::exchange(Installed(), std::move(view));
}

void CInfoLines::Clear()
{
    Kept().clear();
    if (Installed().clear)
        Installed().clear();
}

void CInfoLines::Add(const std::string& text)
{
    // The box gives each line one row: a text of several lines (a refusal
    // with its "不能存盘！") goes in line by line, blank ones left out.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() || text.empty()) {
            Kept().push_back(line);
            if (Installed().add)
                Installed().add(line);
        }
        start = end + 1;
    }
}

const std::vector<std::string>& CInfoLines::Lines()
{
    return Kept();
}

bool CInfoLines::IsShown()
{
    return Installed().shown && Installed().shown();
}
