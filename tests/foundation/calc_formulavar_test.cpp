/*
 * Saves formula variable tables to a database file in a temporary directory and reads them back,
 * and checks where a table's default variables come from. Rows belong to the owner pair given to
 * the constructor, so two owners can share one table in the file. Defaults come from a fixed set
 * for a table built without an owner, and otherwise from the module object registered through
 * SetModuleFetch.
 */
#include "foundation/formulavar.h"
#include "foundation/modulefetch.h"
#include "platform/db/database.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<vo::db::Database> MakeVarFile(const std::string& path)
{
    auto db = vo::db::Database::Create(path);
    // The width of SVAR matters here, because the failed-save test relies on a name that does not
    // fit into ten bytes.
    db->Execute("CREATE TABLE VOVAR (nSoft Long, nNo Long, SVAR CHAR(10), SEXP CHAR(200), SNOTE CHAR(60), "
                "NTYPE LONG)");
    db->Execute("CREATE INDEX VOVAR ON VOVAR(nSoft,nNo)");
    return db;
}

std::vector<std::string> Names(const CFormulaVarTable& t)
{
    std::vector<std::string> out;
    for (int i = 0; i < t.GetSize(); ++i)
        out.push_back(t.GetAt(i).m_strName);
    return out;
}

TEST(CalcFormulaVar, SavedTablesLoadInNameOrderPerOwner)
{
    vo::test::TempDir dir;
    auto db = MakeVarFile(dir.file("2026.ykd"));
    CFormulaVarTable t(3, 7);
    // Added out of name order, so the sorted result below cannot come from insertion order.
    t.Add(CFormulaVar("#b", "1+1", CFormulaVar::kNumber, "乙"));
    // The apostrophes would end an SQL string literal early if they were written unescaped.
    t.Add(CFormulaVar("#a", "\"it's\"", CFormulaVar::kText, "quote ' kept"));
    t.Add(CFormulaVar("#c", "zw()", CFormulaVar::kAuto, ""));
    t.Save(*db);
    // Shares the first owner number with t, so a save or load that ignored the second number would
    // mix the rows.
    CFormulaVarTable other(3, 8);
    other.Add(CFormulaVar("#x", "1", CFormulaVar::kAuto, ""));
    other.Save(*db);

    CFormulaVarTable loaded(3, 7);
    loaded.Load(*db);
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"#a", "#b", "#c"}));
    CFormulaVar a;
    ASSERT_TRUE(loaded.Lookup("#a", a));
    EXPECT_EQ(a.m_strExpression, "\"it's\"");
    EXPECT_EQ(a.m_strNote, "quote ' kept");
    EXPECT_EQ(a.m_nType, CFormulaVar::kText);
    EXPECT_FALSE(loaded.Lookup("#A", a));

    // Loading does not empty the table first.
    loaded.Load(*db);
    EXPECT_EQ(loaded.GetSize(), 6);

    // Saving again replaces the owner's rows and leaves others alone.
    t.RemoveAt(0);
    // t still holds its insertion order #b, #a, #c, so index 0 removed #b and not the
    // alphabetically first name.
    t.Save(*db);
    CFormulaVarTable again(3, 7);
    again.Load(*db);
    EXPECT_EQ(Names(again), (std::vector<std::string>{"#a", "#c"}));
    CFormulaVarTable kept(3, 8);
    kept.Load(*db);
    EXPECT_EQ(Names(kept), (std::vector<std::string>{"#x"}));
}

TEST(CalcFormulaVar, AFailedSaveKeepsTheStoredTable)
{
    vo::test::TempDir dir;
    auto db = MakeVarFile(dir.file("2026.ykd"));
    CFormulaVarTable t(0, 1);
    t.Add(CFormulaVar("#a", "1", CFormulaVar::kAuto, ""));
    t.Save(*db);
    t.Add(CFormulaVar("#名字太长了超过十字节", "2", CFormulaVar::kAuto, ""));
    // The long name stops the save, and the #a row stored earlier must survive, even if replacing
    // rows starts by deleting them.
    EXPECT_THROW(t.Save(*db), vo::db::DbError);
    CFormulaVarTable loaded(0, 1);
    loaded.Load(*db);
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"#a"}));
}

// Offers one default for module 3 only, so the payroll table with owner 6 stays empty although a
// module is registered.
class ModuleDefaults : public IModuleFetch {
public:
    int EvalFetchFunction(CCaculateChild&, const std::string&, const std::string&, std::string&,
                          int&) override
    {
        return 0;
    }
    void AddFormulaVariables(int moduleNo, CFormulaVarTable& table) override
    {
        if (moduleNo == 3)
            table.Add(CFormulaVar("#d", "\"\"", CFormulaVar::kText, "默认报表"));
    }
};

TEST(CalcFormulaVar, DefaultsComeFromTheCommonSetOrTheOwningModule)
{
    CFormulaVarTable common;
    common.SetDefaults();
    ASSERT_EQ(common.GetSize(), 3);
    const CFormulaVar expected[] = {
        {"#z", "zw()", 5, "当前账务数据文件名"},
        {"#y", "pzt(1)", 4, "当前业务月"},
        {"#y1", "\"1:\"+str(pzt(1))", 5, "一月至当前业务月"},
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(common.GetAt(i).IsEqual(expected[i])) << i;
    common.SetDefaults();
    EXPECT_EQ(common.GetSize(), 6); // a second #z, as asked

    CFormulaVarTable reports(3, 1);
    reports.SetDefaults();
    EXPECT_EQ(reports.GetSize(), 0); // no application: no module to ask
    ModuleDefaults app;
    SetModuleFetch(&app);
    reports.SetDefaults();
    CFormulaVarTable payroll(6, 1);
    payroll.SetDefaults();
    // The registered pointer refers to a local object, so it must be cleared before app goes out
    // of scope.
    SetModuleFetch(nullptr);
    EXPECT_EQ(Names(reports), (std::vector<std::string>{"#d"}));
    EXPECT_EQ(payroll.GetSize(), 0);

    CFormulaVarTable copy = common;
    EXPECT_TRUE(copy.IsEqual(common));
    CFormulaVar changed = copy.GetAt(1);
    changed.m_nType = 100;
    // The edit was made on a separate CFormulaVar, so it reaches the table only through SetAt; the
    // type alone then makes the tables unequal.
    copy.SetAt(1, changed);
    EXPECT_FALSE(copy.IsEqual(common));
    copy.RemoveAll();
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_EQ(copy.m_nSoft, 0);
}

} // namespace
