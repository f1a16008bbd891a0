/*
 * Exercises saving, reading, replacing, deleting and reviewing vouchers against a database that
 * each VoucherFile opens, and judges the outcome both by the returned refusal and by counting
 * rows. A voucher is a head row in CerDir, its lines in P0 and, where a test adds them, sub-ledger
 * rows in PM, and the tests hold these three to changing together or not at all. Refused calls are
 * therefore followed by counts showing that the tables stand as before. The logged-in operator is
 * shared state of the fixture: Login decides whether the next call comes from the maker, a
 * reviewer or someone without the right, so the order of logins matters. A replacement also needs
 * the voucher as read beforehand, which is compared with what is stored at that moment.
 */
#include "foundation/fenbounds.h"
#include "ledger/vouchers/flxzrec.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherstore.h"
#include "tests/ledger/voucher_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using ledgertest::Line;
using ledgertest::SourceRefsSpy;
using ledgertest::VoucherFile;

namespace {

// Counts heads of all months, so a head written under a wrong month or number shows up too.
long Heads(VoucherFile& f)
{
    return f.Count("Select Count(*) From CerDir");
}
// Covers the whole of P0, including rows without a voucher number such as opening balances; a test
// that adds those must allow for them or delete them first.
long Lines(VoucherFile& f)
{
    return f.Count("Select Count(*) From P0");
}
// The stored voucher as a window reads it before changing it.
CVoucher Read(VoucherFile& f, const std::string& month, const std::string& number)
{
    CVoucher read;
    // An EXPECT, because ASSERT macros return without a value and cannot stand in a function that
    // returns one. After a failed read the test goes on with whatever the read left in the
    // voucher.
    EXPECT_TRUE(ReadVoucher(*f.db, {month, number}, read)) << month << "_" << number;
    return read;
}

} // namespace

TEST(VoucherRecords, LinesDifferOnlyBeyondAMillionthAndClearedRecordsTakeTheirDefaults)
{
    CVoucherLine a = Line("5501", 1, 100);
    CVoucherLine b = a;
    // Half a millionth is within the tolerance. The next addition brings the gap to 0.0000025,
    // which is over a millionth and makes the lines differ.
    b.MY += 0.0000005;
    EXPECT_EQ(a, b);
    b.MY += 0.000002;
    EXPECT_NE(a, b);
    b = a;
    // Direction has no tolerance: with the amounts equal again, turning 1 into -1 is enough to
    // make the lines differ.
    b.F = -1;
    EXPECT_NE(a, b);
    b.Clear();
    // Zero is neither debit nor credit, so a cleared line must be given a direction before it can
    // be saved; the store refuses 0 with a message of its own.
    EXPECT_EQ(b.F, 0);
    EXPECT_EQ(b.MRY, "");

    CVoucherHead head;
    head.CER = "0001";
    head.MK = "4";
    head.Clear();
    EXPECT_EQ(head, CVoucherHead());
    // A default head is not blank throughout: LY and bz hold "0", and Clear has to bring those
    // values back instead of emptying the fields.
    EXPECT_EQ(head.LY, "0");
    EXPECT_EQ(head.bz, "0");
}

TEST(VoucherStore, AnInsertedVoucherReadsBackWithLinesNumberedInOrderAndAmountsInFen)
{
    VoucherFile f;
    // Rounded to fen, the debit is 100.00 and the credits are 60.00 + 40.01 = 100.01. The voucher
    // is stored all the same: this single insert does not test the balance, while InsertVouchers
    // does.
    CVoucher v = f.Make("03", "0001",
                        {Line("5501", 1, 100.004, "办公用品"), Line("6601", 1, 0.0, "空行"),
                         Line("1002-1", -1, 60.0), Line("1001", -1, 40.005)});
    v.lines[1].NU = 0.00001; // rounds to nothing: left out
    v.head.PN = 2;
    ASSERT_TRUE(f.Insert(v));

    CVoucher read;
    ASSERT_TRUE(ReadVoucher(*f.db, {"03", "0001"}, read));
    EXPECT_EQ(read.head, v.head);
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.lines[0].MRY, "办公用品");
    EXPECT_EQ(read.lines[0].MY, 100.0);
    EXPECT_EQ(read.lines[0].OPNO, "102");
    // Half a fen rounds up, 40.005 to 40.01, whereas the 0.4 fen of 100.004 is dropped and leaves
    // 100.00.
    EXPECT_EQ(read.lines[2].MY, 40.01);
    // Line numbers are given after the empty line has been left out: 1001 was fourth in the
    // voucher but is stored as 3, without a gap.
    EXPECT_EQ(f.Text("Select RN From P0 Where KNO='1001'"), "3");
    EXPECT_EQ(f.Text("Select MK From P0 Where KNO='1001'"), "0");

    // Lines read in line-number order whatever order they were written in.
    f.Run("Update P0 Set RN=9 Where KNO='5501'");
    CVoucherLineArray lines;
    EXPECT_EQ(ReadVoucherLines(*f.db, "03", "0001", lines), 3);
    EXPECT_EQ(lines.back().KNO, "5501");

    CVoucherKey key;
    EXPECT_TRUE(key.FromText("02_0005"));
    EXPECT_EQ(key, (CVoucherKey{"02", "0005"}));
    EXPECT_FALSE(key.FromText("2_0005"));
    // A text that cannot be parsed, here for its one-digit month, empties the key. The earlier
    // 02_0005 does not survive, so a caller that ignores the result holds an empty key and not a
    // stale one.
    EXPECT_EQ(key, CVoucherKey());

    CVoucherHeadArray heads;
    ASSERT_TRUE(f.Insert(f.Balanced("02", "0005")));
    // Two empty keys set no limits, so both vouchers come back. They are ordered by key and not by
    // insertion: 02_0005 was stored last and stands first.
    EXPECT_EQ(ReadVoucherHeads(*f.db, {}, {}, heads), 2);
    EXPECT_EQ(heads.front().Key().Text(), "02_0005");
    heads.clear();
    EXPECT_EQ(ReadVoucherHeadsOfMonth(*f.db, "03", heads), 1);
}

