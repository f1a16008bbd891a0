/*
 * Drives the setup of entry templates, their lines and entry types through the objects behind the
 * edit dialogs and through the functions that delete, paste and check rows. An edit is loaded
 * first, which fills in proposals, then its fields are overwritten and Store answers with a result
 * code. The fixture signs in an operator with both rights; tests of refusal switch to operator 103
 * midway. Results are read back with SQL and from a log kept by the fixture, and a second year
 * file serves as the source of pastes.
 */
#include "ledger/vouchers/entrytemplateedit.h"
#include "ledger/vouchers/entrytypeedit.h"
#include "tests/ledger/voucher_fixture.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <gtest/gtest.h>

using ledgertest::Line;
using ledgertest::VoucherFile;

namespace {

using Strings = std::vector<std::string>;

// Operator 102 holds the rights to set up entry templates (0122) and entry
// types (0132); 103 holds neither.
struct TemplateSetup : VoucherFile {
    // The rights are written before the login, so operator 102 signs in with them already in
    // place.
    TemplateSetup()
    {
        for (const char* right : {"0122", "0132"})
            Run("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)", {std::string(right)});
        Login("102");
    }
    CTemplateEdit::Result AddTemplate(const std::string& number, const std::string& name, int flag = 0)
    {
        CTemplateEdit edit(*db, {}, true);
        // Load fills in the proposals, so it has to come before the assignments, which would
        // otherwise be overwritten. The last constructor argument is true for adding and false for
        // changing.
        edit.Load();
        edit.number = number;
        edit.name = name;
        edit.flag = flag;
        return edit.Store();
    }
    CTemplateEntryEdit::Result AddLine(const std::string& number, const std::string& line,
                                       const std::string& account, bool debit, const std::string& amount)
    {
        CTemplateEntryEdit edit(*db, number, {}, true);
        edit.Load();
        edit.lineNumber = line;
        edit.summary = "\"摘要\"";
        edit.account = account;
        edit.debit = debit;
        edit.amountFormula = amount;
        return edit.Store();
    }
    // Returns the notes logged under one code, in log order. Comparing the full list also shows
    // that refused actions left no note.
    Strings Notes(int code)
    {
        Strings notes;
        for (const auto& [c, note] : log.Lines())
            if (c == code)
                notes.push_back(note);
        return notes;
    }
    // Collects the first column of the result as text. Callers that expect several rows sort them
    // in the SQL, since the order is otherwise not fixed.
    Strings Column(const std::string& sql)
    {
        Strings rows;
        for (auto rs = db->Query(sql); !rs.IsEOF(); rs.MoveNext())
            rows.push_back(rs.GetText(0));
        return rows;
    }
    // A year file of 2023 with template 5 (two lines) and entry types, as a paste source.
    std::unique_ptr<vo::db::Database> OtherYear()
    {
        // The source has template 5, a number some tests also use in their own file. Its second
        // line carries the formula 1:p-dp, unlike the fixed 100 of the local lines, so a pasted
        // line can be told from a local one.
        auto other = vo::db::Database::Create(otherPath);
        ledgertest::CreateCoreTables(*other, 2023);
        CheckLedgerSchema(*other);
        other->Execute("Insert Into AutDir(N,NA,bz) Values(5,'计提折旧','1')");
        other->Execute(
            "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(5,1,'\"折旧\"','5501',1,'100','')");
        other->Execute(
            "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(5,2,'\"折旧\"','1001',-1,'1:p-dp','')");
        return other;
    }
    std::string otherPath = dir.file("2023.ykd");
    // Members are initialized before the constructor body runs, so the log is in place when the
    // fixture signs in.
    admintest::TestLog log{dir.path().string()};
};

} // namespace

