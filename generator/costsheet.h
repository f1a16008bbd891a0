#pragma once

// The month cost sheets of the linked data set: one SysCsTab row per month
// (Cs=6, CsN the month, CsVal the operator who made it) whose CsNa holds four
// voucher slots of seven characters (sales cost, internal transfer, use,
// removal), each the voucher month, "_" and number, or blanks.

#include <array>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

namespace gen {
inline constexpr int kLogCostSheet = 14; // operation code 714
}

// The four slot texts as the list shows them: the seven-character pieces
// without trailing blanks when the text's length is a multiple of seven,
// else the whole text in each.
std::array<std::string, 4> CostSheetSlots(const std::string& csna);

struct CCostSheetRow {
    int month = 0;
    std::string maker; // operator number
    std::array<std::string, 4> vouchers; // the four slots
};

// The list of the cost-sheet picker without its widget: every month's row
// in month order.
class CCostSheetList {
public:
    void Fill(vo::db::Database& linked);
    // "%-3d月": the number left-aligned in three places.
    static std::string MonthText(int month);
    std::vector<CCostSheetRow> rows;
};

// Whether the month's cost sheet may go: no row, or a row without vouchers
// made by the operator, and with the last-month rule only the latest month.
bool CanDeleteCostSheet(int month, bool lastMonthRule, const std::string& operatorNo,
                        vo::db::Database& linked);

// Deletes the month's row when CanDeleteCostSheet allows it (one
// transaction, the rule checked again inside it) and writes the log line;
// true when a row went.
bool DeleteCostSheet(int month, const std::string& operatorNo, vo::db::Database& linked);
std::string CostSheetDeleteNote(int month);
