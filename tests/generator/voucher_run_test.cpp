/*
 * Runs StartInventoryVoucherRun on a year file with a linked data set, using a fake picker in
 * place of the dialogs, and compares the voucher lines it makes. RunKind is the common path: it
 * stores the kind in use, sets the picker's answer, runs, and returns the lines as text or the
 * single word "cancelled". Other tests build a CInventoryVoucherRun directly to reach line
 * compacting and the choice of month. What passes between run and picker is checked through the
 * values FakePicker records.
 */
#include "admin/paramtable.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "fuzz/linkedruninput.h"
#include "generator/inventoryvoucherrun.h"
#include "tests/generator/generator_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

using gentest::GeneratorFile;

namespace {

// Answers the pickers with what the test set; records what they were given.
struct FakePicker : IInventoryPicker {
    // The state goes both ways. It is recorded before it is overwritten, so seenState shows what
    // the run offered and answerState what it gets back. A cancelled pick leaves it untouched.
    bool PickDocuments(int type, const CPickerEntry& entry, std::vector<std::string>& state, vo::db::Database&,
                       std::string& result) override
    {
        seenType = type;
        seenTitle = entry.title;
        seenState = state;
        if (cancel)
            return false;
        if (!answerState.empty())
            state = answerState;
        result = picked;
        return true;
    }
    bool PickSettlements(int kind, const CPickerEntry& entry, std::vector<std::string>& state,
                         vo::db::Database& linked, std::string& result) override
    {
        // Settlements share the recording above, so seenType holds the kind here and the document
        // type for documents.
        return PickDocuments(kind, entry, state, linked, result);
    }
    bool PickCostSheet(int lastMonth, int kind, const CPickerEntry& entry, vo::db::Database&, int& m) override
    {
        seenLast = lastMonth;
        seenType = kind;
        seenTitle = entry.title;
        // The month is set even on cancel; the return value alone says whether it counts.
        m = month;
        return !cancel;
    }
    bool cancel = false;
    std::string picked;
    int month = 1;
    std::vector<std::string> answerState;
    // -1 is neither a type nor a month the run offers, so a value still at -1 shows that the
    // picker was not asked.
    int seenType = -1, seenLast = -1;
    std::string seenTitle;
    std::vector<std::string> seenState;
};

// "account direction fen" of each line, in order.
std::vector<std::string> Lines(const CVoucherLineArray& lines)
{
    std::vector<std::string> out;
    // Amounts are written as whole fen to compare them exactly: a debit of 1500.00 on 1401 reads
    // "1401 D 150000" followed by its summary.
    for (const CVoucherLine& l : lines)
        out.push_back(l.KNO + (l.F > 0 ? " D " : " C ") + std::to_string(ToFen(l.MY)) + " " + l.MRY);
    return out;
}

struct RunCase {
    int kind;
    std::string picked; // documents or sheets; empty for a cost month of 01
    std::vector<std::pair<int, std::string>> options;
    std::vector<std::string> expected;
};

std::vector<std::string> RunKind(GeneratorFile& f, int kind, const std::string& picked, FakePicker& picker)
{
    // The old setting is removed before the new one goes in, so one file can be run several times,
    // also with another kind, and holds a single row for it.
    f.Run("Delete From SysCsTab Where Cs=9131");
    f.Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'',?)", {std::to_string(kind)});
    picker.picked = picked;
    CGeneratedVoucher out;
    // A refused run also returns "cancelled", so tests that care about the reason look at the
    // messages too.
    if (!StartInventoryVoucherRun(*f.db, picker, out))
        return {"cancelled"};
    EXPECT_EQ(out.kind, kind);
    // With nothing picked the source is a cost month, and the expected "01" fits only a picker
    // whose month is 1.
    EXPECT_EQ(out.sources, picked.empty() ? "01" : picked);
    return Lines(out.lines);
}

} // namespace

