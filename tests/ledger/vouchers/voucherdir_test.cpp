// The voucher directory without its window: filters and their parameters,
// the choice, and its batches of review, delete and paste.

#include "foundation/strhelp.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherdir.h"
#include "tests/ledger/voucher_fixture.h"
#include "tests/ledger/vozwpz_fixture.h"

#include <gtest/gtest.h>

namespace {

using ledgertest::VoucherDocFile;

// Exercises the voucher directory through its plain functions: the filter that reads the list, the
// split of a selection text into keys, and the batches that delete, review and paste. The fixture
// stores small balanced vouchers and can mark them reviewed directly in the table, so a test can
// set up states that the operator logged in could not reach himself. Batches report refusals
// through a callback and return what was done, and the tests compare both with the rows left in
// the store. SysTab's MM holds the last closed month, so month 03 is closed when it is 3.
struct Directory : VoucherDocFile {
    // A balanced voucher of the month and number made by the operator.
    void Add(const std::string& month, const std::string& number, const std::string& maker = "102",
             const std::string& day = "10")
    {
        AddTo(Db(), month, number, maker, day);
    }
    // Takes the database as an argument so that the paste test can fill a second file in the same
    // way.
    static void AddTo(vo::db::Database& db, const std::string& month, const std::string& number,
                      const std::string& maker, const std::string& day)
    {
        CVoucher v;
        v.head.T = "2024" + month + day;
        v.head.TT = month;
        v.head.CER = number;
        v.head.OPP = maker;
        v.lines = {ledgertest::Line("5501", 1, 100), ledgertest::Line("1001", -1, 100)};
        CVoucherRefusal refusal;
        // A fatal assertion ends just this function, which has to return void for it; the calling
        // test goes on.
        ASSERT_TRUE(InsertVoucher(db, v, &refusal)) << refusal.text;
    }
    void Review(const std::string& month, const std::string& number, const std::string& reviewer)
    {
        // Writes the head alone and skips the checks on rights and on reviewing one's own voucher.
        // The lines in P0 keep their mark.
        Db().Execute("Update CerDir Set OPN=?,MK='4' Where TT=? And CER=?", vo::db::kFailOnError,
                     std::vector<vo::db::Value>{reviewer, month, number});
    }
    std::vector<std::string> Listed(const CVoucherDirFilter& filter)
    {
        std::vector<std::string> keys;
        for (const CVoucherHead& head : filter.Read(Db()))
            keys.push_back(head.Key().Text());
        return keys;
    }
};

CVoucherDirFilter FilterOf(const CStrArray& params)
{
    // An array shorter than the filter's positions is accepted too: the stale list test passes the
    // month alone.
    CVoucherDirFilter filter;
    filter.FromParams(params);
    return filter;
}

} // namespace

