#pragma once

// A 2024 year file made by the application with the ledger and the cash
// journals registered (modules 1 and 2), operators 102 张三 and 103 李四,
// journal accounts of every kind (plain, a parent with two sub-accounts, a
// quantity account, a dollar account with its rates) and helpers to put
// journal rows in and read them back. Operator 102 is logged in.

#include "cash/journalrow.h"
#include "cash/xmfetch.h"
#include "cash/xmmodule.h"
#include "cash/xmschema.h"
#include "tests/ledger/ledger_app_fixture.h"
#include "tests/ledger/ledger_fixture.h"
#include "foundation/strhelp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace cashtest {

// The cash journals' hooks as their module descriptor hands them on.
class CashHooks : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = xm::kModuleNumber;
        Register();
    }
    void CheckDataSchema(vo::db::Database& db) override { CheckCashSchema(db); }
    void InitNewDataFile(vo::db::Database& db, int) override { xm::InitNewDataFile(db); }
    void GetDefaultPageSetup(int layout, const std::string& mode, CPrintSetup& setup) override
    {
        xm::GetDefaultPageSetup(layout, mode, setup);
    }
    void GetCarryItems(std::vector<int>& keys, CStrArray& names, CStrArray& tables) override
    {
        xm::GetCarryItems(keys, names, tables);
    }
    std::vector<std::string> CarryItem(int group, int number, vo::db::Database& previous,
                                       vo::db::Database& open, const StatusSink& status) override
    {
        return xm::CarryItem(group, number, previous, open, status);
    }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        return xm::EvalFetchFunction(calc, name, args, result, type);
    }
};

struct CashFile : ledgertest::LedgerApp {
    CashFile()
    {
        app.AddModule(std::make_unique<CashHooks>());
        path = MakeYearFile(2024);
        {
            auto db = vo::db::Database::Open(path);
            for (const auto& [op, name] : {std::pair{"102", "张三"}, {"103", "李四"}}) {
                db->Execute("Delete From OPR Where OPNO=?", vo::db::kFailOnError, std::vector<vo::db::Value>{op});
                db->Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,?,'')", vo::db::kFailOnError,
                            std::vector<vo::db::Value>{op, name});
            }
            for (const auto& [code, name, fz, fzn] : {std::tuple{"1001", "现金", "0", ""},
                                                      {"1002", "银行存款", "0", ""},
                                                      {"1002-1", "工商银行", "0", ""},
                                                      {"1002-2", "美元户", "2", "01"},
                                                      {"1003", "黄金", "1", "克"}}) {
                CZwSubt row(0);
                row.Kno() = code;
                row.Na() = name;
                row.Op() = "0";
                row.Fz() = fz;
                row.Fzn() = fzn;
                row.Dl() = "0";
                EXPECT_TRUE(row.InsertRecord(db.get(), true)) << code;
            }
            db->Execute("Insert Into WBT(WNO,NA,HO) Values('01','美元','')");
            db->Execute("Insert Into WBR(WNO,T,MY1,MY2) Values('01','20240101',1,7.1)");
            db->Execute("Insert Into WBR(WNO,T,MY1,MY2) Values('01','20240301',1,7.25)");
        }
        LoginAs("102");
    }

    void LoginAs(const std::string& op, std::vector<std::string> rights = {"0201", "0213"})
    {
        EXPECT_TRUE(Login(path, op, rights));
    }

    // A row as the store keeps it: date, account, direction, amount, mark, operator (RN 0 and CER blank for an opening).
    void AddRow(const std::string& date, const std::string& account, int f, double my,
                const std::string& cer = "0", const std::string& op = "102", double nu = 0, int rn = 1)
    {
        const std::string mk = JournalRowMK(cer);
        Db().Execute("Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                     "Values(?,?,?,'摘要',?,?,?,?,?,?,?,'0','0')",
                     vo::db::kFailOnError,
                     std::vector<vo::db::Value>{date, cer, static_cast<long long>(rn), account,
                                                static_cast<long long>(f), my, nu, mk,
                                                rn == 0 ? std::string("01") : date.substr(4, 2), op});
    }
    void AddOpening(const std::string& account, double my, double nu = 0)
    {
        AddRow("20240101", account, 1, my, "    ", "", nu, 0);
    }

    // The stored rows as "T KNO F MY CER MK RN OPNO", in date, account and number order.
    std::vector<std::string> Stored(const std::string& where = "RN>0")
    {
        std::vector<std::string> rows;
        auto rs = Db().Query("Select RTrim(T),RTrim(KNO),F,MY,RTrim(CER),MK,RN,RTrim(OPNO) From PX Where " + where +
                             " Order By T,KNO,OPNO,RN");
        for (; !rs.IsEOF(); rs.MoveNext())
            rows.push_back(rs.GetText(0) + " " + rs.GetText(1) + " " + std::to_string(rs.GetLong(2)) + " " +
                           (rs.GetDouble(3) == 0 ? std::string("0") : PlainNumber(rs.GetDouble(3), 0, 4)) + " " + rs.GetText(4) + " " + rs.GetText(5) + " " +
                           std::to_string(rs.GetLong(6)) + " " + rs.GetText(7));
        return rows;
    }

    // The first column of the first row, without trailing blanks.
    std::string Text(const std::string& sql)
    {
        auto rs = Db().Query(sql);
        return rs.IsEOF() || rs.IsNull(0) ? std::string() : RightTrimmed(rs.GetText(0));
    }

    static CJournalRow Row(const std::string& t, const std::string& kno, int f, double my,
                           const std::string& cer = "0", double nu = 0, const std::string& mry = "摘要")
    {
        CJournalRow row;
        row.T = t;
        row.KNO = kno;
        row.F = f;
        row.MY = my;
        row.CER = cer;
        row.NU = nu;
        row.MRY = mry;
        return row;
    }

    std::string path;
};

} // namespace cashtest