// The second purchase case shows how options change the result: the tax of 299.00 gets its own
// line on 2221-1 and the payable rises from 2300.00 to 2599.00. In the kind 2 case, 100.00 moved
// in stands against 80.00 moved out and 20.00 of price difference.
TEST(GenerationRun, EachKindFollowsItsEntryRulesAndOptions)
{
    const RunCase cases[] = {
        {0, "000001000002", {}, {"1401 D 150000 购进", "1402 D 80000 购进", "2202 C 230000 应付购货款"}},
        {0,
         "000001000002",
         {{2, "0"}, {7, "1"}},
         {"1401 D 150000 购进", "1402 D 80000 购进", "2221-1 D 29900 进项税", "2202 C 259900 应付购货款"}},
        // Kept as the rules give it: the payable without the tax does not balance.
        {0, "000001", {{2, "0"}, {7, "0"}}, {"1401 D 150000 购进", "2221-1 D 19500 进项税", "2202 C 150000 应付购货款"}},
        {5, "000001", {}, {"1401 D 10000 处理存货损溢", "1401 C 4000 处理存货损溢"}},
        {6, "000001", {}, {"1122 D 30000 应收销货款", "6001 C 30000 销售收入"}},
        {6,
         "000001",
         {{3, "0"}, {6, "1"}},
         {"1122 D 33900 应收销货款", "6001 C 30000 销售收入", "2221-2 C 3900 销项税"}},
        {1, "", {}, {"6401 D 20000 销售成本", "1401 C 20000 销售成本"}},
        {2, "", {}, {"1406 D 10000 内部调拨转入", "1402 C 8000 内部调拨转出", "1407 C 2000 进销差价"}},
        {3, "", {}, {"6602 D 6000 领用存货成本", "1401 C 6000 领用存货成本"}},
        {4, "", {}, {"1402 D 5000 移库存货成本", "1402 C 5000 移库存货成本"}},
        {7, "000001", {}, {"2202 D 169500 付货款", "1002 C 169500 付货款"}},
        {8, "000001", {}, {"1002 D 33900 收货款", "1122 C 33900 收货款"}},
    };
    for (const RunCase& c : cases) {
        genfix::LinkedSet set = genfix::SampleSet(2024);
        set.options = c.options;
        // A new file for each case keeps options and links from carrying over to the next.
        GeneratorFile f(c.kind, set);
        FakePicker picker;
        EXPECT_EQ(RunKind(f, c.kind, c.picked, picker), c.expected) << "kind " << c.kind;
    }
}

TEST(GenerationRun, ALineGoesToItsFirstMatchingLinkInAccountOrder)
{
    GeneratorFile f;
    f.Run("Delete From PzMakerKno Where Rn=0");
    // The link for 1401 has no conditions and comes first by account, so it takes both lines,
    // 1000.00 and 500.00, and the narrower link for 1402 gets nothing. Were a line given to each
    // link it matches, the goods would be counted twice.
    f.Run("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,0,'1401','','','','','')");
    f.Run("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,0,'1402','','01','','','')");
    FakePicker picker;
    EXPECT_EQ(RunKind(f, 0, "000001", picker),
              (std::vector<std::string>{"1401 D 150000 购进", "2202 C 150000 应付购货款"}));
    // Without a link for the partner the credit is missing; an amount under a fen is dropped.
    f.Run("Delete From PzMakerKno Where Rn=6");
    f.RunLinked("Update P3 Set My=0.004 Where Yw='0' And GNo='000001' And Rn=2");
    EXPECT_EQ(RunKind(f, 0, "000001", picker), (std::vector<std::string>{"1401 D 100000 购进"}));
}

