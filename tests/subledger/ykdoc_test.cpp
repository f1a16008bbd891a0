/*
 * Drives CYkDoc, a voucher document with project and unit detail lines below its entries, by
 * typing into its cell model, saving, and reading P0 and PM back. Selecting an entry decides which
 * columns its lines show, and line numbers in the calls count within that entry. m_lines holds the
 * data and m_lineInfo what the grid shows, index by index, so both must stay the same length.
 * Saving sets an entry with detail lines to their sum, and the voucher must balance with that sum.
 * The code structure is shared between tests, so the fixture resets it at both ends.
 */
#include "foundation/strhelp.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdoc.h"
#include "tests/ledger/vozwpz_fixture.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

namespace {

using ledgertest::VoucherDocFile;

// Account 5502 项目支出 kept by project type 3 (subjects 301, 302 and the
// parent 303 with 30301) and by unit (001, 002); 5503 by type 4 with the one
// subject 401 and no unit.
struct YkDocFile : VoucherDocFile {
    YkDocFile()
    {
        // The defaults come first, so that lengths loaded by an earlier test in the process cannot
        // change how the codes here are split.
        GetYkCodeStructure().InitCodeStructure();
        app.AddModule(std::make_unique<yktest::SubLedgerLinks>());
        auto db = vo::db::Database::Open(path);
        ledgertest::LedgerFile::AddAccountTo(*db, "5503", "其他项目", "0", "a");
        auto run = [&](const std::string& sql, const std::vector<vo::db::Value>& values) {
            db->Execute(sql, vo::db::kFailOnError, values);
        };
        run("Update Subt Set K0='3',K1='',DW='1' Where KNO='5502'", {});
        run("Update Subt Set K0='4',K1='',DW='' Where KNO='5503'", {});
        for (const auto& [code, name] :
             {std::pair{"301", "甲工程"}, {"302", "乙工程"}, {"303", "丙工程"}, {"30301", "丙一期"}, {"401", "唯一"}})
            run("Insert Into PRG(KNO,NA,UN) Values(?,?,'')", {std::string(code), std::string(name)});
        for (const auto& [code, name] : {std::pair{"001", "一分厂"}, {"002", "二分厂"}})
            run("Insert Into YKDW(KNO,NA,Path) Values(?,?,'')", {std::string(code), std::string(name)});
    }
    // Leaves the shared structure at its defaults for whatever test runs next.
    ~YkDocFile() { GetYkCodeStructure().InitCodeStructure(); }

    // Sets a document up in a fixed order: database and template, module setup, then the choice of
    // voucher, and last the structure and rows. With open 0 it starts a new voucher; otherwise key
    // names a stored one as TT_CER, for example 01_0001. It does not call SelectEntry, so a test
    // does that before it works on an entry's lines.
    std::unique_ptr<CYkDoc> Make(int open, const std::string& key = {})
    {
        auto doc = std::make_unique<CYkDoc>();
        doc->m_pDatabase = &Db();
        doc->m_nModule = 1;
        doc->m_nTemplate = CVozwpzDoc::kTemplate;
        doc->m_entry = CDocEntry(0, "记账凭证", "记账凭证", 0, "0114", 636);
        doc->m_nOpen = open;
        doc->SetStateItems(&params);
        doc->InitFromModule();
        if (open)
            EXPECT_EQ(doc->TakeParams(CStrArray{key}), 1) << key;
        else
            EXPECT_EQ(doc->AskParams(0), 1);
        doc->BuildStructure();
        doc->FillRows();
        return doc;
    }
    std::string Lines()
    {
        std::string all;
        // Ordered by RN, the line number within the voucher, so the text also shows the numbering
        // that a save gave.
        for (auto rs = Db().Query("Select Rtrim(KNO)&'/'&Rtrim(KNO0)&'/'&Rtrim(DW)&'/'&F&'/'&MY&'/'&RN&'/'&MRY "
                                  "From PM Order By RN");
             !rs.IsEOF(); rs.MoveNext())
            all += rs.GetText(0) + ";";
        return all;
    }
    std::string P0()
    {
        std::string all;
        for (auto rs = Db().Query("Select Rtrim(KNO)&'/'&F&'/'&MY From P0 Order By RN"); !rs.IsEOF(); rs.MoveNext())
            all += rs.GetText(0) + ";";
        return all;
    }
    // Types the line's cells of the current entry through the grid's cell model.
    static void Grid(CYkDoc& doc, int n, int kind, const std::string& text)
    {
        // The kind is translated to the column shown at the moment, so a hidden column fails here.
        // The ASSERT leaves only this helper; the calling test goes on.
        const int col = doc.GridColumnOf(kind);
        ASSERT_GE(col, 0) << kind;
        doc.SetLineCell(n, col, "TEXT", text);
        // The typed code is checked against its dimension, 0 for the first project and 2 for the
        // unit; the tests then read the valid flag and the name from m_lineInfo.
        if (kind == CYkDoc::kLineProject0)
            doc.CheckLineCode(n, 0);
        if (kind == CYkDoc::kLineUnit)
            doc.CheckLineCode(n, 2);
    }
};

} // namespace

