#pragma once

// The sub-ledger lines (table PM): for every voucher entry on an account kept
// by project or unit, the split of its amount into lines naming the
// projects and the unit; beside them the project and unit openings of such
// accounts and the lines reported in by subordinate units (JC "1"). This is
// the one home of the PM format.

#include "foundation/vosql.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vo::db {
class Database;
class Recordset;
} // namespace vo::db

class CYkPmRecord {
public:
    CYkPmRecord() = default;
    virtual ~CYkPmRecord() = default;
    CYkPmRecord(const CYkPmRecord&) = default;
    CYkPmRecord& operator=(const CYkPmRecord&) = default;

    void Clear() { *this = CYkPmRecord(); }
    // From a row of the column list LoadPmLines reads (RN, F, MY, NU, then the
    // twelve texts); RN is not kept.
    void ReadRow(const vo::db::Recordset& rs);
    bool operator==(const CYkPmRecord&) const = default;

    std::string T, TT, Cer, Mry, KNO;
    std::string KNOS[2]; // KNO0 and KNO1
    std::string DW, Opno, LY, bz;
    std::int32_t F = 0;
    double MY = 0.0;
    double NU = 0.0;
    std::int32_t Mk = 0;
};
using CYkPmArray = std::vector<CYkPmRecord>;

// Appends the lines of the where clause in the order given; returns the size.
int LoadPmLines(vo::db::Database& db, const CVoSql& where, const std::string& orderBy, CYkPmArray& lines);
int LoadVoucherPmLines(vo::db::Database& db, const std::string& month, const std::string& cer, CYkPmArray& lines);
// The reviewed lines up to the month, summed by direction, month, opening or
// voucher line, account, projects and bz; amounts and quantities alike. A
// negative jc reads own and reported-in lines together. A summed amount that
// is no amount raises CSumOverflow.
int LoadPmSummary(vo::db::Database& db, int jc, const std::string& lastMonth, CYkPmArray& lines);
// Writes the lines numbered from 1 (a line of no amount and no quantity is
// left out and takes no number); returns how many were stored. Runs in the
// caller's transaction.
int SavePmLines(vo::db::Database& db, int jc, const CYkPmArray& lines);
// Writes one line unless |MY| + |NU| is 0.000001 or less; amounts go in
// rounded to the fen, quantities to four decimals.
bool InsertPmLine(vo::db::Database& db, const CYkPmRecord& line, int jc, int rn);
// The texts InsertPmLine stores of a line, each beside its column.
std::vector<std::pair<std::string, std::string>> PmLineTexts(const CYkPmRecord& line, int jc);
// The widths of the text columns of a file's PM, as the file counts them
// (GBK bytes), so that a line is judged before it is stored: a text longer
// than its column is refused by the file.
class CPmTextWidths {
public:
    explicit CPmTextWidths(vo::db::Database& db);
    // The width of the column (any case); 0 for one without a width.
    std::size_t Of(std::string_view column) const;
    bool Fits(std::string_view column, std::string_view text) const;

private:
    std::vector<std::pair<std::string, std::size_t>> m_widths;
};
// The summary of a unit's reported-in lines of a month: the unit's name,
// the month and "月报表数据", the name cut where the whole would not fit
// the summary column.
std::string ReportedSummary(const CPmTextWidths& widths, const std::string& unitName,
                            const std::string& month);

// Checks and writes one opening line of an account's combination of projects
// and unit, replacing the previous one, and rewrites the account's ledger
// opening as the total of its sub-ledger openings, in one transaction.
// Refusals are shown; false when nothing was written.
bool SaveOpeningPmLine(vo::db::Database& db, CYkPmRecord line);
// The opening amount and quantity of the combination; 0 when it has none.
// An amount that is no amount raises CSumOverflow.
void ReadOpeningPmBalance(vo::db::Database& db, const CYkPmRecord& line, double& amount, double& quantity);
// The own lines of an account, filtered by project and unit prefixes, the
// reviewed ones unless unreviewed lines are included.
CVoSql BuildPmWhere(const std::string& account, const std::string& project0, const std::string& project1,
                    const std::string& unit, bool withUnreviewed);
