/*
 * Checks that a change spanning several tables is undone as a whole when one of its statements
 * fails. Each case builds a small database, records its contents as text, drops a table the change
 * needs later on, and expects a DbError. The project, unit and, where it still exists, PM contents
 * must then equal the recorded text.
 */
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"
#include "subledger/ykpmrecord.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using yktest::SubLedgerFile;

// A change whose later statement fails leaves every table as it was.
TEST(YkRollback, AChangeFailingHalfwayLeavesEveryTable)
{
    struct Case {
        const char* what;
        // Has to be a table the change touches after it has written another one; if it failed on
        // its first statement, there would be nothing to undo.
        const char* dropped;
        std::function<void(SubLedgerFile&)> change;
    } cases[] = {
        {"first child takes its parent's lines", "PM",
         [](SubLedgerFile& f) { CYkKm("30101", "子项目").Insert(*f.db, false); }},
        {"unit rename moves its lines", "PM",
         [](SubLedgerFile& f) { UpdateYkDw(CYkDw("005", "改名"), "001", *f.db); }},
        {"opening rewrites the ledger opening", "P0",
         [](SubLedgerFile& f) {
             CYkPmRecord line;
             line.KNO = "5501";
             line.KNOS[0] = "301";
             line.DW = "001";
             line.F = 1;
             line.MY = 10;
             SaveOpeningPmLine(*f.db, line);
         }},
        {"paste of a subtree", "PM",
         [](SubLedgerFile& f) { CYkKm::CopyFromOtherFile(*f.db, *f.db, "3", "302"); }},
    };
    for (const Case& c : cases) {
        SubLedgerFile f;
        f.AddPrg("301");
        f.AddPrg("302");
        f.AddPrg("30201");
        f.AddUnit("001");
        f.AddSubLedgerAccount("5501", "3", "", true);
        f.AddPm({.account = "5501", .kno0 = "301", .kno1 = "", .dw = "001", .amount = 5, .cer = ""});
        // Taken before the drop, because PM can no longer be read once it is the dropped table.
        const std::string prg = f.Codes("Select Rtrim(KNO) From PRG Order By KNO");
        const std::string units = f.Codes("Select Rtrim(KNO)&Rtrim(NA) From YKDW Order By KNO");
        const std::string lines = f.Codes("Select Rtrim(KNO0)&Rtrim(DW)&MY From PM Order By KNO0");
        f.Run(std::string("Drop Table ") + c.dropped);
        EXPECT_THROW(c.change(f), vo::db::DbError) << c.what;
        EXPECT_EQ(f.Codes("Select Rtrim(KNO) From PRG Order By KNO"), prg) << c.what;
        EXPECT_EQ(f.Codes("Select Rtrim(KNO)&Rtrim(NA) From YKDW Order By KNO"), units) << c.what;
        // Leaves the P0 case, where the existing line of 5 must still be there and the new opening
        // of 10 must not.
        if (std::string(c.dropped) != "PM") {
            EXPECT_EQ(f.Codes("Select Rtrim(KNO0)&Rtrim(DW)&MY From PM Order By KNO0"), lines) << c.what;
        }
    }
}