TEST(YkDoc, SelectingAnEntrySetsTheColumnsOfItsAccountAndTheCellModelFollows)
{
    YkDocFile f;
    auto doc = f.Make(0);
    VoucherDocFile::Line(*doc, 0, "付工程款", "5502", 100);
    VoucherDocFile::Line(*doc, 1, "付工程款", "5503", 50);
    VoucherDocFile::Line(*doc, 2, "付工程款", "1001", -150);

    ASSERT_EQ(doc->SelectEntry(0), 2);
    EXPECT_TRUE(doc->IsSubLedgerEntry());
    EXPECT_EQ(doc->m_nDirection, 1);
    EXPECT_TRUE(doc->m_bProject[0]);
    EXPECT_FALSE(doc->m_bProject[1]);
    EXPECT_TRUE(doc->m_bUnit);
    EXPECT_FALSE(doc->m_bQuantity);
    // summary 0, project 1, unit 2, amount 3; a hidden column resolves to nothing.
    EXPECT_EQ(doc->GridColumnCount(), 4);
    EXPECT_EQ(doc->LineColumnOf(1), CYkDoc::kLineProject0);
    EXPECT_EQ(doc->LineColumnOf(3), CYkDoc::kLineAmount);
    doc->m_bShowSummary = false;
    EXPECT_EQ(doc->LineColumnOf(0), CYkDoc::kLineProject0);
    EXPECT_EQ(doc->GridColumnOf(CYkDoc::kLineSummary), -1);
    // Shown again, because GetLineCell below addresses the project as column 1.
    doc->m_bShowSummary = true;

    // The project cell shows the code without its type digit and takes it back with it.
    YkDocFile::Grid(*doc, 0, CYkDoc::kLineProject0, "01");
    std::string text, type;
    int width = 0, decimals = 0;
    ASSERT_EQ(doc->GetLineCell(0, 1, "TEXT", text, type, width, decimals), 1);
    EXPECT_EQ(text, "01");
    EXPECT_EQ(type, "STRING DIGIT");
    // Equal to the three default levels of 2 digits, the type digit not counted.
    EXPECT_EQ(width, 6);
    // FindEntryLine turns a number within the entry into an index of m_lines, which can hold lines
    // of other entries too.
    EXPECT_EQ(doc->m_lines[doc->FindEntryLine(0)].KNOS[0], "301");
    EXPECT_TRUE(doc->m_lineInfo[doc->FindEntryLine(0)].valid[0]);
    EXPECT_EQ(doc->m_lineInfo[doc->FindEntryLine(0)].names[0], "甲工程");
    // A parent subject is not a line's project.
    YkDocFile::Grid(*doc, 0, CYkDoc::kLineProject0, "03");
    EXPECT_FALSE(doc->m_lineInfo[doc->FindEntryLine(0)].valid[0]);

    // The one subject of type 4 keeps its column hidden: amount alone after the summary.
    ASSERT_EQ(doc->SelectEntry(1), 2);
    EXPECT_FALSE(doc->m_bProject[0]);
    EXPECT_EQ(doc->GridColumnCount(), 2);
    // A plain account is no sub-ledger entry.
    ASSERT_EQ(doc->SelectEntry(2), 2);
    EXPECT_FALSE(doc->IsSubLedgerEntry());
    EXPECT_EQ(doc->m_nDirection, -1);
}

