// The voucher document without a window: its layouts, a voucher typed,
// saved, opened, changed and refused, review from the form, the linked
// amounts of a line, the layout with quantity and rate, browsing.

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/currencies.h"
#include "ledger/vouchers/flxzrec.h"
#include "ledger/vouchers/voucherclass.h"
#include "tests/ledger/vozwpz_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ledgertest::VoucherDocFile;
using D = CVozwpzDoc;
using F = VoucherDocFile;

// Drives the voucher document as a user would, without a window: cells and head fields are typed
// through the fixture, then SaveData checks and stores the voucher. The outcome is read from three
// places, namely the messages shown, the information lines, and the rows in the store. A document
// knows whether its voucher is stored and under which head, and a refused save must leave both as
// they were. Columns are addressed by code, because the plain and the wide layout place them
// differently and SwitchLayout changes from one to the other.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A voucher of March typed as the accountant types it: three lines, balanced.
void TypeOfficeVoucher(CVozwpzDoc& doc)
{
    // Typed without the leading zero; the voucher is nevertheless stored under month 03.
    F::SetField(doc, "制证月", "3");
    F::SetField(doc, "制证日", "15");
    F::SetField(doc, "附件数", "2");
    // A positive amount goes to the debit and a negative one to the credit: 300 against 100 + 200
    // balances.
    F::Line(doc, 0, "购买办公用品", "5501", 300);
    F::Line(doc, 1, "购买办公用品", "1001", -100);
    F::Line(doc, 2, "购买办公用品", "1002-1", -200);
}

} // namespace

TEST(VoucherDocument, TheTwoLayoutsDifferOnlyInTheQuantityAndRateColumns)
{
    VoucherDocFile f;
    auto doc = f.New();
    EXPECT_EQ(doc->m_form.sFna, "记账凭证");
    EXPECT_EQ(doc->m_nDataCols, 5);
    EXPECT_EQ(doc->m_nExtraCells, 3);
    // A column that the layout lacks is reported as -1, so a caller must test the result before
    // using it as an index.
    EXPECT_EQ(doc->FindDataColumn(D::kQuantity), -1);
    EXPECT_EQ(doc->FindDataColumn(D::kDebit), 3);
    EXPECT_EQ(doc->m_form.m_headNotes.size(), 23u);
    // A new voucher starts with the first free number of today's month, by the operator.
    EXPECT_EQ(doc->m_head.CER, "0001");
    EXPECT_EQ(F::Field(*doc, "凭证号"), "0001");
    EXPECT_EQ(F::Field(*doc, "附件数"), "");
    EXPECT_EQ(doc->m_sMaker, "张三(102)");
    EXPECT_EQ(doc->IsReadOnly(), 0);
    EXPECT_EQ(f.params.GetSize(), D::kParamCount);

    F::Type(*doc, 0, D::kAccount, "1002-2"); // a foreign-currency account
    // Typing the account does not change the layout by itself; the document reports the need and
    // the caller makes the switch.
    ASSERT_TRUE(doc->NeedsOtherLayout());
    doc->SwitchLayout();
    EXPECT_EQ(doc->m_entry.m_nEntry, 1);
    EXPECT_EQ(doc->m_nDataCols, 7);
    // Index 3 was the debit before the switch and is the quantity now, so a column index must not
    // be kept across a switch.
    EXPECT_EQ(doc->FindDataColumn(D::kQuantity), 3);
    EXPECT_EQ(doc->CodeCell(0, D::kAccountName), "银行存款/美元户");
    // Head fields already filled in survive the rebuilding of the form.
    EXPECT_EQ(F::Field(*doc, "凭证号"), "0001");
}

