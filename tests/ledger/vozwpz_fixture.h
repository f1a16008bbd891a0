#pragma once

// A ledger year file of 2024 made by the application for the voucher
// documents: operators 102 张三 (makes, reviews, cancels), 103 李四 (makes
// and reviews) and 104 王五 (only makes), a small chart of accounts with a
// foreign-currency account, a quantity account and a project account, and
// voucher documents bound to it as template 100 binds them. The operator
// logged in is 102 unless a test logs another one in.

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/strhelp.h"
#include "ledger/vouchers/voucherstore.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "sheet/infolines.h"
#include "tests/ledger/ledger_app_fixture.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ledgertest {

struct VoucherDocFile : LedgerApp {
    VoucherDocFile()
    {
        path = MakeYearFile(2024);
        {
            auto db = vo::db::Database::Open(path);
            for (const auto& [op, name] : {std::pair{"102", "张三"}, {"103", "李四"}, {"104", "王五"}}) {
                db->Execute("Delete From OPR Where OPNO=?", vo::db::kFailOnError,
                            std::vector<vo::db::Value>{op});
                db->Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,?,'')", vo::db::kFailOnError,
                            std::vector<vo::db::Value>{op, name});
            }
            for (const auto& [code, name, fz, op] : {std::tuple{"1001", "现金", "0", "0"},
                                                     {"1002", "银行存款", "0", "0"},
                                                     {"1002-1", "工商银行", "0", "0"},
                                                     {"1002-2", "美元户", "2", "0"},
                                                     {"1243", "库存商品", "1", "0"},
                                                     {"2211", "应付职工薪酬", "0", "0"},
                                                     {"5501", "管理费用", "0", "0"},
                                                     {"5502", "项目支出", "0", "a"}})
                EXPECT_TRUE(LedgerFile::AddAccountTo(*db, code, name, fz, op)) << code;
        }
        LoginAs("102");
    }

    // The rights each operator holds.
    void LoginAs(const std::string& op)
    {
        static const std::map<std::string, std::vector<std::string>> rights = {
            {"102", {"0114", "0116", "0117", "0118", "0101"}},
            {"103", {"0114", "0116", "0117"}},
            {"104", {"0114", "0116"}},
        };
        const auto it = rights.find(op);
        EXPECT_TRUE(Login(path, op, it == rights.end() ? std::vector<std::string>{} : it->second));
    }

    // A document of template 100 bound to the open year file.
    std::unique_ptr<CVozwpzDoc> Bind(int open)
    {
        auto doc = std::make_unique<CVozwpzDoc>();
        doc->m_pDatabase = &Db();
        doc->m_nModule = 1;
        doc->m_nTemplate = CVozwpzDoc::kTemplate;
        doc->m_entry = CDocEntry(0, "记账凭证", "记账凭证", 0, "0114", 636);
        doc->m_nOpen = open;
        doc->SetStateItems(&params);
        doc->InitFromModule();
        return doc;
    }
    std::unique_ptr<CVozwpzDoc> New()
    {
        auto doc = Bind(0);
        EXPECT_EQ(doc->AskParams(0), 1);
        doc->BuildStructure();
        doc->FillRows();
        return doc;
    }
    std::unique_ptr<CVozwpzDoc> Open(const std::string& key)
    {
        auto doc = Bind(1);
        EXPECT_EQ(doc->TakeParams(CStrArray{key}), 1) << key;
        doc->BuildStructure();
        doc->FillRows();
        return doc;
    }

    // Types the text into the line's cell as the form does.
    static void Type(CVozwpzDoc& doc, int row, int code, const std::string& text)
    {
        while (doc.GetRowCount() <= row)
            doc.AddRowsAtEnd(1);
        doc.SetCodeCell(row, code, text);
        if (code == CVozwpzDoc::kAccount)
            doc.SetLineAccount(row, text);
        else if (code >= 10)
            doc.RecalcLineAmounts(row, code, text);
        doc.SetModified(true);
    }
    // A line of summary, account and a debit (amount > 0) or credit (< 0).
    static void Line(CVozwpzDoc& doc, int row, const std::string& summary, const std::string& account,
                     double amount)
    {
        Type(doc, row, CVozwpzDoc::kSummary, summary);
        Type(doc, row, CVozwpzDoc::kAccount, account);
        Type(doc, row, amount > 0 ? CVozwpzDoc::kDebit : CVozwpzDoc::kCredit,
             FormatNumber(amount > 0 ? amount : -amount, 0, 0, 2));
    }
    static void SetField(CVozwpzDoc& doc, const std::string& prompt, const std::string& text)
    {
        int row = 0, position = 0;
        bool foot = false;
        ASSERT_TRUE(doc.FindHeadFootField(prompt, row, position, foot)) << prompt;
        doc.SetCell(row, position, foot ? "FOOT" : "HEAD", text);
        doc.SetModified(true);
    }
    static std::string Field(const CVozwpzDoc& doc, const std::string& prompt)
    {
        std::string text;
        doc.GetHeadFootFieldText(prompt, text);
        return text;
    }

    // A balanced voucher of the 5th of the month for the amount, saved.
    void SaveBalanced(const std::string& month, double amount)
    {
        auto doc = New();
        SetField(*doc, "制证月", month);
        SetField(*doc, "制证日", "5");
        Line(*doc, 0, "付款", "5501", amount);
        Line(*doc, 1, "付款", "1001", -amount);
        ASSERT_EQ(doc->SaveData(0), 1);
    }

    // The amount of the stored voucher's first line.
    double FirstAmount(const std::string& month, const std::string& number)
    {
        CVoucher voucher;
        EXPECT_TRUE(ReadVoucher(Db(), {month, number}, voucher)) << month << "_" << number;
        return voucher.lines.empty() ? 0 : voucher.lines[0].MY;
    }

    // The stored vouchers as "TT_CER:lines".
    std::vector<std::string> Stored()
    {
        std::vector<std::string> vouchers;
        CVoucherHeadArray heads;
        ReadVoucherHeads(Db(), {}, {}, heads);
        for (const CVoucherHead& head : heads)
            vouchers.push_back(
                head.Key().Text() + ":" +
                std::to_string(Count("Select Count(*) From P0 Where TT=? And CER=?", {head.TT, head.CER})));
        return vouchers;
    }

    std::string path;
    CStrArray params;
};

} // namespace ledgertest
