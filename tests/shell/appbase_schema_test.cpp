/*
 * Checks how the application object builds a new year file and carries data into the next one,
 * with three small modules plugged in. CAppBase makes the core tables and then has the modules add
 * theirs; default rows, rights, page setups, linked codes and copied tables follow the same path
 * from application to module. SchemaModule leaves a visible trace in its own table for several of
 * these calls, so a test can read back what ran. Tables must exist before default rows or copied
 * rows go in.
 */
#include "admin/calendar.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"
#include "shell/appbase.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using vo::db::Database;

namespace {

// A module with its own table, default rows, rights and a page adjustment.
class SchemaModule : public CVoDataType {
public:
    SchemaModule(int no, std::string table, CStrArray extra, CStrArray functions)
        : m_no(no), m_table(std::move(table)), m_extra(std::move(extra)), m_functions(std::move(functions))
    {
    }
    void RegisterTemplates() override
    {
        m_nSoft = m_no;
        Register();
    }
    // There is no check for an existing table, so a name already taken makes the statement throw;
    // the half-built file test relies on that.
    void CheckDataSchema(Database& db) override { db.Execute("CREATE TABLE " + m_table + "(CODE CHAR(10))"); }
    // The year, stored as text in the module's own table, shows that the call happened. Module 2
    // alone also has the root save layouts 120 and 121, which brings GetDefaultPageSetup into
    // play.
    void InitNewDataFile(Database& db, int year) override
    {
        const vo::db::Value y[] = {vo::db::Value(std::to_string(year))};
        db.Execute("INSERT INTO " + m_table + "(CODE) VALUES(?)", vo::db::kFailOnError, y);
        if (m_no == 2)
            GetRootApp()->SaveDefaultPrintSetups(db, {120, 121});
    }
    void GetExtraRights(CStrArray& codes, CStrArray& names) override
    {
        for (const auto& c : m_extra) {
            codes.push_back(c);
            names.push_back("外币账户设置");
        }
    }
    // Codes are given without the module number; the catalogue puts it in front to reach four
    // characters. Code 16 of module 1 becomes 0116, 123 of module 6 becomes 6123, and 01 of module
    // 6 becomes 0601.
    void GetFunctionList(CStrArray& codes, CStrArray& names) override
    {
        for (const auto& c : m_functions) {
            codes.push_back(c);
            names.push_back("功能" + c);
        }
    }
    void GetDefaultPageSetup(int layout, const std::string&, CPrintSetup& s) override
    {
        // With the layout number in PageTop, a test can tell which layout a stored setup was made
        // for. Field widths are given to layout 120 alone.
        s.PageTop = layout;
        if (layout == 120)
            CPrintSetup::SetFieldWidths(s, {12, 30});
    }
    // Stores the source's operator count in the target's module table. This needs the source still
    // readable and the target's table already created.
    std::vector<std::string> CopyTables(Database& source, Database& target) override
    {
        const vo::db::Value v[] = {
            vo::db::Value(std::to_string(source.Query("SELECT COUNT(*) FROM OPR").GetLong(0)))};
        target.Execute("INSERT INTO " + m_table + "(CODE) VALUES(?)", vo::db::kFailOnError, v);
        return copyFailures;
    }
    std::vector<std::string> copyFailures;
    // Declares that CODE holds operator numbers. Other purposes add no column, so a code held here
    // does not count as taken for them.
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override
    {
        if (purpose == "OPR") {
            tables.push_back(m_table);
            columns.push_back("CODE");
        }
    }

private:
    int m_no;
    std::string m_table;
    CStrArray m_extra, m_functions;
};

struct App {
    CAppBase app;
    App()
    {
        // The order matters: it fixes the order of the module tables and of the catalogue's codes,
        // and makes the cash module Modules()[1]. Modules 1 and 2 share 0002 to exercise the
        // duplicate rule.
        app.AddModule(std::make_unique<SchemaModule>(1, "LEDGERT", CStrArray{"0002"}, CStrArray{"16", "26"}));
        app.AddModule(std::make_unique<SchemaModule>(2, "CASHT", CStrArray{"0002", "0208"}, CStrArray{"01"}));
        app.AddModule(std::make_unique<SchemaModule>(6, "PAYT", CStrArray{}, CStrArray{"123", "01"}));
    }
};

std::vector<std::pair<std::string, std::string>> Rows(Database& db, const std::string& sql)
{
    std::vector<std::pair<std::string, std::string>> out;
    // The query must return at least two columns. A null in the second is written as <null>, so it
    // cannot pass for empty text.
    for (auto rs = db.Query(sql); !rs.IsEOF(); rs.MoveNext())
        out.emplace_back(rs.GetText(0), rs.IsNull(1) ? "<null>" : rs.GetText(1));
    return out;
}

} // namespace