TEST(VoucherDocument, ABalancedVoucherIsSavedReopenedAndChanged)
{
    VoucherDocFile f;
    auto doc = f.New();
    TypeOfficeVoucher(*doc);
    std::string prompt;
    EXPECT_EQ(doc->IsChanged(prompt), 1);
    // The last message is printed on failure, since it normally tells the reason for the refusal.
    ASSERT_EQ(doc->SaveData(0), 1) << (f.messages.empty() ? "" : f.messages.back());
    EXPECT_TRUE(f.messages.empty());
    const std::vector<std::string>& info = CInfoLines::Lines();
    EXPECT_TRUE(Has(info, "全部记录行正确！"));
    EXPECT_TRUE(Has(info, "有效记录：3行"));
    EXPECT_EQ(info.back(), "存盘成功！");
    EXPECT_EQ(f.Stored(), std::vector<std::string>{"03_0001:3"});
    EXPECT_TRUE(doc->IsStored());
    // Saving writes the key and the date back into the shared parameters. The next new document
    // takes its date from there.
    EXPECT_EQ(f.params.GetAt(D::kParamSelection), "03_0001");
    EXPECT_EQ(f.params.GetAt(D::kParamLastDate), "20240315");
    EXPECT_EQ(doc->IsChanged(prompt), 0);

    CVoucher stored;
    ASSERT_TRUE(ReadVoucher(f.Db(), {"03", "0001"}, stored));
    EXPECT_EQ(stored.head.PN, 2);
    EXPECT_EQ(stored.head.OPP, "102");
    EXPECT_EQ(stored.lines[0].MRY, "购买办公用品");
    EXPECT_EQ(stored.lines[2].KNO, "1002-1");
    // The stored amount is positive and the side stands in F, so the credit of 200 reads -1 and
    // 200.
    EXPECT_EQ(stored.lines[2].F, -1);
    EXPECT_DOUBLE_EQ(stored.lines[2].MY, 200);

    // Opened again it shows the same lines; a new voucher takes the last date.
    auto again = f.Open("03_0001");
    EXPECT_EQ(again->GetRowCount(), 3);
    EXPECT_EQ(again->CodeCell(1, D::kCredit), "100");
    EXPECT_EQ(again->CodeCell(2, D::kAccountName), "银行存款/工商银行");
    EXPECT_EQ(F::Field(*again, "附件数"), "2");
    EXPECT_EQ(again->IsChanged(prompt), 0);
    auto next = f.New();
    EXPECT_EQ(next->m_head.T, "20240315");
    EXPECT_EQ(next->m_head.CER, "0002");

    // A change rewrites it under its number, in one step.
    F::Type(*again, 1, D::kCredit, "150");
    F::Type(*again, 2, D::kCredit, "150");
    EXPECT_EQ(again->IsChanged(prompt), 1);
    ASSERT_EQ(again->SaveData(0), 1);
    ASSERT_TRUE(ReadVoucher(f.Db(), {"03", "0001"}, stored));
    EXPECT_DOUBLE_EQ(stored.lines[1].MY, 150);
    // Still one voucher with three lines: the old lines were replaced, not added to.
    EXPECT_EQ(f.Stored(), std::vector<std::string>{"03_0001:3"});
}