TEST(VoucherStore, AMonthsLinesComeBackInOneReadGroupedByVoucherAsEachReadsAlone)
{
    VoucherFile f;
    // Number 0002 goes in before 0001, so the rows of the month are not written in voucher order.
    ASSERT_TRUE(f.Insert(f.Make("03", "0002", {Line("5501", 1, 10), Line("1001", -1, 10)})));
    ASSERT_TRUE(
        f.Insert(f.Make("03", "0001", {Line("6601", 1, 5), Line("5501", 1, 7), Line("1002-1", -1, 12)})));
    // Same number in another month: if the month were not part of the condition, these two lines
    // would be mixed into those of 03_0001.
    ASSERT_TRUE(f.Insert(f.Balanced("04", "0001")));
    // Line numbers out of writing order: each voucher still reads by number.
    f.Run("Update P0 Set RN=9 Where TT='03' And CER='0001' And KNO='6601'");

    // The result is keyed by voucher number, with the lines of each voucher as its value. It has
    // to match what ReadVoucherLines gives voucher by voucher, so that either way of reading can
    // replace the other.
    const auto linesOf = ReadVoucherLinesOfMonth(*f.db, "03");
    ASSERT_EQ(linesOf.size(), 2u);
    for (const auto& [number, lines] : linesOf) {
        CVoucherLineArray alone;
        ReadVoucherLines(*f.db, "03", number, alone);
        EXPECT_EQ(lines, alone) << number;
    }
    ASSERT_EQ(linesOf.at("0001").size(), 3u);
    // The stored numbers are now 5501 = 2, 1002-1 = 3 and 6601 = 9, which puts the line written
    // first at the end.
    EXPECT_EQ(linesOf.at("0001").front().KNO, "5501");
    EXPECT_EQ(linesOf.at("0001").back().KNO, "6601");
    EXPECT_EQ(linesOf.at("0002").size(), 2u);
    // A month without vouchers yields an empty map, not an error.
    EXPECT_TRUE(ReadVoucherLinesOfMonth(*f.db, "05").empty());
}

TEST(VoucherStore, HeadsWithATakenOrMalformedNumberAreRefusedAndLeaveNothing)
{
    // One attempt to insert a second voucher: the voucher classes defined beforehand, the number
    // and month tried, and the refusal expected.
    struct Case {
        std::vector<const char*> classes;
        const char* number;
        const char* month;
        const char* refusal;
    };
    // Without classes a number has four digits, so 12345 is too long. With class A it is the class
    // letter and three digits: A01 is too short, A0x1 has a letter among the digits, and C001
    // names a class that was not defined. Month 13 is refused by a message of its own, although
    // 0002 is a good number.
    const Case cases[] = {
        {{}, "0001", "03", kVoucherNumberTaken},         {{"A"}, "A01", "03", "凭证号无效，不能存盘！"},
        {{"A"}, "A0x1", "03", "凭证号无效，不能存盘！"}, {{"A", "B"}, "C001", "03", "凭证号无效，不能存盘！"},
        {{}, "12345", "03", "凭证号无效，不能存盘！"},   {{}, "0002", "13", "凭证月份无效，不能存盘！"},
    };
    for (const Case& c : cases) {
        VoucherFile f;
        for (const char* code : c.classes)
            ASSERT_TRUE(InsertVoucherClass(*f.db, {code, "类"}));
        // The voucher already stored must have a number valid under the classes of the case, hence
        // A001 once there are classes and 0001 otherwise.
        ASSERT_TRUE(f.Insert(f.Balanced("03", c.classes.empty() ? "0001" : "A001")));
        CVoucherRefusal refusal;
        EXPECT_FALSE(f.Insert(f.Balanced(c.month, c.number), &refusal)) << c.number;
        EXPECT_EQ(refusal.text, c.refusal) << c.number;
        // One head and two lines belong to the first voucher; anything more would come from the
        // refused one.
        EXPECT_EQ(Heads(f), 1);
        EXPECT_EQ(Lines(f), 2);
    }
}

TEST(VoucherStore, ALineTheStoreCannotWriteIsRefusedByItsNumberBeforeAnythingIsWritten)
{
    VoucherFile f;
    struct Case {
        CVoucherLine bad;
        const char* message;
    };
    // Each limit is just passed or the value is unusable. The summary has 39 characters, yet its
    // Chinese ones take several bytes each, so it is the length in bytes that exceeds 40. The
    // account has 26 digits against 25 allowed, direction 0 is neither side, and NaN is not an
    // amount.
    const Case cases[] = {
        {Line("1001", -1, 10, std::string(21, 'x') + "摘要很长很长很长很长很长很长很长很长"),
         "第2行：摘要超过40个字节！"},
        {Line(std::string(26, '1'), -1, 10), "第2行：会计科目超过25个字节！"},
        {Line("1001", 0, 10), "第2行：借贷方向不明！"},
        {Line("1001", -1, std::nan("")), "第2行：金额或数量不是有效的数！"},
    };
    for (const Case& c : cases) {
        CVoucherRefusal refusal;
        EXPECT_FALSE(f.Insert(f.Make("03", "0001", {Line("5501", 1, 10), c.bad}), &refusal));
        // Message() puts the line number in front of the sentence; the text member, compared in
        // other tests, holds the sentence alone.
        EXPECT_EQ(refusal.Message(), c.message);
        EXPECT_EQ(Heads(f) + Lines(f), 0);
    }
}

