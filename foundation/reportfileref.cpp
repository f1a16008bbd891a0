/*
 * Holds a report's cells as one flat, row-by-row vector and reads or adds to them by index. The
 * two reader functions sit in file-wide pointers that serve every reference, so they must be set
 * before Load can succeed. Load picks one by extension, and GetCell, CleanCellText and
 * AccumulateFrom then work on what it filled in. Copies share the cell vector, which is replaced
 * and never edited in place.
 */
#include "foundation/reportfileref.h"

#include "foundation/exactunits.h"
#include "foundation/fenbounds.h"
#include "foundation/helper.h"
#include "foundation/strhelp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace {

CReportFileRef::Reader g_fileReader = nullptr;
CReportFileRef::Reader g_yearFileReader = nullptr;

// An optional "-", digits with at most one "." and at least one digit.
bool IsDecimalNumber(const std::string& text)
{
    // IsNumericString also accepts "", "-" and ".", which hold no figure; asking for one digit
    // shuts these out, while "-.5" and "5." pass.
    return IsNumericString(text) &&
           std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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

// Asks for both readers, though a single Load needs only the one its extension selects.
bool CReportFileRef::HasReaders()
{
    return g_fileReader != nullptr && g_yearFileReader != nullptr;
}

bool CReportFileRef::Load(const std::string& name)
{
    const std::string ext = CHelper().GetFileExt(name);
    Reader reader = nullptr;
    if (ext == "LNR" || ext == "BSJ")
        reader = g_fileReader;
    else if (ext.empty())
        reader = g_yearFileReader;
    // The reader fills a fresh object that carries over only the date, so a failed read leaves
    // this reference untouched and an old password cannot outlive a successful one.
    CReportFileRef read;
    read.m_nYear = m_nYear;
    read.m_nMonth = m_nMonth;
    read.m_nDay = m_nDay;
    if (!reader || !reader(name, read))
        return false;
    *this = std::move(read);
    sRefName = name;
    nRefCol = nRefRow = 0;
    bLoaded = true;
    return true;
}

void CReportFileRef::Assign(const std::string& name, int rows, int cols, std::vector<std::string> cells)
{
    sRefName = name;
    nRefRows = rows;
    nRefCols = cols;
    nRefCol = nRefRow = 0;
    aRefText = std::make_shared<const std::vector<std::string>>(std::move(cells));
    bLoaded = true;
}

const std::string& CReportFileRef::GetCell(int row, int col) const
{
    static const std::string empty;
    if (!aRefText || row < 0 || col < 0 || row >= nRefRows || col >= nRefCols)
        return empty;
    // With 5 columns, row 2 and column 3 give index 13. A vector shorter than rows times columns
    // reads as empty cells at its end.
    const auto i =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(nRefCols) + static_cast<std::size_t>(col);
    return i < aRefText->size() ? (*aRefText)[i] : empty;
}

void CReportFileRef::CleanCellText(std::string& text) const
{
    if (CHelper().GetFileExt(sRefName) != "LNR")
        return;
    if (const std::size_t sep = text.find('\x01'); sep != std::string::npos)
        text.erase(sep);
    int keep = INT_MAX;
    CHelper().CountTextWithoutCodes(text, keep);
}

std::string CReportFileRef::AccumulateFrom(const CReportFileRef& source, const CIntPairArray& numFormats, int scale,
                                           int decimals)
{
    if (!source.bLoaded || !aRefText)
        return {};
    const int d = std::clamp(decimals, 0, 6);
    const int rows = std::min(nRefRows, source.nRefRows);
    const int cols = std::min(nRefCols, source.nRefCols);
    // Sums go into a copy, so an early return drops the partial work, and `source` may be this
    // same object: its reads still see the old figures.
    auto texts = std::make_shared<std::vector<std::string>>(*aRefText);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            // The index follows the target's width while GetCell uses the source's, so their
            // column counts may differ.
            const auto t = static_cast<std::size_t>(j) +
                           static_cast<std::size_t>(i) * static_cast<std::size_t>(nRefCols);
            if (t >= texts->size() || (t < numFormats.size() && numFormats[t].first < 0))
                continue;
            const std::string& from = source.GetCell(i, j);
            std::string& into = (*texts)[t];
            // An empty target cell takes the source's figure.
            if (!IsDecimalNumber(from) || (!into.empty() && !IsDecimalNumber(into)))
                continue;
            // Both figures as written, in whole units of the decimals kept.
            ExactUnits sum = 0, added = 0;
            // Only the source is scaled. With scale 3 and d 2, "12340" counts as 12.34, or 1234
            // units; a target of "1.50" is 150, and the sum is 1384.
            if (!DecimalTextToUnits(from, std::max(0, scale), d, added) ||
                (!into.empty() && !DecimalTextToUnits(into, 0, d, sum)))
                return kAmountOutOfBounds;
            if (!AddUnitsInBounds(sum, added, d))
                return kSumOutOfBounds;
            into = sum == 0 ? std::string() : UnitsText(sum, d); // a sum of 0 is blank
        }
    }
    aRefText = std::move(texts);
    return {};
}

bool CReportFileRef::ReadableFrom(const CReportFileRef& current) const
{
    return sReadPsd.empty() || EqualInConstantTime(sReadPsd, current.sReadPsd);
}
