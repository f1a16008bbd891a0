#pragma once

// The payroll benches' year: 2,000 employees in 20 departments, 12 months,
// 40 items (about a million value rows), written through plain SQLite into
// a year file made with our core and payroll schema; and the small helpers
// both sides of a paired case share.

#include "bench/bookyear.h"
#include "payroll/payrollschema.h"
#include "platform/db/database.h"
#include "shell/appbase.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace payrollbench {

using benchbooks::Check;
using benchbooks::OpenPlain;

constexpr int kDepts = 20;
constexpr int kMonths = 12;

inline std::string Two(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

inline std::string Code(int n, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, n);
    return text;
}

// A short fingerprint of a long result, so that both sides' texts stay readable.
struct Digest {
    std::uint64_t hash = 1469598103934665603ULL;
    long long count = 0;
    void Add(const std::string& text)
    {
        for (unsigned char ch : text)
            hash = (hash ^ ch) * 1099511628211ULL;
        hash = (hash ^ 0xff) * 1099511628211ULL;
        ++count;
    }
    std::string Text() const { return std::to_string(count) + " rows, digest " + std::to_string(hash); }
};

inline std::string ColumnText(sqlite3_stmt* st, int i)
{
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Every row of a query (its one parameter bound to `month` when given),
// each row's columns joined, into the digest.
inline void AddRows(Digest& d, sqlite3* db, const char* sql, const char* month = nullptr)
{
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    if (month)
        sqlite3_bind_text(st, 1, month, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row += ColumnText(st, c) + "|";
        d.Add(row);
    }
    sqlite3_finalize(st);
}

// The month's values of the monthly format summed per department and item
// in millionths by plain SQLite (`more` narrows the rows), each sum written
// by `sumText`.
inline std::string PlainDeptSums(const std::string& path, const char* month, const std::string& more,
                                 std::string (*sumText)(std::int64_t))
{
    sqlite3* db = OpenPlain(path);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db,
                             ("SELECT rtrim(DW),CAST(COL AS INTEGER),SUM(CAST(ROUND(My*1000000) AS INTEGER)) "
                              "FROM GzVal WHERE TT=? AND FMT='1'" +
                              more + " GROUP BY 1,2 ORDER BY 1,2")
                                 .c_str(),
                             -1, &st, nullptr),
          db);
    sqlite3_bind_text(st, 1, month, -1, SQLITE_STATIC);
    Digest d;
    while (sqlite3_step(st) == SQLITE_ROW)
        d.Add(ColumnText(st, 0) + "|" + std::to_string(sqlite3_column_int(st, 1)) + "|" +
              sumText(sqlite3_column_int64(st, 2)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return d.Text();
}

// The year file: our core and payroll schema, then the rows through plain
// SQLite. Odd items are carried to the next month; the last two items are
// defined by no format (carried too).
inline void MakeYearFile(const std::string& path, int employees, int items)
{
    std::filesystem::remove(path);
    {
        auto db = vo::db::Database::Create(path);
        CAppBase maker;
        maker.CreateCoreTables(*db);
        maker.InsertDefaultRows(*db, 2024);
        CheckPayrollSchema(*db);
    }
    sqlite3* db = OpenPlain(path);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db,
                       "DELETE FROM SysCsTab WHERE Cs=9120;"
                       "INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9120,1,'员工代码长度','4');"
                       "INSERT INTO GzFmt(KNO,Na) VALUES('1','月薪')",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO gzCol(FMT,KNO,NA,COPY,bSTR,FLA) VALUES('1',?,?,?,'0','')", -1, &st,
                             nullptr),
          db);
    for (int c = 1; c <= items - 2; ++c) {
        const std::string no = Two(c), name = "项目" + no, copy = c % 2 ? "1" : "0";
        sqlite3_bind_text(st, 1, no.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, copy.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Check(sqlite3_prepare_v2(db, "INSERT INTO gzDw(KNO,NA) VALUES(?,?)", -1, &st, nullptr), db);
    for (int d = 1; d <= kDepts; ++d) {
        const std::string no = Two(d), name = "部门" + no;
        sqlite3_bind_text(st, 1, no.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_stmt* men = nullptr;
    sqlite3_stmt* val = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO GzMen(TT,KNO,DW,Fmt,NA,BANK) VALUES(?,?,?,'1',?,?)", -1, &men,
                             nullptr),
          db);
    Check(sqlite3_prepare_v2(db, "INSERT INTO GzVal(TT,KNO,DW,FMT,COL,My,SY) VALUES(?,?,?,'1',?,?,'')", -1, &val,
                             nullptr),
          db);
    for (int m = 1; m <= kMonths; ++m) {
        const std::string month = Two(m);
        for (int e = 1; e <= employees; ++e) {
            const std::string code = Code(e, 4), dept = Two(e % kDepts + 1), name = "员工" + code,
                              bank = "6222" + Code(e, 8);
            sqlite3_bind_text(men, 1, month.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(men, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(men, 3, dept.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(men, 4, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(men, 5, bank.c_str(), -1, SQLITE_TRANSIENT);
            Check(sqlite3_step(men), db);
            sqlite3_reset(men);
            for (int c = 1; c <= items; ++c) {
                const std::string col = Two(c);
                const long long cents = (static_cast<long long>(e) * 7919 + c * 104729 + m * 31) % 1000000;
                sqlite3_bind_text(val, 1, month.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(val, 2, code.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(val, 3, dept.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(val, 4, col.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(val, 5, static_cast<double>(cents) / 100.0);
                Check(sqlite3_step(val), db);
                sqlite3_reset(val);
            }
        }
    }
    sqlite3_finalize(men);
    sqlite3_finalize(val);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}


} // namespace payrollbench