TEST(YkDoc, EntryLinesAreAddedRemovedAndMovedTogetherWithWhatTheGridShows)
{
    YkDocFile f;
    auto doc = f.Make(0);
    VoucherDocFile::Line(*doc, 0, "付工程款", "5502", 100);
    ASSERT_EQ(doc->SelectEntry(0), 2);
    // A new voucher starts with one line of no account; the entry gets its own.
    EXPECT_EQ(doc->CountEntryLines(), 0);
    doc->AddLinesAtEnd(1);
    // One line was added, yet four rows are typed: typing into the row just past the last line
    // adds it, which gives the count of 4.
    for (int n = 0; n < 4; ++n)
        YkDocFile::Grid(*doc, n, CYkDoc::kLineAmount, std::to_string(n + 1));
    ASSERT_EQ(doc->CountEntryLines(), 4);
    ASSERT_EQ(doc->m_lines.size(), doc->m_lineInfo.size());
    auto amounts = [&] {
        std::string all;
        for (int n = 0; n < doc->CountEntryLines(); ++n)
            all += doc->m_lineInfo[doc->FindEntryLine(n)].amount + ",";
        return all;
    };
    EXPECT_EQ(amounts(), "1,2,3,4,");
    // Lines whose shown project or unit is not valid count nowhere.
    EXPECT_EQ(doc->SumEntryLines(0, 4), 0);
    YkDocFile::Grid(*doc, 2, CYkDoc::kLineProject0, "01");
    YkDocFile::Grid(*doc, 2, CYkDoc::kLineUnit, "001");
    EXPECT_EQ(doc->SumEntryLines(0, 4), 300);
    doc->MoveLines(1, 2, 1); // lines 2 and 3 down one: 4 is dropped, an empty line fills in
    EXPECT_EQ(amounts(), "1,,2,3,");
    doc->MoveLines(2, 3, -1);
    EXPECT_EQ(amounts(), "1,2,3,,");
    // Asks for ten fewer than the four lines there are: one line is always left, and it is
    // emptied.
    doc->AddLinesAtEnd(-10);
    EXPECT_EQ(doc->CountEntryLines(), 1);
    EXPECT_EQ(amounts(), ",");
    EXPECT_EQ(doc->m_lines.size(), doc->m_lineInfo.size());
}

TEST(YkDoc, SavingSetsEachEntryToTheSumOfItsLinesAndStoresThemWithTheVoucher)
{
    YkDocFile f;
    auto doc = f.Make(0);
    // The 1 typed here and on the next entry is replaced at saving by the sum of the lines, 60.2 +
    // 40.3 = 100.5 and 30, which together balance the credit of 130.5.
    VoucherDocFile::Line(*doc, 0, "付工程款", "5502", 1);
    VoucherDocFile::Line(*doc, 1, "付唯一项目", "5503", 1);
    VoucherDocFile::Line(*doc, 2, "付工程款", "1001", -130.5);
    ASSERT_EQ(doc->SelectEntry(0), 2);
    doc->AddLinesAtEnd(1);
    // The third line, 0.0004, comes to nothing at two decimals; it adds nothing to the sum and is
    // not stored.
    for (const auto& [n, project, unit, amount] :
         {std::tuple{0, "01", "001", "60.2"}, {1, "02", "002", "40.3"}, {2, "02", "001", "0.0004"}}) {
        YkDocFile::Grid(*doc, n, CYkDoc::kLineProject0, project);
        YkDocFile::Grid(*doc, n, CYkDoc::kLineUnit, unit);
        YkDocFile::Grid(*doc, n, CYkDoc::kLineAmount, amount);
    }
    // A line with its own summary keeps it; the second line has none and is stored with the
    // summary of its entry.
    YkDocFile::Grid(*doc, 0, CYkDoc::kLineSummary, "甲工程款");
    // The only subject of the hidden column goes in without being typed.
    ASSERT_EQ(doc->SelectEntry(1), 2);
    doc->AddLinesAtEnd(1);
    YkDocFile::Grid(*doc, 0, CYkDoc::kLineAmount, "30");

    ASSERT_EQ(doc->SaveData(0), 1) << CInfoLines::Lines().back();
    EXPECT_EQ(f.P0(), "5502/1/100.5;5503/1/30.0;1001/-1/130.5;");
    // RN runs on through the whole voucher, so the one line of 5503 is number 3.
    EXPECT_EQ(f.Lines(), "5502/301/001/1/60.2/1/甲工程款;5502/302/002/1/40.3/2/付工程款;"
                         "5503/401//1/30.0/3/付唯一项目;");

    // Reopened, the lines come back; a changed line follows into the store.
    auto again = f.Make(1, doc->m_head.Key().Text());
    ASSERT_EQ(again->m_lines.size(), 3u);
    ASSERT_EQ(again->SelectEntry(0), 2);
    ASSERT_EQ(again->CountEntryLines(), 2);
    // 60.2 + 70.3 = 130.5, and with the 30 of the second entry the credit has to become 160.5.
    YkDocFile::Grid(*again, 1, CYkDoc::kLineAmount, "70.3");
    VoucherDocFile::Type(*again, 2, CVozwpzDoc::kCredit, "160.5");
    again->SetModified(true);
    ASSERT_EQ(again->SaveData(0), 1) << CInfoLines::Lines().back();
    EXPECT_EQ(f.P0(), "5502/1/130.5;5503/1/30.0;1001/-1/160.5;");
}

