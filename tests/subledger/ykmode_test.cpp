/*
 * Checks how the sub-ledger dimensions chosen for an account are validated, put in order and
 * written to Subt, and how a mode is shown as text. ModeFile supplies a database with a parent
 * account, an account that already has a ledger line and two named project types. The tests set
 * the fields of a CYkModeEdit, call Store, and compare its result with the row that Stored reads
 * back.
 */
#include "ledger/accounts/zwsubt.h"
#include "subledger/ykkm.h"
#include "subledger/ykmode.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

using yktest::SubLedgerFile;
using Result = CYkModeEdit::Result;

namespace {

struct ModeFile : SubLedgerFile {
    ModeFile()
    {
        AddAccount("5501", "管理费用");
        AddAccount("1002", "银行存款");
        // The child makes 1002 a non-lowest account, which is what gets it refused below.
        AddAccount("1002-1", "工商银行");
        AddAccount("1001", "现金");
        AddLine("1001", 10);
        // Types 2 and 4 are both set with 1; choosing them together (indexes 3 and 5) gives
        // TwoQuantities, while 2 with 5 is accepted.
        CYkKm::SetProjectType(2, 1, "设备", *db);
        CYkKm::SetProjectType(4, 1, "材料", *db);
    }
    // An empty dimension keeps its slash, so a/3//1/-1 reads as type 3, no second type, unit on,
    // side -1.
    std::string Stored(const std::string& code)
    {
        const std::string marks = Text("Select OP&'/'&K0&'/'&K1&'/'&DW From Subt Where KNO=?", {code});
        // The side counts only for a marked account.
        if (marks.rfind("a/", 0) != 0)
            return marks;
        return marks + "/" + Text("Select DLF From Subt Where KNO=?", {code});
    }
};

} // namespace

TEST(YkModeEdit, ChoicesAreCheckedOrderedAndStored)
{
    // An index is one more than the type it stores, 0 being no choice, and the smaller type goes
    // first: indexes 6 and 3 are stored as K0 = 2 and K1 = 5.
    struct Case {
        const char* code;
        int index0, index1;
        bool unit;
        int side;
        Result result;
        const char* stored;
        const char* message;
    } cases[] = {
        {"5501", 6, 3, false, 1, Result::Stored, "a/2/5//1", ""},
        {"5501", 0, 4, true, -1, Result::Stored, "a/3//1/-1", ""},
        {"5501", 0, 0, false, 1, Result::NoneChosen, "0///", ""},
        {"5501", 0, 0, true, 1, Result::Stored, "a///1/1", ""},
        {"5501", 2, 2, false, 1, Result::SameTypes, "0///", ""},
        {"5501", 3, 5, false, 1, Result::TwoQuantities, "0///", ""},
        {"5501", 3, 6, false, 1, Result::Stored, "a/2/5//1", ""},
        {"", 1, 0, false, 1, Result::NoAccount, "", ""},
        {"1002", 1, 0, false, 1, Result::Refused, "0///", "对应会计科目不是最低级明细科目！"},
        {"1001", 1, 0, false, 1, Result::Refused, "0///", "对应会计科目已有余额或发生额！"},
    };
    for (const Case& c : cases) {
        // A new database for each case keeps a stored mode from reaching the next one.
        ModeFile f;
        CYkModeEdit edit(*f.db, true, c.code);
        edit.index0 = c.index0;
        edit.index1 = c.index1;
        edit.unit = c.unit;
        edit.side = c.side;
        EXPECT_EQ(edit.Store(), c.result) << c.code << " " << c.index0 << "," << c.index1;
        if (*c.code) {
            EXPECT_EQ(f.Stored(c.code), c.stored) << c.code << " " << c.index0 << "," << c.index1;
        }
        if (*c.message) {
            ASSERT_FALSE(f.messages.empty());
            EXPECT_EQ(f.messages.back(), c.message);
        }
    }
}

TEST(YkModeEdit, AChangeOfDimensionsIsRefusedOnceLinesExistButTheSideMayChange)
{
    ModeFile f;
    f.AddSubLedgerAccount("6601", "2", "", false);
    f.AddPm({.account = "6601", .kno0 = "201", .kno1 = "", .dw = "", .amount = 5});
    CYkModeEdit edit(*f.db, false, "6601");
    ASSERT_TRUE(edit.Load());
    EXPECT_EQ(edit.index0, 3);
    edit.side = -1;
    EXPECT_EQ(edit.Store(), Result::Stored);
    EXPECT_EQ(f.Stored("6601"), "a/2///-1");
    // Turning the unit on changes the dimensions while 6601 has a PM line, so the row must keep
    // the side saved just before.
    edit.unit = true;
    EXPECT_EQ(edit.Store(), Result::Refused);
    EXPECT_EQ(f.messages.back(), "此科目已有余额或发生额！");
    EXPECT_EQ(f.Stored("6601"), "a/2///-1");
}

TEST(YkModeEdit, ModeTextsJoinTypesAndUnit)
{
    ModeFile f;
    const auto types = CYkKm::GetPrgTypeNames(*f.db);
    CZwSubt account(1);
    account.K0() = "2";
    account.Dw() = "1";
    EXPECT_EQ(CYkModeEdit::ModeText(account, types), "2设备×单位");
    // Type 7 was given no name in this database, so its bare code appears.
    account.K1() = "7";
    EXPECT_EQ(CYkModeEdit::ModeText(account, types), "2设备×7×单位");
    EXPECT_EQ(CYkModeEdit::SideText(-1), "贷");
    EXPECT_EQ(CYkModeEdit::SideText(1), "借");
}
