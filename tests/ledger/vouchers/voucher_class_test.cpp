/*
 * Checks the voucher classes, whose letters begin the voucher numbers, against the vouchers that
 * use them. Adding is possible only while there are no vouchers, and deleting only while none uses
 * the class. Changing the letters rewrites the numbers in the voucher tables, in linked module
 * tables and in the references held by source documents, all or nothing. SourceRefsSpy records
 * those reference moves and can be told to fail.
 */
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherstore.h"
#include "tests/ledger/voucher_fixture.h"

#include <gtest/gtest.h>

using ledgertest::SourceRefsSpy;
using ledgertest::VoucherFile;

namespace {

// Classes A and B, and voucher 03_A001 made by the generator from documents of kind 5.
void AddClassesWithAGeneratedVoucher(VoucherFile& f)
{
    ASSERT_TRUE(InsertVoucherClass(*f.db, {"A", "收款凭证"}));
    ASSERT_TRUE(InsertVoucherClass(*f.db, {"B", "付款凭证"}));
    CVoucher generated = f.Balanced("03", "A001");
    // The kind in LY marks the voucher as made from documents; the rename test expects a reference
    // move for this voucher alone.
    generated.head.LY = "5";
    ASSERT_TRUE(f.Insert(generated));
}

} // namespace

TEST(VoucherClass, ClassesAreAddedOnlyWhileTheYearFileHasNoVoucher)
{
    VoucherFile f;
    // With no class yet two letters are allowed. Once A exists, a further class must have the same
    // length, so adding allows 1.
    EXPECT_EQ(AllowedVoucherClassLength(*f.db, true), 2);
    ASSERT_TRUE(InsertVoucherClass(*f.db, {"A", "收款凭证"}));
    EXPECT_FALSE(InsertVoucherClass(*f.db, {"A", "重复"}));
    // Modifying the only class may still change its letter count; adding may not.
    EXPECT_EQ(AllowedVoucherClassLength(*f.db, false), 2);
    EXPECT_EQ(AllowedVoucherClassLength(*f.db, true), 1);
    // As the only class, A can grow to two letters and shrink again, because no other class has to
    // match it.
    ASSERT_TRUE(UpdateVoucherClass(*f.db, "A", {"AB", "收款凭证"}));
    ASSERT_TRUE(UpdateVoucherClass(*f.db, "AB", {"A", "收款凭证"}));
    // Refused in turn: no letters, too many, lower case, a wildcard, a quote, and two letters
    // beside the one-letter class A.
    for (const char* code : {"", "ABC", "a", "*", "'", "BC"})
        EXPECT_FALSE(InsertVoucherClass(*f.db, {code, "类"})) << code;
    // A name too wide for its column is no success.
    EXPECT_FALSE(InsertVoucherClass(*f.db, {"B", "一二三四五六七八九十一"}));
    ASSERT_TRUE(InsertVoucherClass(*f.db, {"B", "付款凭证"}));
    // With two classes neither changes its letter count.
    EXPECT_FALSE(UpdateVoucherClass(*f.db, "B", {"BB", "付款凭证"}));

    CCodeNameArray classes;
    EXPECT_EQ(ReadVoucherClasses(*f.db, classes), 2);
    EXPECT_EQ(classes, (CCodeNameArray{{"A", "收款凭证"}, {"B", "付款凭证"}}));
    EXPECT_EQ(VoucherClassName(*f.db, "B"), "付款凭证");
    EXPECT_EQ(VoucherClassName(*f.db, "C"), "");
    EXPECT_EQ(FindCodeNameIndex("B", classes), 1);
    // A missing code gives 0, which is also the position of A, so the index alone does not tell
    // whether a class was found.
    EXPECT_EQ(FindCodeNameIndex("C", classes), 0);
    CCodeName pair;
    EXPECT_TRUE(FindVoucherClass(*f.db, "A", pair));
    EXPECT_EQ(pair, (CCodeName{"A", "收款凭证"}));

    ASSERT_TRUE(f.Insert(f.Balanced("03", "A001")));
    EXPECT_FALSE(InsertVoucherClass(*f.db, {"C", "转账凭证"}));
    EXPECT_EQ(AllowedVoucherClassLength(*f.db, false), 1);
    EXPECT_EQ(f.Count("Select Count(*) From CerCls"), 2);
}

