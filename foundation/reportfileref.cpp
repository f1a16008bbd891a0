#include "foundation/reportfileref.h"

#include <cctype>
#include <ctime>

namespace {

CReportFileRef::Reader g_fileReader = nullptr;
CReportFileRef::Reader g_yearFileReader = nullptr;

// The extension of the last path component, upper-cased; empty when none.
std::string UpperExtension(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

CReportFileRef::CReportFileRef()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    m_nYear = tm.tm_year + 1900;
    m_nMonth = tm.tm_mon + 1;
    m_nDay = tm.tm_mday;
}

void CReportFileRef::SetReaders(Reader fileReader, Reader yearFileReader)
{
    g_fileReader = fileReader;
    g_yearFileReader = yearFileReader;
}

bool CReportFileRef::Load(const std::string& name)
{
    const std::string ext = UpperExtension(name);
    CReportFileRef read;
    read.m_nYear = m_nYear;
    read.m_nMonth = m_nMonth;
    read.m_nDay = m_nDay;
    if (ext == "LNR" || ext == "BSJ") {
        if (!g_fileReader || !g_fileReader(name, read))
            return false;
    } else if (ext.empty()) {
        if (!g_yearFileReader || !g_yearFileReader(name, read))
            read.Assign(name, 0, 0, {});
    } else {
        return false;
    }
    *this = std::move(read);
    m_strName = name;
    m_bLoaded = true;
    return true;
}

void CReportFileRef::Assign(const std::string& name, int rows, int cols, std::vector<std::string> cells)
{
    m_strName = name;
    m_nRows = rows;
    m_nCols = cols;
    m_cells = std::make_shared<const std::vector<std::string>>(std::move(cells));
    m_bLoaded = true;
}

const std::string& CReportFileRef::GetCell(int row, int col) const
{
    static const std::string empty;
    if (!m_cells || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return empty;
    const auto i =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(m_nCols) + static_cast<std::size_t>(col);
    return i < m_cells->size() ? (*m_cells)[i] : empty;
}