TEST(VoucherStore, AFailureInTheMiddleOfASaveLeavesNothingHalfWritten)
{
    VoucherFile f;
    // The caller's step (the sub-ledger's lines) refuses or raises after head and lines are written.
    for (int raise = 0; raise < 2; ++raise) {
        // The step receives the database of the running save and writes a PM row before it fails,
        // so the undo has to cover what the caller wrote as well as the head and lines.
        auto step = [&](vo::db::Database& db, const CVoucherHead& head, const CVoucherLineArray&) {
            f.AddSubLedgerLine(head.TT, head.CER);
            // The table does not exist, so this raises DbError and the return below is not
            // reached.
            if (raise)
                db.Execute("Insert Into NoSuchTable(X) Values(1)");
            return false;
        };
        // The two ways of failing reach the caller differently: a step that returns false makes
        // the save return false, while an exception passes through after the undo.
        if (raise)
            EXPECT_THROW(InsertVoucher(*f.db, f.Balanced("03", "0001"), nullptr, step), vo::db::DbError);
        else
            EXPECT_FALSE(InsertVoucher(*f.db, f.Balanced("03", "0001"), nullptr, step));
        // Counts cannot be negative, so a sum of zero means that CerDir, P0 and PM are each empty.
        EXPECT_EQ(Heads(f) + Lines(f) + f.Count("Select Count(*) From PM"), 0);
    }
    // A voucher with no line to write stores no head.
    CVoucherRefusal refusal;
    // 0.001 yuan is a tenth of a fen and rounds to nothing. Its line is left out, and with no line
    // remaining the save is refused instead of storing a bare head.
    EXPECT_FALSE(f.Insert(f.Make("03", "0001", {Line("5501", 1, 0.001)}), &refusal));
    EXPECT_EQ(refusal.text, "没有有效的分录行！");
    EXPECT_EQ(Heads(f), 0);
}

TEST(VoucherStore, ABatchOfVouchersIsWrittenWholeOrNotAtAll)
{
    VoucherFile f;
    // The third voucher repeats the number of the first. Nothing is stored yet, so the clash lies
    // within the batch itself.
    std::vector<CVoucher> batch{f.Balanced("03", "0001"), f.Balanced("03", "0002"), f.Balanced("03", "0001")};
    CVoucherRefusal refusal;
    int failed = -1;
    EXPECT_FALSE(InsertVouchers(*f.db, batch, &refusal, &failed));
    // The index counts from 0, so 2 is the third voucher; the two good ones ahead of it must be
    // gone as well.
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(refusal.text, kVoucherNumberTaken);
    EXPECT_EQ(Heads(f) + Lines(f), 0);

    batch[2].head.CER = "0003";
    batch[1].lines[1].F = 0;
    EXPECT_FALSE(InsertVouchers(*f.db, batch, &refusal, &failed));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(refusal.Message(), "第2行：借贷方向不明！");
    EXPECT_EQ(Heads(f) + Lines(f), 0);

    batch[1].lines[1].F = -1;
    // The refusal and the index are optional; with the last fault repaired, three vouchers of two
    // lines each go in together.
    ASSERT_TRUE(InsertVouchers(*f.db, batch));
    EXPECT_EQ(Heads(f), 3);
    EXPECT_EQ(Lines(f), 6);
}

TEST(VoucherStore, ABatchMeetsTheNumbersStoredBeforeIt)
{
    VoucherFile f;
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0002")));
    // A number its month holds already, in the batch's second month.
    std::vector<CVoucher> batch{f.Balanced("02", "0002"), f.Balanced("03", "0001"), f.Balanced("03", "0002")};
    CVoucherRefusal refusal;
    int failed = -1;
    EXPECT_FALSE(InsertVouchers(*f.db, batch, &refusal, &failed));
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(refusal.text, kVoucherNumberTaken);
    EXPECT_EQ(Heads(f), 1);
    // A head whose row the file refuses (an operator name too wide) is not
    // written, even where another voucher holds its number, in a batch or alone.
    batch[2].head.CER = "0003";
    // Index 1 now has two faults, a number that 03_0002 holds already and an operator name that
    // does not fit. The answer is the taken number, and the single insert below has to give the
    // same one as the batch.
    batch[1].head.CER = "0002";
    batch[1].head.OPN = "陈大文";
    EXPECT_FALSE(InsertVouchers(*f.db, batch, &refusal, &failed));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(refusal.text, kVoucherNumberTaken);
    // One head and two lines are the voucher stored at the start; the batch has added nothing to
    // them.
    EXPECT_EQ(Heads(f) + Lines(f), 1 + 2);
    EXPECT_FALSE(f.Insert(batch[1], &refusal));
    EXPECT_EQ(refusal.text, kVoucherNumberTaken);
    EXPECT_EQ(Heads(f) + Lines(f), 1 + 2);
    // Both faults have to be removed before the batch can pass: a free number and an empty
    // operator name.
    batch[1].head.CER = "0001";
    batch[1].head.OPN.clear();
    ASSERT_TRUE(InsertVouchers(*f.db, batch));
    // The voucher stored at the start plus the three of the batch.
    EXPECT_EQ(Heads(f), 4);
}