TEST(VoucherClass, RenamingAClassCarriesItsVouchersModuleRowsAndSourceReferences)
{
    VoucherFile f;
    // The spy is not passed to any call, so it has to exist before the rename that it observes.
    SourceRefsSpy refs;
    AddClassesWithAGeneratedVoucher(f);
    ASSERT_TRUE(f.Insert(f.Balanced("04", "A002")));
    ASSERT_TRUE(f.Insert(f.Balanced("03", "B001")));
    f.AddSubLedgerLine("03", "A001");

    ASSERT_TRUE(UpdateVoucherClass(*f.db, "A", {"C", "现金收款"}));
    EXPECT_EQ(f.Count("Select Count(*) From CerDir Where CER In ('C001','C002','B001')"), 3);
    // Two vouchers were renamed with two lines each, which makes 4. B001 stays outside the
    // pattern.
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where CER Like 'C*'"), 4);
    EXPECT_EQ(f.Text("Select CER From PM"), "C001");
    // Only 03_A001 came from documents; A002 was renamed too but has no reference to move.
    EXPECT_EQ(refs.moves, (std::vector<std::string>{"5:03_A001>03_C001"}));
    EXPECT_EQ(VoucherClassName(*f.db, "C"), "现金收款");
    EXPECT_EQ(VoucherClassName(*f.db, "A"), "");

    // A new name alone touches no voucher.
    ASSERT_TRUE(UpdateVoucherClass(*f.db, "B", {"B", "银行付款"}));
    EXPECT_EQ(VoucherClassName(*f.db, "B"), "银行付款");
    EXPECT_EQ(refs.moves.size(), 1u);
}

TEST(VoucherClass, ARenameThatFailsAnywhereChangesNothing)
{
    VoucherFile f;
    SourceRefsSpy refs;
    AddClassesWithAGeneratedVoucher(f);
    f.AddSubLedgerLine("03", "A001");

    // Covers each place a rename writes to: the voucher heads, their lines, the module row and the
    // class list. It runs after each failure, since a half-done rename would leave numbers without
    // their class.
    auto unchanged = [&] {
        EXPECT_EQ(f.Text("Select CER From CerDir"), "A001");
        EXPECT_EQ(f.Count("Select Count(*) From P0 Where CER='A001'"), 2);
        EXPECT_EQ(f.Text("Select CER From PM"), "A001");
        EXPECT_EQ(VoucherClassName(*f.db, "A"), "收款凭证");
    };
    refs.fail = true;
    EXPECT_THROW(UpdateVoucherClass(*f.db, "A", {"C", "新"}), std::runtime_error);
    unchanged();
    refs.fail = false;

    f.Run("CREATE TABLE BADT(TT CHAR(2),CER CHAR(4))");
    // Names a column that BADT does not have, so the update of this linked table throws in the
    // middle of the rename.
    f.links->answers["CERDIR_UPDATE_CER"] = {{"BADT", "TT,Nope"}};
    EXPECT_THROW(UpdateVoucherClass(*f.db, "A", {"C", "新"}), vo::db::DbError);
    unchanged();
    f.links->answers.erase("CERDIR_UPDATE_CER");

    // Refused outright: a class that exists, letters of another length once
    // vouchers exist, letters numbers already begin with, no class letters.
    f.Run("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
          "Values('20240310','05','D001','102','',0,'0','0','0')");
    // D is refused although no such class exists, because D001 already begins with it and the
    // renamed vouchers would mix with that number.
    for (const char* code : {"B", "CC", "D", "c"})
        EXPECT_FALSE(UpdateVoucherClass(*f.db, "A", {code, "新"})) << code;
    EXPECT_FALSE(UpdateVoucherClass(*f.db, "X", {"C", "新"}));
    unchanged();
    // During the second failure the spy was ready to accept moves, so the empty list shows that
    // the linked tables come before the references.
    EXPECT_TRUE(refs.moves.empty());
}

TEST(VoucherClass, OnlyAClassNoVoucherUsesIsDeleted)
{
    VoucherFile f;
    // Written directly to the table, because AB beside one-letter classes would be refused by
    // InsertVoucherClass.
    for (const char* code : {"A", "B", "AB"})
        f.Run("Insert Into CerCls(CNO,NA) Values(?,'类')", {code});
    f.Run("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
          "Values('20240310','03','B001','102','',0,'0','0','0')");
    EXPECT_TRUE(VoucherClassInUse(*f.db, "B"));
    // The letters are compared with regard to case, so b does not find B001.
    EXPECT_FALSE(VoucherClassInUse(*f.db, "b"));
    EXPECT_FALSE(DeleteVoucherClass(*f.db, "B"));
    EXPECT_TRUE(DeleteVoucherClass(*f.db, "A"));
    EXPECT_EQ(VoucherClassName(*f.db, "B"), "类");
    EXPECT_EQ(VoucherClassName(*f.db, "A"), "");
}