TEST(GenerationRun, TheLinkedSetsAmountsAreSummedExactlyOrTheRunIsRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Two limits are tested apart: this message is for a single amount out of range, the next for
    // a total that leaves the range although its parts are within it.
    const std::string amount = "金额超出范围（绝对值须小于10,000,000,000,000.00）！";
    const std::string sum = "金额合计超出范围！";
    using Texts = std::vector<std::string>;
    // Two amounts of 5e12 pass one by one, but their sum of 1e13 reaches the exclusive bound and
    // is refused as a sum. Two of 1e300 already fail as single amounts, so they give the other
    // message.
    const struct {
        const char* name;
        int kind;
        double first, second; // the two lines of purchase 000001, or the first figure the kind reads
        Texts lines;          // empty when refused
        std::string message;
    } cases[] = {
        {"largest amount", 0, 9999999999999.99, 0,
         {"1401 D 999999999999999 购进", "2202 C 999999999999999 应付购货款"}, ""},
        {"two of 5e12", 0, 5e12, 5e12, {}, sum},
        {"1e17", 0, 1e17, 0, {}, amount},
        {"two of 1e300", 0, 1e300, 1e300, {}, amount},
        {"minus zero", 0, -0.0, 0, {}, ""},
        {"not a number (kept as nothing)", 0, std::nan(""), 1, {"1401 D 100 购进", "2202 C 100 应付购货款"}, ""},
        {"infinity", 0, inf, 1, {}, amount},
        {"settlement of infinity", 7, -inf, 0, {}, amount},
        {"settlement of 1e17", 7, 1e17, 0, {}, amount},
        {"cost sheet of 1e300", 1, 1e300, 0, {}, amount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        genfix::LinkedSet set = genfix::SampleSet(2024);
        if (c.kind == 0) {
            set.docs[0].lines[0].my = c.first;
            set.docs[0].lines[1].my = c.second;
        } else if (c.kind == 7) {
            set.settles[0].lines[0].my = c.first;
        } else {
            set.docs[2].lines[0].my = c.first; // the sale whose cost the sheet of January holds
        }
        GeneratorFile f(c.kind, set);
        FakePicker picker;
        // Kind 1 takes its figures from the cost sheet of a month, so it is run with nothing
        // picked; the others name source 000001.
        const Texts made = RunKind(f, c.kind, c.kind == 1 ? "" : "000001", picker);
        // No message means that the run went through, even without lines: for minus zero the
        // result is an empty list, which differs from "cancelled".
        if (c.message.empty()) {
            EXPECT_EQ(made, c.lines);
            EXPECT_TRUE(f.messages.empty());
        } else {
            // One bad amount stops the whole run, with exactly one message and no partial voucher.
            EXPECT_EQ(made, Texts{"cancelled"});
            EXPECT_EQ(f.messages, Texts{c.message});
        }
    }
}

TEST(GenerationRun, EveryKeptFuzzInputMakesLinesWithinTheBoundOrNothing)
{
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(vo::test::FuzzInputs("linked_run"))) {
        SCOPED_TRACE(entry.path().filename().string());
        ++inputs;
        const linkedrun::Input input =
            linkedrun::ReadInput(vo::test::ReadFuzzInput("linked_run", entry.path().filename().string()));
        GeneratorFile f(input.kind, input.set);
        FakePicker picker;
        // Gives the document type to pick from for each kind, by index, so a kind must lie between
        // 0 and 8. Kinds 1 and 6 both read type 1. For 7 and 8 the last argument below asks for
        // settlement sheets instead.
        constexpr int kDocTypes[] = {0, 1, 2, 3, 4, 5, 1, 0, 1};
        picker.picked = linkedrun::Numbers(input.set, kDocTypes[input.kind], input.kind >= 7);
        CGeneratedVoucher out;
        if (!StartInventoryVoucherRun(*f.db, picker, out)) {
            // A run that fails must not hand back the lines it had made so far.
            EXPECT_TRUE(out.lines.empty());
            continue;
        }
        for (const CVoucherLine& line : out.lines)
            EXPECT_TRUE(IsAmountInBounds(line.MY)) << line.KNO << " " << line.MY;
    }
    // Without a minimum the test would also pass on an empty directory, having run nothing.
    EXPECT_GE(inputs, 5u);
}