TEST(VoucherDocument, FaultyLinesRefuseTheWholeSaveAndStoreNothing)
{
    struct Case {
        const char* name;
        // Account and signed amount, the sign choosing the side.
        std::vector<std::pair<std::string, double>> lines;
        std::string message; // the beginning of the message shown
    };
    // The amounts around 1e13 try the bound from both sides: 9999999999999.98 + 0.01 ends one fen
    // below it and is shown as a figure, while 9999999999999.99 + 0.01 reaches it and gives the
    // sentence. In the last case the ten lines are each within the bound and their sum alone
    // exceeds it.
    const Case cases[] = {
        {"unbalanced", {{"5501", 300}, {"1001", -200}}, "借-贷=100.00，借贷不平！"},
        {"no account", {{"5501", 300}, {"", -300}}, "一共有 1 行记录有问题\n第2行：会计科目不存在"},
        {"unknown account", {{"5501", 300}, {"9999", -300}}, "一共有 1 行记录有问题\n第2行：会计科目不存在"},
        {"not lowest", {{"5501", 300}, {"1002", -300}}, "一共有 1 行记录有问题\n第2行：会计科目非最低级"},
        {"too large",
         {{"5501", 1e13}, {"1001", -1e13}},
         std::string("一共有 2 行记录有问题\n第1行：") + kAmountOutOfBounds},
        // Debit less credit is a sum: its exact figure under the bound, the sentence from it on.
        {"a fen under the bound apart",
         {{"5501", 9999999999999.98}, {"5501", 0.01}},
         "借-贷=9,999,999,999,999.99，借贷不平！\n\n不能存盘！"},
        {"the bound apart",
         {{"5501", 9999999999999.99}, {"5501", 0.01}},
         std::string(kSumOutOfBounds) + "\n\n不能存盘！"},
        {"ten lines at the bound apart",
         std::vector<std::pair<std::string, double>>(10, {"5501", 9999999999999.99}),
         std::string(kSumOutOfBounds) + "\n\n不能存盘！"},
    };
    for (const Case& c : cases) {
        // A new file for each case, so that the count of messages and the empty store below speak
        // for this case alone.
        VoucherDocFile f;
        auto doc = f.New();
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            F::Line(*doc, static_cast<int>(i), "付款", c.lines[i].first, c.lines[i].second);
        EXPECT_EQ(doc->SaveData(0), 0) << c.name;
        ASSERT_EQ(f.messages.size(), 1u) << c.name;
        // Looking backwards from position 0 can match just at the start, which makes this a test
        // for a prefix.
        EXPECT_EQ(f.messages[0].rfind(c.message, 0), 0u) << c.name << ": " << f.messages[0];
        EXPECT_EQ(CInfoLines::Lines().back(), "存盘失败！") << c.name;
        EXPECT_TRUE(f.Stored().empty()) << c.name;
        EXPECT_FALSE(doc->IsStored()) << c.name;
    }

    // A quantity and an amount of opposite signs.
    VoucherDocFile f;
    auto doc = f.New();
    F::Type(*doc, 0, D::kAccount, "1243");
    // The quantity column exists after this switch and not before, so the typing below depends on
    // it.
    doc->SwitchLayout();
    F::Type(*doc, 0, D::kSummary, "盘亏");
    F::Type(*doc, 0, D::kQuantity, "-2");
    F::Type(*doc, 0, D::kDebit, "50");
    // Balances the debit of 50, which leaves the signs of -2 and 50 as the fault to be found.
    F::Line(*doc, 1, "盘亏", "1001", -50);
    EXPECT_EQ(doc->SaveData(0), 0);
    EXPECT_TRUE(Has(CInfoLines::Lines(), "第1行：数量、金额的符号不匹配！"));
    EXPECT_TRUE(f.Stored().empty());
}

TEST(VoucherDocument, ARefusedChangeKeepsTheStoredVoucherAndTheDocumentsState)
{
    VoucherDocFile f;
    auto first = f.New();
    TypeOfficeVoucher(*first);
    ASSERT_EQ(first->SaveData(0), 1);
    auto second = f.New();
    TypeOfficeVoucher(*second);
    ASSERT_EQ(second->SaveData(0), 1);
    ASSERT_EQ(second->m_head.CER, "0002");

    // Renumbered onto the first voucher: refused before anything changes.
    F::SetField(*second, "凭证号", "1");
    EXPECT_EQ(second->SaveData(0), 0);
    EXPECT_EQ(f.messages.back(), kVoucherNumberTaken);
    EXPECT_EQ(f.Stored(), (std::vector<std::string>{"03_0001:3", "03_0002:3"}));
    // The form shows another number, but the document still remembers the head it has in the
    // store.
    EXPECT_EQ(second->m_storedHead.CER, "0002");

    // A step of a derived document that refuses inside the save's transaction.
    class Refusing : public CVozwpzDoc {
    public:
        // Called after the voucher has been written but before the save is final; returning false
        // must undo the writing.
        bool OnVoucherWritten(vo::db::Database&, const CVoucherHead&, const CVoucherLineArray&) override
        {
            return false;
        }
    };
    Refusing refusing;
    // Set up by hand in the order it needs: database and state first, then the key that picks the
    // voucher, then the structure, and last the rows that fill it.
    refusing.m_pDatabase = &f.Db();
    refusing.m_nTemplate = D::kTemplate;
    refusing.m_nOpen = 1;
    refusing.SetStateItems(&f.params);
    refusing.InitFromModule();
    ASSERT_EQ(refusing.TakeParams(CStrArray{"03_0002"}), 1);
    refusing.BuildStructure();
    refusing.FillRows();
    F::SetField(refusing, "凭证号", "5");
    // Debit 400 against credits of 200 + 200 still balances and number 0005 is free, so nothing
    // but the derived step can refuse.
    F::Type(refusing, 0, D::kDebit, "400");
    F::Type(refusing, 1, D::kCredit, "200");
    // The refused renumbering above left a message that would hide whether this save adds one.
    f.messages.clear();
    EXPECT_EQ(refusing.SaveData(0), 0);
    EXPECT_TRUE(f.messages.empty()); // the derived document said why, if it wanted
    EXPECT_EQ(f.Stored(), (std::vector<std::string>{"03_0001:3", "03_0002:3"}));
    EXPECT_TRUE(refusing.IsStored());
    EXPECT_EQ(refusing.m_storedHead.CER, "0002");
}

