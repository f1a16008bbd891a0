/*
 * Checks how unit codes are normalised, stored, renamed, deleted and changed in length, and how a
 * unit's figures are totalled or pulled from its own year file. The tests run on real database
 * files built by fixtures and read YKDW and PM back as joined codes, so one string comparison
 * covers the unit list or the lines that refer to it. A refusal shows as a false result, mostly
 * with the fixture's last message; a change that fails midway throws and must leave the old state.
 */
#include "foundation/strhelp.h"
#include "subledger/ykdw.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using yktest::SubLedgerFile;

namespace {

// One PM line per unit, with amounts 10 and 20 that no test changes, so a line can be recognised
// by its amount after its unit code is rewritten.
struct UnitFile : SubLedgerFile {
    UnitFile()
    {
        AddUnit("001", "一分厂");
        AddUnit("012", "二分厂");
        AddSubLedgerAccount("5501", "", "", true);
        AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "001", .amount = 10});
        AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "012", .amount = 20});
    }
    std::string Units() { return Codes("Select Rtrim(KNO) From YKDW Order By KNO"); }
    // Sorted by amount, not by DW: the first entry is always the line of 10, so "005,012" proves
    // that this very line moved from 001 to 005.
    std::string Pm() { return Codes("Select Rtrim(DW) From PM Order By MY"); }
};

} // namespace

TEST(YkDw, TypedCodesArePaddedToTheUnitLength)
{
    SubLedgerFile f;
    const std::pair<const char*, const char*> cases[] = {{"7", "007"}, {"12", "012"}, {"123", "123"}};
    for (const auto& [typed, stored] : cases) {
        std::string code = typed;
        ASSERT_TRUE(NormalizeYkDwCode(code)) << typed;
        EXPECT_EQ(code, stored);
    }
    // Empty, longer than three digits, a letter, a quote: padding cannot turn these into a unit
    // code.
    for (const char* bad : {"", "1234", "a1", "1'"}) {
        std::string code = bad;
        EXPECT_FALSE(NormalizeYkDwCode(code)) << bad;
    }
    // With no units the proposal is 001; after 009 the carry keeps the leading zero and gives 010.
    EXPECT_EQ(GetNextYkDwCode(*f.db), "001");
    f.AddUnit("009");
    EXPECT_EQ(GetNextYkDwCode(*f.db), "010");
}

TEST(YkDw, StoreChangesFollowIntoLinesOrAreRefusedWhole)
{
    UnitFile f;
    EXPECT_FALSE(InsertYkDw(CYkDw("001", "重复"), *f.db));
    EXPECT_EQ(f.messages.back(), "该代码已被使用！");
    // The first argument holds the new values, the second the code being replaced. 001 may not
    // become 012, since the two units' lines could no longer be told apart.
    EXPECT_FALSE(UpdateYkDw(CYkDw("012", "改"), "001", *f.db));
    EXPECT_EQ(f.messages.back(), "目标代码已存在！");
    // Here the old code 009 is not in the table, which is reported as a record deleted elsewhere,
    // not as a clash.
    EXPECT_FALSE(UpdateYkDw(CYkDw("015", "改"), "009", *f.db));
    EXPECT_EQ(f.messages.back(), "该记录已被另一个程序或窗口删除！");
    EXPECT_EQ(f.Units(), "001,012");
    ASSERT_TRUE(UpdateYkDw(CYkDw("005", "一分厂"), "001", *f.db));
    EXPECT_EQ(f.Units(), "005,012");
    EXPECT_EQ(f.Pm(), "005,012");
    // Reported-in lines count as references too.
    f.Run("Update PM Set JC='1' Where DW='012'");
    EXPECT_FALSE(DeleteYkDw("012", *f.db));
    EXPECT_EQ(f.messages.back(), "此单位已被引用！");
    // 020 has no lines in PM, so nothing holds it back.
    f.AddUnit("020");
    ASSERT_TRUE(DeleteYkDw("020", *f.db));
    EXPECT_EQ(f.Units(), "005,012");
}

