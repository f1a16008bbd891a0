// Two windows of one operator holding the same voucher: a window stores its
// voucher only over what it read or last saved. A voucher another window
// changed, deleted or moved to another number since is refused with the
// reason, nothing is written and the window keeps its rows; over a voucher
// nobody touched, and again over its own save, the window saves as before.

#include "ledger/vouchers/voucherdir.h"
#include "tests/ledger/voucher_fixture.h"
#include "tests/ledger/vozwpz_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using D = CVozwpzDoc;
using F = ledgertest::VoucherDocFile;

std::vector<std::string> All(F& f)
{
    return ledgertest::StoredVoucherTexts(f.Db());
}

} // namespace

TEST(SharedVoucherSave, AStaleWindowIsRefusedAndWhatTheOtherStoredStays)
{
    struct Case {
        const char* name;
        const char* held; // the voucher the stale window holds
        std::function<void(F&)> other;
        std::string message;
    };
    const Case cases[] = {
        {"changed", "12_0002",
         [](F& f) {
             auto doc = f.Open("12_0002");
             F::Type(*doc, 0, D::kDebit, "55");
             F::Type(*doc, 1, D::kCredit, "55");
             ASSERT_EQ(doc->SaveData(0), 1);
         },
         kStoredVoucherChanged},
        {"deleted", "12_0002",
         [](F& f) { ASSERT_EQ(DeleteVouchers(f.Db(), {"12_0002"}, {}).done.size(), 1u); },
         kStoredVoucherDeleted},
        // 12_0001 re-dated into November: 12_0003 takes its number.
        {"moved", "12_0003",
         [](F& f) {
             auto doc = f.Open("12_0001");
             F::SetField(*doc, "制证月", "11");
             ASSERT_EQ(doc->SaveData(0), 1);
             ASSERT_DOUBLE_EQ(f.FirstAmount("12", "0001"), 40);
         },
         kStoredVoucherDeleted},
    };
    for (const Case& c : cases) {
        F f;
        for (double amount : {20, 30, 40})
            f.SaveBalanced("12", amount);
        auto stale = f.Open(c.held);
        c.other(f);
        const std::vector<std::string> before = All(f);
        F::Type(*stale, 0, D::kSummary, "改摘要");
        f.messages.clear();
        EXPECT_EQ(stale->SaveData(0), 0) << c.name;
        EXPECT_EQ(f.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(CInfoLines::Lines().back(), "存盘失败！") << c.name;
        EXPECT_EQ(All(f), before) << c.name;
        // The rows stay for another look or a save as a new voucher.
        EXPECT_EQ(stale->CodeCell(0, D::kSummary), "改摘要") << c.name;
        EXPECT_TRUE(stale->IsModified()) << c.name;
        EXPECT_EQ(stale->SaveData(0), 0) << c.name;
        EXPECT_EQ(All(f), before) << c.name;
    }
}

TEST(SharedVoucherSave, AWindowSavesAgainOverItsOwnSaveAndOverAVoucherNobodyTouched)
{
    F f;
    auto doc = f.New();
    F::SetField(*doc, "制证月", "12");
    F::SetField(*doc, "制证日", "5");
    // Stored rounded to fen, the empty row left out: the next save still finds it.
    F::Line(*doc, 0, "付款", "5501", 10);
    F::Type(*doc, 1, D::kSummary, "备注");
    F::Line(*doc, 2, "付款", "1001", -10);
    F::Type(*doc, 0, D::kDebit, "10.004");
    ASSERT_EQ(doc->SaveData(0), 1);
    for (const char* amount : {"12", "13"}) {
        F::Type(*doc, 0, D::kDebit, amount);
        F::Type(*doc, 2, D::kCredit, amount);
        ASSERT_EQ(doc->SaveData(0), 1) << amount << (f.messages.empty() ? "" : f.messages.back());
    }
    EXPECT_DOUBLE_EQ(f.FirstAmount("12", "0001"), 13);

    // Opened after that save, untouched since: saved over.
    auto other = f.Open("12_0001");
    F::Type(*other, 0, D::kDebit, "14");
    F::Type(*other, 1, D::kCredit, "14");
    ASSERT_EQ(other->SaveData(0), 1);
    EXPECT_DOUBLE_EQ(f.FirstAmount("12", "0001"), 14);

    // The first window now holds a stale copy: refused, then saved as a new voucher.
    F::Type(*doc, 0, D::kSummary, "改摘要");
    f.messages.clear();
    EXPECT_EQ(doc->SaveData(0), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{kStoredVoucherChanged});
    ASSERT_EQ(doc->SaveData(1), 1);
    EXPECT_EQ(f.Stored(), (std::vector<std::string>{"12_0001:2", "12_0002:2"}));
    EXPECT_DOUBLE_EQ(f.FirstAmount("12", "0001"), 14);
    EXPECT_DOUBLE_EQ(f.FirstAmount("12", "0002"), 13);
}
