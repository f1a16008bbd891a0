/*
 * Tests the upkeep of voucher classes and the building of a single voucher for another module. The
 * class tests add, change, delete and paste classes and compare the table and the log notes with
 * what was accepted. The voucher tests follow the path of CMakeVoucher: Open proposes a head, the
 * caller fills in the date fields, CheckHead turns them into head values, and Store writes head
 * and lines. Refusals carry a text and the control concerned, which the tests compare as well.
 */
#include "foundation/fenbounds.h"
#include "ledger/vouchers/makevoucher.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherclassedit.h"
#include "tests/ledger/voucher_fixture.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <gtest/gtest.h>

using ledgertest::Line;
using ledgertest::VoucherFile;

namespace {

using Strings = std::vector<std::string>;

// Drives CVoucherClassEdit as a caller would: Load first, then the typed code and name in place of
// the loaded ones, then Store. The log is a member opened in the directory of the base class,
// which is constructed earlier.
struct ClassSetup : VoucherFile {
    CVoucherClassEdit::Result Add(const std::string& code, const std::string& name)
    {
        CVoucherClassEdit edit(*db, {}, true);
        edit.Load();
        edit.code = code;
        edit.name = name;
        return edit.Store();
    }
    CVoucherClassEdit::Result Change(const std::string& old, const std::string& code, const std::string& name)
    {
        // The edit receives the class with its stored name, and Load must show the old code before
        // the new one replaces it.
        CVoucherClassEdit edit(*db, {old, VoucherClassName(*db, old)}, false);
        edit.Load();
        EXPECT_EQ(edit.code, old);
        edit.code = code;
        edit.name = name;
        return edit.Store();
    }
    Strings Notes()
    {
        // Keeps only the notes logged under 102, in the order of the log, so entries with other
        // codes do not disturb the comparisons.
        Strings notes;
        for (const auto& [code, note] : log.Lines())
            if (code == 102)
                notes.push_back(note);
        return notes;
    }
    admintest::TestLog log{dir.path().string()};
};

} // namespace

TEST(VoucherClassSetup, TheFirstClassChoosesTheLetterCountAndTheOthersFollowIt)
{
    ClassSetup f;
    using R = CVoucherClassEdit::Result;
    CVoucherClassEdit proposal(*f.db, {"A", "收款凭证"}, true);
    proposal.Load();
    EXPECT_EQ(proposal.code, ""); // the chosen class's name is proposed, not its letters
    EXPECT_EQ(proposal.name, "收款凭证");
    // With no class stored, the first one may have up to two letters.
    EXPECT_EQ(proposal.Length(), 2);

    EXPECT_EQ(f.Add("", "现金"), R::NoCode);
    EXPECT_EQ(f.Add("X", ""), R::NoName);
    ASSERT_EQ(f.Add("X", "现金凭证"), R::Stored);
    // The only class may change its letter count while there is no voucher.
    ASSERT_EQ(f.Change("X", "XJ", "现金凭证"), R::Stored);
    // Going back to one letter matters for what follows: the next class must have the length of
    // this one.
    ASSERT_EQ(f.Change("XJ", "X", "现金凭证"), R::Stored);
    CVoucherClassEdit second(*f.db, {}, true);
    second.Load();
    EXPECT_EQ(second.Length(), 1);
    second.code = "YH";
    second.name = "银行凭证";
    // YH has two letters where X sets one, so it is refused for its length and not stored.
    EXPECT_EQ(second.Store(), R::BadLength);
    EXPECT_EQ(second.BadLengthText(), "类别字应为1个字符，请重输!");
    EXPECT_EQ(f.Add("X", "重复"), R::Taken);
    ASSERT_EQ(f.Add("Y", "银行凭证"), R::Stored);
    EXPECT_EQ(f.Change("Y", "Z", "转账凭证"), R::Stored);
    // Five stored results give five notes. The refused attempts above leave none.
    EXPECT_EQ(f.Notes(),
              (Strings{"增加凭证类别：现金凭证(X)", "修改凭证类别：现金凭证(XJ)", "修改凭证类别：现金凭证(X)",
                       "增加凭证类别：银行凭证(Y)", "修改凭证类别：转账凭证(Z)"}));

    // From the first voucher on no class is added; the message is the taken one.
    EXPECT_FALSE(VoucherClassesLocked(*f.db));
    ASSERT_TRUE(f.Insert(f.Balanced("03", "X001")));
    // W is unused and has the right length, so this refusal can come only from the voucher stored
    // just before.
    EXPECT_EQ(f.Add("W", "其他"), R::Taken);
    EXPECT_EQ(f.Count("Select Count(*) From CerCls"), 2);
}