TEST(VoucherDocument, DeletingEveryLineOfAStoredVoucherRemovesIt)
{
    VoucherDocFile f;
    auto doc = f.New();
    TypeOfficeVoucher(*doc);
    ASSERT_EQ(doc->SaveData(0), 1);
    for (int row = 0; row < 3; ++row)
        for (int code : {D::kSummary, D::kAccount, D::kDebit, D::kCredit})
            F::Type(*doc, row, code, "");
    // No valid line is a success here because the voucher is in the store: saving it empty means
    // deleting it.
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_TRUE(Has(CInfoLines::Lines(), "无有效记录！"));
    EXPECT_EQ(CInfoLines::Lines().back(), "存盘成功！");
    EXPECT_TRUE(f.Stored().empty());
    // It is no longer in the store: the number is free for another voucher.
    EXPECT_FALSE(doc->IsStored());
}

TEST(VoucherDocument, AReadOnlyDocumentSavesNothingAndSaysSo)
{
    VoucherDocFile f;
    auto doc = f.New();
    TypeOfficeVoucher(*doc);
    ASSERT_EQ(doc->SaveData(0), 1);
    f.LoginAs("103");
    auto other = f.Open("03_0001");
    EXPECT_EQ(other->IsReadOnly(), 1); // another maker's voucher
    // The fixture's typing still gets into the cell. It is SaveData that holds back the change, as
    // the stored 300 shows at the end.
    F::Type(*other, 0, D::kDebit, "999");
    EXPECT_EQ(other->SaveData(0), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{"该文档是只读的，不能存盘！"});
    EXPECT_EQ(CInfoLines::Lines().back(), "存盘失败！");
    std::string prompt;
    EXPECT_EQ(other->IsChanged(prompt), 0); // closing does not ask
    CVoucher stored;
    ASSERT_TRUE(ReadVoucher(f.Db(), {"03", "0001"}, stored));
    EXPECT_DOUBLE_EQ(stored.lines[0].MY, 300);
}

TEST(VoucherDocument, SaveAsMakesANewVoucherOfTheOperatorAndKeepsTheOld)
{
    VoucherDocFile f;
    auto doc = f.New();
    TypeOfficeVoucher(*doc);
    ASSERT_EQ(doc->SaveData(0), 1);
    F::SetField(*doc, "凭证号", "7");
    // The argument 1 saves as a new voucher. With 0 the document would have changed its own stored
    // voucher instead of leaving 0001 in place.
    ASSERT_EQ(doc->SaveData(1), 1);
    EXPECT_EQ(f.Stored(), (std::vector<std::string>{"03_0001:3", "03_0007:3"}));
    // From now on the document stands for the copy, not for the voucher it was opened from.
    EXPECT_EQ(doc->m_storedHead.CER, "0007");
    EXPECT_EQ(f.params.GetAt(D::kParamSelection), "03_0007");
}