TEST(VoucherDirectory, FiltersNarrowTheListOrderedByMonthAndNumber)
{
    Directory d;
    ASSERT_TRUE(InsertVoucherClass(d.Db(), {"A", "现收"}));
    ASSERT_TRUE(InsertVoucherClass(d.Db(), {"B", "现付"}));
    d.Add("04", "B001");
    d.Add("03", "A002", "103");
    d.Add("03", "A001");
    d.Add("05", "A001", "103");
    d.Review("03", "A002", "102");
    d.Review("05", "A001", "104");
    // Closes the months up to and including 03, which matters to the filter for reviews that can
    // be cancelled.
    d.Db().Execute("Update SysTab Set MM=3");

    struct Case {
        const char* name;
        // Position 0 is the month, 3 and 4 are the boxes for what can be reviewed and cancelled, 5
        // the class, 6 the maker, 7 the reviewer, 9 and 10 not reviewed and reviewed. The first
        // case fills positions 1 and 2 and still lists four vouchers, so the number and the date
        // do not narrow the list.
        CStrArray params; // positions 0 to 10
        std::vector<std::string> listed;
    };
    // The case "can review" is empty because the two unreviewed vouchers, 03_A001 and 04_B001,
    // were made by 102, who is logged in here.
    const Case cases[] = {
        {"all",
         {"", "0001", "20240101", "0", "0", "", "", "", "", "0", "0"},
         {"03_A001", "03_A002", "04_B001", "05_A001"}},
        {"month", {"03", "", "", "0", "0", "", "", "", "", "0", "0"}, {"03_A001", "03_A002"}},
        {"class", {"", "", "", "0", "0", "A", "", "", "", "0", "0"}, {"03_A001", "03_A002", "05_A001"}},
        {"maker", {"", "", "", "0", "0", "", "103", "", "", "0", "0"}, {"03_A002", "05_A001"}},
        {"reviewer", {"", "", "", "0", "0", "", "", "104", "", "0", "0"}, {"05_A001"}},
        {"can review", {"", "", "", "1", "0", "", "", "", "", "0", "0"}, {}},
        {"not reviewed", {"", "", "", "0", "0", "", "", "", "", "1", "0"}, {"03_A001", "04_B001"}},
        {"reviewed", {"", "", "", "0", "0", "", "", "", "", "0", "1"}, {"03_A002", "05_A001"}},
        // A forged class filter is a text to match, not SQL.
        {"quote", {"", "", "", "0", "0", "A' Or '1'='1", "", "", "", "0", "0"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.Listed(FilterOf(c.params)), c.listed) << c.name;

    // Another operator sees what he may review, and his reviews of open months to cancel.
    d.LoginAs("103");
    // Set again after the login so that the lists below do not depend on what logging in does to
    // it.
    d.Db().Execute("Update SysTab Set MM=3");
    // 03_A001 is listed although its month is closed: this filter looks at the review and the
    // maker, not at the closing.
    EXPECT_EQ(d.Listed(FilterOf({"", "", "", "1", "0", "", "", "", "", "0", "0"})),
              (std::vector<std::string>{"03_A001", "04_B001"}));
    d.Review("04", "B001", "103");
    d.Review("03", "A001", "103");
    // 103 has now reviewed one voucher in closed month 03 and one in open month 04, and just the
    // latter can be cancelled. The reviews by 102 and 104 are not his.
    EXPECT_EQ(d.Listed(FilterOf({"", "", "", "0", "1", "", "", "", "", "0", "0"})),
              std::vector<std::string>{"04_B001"});
}

TEST(VoucherDirectory, TheFiltersTravelThroughTheTemplateParameters)
{
    // Fourteen entries, of which the filter owns the first eleven. The last three belong to others
    // and must come through ToParams untouched.
    CStrArray params{"03", "0001", "20240315", "1", "0", "A", "102", "", "03_0001", "0", "0", "", "1", "1"};
    CVoucherDirFilter filter = FilterOf(params);
    EXPECT_EQ(filter.record.TT, "03");
    EXPECT_EQ(filter.record.OPP, "102");
    EXPECT_EQ(filter.classFilter, "A");
    EXPECT_EQ(filter.checks[CVoucherDirFilter::kCanReview], 1);
    filter.record.TT.clear();
    filter.checks[CVoucherDirFilter::kReviewed] = 1;
    filter.ToParams(params);
    EXPECT_EQ(params, (CStrArray{"", "0001", "20240315", "1", "0", "A", "102", "", "03_0001", "0", "1", "",
                                 "1", "1"}));
    // An array that is too short is grown to the eleven positions instead of being written past
    // its end.
    CStrArray shorter;
    filter.ToParams(shorter);
    EXPECT_EQ(shorter.GetSize(), 11);
}

TEST(VoucherDirectory, ACheckBoxTurnsOffTheBoxesThatContradictIt)
{
    using F = CVoucherDirFilter;
    CVoucherDirFilter filter;
    filter.checks[F::kReviewed] = 1;
    filter.checks[F::kCanReview] = 1;
    // ApplyCheck is told which box was just ticked: that one stays and the boxes against it are
    // cleared. Without the argument it could not tell which of two contradicting boxes is the
    // newer.
    filter.ApplyCheck(F::kCanReview);
    EXPECT_EQ(filter.checks[F::kReviewed], 0);
    filter.checks[F::kReviewed] = 1;
    filter.ApplyCheck(F::kReviewed);
    EXPECT_EQ(filter.checks[F::kCanReview], 0);
    filter.checks[F::kNotReviewed] = 1;
    filter.checks[F::kCanCancel] = 1;
    filter.ApplyCheck(F::kNotReviewed);
    // This box was still ticked from the step before, so the check shows a real change.
    EXPECT_EQ(filter.checks[F::kReviewed], 0);
    EXPECT_EQ(filter.checks[F::kCanCancel], 0);
    filter.checks[F::kCanCancel] = 1;
    filter.ApplyCheck(F::kCanCancel);
    EXPECT_EQ(filter.checks[F::kNotReviewed], 0);
    EXPECT_EQ(filter.checks[F::kCanReview], 0);
}

TEST(VoucherDirectory, SelectionTextsAndListDates)
{
    // A key is a month of two digits, an underscore and four characters. The text is cut every
    // seven characters without separators, and the keys keep the order of the choice.
    EXPECT_EQ(SplitVoucherKeys("03_000905_000202_0001"),
              (std::vector<std::string>{"03_0009", "05_0002", "02_0001"}));
    // Five characters do not make a key, so the remainder is dropped.
    EXPECT_TRUE(SplitVoucherKeys("03_00").empty());
    EXPECT_EQ(VoucherListDate("20030315"), "2003.03.15");
}

TEST(VoucherDirectory, ABatchDeleteGoesOnPastARefusedVoucher)
{
    Directory d;
    d.Add("04", "0001");
    d.Add("04", "0002");
    d.Add("04", "0003");
    d.Add("04", "0004", "103");
    d.Add("02", "0001");
    d.Review("04", "0002", "103");
    // The closing comes after the vouchers are stored; it makes 02_0001 the one refused for its
    // month.
    d.Db().Execute("Update SysTab Set MM=3");
    std::vector<std::string> refusals;
    // Each of the six keys leads to one result: two deletions and four refusals for different
    // reasons, reported in the order of the keys.
    const CVoucherBatch batch =
        DeleteVouchers(d.Db(), {"04_0001", "04_0002", "04_0003", "04_0004", "02_0001", "06_0001"},
                       [&](const std::string& text) { refusals.push_back(text); });
    EXPECT_EQ(batch.done, (std::vector<std::string>{"04_0001", "04_0003"}));
    // Each key in the note is followed by a space, the last one included.
    EXPECT_EQ(batch.logNote, "删除凭证：04_0001 04_0003 ");
    EXPECT_EQ(refusals, (std::vector<std::string>{
                            "04月份 0002号凭证已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。",
                            "04月份 0004号凭证不能被102(张三)操作员删除！",
                            "02月份 0001号凭证已被月结，不能删除！",
                            "06月份 0001号凭证不存在！",
                        }));
    // The remaining vouchers keep their numbers; a batch delete does not close the gaps. The
    // figure after the colon is the count of lines.
    EXPECT_EQ(d.Stored(), (std::vector<std::string>{"02_0001:2", "04_0002:2", "04_0004:2"}));
}

TEST(VoucherDirectory, ADeleteFromAStaleListLeavesAVoucherMovedIntoTheChosenNumber)
{
    Directory d;
    // Different days make it possible to tell by the date which voucher holds a number later on.
    for (const auto& [number, day] : {std::pair{"0001", "05"}, {"0002", "10"}, {"0003", "20"}})
        d.Add("12", number, "102", day);
    const CVoucherHeadArray shown = FilterOf(CStrArray{"12"}).Read(d.Db());
    ASSERT_EQ(shown.size(), 3u);
    // Another window re-dates 12_0001 into November: 12_0003 takes its number.
    auto other = d.Open("12_0001");
    VoucherDocFile::SetField(*other, "制证月", "11");
    ASSERT_EQ(other->SaveData(0), 1);
    const std::vector<std::string> before = d.Stored();
    ASSERT_EQ(before, (std::vector<std::string>{"11_0001:2", "12_0001:2", "12_0002:2"}));

    std::vector<std::string> refusals;
    // This overload takes the heads as they were listed, not just keys, so a voucher can be
    // compared with what the user saw. 12_0001 was listed with 5 December but is now dated the
    // 20th, and is refused.
    const CVoucherBatch batch =
        DeleteVouchers(d.Db(), shown, [&](const std::string& text) { refusals.push_back(text); });
    EXPECT_EQ(refusals, (std::vector<std::string>{"12月份 0001号凭证已被另一个程序或窗口修改，未删除！",
                                                  "12月份 0003号凭证不存在！"}));
    // The unchanged voucher of the same list goes.
    EXPECT_EQ(batch.done, std::vector<std::string>{"12_0002"});
    EXPECT_EQ(d.Stored(), (std::vector<std::string>{"11_0001:2", "12_0001:2"}));
    CVoucherHead moved;
    ASSERT_TRUE(ReadVoucherHead(d.Db(), "12", "0001", moved));
    // The date shows that the survivor is the former 12_0003; deleting by key alone would have
    // removed it.
    EXPECT_EQ(moved.T, "20241220");
}

TEST(VoucherDirectory, ABatchReviewDoesWhatItMayAndReportsTheRest)
{
    Directory d;
    d.Add("03", "0001");
    d.Add("03", "0002", "103");
    std::vector<std::string> refusals;
    auto refused = [&](const std::string& text) { refusals.push_back(text); };
    int steps = 0;
    // The flag false reviews and true cancels. 102 made the first voucher himself and so may
    // review just the second.
    CVoucherBatch batch = ReviewVouchers(d.Db(), {"03_0001", "03_0002"}, false, refused, [&] { ++steps; });
    EXPECT_EQ(batch.done, std::vector<std::string>{"03_0002"});
    EXPECT_EQ(batch.logNote, "复核：03_0002 ");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("操作员与复核员相同"), std::string::npos);
    // The step callback also runs for a refused voucher, so a progress display reaches its end.
    EXPECT_EQ(steps, 2);
    batch = ReviewVouchers(d.Db(), {"03_0002"}, true, refused);
    EXPECT_EQ(batch.done, std::vector<std::string>{"03_0002"});
    EXPECT_EQ(batch.logNote, "取消复核：03_0002 ");

    // Without the rights nothing happens.
    d.LoginAs("104");
    refusals.clear();
    batch = ReviewVouchers(d.Db(), {"03_0001"}, false, refused);
    EXPECT_TRUE(batch.done.empty());
    // A missing right is reported to the callback like other refusals, and the batch comes back
    // empty.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("您没有复核凭证的权限"), std::string::npos);
    EXPECT_EQ(d.Count("Select Count(*) From CerDir Where MK='4'"), 0);
}

TEST(VoucherDirectory, PastedVouchersTakeTheMonthOfTheirDateHereAndBelongToThePaster)
{
    Directory target;
    // Last year's copy of the set's file: the vouchers of another year file.
    const std::string other = target.dir.file("copy.ykd");
    auto source = vo::db::Database::Create(other);
    target.app.CreateCoreTables(*source);
    target.app.InsertDefaultRows(*source, 2024);
    for (const char* code : {"1001", "5501"})
        ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(*source, code, "科目"));
    // The fourth character of the number picks the day: 10, 20 or 25 March.
    for (const char* number : {"0001", "0002", "0003"})
        Directory::AddTo(*source, "03", number, "103",
                         number[3] == '1'   ? "10"
                         : number[3] == '2' ? "20"
                                            : "25");
    // The review and the LY value set here must not come along with the pasted copies.
    source->Execute("Update CerDir Set OPN='102',MK='4' Where CER='0001'");
    source->Execute("Update CerDir Set LY='5' Where CER='0002'");

    // This file's fourth month begins on 18 March.
    target.Db().Execute("Update SysCsTab Set CsVal='20240318' Where Cs=4 And CsN=4");
    target.Add("04", "0003");
    int steps = 0;
    // The last key names no voucher in the source. It is passed over but still counts as a step.
    const std::vector<std::string> pasted =
        PasteVouchers(target.Db(), *source, {"03_0001", "03_0002", "03_0003", "03_00x9"}, [&] { ++steps; });
    EXPECT_EQ(steps, 4);
    // The third takes month 04, whose number 0003 is taken here.
    EXPECT_EQ(pasted, (std::vector<std::string>{"03_0001", "03_0002"}));
    // The result above names the keys of the source, while the store shows where the copies went:
    // 03_0002 was stored as 04_0002.
    EXPECT_EQ(target.Stored(), (std::vector<std::string>{"03_0001:2", "04_0002:2", "04_0003:2"}));
    CVoucherHead head;
    ASSERT_TRUE(ReadVoucherHead(target.Db(), "03", "0001", head));
    EXPECT_EQ(head.OPP, "102");
    EXPECT_EQ(head.OPN, "");
    EXPECT_EQ(head.MK, "0");
    ASSERT_TRUE(ReadVoucherHead(target.Db(), "04", "0002", head));
    // The date is kept as it was; the month alone is worked out anew from this file's calendar.
    EXPECT_EQ(head.T, "20240320");
    EXPECT_EQ(head.LY, "0"); // made by the generator over there: here a ledger voucher

    // A closed month takes nothing.
    target.Db().Execute("Update SysTab Set MM=4");
    EXPECT_FALSE(PasteVoucher(target.Db(), *source, "03_0003"));
}
