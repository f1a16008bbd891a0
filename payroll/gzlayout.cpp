#include "payroll/gzlayout.h"

#include "payroll/gzdefs.h"
#include "payroll/gzguard.h"

#include <vector>

namespace gz {

void AddItemColumns(CFormStruct& layout, const std::string& format, vo::db::Database* db, bool withText)
{
    std::vector<CGzColRec> items;
    if (db)
        CGzColRec::LoadAll(format, items, *db);
    for (bool text : {false, true}) {
        if (text && !withText)
            break;
        for (const CGzColRec& item : items) {
            if ((item.bStr != 0) != text)
                continue;
            const std::string column = item.NA + (text ? "/MDBSTRING/LEFT" : "/NUMBER/RIGHT") + "/0/0/";
            layout.m_formulas.push_back(
                SheetColumn(ToInt(item.KNO) + 100, text ? 4040 : 1010, 0, text ? 0 : 2, column.c_str()));
        }
    }
}

} // namespace gz