TEST(GenerationRun, CompactingDropsEmptyLinesAndMergesAccountAndSide)
{
    GeneratorFile f;
    CVoucherGenerator& g = f.generator;
    // StartInventoryVoucherRun is bypassed here, so the kind has to be set by hand before the run
    // is built.
    g.m_nKindInUse = 0;
    auto linked = f.Linked();
    FakePicker picker;
    CInventoryVoucherRun run(g, *linked, picker);
    const auto line = [](const char* account, int f, double my, const char* summary) {
        return ledgertest::Line(account, f, my, summary);
    };
    // The first line is dropped as empty before merging, so the merged debit takes its summary
    // from "b": 10 + 2.5 gives 1250 fen. The credit of 3 on the same account stays a line of its
    // own, and the lines keep the order in which account and side first appear.
    run.m_lines = {line("1401", 1, 0.000005, "a"), line("1401", 1, 10, "b"), line("2202", -1, 10, "c"),
                   line("1401", -1, 3, "d"),       line("1401", 1, 2.5, "e")};
    run.CompactLines();
    EXPECT_EQ(Lines(run.m_lines), (std::vector<std::string>{"1401 D 1250 b", "2202 C 1000 c", "1401 C 300 d"}));
}

TEST(GenerationRun, ACancelledPickInsertsNothingAndKeepsTheState)
{
    GeneratorFile f;
    FakePicker picker;
    picker.cancel = true;
    EXPECT_EQ(RunKind(f, 0, "000001", picker), std::vector<std::string>{"cancelled"});
    // The picker state is stored under 9000 only once a pick is confirmed, so a cancelled one
    // leaves no row behind.
    EXPECT_EQ(f.Count("Select Count(*) From SysCsTab Where Cs=9000"), 0);
    EXPECT_EQ(RunKind(f, 2, "", picker), std::vector<std::string>{"cancelled"});
}

TEST(GenerationRun, PickerStateIsKeptInTheYearFileAndResetWhenMalformed)
{
    GeneratorFile f;
    const CParamTable params(f.db.get());
    // A document state has seven entries, so this stored list of six does not fit, and the picker
    // must still be given seven.
    params.InsertSubRows(9000, 150, 0, {"000002", "03", "", "", "", "0"}, f.db.get()); // 6 entries
    FakePicker picker;
    picker.answerState = {"000002", "05", "102", "", "01", "1", "2"};
    const std::string linkedBefore = f.LinkedText("Select Count(*) From SysCsTab");
    ASSERT_NE(RunKind(f, 0, "000001", picker), std::vector<std::string>{"cancelled"});
    ASSERT_EQ(picker.seenState.size(), 7u);
    EXPECT_EQ(picker.seenState[0], "000002");
    EXPECT_EQ(picker.seenState[5], "0");
    EXPECT_EQ(picker.seenTitle, "购货单");
    std::vector<std::string> stored;
    params.ReadSubRows(9000, 150, 0, stored);
    // The picker's answer replaces the six stored entries as a whole, seventh entry included.
    EXPECT_EQ(stored, picker.answerState);
    EXPECT_EQ(f.LinkedText("Select Count(*) From SysCsTab"), linkedBefore); // the run writes nothing there
}

TEST(GenerationRun, MonthOfADateInTheLinkedCalendarAndThePickersDefault)
{
    GeneratorFile f;
    f.generator.m_nKindInUse = 0;
    auto linked = f.Linked();
    FakePicker picker;
    CInventoryVoucherRun run(f.generator, *linked, picker);
    // Dates outside the year do not fail but fall on the months next to it: the last day of 2023
    // gives 0 and the first of 2025 gives 13. Callers must therefore expect values beyond 1 to 12.
    const struct {
        const char* date;
        int month;
    } dates[] = {{"20231231", 0}, {"20240101", 1}, {"20240315", 3}, {"20241201", 12},
                 {"20241231", 12}, {"20250101", 13}};
    for (const auto& d : dates)
        EXPECT_EQ(run.MonthOfDate(d.date), d.month) << d.date;
    const struct {
        int month, day;
        const char* expected;
    } defaults[] = {{1, 15, "01"}, {3, 15, "03"}, {12, 31, "12"}};
    for (const auto& d : defaults) {
        // Today's date is held in members of the run, so the test can set it and does not depend
        // on the clock. The month comes back as two digits, 3 as "03".
        run.m_nTodayMonth = d.month;
        run.m_nTodayDay = d.day;
        EXPECT_EQ(run.DefaultMonth(), d.expected);
    }
}