TEST(TemplateSetup, ATemplateAndItsLinesAreAddedWithTheirProposalsAndChecks)
{
    TemplateSetup f;
    using R = CTemplateEdit::Result;
    CTemplateEdit first(*f.db, {"", "工资", 3}, true);
    first.Load();
    // In an empty file the proposed number is 1, whatever template was chosen.
    EXPECT_EQ(first.number, "1");
    EXPECT_EQ(first.name, "工资"); // the chosen template's name and flag are proposed
    EXPECT_EQ(first.flag, 3);

    // An empty number and 0 are refused alike.
    EXPECT_EQ(f.AddTemplate("", "工资"), R::NoNumber);
    EXPECT_EQ(f.AddTemplate("0", "工资"), R::NoNumber);
    EXPECT_EQ(f.AddTemplate("1", ""), R::NoName);
    ASSERT_EQ(f.AddTemplate("1", "工资", 12), R::Stored); // a flag outside 0 to 9 is 0
    EXPECT_EQ(f.Text("Select bz From AutDir Where N=1"), "0");
    EXPECT_EQ(f.AddTemplate("1", "重复"), R::Taken);
    ASSERT_EQ(f.AddTemplate("998", "年末"), R::Stored);
    CTemplateEdit last(*f.db, {}, true);
    last.Load();
    // The proposal is the highest number plus one, 998 + 1, although 2 to 997 are free.
    EXPECT_EQ(last.number, "999");

    using L = CTemplateEntryEdit::Result;
    CTemplateEntryEdit line(*f.db, "1", {}, true);
    line.Load();
    EXPECT_EQ(line.lineNumber, "1");
    EXPECT_TRUE(line.debit);
    EXPECT_EQ(f.AddLine("1", "1", "", true, "100"), L::NoAccount);
    EXPECT_EQ(f.AddLine("1", "1", "5501", true, ""), L::NoFormula);
    EXPECT_EQ(f.AddLine("1", "", "5501", true, "100"), L::NoLineNumber);
    ASSERT_EQ(f.AddLine("1", "1", "5501", true, "100"), L::Stored);
    EXPECT_EQ(f.AddLine("1", "1", "1001", false, "1:p-dp"), L::Taken);
    ASSERT_EQ(f.AddLine("1", "2", "1001", false, "1:p-dp"), L::Stored);
    CAutCerArray lines;
    ASSERT_EQ(LoadTemplateEntries("1", lines, *f.db), 2);
    // The debit flag is stored as a direction: true as 1, false as -1.
    EXPECT_EQ(lines[1].F, -1);
    EXPECT_EQ(lines[1].FML, "1:p-dp");

    // Changing the number takes the lines along.
    CTemplateEdit change(*f.db, {"1", "工资", 0}, false);
    change.Load();
    change.number = "2";
    ASSERT_EQ(change.Store(), R::Stored);
    EXPECT_EQ(f.Column("Select N From AutCer Order By RN"), (Strings{"2", "2"}));
    // Five notes for five successful stores: two templates, two lines and one change. The refused
    // attempts above add none, and the lines that moved along with the number are not logged
    // separately.
    EXPECT_EQ(f.Notes(103), (Strings{"增加凭证分录模板", "增加凭证分录模板", "增加凭证分录模板记录",
                                     "增加凭证分录模板记录", "修改凭证分录模板"}));
}

TEST(TemplateSetup, WithoutTheRightNoTemplateOrLineChanges)
{
    TemplateSetup f;
    ASSERT_EQ(f.AddTemplate("1", "工资"), CTemplateEdit::Result::Stored);
    ASSERT_EQ(f.AddLine("1", "1", "5501", true, "100"), CTemplateEntryEdit::Result::Stored);
    f.Login("103");
    EXPECT_FALSE(MayEditEntryTemplates());
    EXPECT_EQ(f.AddTemplate("2", "奖金"), CTemplateEdit::Result::NoRight);
    EXPECT_EQ(f.AddLine("1", "2", "5501", true, "100"), CTemplateEntryEdit::Result::NoRight);
    // Deleting and pasting lines need the right as much as the buttons do.
    DeleteTemplateEntries(*f.db, "1", {"1"});
    const auto other = f.OtherYear();
    PasteTemplateEntries(*f.db, "1", *other, f.otherPath, "5", {"2"});
    DeleteTemplates(*f.db, {"1"});
    PasteTemplates(*f.db, *other, f.otherPath, {"5"});
    EXPECT_EQ(f.Column("Select RN From AutCer"), (Strings{"1"}));
    EXPECT_EQ(f.Column("Select N From AutDir"), (Strings{"1"}));
}