TEST(VoucherStore, EveryVoucherOfABatchMeetsTheChecksOfASave)
{
    // The lines of the faulty voucher and the full message expected, including the line number
    // where the fault belongs to one line.
    struct Case {
        const char* name;
        CVoucherLineArray lines;
        std::string message;
    };
    // Differences are taken in fen: 0.1 + 0.2 - 0.29 is 10 + 20 - 29 = 1 fen, shown as 0.01. The
    // largest amount is 9,999,999,999,999.99, so 1e13 on a single line is one fen too much and is
    // refused with its line number. Lines that are each within the bound can still exceed it in
    // sum, as 9,999,999,999,999.99 + 0.01 does, and then no figure is shown.
    const Case cases[] = {
        {"ten yuan apart", {Line("5501", 1, 100), Line("1001", -1, 90)}, "借-贷=10.00，借贷不平！"},
        {"a fen apart", {Line("5501", 1, 0.1), Line("5501", 1, 0.2), Line("1001", -1, 0.29)},
         "借-贷=0.01，借贷不平！"},
        {"parent account", {Line("5501", 1, 10), Line("1002", -1, 10)}, "第2行：会计科目非最低级！"},
        {"no such account", {Line("9999", 1, 10), Line("1001", -1, 10)}, "第1行：会计科目不存在！"},
        {"too large", {Line("5501", 1, 1e13), Line("1001", -1, 1e13)},
         std::string("第1行：") + kAmountOutOfBounds},
        // Debit less credit is a sum: its exact figure under the bound, the sentence from it on.
        {"a fen under the bound apart",
         {Line("5501", 1, 9999999999999.98), Line("5501", 1, 0.01)},
         "借-贷=9,999,999,999,999.99，借贷不平！"},
        {"the bound apart", {Line("5501", 1, 9999999999999.99), Line("5501", 1, 0.01)}, kSumOutOfBounds},
        {"ten lines at the bound apart", CVoucherLineArray(10, Line("5501", 1, 9999999999999.99)),
         kSumOutOfBounds},
    };
    for (const Case& c : cases) {
        VoucherFile f;
        // A good voucher goes first, so failed must be 1 and the refusal of the second must also
        // keep the first out of the tables.
        const std::vector<CVoucher> batch{f.Balanced("03", "0001"), f.Make("03", "0002", c.lines)};
        CVoucherRefusal refusal;
        int failed = -1;
        EXPECT_FALSE(InsertVouchers(*f.db, batch, &refusal, &failed)) << c.name;
        EXPECT_EQ(failed, 1) << c.name;
        EXPECT_EQ(refusal.Message(), c.message) << c.name;
        EXPECT_EQ(Heads(f) + Lines(f), 0) << c.name;
    }
    // The largest amount there is, on both sides, and a line of nothing on a parent (not written).
    VoucherFile f;
    ASSERT_TRUE(InsertVouchers(*f.db, {f.Make("03", "0001", {Line("5501", 1, 9999999999999.99),
                                                             Line("1002", 1, 0.001),
                                                             Line("1001", -1, 9999999999999.99)})}));
    // Three lines were given and two are stored. The 0.001 on 1002 is dropped before accounts are
    // tested; with a real amount the same account was refused above as a parent.
    EXPECT_EQ(Lines(f), 2);
}

TEST(VoucherStore, ReplacingAVoucherIsOneStepThatAFailureUndoesWhole)
{
    VoucherFile f;
    // The spy is not passed to any call below, yet ReplaceVoucher reaches it: moves records each
    // change of key, and fail makes the move throw.
    SourceRefsSpy refs;
    CVoucher v = f.Balanced("03", "0001");
    v.head.LY = "3"; // made by the generator
    ASSERT_TRUE(f.Insert(v));
    f.AddSubLedgerLine("03", "0001");

    // The caller's step fails after the old voucher was deleted and the new written.
    CVoucher changed = f.Balanced("03", "0002", 250);
    changed.head.LY = "3";
    auto failing = [](vo::db::Database&, const CVoucherHead&, const CVoucherLineArray&) { return false; };
    // The new voucher has another number, so success would leave 03_0002 and a moved reference.
    // The checks below look for the opposite: 03_0001 with its two lines and its PM row, and no
    // move recorded.
    EXPECT_FALSE(ReplaceVoucher(*f.db, Read(f, "03", "0001"), changed, nullptr, failing));
    CVoucher read;
    ASSERT_TRUE(ReadVoucher(*f.db, {"03", "0001"}, read));
    EXPECT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(f.Count("Select Count(*) From PM"), 1);
    EXPECT_TRUE(refs.moves.empty());

    // The generator refuses to move its references: the stored voucher stays.
    refs.fail = true;
    // The exception passes through ReplaceVoucher to the caller. The new voucher must not remain
    // beside the old one, hence the count of one head.
    EXPECT_THROW(ReplaceVoucher(*f.db, Read(f, "03", "0001"), changed), std::runtime_error);
    EXPECT_TRUE(ReadVoucher(*f.db, {"03", "0001"}, read));
    EXPECT_EQ(Heads(f), 1);

    refs.fail = false;
    // The same replacement passes once nothing fails, which shows that the two failed attempts
    // left no trace that would block it.
    ASSERT_TRUE(ReplaceVoucher(*f.db, Read(f, "03", "0001"), changed));
    EXPECT_FALSE(ReadVoucher(*f.db, {"03", "0001"}, read));
    ASSERT_TRUE(ReadVoucher(*f.db, {"03", "0002"}, read));
    EXPECT_EQ(read.lines[0].MY, 250.0);
    // The entry gives the LY value, the old key and the new key. There is exactly one, so the
    // failed attempts recorded none.
    EXPECT_EQ(refs.moves, (std::vector<std::string>{"3:03_0001>03_0002"}));
    // The sub-ledger's rows are the voucher's own: they go with the old voucher.
    EXPECT_EQ(f.Count("Select Count(*) From PM"), 0);

    // Saved without a line to write, the stored voucher is removed.
    ASSERT_TRUE(ReplaceVoucher(*f.db, Read(f, "03", "0002"), f.Make("03", "0002", {})));
    EXPECT_EQ(Heads(f) + Lines(f), 0);
}