TEST(GenerationRun, APickerWithNothingRememberedOpensOnAMonthThatHasSources)
{
    // The sample's documents and sheets are all of January, whatever today is.
    for (int kind : {0, 7}) {
        GeneratorFile f(kind);
        FakePicker picker;
        ASSERT_NE(RunKind(f, kind, "000001", picker), std::vector<std::string>{"cancelled"});
        // The two states differ in length, seven entries for documents and five for settlement
        // sheets, but both keep the month at index 1.
        ASSERT_EQ(picker.seenState.size(), kind == 0 ? 7u : 5u);
        EXPECT_EQ(picker.seenState[1], "01") << kind;
    }
    GeneratorFile f;
    f.generator.m_nKindInUse = 0;
    auto linked = f.Linked();
    FakePicker picker;
    CInventoryVoucherRun run(f.generator, *linked, picker);
    run.m_nDocType = 0;
    run.m_nTodayDay = 15;
    // The cases share one file and build on each other, so their order matters. With only January
    // present, March opens on 01; an added May purchase makes it 05, the latest month with
    // sources; an added March purchase makes it 03, as today's month wins once it has sources. In
    // January the answer is 01 although later months exist.
    const struct {
        int today;
        const char* added; // a purchase of that month
        const char* expected;
    } cases[] = {{3, "", "01"}, {3, "05", "05"}, {3, "03", "03"}, {1, "", "01"}};
    for (const auto& c : cases) {
        // Sources are added under Yw '0', the document type set on the run above; the month also
        // makes the number, so "05" becomes document 000005.
        if (*c.added)
            f.RunLinked("Insert Into GdDir(Yw,GNo,PTT) Values('0',?,?)",
                        {std::string("0000") + c.added, std::string(c.added)});
        run.m_nTodayMonth = c.today;
        EXPECT_EQ(run.OpeningMonth("GdDir", "PTT"), c.expected) << c.today << " " << c.added;
    }
}

TEST(GenerationRun, TheCostSheetPathOffersTheLatestMonthAndNeedsRowsOfTheKind)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    set.costSheets = {{"01", ""}, {"02", ""}};
    GeneratorFile f(2, set);
    FakePicker picker;
    // February has a cost sheet but no rows of kind 2, so the month is offered and accepted, and
    // the run ends only afterwards, with the message.
    picker.month = 2;
    EXPECT_EQ(RunKind(f, 2, "", picker), std::vector<std::string>{"cancelled"});
    EXPECT_EQ(picker.seenLast, 2);
    EXPECT_EQ(picker.seenType, 2);
    EXPECT_EQ(picker.seenTitle, "出库成本计算表");
    EXPECT_EQ(f.messages, std::vector<std::string>{"本月无此类存货单据!"});

    // No cost sheet at all: month 0 is offered; a month past 12 ends the run unasked.
    f.RunLinked("Delete From SysCsTab Where Cs=6");
    picker.month = 1;
    // January has rows of kind 2, so the run succeeds although no cost sheet is left to offer.
    EXPECT_NE(RunKind(f, 2, "", picker), std::vector<std::string>{"cancelled"});
    EXPECT_EQ(picker.seenLast, 0);
    f.RunLinked("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,13,'','102')");
    // Cleared because the previous run left 0 here; still finding -1 afterwards proves that the
    // picker was never opened.
    picker.seenLast = -1;
    EXPECT_EQ(RunKind(f, 2, "", picker), std::vector<std::string>{"cancelled"});
    EXPECT_EQ(picker.seenLast, -1);
}
