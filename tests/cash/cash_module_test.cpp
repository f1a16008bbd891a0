// The cash journals' tables and module hooks: the schema of a new file and
// the upgrade of older ones, the calendar guard, the year-end items.

#include "tests/cash/cash_fixture.h"

#include "admin/calendar.h"
#include "cash/voxmdoc1.h"
#include "cash/voxmdoc2.h"
#include "cash/voxmdoc4.h"
#include "sheet/formstruct.h"
#include "sheet/printsetup.h"

#include <fstream>
#include <iterator>

namespace cashtest {
namespace {

using Names = std::vector<std::string>;

Names Columns(vo::db::Database& db, const char* table)
{
    Names names;
    for (const vo::db::FieldInfo& f : db.Fields(table))
        names.push_back(f.name);
    return names;
}

struct CashModule : CashFile, ::testing::Test {
    // The columns of a stored layout, every field.
    Names LayoutColumns(int nFlag, int nForm)
    {
        CFormStruct layout(&Db(), nFlag, nForm);
        layout.LoadFormulas();
        Names columns;
        for (const CFormulaItem& c : layout.m_formulas)
            columns.push_back(std::to_string(c.nType) + " " + std::to_string(c.nFact) + " " +
                              std::to_string(c.nLess) + " " + std::to_string(c.nMore) + " " + c.sFormula);
        return columns;
    }
    // The layout a document stores at its first opening; its columns.
    template <class Doc> Names FirstOpening(int entry)
    {
        Doc doc;
        doc.m_pDatabase = &Db();
        doc.m_nTemplate = Doc::kTemplate;
        doc.m_entry.m_nEntry = entry;
        doc.BuildStructure();
        return LayoutColumns(Doc::kTemplate, entry);
    }
    // Gives the shown columns of those codes of a stored layout that nFact.
    void SetFact(int nFlag, int nForm, std::initializer_list<int> codes, int fact)
    {
        for (int code : codes)
            Db().Execute("Update VoFormFormula Set nFact=? Where nFlag=? And nForm=? And nType=?",
                         vo::db::kFailOnError,
                         std::vector<vo::db::Value>{
                             static_cast<long long>(fact), static_cast<long long>(nFlag),
                             static_cast<long long>(nForm), static_cast<long long>(code + 100)});
    }
};

TEST_F(CashModule, ANewYearFileGetsTheJournalTablesWithTheirIndexes)
{
    EXPECT_EQ(Columns(Db(), "XM"), (Names{"KNO", "NA", "CLAS", "OP", "FZ", "FZN", "DL", "DLF", "DLW", "K0", "K1", "DW"}));
    EXPECT_EQ(Columns(Db(), "PX"),
              (Names{"T", "CER", "RN", "MRY", "KNO", "F", "MY", "NU", "MK", "TT", "OPNO", "LY", "bz"}));
    for (const auto& [table, index] : {std::pair{"XM", "XM"}, {"XM", "XM1"}, {"PX", "PX"}, {"PX", "PX1"}, {"PX", "PX2"}})
        EXPECT_TRUE(Db().IndexExists(table, index)) << index;
    // Default page setups even of templates that are not registered.
    for (int layout : {120, 123, 125, 130})
        EXPECT_GT(Count("Select Count(*) From VOPAGESET Where nFlag=?", {static_cast<long long>(layout)}), 0)
            << layout;
}

TEST_F(CashModule, TheCurrencyTablesAreMadeOnlyWhenMissingAndOnlyInANewFile)
{
    auto db = vo::db::Database::Create(dir.file("bare.ykd"));
    CheckCashSchema(*db);
    EXPECT_TRUE(db->TableExists("WBT"));
    EXPECT_TRUE(db->TableExists("WBR"));
    auto older = vo::db::Database::Create(dir.file("older.ykd"));
    ledgertest::CreateCashJournalTables(*older);
    CheckCashSchema(*older);
    EXPECT_FALSE(older->TableExists("WBT"));
}

TEST_F(CashModule, AnOlderFileGetsTheOperatorAndFlagColumnsFilled)
{
    const struct {
        const char* ordinary; // an operator other than 101, or none
        const char* filled;
    } cases[] = {{"105", "105"}, {nullptr, ""}};
    for (const auto& c : cases) {
        auto db = vo::db::Database::Create(dir.file(std::string("old") + (c.ordinary ? c.ordinary : "0") + ".ykd"));
        db->Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))");
        db->Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')");
        if (c.ordinary) {
            db->Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES(?,'甲','')", vo::db::kFailOnError,
                        std::vector<vo::db::Value>{std::string("109")});
            db->Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES(?,'乙','')", vo::db::kFailOnError,
                        std::vector<vo::db::Value>{std::string(c.ordinary)});
        }
        db->Execute("CREATE TABLE XM(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),FZN CHAR(10),"
                    "DL CHAR(1),DLF LONG,DLW LONG)");
        db->Execute("CREATE TABLE PX(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),F LONG,MY DOUBLE,"
                    "NU DOUBLE,MK CHAR(1),TT CHAR(2))");
        db->Execute("INSERT INTO XM(KNO,NA,CLAS) VALUES('1001','现金',1)");
        db->Execute("INSERT INTO PX(T,CER,RN,KNO,F,MY,MK,TT) VALUES('20240101','0',1,'1001',1,5,'4','01')");
        CheckCashSchema(*db);
        auto rs = db->Query("Select Opno,LY,bz From PX");
        EXPECT_EQ(rs.IsNull(0) ? std::string() : RightTrimmed(rs.GetText(0)), c.filled);
        EXPECT_EQ(rs.GetText(1), "0");
        EXPECT_EQ(rs.GetText(2), "0");
        auto xm = db->Query("Select K0,K1,DW From XM");
        EXPECT_EQ(xm.GetText(0) + xm.GetText(1) + xm.GetText(2), "");
        CheckCashSchema(*db); // a second login changes nothing
        EXPECT_EQ(db->Query("Select Count(*) From PX").GetLong(0), 1);
    }
}