TEST(VoucherStore, AReviewedVoucherOrOneOfAnotherMakerIsNotReplacedOrDeleted)
{
    VoucherFile f;
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
    f.AddSubLedgerLine("03", "0001");
    // The voucher was made by 102. For 103 it is locked although nobody has reviewed it yet, and
    // the copy was read just now, so the refusal cannot come from a change in between.
    f.Login("103");
    EXPECT_FALSE(DeleteVoucher(*f.db, "03", "0001", true));
    CVoucherRefusal refusal;
    EXPECT_FALSE(ReplaceVoucher(*f.db, Read(f, "03", "0001"), f.Balanced("03", "0001", 5), &refusal));
    EXPECT_EQ(refusal.text, kStoredVoucherLocked);
    std::string message;
    ASSERT_TRUE(ReviewVoucher(message, *f.db, "03", "0001")) << message;

    // The maker is back, but the review by 103 now locks the voucher for the maker too, with the
    // same refusal.
    f.Login("102");
    EXPECT_FALSE(DeleteVoucher(*f.db, "03", "0001", true));
    EXPECT_FALSE(ReplaceVoucher(*f.db, Read(f, "03", "0001"), f.Balanced("03", "0001", 5), &refusal));
    EXPECT_EQ(refusal.text, kStoredVoucherLocked);
    EXPECT_EQ(Heads(f), 1);
    EXPECT_EQ(Lines(f), 2);
    EXPECT_EQ(f.Count("Select Count(*) From PM"), 1);
    // Both lines still carry the 100 that the voucher was stored with, so neither replacement of 5
    // got through.
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where MY=100"), 2);
}

TEST(VoucherStore, AVoucherChangedDeletedOrRenumberedSinceItWasReadIsNotReplaced)
{
    // A change made between reading and replacing, and the refusal it must lead to.
    struct Case {
        const char* name;
        // What another window or program did to 03_0002 after it was read.
        std::function<void(VoucherFile&)> meanwhile;
        std::string refusal;
    };
    // The refusal depends on what is found under the key now. Different content is reported as
    // changed, even where the old voucher was deleted and a new one took the number. Nothing under
    // the key is reported as deleted, even where the voucher lives on under another number.
    const Case cases[] = {
        {"lines changed",
         [](VoucherFile& f) {
             ASSERT_TRUE(ReplaceVoucher(*f.db, Read(f, "03", "0002"), f.Balanced("03", "0002", 55)));
         },
         kStoredVoucherChanged},
        {"head changed", [](VoucherFile& f) { f.Run("Update CerDir Set PN=3 Where CER='0002'"); },
         kStoredVoucherChanged},
        // Reviewed meanwhile: the refusal a reviewed voucher always gets.
        {"reviewed",
         [](VoucherFile& f) {
             f.Login("103");
             std::string message;
             ASSERT_TRUE(ReviewVoucher(message, *f.db, "03", "0002")) << message;
             // The maker logs in again, so the refusal that follows is due to the review and not
             // to a different operator.
             f.Login("102");
         },
         kStoredVoucherLocked},
        {"deleted", [](VoucherFile& f) { ASSERT_TRUE(DeleteVoucher(*f.db, "03", "0002", true)); },
         kStoredVoucherDeleted},
        {"deleted and its number taken by another",
         [](VoucherFile& f) {
             ASSERT_TRUE(DeleteVoucher(*f.db, "03", "0002", true));
             ASSERT_TRUE(f.Insert(f.Balanced("03", "0002", 70)));
         },
         kStoredVoucherChanged},
        // 03_0001 re-dated into April: the month's last voucher takes its number.
        {"renumbered away",
         [](VoucherFile& f) {
             // Moving 03_0001 to April frees its number. Within the same save FillVacatedNumber
             // gives it to 03_0002 and returns that former key, which the step checks before it
             // accepts the save.
             ASSERT_TRUE(
                 ReplaceVoucher(*f.db, Read(f, "03", "0001"), f.Balanced("04", "0001", 10), nullptr,
                                [](vo::db::Database& db, const CVoucherHead&, const CVoucherLineArray&) {
                                    return FillVacatedNumber(db, {"03", "0001"}) == CVoucherKey{"03", "0002"};
                                }));
         },
         kStoredVoucherDeleted},
    };
    for (const Case& c : cases) {
        VoucherFile f;
        ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
        ASSERT_TRUE(f.Insert(f.Balanced("03", "0002", 200)));
        // The copy has to be read before the change takes place; read afterwards, it would match
        // the stored voucher and the replacement would pass.
        const CVoucher read = Read(f, "03", "0002");
        c.meanwhile(f);
        // Taken after the change and before the refused call, so a difference can come from
        // ReplaceVoucher alone.
        const std::vector<std::string> before = ledgertest::StoredVoucherTexts(*f.db);
        CVoucherRefusal refusal;
        EXPECT_FALSE(ReplaceVoucher(*f.db, read, f.Balanced("03", "0002", 50), &refusal)) << c.name;
        EXPECT_EQ(refusal.text, c.refusal) << c.name;
        EXPECT_EQ(ledgertest::StoredVoucherTexts(*f.db), before) << c.name;
    }

    // Untouched since read, or read again after the change: replaced.
    VoucherFile f;
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0002", 200)));
    ASSERT_TRUE(ReplaceVoucher(*f.db, Read(f, "03", "0002"), f.Balanced("03", "0002", 50)));
    // The first replacement has made the earlier copy outdated, so the voucher is read again for
    // the second.
    ASSERT_TRUE(ReplaceVoucher(*f.db, Read(f, "03", "0002"), f.Balanced("03", "0002", 60)));
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where MY=60"), 2);
    EXPECT_EQ(Lines(f), 2);
}