TEST(VoucherClassSetup, AYearFileWithVouchersAndNoClassCannotGetOne)
{
    ClassSetup f;
    // A voucher numbered without class letters locks the classes too.
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
    EXPECT_TRUE(VoucherClassesLocked(*f.db));
    EXPECT_STREQ(kVoucherClassesLockedText, "本年度已有记账凭证，不能再设置凭证类别!");
}

TEST(VoucherClassSetup, DeletingKeepsTheClassesVouchersUseAndLogsTheOthers)
{
    ClassSetup f;
    for (const char* c : {"A", "B", "C"})
        ASSERT_TRUE(InsertVoucherClass(*f.db, {c, "类别"}));
    ASSERT_TRUE(f.Insert(f.Balanced("03", "B001")));
    // A class in use does not stop the run: B is kept and C after it is still deleted.
    const CVoucherClassDeletion result = DeleteVoucherClasses(*f.db, {"A", "B", "C"});
    EXPECT_EQ(result.deleted, (Strings{"A", "C"}));
    EXPECT_EQ(result.inUse, (Strings{"B"}));
    EXPECT_EQ(VoucherClassInUseText("B"), "类别字“B”已存在记账凭证，不能删除！");
    EXPECT_EQ(f.Notes(), (Strings{"删除凭证类别：A C"})); // the log keeps no trailing blank
    EXPECT_EQ(f.Text("Select CNO From CerCls"), "B");
}

TEST(VoucherClassSetup, PastedClassesComeFromTheOtherYearFileWithTheirNames)
{
    ClassSetup f;
    const std::string otherPath = f.dir.file("2023.ykd");
    const auto other = vo::db::Database::Create(otherPath);
    ledgertest::CreateCoreTables(*other, 2023);
    // The second file needs its tables and schema before a class can be inserted.
    CheckLedgerSchema(*other);
    ASSERT_TRUE(InsertVoucherClass(*other, {"A", "收款凭证"}));
    ASSERT_TRUE(InsertVoucherClass(*other, {"B", "付款凭证"}));
    // B exists in both files under different names, so the final list shows whose name survives.
    ASSERT_TRUE(InsertVoucherClass(*f.db, {"B", "本年付款"}));

    // Only the letter count refuses the whole paste: AB has two letters against one here. The
    // taken B is no ground for refusal.
    EXPECT_EQ(VoucherClassPasteRefusal(*f.db, {"AB"}), "类别字长度不相等，不能粘贴！");
    EXPECT_EQ(VoucherClassPasteRefusal(*f.db, {"A", "B"}), "");
    // A text that is no class letters, and a taken code, are passed over.
    EXPECT_EQ(PasteVoucherClasses(*f.db, *other, otherPath, {"A", "B", "a'"}), (Strings{"A"}));
    CCodeNameArray classes;
    ReadVoucherClasses(*f.db, classes);
    EXPECT_EQ(classes, (CCodeNameArray{{"A", "收款凭证"}, {"B", "本年付款"}}));
    EXPECT_EQ(f.Notes(), (Strings{"从" + otherPath + "粘贴凭证类别：A"}));
}

// ------------------------------------------------------------ one voucher for another module

namespace {

// Adds the accounts the built lines use. 1602 gets the child 1602-1, which makes 1602 itself
// unusable on a voucher line. Messages from this setup are cleared so that they do not mix with
// those of a test.
struct MadeVoucher : VoucherFile {
    MadeVoucher()
    {
        EXPECT_TRUE(AddAccount("5602", "管理费用"));
        EXPECT_TRUE(AddAccount("1602", "累计折旧"));
        EXPECT_TRUE(AddAccount("1602-1", "房屋"));
        messages.clear();
    }
    CMakeVoucher Maker(const std::string& y, const std::string& m, const std::string& d,
                       const std::string& attachments = "1")
    {
        CMakeVoucher make(*db, "03");
        // Open fills year, month and day itself, so the values of the caller have to be set after
        // it.
        make.Open();
        make.year = y;
        make.month = m;
        make.day = d;
        make.attachments = attachments;
        return make;
    }
};

} // namespace

