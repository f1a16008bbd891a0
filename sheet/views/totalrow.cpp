#include "sheet/views/totalrow.h"

#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "platform/fw/message.h"
#include "sheet/vodoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// Decimals a column's figures are summed in: its own, at least the fen, at
// most what the total's text keeps.
int SumDecimals(int maxDecimals)
{
    return std::clamp(maxDecimals, 2, 6);
}

// A figure in whole units of the decimals; false when it is no amount.
// Below six decimals every amount's units fit 64 bits and ToUnits gives
// them; at six the exact conversion takes the largest amounts.
bool FigureUnits(double value, int decimals, ExactUnits& units)
{
    if (!IsAmountInBounds(value))
        return false;
    if (decimals < 6) {
        units = ToUnits(value, decimals);
        return true;
    }
    return AmountToUnits(value, decimals, units);
}

} // namespace

CTotalRow::CTotalRow(CVoDoc& doc) : m_doc(doc)
{
    m_units.assign(Index(std::max(0, doc.m_nDataCols)), 0);
    m_outOfBounds.assign(m_units.size(), 0);
    for (int col = 0; col < doc.m_nDataCols; ++col)
        m_decimals.push_back(SumDecimals(doc.m_maxDecimals[Index(doc.LayoutColumn(col))]));
}

bool CTotalRow::TakesPart(int col) const
{
    if (col < 0 || col >= Columns())
        return false;
    const int layout = m_doc.LayoutColumn(col);
    return CFormStruct::IsNumberType(m_doc.m_types.GetAt(layout)) || m_doc.m_kinds[Index(layout)] != 0;
}

int CTotalRow::TotalKind(int col) const
{
    return col >= 0 && col < Columns() ? m_doc.m_totals[Index(m_doc.LayoutColumn(col))] : 0;
}

bool CTotalRow::IsSummed(int col) const
{
    return TakesPart(col) && TotalKind(col) != 0;
}

int CTotalRow::CaptionColumn() const
{
    int chosen = -1;
    int widest = 0;
    for (int col = 0; col < Columns(); ++col) {
        if (TakesPart(col)) {
            if (chosen >= 0)
                break;
            continue;
        }
        const int width = m_doc.m_displayWidths[Index(col)];
        if (width > widest) {
            widest = width;
            chosen = col;
        }
    }
    return chosen;
}

std::string CTotalRow::CaptionText(bool printing, bool perPageSum, int width)
{
    const std::string caption = printing && !perPageSum ? "累计" : "合计";
    if (width < 7)
        return caption;
    // The caption's first character (three bytes in UTF-8), blanks, then "计".
    return caption.substr(0, 3) + std::string(Index((width - 4) / 3), ' ') + "计";
}

std::pair<int, int> CTotalRow::RowRange(bool printing, bool perPageSum, int pageFirstRow, int rowsPerPage,
                                        int rowCount)
{
    if (!printing)
        return {0, rowCount};
    const int end = std::min(pageFirstRow + rowsPerPage, rowCount);
    return {perPageSum ? pageFirstRow : 0, end};
}

void CTotalRow::Add(int col, double value)
{
    if (col < 0 || col >= Columns() || m_outOfBounds[Index(col)])
        return;
    const int decimals = m_decimals[Index(col)];
    ExactUnits units = 0;
    if (!FigureUnits(value, decimals, units) || !AddUnitsInBounds(m_units[Index(col)], units, decimals))
        m_outOfBounds[Index(col)] = 1;
}

void CTotalRow::AddCell(int col, const std::string& cell)
{
    if (cell == kSumOutOfBounds) {
        if (col >= 0 && col < Columns())
            m_outOfBounds[Index(col)] = 1;
        return;
    }
    Add(col, StrToDouble(cell));
}

std::optional<double> CTotalRow::Sum(int col) const
{
    if (col < 0 || col >= Columns())
        return 0.0;
    if (m_outOfBounds[Index(col)])
        return std::nullopt;
    return static_cast<double>(m_units[Index(col)]) / std::pow(10.0, m_decimals[Index(col)]);
}

void CTotalRow::AccumulateRow(int row)
{
    if (row < 0 || row >= m_doc.GetRowCount())
        return;
    const CStrArray& cells = m_doc.m_rows[Index(row)];
    for (int col = 0; col < Columns(); ++col) {
        if (TakesPart(col) && TotalKind(col) == 1 && col < cells.GetSize())
            AddCell(col, cells.GetAt(col));
    }
}

std::string CTotalRow::SumText(int col) const
{
    const std::optional<double> sum = Sum(col);
    return sum ? RemoveChars(FormatNumber(*sum, 0, 0, 6), ",") : std::string(kSumOutOfBounds);
}

CStrArray CTotalRow::Texts() const
{
    CStrArray texts;
    for (int col = 0; col < Columns(); ++col)
        texts.push_back(SumText(col));
    {
        // The document reported a faulty formula when it worked out its rows;
        // a total row is drawn at every repaint and must not ask again.
        vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return vo::fw::msg::IdOk; });
        CCaculateChild calc;
        std::vector<int> targets;
        CStrArray formulas;
        if (m_doc.CompileFormulas(calc, targets, formulas))
            m_doc.ComputeRow(calc, targets, formulas, texts);
    }
    for (int col = 0; col < Columns(); ++col) {
        if (TotalKind(col) == 1)
            texts.SetAt(col, SumText(col));
    }
    return texts;
}

std::string CTotalRow::DrawnText(int col, const std::string& text) const
{
    if (col < 0 || col >= Columns())
        return std::string();
    if (text == kSumOutOfBounds)
        return text;
    const int layout = m_doc.LayoutColumn(col);
    return FormatNumber(StrToDouble(text), 0, m_doc.m_minDecimals[Index(layout)],
                        m_doc.m_maxDecimals[Index(layout)]);
}

CStrArray CTotalRow::Compute(CVoDoc& doc, int first, int end)
{
    CTotalRow total(doc);
    for (int row = std::max(0, first); row < end; ++row)
        total.AccumulateRow(row);
    return total.Texts();
}
