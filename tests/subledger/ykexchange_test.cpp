#include "platform/db/database.h"
#include "subledger/ykexchange.h"
#include "tests/common/keptfiles.h"
#include "tests/common/namechange.h"
#include "tests/common/ownfiles.h"
#include "tests/common/unwritablenames.h"
#include "tests/subledger/subledger_fixture.h"
#include "testutil.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using yktest::SubLedgerFile;
using Pm = SubLedgerFile::Pm;

namespace {

// A unit (identification code 002) that reports to its head office; both
// keep 5501 by project type 3 with subject 301, the head office knows unit 002.
struct ExchangeFiles {
    ExchangeFiles()
    {
        for (SubLedgerFile* f : {&unit, &head}) {
            f->AddSubLedgerAccount("5501", "3", "", false);
            f->AddPrg("301", "甲工程");
        }
        unit.Run("Update SysTab Set AN='002',NA='二分厂'");
        unit.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 5, .cer = "", .nu = 1});
        unit.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 10.1, .cer = "0001", .nu = 2});
        unit.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 0.2, .cer = "0002", .nu = 0.5});
        unit.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 3.5, .cer = "0003", .month = "02", .f = -1});
        unit.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 99, .cer = "0004", .month = "03"});
        unit.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 7, .cer = "0000", .jc = "1"});
        head.AddUnit("002", "二分'厂");
        // Reported before: month 01 goes, month 06 stays.
        head.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "002", .amount = 1, .cer = "0000", .jc = "1"});
        head.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "002", .amount = 6, .cer = "0000", .month = "06",
                      .jc = "1"});
    }
    yk::ExchangeResult Export(bool own = true, bool reported = false, const std::string& month = "02")
    {
        yk::ExchangeHeader header = yk::MakeExportHeader(*unit.db, "张三");
        header[3] = month;
        return yk::ExportExchangeFile(*unit.db, file, header, own, reported);
    }
    std::string Reported()
    {
        return head.Codes("Select TT&'/'&Cer&'/'&F&'/'&MY&'/'&NU&'/'&Rtrim(DW)&'/'&Mry&'/'&T From PM Where JC='1' "
                          "Order By TT,Cer,F Desc,MY");
    }
    SubLedgerFile unit, head;
    std::string file = unit.dir.file("二分厂_02.ykbb");
};

} // namespace

TEST(YkExchange, TheUnitsFiguresReachTheHeadOfficeAsItsReportedInLines)
{
    ExchangeFiles f;
    const yk::ExchangeResult exported = f.Export();
    ASSERT_TRUE(exported.done) << exported.message;
    EXPECT_EQ(exported.message, "已成功地卸出数据！");
    yk::ExchangeHeader header;
    ASSERT_TRUE(yk::ReadExchangeHeader(f.file, header));
    EXPECT_EQ(header[0] + "|" + header[1] + "|" + header[2] + "|" + header[3] + "|" + header[5] + "|" + header[6] +
                  header[7],
              "0|002|二分厂|02|张三|10");
    EXPECT_NE(header[4].find("年"), std::string::npos);

    // Loaded twice: the second load replaces the first; month 06 stays.
    for (int round = 0; round < 2; ++round) {
        int asked = 0;
        const yk::ExchangeResult loaded = yk::LoadExchangeFile(*f.head.db, f.file, "002", [&](const std::string&) {
            ++asked;
            return true;
        });
        ASSERT_TRUE(loaded.done) << loaded.message;
        EXPECT_EQ(asked, round);
        // Own lines only, summed per month and kind, with their quantities.
        EXPECT_EQ(f.Reported(), "01//1/5.0/1.0/002/二分'厂02月报表数据/20240101,"
                                "01/0000/1/10.3/2.5/002/二分'厂02月报表数据/20240131,"
                                "02/0000/-1/3.5/0.0/002/二分'厂02月报表数据/20240229,"
                                "06/0000/1/6.0/0.0/002/摘要/20240610");
    }
}