TEST(VoucherStore, DeletingTakesLinesAndModuleRowsAndClearsReferencesOnRequest)
{
    VoucherFile f;
    f.Run("CREATE TABLE REFT(RTT CHAR(2),RCER CHAR(4))");
    // Names REFT as a table that refers to vouchers, with its month and number columns. The
    // answers of the fixture's links tell a delete which tables to clear.
    f.links->answers["CERDIR_UPDATE_CER"] = {{"REFT", "RTT,RCER"}};
    for (const char* number : {"0001", "0002"}) {
        ASSERT_TRUE(f.Insert(f.Balanced("03", number)));
        f.AddSubLedgerLine("03", number);
        f.Run("Insert Into REFT(RTT,RCER) Values('03',?)", {number});
    }
    // The last argument decides about references: false leaves the REFT row pointing at 0001,
    // while true, used for 0002, empties the number and keeps the row.
    ASSERT_TRUE(DeleteVoucher(*f.db, "03", "0001", false));
    EXPECT_EQ(f.Count("Select Count(*) From REFT Where RCER='0001'"), 1);
    ASSERT_TRUE(DeleteVoucher(*f.db, "03", "0002", true));
    EXPECT_EQ(f.Count("Select Count(*) From REFT Where RCER=''"), 1);
    EXPECT_EQ(Heads(f) + Lines(f) + f.Count("Select Count(*) From PM"), 0);

    // Opening and carried rows have no number, and no delete reaches them.
    f.AddLine("1001", 500, "", "01", 1);
    f.AddLine("1002-1", 700, "    ", "01", 1);
    // An empty number and one of four blanks both match rows that belong to no voucher. The delete
    // returns false for them, or it would remove the balances of the month.
    EXPECT_FALSE(DeleteVoucher(*f.db, "01", "", false));
    EXPECT_FALSE(DeleteVoucher(*f.db, "01", "    ", true));
    EXPECT_EQ(Lines(f), 2);
    // Clears the unnumbered rows so that the count at the end can be zero.
    f.Run("Delete From P0");

    // A key without a head still loses its lines and module rows.
    f.AddLine("5501", 10, "0009", "04", 1);
    f.AddSubLedgerLine("04", "0009");
    // The result is true although CerDir has no such voucher: the leftover rows were removed.
    EXPECT_TRUE(DeleteVoucher(*f.db, "04", "0009", false));
    EXPECT_EQ(Lines(f) + f.Count("Select Count(*) From PM"), 0);
}

TEST(VoucherStore, AModuleTableThatFailsUndoesTheWholeDeleteOrReview)
{
    VoucherFile f;
    f.Run("CREATE TABLE BADT(TT CHAR(2),CER CHAR(4))");
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
    f.AddSubLedgerLine("03", "0001");
    // PM goes first and succeeds; the second table has no such column.
    f.links->answers["CERDIR_DELETE"] = {{"PM", "TT,Cer"}, {"BADT", "TT,Nope"}};
    // The PM row is already deleted when BADT fails over its missing column, so head, lines and PM
    // row must all come back.
    EXPECT_THROW(DeleteVoucher(*f.db, "03", "0001", false), vo::db::DbError);
    EXPECT_EQ(Heads(f), 1);
    EXPECT_EQ(Lines(f), 2);
    EXPECT_EQ(f.Count("Select Count(*) From PM"), 1);

    // For a review the third column named is the one that takes the mark. PM is marked before BADT
    // fails, and that mark has to be undone too.
    f.links->answers["CERDIR_UPDATE_MK"] = {{"PM", "TT,Cer,Mk"}, {"BADT", "TT,CER,Nope"}};
    // The maker may not review, so another operator is needed to get as far as the module tables.
    f.Login("103");
    std::string message;
    EXPECT_THROW(ReviewVoucher(message, *f.db, "03", "0001"), vo::db::DbError);
    EXPECT_EQ(f.Text("Select MK From CerDir"), "0");
    EXPECT_EQ(f.Text("Select OPN From CerDir"), "");
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where MK='4'"), 0);
    EXPECT_EQ(f.Count("Select Count(*) From PM Where Mk='4'"), 0);
}

