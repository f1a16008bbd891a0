// The number a voucher is stored under: a voucher re-dated into another
// month takes the first free number there (a stored one leaves its old month
// without a gap), a proposed number another connection has taken meanwhile
// gives way to the next free one at the write, a typed one is refused, and
// every change of number is told and logged with the old and the new number.

#include "foundation/strhelp.h"
#include "tests/ledger/vozwpz_fixture.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ledgertest::VoucherDocFile;
using D = CVozwpzDoc;
using F = VoucherDocFile;

struct Renumbering : VoucherDocFile {
    // The month's numbers run from 1 without a gap (what month-end close checks).
    bool Gapless(const std::string& month)
    {
        return Count("Select Count(*) From CerDir Where TT=?", {month}) ==
               Count("Select iif(Count(*)>0,Max(Val(CER)),0) From CerDir Where TT=?", {month});
    }
    bool Logged(const std::string& note)
    {
        const auto lines = log.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.second == note; });
    }
    admintest::TestLog log{dir.path().string()};
};

} // namespace

TEST(VoucherNumbering, ANewVoucherReDatedIntoAnotherMonthTakesTheNextNumberThere)
{
    Renumbering f;
    f.SaveBalanced("11", 10);
    for (double amount : {20, 30, 40})
        f.SaveBalanced("12", amount);
    auto doc = f.New();
    F::SetField(*doc, "制证月", "12");
    ASSERT_TRUE(doc->GenerateVoucherNumber(true).empty());
    EXPECT_EQ(doc->m_head.CER, "0004");
    // Changed to November before its first save.
    F::SetField(*doc, "制证月", "11");
    F::Line(*doc, 0, "付款", "5501", 50);
    F::Line(*doc, 1, "付款", "1001", -50);
    f.messages.clear();
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(doc->m_head.Key().Text(), "11_0002");
    EXPECT_DOUBLE_EQ(f.FirstAmount("11", "0002"), 50);
    EXPECT_TRUE(f.Gapless("11"));
    EXPECT_TRUE(f.Gapless("12"));
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "凭证号由12_0004改为11_0002。");
    EXPECT_TRUE(f.Logged("新增凭证：11_0002，凭证号由12_0004改为11_0002"));
    EXPECT_EQ(F::Field(*doc, "凭证号"), "0002");
}

TEST(VoucherNumbering, AStoredVoucherMovedToAnotherMonthLeavesItsOldMonthWithoutAGap)
{
    Renumbering f;
    f.SaveBalanced("11", 10);
    for (double amount : {20, 30, 40})
        f.SaveBalanced("12", amount);
    auto doc = f.Open("12_0001");
    F::SetField(*doc, "制证月", "11");
    f.messages.clear();
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(doc->m_storedHead.Key().Text(), "11_0002");
    EXPECT_DOUBLE_EQ(f.FirstAmount("11", "0002"), 20);
    // The last voucher of December took the number the moved one left.
    EXPECT_DOUBLE_EQ(f.FirstAmount("12", "0001"), 40);
    EXPECT_DOUBLE_EQ(f.FirstAmount("12", "0002"), 30);
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where TT='12'"), 4);
    EXPECT_TRUE(f.Gapless("11"));
    EXPECT_TRUE(f.Gapless("12"));
    EXPECT_TRUE(f.Logged("修改凭证：11_0002，凭证号由12_0001改为11_0002"));
    EXPECT_TRUE(f.Logged("修改凭证：12_0001，凭证号由12_0003改为12_0001"));

    // The last voucher of a month moves without touching the others.
    auto last = f.Open("12_0002");
    F::SetField(*last, "制证月", "11");
    ASSERT_EQ(last->SaveData(0), 1);
    EXPECT_EQ(last->m_storedHead.Key().Text(), "11_0003");
    EXPECT_DOUBLE_EQ(f.FirstAmount("12", "0001"), 40);
    EXPECT_TRUE(f.Gapless("12"));
}

TEST(VoucherNumbering, AProposedNumberTakenByAnotherConnectionGivesWayAtTheWrite)
{
    Renumbering f;
    f.SaveBalanced("03", 5); // new vouchers start in March
    auto first = f.New();
    auto second = f.New();
    auto other = vo::db::Database::Open(f.path);
    second->m_pDatabase = other.get();
    for (CVozwpzDoc* doc : {first.get(), second.get()}) {
        F::Line(*doc, 0, "付款", "5501", 10);
        F::Line(*doc, 1, "付款", "1001", -10);
    }
    EXPECT_EQ(first->m_head.Key().Text(), "03_0002");
    EXPECT_EQ(second->m_head.Key().Text(), "03_0002");
    ASSERT_EQ(first->SaveData(0), 1);
    f.messages.clear();
    ASSERT_EQ(second->SaveData(0), 1);
    EXPECT_EQ(second->m_storedHead.Key().Text(), "03_0003");
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "凭证号由03_0002改为03_0003。");
    EXPECT_EQ(f.Stored(), (std::vector<std::string>{"03_0001:2", "03_0002:2", "03_0003:2"}));
    EXPECT_TRUE(f.Logged("新增凭证：03_0003，凭证号由03_0002改为03_0003"));

    // A number the user typed is refused when taken.
    auto typed = f.New();
    F::SetField(*typed, "制证月", "3");
    F::SetField(*typed, "凭证号", "3");
    F::Line(*typed, 0, "付款", "5501", 10);
    F::Line(*typed, 1, "付款", "1001", -10);
    f.messages.clear();
    EXPECT_EQ(typed->SaveData(0), 0);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], kVoucherNumberTaken);
}