TEST(YkDw, CodeLengthChangesRewriteUnitsLinesAndTheStructure)
{
    UnitFile f;
    // The only code that needs all three digits: 001 and 012 can drop a leading zero, 120 cannot,
    // so the whole change is refused.
    f.AddUnit("120");
    EXPECT_FALSE(ChangeYkDwCodeLength(3, 2, *f.db));
    EXPECT_EQ(f.messages.back(), "单位或部门代码的长度过小！");
    f.Run("Delete From YKDW Where KNO='120'");
    ASSERT_TRUE(ChangeYkDwCodeLength(3, 2, *f.db));
    EXPECT_EQ(f.Units(), "01,12");
    EXPECT_EQ(f.Pm(), "01,12");
    EXPECT_EQ(GetYkCodeStructure().UnitCodeLength(), 2);
    // Growing pads on the left, 12 becoming 0012, in YKDW and PM alike; otherwise the lines would
    // no longer match their units.
    ASSERT_TRUE(ChangeYkDwCodeLength(2, 4, *f.db));
    EXPECT_EQ(f.Units(), "0001,0012");
    EXPECT_EQ(f.Pm(), "0001,0012");
    // The length is kept twice, in memory and as a stored parameter, and both have to follow the
    // change.
    EXPECT_EQ(f.Text("Select CSVAL From SYSCSTAB Where CS=9150 And CSN=101"), "4");
    // Without PM the lines cannot be rewritten. The units and the length in memory must then both
    // still stand at four digits.
    f.Run("Drop Table PM");
    EXPECT_THROW(ChangeYkDwCodeLength(4, 3, *f.db), vo::db::DbError);
    EXPECT_EQ(f.Units(), "0001,0012");
    EXPECT_EQ(GetYkCodeStructure().UnitCodeLength(), 4);
}

TEST(YkDw, BalancesAndReportedUnits)
{
    UnitFile f;
    // Empty Cer marks the opening lines that make up a balance: 0.1 + 0.2 for 001, and 5 with
    // direction -1 for 012. The fixture's 10 and 20 and the reported-in 9 stay out.
    f.AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "001", .amount = 0.1, .cer = ""});
    f.AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "001", .amount = 0.2, .cer = ""});
    f.AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "012", .amount = 5, .cer = "", .f = -1});
    f.AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "012", .amount = 9, .month = "03", .jc = "1"});
    CYkDwArray units;
    std::vector<double> amounts;
    ASSERT_EQ(LoadYkDwBalances("5501", "", "", *f.db, units, amounts), 2);
    // Compared in whole fen, because 0.1 + 0.2 is not exactly 0.3 in a double.
    EXPECT_EQ(ToFen(amounts[0]), 30);
    EXPECT_EQ(ToFen(amounts[1]), -500);
    std::vector<int> flags;
    LoadReportedYkDw(*f.db, "03", units, flags);
    // Flags run parallel to the units: 001 reported nothing for month 03, 012 has the line of 9.
    EXPECT_EQ(flags, (std::vector<int>{0, 1}));
    // An empty month does not narrow the deletion, so the line of month 03 goes too.
    DeleteReportedPmLines(*f.db, "", {"012"});
    EXPECT_EQ(f.Count("Select Count(*) From PM Where JC='1'"), 0);
}