TEST(VoucherDocument, ReviewFromTheFormNeedsTheRightAndAnotherOperator)
{
    VoucherDocFile f;
    {
        auto doc = f.New();
        TypeOfficeVoucher(*doc);
        ASSERT_EQ(doc->SaveData(0), 1);
        std::string message;
        // 102 made the voucher and is still logged in; maker and reviewer must differ.
        EXPECT_FALSE(doc->MayReview()); // his own voucher
        EXPECT_FALSE(doc->ToggleReview(message));
    }
    f.LoginAs("104"); // may make vouchers, not review them
    {
        auto doc = f.Open("03_0001");
        EXPECT_FALSE(doc->MayReview());
        std::string message;
        EXPECT_FALSE(doc->ToggleReview(message));
        EXPECT_NE(message.find("您没有复核凭证的权限"), std::string::npos) << message;
        EXPECT_EQ(f.Count("Select Count(*) From CerDir Where MK='4'"), 0);
    }
    f.LoginAs("103"); // reviews, but may not cancel
    {
        auto doc = f.Open("03_0001");
        EXPECT_TRUE(doc->MayReview());
        std::string message;
        ASSERT_TRUE(doc->ToggleReview(message)) << message;
        EXPECT_EQ(doc->m_sReviewer, "李四(103)");
        // The review marks the three lines as well as the head, so both tables have to agree.
        EXPECT_EQ(f.Count("Select Count(*) From P0 Where MK='4'"), 3);
        EXPECT_FALSE(doc->MayCancelReview());
        // On a reviewed voucher the same call means cancelling, which needs a right of its own.
        // The refusal leaves the review in place.
        EXPECT_FALSE(doc->ToggleReview(message));
        EXPECT_NE(message.find("您没有取消凭证复核的权限"), std::string::npos) << message;
        EXPECT_EQ(f.Count("Select Count(*) From CerDir Where OPN='103'"), 1);
    }
    f.LoginAs("102");
    auto doc = f.Open("03_0001");
    // The maker himself can no longer change the voucher once it is reviewed.
    EXPECT_EQ(doc->IsReadOnly(), 1); // reviewed
    EXPECT_EQ(doc->m_sReviewer, "李四(103)");
}

TEST(VoucherDocument, TheLinkedCellsOfALineFollowTheEditedOne)
{
    VoucherDocFile f;
    auto doc = f.New();
    // An account kept with a quantity, so the document has to change to the wide layout for the
    // cells below.
    F::Type(*doc, 0, D::kAccount, "1243");
    doc->SwitchLayout();
    // A debit empties the credit and back.
    F::Type(*doc, 0, D::kCredit, "80");
    F::Type(*doc, 0, D::kDebit, "60");
    EXPECT_EQ(doc->CodeCell(0, D::kCredit), "");
    F::Type(*doc, 0, D::kCredit, "60");
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "");
    // The quantity keeps the amount and gives the price; the price gives the amount.
    F::Type(*doc, 0, D::kQuantity, "8");
    // Worked out as 60 / 8.
    EXPECT_EQ(doc->CodeCell(0, D::kRate), "7.5");
    EXPECT_EQ(doc->CodeCell(0, D::kCredit), "60");
    F::Type(*doc, 0, D::kRate, "-2.5"); // a negative price is taken as positive
    EXPECT_EQ(doc->CodeCell(0, D::kRate), "2.5");
    // 8 times 2.5: typing the price changes the amount, whereas typing the quantity left it alone.
    EXPECT_EQ(doc->CodeCell(0, D::kCredit), "20");
    // No quantity, no amount.
    F::Type(*doc, 0, D::kQuantity, "");
    EXPECT_EQ(doc->CodeCell(0, D::kCredit), "");
}

