#pragma once

// A year file of 2024 for the book query engine: a three-level chart with
// quantity accounts, two foreign currencies with rates, typed opening rows
// (four blanks), carried rows (empty number, one of them dated in March),
// reviewed and unreviewed vouchers over four months, and cash-journal rows
// with every reconciliation mark. The rows are kept in the fixture too, so
// that the tests compute what the books must show on their own, in plain
// loops over the rows, without SQL.

#include "foundation/strhelp.h"
#include "ledger/vouchers/voucher.h"
#include "platform/db/jetfunctions.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace booktest {

struct BookRow {
    std::string t, tt, cer;
    int rn;
    std::string kno;
    int f;
    double my, nu;
    std::string mk = "4";
    std::string mry = "摘要";
    std::string opno = "102";
};

struct ChartRow {
    const char* code;
    const char* name;
    const char* fz;
    const char* fzn;
    int dlf;
    int dlw;
};

// Levels: 1002 > 1002-1 > 1002-1-1.
inline const ChartRow kChart[] = {
    {"1001", "库存现金", "0", "", 0, 0},       {"1002", "银行存款", "0", "", 0, 0},
    {"1002-1", "工商银行", "0", "", 0, 0},     {"1002-1-1", "人民币户", "0", "", 0, 0},
    {"1002-1-2", "美元户", "2", "0001", 0, 0}, {"1002-2", "建设银行", "0", "", 0, 0},
    {"1122", "应收账款", "0", "", 0, 0},       {"1122-1", "香港客户", "2", "0002", 0, 0},
    {"1122-2", "本地客户", "0", "", 0, 0},     {"1405", "库存商品", "0", "", 0, 0},
    {"1405-1", "甲材料", "1", "公斤", 0, 0},   {"1405-2", "乙材料", "1", "公斤", 0, 0},
    {"2202", "应付账款", "0", "", 0, 0},       {"6601", "销售费用", "0", "", 0, 0},
    {"6601-1", "广告费", "0", "", 1, 8},       {"6601-2", "运输费", "0", "", 0, 0},
    {"6601-3", "折扣", "0", "", -1, 6},        {"6603", "财务费用", "0", "", 0, 0},
};

inline std::vector<BookRow> LedgerRows()
{
    std::vector<BookRow> rows = {
        // Typed opening rows: four blanks.
        {"20240101", "01", "    ", 0, "1001", 1, 1000.00, 0, "4", "期 初 余 额"},
        {"20240101", "01", "    ", 0, "1002-1-1", 1, 50000.00, 0, "4", "期 初 余 额"},
        {"20240101", "01", "    ", 0, "1002-1-2", 1, 7000.00, 1000, "4", "期 初 余 额"},
        {"20240101", "01", "    ", 0, "1405-1", 1, 3000.00, 300, "4", "期 初 余 额"},
        {"20240101", "01", "    ", 0, "2202", -1, 8000.50, 0, "4", "期 初 余 额"},
        // Carried from last year: an empty number.
        {"20240101", "01", "", 0, "1122-2", 1, 1234.56, 0, "4", "上年结转", "103"},
        {"20240101", "01", "", 0, "1405-2", 1, 500.00, 50, "4", "上年结转", "103"},
        {"20240101", "01", "", 0, "1122-1", 1, 700.00, 900, "4", "上年结转", "103"},
        // A carried row dated in March.
        {"20240301", "03", "", 0, "1001", 1, 10.00, 0, "4", "补记结转"},
        // January.
        {"20240105", "01", "0001", 1, "1001", 1, 200.00, 0, "4", "提现"},
        {"20240105", "01", "0001", 2, "1002-1-1", -1, 200.00, 0, "4", "提现"},
        {"20240110", "01", "0002", 1, "1405-1", 1, 1200.00, 100, "4", "购入甲材料"},
        {"20240110", "01", "0002", 2, "2202", -1, 1200.00, 0, "4", "购入甲材料"},
        {"20240120", "01", "0003", 1, "6601-1", 1, 300.10, 0, "4", "广告费"},
        {"20240120", "01", "0003", 2, "6601-2", 1, 99.90, 0, "4", "运费"},
        {"20240120", "01", "0003", 3, "1001", -1, 400.00, 0, "4", "付费用"},
        // February; the second voucher is not reviewed.
        {"20240203", "02", "0001", 1, "1002-1-2", 1, 1400.00, 200, "4", "收港币货款"},
        {"20240203", "02", "0001", 2, "1122-1", -1, 1400.00, 1500, "4", "收港币货款"},
        {"20240215", "02", "0002", 1, "1001", 1, 55.55, 0, "0", "退折扣"},
        {"20240215", "02", "0002", 2, "6601-3", -1, 55.55, 0, "0", "退折扣"},
        // March: a half fen as written rounds up.
        {"20240305", "03", "0001", 1, "6601-2", 1, 250.00, 0, "4", "领用乙材料"},
        {"20240305", "03", "0001", 2, "1405-2", -1, 250.00, 25, "4", "领用乙材料"},
        {"20240305", "03", "0002", 1, "1001", 1, 0.01, 0, "4", "零头"},
        {"20240305", "03", "0002", 2, "6601-3", -1, 0.01, 0, "4", "零头"},
        {"20240331", "03", "0003", 1, "6601-1", 1, 1.005, 0, "4", "广告费"},
        {"20240331", "03", "0003", 2, "1002-1-1", -1, 1.01, 0, "4", "广告费"},
        // April.
        {"20240410", "04", "0001", 1, "1001", -1, 100.00, 0, "4", "存现"},
        {"20240410", "04", "0001", 2, "1002-1-1", 1, 100.00, 0, "4", "存现"},
    };
    return rows;
}