TEST(VoucherStore, NamesFromModulesThatAreNotPlainNamesAreLeftOut)
{
    VoucherFile f;
    f.Run("CREATE TABLE KEEPT(TT CHAR(2),CER CHAR(4))");
    f.Run("Insert Into KEEPT(TT,CER) Values('03','0001')");
    // These names become part of the SQL text. One table name carries a second statement and one
    // column list carries a condition, and the KEEPT row matches the voucher being deleted, so its
    // survival shows that both entries were passed over whole.
    f.links->answers["CERDIR_DELETE"] = {
        {"KEEPT; Delete From P0", "TT,CER"}, {"KEEPT", "TT,CER Or 1=1"}, {"PM", "TT,Cer"}};
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0002")));
    EXPECT_TRUE(DeleteVoucher(*f.db, "03", "0001", false));
    EXPECT_EQ(f.Count("Select Count(*) From KEEPT"), 1);
    // These are the lines of 0002: the delete took 0001 and nothing else from P0.
    EXPECT_EQ(Lines(f), 2);
    EXPECT_TRUE(IsPlainSqlName("PM"));
    // A plain name may begin with an underscore and may contain digits, but it may not begin with
    // one.
    EXPECT_TRUE(IsPlainSqlName("_t1"));
    EXPECT_FALSE(IsPlainSqlName("1t"));
    EXPECT_FALSE(IsPlainSqlName("PM;"));
    EXPECT_FALSE(IsPlainSqlName(""));
}

