#pragma once

// What the payroll sheets' default layouts share: the head fields
// followed by the foot every payroll sheet carries (复核, 制表, 操作员).

#include "sheet/sheetlayout.h"

#include <initializer_list>
#include <string>

struct CGzColRec;
namespace vo::db {
class Database;
}

namespace gz {

// The column of an item, as every layout adds it: an amount column ten
// characters wide whose cells take every amount (kAmountIntDigits integer
// digits, two decimals), a text column of the 40 bytes an item's text keeps.
CFormulaItem ItemColumn(const CGzColRec& item);
// An item's amount column of a layout stored when its cells took fewer
// integer digits is widened to take every amount; other columns stay.
void WidenAmountColumn(CFormulaItem& column);

// The item columns of a format: the numeric items, then (withText) the text
// items; none without a year file.
void AddItemColumns(CFormStruct& layout, const std::string& format, vo::db::Database* db, bool withText);

inline void SetSheetFields(CFormStruct& layout, std::initializer_list<SheetField> head)
{
    SetHeadFootFields(layout, head);
    for (const SheetField& f : {SheetField{1, 0, 68, "复核", "复核：________"}, SheetField{1, 0, 80, "制表", "制表："},
                                SheetField{1, 0, 86, "操作员", "系统生成"}})
        AddHeadFootField(layout, f);
}

} // namespace gz