TEST(YkExchange, ExportRefusalsWriteNoFile)
{
    const struct {
        const char* name;
        bool own, reported;
        const char* unreviewedMonth; // an unreviewed own line, or none
        const char* message;
    } cases[] = {
        {"unreviewed before", true, false, "02", "本月以前还有未复核的会计凭证，不能报出数据！"},
        {"unreviewed after", true, false, "04", nullptr},
        {"no reported-in lines", false, true, nullptr, "无此月以前的分项目单位核算数据！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeFiles f;
        f.unit.Run("Delete From PM Where JC='1'");
        if (c.unreviewedMonth)
            f.unit.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 1, .cer = "0009",
                            .month = c.unreviewedMonth, .mk = "0"});
        const yk::ExchangeResult result = f.Export(c.own, c.reported);
        EXPECT_EQ(result.done, c.message == nullptr) << result.message;
        if (c.message) {
            EXPECT_EQ(result.message, c.message);
        }
        EXPECT_EQ(std::filesystem::exists(f.file), c.message == nullptr);
    }
    // A file that cannot be made leaves nothing behind.
    {
        ExchangeFiles f;
        f.file = f.unit.dir.file("missing/二分厂_02.ykbb");
        const yk::ExchangeResult result = f.Export();
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, "“" + f.unit.dir.file("missing") + "”不存在！");
        EXPECT_FALSE(std::filesystem::exists(f.file));
    }
    // Nor is a report file replaced.
    {
        ExchangeFiles f;
        const vo::test::KeptFiles kept(".ykbb");
        const yk::ExchangeResult result = f.Export();
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, f.file + "\n\n该文件名无效!");
        EXPECT_FALSE(std::filesystem::exists(f.file));
    }
    std::string message;
    SubLedgerFile plain;
    plain.Run("Update SysTab Set AN='02'");
    EXPECT_FALSE(yk::CheckOwnUnitCode(*plain.db, message));
    EXPECT_NE(message.find("标识码"), std::string::npos);
    plain.Run("Update SysTab Set AN='002'");
    EXPECT_TRUE(yk::CheckOwnUnitCode(*plain.db, message));
    EXPECT_EQ(yk::ProposedExchangeFileName("一/厂:", 5), "一_厂__05.ykbb");
}

// A pipe, a socket, a device, a looping link, "x/", an empty and a far too
// long name given for the exchange file: each is refused saying why and
// left as it was.
TEST(YkExchange, AnExportToANameThatIsNoFileOfItsOwnSaysWhy)
{
    ExchangeFiles f;
    const vo::test::UnwritableNames names(f.unit.dir.path() / "nodes", ".ykbb");
    for (const auto& c : names.Cases()) {
        SCOPED_TRACE(c.name.substr(0, 200));
        f.file = c.name;
        const yk::ExchangeResult result = f.Export();
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, c.told);
        EXPECT_TRUE(names.Unchanged());
    }
}

// The exchange file named as a file the program keeps for itself: the
// unit's open year file by its name and by links, and every such file of an
// account set. Each is refused saying what it is, and nothing is written;
// an exchange file exported before is replaced, as ever.
TEST(YkExchange, AnExportReplacesAnOlderExchangeFileButNoFileTheProgramKeepsForItself)
{
    ExchangeFiles f;
    vo::test::OwnFiles own(f.unit.dir.path() / "账套", ".ykbb");
    own.AddOpenYearFile(f.unit.db->Path(), f.unit.dir.path(), ".ykbb");
    for (const std::string& target : own.Targets()) {
        SCOPED_TRACE(target);
        f.file = target;
        const yk::ExchangeResult result = f.Export();
        EXPECT_FALSE(result.done);
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(result.message, target)) << result.message;
        EXPECT_TRUE(own.Unchanged());
    }
    f.file = f.unit.dir.file("二分厂.ykbb");
    for (const char* month : {"02", "03"}) {
        const yk::ExchangeResult result = f.Export(true, false, month);
        EXPECT_TRUE(result.done) << result.message;
        yk::ExchangeHeader header;
        ASSERT_TRUE(yk::ReadExchangeHeader(f.file, header));
        EXPECT_EQ(header[3], month);
    }
}

// While the exchange file is put in place, the name it was built under is
// made a link to a file of the user's own in another folder: that file
// keeps its bytes, mode and owner, an older file of the name stays, and the
// export says it failed.
TEST(YkExchange, AnExportWhoseStagedNameIsMadeALinkLeavesTheLinkedFileAlone)
{
    ExchangeFiles f;
    const vo::test::TempDir elsewhere;
    const vo::test::VictimFile victim(elsewhere.path(), "年报.LNR", "protected report");
    for (const vo::test::SwapAtPlacement how : vo::test::kStagedSwaps) {
        SCOPED_TRACE(vo::test::SwapName(how));
        vo::test::OthersOldFile(f.file, "older text");
        yk::ExchangeResult result;
        EXPECT_EQ(vo::test::WhileSwapped(how, victim.Path(), [&] { result = f.Export(); }), 1);
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, "创建数据文件" + f.file + "失败！");
        EXPECT_TRUE(victim.Unchanged());
        EXPECT_FALSE(std::filesystem::is_symlink(f.file));
        EXPECT_EQ(vo::test::OwnFiles::Read(f.file), "older text");
        for (const std::string& name : vo::test::FileNames(f.unit.dir.path()))
            EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
    }
}

