#include "foundation/strhelp.h"
#include "subledger/ykdoc.h"
#include "tests/ledger/vozwpz_fixture.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

namespace {

struct YkDocFile : ledgertest::VoucherDocFile {
    YkDocFile() { app.AddModule(std::make_unique<yktest::SubLedgerLinks>()); }
    std::unique_ptr<CYkDoc> OpenYk(const std::string& key)
    {
        auto doc = std::make_unique<CYkDoc>();
        doc->m_pDatabase = &Db();
        doc->m_nModule = 1;
        doc->m_nTemplate = CVozwpzDoc::kTemplate;
        doc->m_entry = CDocEntry(0, "记账凭证", "记账凭证", 0, "0114", 636);
        doc->m_nOpen = 1;
        doc->SetStateItems(&params);
        doc->InitFromModule();
        EXPECT_EQ(doc->TakeParams(CStrArray{key}), 1) << key;
        doc->BuildStructure();
        doc->FillRows();
        return doc;
    }
    std::string Lines()
    {
        std::string all;
        for (auto rs = Db().Query("Select Rtrim(TT)&Rtrim(Cer)&'/'&Rtrim(KNO0)&'/'&MY&'/'&RN From PM Order By RN");
             !rs.IsEOF(); rs.MoveNext())
            all += rs.GetText(0) + ";";
        return all;
    }
};

} // namespace

TEST(YkDoc, ChangingAVoucherKeepsTheLinesOfItsRemainingEntries)
{
    YkDocFile f;
    CVoucher v;
    v.head.T = "20240110";
    v.head.TT = "01";
    v.head.CER = "0001";
    v.head.OPP = "102";
    for (const auto& [account, direction] : {std::pair{"5502", 1}, {"1001", -1}}) {
        CVoucherLine line;
        line.MRY = "付项目费";
        line.KNO = account;
        line.F = direction;
        line.MY = 100;
        v.lines.push_back(line);
    }
    ASSERT_TRUE(InsertVoucher(f.Db(), v));
    for (const auto& [project, amount] : {std::pair{"301", 60.0}, {"302", 40.0}})
        f.Db().Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                       "Values('20240110','0001',1,'分项目','5502',?,'','',1,?,0,'0','01','102','0','0','0')",
                       vo::db::kFailOnError, std::vector<vo::db::Value>{std::string(project), amount});
    auto doc = f.OpenYk("01_0001");
    ASSERT_EQ(doc->m_lines.size(), 2u);
    ledgertest::VoucherDocFile::Type(*doc, 0, CVozwpzDoc::kSummary, "改过的摘要");
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(f.Lines(), "010001/301/60.0/1;010001/302/40.0/2;");
    // The entry is gone: so are its lines.
    ledgertest::VoucherDocFile::Type(*doc, 0, CVozwpzDoc::kAccount, "5501");
    ledgertest::VoucherDocFile::Type(*doc, 0, CVozwpzDoc::kDebit, "100");
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(f.Lines(), "");
}
