/*
 * Builds the cells of the head and foot rows from a form's stored fields and works out the texts
 * of the free ones. RowCells sorts the fields by row and has PlaceOf unpack each place; SystemText
 * picks a text by field name and hands the time field on to TimeText.
 */
#include "sheet/views/headfootfields.h"

#include "foundation/strhelp.h"

#include <algorithm>

CAreaField CHeadFootFields::PlaceOf(const CHeadNoteItem& field)
{
    // 1245 gives position 450 (45 percent) and width 12.
    return {field.nColPecent % 100 * 10, field.nColPecent / 100};
}

std::vector<CAreaRowFields> CHeadFootFields::RowCells(const CFormStruct& form, bool foot, int rows)
{
    std::vector<CAreaRowFields> cells(static_cast<std::size_t>(std::max(0, rows)));
    for (const CHeadNoteItem& field : form.m_headNotes) {
        // The row check comes first because nRow is the index below.
        if ((field.bIsTail != 0) != foot || !field.bIsSystem || field.nRow < 0 || field.nRow >= rows)
            continue;
        cells[static_cast<std::size_t>(field.nRow)].push_back(PlaceOf(field));
    }
    return cells;
}

std::string CHeadFootFields::TimeText(const std::string& text, const Values& values)
{
    std::string out = StrReplaceAll(text, "#yy", std::to_string(values.year));
    out = StrReplaceAll(out, "#mm", std::to_string(values.month));
    out = StrReplaceAll(out, "#dd", std::to_string(values.day));
    return StrReplaceAll(out, "#fy", std::to_string(values.fiscalYear));
}

std::string CHeadFootFields::SystemText(const std::string& name, const std::string& text,
                                        const Values& values)
{
    if (name == "主体名")
        return values.unitName;
    if (name == "主管名")
        return values.managerName;
    if (name == "操作员")
        return values.operatorName + "(" + values.operatorNo + ")";
    if (name == "当前时间")
        return TimeText(text, values);
    return text;
}
