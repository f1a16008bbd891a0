/*
 * Checks which choices of account, projects and unit are accepted as the place to enter an opening
 * balance. The fixture fills a small subledger file, each table row loads its codes into a
 * CYkBookQuery, and ValidateOpening is told which position is being entered: 0 or 1 for a project,
 * 2 for the unit. A refusal must give both its text and the control it concerns, while an accepted
 * choice leaves both unset.
 */
#include "subledger/books/ykbookquery.h"
#include "subledger/ykkm.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

namespace {

// Accounts: 5501 by project types 3 and 4 and unit; 5502 by type 3 only;
// 5503 by unit only. Type 4 keeps quantities; 301 has the child 30101.
struct OpeningPick : ::testing::Test {
    void SetUp() override
    {
        f.AddSubLedgerAccount("5501", "3", "4", true);
        f.AddSubLedgerAccount("5502", "3", "", false);
        f.AddSubLedgerAccount("5503", "", "", true);
        for (const char* code : {"301", "30101", "302", "401"})
            f.AddPrg(code);
        CYkKm::SetProjectType(4, 1, "材料", *f.db);
        f.AddUnit("001");
    }
    yktest::SubLedgerFile f;
};

} // namespace

TEST_F(OpeningPick, EachRefusalOfTheOpeningChoiceNamesItsFieldAndAChoiceThatFitsClearsTheEnteredCode)
{
    struct Case {
        int entered;
        std::string account, project0, project1, unit;
        std::string refusal; // empty: accepted
        int control = 0;
    };
    // Project codes here leave out the type digit. The first project of 5501 is of type 3, so "01"
    // means 301, refused because it has the child 30101, while "02" means 302 and passes.
    const Case cases[] = {
        {0, "", "", "", "", "未指定会计科目！", CYkBookQuery::kAccount},
        {1, "5502", "02", "", "", "该会计科目不按第2项目核算!", CYkBookQuery::kProject1},
        {2, "5502", "02", "", "", "该会计科目不按单位或部门核算!", CYkBookQuery::kUnit},
        {1, "5501", "01", "", "001", "第1项目的科目应为某一最低级科目!", CYkBookQuery::kProject0},
        {1, "5501", "", "", "001", "第1项目的科目应为某一最低级科目!", CYkBookQuery::kProject0},
        {0, "5501", "", "01", "001", "第2项目按数量金额核算，不能用此种方式录入年初余额！!",
         CYkBookQuery::kProject1},
        {1, "5501", "02", "", "009", "应指定一个存在的单位或部门!", CYkBookQuery::kUnit},
        {1, "5501", "02", "01", "001", "", 0},
        {0, "5502", "02", "", "", "", 0},
        {2, "5503", "", "", "001", "", 0},
    };
    for (const Case& c : cases) {
        CYkBookQuery query(*f.db);
        query.m_sAccount = c.account;
        query.m_sProject[0] = c.project0;
        query.m_sProject[1] = c.project1;
        query.m_sUnit = c.unit;
        CYkBookQuery::Refusal refusal;
        const bool ok = query.ValidateOpening(c.entered, refusal);
        EXPECT_EQ(ok, c.refusal.empty()) << c.account << " " << c.entered;
        EXPECT_EQ(refusal.text, c.refusal) << c.account << " " << c.entered;
        EXPECT_EQ(refusal.control, c.control) << c.account << " " << c.entered;
        if (ok) {
            // The code at the entered position must come back empty even when one was given, as
            // "01" was for 5501.
            EXPECT_EQ(c.entered < 2 ? query.m_sProject[c.entered] : query.m_sUnit, "") << c.account;
        }
    }
}