TEST(YkExchange, LoadRefusalsLeaveTheHeadOfficeAsItWas)
{
    const struct {
        const char* name;
        const char* craft; // run on the exported file
        const char* typed;
        const char* message;
    } cases[] = {
        {"later month", "Update PM Set TT='03' Where Cer=''", "002", "不是有效的数据文件！"},
        {"bad direction", "Update PM Set F=2", "002", "不是有效的数据文件！"},
        {"bad header", "Update SysCsTab Set CsVal='13' Where CSN=3", "002", "不是有效的数据文件！"},
        {"unknown account with a quote", "Update PM Set KNO='55''01'", "002",
         "待载入数据中下列代码为：\n55'01\t\n的会计科目在本账套中未被定义或非最低级！"},
        {"no lines", "Delete From PM", "002", "上报文件中无分项目单位核算数据！"},
        {"no such unit", "", "009", "未录入有效的单位码！"},
        {"no PM table", "Drop Table PM", "002", "无数据库表或数据库表不全！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeFiles f;
        ASSERT_TRUE(f.Export().done);
        if (*c.craft) {
            auto file = vo::db::Database::Open(f.file);
            file->Execute(c.craft);
        }
        const std::string before = f.Reported();
        const yk::ExchangeResult result =
            yk::LoadExchangeFile(*f.head.db, f.file, c.typed, [](const std::string&) { return true; });
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(f.Reported(), before);
    }
    // A file that is no database, and one that does not exist.
    ExchangeFiles f;
    std::ofstream(f.file) << "PM 5501 301";
    for (const std::string& path : {f.file, f.unit.dir.file("none.ykbb")})
        EXPECT_EQ(yk::LoadExchangeFile(*f.head.db, path, "002", {}).message, "不是有效的数据文件！");
    EXPECT_FALSE(std::filesystem::exists(f.unit.dir.file("none.ykbb")));
}

TEST(YkExchange, EveryFigureOfTheFileIsCheckedAgainstTheBoundBeforeAnythingChanges)
{
    const struct {
        const char* name;
        const char* craft; // the figures of the exported file's first line
        const char* loaded; // the reported-in lines of month 01 after the load; nullptr: refused
    } cases[] = {
        {"largest amount", "Update PM Set MY=9999999999999.99 Where Cer=''", "9999999999999.99,10.3"},
        {"two of 5e12", "Update PM Set MY=5e12", "5000000000000,5000000000000"},
        {"1e17", "Update PM Set MY=1e17 Where Cer=''", nullptr},
        {"1e300", "Update PM Set MY=1e300 Where Cer=''", nullptr},
        {"minus zero", "Update PM Set MY=-0.0 Where Cer=''", "10.3,0"},
        {"not a number (stored as nothing)", "Update PM Set MY=NULL Where Cer=''", "10.3,0"},
        {"infinity", "Update PM Set MY=9e999 Where Cer=''", nullptr},
        {"minus infinity", "Update PM Set MY=-9e999 Where Cer=''", nullptr},
        {"quantity of 1e300", "Update PM Set NU=1e300 Where Cer=''", nullptr},
        {"quantity of infinity", "Update PM Set NU=9e999 Where Cer=''", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeFiles f;
        ASSERT_TRUE(f.Export(true, false, "01").done);
        vo::db::Database::Open(f.file)->Execute(c.craft);
        const std::string before = f.Reported();
        const yk::ExchangeResult result =
            yk::LoadExchangeFile(*f.head.db, f.file, "002", [](const std::string&) { return true; });
        EXPECT_EQ(result.done, c.loaded != nullptr) << result.message;
        if (c.loaded) {
            EXPECT_EQ(f.head.Codes("Select MY From PM Where JC='1' And TT='01' Order By MY Desc"), c.loaded);
        } else {
            EXPECT_EQ(result.message, "金额超出范围（绝对值须小于10,000,000,000,000.00）！");
            EXPECT_EQ(f.Reported(), before);
        }
    }
}

// A file another program wrote may hold a text longer than its column of
// the year file: such a file is refused as not valid before anything
// changes. Widths count GBK bytes, as the year file's own checks do, so a
// text that is longer only in UTF-8 goes in; the texts the load sets
// itself (the summary, the date, the unit) are not the file's to refuse.
TEST(YkExchange, AFileWhoseTextIsLongerThanItsColumnIsRefusedBeforeAnythingChanges)
{
    const struct {
        const char* name;
        const char* input;  // a kept input, as another program wrote it
        const char* craft;  // run on it
        const char* stored; // the voucher line's Cer and Opno after the load; nullptr: refused
    } cases[] = {
        {"voucher number of eight", "cer_too_long.ykbb", "", nullptr},
        {"flag of two", "ly_too_long.ykbb", "", nullptr},
        {"operator of four", "cer_too_long.ykbb", "Update PM Set Cer='0131',Opno='1024'", nullptr},
        {"operator of four GBK bytes", "cer_too_long.ykbb", "Update PM Set Cer='0131',Opno='张三'", nullptr},
        {"bz of two", "cer_too_long.ykbb", "Update PM Set Cer='0131',bz='01'", nullptr},
        {"voucher number of four GBK bytes", "cer_too_long.ykbb", "Update PM Set Cer='一二' Where Cer<>''",
         "一二/102"},
        {"a summary, date and unit of the file's own", "cer_too_long.ykbb",
         "Update PM Set "
         "Cer='0131',T='2024013100',DW='00021',Mry='一二三四五六七八九十一二三四五六七八九十一'",
         "0131/102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeFiles f;
        std::filesystem::copy_file(vo::test::FuzzInputs("ykbb") / c.input, f.file);
        if (*c.craft)
            vo::db::Database::Open(f.file)->Execute(c.craft);
        const std::string before = f.Reported();
        const yk::ExchangeResult result =
            yk::LoadExchangeFile(*f.head.db, f.file, "002", [](const std::string&) { return true; });
        EXPECT_EQ(f.head.db->TransactionDepth(), 0);
        if (!c.stored) {
            EXPECT_FALSE(result.done);
            EXPECT_EQ(result.message, "不是有效的数据文件！");
            EXPECT_EQ(f.Reported(), before);
            continue;
        }
        ASSERT_TRUE(result.done) << result.message;
        EXPECT_EQ(f.head.Codes("Select Cer&'/'&Opno From PM Where JC='1' And TT='01'"), c.stored);
        EXPECT_EQ(f.head.Codes("Select Distinct Mry&'/'&DW&'/'&T From PM Where JC='1' And TT='01'"),
                  "二分'厂01月报表数据/002/20240131");
    }
}

// The summary of reported-in lines names the unit, the month and
// "月报表数据"; a unit whose name fills its column gets as much of its name
// as the summary column holds beside the rest.
TEST(YkExchange, AUnitWithALongNameHasItsLinesLoadedUnderAShortenedName)
{
    ExchangeFiles f;
    const std::string name = "北京市朝阳区第三建筑工程有限公司分公司"; // 38 GBK bytes
    f.head.Run("Update YKDW Set Na='" + name + "' Where KNO='002'");
    ASSERT_TRUE(f.Export().done);
    const yk::ExchangeResult result =
        yk::LoadExchangeFile(*f.head.db, f.file, "002", [](const std::string&) { return true; });
    ASSERT_TRUE(result.done) << result.message;
    EXPECT_EQ(f.head.Codes("Select Distinct Mry From PM Where JC='1' And TT<='02'"),
              "北京市朝阳区第三建筑工程有限02月报表数据");
}

TEST(YkExchange, EveryKeptFuzzInputLoadsFiguresWithinTheBoundOrChangesNothing)
{
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(vo::test::FuzzInputs("ykbb"))) {
        SCOPED_TRACE(entry.path().filename().string());
        ++inputs;
        ExchangeFiles f;
        std::filesystem::copy_file(entry.path(), f.file);
        const std::string before = f.Reported();
        const yk::ExchangeResult result =
            yk::LoadExchangeFile(*f.head.db, f.file, "002", [](const std::string&) { return true; });
        EXPECT_EQ(f.head.db->TransactionDepth(), 0);
        if (!result.done) {
            EXPECT_EQ(f.Reported(), before) << result.message;
            continue;
        }
        EXPECT_EQ(f.head.Count("Select Count(*) From PM Where Not (Abs(MY)<1e13 And Abs(NU)<1e13)"), 0);
    }
    EXPECT_GE(inputs, 5u);
}