// The head office pulls a unit's figures from the unit's year file of the
// same name; both live under the data root.
class YkDwPull : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories(m_root / "总部");
        fs::create_directories(m_root / "分厂");
        m_headPath = (m_root / "总部" / "2024.ykd").string();
        m_unitPath = (m_root / "分厂" / "2024.ykd").string();
        {
            // The unit's own lines carry no unit code. 10 and 5 share a month and are summed, the
            // 7 with mk "0" is left out, and the 3 without a voucher number becomes an opening
            // line.
            SubLedgerFile unit;
            unit.AddSubLedgerAccount("5501", "", "", true);
            unit.AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "", .amount = 10, .nu = 1.5});
            unit.AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "", .amount = 5, .nu = 0.5});
            unit.AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "", .amount = 7, .mk = "0"});
            unit.AddPm({.account = "5501", .kno0 = "", .kno1 = "", .dw = "", .amount = 3, .cer = ""});
            // Closed before copying, so that the copy is not taken from a database still in use.
            unit.db->Close();
            fs::copy_file(unit.path, m_unitPath);
        }
        // The head office's file, with the right to pull, under the data root.
        m_head = std::make_unique<SubLedgerFile>();
        // The rights and the operator go in before the copy is made, since the tests work on the
        // copy.
        m_head->Run("Create Table PWR(OPNO CHAR(3),PWR CHAR(4))");
        m_head->Run("Insert Into PWR(OPNO,PWR) Values('102','0141')");
        m_head->Run("Insert Into OPR(OPNO,NA,PSD) Values('102','张三','')");
        m_head->db->Close();
        fs::copy_file(m_head->path, m_headPath);
        m_head->app.YearFile().Open(m_headPath, "102", false, "ykd");
        m_head->app.YearFile().LoadRights();
        // A connection of the test's own to the same copy; the pull writes through it and Pulled()
        // reads through it.
        m_db = vo::db::Database::Open(m_headPath);
    }
    // Gives each line as number:fen:quantity:summary:date, the quantity in ten-thousandths, so 2.0
    // reads 20000. An empty Cer sorts first, which puts the opening line ahead.
    std::string Pulled()
    {
        std::string all;
        for (auto rs = m_db->Query("Select Rtrim(Cer),MY,NU,Rtrim(Mry),Rtrim(T) From PM Where JC='1' And DW='001' "
                                   "Order By Cer,MY");
             !rs.IsEOF(); rs.MoveNext())
            all += rs.GetText(0) + ":" + std::to_string(ToFen(rs.GetDouble(1))) + ":" +
                   std::to_string(ToUnits(rs.GetDouble(2), 4)) + ":" + rs.GetText(3) + ":" + rs.GetText(4) + ";";
        return all;
    }

    // Declared first because the members below are initialised from its path, and so destroyed
    // after them.
    vo::test::TempDir m_dir;
    vo::test::EnvGuard m_config{"XDG_CONFIG_HOME", (m_dir.path() / "config").string()};
    vo::test::EnvGuard m_home{"HOME", m_dir.path().string()};
    std::filesystem::path m_root = m_dir.path() / "岚衡数据";
    std::unique_ptr<SubLedgerFile> m_head;
    std::string m_headPath, m_unitPath;
    std::unique_ptr<vo::db::Database> m_db;
};

TEST_F(YkDwPull, ARelativeFolderIsReadFromTheYearFilesFolderAndASecondPullReplacesTheFirst)
{
    const auto cwd = std::filesystem::current_path();
    // Backslashes and a trailing separator are part of the case. From the head office's folder
    // this leads to the sibling folder, where the file of the same name is read.
    CYkDw unit("001", "一分厂", "..\\分厂\\");
    ASSERT_TRUE(unit.PullUnitData(*m_db, m_headPath)) << (m_head->messages.empty() ? "" : m_head->messages.back());
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    const std::string once = Pulled();
    EXPECT_EQ(once, ":300:0:一分厂01月报表数据:20240101;0000:1500:20000:一分厂01月报表数据:20240131;");
    ASSERT_TRUE(unit.PullUnitData(*m_db, m_headPath));
    // A pull that added to the earlier lines would show each of them twice.
    EXPECT_EQ(Pulled(), once);
}

TEST_F(YkDwPull, MissingFilesAndFilesOutsideTheDataRootAreRefused)
{
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.path() / "别处");
    // The file does exist here, so this refusal comes from where it lies and not from its absence.
    fs::copy_file(m_unitPath, m_dir.path() / "别处" / "2024.ykd");
    const std::pair<std::string, std::string> cases[] = {
        {"../无此处", "文件“"},
        {(m_dir.path() / "别处").string(), "打开数据文件“"},
    };
    for (const auto& [folder, message] : cases) {
        m_head->messages.clear();
        CYkDw unit("001", "一分厂", folder);
        EXPECT_FALSE(unit.PullUnitData(*m_db, m_headPath)) << folder;
        ASSERT_FALSE(m_head->messages.empty()) << folder;
        // Only the start of the message is compared, as the rest names a path that differs from
        // run to run.
        EXPECT_EQ(m_head->messages.back().rfind(message, 0), 0u) << m_head->messages.back();
    }
    CYkDw empty("001", "一分厂", "");
    EXPECT_FALSE(empty.PullUnitData(*m_db, m_headPath));
    EXPECT_EQ(Pulled(), "");
}