TEST(VoucherReview, EachRefusalComesInOrderAndChangesNothing)
{
    const std::string p = "凭证：03_0001\n\t";
    struct Case {
        const char* name;
        const char* reviewer;
        CVoucherLineArray lines;
        std::string message;
    };
    // Several cases have more than one fault, which fixes the order of the checks. The maker's
    // voucher has an unknown account and no credit, yet the maker is named first. Credits of 10
    // and -10 come to 0 and balance with the absent debits, so that voucher passes the balance
    // check and fails for having no debit line.
    const Case cases[] = {
        {"no right",
         "104",
         {Line("5501", 1, 10), Line("1001", -1, 10)},
         p + "您没有复核凭证的权限，不能复核！"},
        {"maker", "102", {Line("9999", 1, 10)}, p + "操作员与复核员相同，不能复核！"},
        {"missing account before empty summary",
         "103",
         {Line("9999", 1, 10), Line("1001", -1, 10, "")},
         p + "科目：9999不存在，不能复核！"},
        {"empty summary",
         "103",
         {Line("5501", 1, 10), Line("1001", -1, 10, "")},
         p + "有空摘要的分录行，不能复核！"},
        {"not lowest",
         "103",
         {Line("1002", 1, 10), Line("1001", -1, 10)},
         p + "科目：1002非最低级，不能复核！"},
        {"a fen apart", "103", {Line("5501", 1, 10.01), Line("1001", -1, 10)}, p + "借贷不平，不能复核！"},
        {"no debit",
         "103",
         {Line("1001", -1, 10), Line("1001", -1, -10)},
         p + "此凭证没有借方分录，不能复核！"},
        {"no credit",
         "103",
         {Line("5501", 1, 10), Line("6601", 1, -10)},
         p + "此凭证没有贷方分录，不能复核！"},
    };
    for (const Case& c : cases) {
        VoucherFile f;
        // The insert accepts unknown accounts, parents, empty summaries and unequal sides, which
        // is how vouchers that a review must refuse get into the tables.
        ASSERT_TRUE(f.Insert(f.Make("03", "0001", c.lines))) << c.name;
        f.Login(c.reviewer);
        std::string message;
        EXPECT_FALSE(ReviewVoucher(message, *f.db, "03", "0001")) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(f.Text("Select MK From CerDir"), "0");
        EXPECT_EQ(f.Count("Select Count(*) From P0 Where MK='4'"), 0);
    }

    VoucherFile f;
    f.Login("103");
    std::string message;
    EXPECT_FALSE(ReviewVoucher(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, p + "不存在！");
    // Stored lines of nothing: written directly, as the store would not.
    f.Run("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
          "Values('20240310','03','0001','102','',0,'0','0','0')");
    EXPECT_FALSE(ReviewVoucher(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, p + "为空凭证，不能复核！");
    // Both lines are debits of nothing, so 0 equals 0 and the balance holds. The message misses
    // the credit and not the debit: a side counts as present by the direction of its lines,
    // whatever their amount.
    f.AddLine("5501", 0, "0001", "03", 1);
    f.AddLine("6601", 0, "0001", "03", 1);
    f.Run("Update P0 Set MK='0'");
    EXPECT_FALSE(ReviewVoucher(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, p + "此凭证没有贷方分录，不能复核！");
}

TEST(VoucherReview, BalanceIsTestedInWholeFen)
{
    VoucherFile f;
    // In fen the debits are 10 + 20 + 123,456,789 = 123,456,819, exactly the credit. Summed as
    // doubles, 0.1 + 0.2 already differs from 0.3.
    ASSERT_TRUE(f.Insert(f.Make("03", "0001",
                                {Line("5501", 1, 0.1), Line("5501", 1, 0.2), Line("6601", 1, 1234567.89),
                                 Line("1001", -1, 1234568.19)})));
    f.Login("103");
    std::string message;
    EXPECT_TRUE(ReviewVoucher(message, *f.db, "03", "0001")) << message;
}

TEST(VoucherReview, AStoredVoucherWhoseTotalsOverflowIsRefusedNotWrapped)
{
    // 110 debit and 110 credit lines of 900,000,000,000,000.00 yuan, written
    // before amounts had a bound: each side's sum exceeds 64-bit fen.
    VoucherFile f;
    f.Run("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
          "Values('20240310','03','0001','102','',0,'0','0','0')");
    // 9e14 yuan are 9e16 fen, and 110 lines make 9.9e18, above the 64-bit limit of about 9.22e18.
    // Both sides are equally large, so sums that wrapped would still look balanced; the overflow
    // itself has to be noticed.
    for (int f1 : {1, -1})
        for (int i = 0; i < 110; ++i)
            f.AddLine(f1 > 0 ? "5501" : "1001", 9e14, "0001", "03", f1);
    f.Run("Update P0 Set MK='0'");
    f.Login("103");
    std::string message;
    EXPECT_FALSE(ReviewVoucher(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, std::string("凭证：03_0001\n\t") + kSumOutOfBounds + "不能复核！");
    EXPECT_EQ(f.Text("Select MK From CerDir"), "0");
}

TEST(VoucherReview, ABrokenEntryTypeRefusesReview)
{
    VoucherFile f;
    CFlxzRec type;
    type.KNO = "0001";
    type.NA = "现金不得直接列支费用";
    type.KNOJ = "5501";
    type.KNOD = "1001";
    // Forbids the pairing of 5501 and 1001 that the voucher below falls under. The insert accepts
    // that voucher, and the type takes effect when it is reviewed.
    type.Use0 = CFlxzRec::kForbidden;
    ASSERT_TRUE(type.Insert(*f.db));
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
    f.Login("103");
    std::string message;
    EXPECT_FALSE(ReviewVoucher(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, "凭证：03_0001不符合：\n(0001)现金不得直接列支费用\n对分录的限制！\n\t不能复核！");
}

TEST(VoucherReview, ReviewAndCancelCarryHeadLinesAndSubLedgerRows)
{
    VoucherFile f;
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
    f.AddSubLedgerLine("03", "0001");
    f.Login("103");
    std::string message;
    ASSERT_TRUE(ReviewVoucher(message, *f.db, "03", "0001")) << message;
    EXPECT_EQ(f.Text("Select MK From CerDir"), "4");
    EXPECT_EQ(f.Text("Select OPN From CerDir"), "103");
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where MK='4'"), 2);
    EXPECT_EQ(f.Text("Select Mk From PM"), "4");
    // A second review is refused even for the reviewer, and the message differs from those about
    // faulty content.
    EXPECT_FALSE(ReviewVoucher(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, "凭证：03_0001\n\t已经被复核！");

    // Cancelling reverses each place the review wrote: the mark in head, lines and PM returns to
    // "0", and the reviewer is emptied from the head.
    ASSERT_TRUE(CancelVoucherReview(message, *f.db, "03", "0001")) << message;
    EXPECT_EQ(f.Text("Select MK From CerDir"), "0");
    EXPECT_EQ(f.Text("Select OPN From CerDir"), "");
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where MK='0'"), 2);
    EXPECT_EQ(f.Text("Select Mk From PM"), "0");
}

TEST(VoucherReview, CancelNeedsTheRightTheReviewerAndAnOpenMonth)
{
    const std::string p = "凭证：03_0001\n\t";
    VoucherFile f;
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0001")));
    std::string message;
    EXPECT_FALSE(CancelVoucherReview(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, p + "没有被复核！不必取消它的复核！");
    EXPECT_FALSE(CancelVoucherReview(message, *f.db, "03", "0002"));
    EXPECT_EQ(message, "凭证：03_0002\n\t不存在！");
    f.Login("103");
    ASSERT_TRUE(ReviewVoucher(message, *f.db, "03", "0001"));

    f.Login("102");
    EXPECT_FALSE(CancelVoucherReview(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, p + "非您复核的凭证，不能取消它的复核！");
    // 104 is not the reviewer either, yet the message speaks of the missing right, so the right is
    // tested before the reviewer.
    f.Login("104");
    EXPECT_FALSE(CancelVoucherReview(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, p + "您没有取消凭证复核的权限，不能取消它的复核！");

    f.Login("103");
    // MM is the last closed month. With 3 the March voucher is closed even to its reviewer, and
    // with 2 the same call passes.
    f.Run("Update SysTab Set MM=3");
    EXPECT_FALSE(CancelVoucherReview(message, *f.db, "03", "0001"));
    EXPECT_EQ(message, p + "已被月结，不能取消它的复核！");
    EXPECT_EQ(f.Text("Select MK From CerDir"), "4");
    f.Run("Update SysTab Set MM=2");
    EXPECT_TRUE(CancelVoucherReview(message, *f.db, "03", "0001")) << message;
}

TEST(VoucherStore, OldLinesTakeTheirMakerAndCashRowsTheFirstOperator)
{
    VoucherFile f;
    f.Run("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
          "Values('20240310','03','0001','103','',0,'0','0','0')");
    // The numbered line can find its maker, 103, through the head. The next row has no number and
    // so no head, and falls back to 102.
    f.AddLine("5501", 10, "0001", "03", 1);
    f.AddLine("1001", 10, "", "01", 1);
    f.Run("Update P0 Set OPNO=''");
    FillEntryOperators(*f.db);
    EXPECT_EQ(f.Text("Select OPNO From P0 Where CER='0001'"), "103");
    EXPECT_EQ(f.Text("Select OPNO From P0 Where CER=''"), "102");

    f.Run("CREATE TABLE PX(T CHAR(8),OPNO CHAR(3))");
    // The operator is Null here, where the P0 rows had an empty text; both count as missing and
    // are filled.
    f.Run("Insert Into PX(T,OPNO) Values('20240101',Null)");
    FillCashEntryOperators(*f.db);
    EXPECT_EQ(f.Text("Select OPNO From PX"), "102");
}
