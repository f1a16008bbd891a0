/*
 * Finds a row of a document by one cell's exact text and fills the year placeholder in a form's
 * column heads.
 */
#include "ledger/books/bookrows.h"

#include "foundation/strhelp.h"
#include "sheet/formstruct.h"
#include "sheet/vodoc.h"

int RowWithCell(const CVoDoc& doc, int id, const std::string& text)
{
    const int col = doc.FindDataColumn(id);
    if (col < 0)
        return -1;
    for (int row = 0; row < doc.GetRowCount(); ++row)
        if (doc.m_rows[static_cast<std::size_t>(row)].GetAt(col) == text)
            return row;
    return -1;
}

void PutYearInColumnHeads(CFormStruct& form, const std::string& year)
{
    // With the year 2024 a head "#fy" becomes "2024年"; the placeholder is then gone, so a later
    // call with another year changes nothing.
    for (CTopWordItem& block : form.m_topWords)
        block.sWords = StrReplaceAll(block.sWords, "#fy", year + "年");
}