TEST(VoucherDocument, TheRateKeepsItsPrecisionThroughALayoutSwitch)
{
    VoucherDocFile f;
    auto doc = f.New();
    F::Type(*doc, 0, D::kAccount, "1002-2");
    doc->SwitchLayout();
    F::Type(*doc, 0, D::kSummary, "收美元");
    F::Type(*doc, 0, D::kQuantity, "1000");
    F::Type(*doc, 0, D::kRate, "7.123456");
    // 1000 times 7.123456 is 7123.456, rounded to fen.
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "7123.46");
    F::Line(*doc, 1, "收美元", "2211", -7123.46);
    // A plain account on the foreign line: back to the plain layout, and again.
    F::Type(*doc, 0, D::kAccount, "1001");
    ASSERT_TRUE(doc->NeedsOtherLayout());
    doc->SwitchLayout();
    EXPECT_EQ(doc->m_entry.m_nEntry, 0);
    // The plain layout has no cell for the quantity, so the document keeps it aside; otherwise it
    // would be lost on the way back.
    EXPECT_EQ(doc->HiddenQuantity(0), "1000");
    F::Type(*doc, 1, D::kAccount, "1002-2");
    doc->SwitchLayout();
    EXPECT_EQ(doc->CodeCell(0, D::kQuantity), "1000");
    // Worked out from the amount with the decimals of typing, not cut to one.
    EXPECT_EQ(doc->CodeCell(0, D::kRate), "7.12346");
    // A second trip there and back must not wear the rate down further.
    doc->SwitchLayout();
    doc->SwitchLayout();
    EXPECT_EQ(doc->CodeCell(0, D::kRate), "7.12346");
}

TEST(VoucherDocument, AVoucherWithAForeignLineOpensInTheWideLayout)
{
    VoucherDocFile f;
    auto doc = f.New();
    F::Type(*doc, 0, D::kAccount, "1002-2");
    doc->SwitchLayout();
    F::SetField(*doc, "制证月", "04");
    F::Type(*doc, 0, D::kSummary, "收美元");
    F::Type(*doc, 0, D::kQuantity, "100");
    F::Type(*doc, 0, D::kDebit, "712");
    F::Line(*doc, 1, "收美元", "2211", -712);
    // The quantity is stored with the line, which is what the reopened document needs to show it
    // again.
    ASSERT_EQ(doc->SaveData(0), 1) << (f.messages.empty() ? "" : f.messages.back());
    auto again = f.Open("04_0001");
    // No switch is called here: opening picks the layout from the stored lines.
    EXPECT_EQ(again->m_entry.m_nEntry, 1);
    EXPECT_EQ(again->CodeCell(0, D::kQuantity), "100");
    // The rate shown follows from amount and quantity, 712 / 100.
    EXPECT_EQ(again->CodeCell(0, D::kRate), "7.12");
    auto plain = f.New();
    EXPECT_EQ(plain->m_entry.m_nEntry, 0);
}

TEST(VoucherDocument, LinesOnProjectAccountsAreTypedInTheSubLedger)
{
    VoucherDocFile f;
    auto doc = f.New();
    const int amount = doc->FindDataColumn(D::kDebit);
    const int account = doc->FindDataColumn(D::kAccount);
    EXPECT_FALSE(doc->IsPlainAccount("5502"));
    // An unknown code counts as plain, so that a mistyped account does not lock its line; the save
    // refuses it later.
    EXPECT_TRUE(doc->IsPlainAccount("9999"));
    F::Type(*doc, 0, D::kAccount, "5502");
    // The last argument tells typing by the user (false) from lines put in by the program (true).
    EXPECT_FALSE(doc->CanEditCell(0, amount, "TEXT", false));
    EXPECT_TRUE(doc->CanEditCell(0, amount, "TEXT", true)); // generated lines go in
    // The account stays open to typing, so the user can still turn the line into an ordinary one.
    EXPECT_TRUE(doc->CanEditCell(0, account, "TEXT", false));
    // The name follows from the account code and is not typed.
    EXPECT_FALSE(doc->CanEditCell(0, doc->FindDataColumn(D::kAccountName), "TEXT", false));
    F::Type(*doc, 1, D::kAccount, "5501");
    F::Type(*doc, 1, D::kDebit, "10");
    EXPECT_TRUE(doc->CanEditCell(1, account, "TEXT", false));
}