TEST(TemplateSetup, TemplatesAndLinesAreDeletedAndPastedWithTheirLogLines)
{
    TemplateSetup f;
    ASSERT_EQ(f.AddTemplate("1", "工资"), CTemplateEdit::Result::Stored);
    ASSERT_EQ(f.AddTemplate("5", "本年折旧"), CTemplateEdit::Result::Stored);
    ASSERT_EQ(f.AddLine("1", "1", "5501", true, "100"), CTemplateEntryEdit::Result::Stored);
    ASSERT_EQ(f.AddLine("1", "2", "1001", false, "100"), CTemplateEntryEdit::Result::Stored);
    const auto other = f.OtherYear();

    // A number taken here is passed over with its lines; a text that is no number too.
    PasteTemplates(*f.db, *other, f.otherPath, {"5", "x'"});
    EXPECT_EQ(f.Text("Select NA From AutDir Where N=5"), "本年折旧");
    EXPECT_EQ(f.Count("Select Count(*) From AutCer Where N=5"), 0);
    // Lines go under their own numbers; a line number taken is passed over.
    PasteTemplateEntries(*f.db, "1", *other, f.otherPath, "5", {"1", "2", "3"});
    EXPECT_EQ(f.Column("Select FML From AutCer Where N=1 Order By RN"), (Strings{"100", "100"}));
    PasteTemplateEntries(*f.db, "5", *other, f.otherPath, "5", {"2"});
    EXPECT_EQ(f.Column("Select FML From AutCer Where N=5"), (Strings{"1:p-dp"}));
    // Lines of a template pasted into the same template of the same year file change nothing.
    PasteTemplateEntries(*f.db, "1", *f.db, f.path, "1", {"1", "2"});
    EXPECT_EQ(f.Count("Select Count(*) From AutCer Where N=1"), 2);

    DeleteTemplateEntries(*f.db, "1", {"1"});
    DeleteTemplateEntries(*f.db, "5", {"2"}); // the last line: no log line
    DeleteTemplates(*f.db, {"1", "5"});
    EXPECT_EQ(f.Count("Select Count(*) From AutDir"), 0);
    EXPECT_EQ(f.Count("Select Count(*) From AutCer"), 0);
    const Strings notes = f.Notes(103);
    // The four additions at the start are logged first, so the last six notes belong to the pastes
    // and deletions. A paste is logged even when every row was passed over, as the first one
    // shows.
    const Strings tail(notes.end() - 6, notes.end());
    EXPECT_EQ(tail,
              (Strings{"从" + f.otherPath + "粘贴凭证分录模板", "从" + f.otherPath + "粘贴凭证分录模板记录",
                       "从" + f.otherPath + "粘贴凭证分录模板记录", "从" + f.path + "粘贴凭证分录模板记录",
                       "删除凭证分录模板记录", "删除分录模板：工资 本年折旧"}));
}

// ------------------------------------------------------------------ entry types

TEST(EntryTypeSetup, CodesAndAccountListsFollowTheRulesOfTheEditDialog)
{
    // A code is trimmed and padded to four digits. Zero, a negative number, more than four digits
    // or other text give an empty result, which callers can treat as a bad code.
    const std::pair<const char*, const char*> codes[] = {
        {"7", "0007"}, {"0012", "0012"}, {" 9999", "9999"}, {"0", ""},
        {"12345", ""}, {"-3", ""},       {"", ""},          {"x", ""},
    };
    for (const auto& [typed, stored] : codes)
        EXPECT_EQ(NormalizeFlxzCode(typed), stored) << typed;
    // A list is accepted when no part between semicolons or hyphens is empty and no part after a
    // hyphen starts with 0: 1001-12 passes, 1001-01 does not. Wildcards are allowed.
    for (const char* good : {"1001;1002-1", "10*", "1?01", "1001-12"})
        EXPECT_TRUE(IsAcceptableAccountList(good)) << good;
    for (const char* bad :
         {"", "1001;;1002", ";1001", "1001-", "1001--2", "1001-01", "1001;", "-1001", "1001;-2"})
        EXPECT_FALSE(IsAcceptableAccountList(bad)) << bad;

    int use0 = -1, use1 = -1;
    ParseFlxzUsage(FlxzUsageText(0, 2), use0, use1);
    // A reverse rule of 2 adds no second mark, so the text is a single sign and parsing a missing
    // mark must give 2 again.
    EXPECT_EQ(FlxzUsageText(0, 2), "×");
    EXPECT_EQ(use0, 0);
    EXPECT_EQ(use1, 2);
    ParseFlxzUsage(FlxzUsageText(1, 0), use0, use1);
    EXPECT_EQ(use0, 1);
    EXPECT_EQ(use1, 0);
}