// Cash-journal rows of one account with every mark: '0' own book only, '1'
// the other side only, '2' both, '' the opening.
inline std::vector<BookRow> JournalRows()
{
    return {
        {"20240101", "01", "", 0, "1001", 1, 500.00, 0, "4", "期初"},
        {"20240108", "01", "0", 1, "1001", 1, 10.00, 0, "4", "本账"},
        {"20240109", "01", "1", 2, "1001", -1, 20.00, 0, "4", "对方"},
        {"20240109", "01", "2", 3, "1001", 1, 40.00, 0, "4", "两边"},
        {"20240212", "02", "2", 1, "1001", -1, 8.00, 0, "4", "两边"},
    };
}

inline void InsertBookRows(vo::db::Database& db, const std::string& table, const std::vector<BookRow>& rows)
{
    for (const BookRow& r : rows)
        db.Execute("Insert Into " + table +
                       "(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(?,?,?,?,?,?,?,?,?,?,?,'0','0')",
                   vo::db::kFailOnError,
                   std::vector<vo::db::Value>{r.t, r.cer, static_cast<long long>(r.rn), r.mry, r.kno,
                                              static_cast<long long>(r.f), r.my, r.nu, r.mk, r.tt, r.opno});
}

// The chart (in SUBT, and in XM when the file has it), the currencies with
// their rates, the ledger's rows and, with PX, the journal's rows.
inline void InsertBooks(vo::db::Database& db)
{
    vo::db::Transaction tx(db);
    const bool journals = db.TableExists("XM") && db.TableExists("PX");
    for (const ChartRow& c : kChart) {
        for (int selector : {1, 0}) {
            if (selector == 0 && !journals)
                continue;
            CZwSubt row(selector);
            row.Kno() = c.code;
            row.Na() = c.name;
            row.Op() = "0";
            row.Fz() = c.fz;
            row.Fzn() = c.fzn;
            row.Dl() = "0";
            row.Dlf() = c.dlf;
            row.Dlw() = c.dlw;
            if (!row.InsertRecord(&db, true))
                ADD_FAILURE() << "account " << c.code;
        }
    }
    db.Execute("Insert Into WBT(WNO,NA,HO) Values('0001','美元','6603')");
    db.Execute("Insert Into WBT(WNO,NA,HO) Values('0002','港币','6603')");
    for (const auto& [wno, t, my2] : {std::tuple{"0001", "20240101", 7.0},
                                      {"0001", "20240301", 7.2},
                                      {"0002", "20240101", 0.9},
                                      {"0002", "20240331", 0.92}})
        db.Execute("Insert Into WBR(WNO,T,MY1,MY2) Values(?,?,1,?)", vo::db::kFailOnError,
                   std::vector<vo::db::Value>{wno, t, my2});
    InsertBookRows(db, "P0", LedgerRows());
    if (journals)
        InsertBookRows(db, "PX", JournalRows());
    tx.Commit();
}

struct BookFile : ledgertest::LedgerFile {
    BookFile()
    {
        // The cash journals' tables, which their module makes.
        ledgertest::CreateCashJournalTables(*db);
        InsertBooks(*db);
        ledger = LedgerRows();
        journal = JournalRows();
        messages.clear();
    }

    void Insert(const std::string& table, const std::vector<BookRow>& rows)
    {
        InsertBookRows(*db, table, rows);
    }

    std::vector<BookRow> ledger;
    std::vector<BookRow> journal;
};

// ---- what the books must show, from the rows alone ----

// A row without a voucher number (typed blanks or carried empty) opens a balance.
inline bool IsOpening(const BookRow& r)
{
    return r.cer.find_first_not_of(' ') == std::string::npos;
}

inline long long Fen(double v)
{
    return ToFen(v);
}

inline bool StatusAdmits(const std::string& table, const BookRow& r, bool optA, bool optB)
{
    if (table == "PX") {
        const std::string mark = r.cer.find_first_not_of(' ') == std::string::npos ? "" : r.cer;
        if (optB && !(mark == "0" || mark == "2" || mark.empty()))
            return false;
        if (optA && !(mark == "2" || mark == "1"))
            return false;
        return true;
    }
    return optA || r.mk == "4";
}

// The account itself (a pattern spells it) or any account below it.
inline bool ListSelects(const std::string& list, const std::string& code)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string item = list.substr(start, end - start);
        if (!item.empty() && (vo::db::JetLike(code, item) || vo::db::JetLike(code, item + "-*")))
            return true;
        if (end == list.size())
            return false;
        start = end + 1;
    }
}

} // namespace booktest