TEST(VoucherDocument, AnAccountCodeIsResolvedOrMarked)
{
    VoucherDocFile f;
    auto doc = f.New();
    // The result is 1 for an account of the lowest level and 3 for one that has accounts below it.
    // The second character of the row's state records the same finding as '0' or '1'.
    EXPECT_EQ(doc->SetLineAccount(0, "1002-1"), 1);
    EXPECT_EQ(doc->m_rowStates[0][1], '0');
    EXPECT_EQ(doc->SetLineAccount(0, "1002"), 3);
    EXPECT_EQ(doc->m_rowStates[0][1], '1');
    bool beep = false;
    // Gives the code, the full name, then one line for each level of the name.
    EXPECT_EQ(doc->AccountInfo("1002-1", beep),
              (std::vector<std::string>{"代码：1002-1", "名称：银行存款/工商银行", "1  级：银行存款",
                                        "2  级：工商银行"}));
    EXPECT_FALSE(beep);
    // An account that cannot take entries gets a single line and sets the flag for the beep.
    EXPECT_EQ(doc->AccountInfo("1002", beep).front(), "科目：1002 非最低级！");
    EXPECT_TRUE(beep);
    EXPECT_EQ(doc->AccountInfo("8888", beep), std::vector<std::string>{"科目：8888 不存在！"});
}

TEST(VoucherDocument, NumbersComeFromTheClassAndMonthOrAreRefused)
{
    VoucherDocFile f;
    auto doc = f.New();
    TypeOfficeVoucher(*doc);
    ASSERT_EQ(doc->SaveData(0), 1);
    auto next = f.New();
    F::SetField(*next, "制证月", "03");
    // The typed number is not honoured. Generating replaces it with the first free one, which is
    // 0002 after the voucher saved above.
    F::SetField(*next, "凭证号", "9");
    // An empty text means success; otherwise the text is the refusal.
    EXPECT_EQ(next->GenerateVoucherNumber(false), "");
    EXPECT_EQ(next->m_head.CER, "0002");
    EXPECT_EQ(F::Field(*next, "凭证号"), "0002");
    F::SetField(*next, "制证月", "13");
    EXPECT_EQ(next->GenerateVoucherNumber(true), "月份超界");
    EXPECT_EQ(CInfoLines::Lines().back(), "无法产生凭证号！");
}

TEST(VoucherDocument, WithClassesANumberNeedsItsClassLetters)
{
    VoucherDocFile f;
    ASSERT_TRUE(InsertVoucherClass(f.Db(), {"A", "现收"}));
    ASSERT_TRUE(InsertVoucherClass(f.Db(), {"B", "现付"}));
    auto doc = f.New();
    // With classes in the file a number is the class letter and three digits, and a new voucher
    // starts in the first class.
    EXPECT_EQ(doc->m_head.CER, "A001");
    F::SetField(*doc, "凭证号", "12");
    EXPECT_EQ(doc->GenerateVoucherNumber(false), "未录入有效分类号！");
    // The letter is kept and the digits are replaced: class B has no voucher yet, so B7 becomes
    // B001.
    F::SetField(*doc, "凭证号", "B7");
    EXPECT_EQ(doc->GenerateVoucherNumber(false), "");
    EXPECT_EQ(F::Field(*doc, "凭证号"), "B001");
}

