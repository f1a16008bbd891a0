/*
 * Checks the functions with which the ledger module describes itself and serves a year file:
 * parallel lists of rights, logged operations and carry items, default page setups, calendar
 * changes, the yearly carry and the variables of a new file. The lists and page setups are asked
 * for without a database. The other tests build a LedgerFile, write rows with plain SQL, call the
 * function and read the tables back. A refused date change is seen in the fixture's message list,
 * a failed carry in the table names it returns.
 */
#include "admin/rootapp.h"
#include "foundation/formulavar.h"
#include "ledger/ledgermodule.h"
#include "sheet/printsetup.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

#include <set>

using ledgertest::LedgerFile;

TEST(LedgerModule, RightsFollowTheCatalogueOrderAsModuleOneCodes)
{
    CStrArray codes, names;
    zw::GetFunctionList(codes, names);
    ASSERT_EQ(codes.size(), 26u);
    // Codes and names are parallel lists, so a right added to one without the other would shift
    // every later name.
    ASSERT_EQ(names.size(), codes.size());
    EXPECT_EQ(codes.front(), "01");
    EXPECT_EQ(codes[13], "20");
    EXPECT_EQ(codes[14], "32"); // the right column follows the left one
    EXPECT_EQ(names[14], "分录类型");
    EXPECT_EQ(codes.back(), "31");
    // The full code is the two-digit module number followed by the catalogue code, so position 9
    // has to hold 16 to give 0116.
    EXPECT_EQ(ModuleRightCode(zw::kModuleNumber, codes[9]), "0116");

    CStrArray extra, extraNames;
    zw::GetExtraRights(extra, extraNames);
    EXPECT_EQ(extra, CStrArray{"0002"});
    EXPECT_EQ(extraNames, CStrArray{"外币账户设置"});
}

TEST(LedgerModule, EveryLoggedOperationHasOneName)
{
    std::vector<int> indexes;
    CStrArray names;
    zw::GetLogOperationNames(indexes, names);
    ASSERT_EQ(indexes.size(), 14u);
    // The set drops duplicates, so equal sizes prove that no index occurs twice.
    EXPECT_EQ(std::set<int>(indexes.begin(), indexes.end()).size(), indexes.size());
    EXPECT_EQ(names[10], "设置凭证生成器的数据关联"); // code 110
    // The index is the log code less 100: code 110 is listed as 10.
    EXPECT_EQ(indexes[10], 10);
    EXPECT_EQ(names[12], "导入标准接口数据"); // code 112
    EXPECT_EQ(names[13], "导出标准接口数据");

    std::vector<int> setup;
    CStrArray setupNames;
    zw::GetSetupOperations(setup, setupNames);
    EXPECT_EQ(setup, (std::vector<int>{20, 21}));
    EXPECT_EQ(setupNames, (CStrArray{"外币账户设置", "变量表"}));
}

TEST(LedgerModule, OnlyOperatorNumbersAreAnsweredAsLinkedColumns)
{
    for (const char* purpose : {"SUBT", "CERDIR_DELETE", "CERDIR_UPDATE_MK", "OPR"}) {
        CStrArray tables, columns;
        zw::GetLinkedColumns(purpose, tables, columns);
        if (std::string(purpose) == "OPR") {
            // Table and column belong together by position: cerdir.opp, cerdir.opn and P0.opno.
            // Swapping entries in one list alone would pair a column with the wrong table.
            EXPECT_EQ(tables, (CStrArray{"cerdir", "cerdir", "P0"}));
            EXPECT_EQ(columns, (CStrArray{"opp", "opn", "opno"}));
        } else {
            EXPECT_TRUE(tables.empty()) << purpose;
        }
    }
}