TEST(MakeVoucher, TheDateIsCheckedDayFirstAndMustFallInTheBusinessYear)
{
    MadeVoucher f;
    CMakeVoucher open(*f.db, "03");
    open.Open();
    EXPECT_EQ(open.year, "2024");
    EXPECT_EQ(open.month, "03");
    // The day is left empty, and CheckHead refuses an empty day, so the caller has to supply one.
    EXPECT_EQ(open.day, "");
    EXPECT_EQ(open.head.CER, "0001");

    // Each row has one fault and names the control it is reported at. The year 24 is not read as
    // 2024. 1 March 2025 is a real date outside the business year, and it is reported at the day,
    // not at the year.
    const struct {
        const char* y;
        const char* m;
        const char* d;
        const char* attachments;
        int control;
        const char* text;
    } cases[] = {
        {"2024", "2", "30", "1", CMakeVoucher::kDay, "日期不合适！"},
        {"2024", "2", "", "1", CMakeVoucher::kDay, "日期不合适！"},
        {"2024", "13", "1", "1", CMakeVoucher::kMonth, "月份不合适！"},
        {"2024", "", "1", "1", CMakeVoucher::kMonth, "月份不合适！"},
        {"1899", "3", "1", "1", CMakeVoucher::kYear, "年份不合适！"},
        {"24", "3", "1", "1", CMakeVoucher::kYear, "年份不合适！"},
        {"2025", "3", "1", "1", CMakeVoucher::kDay, "时间不在本年度内！"},
        {"2024", "3", "1", "", CMakeVoucher::kAttachments, "未录入附件数！"},
    };
    for (const auto& c : cases) {
        CMakeVoucher make = f.Maker(c.y, c.m, c.d, c.attachments);
        CMakeVoucher::Refusal refusal;
        EXPECT_FALSE(make.CheckHead(refusal)) << c.y << c.m << c.d;
        EXPECT_EQ(refusal.control, c.control) << c.y << c.m << c.d;
        EXPECT_EQ(refusal.text, c.text) << c.y << c.m << c.d;
    }
    CMakeVoucher make = f.Maker("2024", "4", "5", "3");
    CMakeVoucher::Refusal refusal;
    // Passing the check also fills the head: 2024, 4 and 5 become 20240405, and the month field
    // itself is padded to 04.
    ASSERT_TRUE(make.CheckHead(refusal));
    EXPECT_EQ(make.head.T, "20240405");
    EXPECT_EQ(make.head.TT, "04");
    EXPECT_EQ(make.head.PN, 3);
    EXPECT_EQ(make.head.OPP, "102");
    EXPECT_EQ(make.month, "04");
}

TEST(MakeVoucher, LinesOfOneAccountAndSideAreMergedAndDebitsComeFirst)
{
    MadeVoucher f;
    // Four lines become two. The first summary of a merged pair stays, and 60.005 counts as 60.01,
    // which gives 150.01 with the 90. The two sides then differ by one fen and CheckLines still
    // accepts them, so it does not check the balance.
    CVoucherLineArray lines{Line("5602", 1, 100, "折旧一"), Line("1602-1", -1, 60.005),
                            Line("5602", 1, 50, "折旧二"), Line("1602-1", -1, 90)};
    CMakeVoucher::Refusal refusal;
    ASSERT_TRUE(CMakeVoucher::CheckLines(*f.db, lines, refusal));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].KNO, "5602");
    EXPECT_EQ(lines[0].MRY, "折旧一");
    EXPECT_DOUBLE_EQ(lines[0].MY, 150);
    EXPECT_EQ(lines[1].KNO, "1602-1");
    EXPECT_DOUBLE_EQ(lines[1].MY, 150.01); // added in whole fen

    // The debit moves from last to first place, while the credits stay 1001 before 2211.
    CVoucherLineArray ordered{Line("1001", -1, 1), Line("2211", -1, 2), Line("5501", 1, 3)};
    ASSERT_TRUE(CMakeVoucher::CheckLines(*f.db, ordered, refusal));
    EXPECT_EQ(ordered[0].KNO, "5501");
    EXPECT_EQ(ordered[1].KNO, "1001");
    EXPECT_EQ(ordered[2].KNO, "2211");
}