TEST(VoucherDocument, BrowsingStepsThroughTheChosenVouchersAndWraps)
{
    VoucherDocFile f;
    for (int i = 0; i < 3; ++i) {
        auto doc = f.New();
        TypeOfficeVoucher(*doc);
        ASSERT_EQ(doc->SaveData(0), 1);
    }
    auto doc = f.Open("03_0001");
    // Keys joined without separators; index 2 is the third key, 03_0001, the voucher now open.
    doc->m_sBrowseList = "03_000303_000203_0001";
    doc->m_nBrowseIndex = 2;
    doc->m_bBrowseMode = true;
    // The maker's own unreviewed voucher would be open to change; browsing makes it read-only.
    EXPECT_EQ(doc->IsReadOnly(), 1);
    // The flag true goes back in the list and false goes forward. From index 2 this leads to 0002,
    // then to 0001, and past the end to 0003.
    ASSERT_TRUE(doc->ShowBrowsedVoucher(true));
    EXPECT_EQ(doc->m_head.CER, "0002");
    ASSERT_TRUE(doc->ShowBrowsedVoucher(false));
    ASSERT_TRUE(doc->ShowBrowsedVoucher(false));
    EXPECT_EQ(doc->m_head.CER, "0003"); // wrapped
    EXPECT_EQ(doc->GetRowCount(), 3);
    // A voucher deleted meanwhile is stepped over.
    ASSERT_TRUE(DeleteVoucher(f.Db(), "03", "0001", true));
    ASSERT_TRUE(doc->ShowBrowsedVoucher(false));
    EXPECT_EQ(doc->m_head.CER, "0002");
    // One voucher in the list: nothing moves.
    doc->m_sBrowseList = "03_0002";
    doc->m_nBrowseIndex = 0;
    // The result is false and the document keeps the voucher it shows.
    EXPECT_FALSE(doc->ShowBrowsedVoucher(true));
    EXPECT_EQ(doc->m_head.CER, "0002");
}

TEST(VoucherDocument, AnEntryTypeBreachWarnsButTheVoucherIsSaved)
{
    VoucherDocFile f;
    CFlxzRec type;
    type.KNO = "0001";
    type.NA = "现金购物";
    // Debit 5501 together with credit 1001 is marked as forbidden, and the office voucher contains
    // just this pair.
    type.KNOJ = "5501";
    type.KNOD = "1001";
    type.Use0 = CFlxzRec::kForbidden;
    ASSERT_TRUE(type.Insert(f.Db()));
    auto doc = f.New();
    TypeOfficeVoucher(*doc);
    // The breach is reported to the user, but the save still succeeds.
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(f.messages, std::vector<std::string>{"该凭证不符合：\n(0001)现金购物\n对分录的限制！"});
    EXPECT_EQ(f.Stored(), std::vector<std::string>{"03_0001:3"});
}

TEST(VoucherDocument, AForeignLineTakesTheRateInForceOnTheVouchersDate)
{
    VoucherDocFile f;
    ASSERT_TRUE(InsertCurrency({"0001", "美元", "5501"}, f.Db()));
    CRateRecord rate;
    rate.T = "20240301";
    rate.MY1 = 100;
    rate.MY2 = 712.5;
    ASSERT_TRUE(InsertExchangeRate("0001", rate, f.Db()));
    // Ties the account to the currency; the rate of a line is looked up through this code.
    f.Db().Execute("Update Subt Set FZN='0001' Where KNO='1002-2'");
    auto doc = f.New();
    F::SetField(*doc, "制证月", "02");
    F::Type(*doc, 0, D::kAccount, "1002-2");
    doc->SwitchLayout();
    std::string refusal;
    // A zero without a refusal text means that no rate is known for the date.
    EXPECT_DOUBLE_EQ(doc->LineExchangeRate(0, refusal), 0); // no rate yet in February
    EXPECT_EQ(refusal, "");
    F::SetField(*doc, "制证月", "03");
    // 712.5 for 100 units of the currency gives 7.125 for one.
    EXPECT_DOUBLE_EQ(doc->LineExchangeRate(0, refusal), 7.125);
    F::SetField(*doc, "制证日", "32");
    // Also zero, but this time with a text: a caller has to read the refusal to tell a bad date
    // from a missing rate.
    EXPECT_DOUBLE_EQ(doc->LineExchangeRate(0, refusal), 0);
    EXPECT_EQ(refusal, "日期超界");
}
