/*
 * Registers two modules with a CRootApp and questions it through the interface GetModuleFetch
 * returns. Variables go to the module of the number given, and year-file questions get empty
 * answers while none is open.
 */
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/formulavar.h"

#include <gtest/gtest.h>

namespace {

class VarModule : public CVoDataType {
public:
    explicit VarModule(int no) : m_no(no) {}
    void RegisterTemplates() override
    {
        // The number is set first because Register() is passed none.
        m_nSoft = m_no;
        Register();
    }
    void AddFormulaVariables(CFormulaVarTable& table) override
    {
        table.Add(CFormulaVar("#m" + std::to_string(m_no), "1", CFormulaVar::kNumber, ""));
    }

private:
    int m_no;
};

} // namespace

TEST(RootAppFetch, FormulasReachTheModulesVariablesAndNoYearFileWhileNoneIsOpen)
{
    CRootApp app;
    app.AddModule(std::make_unique<VarModule>(1));
    app.AddModule(std::make_unique<VarModule>(6));
    IModuleFetch& fetch = *GetModuleFetch();
    ASSERT_EQ(&fetch, &app);

    CFormulaVarTable table(6, 0);
    fetch.AddFormulaVariables(6, table);
    fetch.AddFormulaVariables(3, table); // no module 3: nothing
    // One entry settles both calls: module 6 added "#m6", and the request for 3 did not fall back
    // to module 1 or 6.
    ASSERT_EQ(table.GetSize(), 1);
    EXPECT_EQ(table.GetAt(0).m_strName, "#m6");

    EXPECT_EQ(fetch.OpenYearFilePath(), "");
    EXPECT_EQ(fetch.OpenYearDatabase(), nullptr);
    EXPECT_EQ(fetch.LoggedOperatorName(), "");
    // A year-file object that has names but no open file still counts as none.
    app.YearFile().SetOperatorName("管理员");
    EXPECT_EQ(fetch.LoggedOperatorName(), "");
}
