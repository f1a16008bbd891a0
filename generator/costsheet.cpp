/*
 * Reads, checks and deletes the SysCsTab rows with Cs=6, one month's cost sheet to a row. Fill
 * turns the rows into list entries and has CostSheetSlots split the voucher text. DeleteCostSheet
 * asks CanDeleteCostSheet inside its own transaction, removes the row, commits and then logs with
 * the text of CostSheetDeleteNote.
 */
#include "generator/costsheet.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "generator/inventoryvoucherrun.h"
#include "generator/warehouse.h"
#include "platform/db/database.h"

#include <cstdio>

using vo::db::Database;
using vo::db::Value;

std::array<std::string, 4> CostSheetSlots(const std::string& csna)
{
    std::array<std::string, 4> pieces;
    if (csna.size() % 7 != 0) {
        pieces.fill(csna);
        return pieces;
    }
    // A text of 14 characters fills slots 0 and 1 from offsets 0 and 7 and leaves the other two
    // empty. Without the bound, offset 21 would make substr throw.
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (k * 7 < csna.size())
            pieces[k] = RightTrimmed(csna.substr(k * 7, 7));
    return pieces;
}

void CCostSheetList::Fill(Database& linked)
{
    rows.clear();
    for (auto rs = linked.Query("Select CsN,CsNa,CsVal From SysCsTab Where Cs=6 Order By CsN"); !rs.IsEOF();
         rs.MoveNext()) {
        CCostSheetRow row;
        row.month = static_cast<int>(rs.GetLong(0));
        row.maker = rs.IsNull(2) ? std::string() : RightTrimmed(rs.GetText(2));
        row.vouchers = CostSheetSlots(rs.IsNull(1) ? std::string() : RightTrimmed(rs.GetText(1)));
        rows.push_back(std::move(row));
    }
}

std::string CCostSheetList::MonthText(int month)
{
    char label[16];
    // Month 3 becomes "3  月" and month 12 "12 月", so the sign lines up.
    std::snprintf(label, sizeof label, "%-3d", month);
    return std::string(label) + "月";
}

bool CanDeleteCostSheet(int month, bool lastMonthRule, const std::string& operatorNo, Database& linked)
{
    auto rs = linked.Query("Select CsNa,CsVal From SysCsTab Where Cs=6 And CsN=?",
                           std::vector<Value>{static_cast<long long>(month)});
    if (rs.IsEOF())
        return true;
    const std::string csna = rs.IsNull(0) ? std::string() : RightTrimmed(rs.GetText(0));
    const std::string maker = rs.IsNull(1) ? std::string() : TrimChars(rs.GetText(1), " ");
    // A null maker counts as an empty operator number, so it matches nobody who has a number.
    if (!csna.empty() || maker != TrimChars(operatorNo, " "))
        return false;
    return !lastMonthRule || month >= GetLastCostSheetMonth(linked);
}

bool DeleteCostSheet(int month, const std::string& operatorNo, Database& linked)
{
    vo::db::Transaction tx(linked);
    const std::vector<Value> key{static_cast<long long>(month)};
    // CanDeleteCostSheet also says yes when the month has no row. The count tells that case apart,
    // so that no deletion is logged where nothing was there.
    if (!CanDeleteCostSheet(month, true, operatorNo, linked) ||
        QueryLong(&linked, "Select Count(*) From SysCsTab Where Cs=6 And CsN=?", key) == 0)
        return false;
    linked.Execute("Delete From SysCsTab Where Cs=6 And CsN=?", vo::db::kFailOnError, key);
    tx.Commit();
    CLogEntry(gen::kInventoryModule, gen::kLogCostSheet, CostSheetDeleteNote(month));
    return true;
}

std::string CostSheetDeleteNote(int month)
{
    return "删除 " + std::to_string(month) + " 月份成本计算单。";
}