// A file an older program made holds its defaults: the statement's page
// portrait, the entry sheets' print widths for twelve-digit amounts, and
// the layouts' columns as their first opening stored them. Exactly those
// become today's defaults at the login's schema check; a set-up or layout
// the user changed in any value stays as it is.
TEST_F(CashModule, AnOlderProgramsDefaultsBecomeTodaysAndWhatTheUserChangedStays)
{
    const struct {
        int nFlag;
        const char* key;
        std::vector<int> widths;
        // What the user changed: the left margin, the body font's height.
        int left;
        int bodyFont;
        std::vector<int> widthsNow; // empty: the set-up stays as stored
        bool landscapeNow;
    } setups[] = {
        // As a new year file stored them.
        {129, "0", {}, 0, 0, {}, true},
        {120, "0", {3, 50, 12, 12, 4}, 0, 0, {3, 44, 14, 14, 4}, false},
        {121, "0", {30, 40, 12, 12, 4}, 0, 0, {28, 28, 14, 14, 4}, false},
        // A page set-up confirmed unchanged: the sheet's widths of then.
        {129, "1", {8, 30, 12, 8, 30, 12}, 0, 0, {10, 30, 12, 10, 30, 12}, true},
        {120, "1", {2, 30, 10, 10, 12, 12, 4}, 0, 0, {2, 26, 10, 10, 14, 14, 4}, false},
        {121, "1", {30, 30, 10, 10, 12, 12, 6}, 0, 0, {30, 30, 10, 10, 14, 14, 6}, false},
        // The user's own.
        {129, "2", {8, 30, 12, 8, 30, 12}, 150, 0, {}, false},
        {129, "3", {9, 30, 12, 9, 30, 12}, 0, 0, {}, false},
        {120, "2", {2, 30, 10, 10, 12, 12, 4}, 0, -16, {}, false},
    };
    // The set-up as written then, or as it reads after the login.
    const auto setupOf = [](const auto& c, bool afterLogin) {
        CPrintSetup setup;
        if (c.left)
            setup.PageLeft = c.left;
        if (c.bodyFont)
            setup.Fonts[2].height = c.bodyFont;
        setup.FieldWidths = afterLogin && !c.widthsNow.empty() ? c.widthsNow : c.widths;
        if (afterLogin && c.landscapeNow)
            zw::SetLandscape(setup);
        return setup;
    };
    for (const auto& c : setups)
        setupOf(c, false).Save(Db(), c.nFlag, c.key);

    const Names statementNow = FirstOpening<CVoxmDoc4>(0);
    FirstOpening<CVoxmDoc4>(1);
    SetFact(129, 0, {2, 4}, 808);
    SetFact(129, 1, {2, 4}, 909);
    const Names quantityNow = FirstOpening<CVoxmDoc1>(1);
    SetFact(120, 1, {CVoxmDoc1::kSummary}, 3040);
    SetFact(120, 1, {CJournalDoc::kDebit, CJournalDoc::kCredit}, 1214);
    FirstOpening<CVoxmDoc1>(0);
    SetFact(120, 0, {CJournalDoc::kDebit, CJournalDoc::kCredit}, 1214);
    Db().Execute(
        "Update VoFormFormula Set sFormula='借方/NUMBER/RIGHT' Where nFlag=120 And nForm=0 And nType=120");
    const Names dayNow = FirstOpening<CVoxmDoc2>(0);
    SetFact(121, 0, {CJournalDoc::kDebit, CJournalDoc::kCredit}, 1214);
    const Names ownStatement = LayoutColumns(129, 1), ownJournal = LayoutColumns(120, 0);

    CheckCashSchema(Db());
    for (int login = 0; login < 2; ++login) {
        for (const auto& c : setups) {
            CPrintSetup stored;
            stored.Load(Db(), c.nFlag, c.key);
            EXPECT_TRUE(stored == setupOf(c, true))
                << c.nFlag << " " << c.key << ": " << stored.PageWidth << " x " << stored.PageLength << ", "
                << stored.FieldWidths.size() << " widths";
        }
        EXPECT_EQ(LayoutColumns(129, 0), statementNow);
        EXPECT_EQ(LayoutColumns(120, 1), quantityNow);
        EXPECT_EQ(LayoutColumns(121, 0), dayNow);
        EXPECT_EQ(LayoutColumns(129, 1), ownStatement);
        EXPECT_EQ(LayoutColumns(120, 0), ownJournal);
        CheckCashSchema(Db()); // a second login changes nothing
    }
}

