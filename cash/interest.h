#pragma once

// Interest of the accounts of a part of a chart: each account's 积数 (its
// balance times the days it stood, summed over a period) and the interest at
// a daily rate in per mille. It reads the journal rows (PX, accounts XM) or
// the voucher lines (P0, accounts SUBT). Amounts enter in whole fen; the
// interest is rounded to the fen where it is shown and posted.

#include <functional>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CInterestRow {
public:
    virtual ~CInterestRow() = default;
    CInterestRow() = default;
    CInterestRow(const CInterestRow&) = default;
    CInterestRow& operator=(const CInterestRow&) = default;
    void Reset() { *this = CInterestRow(); }

    std::string code;
    std::string name;
    double jishu = 0;
    double interest = 0;
};
using CInterestRowArray = std::vector<CInterestRow>;

// Rate types as the user chooses them.
enum InterestRateType : int { kDailyRate = 0, kMonthlyRate = 1, kYearlyRate = 2 };
// A daily rate shown as the type: monthly x 30, yearly x 360.
double ShownRate(double daily, int type);
// A rate entered as the type, back to the daily rate.
double DailyRate(double shown, int type);

// Days from one date to the other: 等月法 (thirtyDayMonths) or calendar days.
int InterestDays(const std::string& from, const std::string& to, bool thirtyDayMonths);

struct CInterestQuery {
    std::string account; // empty: the whole chart
    std::string start;
    std::string stop;
    double dailyRate = 0.3;
    bool debitSide = true;
    bool thirtyDayMonths = true;
    bool allSubAccounts = false;
    bool optionA = false;
    bool optionB = true;
    bool dropZero = false;
    std::string table = "PX"; // or "P0"
};

// The rows of the accounts below the query's account (its direct children,
// or every descendant with allSubAccounts); the number of rows.
int CalcInterest(const CInterestQuery& query, CInterestRowArray& rows, vo::db::Database& db,
                 const std::function<void(int index, int count)>& progress = {});

// The figures as the table writes them: two decimals, no grouping, empty for
// zero; the sum sentence for one past the bound of amounts.
std::string InterestFigure(double value);

// Posts the interest texts of the accounts as journal rows of the date:
// lowest-level accounts only, amounts of at least 0.0001, direction by the
// side, numbered after the account's rows of that date, marked "0". One
// transaction: false with nothing posted when the operator lacks the right
// 0213; a database failure rolls everything back and raises.
bool PostInterest(vo::db::Database& db, const std::string& date, const std::string& summary,
                  const std::vector<std::string>& codes, const std::vector<std::string>& interests,
                  const std::string& table, bool debitSide, const std::string& op);
