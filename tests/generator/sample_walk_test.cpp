// The sample data set of vorn-linked-fixture as the README walks it: linked
// into a year file by the tool, a purchase voucher generated from documents
// 000001 and 000002, saved and reviewed by another operator, and then
// 会计账簿与相关账簿余额对照表 to the end of January.

#include "foundation/strhelp.h"
#include "generator/inventoryvoucherrun.h"
#include "generator/pzmakermydoc.h"
#include "generator/sourcerefs.h"
#include "ledger/vouchers/voucherdir.h"
#include "tests/generator/generator_fixture.h"
#include "tests/ledger/vozwpz_fixture.h"
#include "tools/linkedfixture.h"

#include <gtest/gtest.h>

#include <sstream>

using ledgertest::VoucherDocFile;

namespace {

// Saved generated vouchers mark their sources while it lives.
struct SourceRefsInstalled {
    SourceRefsInstalled() { SetVoucherSourceRefs(&refs); }
    ~SourceRefsInstalled() { SetVoucherSourceRefs(nullptr); }
    CGeneratorSourceRefs refs;
};

// Picks the documents or settlement sheets given, as the user does.
struct SourcePicker : IInventoryPicker {
    explicit SourcePicker(std::string numbers) : picked(std::move(numbers)) {}
    bool PickDocuments(int, const CPickerEntry&, std::vector<std::string>&, vo::db::Database&,
                       std::string& result) override
    {
        result = picked;
        return true;
    }
    bool PickSettlements(int, const CPickerEntry&, std::vector<std::string>&, vo::db::Database&,
                         std::string& result) override
    {
        result = picked;
        return true;
    }
    bool PickCostSheet(int, int, const CPickerEntry&, vo::db::Database&, int&) override { return false; }
    std::string picked;
};

// Generates a voucher of the kind in use from the sources, saves it as 102
// and has 103 review it; returns its key.
std::string GenerateAndReview(VoucherDocFile& f, const std::string& sources)
{
    f.LoginAs("102");
    SourcePicker picker(sources);
    CGeneratedVoucher made;
    EXPECT_EQ(StartInventoryVoucherRun(f.Db(), picker, made), 1);
    std::string key;
    {
        auto doc = f.New();
        VoucherDocFile::SetField(*doc, "制证月", "1");
        VoucherDocFile::SetField(*doc, "制证日", "31");
        for (std::size_t i = 0; i < made.lines.size(); ++i) {
            const CVoucherLine& l = made.lines[i];
            VoucherDocFile::Line(*doc, static_cast<int>(i), l.MRY, l.KNO, l.F * l.MY);
        }
        doc->m_nGeneratorKind = made.kind;
        doc->m_sGeneratorSources = made.sources;
        EXPECT_EQ(doc->SaveData(0), 1) << (f.messages.empty() ? "" : f.messages.back());
        key = doc->m_head.Key().Text();
    }
    f.LoginAs("103");
    EXPECT_EQ(ReviewVouchers(f.Db(), {key}, false, {}).done, std::vector<std::string>{key});
    return key;
}

// The rows of table 110 for a link type up to the end of a month, each as
// its six cells joined by "|".
std::vector<std::string> ComparisonRows(vo::db::Database& db, int linkType, int month)
{
    CPzMakerMyDoc doc;
    doc.m_pDatabase = &db;
    doc.m_nModule = 1;
    doc.m_nTemplate = CPzMakerMyDoc::kTemplate;
    doc.m_entry = CDocEntry(0, "会计账簿与相关账簿余额对照表", "会计账簿与相关账簿余额对照表", 0, "0106", 0);
    doc.m_nOpen = 1;
    doc.InitFromModule();
    // As dialog 946 leaves them.
    doc.m_nLinkType = linkType;
    doc.m_nMonth = month;
    doc.BuildStructure();
    doc.FillRows();
    std::vector<std::string> rows;
    for (const CStrArray& cells : doc.m_rows) {
        std::string row;
        for (int c = 0; c < 6; ++c)
            row += (c ? "|" : "") + cells.GetAt(c);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(SampleDataSet, EveryLinkTypeOfTheSampleIsComplete)
{
    gentest::GeneratorFile f;
    auto linked = f.Linked();
    for (int rn = 0; rn <= 10; ++rn) {
        f.messages.clear();
        EXPECT_TRUE(f.generator.CheckCompleteness(0, rn, *linked)) << rn;
        EXPECT_EQ(f.messages, std::vector<std::string>{"此项数据关联已定义完备！"}) << rn;
    }
}

TEST(SampleDataSet, TheReadmeWalkAgreesOnTheStockAndLeavesThePayableDifferenceTheReadmeNames)
{
    VoucherDocFile f;
    std::ostringstream out, err;
    ASSERT_EQ(genfix::RunFixtureTool({"--link", f.path}, out, err), 0) << err.str();
    // This chart's 1002 has sub-accounts: the sample's money link takes its first.
    EXPECT_NE(out.str().find("关联类型8（货币资金(资产类)）：关联1002-1\n"), std::string::npos) << out.str();
    SourceRefsInstalled refs;

    EXPECT_EQ(GenerateAndReview(f, "000001000002").substr(0, 2), "01");
    // Stock: each document line once, on the account of its item; no
    // difference leaves its cell empty.
    EXPECT_EQ(ComparisonRows(f.Db(), 0, 1), (std::vector<std::string>{"1401|库存钢材|全部_01|1500|1500|",
                                                                      "1402|库存其他|全部_02|800|800|"}));
    // The payable's linked balance is what the suppliers' settlement sheets
    // hold to the month (sheet 000001, paid 1695.00 and not yet a voucher),
    // not what the purchases owe.
    EXPECT_EQ(ComparisonRows(f.Db(), 6, 1), std::vector<std::string>{"2202|应付账款|全部|-2300|1695|-3995"});

    // The payment from sheet 000001 (the tool puts kind 7 in use) leaves the purchases.
    ASSERT_EQ(genfix::RunFixtureTool({"--link", f.path, "7"}, out, err), 0) << err.str();
    GenerateAndReview(f, "000001");
    EXPECT_EQ(ComparisonRows(f.Db(), 6, 1), std::vector<std::string>{"2202|应付账款|全部|-605|1695|-2300"});
    EXPECT_EQ(ComparisonRows(f.Db(), 0, 1).size(), 2u);

    // The receipt of sheet 000001 credits the customer and brings money in:
    // the money account and the receivable agree with the sheets made vouchers.
    ASSERT_EQ(genfix::RunFixtureTool({"--link", f.path, "8"}, out, err), 0) << err.str();
    GenerateAndReview(f, "000001");
    EXPECT_EQ(ComparisonRows(f.Db(), 8, 1), std::vector<std::string>{"1002-1|工商银行|全部|-1356|-1356|"});
    EXPECT_EQ(ComparisonRows(f.Db(), 7, 1), std::vector<std::string>{"1122|应收账款|全部|-339|-339|"});
}