TEST(CoreSchema, TheRightsCatalogueListsTheApplicationFirstAndEachExtraCodeOnce)
{
    App a;
    // Filled beforehand, so entries left over from the caller would show in the result.
    CStrArray codes{"x"}, names{"y"};
    a.app.GetRightsCatalogue(codes, names);
    // The application's six codes come first, then the modules' extra codes with 0002 listed once,
    // then the prefixed function codes in module order.
    EXPECT_EQ(codes, (CStrArray{"0001", "0006", "0003", "0004", "0005", "0007", "0002", "0208", "0116",
                                "0126", "0201", "6123", "0601"}));
    ASSERT_EQ(names.size(), codes.size());
    EXPECT_EQ(CStrArray(names.begin(), names.begin() + 7),
              (CStrArray{"系统管理", "数据备份", "数据关系检测", "数据关系主题操纵", "特殊打印设置",
                         "SQL语言数据维护", "外币账户设置"}));
    EXPECT_EQ(names.back(), "功能01");

    CAppBase bare;
    bare.GetRightsCatalogue(codes, names);
    EXPECT_EQ(codes.size(), 6u);
}

TEST(CoreSchema, ANewFirstYearFileHoldsExactlyTheCoreTablesRowsAndRights)
{
    vo::test::TempDir dir;
    App a;
    const std::string path = dir.file("2005.ykd");
    {
        // The enclosing block ends the database's life before CYearFile opens the same path
        // further down.
        auto db = Database::Create(path);
        a.app.CreateCoreTables(*db);
        a.app.InsertDefaultRows(*db, 2005);

        EXPECT_EQ(db->TableNames(),
                  (std::vector<std::string>{"SYSTAB", "SYSCSTAB", "OPR", "PWR", "VoFormList", "VoFormFormula",
                                            "VoFormTopWord", "VoFormHeadNote", "VOVAR", "VOPAGESET",
                                            "FIELDWIDTH", "VOFONT", "LEDGERT", "CASHT", "PAYT"}));
        // Text fields show their size in brackets, other types just the name. A space follows each
        // field, hence the one at the end of the expected strings.
        auto fields = [&](const char* table) {
            std::string out;
            for (const auto& f : db->Fields(table))
                out += f.name +
                       (f.type == vo::db::FieldType::Text ? "(" + std::to_string(f.size) + ")" : "") + " ";
            return out;
        };
        EXPECT_EQ(fields("SYSTAB"), "NA(40) KJ(8) AN(10) PY MM JT(3) T1(8) T13(8) ");
        EXPECT_EQ(fields("SYSCSTAB"), "CS CSN CSNA(200) CSVAL(200) ");
        EXPECT_EQ(fields("OPR"), "OPNO(3) NA(8) PSD(128) ");
        EXPECT_EQ(fields("PWR"), "OPNO(3) PWR(4) ");
        EXPECT_EQ(fields("VoFormList"), "nFlag nForm sFna(200) nOpen nTopNum ");
        EXPECT_EQ(fields("VoFormFormula"), "nFlag nForm nCol nType nFact nLess nMore sFormula(200) ");
        EXPECT_EQ(fields("VoFormTopWord"), "nFlag nForm nCol1 nRow1 nCol2 nRow2 sWords(100) ");
        EXPECT_EQ(fields("VoFormHeadNote"),
                  "nFlag nForm bIsTail nRow nColPecent bIsUse bIsSystem sNote(20) sWords(200) ");
        EXPECT_EQ(fields("VOVAR"), "nSoft nNo SVAR(10) SEXP(200) SNOTE(60) NTYPE ");

        auto header = db->Query("SELECT NA,KJ,AN,PY,MM,JT,T1,T13 FROM SYSTAB");
        ASSERT_EQ(header.RowCount(), 1);
        EXPECT_EQ(header.GetText(0), "××单位");
        EXPECT_EQ(header.GetText(1), "×××");
        EXPECT_TRUE(header.IsNull(2));
        EXPECT_EQ(header.GetLong(3), 2005);
        EXPECT_EQ(header.GetLong(4), 0);
        EXPECT_EQ(header.GetText(5), "031");
        EXPECT_EQ(header.GetText(6), "×××");
        EXPECT_EQ(header.GetText(7), "");

        EXPECT_EQ(Rows(*db, "SELECT OPNO,NA FROM OPR ORDER BY OPNO"),
                  (std::vector<std::pair<std::string, std::string>>{{"101", "管理员"}, {"102", "×××"}}));
        EXPECT_EQ(Rows(*db, "SELECT OPNO,PSD FROM OPR ORDER BY OPNO"),
                  (std::vector<std::pair<std::string, std::string>>{{"101", ""}, {"102", ""}}));
        auto rights = Rows(*db, "SELECT OPNO,PWR FROM PWR");
        // Operator 101 gets 0001 alone and 102 the other twelve codes in catalogue order, 13 rows
        // together.
        std::vector<std::pair<std::string, std::string>> expected{{"101", "0001"}};
        for (const char* c :
             {"0006", "0003", "0004", "0005", "0007", "0002", "0208", "0116", "0126", "0201", "6123", "0601"})
            expected.emplace_back("102", c);
        EXPECT_EQ(rights, expected);

        CalendarRowArray calendar;
        ReadCalendar(calendar, *db);
        ASSERT_EQ(calendar.size(), 13u);
        EXPECT_EQ(calendar.front().sCsVal, "20050101");
        EXPECT_EQ(calendar.back().sCsVal, "20051231");
        // The same number as the calendar's rows, so the table holds nothing else.
        EXPECT_EQ(db->Query("SELECT COUNT(*) FROM SYSCSTAB").GetLong(0), 13);

        // Every module added its defaults, the cash module its page setups
        // (adjusted by each module, the last one winning).
        for (const char* t : {"LEDGERT", "CASHT", "PAYT"})
            EXPECT_EQ(db->Query(std::string("SELECT CODE FROM ") + t).GetText(0), "2005") << t;
        CPrintSetup s;
        s.Load(*db, 121, "0");
        EXPECT_EQ(s.PageTop, 121);
        EXPECT_EQ(db->Query("SELECT COUNT(*) FROM VOPAGESET").GetLong(0), 2);
        // Widths one template's defaults set stay that template's.
        EXPECT_TRUE(s.FieldWidths.empty());
        s.Load(*db, 120, "0");
        EXPECT_EQ(s.FieldWidths, (std::vector<int>{12, 30}));
    }

    // The new file is a year file: checked, opened and logged in.
    CYearFile yf;
    ASSERT_TRUE(yf.Open(path, "", false, "ykd"));
    // With no operator named, 102 is chosen although 101 has the lower number.
    EXPECT_EQ(yf.GetOperatorNo(), "102");
    EXPECT_TRUE(yf.CheckPassword(""));
    EXPECT_TRUE(yf.LoadRights());
    // Rights are joined as four-character codes, each followed by a space, so ten characters cover
    // the first two.
    EXPECT_EQ(yf.GetRights().substr(0, 10), "0006 0003 ");
    ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
    EXPECT_TRUE(yf.LoadRights());
    EXPECT_EQ(yf.GetRights(), "0001 ");
    EXPECT_EQ(yf.GetUnitName(), "××单位");
}