TEST(YkDoc, ALineThatCannotBeCompletedOrAnUnbalancedResultRefusesTheSaveAndStoresNothing)
{
    struct Case {
        const char* name;
        const char* project;
        const char* unit;
        // Typed on 1001 in the second row. The balance is judged against the sum of the lines and
        // not against the 1 typed on 5502, so lines of 100 against a credit of 90 are refused.
        const char* credit;
        const char* reported; // in the information box, empty: the balance refusal
        const char* amount = "100";
        bool twice = false; // a second line of the amount, project 02 and unit 002
    };
    const Case cases[] = {
        {"unknown project", "09", "001", "100", "第1行：第1条明细：项目科目代码“09”不存在或不是最低级项目"},
        {"parent project", "03", "001", "100", "第1行：第1条明细：项目科目代码“03”不存在或不是最低级项目"},
        {"unknown unit", "01", "009", "100", "第1行：第1条明细：单位或部门代码“009”不存在"},
        {"lines out of balance", "01", "001", "90", ""},
        {"lines past the largest amount", "01", "001", "1", "第1行：金额合计超出范围！", "9999999999999.99",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YkDocFile f;
        auto doc = f.Make(0);
        VoucherDocFile::Line(*doc, 0, "付工程款", "5502", 1);
        VoucherDocFile::Type(*doc, 1, CVozwpzDoc::kAccount, "1001");
        VoucherDocFile::Type(*doc, 1, CVozwpzDoc::kCredit, c.credit);
        ASSERT_EQ(doc->SelectEntry(0), 2);
        doc->AddLinesAtEnd(1);
        YkDocFile::Grid(*doc, 0, CYkDoc::kLineProject0, c.project);
        YkDocFile::Grid(*doc, 0, CYkDoc::kLineUnit, c.unit);
        YkDocFile::Grid(*doc, 0, CYkDoc::kLineAmount, c.amount);
        // Two lines of 9999999999999.99 add up to 19999999999999.98, past the largest amount, and
        // the save has to report the total of row 1 for it.
        if (c.twice) {
            doc->AddLinesAtEnd(1);
            YkDocFile::Grid(*doc, 1, CYkDoc::kLineProject0, "02");
            YkDocFile::Grid(*doc, 1, CYkDoc::kLineUnit, "002");
            YkDocFile::Grid(*doc, 1, CYkDoc::kLineAmount, c.amount);
            EXPECT_FALSE(doc->SumEntryLines(0, 2)) << "no figure past the bound for the total row";
        }
        EXPECT_EQ(doc->SaveData(0), 0);
        const auto& info = CInfoLines::Lines();
        if (*c.reported)
            EXPECT_NE(std::find(info.begin(), info.end(), c.reported), info.end());
        else
            EXPECT_TRUE(std::any_of(info.begin(), info.end(),
                                    [](const std::string& l) { return l.find("借贷不平") != std::string::npos; }));
        EXPECT_EQ(info.back(), "存盘失败！");
        EXPECT_EQ(f.P0(), "");
        EXPECT_EQ(f.Lines(), "");
    }
}

TEST(YkDoc, ChangingAVoucherKeepsTheLinesOfItsRemainingEntries)
{
    YkDocFile f;
    CVoucher v;
    v.head.T = "20240110";
    v.head.TT = "01";
    v.head.CER = "0001";
    v.head.OPP = "102";
    for (const auto& [account, direction] : {std::pair{"5503", 1}, {"1001", -1}}) {
        CVoucherLine line;
        line.MRY = "付项目费";
        line.KNO = account;
        line.F = direction;
        line.MY = 100;
        v.lines.push_back(line);
    }
    ASSERT_TRUE(InsertVoucher(f.Db(), v));
    // Both stored lines have RN 1 and the same codes, so only the amounts 60 and 40 tell them
    // apart; the save has to number them 1 and 2.
    for (double amount : {60.0, 40.0})
        f.Db().Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                       "Values('20240110','0001',1,'分项目','5503','401','','',1,?,0,'0','01','102','0','0','0')",
                       vo::db::kFailOnError, std::vector<vo::db::Value>{amount});
    auto doc = f.Make(1, "01_0001");
    // The detail lines are loaded on opening, without the test selecting an entry.
    ASSERT_EQ(doc->m_lines.size(), 2u);
    VoucherDocFile::Type(*doc, 0, CVozwpzDoc::kSummary, "改过的摘要");
    ASSERT_EQ(doc->SaveData(0), 1);
    // The lines keep their own summary 分项目 when the summary of their entry changes.
    EXPECT_EQ(f.Lines(), "5503/401//1/60.0/1/分项目;5503/401//1/40.0/2/分项目;");
    // The entry is gone: so are its lines.
    VoucherDocFile::Type(*doc, 0, CVozwpzDoc::kAccount, "5501");
    // The same 100 on the new account balances the credit on 1001, so the save can succeed.
    VoucherDocFile::Type(*doc, 0, CVozwpzDoc::kDebit, "100");
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(f.Lines(), "");
}