// A file with many statements: each set-up is judged on its own, as a
// file with one is, and once every old one is today's the check leaves the
// file as it is, not a byte written.
TEST_F(CashModule, EachOfManyStatementSetupsIsJudgedOnItsOwnAndAFileOfTodaysIsNotWritten)
{
    constexpr int kKeys = 60;
    const auto widthsOf = [](int key) {
        return key % 6 == 0 ? std::vector<int>{} : std::vector<int>{8, 30, 12, 8, 30, 12};
    };
    for (int key = 0; key < kKeys; ++key) {
        CPrintSetup setup; // the older program's default: portrait
        setup.FieldWidths = widthsOf(key);
        if (key % 3 == 1)
            setup.PageTop = 150 + key; // the user's own
        else if (key % 3 == 2)
            zw::SetLandscape(setup); // today's already
        setup.Save(Db(), CVoxmDoc4::kTemplate, std::to_string(key));
    }
    CheckCashSchema(Db());
    for (int key = 0; key < kKeys; ++key) {
        CPrintSetup stored;
        stored.Load(Db(), CVoxmDoc4::kTemplate, std::to_string(key));
        EXPECT_EQ(stored.PageCopies, key % 3 == 1 ? 1 : 0) << key;
        EXPECT_EQ(stored.PageTop, key % 3 == 1 ? 150 + key : 200) << key;
        const bool older = key % 3 == 0 && !widthsOf(key).empty();
        const std::vector<int> widthsNow{10, 30, 12, 10, 30, 12};
        EXPECT_EQ(stored.FieldWidths, older ? widthsNow : widthsOf(key)) << key;
    }
    const auto bytes = [&] {
        std::ifstream in(Db().Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    CheckCashSchema(Db());
    EXPECT_TRUE(bytes() == before);
}

// Many statement layouts: each of then becomes today's and each the user
// changed stays, whether few are of then or more than one read names.
TEST_F(CashModule, EachOfManyStatementLayoutsIsJudgedOnItsOwn)
{
    for (const int forms : {12, 400}) {
        SCOPED_TRACE(forms);
        Db().Execute("Delete From VoFormList Where nFlag=129");
        Db().Execute("Delete From VoFormFormula Where nFlag=129");
        const Names now = FirstOpening<CVoxmDoc4>(0);
        SetFact(129, 0, {2, 4}, 808);
        {
            vo::db::Transaction tx(Db());
            for (int form = 1; form < forms; ++form) {
                const std::vector<vo::db::Value> to{static_cast<long long>(form)};
                Db().Execute("Insert Into VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) "
                             "Select nFlag,?,sFna,0,nTopNum From VoFormList Where nFlag=129 And nForm=0",
                             vo::db::kFailOnError, to);
                // A layout's columns stored last to first are its columns all the same.
                Db().Execute(std::string("Insert Into VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,"
                                         "sFormula) Select nFlag,?,nCol,nType,nFact,nLess,nMore,sFormula From "
                                         "VoFormFormula Where nFlag=129 And nForm=0 Order By nCol") +
                                 (form % 2 ? "" : " Desc"),
                             vo::db::kFailOnError, to);
                if (form % 3 == 1)
                    SetFact(129, form, {2}, 909); // the user's own
            }
            tx.Commit();
        }
        const Names own = LayoutColumns(129, 1);
        CheckCashSchema(Db());
        for (int form = 0; form < forms; ++form)
            ASSERT_EQ(LayoutColumns(129, form), form % 3 == 1 ? own : now) << form;
    }
}

TEST_F(CashModule, MovingAMonthStartIsRefusedOnlyByEnteredRowsInTheMovedRange)
{
    AddOpening("1001", 100);
    AddRow("20240305", "1001", 1, 10);
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {{"20240301", "20240310", false}, {"20240310", "20240301", false},
                 {"20240306", "20240310", true},  {"20240101", "20231225", true}};
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_EQ(xm::CanChangePeriod(Db(), 3, c.to, c.from), c.allowed) << c.from << "->" << c.to;
        EXPECT_EQ(messages.empty(), c.allowed);
    }
    xm::OnPeriodChanged(Db(), 2, "20240205", "20240201");
    EXPECT_EQ(Text("Select T From PX Where RN=0"), "20240101");
    xm::OnPeriodChanged(Db(), 1, "20231226", "20240101");
    EXPECT_EQ(Text("Select T From PX Where RN=0"), "20231226");
    EXPECT_EQ(Text("Select T From PX Where RN=1"), "20240305");
}

TEST_F(CashModule, TheYearEndItemsCarryAccountsRatesAndBalancesIntoTheNewYear)
{
    std::vector<int> keys;
    CStrArray names, tables;
    xm::GetCarryItems(keys, names, tables);
    EXPECT_EQ(keys, (std::vector<int>{100, 101, 0, 1}));
    EXPECT_EQ(names, (CStrArray{"外币科目", "外币汇率", "单式账科目", "单式账账簿余额"}));

    AddOpening("1001", 100);
    AddRow("20240305", "1001", -1, 30);
    AddRow("20240306", "1001", 1, 1000, "1"); // the other party's only: not carried
    AddRow("20240305", "1002-2", 1, 71, "0", "102", 10);
    const std::string next = MakeYearFile(2025);
    auto target = vo::db::Database::Open(next);
    for (int key : keys)
        EXPECT_TRUE(xm::CarryItem(key / 100, key % 100, Db(), *target, {}).empty()) << key;
    EXPECT_EQ(target->Query("Select Count(*) From XM").GetLong(0), 5);
    EXPECT_EQ(RightTrimmed(target->Query("Select NA From WBT Where WNO='01'").GetText(0)), "美元");
    EXPECT_DOUBLE_EQ(target->Query("Select MY2 From WBR Where WNO='01'").GetDouble(0), 7.25);
    auto rs = target->Query("Select RTrim(KNO),F*MY,F*NU,RTrim(CER) From PX Order By KNO");
    ASSERT_EQ(rs.RowCount(), 2);
    EXPECT_EQ(rs.GetText(0), "1001");
    EXPECT_DOUBLE_EQ(rs.GetDouble(1), 70);
    EXPECT_EQ(rs.GetText(3), "");
    rs.MoveNext();
    EXPECT_DOUBLE_EQ(rs.GetDouble(2), 10);
}

TEST_F(CashModule, TheHooksAnswerTheModulesRightsOperatorsAndPaper)
{
    CStrArray codes, names, tables, columns;
    xm::GetFunctionList(codes, names);
    EXPECT_EQ(codes, (CStrArray{"01", "06", "07", "08", "09", "11", "12", "13", "14"}));
    xm::GetLinkedColumns("OPR", tables, columns);
    xm::GetLinkedColumns("CERDIR_DELETE", tables, columns);
    EXPECT_EQ(tables, (CStrArray{"PX"}));
    EXPECT_EQ(columns, (CStrArray{"opno"}));
    const struct {
        int layout;
        const char* mode;
        std::vector<int> widths;
        int pageWidth;
    } cases[] = {
        {120, "0", {3, 44, 14, 14, 4}, 0},
        {121, "0", {28, 28, 14, 14, 4}, 0},
        {122, "0", {3, 3, 4, 40, 12, 12, 2, 12}, 2970},
        {122, "5", {3, 3, 4, 36, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12}, 2970},
        {126, "-3", {3, 3, 4, 40, 12, 12, 2, 12}, 2970},
        {127, "0", {3, 3, 4, 30, 35, 2, 12}, 0},
        {129, "0", {}, 2970},
        {130, "0", {14, 42, 4, 4, 8, 10}, 0},
    };
    for (const auto& c : cases) {
        CPrintSetup setup;
        const int defaultWidth = setup.PageWidth;
        xm::GetDefaultPageSetup(c.layout, c.mode, setup);
        EXPECT_EQ(setup.FieldWidths, c.widths) << c.layout << " " << c.mode;
        EXPECT_EQ(setup.PageWidth, c.pageWidth ? c.pageWidth : defaultWidth) << c.layout;
    }
}

} // namespace
} // namespace cashtest
