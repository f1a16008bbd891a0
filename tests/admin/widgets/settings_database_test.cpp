/*
 * Checks the settings database and the window positions kept in it. Both live in the table
 * SysCsTab, where Cs names a group and CsN an entry: the log switch is entry 0 of group 0, and
 * window rectangles are in group 9001 under the dialog number. Rectangles are loaded into
 * CWindowPlaceStore, changed in memory by Remember and written back by Save. CPosDialog reaches
 * that store through the globally registered CWindowPlaceRects.
 */
#include "admin/paramtable.h"
#include "admin/settingsdb.h"
#include "admin/widgets/windowplacerects.h"
#include "platform/db/database.h"
#include "testutil.h"

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::string ReadStored(vo::db::Database& db, int cs, int csn)
{
    const vo::db::Value params[] = {static_cast<long long>(cs), static_cast<long long>(csn)};
    auto rs = db.Query("Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=?", params);
    return rs.IsEOF() ? "<none>" : rs.GetText(0);
}

TEST(SettingsDatabase, IsCreatedWithItsTableAndSettingsSurviveARestart)
{
    vo::test::TempDir dir;
    const std::string path = dir.file("config/vorn.PST");
    {
        auto settings = OpenSettingsFile(path);
        ASSERT_TRUE(settings);
        ASSERT_TRUE(settings->TableExists("SysCsTab"));
        EXPECT_TRUE(ReadLogSwitch(settings.get()));
        WriteLogSwitch(*settings, true);
        // The second write must update the row of the first. The count of one row for group 0
        // below would be two if each write inserted.
        WriteLogSwitch(*settings, false);
    }
    // The block above has closed the first handle, so the value read here comes from the file.
    auto again = OpenSettingsFile(path);
    ASSERT_TRUE(again);
    EXPECT_FALSE(ReadLogSwitch(again.get()));
    EXPECT_EQ(CParamTable(again.get()).ReadValueByName(0, 0, "日志开关"), "0");
    auto rs = again->Query("Select Count(*) From SysCsTab Where Cs=0");
    EXPECT_EQ(rs.GetLong(0), 1);
}

TEST(SettingsDatabase, LogSwitchIsOffOnlyForExactlyZero)
{
    vo::test::TempDir dir;
    auto settings = OpenSettingsFile(dir.file("vorn.PST"));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(ReadLogSwitch(nullptr));
    const CParamTable table(settings.get());
    for (const auto& [value, on] :
         {std::pair{"", true}, {"1", true}, {"off", true}, {"00", true}, {"0", false}}) {
        // Removes the row of the previous round, so that each value is judged alone. The
        // comparison is by text: "00" is zero as a number but still leaves the log on.
        table.DeleteRow(0, 0);
        CParamRow row;
        row.Set(0, 0, "日志开关", value);
        table.InsertRow(row);
        EXPECT_EQ(ReadLogSwitch(settings.get()), on) << value;
    }
}

TEST(SettingsDatabase, AFileThatIsNotOursIsRefusedAndKept)
{
    vo::test::TempDir dir;
    const std::string path = dir.file("vorn.PST");
    std::ofstream(path) << "some other file";
    EXPECT_FALSE(OpenSettingsFile(path));
    // The text written above is 15 bytes long, so the refused file has kept its length.
    EXPECT_EQ(std::filesystem::file_size(path), 15u);
}

TEST(WindowPlaceStore, ParsesWhatItWritesAndLeavesMissingNumbersZero)
{
    EXPECT_EQ(CWindowPlaceStore::FormatRect({10, -20, 310, 180}), "10 -20 310 180");
    EXPECT_EQ(CWindowPlaceStore::ParseRect("10 -20 310 180"), (WindowRect{10, -20, 310, 180}));
    // Blanks and tabs both separate numbers. Reading ends after 7 and 8, and the right and bottom
    // edges stay 0.
    EXPECT_EQ(CWindowPlaceStore::ParseRect("  7\t8"), (WindowRect{7, 8, 0, 0}));
    EXPECT_EQ(CWindowPlaceStore::ParseRect("x"), (WindowRect{}));
}

TEST(WindowPlaceStore, ExitWritesOnlyMovedAndNewDialogs)
{
    vo::test::TempDir dir;
    auto settings = OpenSettingsFile(dir.file("vorn.PST"));
    ASSERT_TRUE(settings);
    auto& db = *settings;
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9001,801,'','100 100 400 300')");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9001,802,'','50 60 250 160')");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9001,803,'','1 2 3 4')");

    CWindowPlaceStore store;
    EXPECT_EQ(store.Load(nullptr), 0);
    ASSERT_EQ(store.Load(&db), 3);
    WindowRect rect;
    // Find returns the position in the store, counted from 0, and -1 for an unknown dialog. 802
    // was loaded second, hence 1.
    EXPECT_EQ(store.Find(802, rect), 1);
    EXPECT_EQ(rect, (WindowRect{50, 60, 250, 160}));
    EXPECT_EQ(store.Find(999, rect), -1);

    store.Remember(801, {100, 100, 600, 500}); // resized only
    store.Remember(802, {70, 60, 270, 160});   // moved
    store.Remember(815, {5, 6, 105, 106});     // first time
    store.Save(&db);

    // The top left corner decides what is written. 801 kept 100,100 and its new size is dropped,
    // 802 went from 50 to 70 and is updated, 803 was not touched, and 815 is inserted.
    EXPECT_EQ(ReadStored(db, 9001, 801), "100 100 400 300");
    EXPECT_EQ(ReadStored(db, 9001, 802), "70 60 270 160");
    EXPECT_EQ(ReadStored(db, 9001, 803), "1 2 3 4");
    EXPECT_EQ(ReadStored(db, 9001, 815), "5 6 105 106");
    EXPECT_EQ(store.Count(), 4);

    CWindowPlaceStore next;
    EXPECT_EQ(next.Load(&db), 4);
}

TEST(WindowPlaceStore, PositionRememberingDialogsUseTheStore)
{
    CWindowPlaceStore store;
    CWindowPlaceRects rects(store);
    SetDialogRectStore(&rects);
    QWidget dialog;
    dialog.setGeometry(10, 20, 300, 200);
    CPosDialog::SavePlacement(805, &dialog);
    WindowRect stored;
    ASSERT_EQ(store.Find(805, stored), 0);
    // The rectangle holds edges, not sizes: 10 + 300 = 310 and 20 + 200 = 220.
    EXPECT_EQ(stored, (WindowRect{10, 20, 310, 220}));

    dialog.setGeometry(400, 300, 120, 80);
    EXPECT_TRUE(CPosDialog::RestorePlacement(805, &dialog));
    EXPECT_EQ(dialog.pos(), QPoint(10, 20));
    // Restoring moves the window to the stored corner but leaves its present size of 120 by 80.
    EXPECT_EQ(dialog.size(), QSize(120, 80));
    EXPECT_FALSE(CPosDialog::RestorePlacement(806, &dialog));
    // The registered pointer refers to a local object, so it has to be cleared before the test
    // returns.
    SetDialogRectStore(nullptr);
}

} // namespace