TEST(EntryTypeSetup, AnEntryTypeIsStoredAsTheDialogChecksIt)
{
    TemplateSetup f;
    using R = CEntryTypeEdit::Result;
    CEntryTypeEdit edit(*f.db, true);
    edit.Load();
    EXPECT_EQ(edit.code, "0001");
    EXPECT_EQ(edit.use0, 1);
    EXPECT_EQ(edit.use1, 1);
    // Opens a fresh edit for each attempt, so that no field of a refused one lingers in the next.
    const auto store = [&](const std::string& code, const std::string& name, const std::string& debit,
                           const std::string& credit, int use0, int use1) {
        CEntryTypeEdit e(*f.db, true);
        e.Load();
        e.code = code;
        e.name = name;
        e.debitList = debit;
        e.creditList = credit;
        e.use0 = use0;
        e.use1 = use1;
        return e.Store();
    };
    EXPECT_EQ(store("0", "提现", "1001", "1002", 1, 1), R::BadCode);
    EXPECT_EQ(store("12345", "提现", "1001", "1002", 1, 1), R::BadCode);
    // A name of blanks and line breaks counts as no name.
    EXPECT_EQ(store("7", " \n ", "1001", "1002", 1, 1), R::NoName);
    EXPECT_EQ(store("7", "提现", "1001-", "1002", 1, 1), R::BadDebit);
    // A usage of -1 is refused for either rule, and each has its own result code.
    EXPECT_EQ(store("7", "提现", "1001", "1002", -1, 1), R::BadUse0);
    EXPECT_EQ(store("7", "提现", "1001", ";1002", 1, 1), R::BadCredit);
    EXPECT_EQ(store("7", "提现", "1001", "1002", 1, -1), R::BadUse1);
    EXPECT_EQ(CEntryTypeEdit::BadListText(true), "借方科目不合适！");
    // Stored in cleaned form: the code is padded to 0007, the name loses its line break and blank,
    // and the list loses the blank after the semicolon. A line break left in the name would split
    // the record in the clipboard text, which holds one field per line.
    ASSERT_EQ(store("7", "提取\n 现金", "1001; 1002-1", "1002", 0, 2), R::Stored);
    CFlxzRec stored;
    ASSERT_TRUE(stored.Load("0007", *f.db));
    EXPECT_EQ(stored.NA, "提取现金");
    EXPECT_EQ(stored.KNOJ, "1001;1002-1");
    EXPECT_EQ(stored.Use0, 0);
    EXPECT_EQ(stored.Use1, 2);
    f.messages.clear();
    // The typed 7 is compared as 0007, the form in which it was stored.
    EXPECT_EQ(store("7", "重复", "1001", "1002", 1, 1), R::Taken);
    EXPECT_EQ(f.messages, (Strings{"该顺序码已被使用！"}));

    CEntryTypeEdit change(*f.db, false, "0007");
    change.Load();
    EXPECT_EQ(change.name, "提取现金");
    change.code = "8";
    ASSERT_EQ(change.Store(), R::Stored);
    // The change moved the row to the new code; a copy left under 0007 would be a second row.
    EXPECT_EQ(f.Text("Select KNO From Flxz"), "0008");

    f.Login("103");
    // The code is free and the fields are valid, so only the right can stop this one.
    EXPECT_EQ(store("9", "提现", "1001", "1002", 1, 1), R::NoRight);
}

TEST(EntryTypeSetup, PastedRowsGetNewCodesWhereTheirsAreTakenAndNeedTheRight)
{
    TemplateSetup f;
    const CFlxzArray copied{{"0001", "提现", "1001", "1002", 0, 1}, {"0007", "存现", "1002", "1001", 1, 2}};
    const std::string text = FlxzClipboardText(copied);
    // Five lines make a record: code, usage marks, name, debit list, credit list. The first type
    // has the marks for 0 and 1; the second has only one, because its reverse rule is 2.
    EXPECT_EQ(text, "0001\n×√\n提现\n1001\n1002\n0007\n√\n存现\n1002\n1001\n");
    // The result lists the codes the rows were stored under, which can differ from those in the
    // text.
    EXPECT_EQ(PasteEntryTypes(*f.db, text), (Strings{"0001", "0007"}));
    // Into the same year file: the same types under the next free codes.
    EXPECT_EQ(PasteEntryTypes(*f.db, text), (Strings{"0008", "0009"}));
    CFlxzArray types;
    LoadFlxzList(types, *f.db);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[2].NA, "提现");
    EXPECT_EQ(types[2].Use0, 0);
    EXPECT_EQ(types[3].Use1, 2);

    // Malformed texts add nothing; a record whose code or lists cannot be typed is passed over.
    EXPECT_TRUE(PasteEntryTypes(*f.db, "0001\n×√\n提现\n1001\n").empty());
    EXPECT_TRUE(PasteEntryTypes(*f.db, "").empty());
    // Of three records the first has a bad code and the second an empty part in its debit list.
    // Skipping them must not shift the reading of the third, which is stored as 0021.
    EXPECT_EQ(PasteEntryTypes(
                  *f.db, "abc\n√√\n甲\n1001\n1002\n0020\n√√\n乙\n1001;;2\n1002\n0021\n√√\n丙\n1001\n1002\n"),
              (Strings{"0021"}));

    f.Login("103");
    EXPECT_TRUE(PasteEntryTypes(*f.db, text).empty());
    // Two rows from the first paste, two from the second and 0021 make five; the paste without the
    // right added none.
    EXPECT_EQ(f.Count("Select Count(*) From Flxz"), 5);
}

