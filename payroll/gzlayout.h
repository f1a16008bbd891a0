#pragma once

// What the payroll sheets' default layouts share: the column that is
// always shown, and the head fields followed by the foot every payroll
// sheet carries (复核, 制表, 操作员).

#include "sheet/sheetlayout.h"

#include <initializer_list>

namespace gz {

// 1 (show) for the column of that code, 2 (keep the stored state) for the others.
inline int ShowColumnOfCode(const CFormStruct& layout, int column, int code)
{
    return layout.m_formulas.at(static_cast<std::size_t>(column)).nType % 100 == code ? 1 : 2;
}

inline void SetSheetFields(CFormStruct& layout, std::initializer_list<SheetField> head)
{
    layout.m_headNotes.clear();
    auto add = [&](const SheetField& f) {
        CHeadNoteItem item;
        item.Set(f.foot, f.row, f.position, f.inUse, 0, f.prompt, f.words);
        layout.m_headNotes.push_back(item);
    };
    for (const SheetField& f : head)
        add(f);
    for (const SheetField& f : {SheetField{1, 0, 68, "复核", "复核：________"}, SheetField{1, 0, 80, "制表", "制表："},
                                SheetField{1, 0, 86, "操作员", "系统生成"}})
        add(f);
}

} // namespace gz
