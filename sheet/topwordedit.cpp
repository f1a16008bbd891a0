/*
 * Edits the captioned blocks in a layout's m_topWords, each a rectangle of cells given by two
 * corners that both belong to it, with columns and rows counted from 1. An editor object handles
 * one block: the constructor sets the coordinate limits and the block to start from, Validate
 * trims and judges what was entered, and Apply stores it. Apply tests nothing but the index, so
 * Validate has to come first. The object remembers its block by index, so the list must not shift
 * between construction and Apply. The static methods work on a layout directly.
 */
#include "sheet/topwordedit.h"

#include "foundation/strhelp.h"
#include "platform/text/lines.h"
#include "sheet/vodoc.h"

#include <algorithm>

namespace {

bool Covers(const CTopWordItem& b, int column, int row)
{
    return b.nCol1 <= column && column <= b.nCol2 && b.nRow1 <= row && row <= b.nRow2;
}

std::string Corner(int column, int row)
{
    return "(" + std::to_string(column) + "," + std::to_string(row) + ")";
}

} // namespace

int CTopWordEdit::ShownColumnCount(const CFormStruct& layout)
{
    // A column counts as shown when the hundreds of its code are not zero: 203 counts, 3 does not.
    return static_cast<int>(std::count_if(layout.m_formulas.begin(), layout.m_formulas.end(),
                                          [](const CFormulaItem& f) { return f.nType / 100 != 0; }));
}

bool CTopWordEdit::Overlap(const CTopWordItem& a, const CTopWordItem& b)
{
    // Two ranges meet when the later start is not past the earlier end: columns 1-3 and 3-5 share
    // column 3, while 1-2 and 3-4 share none. Both blocks need their corners in order.
    return std::max(a.nCol1, b.nCol1) <= std::min(a.nCol2, b.nCol2) &&
           std::max(a.nRow1, b.nRow1) <= std::min(a.nRow2, b.nRow2);
}

std::vector<std::string> CTopWordEdit::RowTexts(const CTopWordItem& block)
{
    return {block.sWords, Corner(block.nCol1, block.nRow1), Corner(block.nCol2, block.nRow2)};
}

void CTopWordEdit::ApplyDefaults(CVoDoc& doc, CFormStruct& layout)
{
    doc.BuildVisibleColumns(layout);
}

void CTopWordEdit::Delete(CFormStruct& layout, int index)
{
    // Later blocks move down by one, so several indexes have to be deleted from the highest down.
    if (index >= 0 && index < static_cast<int>(layout.m_topWords.size()))
        layout.m_topWords.erase(layout.m_topWords.begin() + index);
}

std::string CTopWordEdit::ClipboardText(const CFormStruct& layout, const std::vector<int>& indexes)
{
    // Each block takes two lines, as Paste reads them: the caption, then left, top, right and
    // bottom. A block "A" over columns 1 to 3 of row 2 gives the lines A and 1,2,3,2. Indexes
    // outside the list are skipped.
    std::string text;
    for (int i : indexes) {
        if (i < 0 || i >= static_cast<int>(layout.m_topWords.size()))
            continue;
        const CTopWordItem& b = layout.m_topWords[static_cast<std::size_t>(i)];
        text += b.sWords + "\n" + std::to_string(b.nCol1) + "," + std::to_string(b.nRow1) + "," +
                std::to_string(b.nCol2) + "," + std::to_string(b.nRow2) + "\n";
    }
    return text;
}

int CTopWordEdit::Paste(CFormStruct& layout, const std::string& text)
{
    const std::vector<std::string> lines = vo::text::LfEndedLines(text);
    // An odd number of lines cannot be pairs of caption and corners, so the text is refused before
    // any block is added.
    if (lines.size() % 2 != 0)
        return 0;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        CTopWordItem b;
        b.sWords = lines[i];
        const std::string& corners = lines[i + 1];
        int* fields[] = {&b.nCol1, &b.nRow1, &b.nCol2, &b.nRow2};
        std::size_t at = 0;
        for (int* field : fields) {
            const std::size_t comma = corners.find(',', at);
            *field =
                StrToInt(corners.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) {
                // From here the remaining fields read an empty text, since substr accepts a start
                // equal to the length. After "1,2" that holds for both numbers of the lower right
                // corner.
                at = corners.size();
                continue;
            }
            at = comma + 1;
        }
        layout.m_topWords.push_back(b);
    }
    return static_cast<int>(lines.size() / 2);
}

CTopWordEdit::CTopWordEdit(CFormStruct& layout, int index, bool newMode)
    : m_layout(layout), m_nIndex(index), m_bNew(newMode)
{
    const int columns = ShownColumnCount(layout);
    m_columns = {1, columns};
    m_rows = {1, layout.nTopNum};
    if (!newMode) {
        if (index >= 0 && index < static_cast<int>(layout.m_topWords.size()))
            m_initial = layout.m_topWords[static_cast<std::size_t>(index)];
        return;
    }
    // The first cell no block covers, row by row.
    m_bFull = true;
    // The break below leaves only the inner loop; clearing m_bFull ends the outer one. With
    // columns 1 and 2 of row 1 covered out of four, the search stops at column 3, row 1. If it
    // finds no free cell, m_bFull stays true.
    for (int row = 1; row <= layout.nTopNum && m_bFull; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const bool covered = std::any_of(layout.m_topWords.begin(), layout.m_topWords.end(),
                                             [&](const CTopWordItem& b) { return Covers(b, column, row); });
            if (!covered) {
                m_initial = {column, row, column, row, std::string()};
                m_bFull = false;
                break;
            }
        }
    }
}

CLayoutRefusal CTopWordEdit::Validate(CTopWordItem& block, bool& unchanged) const
{
    unchanged = false;
    if (!m_columns.Fits(block.nCol1))
        return {"左上角栏坐标超界！", kLeftEdit};
    if (!m_rows.Fits(block.nRow1))
        return {"左上角行坐标超界！", kTopEdit};
    if (!m_columns.Fits(block.nCol2))
        return {"右下角栏坐标超界！", kRightEdit};
    if (!m_rows.Fits(block.nRow2))
        return {"右下角行坐标超界！", kBottomEdit};
    // Trimming comes before the comparison and the test for an empty caption, and the caller gets
    // the trimmed caption back in block.
    TrimString(block.sWords, 2);
    if (!m_bNew && m_nIndex >= 0 && m_nIndex < static_cast<int>(m_layout.m_topWords.size()) &&
        block == m_layout.m_topWords[static_cast<std::size_t>(m_nIndex)]) {
        // A block left as it was is accepted here, before the tests of corner order, caption and
        // overlap.
        unchanged = true;
        return {};
    }
    if (block.nCol2 < block.nCol1 || block.nRow2 < block.nRow1)
        return {"单元块定义不合适！", kLeftEdit};
    if (block.sWords.empty())
        return {"栏名不能为空！", kCaptionEdit};
    for (std::size_t i = 0; i < m_layout.m_topWords.size(); ++i) {
        // The block being edited would otherwise collide with its own stored position.
        if (!m_bNew && static_cast<int>(i) == m_nIndex)
            continue;
        if (Overlap(block, m_layout.m_topWords[i]))
            return {"当前定义的单元块与已定义的重叠！", kLeftEdit};
    }
    return {};
}

void CTopWordEdit::Apply(const CTopWordItem& block)
{
    if (m_bNew)
        m_layout.m_topWords.push_back(block);
    else if (m_nIndex >= 0 && m_nIndex < static_cast<int>(m_layout.m_topWords.size()))
        m_layout.m_topWords[static_cast<std::size_t>(m_nIndex)] = block;
}