TEST(EntryTypeSetup, TheCheckOfAllVouchersAsksForEveryBreachAndStopsOnNo)
{
    TemplateSetup f;
    ASSERT_TRUE(f.Insert(f.Make("02", "0001", {Line("1001", 1, 100), Line("1002-1", -1, 100)})));
    ASSERT_TRUE(f.Insert(f.Make("03", "0001", {Line("1002-1", 1, 50), Line("1001", -1, 50)})));
    ASSERT_TRUE(f.Insert(f.Balanced("03", "0002")));
    // The first type forbids only its own direction. The second forbids both, and its credit
    // pattern 10* takes in 1002-1.
    const CFlxzArray types{{"0001", "禁止提现", "1001", "1002", 0, 2}, {"0002", "存现", "1001", "10*", 0, 0}};
    Strings asked;
    // Builds a callback that records the question and gives a fixed answer. The answer is captured
    // by value because the parameter is gone once the builder returns; asked is captured by
    // reference so that the test sees the questions.
    const auto ask = [&](bool answer) {
        return [&asked, answer](const CVoucherHead& head, const CFlxzRec& type) {
            asked.push_back(FlxzBreachText(head, type));
            return answer;
        };
    };
    EXPECT_EQ(CheckVouchersAgainstTypes(*f.db, types, ask(true)), FlxzCheckResult::Incorrect);
    // 02_0001 breaks both types, 03_0001 only the second (its reverse entry).
    EXPECT_EQ(asked, (Strings{"凭证02_0001不符合：\n(0001)禁止提现\n对分录的限制！\n\t继续检测吗？",
                              "凭证02_0001不符合：\n(0002)存现\n对分录的限制！\n\t继续检测吗？",
                              "凭证03_0001不符合：\n(0002)存现\n对分录的限制！\n\t继续检测吗？"}));
    asked.clear();
    // Answering no ends the check at the first breach, so one question is asked instead of three.
    EXPECT_EQ(CheckVouchersAgainstTypes(*f.db, types, ask(false)), FlxzCheckResult::Stopped);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(CheckVouchersAgainstTypes(*f.db, {types[0]}, ask(true)), FlxzCheckResult::Incorrect);
    const CFlxzArray unused{{"0003", "付费用", "6601", "1001", 0, 2}};
    EXPECT_EQ(CheckVouchersAgainstTypes(*f.db, unused, ask(true)), FlxzCheckResult::Correct);
    EXPECT_EQ(FlxzCheckDoneText(FlxzCheckResult::Correct), "检测完毕，结果正确！");
    EXPECT_EQ(FlxzCheckDoneText(FlxzCheckResult::Incorrect), "检测完毕，结果不正确！");

    std::string message;
    const CFlxzArray crossing{{"0001", "提现", "1001", "1002", 1, 2},
                              {"0002", "提现二", "1001;1009", "1002", 1, 2}};
    // Both types allow debit 1001 with credit 1002, so one voucher line pair would fall under
    // both.
    EXPECT_FALSE(CheckFlxzUniqueness(crossing, message));
    EXPECT_EQ(message, "(0001)提现\n  和\n(0002)提现二\n存在交叉部份！");
    // The same debit account with another credit account is no crossing. The message is set on
    // success too.
    EXPECT_TRUE(CheckFlxzUniqueness({crossing[0], {"0003", "转存", "1001", "2202", 1, 2}}, message));
    EXPECT_EQ(message, "检测完毕，符合唯一性！");
}