TEST(CoreSchema, CreatingTheCoreTablesTwiceFailsAndChangesNothing)
{
    vo::test::TempDir dir;
    App a;
    auto db = Database::Create(dir.file("2005.ykd"));
    a.app.CreateCoreTables(*db);
    const auto before = db->TableNames();
    EXPECT_THROW(a.app.CreateCoreTables(*db), vo::db::DbError);
    EXPECT_EQ(db->TableNames(), before);

    // A half-built file is never left behind: a refused module table undoes the core.
    auto other = Database::Create(dir.file("2006.ykd"));
    // The cash module is second in line, so its CREATE TABLE fails after the core tables and
    // LEDGERT were made. Just this hand-made CASHT may remain.
    other->Execute("CREATE TABLE CASHT(X LONG)");
    EXPECT_THROW(a.app.CreateCoreTables(*other), vo::db::DbError);
    EXPECT_EQ(other->TableNames(), (std::vector<std::string>{"CASHT"}));
}

TEST(CoreSchema, CodesHeldInModuleTablesAreFoundAndRewritten)
{
    vo::test::TempDir dir;
    App a;
    auto db = Database::Create(dir.file("2005.ykd"));
    a.app.CreateCoreTables(*db);
    // InsertDefaultRows was not run, so these are the sole rows in the two module tables.
    db->Execute("INSERT INTO CASHT(CODE) VALUES('103')");
    db->Execute("INSERT INTO PAYT(CODE) VALUES('103')");

    EXPECT_FALSE(a.app.IsCodeFree(*db, "OPR", "103"));
    EXPECT_TRUE(a.app.IsCodeFree(*db, "OPR", "104"));
    // The value 103 is stored, but no module links a column to this purpose.
    EXPECT_TRUE(a.app.IsCodeFree(*db, "CERDIR_DELETE", "103"));
    // The quotes are part of the value. Were the text spliced into the SQL, its condition would
    // match the stored rows and the code would come back as taken.
    EXPECT_TRUE(a.app.IsCodeFree(*db, "OPR", "z' or '1'='1"));

    a.app.ChangeCode(*db, "OPR", "103", "105");
    EXPECT_TRUE(a.app.IsCodeFree(*db, "OPR", "103"));
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM CASHT WHERE CODE='105'").GetLong(0), 1);
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM PAYT WHERE CODE='105'").GetLong(0), 1);
    // Still one row: the code was rewritten in place, not added beside the old one.
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM PAYT").GetLong(0), 1);
}