TEST(LedgerModule, DefaultPageSetupsFollowTheTemplateAndTheEntry)
{
    struct Case {
        int layout;
        const char* entry;
        int width, length, bottom, row, textFont;
        std::vector<int> widths;
    };
    // A freshly constructed setup supplies the expected value wherever a layout leaves a field
    // alone, so the cases hold even if those defaults change.
    const CPrintSetup reset;
    const std::vector<int> narrow{3, 3, 4, 40, 12, 12, 2, 12};
    // Each of the three 12-wide columns of the narrow form becomes three here: two before the
    // 2-wide column turn into six, the one after it into three, which makes 14 columns instead of
    // 8.
    const std::vector<int> wide{3, 3, 4, 36, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12};
    const int keepFont = reset.Fonts[2].height;
    // The layout alone does not decide the form: 102 is narrow for entries 0 and 9 but wide for 5.
    // Layout 101 sets paper size and widths and keeps the bottom, row count and font; 107 and 109
    // replace only the widths; 103 and 108 leave all the checked fields as they were.
    const Case cases[] = {
        {100, "0", 2970, 2100, 450, 22, -14, {30, 40, 12, 12}},
        {101, "0", 2970, 2100, reset.PageBottom, reset.PageRow, keepFont, {20, 40, 12, 12}},
        {102, "0", 2970, 2100, 150, 22, -14, narrow},
        {102, "9", 2970, 2100, 150, 22, -14, narrow},
        {102, "5", 2970, 2100, 150, 22, -10, wide},
        {260, "13", 2970, 2100, 150, 22, -10, wide},
        {106, "3", 2970, 2100, 150, 22, -14, narrow},
        {105, "4", 2970, 2100, 150, 22, -10, wide},
        {107,
         "0",
         reset.PageWidth,
         reset.PageLength,
         reset.PageBottom,
         reset.PageRow,
         keepFont,
         {3, 3, 4, 30, 35, 2, 12}},
        {109,
         "0",
         reset.PageWidth,
         reset.PageLength,
         reset.PageBottom,
         reset.PageRow,
         keepFont,
         {14, 42, 4, 4, 8, 10}},
        {103, "0", reset.PageWidth, reset.PageLength, reset.PageBottom, reset.PageRow, keepFont,
         reset.FieldWidths},
        {108, "0", reset.PageWidth, reset.PageLength, reset.PageBottom, reset.PageRow, keepFont,
         reset.FieldWidths},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + "/" + c.entry);
        CPrintSetup s;
        zw::GetDefaultPageSetup(c.layout, c.entry, s);
        EXPECT_EQ(s.PageWidth, c.width);
        EXPECT_EQ(s.PageLength, c.length);
        // The copies have no column of their own in the table: the layouts that set the width to
        // 2970 also set them to 0, the rest keep the default.
        EXPECT_EQ(s.PageCopies, c.width == 2970 ? 0 : reset.PageCopies);
        EXPECT_EQ(s.PageBottom, c.bottom);
        EXPECT_EQ(s.PageRow, c.row);
        EXPECT_EQ(s.Fonts[2].height, c.textFont);
        EXPECT_EQ(s.FieldWidths, c.widths);
    }
    CPrintSetup voucher;
    zw::GetDefaultPageSetup(100, "0", voucher);
    EXPECT_EQ(voucher.PageLeft, 600);
    EXPECT_EQ(voucher.PageTop, 500);
    CPrintSetup book;
    zw::GetDefaultPageSetup(102, "1", book);
    EXPECT_EQ(book.Fonts[1].height, -12);
    EXPECT_EQ(book.Fonts[3].height, -12);
}

TEST(LedgerModule, ACalendarDateMovesOnlyWhenNoVoucherLiesBetweenTheOldAndTheNewDate)
{
    LedgerFile f;
    f.Run("INSERT INTO CERDIR(T,CER,TT) VALUES('20240301','0001','03')");
    f.Run("INSERT INTO CERDIR(T,CER,TT) VALUES('20241231','0002','12')");
    struct Case {
        int row;
        const char* newDate;
        const char* oldDate;
        bool allowed;
    };
    // A voucher on the old date itself blocks a month start from moving either way, so both moves
    // away from 20240301 are refused. A year end may move later although a voucher lies on
    // 20241231, because that day stays inside the year. April has no voucher from the 1st to the
    // 5th.
    const Case cases[] = {
        {13, "20250110", "20241231", true},  // the year end moves later
        {13, "20241230", "20241231", false}, // earlier, past the voucher of the 31st
        {3, "20240302", "20240301", false},  // both dates count
        {3, "20240228", "20240301", false},  {4, "20240405", "20240401", true},
    };
    for (const Case& c : cases) {
        f.messages.clear();
        EXPECT_EQ(zw::CanChangePeriod(*f.db, c.row, c.newDate, c.oldDate), c.allowed) << c.row << c.newDate;
        EXPECT_EQ(f.messages, c.allowed ? std::vector<std::string>{}
                                        : std::vector<std::string>{"在修改的范围内已有会计记录，修改失败!"});
    }
}