TEST(MakeVoucher, TheChecksOfTheBuiltLinesRefuseWhatCannotBeStored)
{
    MadeVoucher f;
    // An empty account is reported like an unknown one, with nothing between the brackets. In the
    // last row the merged sum reaches 10,000,000,000,000, so the bounds must be checked after
    // merging.
    const struct {
        CVoucherLineArray lines;
        int control;
        const char* text;
    } cases[] = {
        {{Line("5602", 1, 10), Line("1602", -1, 10)}, 0, "会计科目(1602)非最低级！"},
        {{Line("5602", 1, 10), Line("9999", -1, 10)}, 0, "会计科目(9999)不存在！"},
        {{Line("", 1, 10)}, 0, "会计科目()不存在！"},
        {{}, CMakeVoucher::kYear, "未生成有效的会计分录行！"},
        // Two lines of one account and side that merge into no amount.
        {{Line("5602", 1, 9'999'999'999'999.99), Line("5602", 1, 0.01)}, 0, kSumOutOfBounds},
    };
    for (const auto& c : cases) {
        // CheckLines merges and sorts in place, so it works on a copy of the constant row.
        CVoucherLineArray lines = c.lines;
        CMakeVoucher::Refusal refusal;
        EXPECT_FALSE(CMakeVoucher::CheckLines(*f.db, lines, refusal)) << c.text;
        EXPECT_EQ(refusal.text, c.text);
        EXPECT_EQ(refusal.control, c.control) << c.text;
    }
}

TEST(MakeVoucher, AStoredVoucherIsUnreviewedAndARefusedOneLeavesNothing)
{
    MadeVoucher f;
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
    CMakeVoucher make = f.Maker("2024", "3", "31", "2");
    CMakeVoucher::Refusal refusal;
    ASSERT_TRUE(make.CheckHead(refusal));
    // Sets the number stored above to force the collision.
    make.head.CER = "0001";
    make.lines = {Line("5602", 1, 150), Line("1602-1", -1, 150)};
    EXPECT_FALSE(make.Store(refusal));
    EXPECT_EQ(refusal.text, "该凭证号已存在，不能存盘！");
    EXPECT_EQ(refusal.control, CMakeVoucher::kNumber);
    // 最大号: the next number of the typed number's class in the typed month.
    make.ProposeLargestNumber();
    EXPECT_EQ(make.head.CER, "0002");

    // 0.004 rounds to zero fen, which leaves no line to store and no head either.
    make.lines = {Line("5602", 1, 0.004), Line("1602-1", -1, 0)};
    EXPECT_FALSE(make.Store(refusal));
    EXPECT_EQ(refusal.text, "没有生成有效的分录行！");
    EXPECT_EQ(f.Count("Select Count(*) From CerDir Where CER='0002'"), 0);

    // The caller's step runs in the same transaction: a refusal undoes all.
    make.lines = {Line("5602", 1, 150), Line("1602-1", -1, 150)};
    // Stands for a step of the calling module that fails.
    const auto refuse = [](vo::db::Database&, const CVoucherHead&, const CVoucherLineArray&) {
        return false;
    };
    EXPECT_FALSE(make.Store(refusal, refuse));
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where CER='0002'"), 0);

    // The undone attempt left 0002 free, so the same maker can store under it.
    ASSERT_TRUE(make.Store(refusal));
    // Success fills the refusal as well, marked as information. Callers must go by the return
    // value, not by an empty text.
    EXPECT_EQ(refusal.text, "凭证生成完毕！");
    EXPECT_TRUE(refusal.information);
    EXPECT_EQ(f.Text("Select MK From CerDir Where TT='03' And CER='0002'"), "0");
    EXPECT_EQ(f.Text("Select PN From CerDir Where TT='03' And CER='0002'"), "2");
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where TT='03' And CER='0002'"), 2);

    // A closed month takes no voucher.
    f.Run("Update SysTab Set MM=3");
    // An unused number rules out the refusal for a taken one. The head passed CheckHead while
    // March was open, so Store has to look at the closed month itself.
    make.head.CER = "0003";
    EXPECT_FALSE(make.Store(refusal));
    EXPECT_EQ(refusal.text, "本月已作月结，不能再作凭证！");
    EXPECT_EQ(refusal.control, CMakeVoucher::kDay);
}