TEST(YkDoc, AStaleWindowDoesNotUndoAnotherWindowsChangeOfTheLinesAlone)
{
    YkDocFile f;
    auto first = f.Make(0);
    VoucherDocFile::Line(*first, 0, "付工程款", "5502", 1);
    VoucherDocFile::Line(*first, 1, "付工程款", "1001", -100);
    ASSERT_EQ(first->SelectEntry(0), 2);
    first->AddLinesAtEnd(1);
    for (const auto& [n, project, unit, amount] :
         {std::tuple{0, "01", "001", "60"}, {1, "02", "002", "40"}}) {
        YkDocFile::Grid(*first, n, CYkDoc::kLineProject0, project);
        YkDocFile::Grid(*first, n, CYkDoc::kLineUnit, unit);
        YkDocFile::Grid(*first, n, CYkDoc::kLineAmount, amount);
    }
    ASSERT_EQ(first->SaveData(0), 1) << CInfoLines::Lines().back();
    const std::string key = first->m_head.Key().Text();
    // Opened before the other window saves, so it still holds the line of 40 with unit 002.
    auto stale = f.Make(1, key);

    // Another window moves a line to the other unit: the voucher's own lines stay as they were.
    auto other = f.Make(1, key);
    ASSERT_EQ(other->SelectEntry(0), 2);
    YkDocFile::Grid(*other, 1, CYkDoc::kLineUnit, "001");
    other->SetModified(true);
    // Moving a line between units changes PM alone. A check that compared only the voucher lines
    // in P0 would see no difference, and the stale window would then overwrite the change
    // unnoticed.
    const std::string p0 = f.P0();
    ASSERT_EQ(other->SaveData(0), 1) << CInfoLines::Lines().back();
    ASSERT_EQ(f.P0(), p0);
    const std::string lines = f.Lines();
    ASSERT_EQ(lines, "5502/301/001/1/60.0/1/付工程款;5502/302/001/1/40.0/2/付工程款;");

    VoucherDocFile::Type(*stale, 1, CVozwpzDoc::kSummary, "改摘要");
    f.messages.clear();
    EXPECT_EQ(stale->SaveData(0), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{kStoredVoucherChanged});
    EXPECT_EQ(CInfoLines::Lines().back(), "存盘失败！");
    EXPECT_EQ(f.Lines(), lines);
    EXPECT_EQ(f.P0(), p0);

    // The window that saved saves again over its own lines, and so does one opened now.
    VoucherDocFile::Type(*other, 1, CVozwpzDoc::kSummary, "再改");
    // A window's own save has to count as what it last saw; otherwise its second save would be
    // refused as stale.
    ASSERT_EQ(other->SaveData(0), 1) << (f.messages.empty() ? "" : f.messages.back());
    auto fresh = f.Make(1, key);
    ASSERT_EQ(fresh->SelectEntry(0), 2);
    YkDocFile::Grid(*fresh, 0, CYkDoc::kLineUnit, "002");
    fresh->SetModified(true);
    ASSERT_EQ(fresh->SaveData(0), 1) << (f.messages.empty() ? "" : f.messages.back());
    EXPECT_EQ(f.Lines(), "5502/301/002/1/60.0/1/付工程款;5502/302/001/1/40.0/2/付工程款;");
}