TEST(LedgerModule, ANewFirstDayOfTheYearMovesTheCarriedAndOpeningRows)
{
    LedgerFile f;
    f.AddLine("1001", 10, "    ");
    f.AddLine("1001", 20, "");
    f.AddLine("1001", 30, "0001");
    // CER is NULL in this row, the third form of a missing number beside four blanks and the empty
    // string. All three have to move, hence the count of 3 below; a comparison with '' alone would
    // miss the NULL.
    f.Run("INSERT INTO P0(T,KNO,MY) VALUES('20240101','1001',40)"); // no voucher number at all
    f.Run("INSERT INTO PM(T,CER,KNO,MY) VALUES('20240101','','1001',5)");
    // Row 2 is not the first day of the year, so no opening row may follow this change.
    zw::OnPeriodChanged(*f.db, 2, "20240203", "20240201");
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where T='20240103'"), 0);
    zw::OnPeriodChanged(*f.db, 1, "20240103", "20240101");
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where T='20240103'"), 3);
    // The numbered voucher keeps its own date; only rows without a number hang on the first day.
    EXPECT_EQ(f.Text("Select T From P0 Where CER='0001'"), "20240115");
    EXPECT_EQ(f.Text("Select T From PM"), "20240103");
}

TEST(LedgerModule, CarryItemsCopyTheirTablesOnceAndNameATableThatFailed)
{
    LedgerFile f;
    // Declared before the database, the directory is destroyed after it, so the file is closed
    // first.
    vo::test::TempDir old;
    auto previous = vo::db::Database::Create(old.file("2023.ykd"));
    ledgertest::CreateCoreTables(*previous, 2023);
    CheckLedgerSchema(*previous);
    previous->Execute("INSERT INTO CerCls(CNO,NA) VALUES('收','收款凭证')");
    previous->Execute("INSERT INTO CerCls(CNO,NA) VALUES('付','付款凭证')");
    previous->Execute("INSERT INTO AutDir(N,NA,bz) VALUES(1,'提现','0')");
    previous->Execute("INSERT INTO AutCer(N,RN,MRY,KNO,F) VALUES(1,1,'提现','1001',1)");
    f.Run("INSERT INTO CerCls(CNO,NA) VALUES('收','本年收款')");

    std::vector<int> keys;
    CStrArray captions, tables;
    zw::GetCarryItems(keys, captions, tables);
    EXPECT_EQ(keys, (std::vector<int>{100, 101, 0, 1, 2, 3, 4, 5, 6}));
    // Keys 100 and 101 come first, so position 5 belongs to key 3.
    EXPECT_EQ(tables[5], "AutDir AutCer");

    std::vector<std::string> status;
    const StatusSink sink = [&](const std::string& s) { status.push_back(s); };
    // The second pass must find the rows already there. Class 收 exists in the new year under
    // another name, which has to survive; only 付 is added, giving two classes.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(zw::CarryItem(0, 1, *previous, *f.db, sink).empty());
        EXPECT_TRUE(zw::CarryItem(0, 3, *previous, *f.db, sink).empty());
    }
    EXPECT_EQ(f.Count("Select Count(*) From CerCls"), 2);
    EXPECT_EQ(f.Text("Select NA From CerCls Where CNO='收'"), "本年收款");
    EXPECT_EQ(f.Count("Select Count(*) From AutCer"), 1);
    EXPECT_FALSE(status.empty());

    previous->Execute("DROP TABLE Ast"); // nothing to carry is no failure
    EXPECT_TRUE(zw::CarryItem(0, 6, *previous, *f.db, sink).empty());
    f.Run("DROP TABLE Flxz");
    EXPECT_EQ(zw::CarryItem(0, 2, *previous, *f.db, sink), std::vector<std::string>{"Flxz"});

    // Templates and their lines go together: a template is not carried without its lines.
    f.Run("DELETE FROM AutDir");
    f.Run("DROP TABLE AutCer");
    // One missing table fails the whole item: both names are reported, and AutDir stays empty
    // although it could have been filled.
    EXPECT_EQ(zw::CarryItem(0, 3, *previous, *f.db, sink), (std::vector<std::string>{"AUTDIR", "AUTCER"}));
    EXPECT_EQ(f.Count("Select Count(*) From AutDir"), 0);
}

TEST(LedgerModule, ANewYearFileGetsTheLedgerVariables)
{
    LedgerFile f;
    zw::InitNewDataFile(*f.db);
    // A separate table object is loaded from the file, so the checks see what was stored and not
    // what the initialisation held in memory.
    CFormulaVarTable stored(zw::kModuleNumber, 0);
    stored.Load(*f.db);
    ASSERT_EQ(stored.GetSize(), 3);
    CFormulaVar var;
    ASSERT_TRUE(stored.Lookup("#z", var));
    EXPECT_EQ(var.m_strExpression, "zw()");
    EXPECT_EQ(var.m_nType, CFormulaVar::kText);
    ASSERT_TRUE(stored.Lookup("#y", var));
    EXPECT_EQ(var.m_strExpression, "pzt(1)");
    EXPECT_EQ(var.m_strNote, "凭证月");
}
