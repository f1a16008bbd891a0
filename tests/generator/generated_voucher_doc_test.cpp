// A generated voucher through the voucher document: saving marks its
// sources, a second voucher of the same sources is refused, renumbering
// moves the marks and deleting frees them.

#include "foundation/strhelp.h"
#include "generator/linkedfile.h"
#include "generator/sourcerefs.h"
#include "ledger/vouchers/voucherdir.h"
#include "tests/ledger/vozwpz_fixture.h"
#include "tools/linkedfixture.h"

#include <gtest/gtest.h>

using F = ledgertest::VoucherDocFile;

TEST(GeneratedVoucherDocument, SavingRenumberingAndDeletingMarkMoveAndFreeTheSources)
{
    // The fixture must outlive the whole test: doc, again and the linked file beside f.path all
    // work on its year file, and each step builds on what the previous one left.
    F f;
    const std::string linked = genfix::WriteLinkedFile(gen::FolderOf(f.path), genfix::SampleSet(2024));
    genfix::PrepareYearFile(f.Db(), 0);
    CGeneratorSourceRefs refs;
    // The hook keeps the address of a local, so the last line resets it to null before refs goes
    // out of scope.
    SetVoucherSourceRefs(&refs);
    // Opens the linked file afresh for each reading and joins TT and Cer in the form of the
    // voucher's key text. An unmarked document has both empty and reads as "_".
    const auto ref = [&] {
        auto l = vo::db::Database::Open(linked, vo::db::OpenMode::ReadOnly);
        auto rs = l->Query("Select TT,Cer From GdDir Where Yw='0' And GNo='000001'");
        return rs.GetText(0) + "_" + rs.GetText(1);
    };
    const auto generated = [&](CVozwpzDoc& doc) {
        F::Line(doc, 0, "购进", "1401", 1500);
        F::Line(doc, 1, "应付购货款", "2202", -1500);
        doc.m_sGeneratorSources = "000001";
        doc.m_nGeneratorKind = 0;
    };
    auto doc = f.New();
    generated(*doc);
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(doc->m_head.LY, "1");
    EXPECT_EQ(ref(), doc->m_head.Key().Text());

    auto again = f.New();
    generated(*again);
    f.messages.clear();
    // The refusal leaves LY at "0" and stores nothing, so the count stays at the first voucher.
    EXPECT_EQ(again->SaveData(0), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{"单据：“000001”已生成凭证！,"});
    EXPECT_EQ(again->m_head.LY, "0");
    EXPECT_EQ(f.Stored().size(), 1u);

    // The typed 7 is padded to 0007, and the mark must follow that stored form.
    F::SetField(*doc, "凭证号", "7");
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(doc->m_head.CER, "0007");
    EXPECT_EQ(ref(), doc->m_head.Key().Text());

    EXPECT_EQ(DeleteVouchers(f.Db(), {doc->m_head.Key().Text()}, {}).done.size(), 1u);
    EXPECT_EQ(ref(), "_");
    SetVoucherSourceRefs(nullptr);
}
