#pragma once

// Year files for the standard interface: a small one whose exported file set
// is checked byte for byte, a larger one (two currencies, a three-level
// chart, opening balances, reviewed and open vouchers) for the round trip,
// and a picture of a year file's ledger data to compare two files by.

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/currencies.h"
#include "ledger/accounts/openingbalance.h"
#include "ledger/interface/stdexport.h"
#include "ledger/interface/stdimport.h"
#include "ledger/interface/stdreport.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/text/gbk.h"
#include "platform/text/lines.h"
#include "tests/ledger/ledger_app_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace stdtest {

using Values = std::vector<vo::db::Value>;

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file of the set as a peer writes it: UTF-8 text with LF becomes GBK with CR LF.
inline void WriteGbk(const std::string& path, const std::string& utf8)
{
    WriteBytes(path, vo::text::ToGbk(vo::text::ToCrLf(utf8)));
}

// A file of the set read back as UTF-8 with LF.
inline std::string ReadGbk(const std::string& path)
{
    return StrReplaceAll(vo::text::FromGbk(ReadBytes(path)), "\r\n", "\n");
}

inline void AddAccount(vo::db::Database& db, const std::string& code, const std::string& name,
                       const std::string& fz = "0", const std::string& fzn = "")
{
    const long long level = static_cast<long long>(std::count(code.begin(), code.end(), '-')) + 1;
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
               "Values(?,?,?,'0',?,?,'0',0,0,'','','')",
               vo::db::kFailOnError, Values{code, name, level, fz, fzn});
}

inline CVoucher Voucher(const std::string& date, const std::string& number, bool reviewed, int attachments,
                        std::vector<CVoucherLine> lines)
{
    CVoucher v;
    v.head.T = date;
    v.head.TT = date.substr(4, 2);
    v.head.CER = number;
    v.head.OPP = "102";
    v.head.OPN = reviewed ? "101" : "";
    v.head.MK = reviewed ? "4" : "0";
    v.head.PN = attachments;
    v.lines = std::move(lines);
    return v;
}

inline CVoucherLine Line(const std::string& summary, const std::string& code, int f, double amount,
                         double nu = 0)
{
    CVoucherLine l;
    l.MRY = summary;
    l.KNO = code;
    l.F = f;
    l.MY = amount;
    l.NU = nu;
    return l;
}

// 2024, unit 测试单位, currency 0001 美元, accounts 101 现金, 102 银行存款,
// 102-1 美元户 (in 0001), 101 opening 1000.00 debit, one reviewed voucher.
inline void FillSmallYear(vo::db::Database& db)
{
    db.Execute("Update SysTab Set NA='测试单位',MM=0");
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, db));
    AddAccount(db, "101", "现金");
    AddAccount(db, "102", "银行存款");
    AddAccount(db, "102-1", "美元户", "2", "0001");
    ASSERT_TRUE(COpeningBalance(1).Save("101", 1, 0, 1000, db));
    CVoucher v = Voucher("20240105", "0001", true, 2,
                         {Line("收款", "101", 1, 700), Line("收款", "102-1", -1, 700, 100)});
    v.head.OPN = "103";
    CVoucherRefusal refusal;
    ASSERT_TRUE(InsertVoucher(db, v, &refusal)) << refusal.Message();
}

// Two currencies, a chart of three levels with quantity and currency
// accounts, opening balances on both sides, reviewed and open vouchers in
// three months.
inline void FillFullYear(vo::db::Database& db)
{
    db.Execute("Update SysTab Set NA='岚衡测试公司'");
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, db));
    ASSERT_TRUE(InsertCurrency({"0002", "欧元", ""}, db));
    AddAccount(db, "101", "现金");
    AddAccount(db, "102", "银行存款");
    AddAccount(db, "102-1", "工商银行");
    AddAccount(db, "102-1-1", "美元户", "2", "0001");
    AddAccount(db, "102-1-2", "欧元户", "2", "0002");
    AddAccount(db, "102-2", "建设银行");
    AddAccount(db, "123", "原材料");
    AddAccount(db, "123-1", "钢材", "1", "吨");
    AddAccount(db, "501", "主营业务收入");
    AddAccount(db, "501-1", "产品销售");
    const COpeningBalance opening(1);
    ASSERT_TRUE(opening.Save("101", 1, 0, 1000, db));
    ASSERT_TRUE(opening.Save("102-1-1", 1, 1000, 6840.5, db));
    ASSERT_TRUE(opening.Save("123-1", 1, 2.5, 3000, db));
    ASSERT_TRUE(opening.Save("501-1", -1, 0, 123.45, db));
    const std::vector<CVoucher> vouchers = {
        Voucher("20240103", "0001", true, 1, {Line("提现", "101", 1, 500), Line("提现", "102-2", -1, 500)}),
        Voucher("20240120", "0002", false, 0,
                {Line("购入钢材 O'Brien's", "123-1", 1, 1200, 0.4), Line("付款", "102-1-1", -1, 1200, 170)}),
        Voucher("20240311", "0001", true, 3,
                {Line("销售", "102-1-2", 1, 780.1, 100), Line("销售", "501-1", -1, 780.1)}),
        Voucher("20241230", "0001", true, 0,
                {Line("领料", "501-1", 1, 0.01), Line("领料", "123-1", -1, 600.01, 0.2),
                 Line("领料", "101", 1, 600)}),
    };
    CVoucherRefusal refusal;
    ASSERT_TRUE(InsertVouchers(db, vouchers, &refusal)) << refusal.Message();
}

