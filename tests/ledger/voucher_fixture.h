#pragma once

// A ledger year file of 2024 for the voucher store: operators 102 and 103
// with the rights to make, review and cancel vouchers, 104 who may only make
// them, a small chart of accounts, and a sub-ledger module whose PM lines
// are keyed by the voucher. The application's year file is logged in as 102.

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "ledger/vouchers/voucher.h"
#include "ledger/vouchers/voucherstore.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ledgertest {

// Answers the purposes of the voucher store with the tables it is given.
class VoucherLinks : public CVoDataType {
public:
    explicit VoucherLinks(int number) : m_no(number) {}
    void RegisterTemplates() override
    {
        m_nSoft = m_no;
        Register();
    }
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override
    {
        for (const auto& [table, cols] : answers[purpose]) {
            tables.push_back(table);
            columns.push_back(cols);
        }
    }
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> answers;

private:
    int m_no;
};

// Records the moves of the generator's references; throws when told to.
class SourceRefsSpy : public IVoucherSourceRefs {
public:
    SourceRefsSpy() { SetVoucherSourceRefs(this); }
    ~SourceRefsSpy() override { SetVoucherSourceRefs(nullptr); }
    void RenumberSourceRefs(const std::string& origin, const CVoucherKey& from,
                            const CVoucherKey& to) override
    {
        if (fail)
            throw std::runtime_error("linked data file not found");
        moves.push_back(origin + ":" + from.Text() + ">" + to.Text());
    }
    bool fail = false;
    std::vector<std::string> moves;
};

// Every stored voucher as a line of text, head and lines: compared before
// and after a step that must write nothing.
inline std::vector<std::string> StoredVoucherTexts(vo::db::Database& db)
{
    std::vector<std::string> texts;
    CVoucherHeadArray heads;
    ReadVoucherHeads(db, {}, {}, heads);
    for (const CVoucherHead& h : heads) {
        std::string text = h.Key().Text() + " " + h.T + " " + h.OPP + " " + h.OPN + " " +
                           std::to_string(h.PN) + " " + h.LY + " " + h.MK;
        CVoucherLineArray lines;
        ReadVoucherLines(db, h.TT, h.CER, lines);
        for (const CVoucherLine& l : lines)
            text += " | " + l.MRY + " " + l.KNO + " " + std::to_string(l.F) + " " + std::to_string(l.MY) +
                    " " + std::to_string(l.NU) + " " + l.OPNO;
        texts.push_back(std::move(text));
    }
    return texts;
}

inline CVoucherLine Line(const std::string& account, int direction, double amount,
                         const std::string& summary = "付办公费")
{
    CVoucherLine line;
    line.MRY = summary;
    line.KNO = account;
    line.F = direction;
    line.MY = amount;
    return line;
}

struct VoucherFile : LedgerFile {
    VoucherFile()
    {
        vo::db::Transaction tx(*db); // one write of the file, not one per row
        Run("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
        for (const auto& [op, name] : {std::pair{"102", "张三"}, {"103", "李四"}, {"104", "王五"}})
            Run("INSERT INTO OPR(OPNO,NA,PSD) VALUES(?,?,'')", {op, name});
        for (const char* op : {"102", "103"})
            for (const char* right : {"0116", "0117", "0118"})
                Run("INSERT INTO PWR(OPNO,PWR) VALUES(?,?)", {op, right});
        Run("INSERT INTO PWR(OPNO,PWR) VALUES('104','0116')");
        for (const auto& [code, name] : {std::pair{"1001", "现金"},
                                         {"1002", "银行存款"},
                                         {"1002-1", "工商银行"},
                                         {"2211", "应付职工薪酬"},
                                         {"5501", "管理费用"},
                                         {"6601", "销售费用"}})
            if (!AddAccount(code, name))
                ADD_FAILURE() << "account " << code << " " << (messages.empty() ? "" : messages.back());
        tx.Commit();
        links = static_cast<VoucherLinks*>(app.AddModule(std::make_unique<VoucherLinks>(13)));
        links->answers["CERDIR_DELETE"] = {{"PM", "TT,Cer"}};
        links->answers["CERDIR_UPDATE_MK"] = {{"PM", "TT,Cer,Mk"}};
        Login("102");
        messages.clear();
    }

    void Login(const std::string& op)
    {
        app.YearFile().Open(path, op, false, "ykd");
        app.YearFile().LoadRights();
    }

    // A voucher of the logged-in operator dated in the month.
    CVoucher Make(const std::string& month, const std::string& number, CVoucherLineArray lines)
    {
        CVoucher v;
        v.head.T = "2024" + month + "10";
        v.head.TT = month;
        v.head.CER = number;
        v.head.OPP = app.YearFile().GetOperatorNo();
        v.lines = std::move(lines);
        return v;
    }
    // A balanced voucher: debit 5501, credit 1001.
    CVoucher Balanced(const std::string& month, const std::string& number, double amount = 100)
    {
        return Make(month, number, {Line("5501", 1, amount), Line("1001", -1, amount)});
    }
    bool Insert(const CVoucher& v, CVoucherRefusal* refusal = nullptr)
    {
        return InsertVoucher(*db, v, refusal);
    }

    // A sub-ledger line of the voucher.
    void AddSubLedgerLine(const std::string& month, const std::string& number)
    {
        Run("Insert Into PM(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values(?,?,1,'分项目','5501',1,100,0,'0',?,'102','0','0')",
            {"2024" + month + "10", number, month});
    }

    VoucherLinks* links = nullptr;
};

} // namespace ledgertest
