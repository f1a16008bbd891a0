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

void CInfoLines::Add(const std::string& line)
{
    Kept().push_back(line);
    if (Installed().add)
        Installed().add(line);
}

const std::vector<std::string>& CInfoLines::Lines()
{
    return Kept();
}

bool CInfoLines::IsShown()
{
    return Installed().shown && Installed().shown();
}
