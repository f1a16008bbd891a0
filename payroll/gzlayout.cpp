/*
 * Builds the sheet columns of a format's items from their stored definitions, with the shown and
 * the typed width packed into one number.
 */
#include "payroll/gzlayout.h"

#include "foundation/fenbounds.h"
#include "payroll/gzdefs.h"
#include "payroll/gzguard.h"
#include "sheet/formstruct.h"

#include <vector>

namespace gz {

namespace {

// nFact: the shown width in characters times 100 plus the width a cell
// takes while typed (integer digits of a figure, bytes of a text).
constexpr int kAmountFact = 10 * 100 + kAmountIntDigits;
constexpr int kTextFact = 40 * 100 + 40;

} // namespace

CFormulaItem ItemColumn(const CGzColRec& item)
{
    const bool text = item.bStr != 0;
    const std::string column = item.NA + (text ? "/MDBSTRING/LEFT" : "/NUMBER/RIGHT") + "/0/0/";
    return SheetColumn(ToInt(item.KNO) + 100, text ? kTextFact : kAmountFact, 0, text ? 0 : kAmountDecimals,
                       column.c_str());
}

void WidenAmountColumn(CFormulaItem& column)
{
    const int code = column.nType % 100;
    // Only the last two digits of nFact, the typed width, are raised: 1010 becomes 1000 plus
    // kAmountIntDigits and still shows ten characters. Codes 97 to 99 are the employee columns and
    // stay as stored.
    if (column.nType >= 100 && code >= 1 && code <= 96 && column.nFact % 100 < kAmountIntDigits &&
        CFormStruct::IsNumberType(CFormStruct::ParseColumnSpec(column).sType))
        column.nFact += kAmountIntDigits - column.nFact % 100;
}

void AddItemColumns(CFormStruct& layout, const std::string& format, vo::db::Database* db, bool withText)
{
    std::vector<CGzColRec> items;
    if (db)
        CGzColRec::LoadAll(format, items, *db);
    // Two passes over the same list put the amounts before the texts and keep the loaded order
    // within each kind.
    for (bool text : {false, true}) {
        if (text && !withText)
            break;
        for (const CGzColRec& item : items) {
            if ((item.bStr != 0) != text)
                continue;
            layout.m_formulas.push_back(ItemColumn(item));
        }
    }
}

} // namespace gz