// The ledger data of a year file as the round trip must keep it.
struct LedgerPicture {
    std::vector<std::tuple<std::string, std::string, long, std::string, std::string>> accounts;
    std::vector<std::pair<std::string, std::string>> currencies;
    std::map<std::string, std::pair<long long, long long>> openings; // net fen and 1/10000
    struct Voucher {
        CVoucherHead head;
        std::vector<std::tuple<std::string, std::string, int, long long, long long>> lines;
        bool operator==(const Voucher& o) const
        {
            return std::tie(head.T, head.TT, head.CER, head.PN, head.MK, lines) ==
                   std::tie(o.head.T, o.head.TT, o.head.CER, o.head.PN, o.head.MK, o.lines);
        }
    };
    std::vector<Voucher> vouchers;
    std::string unit;

    static LedgerPicture Of(vo::db::Database& db)
    {
        LedgerPicture p;
        for (auto rs =
                 db.Query("Select RTrim(KNO),RTrim(NA),CLAS,RTrim(FZ),RTrim(FZN) From Subt Order By KNO");
             !rs.IsEOF(); rs.MoveNext())
            p.accounts.emplace_back(rs.GetText(0), rs.GetText(1), static_cast<long>(rs.GetLong(2)),
                                    rs.GetText(3), rs.GetText(4));
        CCurrencyArray currencies;
        LoadCurrencyList(currencies, db);
        for (const auto& c : currencies)
            p.currencies.emplace_back(c.WNO, c.NA);
        CVoSql opening;
        opening += "Cer='' Or Cer Is Null";
        for (const auto& [code, t] : zw::SumBookRowsByKey(db, "P0", {"KNO"}, opening))
            p.openings[code] = {t.netFen, t.netUnits};
        CVoucherHeadArray heads;
        ReadVoucherHeads(db, "", {}, heads);
        for (const CVoucherHead& h : heads) {
            Voucher v{h, {}};
            CVoucherLineArray lines;
            ReadVoucherLines(db, h.TT, h.CER, lines);
            for (const auto& l : lines)
                v.lines.emplace_back(l.MRY, l.KNO, l.F, ToFen(l.MY), ToUnits(l.NU, 4));
            p.vouchers.push_back(std::move(v));
        }
        p.unit = QueryText(&db, "Select RTrim(NA) From SysTab");
        return p;
    }
};

// An application with the ledger and a year file of 2024 logged in as the
// administrator, in a folder of its own beside a folder for file sets.
struct StdApp : ledgertest::LedgerApp {
    StdApp()
    {
        app.m_sEdition = "标准版";
        std::filesystem::create_directories(dir.file("year"));
        std::filesystem::create_directories(setFolder);
        path = MakeYearFile(2024);
        EXPECT_TRUE(Login(path, "101"));
    }
    std::string MakeYearFile(int year)
    {
        const std::string file = dir.file("year/" + std::to_string(year) + ".ykd");
        auto db = vo::db::Database::Create(file);
        app.CreateCoreTables(*db);
        app.InsertDefaultRows(*db, year);
        return file;
    }
    // Exports the open year file into the set folder.
    CStdReport Export()
    {
        CStdReport report;
        EXPECT_TRUE(ExportStdInterface(app, Db(), setFolder, report)) << report.ExportSummary();
        return report;
    }
    // The set folder's files, by name, as UTF-8 with LF.
    std::map<std::string, std::string> SetFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(setFolder))
            files[entry.path().filename().string()] = ReadGbk(entry.path().string());
        return files;
    }
    void WriteSet(const std::map<std::string, std::string>& files) const
    {
        std::filesystem::remove_all(setFolder);
        std::filesystem::create_directories(setFolder);
        for (const auto& [name, text] : files)
            WriteGbk(setFolder + "/" + name, text);
    }
    // The whole import after a Yes; the message of a failure in *message.
    bool Import(std::string* message = nullptr, CStdReport* report = nullptr)
    {
        CStdImport import(app);
        std::string m;
        const bool ok = import.ReadFormat(setFolder, m) && import.Run(m);
        if (message)
            *message = m;
        if (report)
            *report = import.Report();
        return ok;
    }
    // The year file as a separate connection (the import closes the open one).
    std::unique_ptr<vo::db::Database> OpenYear() const { return vo::db::Database::Open(path); }

    std::string path;
    std::string setFolder = dir.file("set");
};

} // namespace stdtest