TEST(CoreSchema, ANewYearFileTakesTheCarriedCoreTablesButNotTheHeader)
{
    vo::test::TempDir dir;
    App a;
    auto source = Database::Create(dir.file("2005.ykd"));
    a.app.CreateCoreTables(*source);
    a.app.InsertDefaultRows(*source, 2005);
    source->Execute("INSERT INTO VOVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES(0,1,'#A','1+1','',4)");
    auto target = Database::Create(dir.file("2006.ykd"));
    // The target gets tables but no default rows, which would otherwise mix with the carried ones
    // and upset the counts below.
    a.app.CreateCoreTables(*target);
    static_cast<SchemaModule*>(a.app.Modules()[1].get())->copyFailures = {"CASHX"};
    // A module's table that failed to copy is named beside the core ones.
    EXPECT_EQ(a.app.CopySystemTables(*source, *target), std::vector<std::string>{"CASHX"});

    for (const char* table : {"OPR", "PWR", "SYSCSTAB", "VOVAR", "VOPAGESET", "VOFONT", "FIELDWIDTH"}) {
        const std::string count = std::string("SELECT COUNT(*) FROM ") + table;
        EXPECT_EQ(target->Query(count).GetLong(0), source->Query(count).GetLong(0)) << table;
    }
    EXPECT_EQ(target->Query("SELECT COUNT(*) FROM SYSTAB").GetLong(0), 0);
    // One right of 101 plus twelve of 102. The 2 expected below is what CopyTables stored: the
    // source's two operators.
    EXPECT_EQ(target->Query("SELECT COUNT(*) FROM PWR").GetLong(0), 13);
    // Every module copied after the core tables were in place.
    for (const char* t : {"LEDGERT", "CASHT", "PAYT"})
        EXPECT_EQ(target->Query(std::string("SELECT CODE FROM ") + t).GetText(0), "2") << t;
}
