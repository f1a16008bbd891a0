#include "admin/login.h"
#include "admin/operators.h"
#include "admin/yearfile.h"
#include "foundation/fenbounds.h"
#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdledger.h"
#include "platform/db/enginewritelock.h"
#include "platform/fw/message.h"
#include "tests/common/bytelock.h"
#include "tests/common/childprocess.h"
#include "tests/common/enginewriter.h"
#include "tests/common/holderprocess.h"
#include "tests/common/holdwatch.h"
#include "tests/common/namechange.h"
#include "tests/ledger/std_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

using stdtest::StdApp;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// The set of the small year, as a peer would find it.
Files SmallSet()
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    a.Export();
    return a.SetFiles();
}

void ReplaceIn(Files& files, const std::string& file, const std::string& from, const std::string& to)
{
    std::string& text = files.at(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The small year exported into the set folder, and the year file left:
// closed, its hold given back, for runs of other processes to log in to.
void ExportSmallYearAndLeave(StdApp& a)
{
    stdtest::FillSmallYear(a.Db());
    a.Export();
    a.app.YearFile().Close();
    ReleaseYearFile();
    vo::db::CloseKeepingLocks(-1);
}

// The lines of a set written by hand: a format with the sections given and
// the data files as texts.
std::string Format(const std::string& sections)
{
    return "[帐套]\n单位名称=甲\n会计年度=2024\n软件名称=乙\n软件版本=1\n[会计月历]\n期间数=0\n" + sections;
}

const char* const kAccountSection = "[科目]\n文件名=会计科目.txt\n科目结构=3,1\n字段数=3\n字段=科目代码,0,2\n"
                                    "字段=科目名称,1,2\n字段=币别,2,2\n";
const char* const kCurrencySection =
    "[货币]\n文件名=货币.txt\n字段数=2\n字段=货币代码,0,2\n字段=货币名称,1,2\n";
const char* const kVoucherSection = "[凭证]\n文件名=凭证.txt\n字段数=7\n字段=期间,0,2\n字段=凭证号,1,2\n"
                                    "字段=科目代码,2,2\n字段=借方金额,3,2\n字段=贷方金额,4,2\n字段=数量,5,2\n"
                                    "字段=是否已过账,6,2\n";

long Count(vo::db::Database& db, const std::string& sql, const stdtest::Values& params = {})
{
    return QueryLong(&db, sql, params);
}

// Three voucher lines of another run's, numbered from `first`, in one
// transaction.
void StoreThreeLines(vo::db::Database& db, long long first)
{
    vo::db::Transaction trans(db);
    for (long long k = 0; k < 3; ++k) {
        const vo::db::Value no[] = {vo::db::Value(first + k)};
        db.Execute("INSERT INTO P0(T,TT,CER,RN,MRY,KNO,F,MY) "
                   "VALUES('20241231','12','9998',?,'另一处','101',1,1)",
                   vo::db::kFailOnError, no);
    }
    trans.Commit();
}

} // namespace

TEST(StdImport, AnExportedYearComesBackWithEveryAccountBalanceAndVoucherLine)
{
    StdApp a;
    stdtest::FillFullYear(a.Db());
    const stdtest::LedgerPicture before = stdtest::LedgerPicture::Of(a.Db());
    a.Export();

    // Into a new year file of another account set.
    StdApp b;
    fs::remove_all(b.setFolder);
    fs::copy(a.setFolder, b.setFolder);
    CStdReport report;
    std::string message;
    ASSERT_TRUE(b.Import(&message, &report)) << message;
    EXPECT_EQ(report.SkippedTotal(), 0) << report.ImportSummary();
    EXPECT_FALSE(b.app.YearFile().IsOpen()); // the operator logs in again

    auto db = b.OpenYear();
    const stdtest::LedgerPicture after = stdtest::LedgerPicture::Of(*db);
    EXPECT_EQ(after.unit, before.unit);
    EXPECT_EQ(after.accounts, before.accounts);
    EXPECT_EQ(after.currencies, before.currencies);
    EXPECT_EQ(after.openings, before.openings);
    ASSERT_EQ(after.vouchers.size(), 4u);
    EXPECT_TRUE(after.vouchers == before.vouchers);
    for (const auto& v : after.vouchers) {
        EXPECT_EQ(v.head.OPP, "102");
        EXPECT_EQ(v.head.OPN, v.head.MK == "4" ? "103" : "");
    }
    // Lines are numbered per voucher from 1.
    EXPECT_EQ(Count(*db, "Select Max(RN) From P0 Where TT='12' And CER='0001'"), 3);
    EXPECT_EQ(Count(*db, "Select Min(RN) From P0 Where TT='12' And CER='0001'"), 1);
    // The identity table is gone, the file is ours and has no month closed.
    EXPECT_FALSE(db->TableExists("StdCerId"));
    EXPECT_EQ(Count(*db, "Select Max(MM) From SysTab"), 0);
    EXPECT_EQ(Count(*db, "Select Max(PY) From SysTab"), 2024);
}

TEST(StdImport, MalformedSetsGiveTheirCountsAndMessagesAndNeverLoseTheOldYearFile)
{
    struct Case {
        const char* name;
        std::function<void(Files&)> change;
        bool imported;
        const char* message; // of a refused import (a part of it)
        const char* file;    // the data file whose skipped lines are checked
        long skipped;
        const char* reason; // the first reason given for that file
        const char* note;   // a note of the import
        long accounts, vouchers, currencies;
    };
    const Case cases[] = {
        {"no format file", [](Files& f) { f.erase("Format.int"); }, false, "下无格式文件：\nFormat.int", "",
         0, "", "", 0, 0, 0},
        {"no account set", [](Files& f) { ReplaceIn(f, "Format.int", "[帐套]", "[帐]"); }, false,
         "格式文件中无帐套信息!", "", 0, "", "", 0, 0, 0},
        {"no year", [](Files& f) { ReplaceIn(f, "Format.int", "会计年度=2024", "年度=2024"); }, false,
         "格式文件中无年度信息!", "", 0, "", "", 0, 0, 0},
        {"another year", [](Files& f) { ReplaceIn(f, "Format.int", "会计年度=2024", "会计年度=2023"); },
         false, "格式文件中的数据年度为：2023,与当前数据文件年度不一致!", "", 0, "", "", 0, 0, 0},
        {"a calendar out of order",
         [](Files& f) { ReplaceIn(f, "Format.int", "期间=3,20240301", "期间=3,20240201"); }, false,
         "格式文件中的会计月历无效：三月起始日“20240201”", "", 0, "", "", 0, 0, 0},
        {"missing section", [](Files& f) { ReplaceIn(f, "Format.int", "[凭证]", "[凭]"); }, true, "", "", 0,
         "", "[凭证]：格式文件中无此节，未导入", 3, 0, 1},
        {"field count wrong",
         [](Files& f) { ReplaceIn(f, "会计科目.txt", "银行存款\t资产\t借\t\t", "银行存款\t资产\t借\t\t\t"); },
         true, "", "会计科目.txt", 1, "第2行：字段数为8，应为7", "", 2, 1, 1},
        {"a path in 文件名",
         [](Files& f) { ReplaceIn(f, "Format.int", "文件名=货币.txt", "文件名=../货币.txt"); }, true, "", "",
         0, "", "[货币]：文件名“../货币.txt”不是本文件夹中的文件名，未导入", 3, 1, 0},
        {"an absolute path in 文件名",
         [](Files& f) { ReplaceIn(f, "Format.int", "文件名=会计科目.txt", "文件名=/etc/passwd"); }, true, "",
         "", 0, "", "[科目]：文件名“/etc/passwd”不是本文件夹中的文件名，未导入", 0, 0, 1},
        {"an apostrophe in a summary",
         [](Files& f) { ReplaceIn(f, "凭证.txt", "收款\t101", "O'Brien's 收款\t101"); }, true, "", "凭证.txt",
         0, "", "", 3, 1, 1},
        {"an unknown account", [](Files& f) { ReplaceIn(f, "凭证.txt", "收款\t101", "收款\t109"); }, true, "",
         "凭证.txt", 2, "第1行：科目109不存在", "", 3, 0, 1},
        {"a duplicate code", [](Files& f) { f.at("会计科目.txt") += "101\t1\t现金二\t资产\t借\t\t\n"; }, true,
         "", "会计科目.txt", 1, "第4行：科目代码101重复", "", 3, 1, 1},
        {"a code of letters", [](Files& f) { ReplaceIn(f, "会计科目.txt", "102\t1", "10A\t1"); }, true, "",
         "会计科目.txt", 1, "第2行：科目代码“10A”无效", "", 2, 1, 1},
        {"an amount that is no number",
         [](Files& f) { ReplaceIn(f, "凭证.txt", "700.00\t0.00", "7,00.00\t0.00"); }, true, "", "凭证.txt", 2,
         "第1行：金额或数量不是有效的数", "", 3, 0, 1},
        {"a date that is none", [](Files& f) { ReplaceIn(f, "凭证.txt", "01\t20240105", "01\t20240231"); },
         true, "", "凭证.txt", 2, "第1行：凭证日期无效", "", 3, 0, 1},
        {"a code structure of width 11",
         [](Files& f) { ReplaceIn(f, "Format.int", "科目结构=3,1", "科目结构=3,11"); }, true, "", "", 0, "",
         "[余额]：科目结构无效，未导入", 0, 0, 1},
    };
    const Files base = SmallSet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StdApp a;
        // The old year file holds an account of its own.
        stdtest::AddAccount(a.Db(), "999", "旧科目");
        a.app.YearFile().Close();
        const std::string oldBytes = stdtest::ReadBytes(a.path);
        ASSERT_TRUE(a.Login(a.path, "101"));
        Files files = base;
        c.change(files);
        a.WriteSet(files);

        std::string message;
        CStdReport report;
        EXPECT_EQ(a.Import(&message, &report), c.imported) << message;
        if (!c.imported) {
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_TRUE(a.app.YearFile().IsOpen());
            a.app.YearFile().Close();
            EXPECT_EQ(stdtest::ReadBytes(a.path), oldBytes);
            continue;
        }
        if (*c.file) {
            const CStdReport::FileCounts* counts = report.Counts(c.file);
            ASSERT_TRUE(counts);
            EXPECT_EQ(counts->skipped, c.skipped);
            if (c.skipped > 0) {
                EXPECT_EQ(counts->reasons.at(0), c.reason);
            }
        }
        if (*c.note) {
            const auto& notes = report.Notes();
            EXPECT_NE(std::find(notes.begin(), notes.end(), c.note), notes.end()) << report.ImportSummary();
        }
        auto db = a.OpenYear();
        EXPECT_EQ(Count(*db, "Select Count(*) From Subt"), c.accounts);
        EXPECT_EQ(Count(*db, "Select Count(*) From CerDir"), c.vouchers);
        EXPECT_EQ(Count(*db, "Select Count(*) From Wbt"), c.currencies);
        EXPECT_EQ(Count(*db, "Select Count(*) From Subt Where KNO='999'"), 0);
    }
}

// The import replaces the year file only while no other program works in
// it: another program's hold refuses it, naming that program, and leaves
// the old file as it was; this program's own hold (every login takes one)
// refuses nothing.
TEST(StdImport, TheYearFileIsReplacedOnlyWhileNoOtherProgramWorksInIt)
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    a.Export();
    a.app.YearFile().Close();
    const std::string oldBytes = stdtest::ReadBytes(a.path);
    ASSERT_TRUE(a.Login(a.path, "101"));
    {
        const vo::test::HolderProcess other(a.path);
        ASSERT_TRUE(other.Holding());
        HoldYearFile(a.path);
        std::string message;
        EXPECT_FALSE(a.Import(&message));
        EXPECT_EQ(message, "删除当前数据文件失败！\n该年度文件正被另一个程序使用（" + other.Named() + "）。");
        EXPECT_TRUE(a.app.YearFile().IsOpen());
        a.app.YearFile().Close();
        EXPECT_EQ(stdtest::ReadBytes(a.path), oldBytes);
        ASSERT_TRUE(a.Login(a.path, "101"));
    }
    HoldYearFile(a.path);
    std::string message;
    EXPECT_TRUE(a.Import(&message)) << message;
    EXPECT_TRUE(vo::test::ByteLocked(a.path, vo::test::kYearFileHoldByte)) << "the new file is held";
    ReleaseYearFile();
}

// While the imported year file is put in place, the name it was built
// under is made a link to a file of the user's own in another folder: that
// file keeps its bytes, mode and owner, the old year file stays and opens
// again, and the import says it failed.
TEST(StdImport, AnImportWhoseStagedNameIsMadeALinkLeavesTheLinkedFileAndTheYearFileAlone)
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    a.Export();
    a.app.YearFile().Close();
    const std::string oldBytes = stdtest::ReadBytes(a.path);
    const vo::test::TempDir elsewhere;
    const vo::test::VictimFile victim(elsewhere.path(), "年报.LNR", "protected report");
    for (const vo::test::SwapAtPlacement how : vo::test::kStagedSwaps) {
        SCOPED_TRACE(vo::test::SwapName(how));
        ASSERT_TRUE(a.Login(a.path, "101"));
        std::string message;
        EXPECT_EQ(vo::test::WhileSwapped(how, victim.Path(), [&] { EXPECT_FALSE(a.Import(&message)); }), 1);
        EXPECT_EQ(message, "删除当前数据文件失败！\n" + vo::db::StagedMovedError().message());
        EXPECT_TRUE(victim.Unchanged());
        EXPECT_TRUE(a.app.YearFile().IsOpen());
        a.app.YearFile().Close();
        EXPECT_EQ(stdtest::ReadBytes(a.path), oldBytes);
        EXPECT_EQ(vo::test::FileNames(a.dir.file("year")), std::vector<std::string>{"2024.ykd"});
    }
}

TEST(StdImport, AnImportKilledHalfWayLeavesTheOldYearFileIntact)
{
    // A module after the ledger that stops the import once the ledger's data
    // is in the new file.
    class Stopper : public CVoDataType {
    public:
        void RegisterTemplates() override
        {
            m_nSoft = 98;
            Register();
        }
        void ImportStdData(vo::db::Database&, const std::string&, const std::string&, CStdReport&) override
        {
            if (fd < 0)
                return;
            [[maybe_unused]] const auto n = ::write(fd, "x", 1);
            for (;;)
                ::pause();
        }
        int fd = -1;
    };
    StdApp a;
    auto* stopper = static_cast<Stopper*>(a.app.AddModule(std::make_unique<Stopper>()));
    stdtest::FillFullYear(a.Db());
    a.Export();
    stdtest::AddAccount(a.Db(), "999", "旧科目");
    a.app.YearFile().Close();
    const std::string oldBytes = stdtest::ReadBytes(a.path);
    ASSERT_TRUE(a.Login(a.path, "101"));

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        stopper->fd = pipeFds[1];
        a.Import();
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char signal = 0;
    ASSERT_EQ(::read(pipeFds[0], &signal, 1), 1);
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));

    // The half-built file (with the journal of its open transaction) lies
    // beside the untouched old one.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(a.path).parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "2024.ykd");
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_EQ(names[i].rfind("2024.ykd.import-", 0), 0u) << names[i];
    a.app.YearFile().Close();
    EXPECT_EQ(stdtest::ReadBytes(a.path), oldBytes);
    auto old = a.OpenYear();
    EXPECT_EQ(Count(*old, "Select Count(*) From Subt Where KNO='999'"), 1);
    old.reset();

    // The next import completes and clears the leftover.
    ASSERT_TRUE(a.Login(a.path, "101"));
    std::string message;
    ASSERT_TRUE(a.Import(&message)) << message;
    names.clear();
    for (const auto& entry : fs::directory_iterator(fs::path(a.path).parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"2024.ykd"});
    EXPECT_EQ(Count(*a.OpenYear(), "Select Count(*) From CerDir"), 4);
}

TEST(StdImport, TheCalendarFlagsGiveTheClosedMonthsAndTheConfirmationNamesThem)
{
    struct Case {
        std::string calendar;
        int closed;
        const char* march; // start of month 3 in the new file
    } cases[] = {
        {"期间数=4\n期间=1,20240101,20240131,1\n期间=2,20240201,20240229,1\n期间=3,20240305,20240331,1\n"
         "期间=4,20240401,20240430,0\n",
         3, "20240305"},
        {"期间数=2\n期间=1,20240101,20240131,1\n期间=2,20240201,20240229,1\n", 12, "20240301"},
        // Only the counted periods are read.
        {"期间数=1\n期间=1,20240101,20240131,0\n期间=3,20240310,20240331,0\n", 0, "20240301"},
    };
    for (const Case& c : cases) {
        StdApp a;
        a.WriteSet(
            {{"Format.int", "[帐套]\n单位名称=某 单位\n会计年度=2024\n软件名称=甲\n软件版本=2\n[会计月历]\n" +
                                c.calendar}});
        CStdImport import(a.app);
        std::string message;
        ASSERT_TRUE(import.ReadFormat(a.setFolder, message)) << message;
        EXPECT_EQ(import.ClosedMonths(), c.closed);
        const std::string question = import.ConfirmationText();
        EXPECT_NE(question.find("单位名称：某单位\n数据年度：2024\n原用软件：甲(2)\n导入后已结账月份：" +
                                std::to_string(c.closed) + "个月"),
                  std::string::npos)
            << question;
        EXPECT_NE(question.find("当前年度数据文件“" + a.path + "”将被导入的数据替换。"), std::string::npos);
        ASSERT_TRUE(import.Run(message)) << message;
        auto db = a.OpenYear();
        EXPECT_EQ(Count(*db, "Select Max(MM) From SysTab"), c.closed);
        EXPECT_EQ(QueryText(db.get(), "Select RTrim(CsVal) From SysCsTab Where Cs=4 And CsN=3"), c.march);
        EXPECT_EQ(QueryText(db.get(), "Select RTrim(NA) From SysTab"), "某单位");
    }
}

TEST(StdImport, CurrenciesAndAccountsFollowTheirFieldsAndDuplicatesComeOnce)
{
    StdApp a;
    a.WriteSet({{"Format.int", Format(std::string(kAccountSection) + kCurrencySection +
                                      "[货币]\n") /* a second section is never read */},
                {"货币.txt", "1\t美元\n0001\t重复\nUSD\t字母\n2\t一二三四五六七八\n"},
                {"会计科目.txt", "101\t现金\t\n102\t外币\t1\n1021\t外币户\t0002\n1022\t他币户\t0009\n"}});
    // The unit column is absent: 币别 decides.
    CStdReport report;
    std::string message;
    ASSERT_TRUE(a.Import(&message, &report)) << message;
    auto db = a.OpenYear();
    CCurrencyArray currencies;
    LoadCurrencyList(currencies, *db);
    ASSERT_EQ(currencies.size(), 2u);
    EXPECT_EQ(currencies[0].WNO, "0001");
    EXPECT_EQ(currencies[0].NA, "美元");
    // Cut to the column's ten GBK bytes, never inside a character.
    EXPECT_EQ(currencies[1].NA, "一二三四五");
    const CStdReport::FileCounts* counts = report.Counts("货币.txt");
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->reasons, (std::vector<std::string>{"第2行：货币代码0001重复", "第3行：货币代码无效"}));
    EXPECT_EQ(QueryText(db.get(), "Select RTrim(FZ)+RTrim(FZN) From Subt Where KNO='102'"), "20001");
    EXPECT_EQ(QueryText(db.get(), "Select RTrim(FZ)+RTrim(FZN) From Subt Where KNO='102-1'"), "20002");
    // A currency that did not come makes a plain account.
    EXPECT_EQ(QueryText(db.get(), "Select RTrim(FZ)+RTrim(FZN) From Subt Where KNO='102-2'"), "0");
    EXPECT_EQ(Count(*db, "Select Max(CLAS) From Subt Where KNO='102-2'"), 2);
}

TEST(StdImport, OnlyTheFirstMonthsBalancesOfTheYearOnLowestAccountsAreTaken)
{
    StdApp a;
    const std::string balanceSection =
        "[余额]\n文件名=余额.txt\n字段数=9\n字段=会计年度,0,2\n字段=会计期间,1,2\n字段=科目代码,2,2\n"
        "字段=原币期初借方余额,3,2\n字段=本位币期初借方余额,4,2\n字段=期初借方数量,5,2\n字段="
        "原币期初贷方余额,6,2\n"
        "字段=本位币期初贷方余额,7,2\n字段=期初贷方数量,8,2\n";
    a.WriteSet({{"Format.int", Format(std::string(kAccountSection) + kCurrencySection + balanceSection)},
                {"货币.txt", "1\t美元\n"},
                {"会计科目.txt", "101\t现金\t\n102\t银行\t\n1021\t美元户\t1\n1022\t人民币户\t\n103\t空\t\n"},
                {"余额.txt", "2024\t1\t101\t0\t500\t0\t0\t0\t0\n"
                             "2024\t2\t101\t0\t900\t0\t0\t0\t0\n"
                             "2023\t1\t101\t0\t800\t0\t0\t0\t0\n"
                             "2024\t1\t1021\t100\t684\t0\t0\t0\t0\n"
                             "2024\t1\t1022\t0\t10\t0\t0\t30.5\t0\n"
                             "2024\t1\t102\t100\t664\t0\t0\t0\t0\n"
                             "2024\t1\t103\t0\t7\t0\t0\t7\t0\n"
                             "2024\t1\t104\t0\t7\t0\t0\t0\t0\n"}});
    CStdReport report;
    std::string message;
    ASSERT_TRUE(a.Import(&message, &report)) << message;
    auto db = a.OpenYear();
    CVoSql opening;
    opening += "strcomp(CER,'    ',0)=0 And TT='01' And MK='4'";
    std::map<std::string, std::pair<long long, long long>> openings;
    for (const auto& [code, t] : zw::SumBookRowsByKey(*db, "P0", {"KNO"}, opening))
        openings[code] = {t.netFen, t.netUnits};
    EXPECT_EQ(openings, (std::map<std::string, std::pair<long long, long long>>{
                            {"101", {50000, 0}}, {"102-1", {68400, 1000000}}, {"102-2", {-2050, 0}}}));
    const CStdReport::FileCounts* counts = report.Counts("余额.txt");
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->taken, 3);
    EXPECT_EQ(counts->unused, 3); // month 2, 2023, a zero balance
    // The parent's balance is not the sum of its sub-accounts'; 104 is no account.
    EXPECT_EQ(counts->reasons,
              (std::vector<std::string>{"第6行：科目102有下级科目，其余额与下级科目余额之和不符，未导入",
                                        "第8行：科目104不存在"}));
}

TEST(StdImport, BalancesWhoseSumIsNoAmountRefuseTheImportAndKeepTheOldYearFile)
{
    const std::string balanceSection =
        "[余额]\n文件名=余额.txt\n字段数=5\n字段=会计年度,0,2\n字段=会计期间,1,2\n字段=科目代码,2,2\n"
        "字段=本位币期初借方余额,3,2\n字段=本位币期初贷方余额,4,2\n";
    struct Case {
        const char* name;
        const char* balances;
    } const cases[] = {
        // Each line is an amount; what they add up to is not.
        {"the sub-accounts' sum beside their parent's line",
         "2024\t1\t1021\t9000000000000\t0\n2024\t1\t1022\t9000000000000\t0\n2024\t1\t102\t0\t0\n"},
        {"one line's debit less its credit", "2024\t1\t101\t9000000000000\t-9000000000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StdApp a;
        a.app.YearFile().Close();
        const std::string oldBytes = stdtest::ReadBytes(a.path);
        ASSERT_TRUE(a.Login(a.path, "101"));
        a.WriteSet({{"Format.int", Format(std::string(kAccountSection) + balanceSection)},
                    {"会计科目.txt", "101\t现金\t\n102\t银行\t\n1021\t工行\t\n1022\t农行\t\n"},
                    {"余额.txt", c.balances}});
        std::string message;
        EXPECT_FALSE(a.Import(&message));
        EXPECT_NE(message.find(kSumOutOfBounds), std::string::npos) << message;
        EXPECT_TRUE(a.app.YearFile().IsOpen());
        a.app.YearFile().Close();
        EXPECT_EQ(stdtest::ReadBytes(a.path), oldBytes);
    }
}

TEST(StdImport, VouchersAreNumberedByTheirOldIdentityAndKeepTheirSidesAndStatus)
{
    StdApp a;
    a.WriteSet({{"Format.int", Format(std::string(kAccountSection) + kVoucherSection)},
                {"会计科目.txt", "101\t现金\t\n102\t银行\t\n"},
                {"凭证.txt", "1\t10\t101\t5\t0\t0\t1\n"
                             "1\t2\t101\t6\t0\t0\t1\n"
                             "1\t1\t101\t7\t0\t0\t0\n"
                             "1\t10\t102\t0\t5\t0\t1\n"
                             "1\t1\t102\t9\t7\t0\t0\n" // a credit even with a debit filled
                             "2\t1\t101\t0\t0\t5\t1\n" // a quantity alone: a debit of amount 0
                             "2\t1\t102\t0\t0\t0\t1\n" // nothing at all: not written
                             "1\t2\t102\t0\t6\t0\t1\n"}});
    CStdReport report;
    std::string message;
    ASSERT_TRUE(a.Import(&message, &report)) << message;
    auto db = a.OpenYear();
    // Old numbers 1, 10 and 2 of January, in text order.
    EXPECT_EQ(QueryText(db.get(), "Select RTrim(MK) From CerDir Where TT='01' And CER='0001'"), "0");
    EXPECT_EQ(Count(*db, "Select Sum(MY) From P0 Where TT='01' And CER='0002' And F=1"), 5);
    EXPECT_EQ(Count(*db, "Select Sum(MY) From P0 Where TT='01' And CER='0003' And F=1"), 6);
    EXPECT_EQ(
        Count(*db, "Select Count(*) From P0 Where TT='01' And CER='0001' And KNO='102' And F=-1 And MY=7"),
        1);
    EXPECT_EQ(Count(*db, "Select Count(*) From P0 Where TT='02' And CER='0001' And F=1 And MY=0 And NU=5"),
              1);
    EXPECT_EQ(Count(*db, "Select Count(*) From CerDir"), 4);
    // The lines of a voucher are numbered in file order from 1, whatever lies between them.
    EXPECT_EQ(QueryText(db.get(), "Select RTrim(KNO) From P0 Where TT='01' And CER='0003' And RN=2"), "102");
    // An open voucher has no reviewer: its maker may still delete it.
    EXPECT_EQ(QueryText(db.get(), "Select RTrim(OPN) From CerDir Where TT='01' And CER='0001'"), "");
    EXPECT_EQ(QueryText(db.get(), "Select RTrim(OPN) From CerDir Where TT='01' And CER='0002'"), "103");
    EXPECT_EQ(report.Counts("凭证.txt")->unused, 1);

    // The reviewer the import adds cannot log in before the administrator
    // gives him a password.
    COperatorRec reviewer;
    ASSERT_TRUE(LookupOperator("103", reviewer, *db));
    EXPECT_EQ(reviewer.NA, "复核员");
    EXPECT_FALSE(VerifyOperatorPassword(reviewer.PSD, ""));
    EXPECT_FALSE(VerifyOperatorPassword(reviewer.PSD, reviewer.PSD));
    EXPECT_TRUE(zw::ReviewerWasAdded(report));
}

TEST(StdImport, AVoucherLeftOutForOneBadLineIsLeftOutWholeAndTheOthersCome)
{
    StdApp a;
    a.WriteSet({{"Format.int", Format(std::string(kAccountSection) + kVoucherSection)},
                {"会计科目.txt", "101\t现金\t\n102\t银行\t\n"},
                {"凭证.txt", "1\t1\t101\t5\t0\t0\t1\n"
                             "1\t2\t101\t5\t0\t0\t1\n"
                             "1\t1\t103\t0\t5\t0\t1\n"
                             "13\t3\t101\t5\t0\t0\t1\n"
                             "1\t2\t102\t0\t5\t0\t1\n"}});
    CStdReport report;
    std::string message;
    ASSERT_TRUE(a.Import(&message, &report)) << message;
    auto db = a.OpenYear();
    EXPECT_EQ(Count(*db, "Select Count(*) From CerDir"), 1);
    EXPECT_EQ(Count(*db, "Select Count(*) From P0"), 2);
    const CStdReport::FileCounts* counts = report.Counts("凭证.txt");
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->read, 5);
    EXPECT_EQ(counts->taken, 2);
    EXPECT_EQ(counts->skipped, 3);
    EXPECT_EQ(counts->reasons, (std::vector<std::string>{"第3行：科目103不存在", "第4行：期间无效",
                                                         "第1行：所在凭证的第3行有错误，整张凭证未导入"}));
    // The summary shows them and the log keeps the counts.
    const std::string summary = report.ImportSummary();
    EXPECT_NE(summary.find("凭证.txt：读入5行，导入2行，跳过3行\n"), std::string::npos) << summary;
}

TEST(StdImport, VouchersTheProgramWouldRefuseAreLeftOutWholeAndCounted)
{
    StdApp a;
    const std::string section = "[凭证]\n文件名=凭证.txt\n字段数=8\n字段=期间,0,2\n字段=凭证日期,1,2\n"
                                "字段=凭证号,2,2\n字段=科目代码,3,2\n字段=借方金额,4,2\n字段=贷方金额,5,2\n"
                                "字段=数量,6,2\n字段=是否已过账,7,2\n";
    a.WriteSet({{"Format.int", Format(std::string(kAccountSection) + section)},
                {"会计科目.txt", "101\t现金\t\n102\t银行\t\n1021\t工行\t\n"},
                {"凭证.txt", "3\t20240315\t1\t101\t100\t0\t0\t1\n" // posted, debit 100 and credit 90
                             "3\t20240315\t1\t1021\t0\t90\t0\t1\n"
                             "3\t20240316\t2\t101\t50\t0\t0\t0\n"
                             "3\t20240316\t2\t102\t0\t50\t0\t0\n" // 102 has a sub-account
                             "3\t20240317\t12345678901\t101\t7\t0\t0\t1\n"
                             "3\t20240317\t12345678901\t1021\t0\t7\t0\t1\n"
                             "3\t20240317\t12345678902\t101\t8\t0\t0\t1\n" // the same first 10 bytes
                             "3\t20240317\t12345678902\t1021\t0\t8\t0\t1\n"
                             "3\t20240115\t3\t101\t9\t0\t0\t1\n" // a January date in March
                             "3\t20240115\t3\t1021\t0\t9\t0\t1\n"
                             "4\t19990101\t1\t101\t4\t0\t0\t1\n" // outside the year
                             "4\t19990101\t1\t1021\t0\t4\t0\t1\n"
                             "4\t20240430\t2\t101\t3\t0\t0\t1\n"
                             "4\t20240430\t2\t1021\t0\t3\t0\t1\n"}});
    CStdReport report;
    std::string message;
    ASSERT_TRUE(a.Import(&message, &report)) << message;
    const CStdReport::FileCounts* counts = report.Counts("凭证.txt");
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->read, 14);
    EXPECT_EQ(counts->taken, 6);
    EXPECT_EQ(counts->skipped, 8);
    EXPECT_EQ(counts->reasons, (std::vector<std::string>{
                                   "第9行：凭证日期20240115不在第03期间内",
                                   "第10行：凭证日期20240115不在第03期间内",
                                   "第11行：凭证日期19990101不在第04期间内",
                                   "第12行：凭证日期19990101不在第04期间内",
                                   "第1行：所在凭证借-贷=10.00，借贷不平！整张凭证未导入",
                                   "第2行：所在凭证借-贷=10.00，借贷不平！整张凭证未导入",
                                   "第3行：所在凭证的第4行：会计科目非最低级！整张凭证未导入",
                                   "第4行：所在凭证的第4行：会计科目非最低级！整张凭证未导入",
                               }));

    // The two long identities stay two vouchers; the April one comes too, and nothing else.
    auto db = a.OpenYear();
    std::vector<std::string> stored;
    for (auto rs = db->Query("Select TT,CER,T,F,MY,RTrim(KNO) From P0 Order By TT,CER,RN"); !rs.IsEOF();
         rs.MoveNext())
        stored.push_back(rs.GetText(0) + "_" + rs.GetText(1) + " " + rs.GetText(2) + " " + rs.GetText(5) + " " +
                         std::to_string(rs.GetLong(3) * ToFen(rs.GetDouble(4))));
    EXPECT_EQ(stored, (std::vector<std::string>{
                          "03_0001 20240317 101 700",
                          "03_0001 20240317 102-1 -700",
                          "03_0002 20240317 101 800",
                          "03_0002 20240317 102-1 -800",
                          "04_0001 20240430 101 300",
                          "04_0001 20240430 102-1 -300",
                      }));
    EXPECT_EQ(Count(*db, "Select Count(*) From CerDir Where MK='4' And OPN='103'"), 3);
    EXPECT_EQ(Count(*db, "Select Count(*) From CerDir"), 3);
}

// A program without the hold that stores through the engine while the import
// replaces the year file, each line in a commit of its own: three lines from
// the moment the new file is put in place (waiting for the engine's locks,
// or not), or a line every millisecond from the start. Every line it
// committed is in the file afterwards; an import that would have undone one
// is refused, saying why, and the old file stays with them. A program that
// keeps a journal of its own loses none either: the engine's write-ahead
// log (switched to it while the user works in the file, and set again
// whenever it opens the file), which leaves no log of the old file beside
// the new one, or a rollback journal in memory or none.
TEST(StdImport, LinesAnotherProgramCommitsThroughTheEngineAreNeverUndone)
{
    using vo::test::Journal;
    struct Case {
        bool atPlacement;
        int busyMs;
        Journal journal;
    };
    for (const Case c : {Case{true, 0, Journal::Rollback}, Case{true, 2000, Journal::Rollback},
                         Case{false, 0, Journal::Rollback}, Case{false, 2000, Journal::Rollback},
                         Case{true, 2000, Journal::WriteAheadLog}, Case{false, 2000, Journal::WriteAheadLog},
                         Case{true, 2000, Journal::Memory}, Case{true, 2000, Journal::Off}}) {
        SCOPED_TRACE(std::string(c.atPlacement ? "at the placement" : "spread") + ", waits " +
                     std::to_string(c.busyMs) + " ms" + vo::test::JournalName(c.journal));
        StdApp a;
        ExportSmallYearAndLeave(a);
        const std::string path = a.path;
        vo::test::Child writer([&](vo::test::Child& child) {
            child.Report(vo::test::LinesText(vo::test::StoreLinesThroughEngine(
                path, c.atPlacement, c.busyMs, c.journal, vo::test::kLedgerLines)));
            return 0;
        });
        ASSERT_TRUE(a.Login(path, "101"));
        HoldYearFile(path);
        if (c.journal == Journal::WriteAheadLog) {
            ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
        }
        if (c.atPlacement) {
            vo::db::SetPlacementHook([&](const std::string&, const std::string& target) {
                if (target != path)
                    return;
                writer.Go();
                // Long enough for the writer to try.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            });
        } else {
            writer.Go();
        }
        std::string message;
        const bool imported = a.Import(&message);
        vo::db::SetPlacementHook({});
        a.app.YearFile().Close();
        ReleaseYearFile();
        const std::string report = writer.NextReport();
        EXPECT_EQ(writer.Wait(), 0);
        ASSERT_EQ(report.rfind("committed", 0), 0u) << report;
        // Looked at before the file is opened, which would read such a log.
        EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << message;
        EXPECT_EQ(vo::test::IntegrityCheck(path), "ok");
        const auto db = a.OpenYear();
        for (const long long no : vo::test::LinesOfText(report))
            EXPECT_EQ(Count(*db, std::string("SELECT COUNT(*) FROM P0 WHERE ") + vo::test::kLedgerLines.find,
                            {vo::db::Value(no)}),
                      1)
                << no << " committed, " << message;
        if (!imported) {
            const bool said = message.find("又被另一个程序改动过，未予替换") != std::string::npos ||
                              message.find("预写日志") != std::string::npos ||
                              message.find("正在写入文件") != std::string::npos ||
                              message.find("正在读取文件") != std::string::npos ||
                              message.find("正被另一个程序打开") != std::string::npos;
            EXPECT_TRUE(said) << message;
        }
    }
}

// Two or three runs start to log in once the import holds the year file
// alone, at once or spread over the time it works, and wait at the hold as
// the login does while the import goes on to its last look and its
// placement: none of them makes it refuse, and each stores its lines in the
// file imported.
TEST(StdImport, RunsWaitingAtTheHoldLetTheImportBeDone)
{
    for (const int waiters : {2, 3})
        for (const int apart : {0, 35}) {
            SCOPED_TRACE(std::to_string(waiters) + " waiting " + std::to_string(apart) + " ms apart");
            StdApp a;
            stdtest::FillSmallYear(a.Db());
            stdtest::AddAccount(a.Db(), "103", "其他货币资金");
            // Vouchers enough that the import works for a while after it
            // took the file.
            std::vector<CVoucher> many;
            for (int i = 0; i < 3000; ++i) {
                char number[8];
                std::snprintf(number, sizeof number, "%04d", i + 2);
                many.push_back(stdtest::Voucher(
                    "20240110", number, true, 0,
                    {stdtest::Line("收款", "101", 1, 10 + i), stdtest::Line("收款", "103", -1, 10 + i)}));
            }
            CVoucherRefusal refusal;
            ASSERT_TRUE(InsertVouchers(a.Db(), many, &refusal)) << refusal.Message();
            a.Export();
            a.app.YearFile().Close();
            ReleaseYearFile();
            vo::db::CloseKeepingLocks(-1);
            const std::string path = a.path;
            std::vector<std::unique_ptr<vo::test::Child>> others;
            for (int i = 0; i < waiters; ++i)
                others.push_back(std::make_unique<vo::test::Child>([&path, apart, i](vo::test::Child& child) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(apart * i));
                    bool waited = false;
                    const std::string refused = HoldYearFile(path, [&waited](const std::string&) {
                        waited = true;
                        return true;
                    });
                    if (!refused.empty()) {
                        child.Report("refused " + refused);
                        return 2;
                    }
                    try {
                        StoreThreeLines(*vo::db::Database::Open(path), 90000 + 10 * i);
                    } catch (const std::exception& e) {
                        // Never back into the test as if it were the parent.
                        child.Report(std::string("failed ") + e.what());
                        return 3;
                    }
                    ReleaseYearFile();
                    child.Report(waited ? "waited" : "stored");
                    return 0;
                }));
            ASSERT_TRUE(a.Login(path, "101"));
            HoldYearFile(path);
            std::string message;
            bool imported = false;
            {
                const vo::test::WhenHeldAlone start(path, [&others] {
                    for (auto& other : others)
                        other->Go();
                });
                imported = a.Import(&message);
            }
            EXPECT_TRUE(imported) << message;
            a.app.YearFile().Close();
            ReleaseYearFile();
            for (auto& other : others) {
                const std::string reported = other->NextReport();
                EXPECT_EQ(other->Wait(), 0) << reported;
            }
            EXPECT_EQ(Count(*a.OpenYear(), "SELECT COUNT(*) FROM P0 WHERE MRY='另一处'"), 3 * waiters);
        }
}

namespace {

// Logs in as the login does: the dialog checks the administrator's
// password, the login holds the file and opens it. Reports "waits" and the text the first time
// it is told to wait.
class DialogLogin : public ILoginHost {
public:
    DialogLogin(vo::test::Child& child, std::string path) : m_child(child), m_path(std::move(path)) {}
    bool ChooseLogin(LoginChoice& choice, const LoginIdentity& previous) override
    {
        choice.path = m_path;
        choice.opNo = "101";
        CYearFile chosen;
        return CheckLoginChoice(chosen, m_path, "101", "ykd", "", previous, YearFileWaiter()) ==
               LoginCheck::Accepted;
    }
    void AfterLogin(const std::string&) override {}
    // Taken for this run only, so that the other runs' dialogs find none
    // either.
    bool SetFirstPassword(CYearFile& yearFile) override
    {
        yearFile.SetOperatorPassword(HashOperatorPassword("pw1"));
        return true;
    }
    YearFileWait YearFileWaiter() override
    {
        return [this](const std::string& text) {
            if (!std::exchange(m_waited, true))
                m_child.Report("waits " + text);
            return true;
        };
    }

private:
    vo::test::Child& m_child;
    std::string m_path;
    bool m_waited = false;
};

} // namespace

// Runs log in as the login does, their dialog checking the password, at
// moments throughout an import's build and one as it takes its last look:
// each is told first to wait for the import, none makes it refuse, and each
// stores its lines in the file imported.
TEST(StdImport, LoginsOnTheirWayWaitForTheImportWhichIsDone)
{
    StdApp a;
    ExportSmallYearAndLeave(a);
    const std::string path = a.path;
    constexpr std::size_t kRuns = 4;
    std::vector<std::unique_ptr<vo::test::Child>> runs;
    for (long long i = 0; i < static_cast<long long>(kRuns); ++i)
        runs.push_back(std::make_unique<vo::test::Child>([&a, &path, i](vo::test::Child& child) {
            // An older file's version is asked about; a run holding it open
            // to write meanwhile would keep it so at the import's last look.
            const vo::fw::ScopedMessageHandler shown([&child](const QString& text, int) {
                child.Report("asked " + text.toStdString());
                if (text.contains(QStringLiteral("要升级数据吗")))
                    child.WaitForGo();
                return vo::fw::msg::IdYes;
            });
            DialogLogin host(child, path);
            CLogin login(a.app, host);
            if (!login.OpenDataFile("")) {
                child.Report("refused");
                return 2;
            }
            try {
                StoreThreeLines(*a.app.YearFile().GetDatabase(), 90000 + 10 * i);
            } catch (const std::exception& e) {
                child.Report(std::string("failed ") + e.what());
                return 3;
            }
            child.Report("stored");
            return 0;
        }));
    ASSERT_TRUE(a.Login(path, "101"));
    HoldYearFile(path);
    std::vector<std::string> first;
    const auto start = [&] {
        vo::test::Child& run = *runs[first.size()];
        run.Go();
        first.push_back(run.NextReport());
    };
    CStdImport import(a.app);
    std::string message;
    ASSERT_TRUE(import.ReadFormat(a.setFolder, message)) << message;
    std::string status;
    import.SetStatus([&](const std::string& text) {
        if (text != std::exchange(status, text) && first.size() + 1 < kRuns)
            start();
    });
    SetLastLookHook([&](const std::string&) {
        while (first.size() < kRuns)
            start();
    });
    const bool imported = import.Run(message);
    SetLastLookHook({});
    EXPECT_TRUE(imported) << message;
    a.app.YearFile().Close();
    ReleaseYearFile();
    const std::string waits =
        "waits 另一个程序正在整理或恢复该年度文件（进程 " + std::to_string(::getpid()) + "，";
    ASSERT_EQ(first.size(), kRuns);
    for (std::size_t i = 0; i < kRuns; ++i) {
        EXPECT_EQ(first[i].rfind(waits, 0), 0u) << first[i];
        std::string reported;
        for (std::string line = first[i]; !line.empty(); line = runs[i]->NextReport()) {
            reported += line + "\n";
            if (line.find("要升级数据吗") != std::string::npos)
                runs[i]->Go();
        }
        EXPECT_EQ(runs[i]->Wait(), 0) << reported;
    }
    EXPECT_EQ(Count(*a.OpenYear(), "SELECT COUNT(*) FROM P0 WHERE MRY='另一处'"), 3 * static_cast<long>(kRuns));
}

// A run logs in while another program keeps the year file in the engine's
// write-ahead log; that program leaves, having stored nothing more. The
// run's own connection, working in the log meanwhile, is no other program:
// its import is done at the first try.
TEST(StdImport, AnImportOfARunThatLoggedInWhileAnotherKeptTheLogIsDoneAtOnce)
{
    StdApp a;
    ExportSmallYearAndLeave(a);
    const std::string path = a.path;
    vo::test::Child other(
        [&path](vo::test::Child& child) { return vo::test::KeepOpenInWriteAheadLog(path, child); });
    other.Go();
    ASSERT_EQ(other.NextReport(), "open");
    ASSERT_TRUE(a.Login(path, "101"));
    HoldYearFile(path);
    ASSERT_TRUE(vo::db::InWriteAheadLog(path));
    other.Go();
    ASSERT_EQ(other.Wait(), 0);
    std::string message;
    EXPECT_TRUE(a.Import(&message)) << message;
    ReleaseYearFile();
    EXPECT_FALSE(vo::db::InWriteAheadLog(path));
    EXPECT_EQ(vo::test::IntegrityCheck(path), "ok");
}

namespace {

// Every row of a query, its columns joined by "|" as the engine returns
// them (numbers in full, NULL as "-").
std::vector<std::string> Rows(vo::db::Database& db, const std::string& sql)
{
    std::vector<std::string> rows;
    for (auto rs = db.Query(sql); !rs.IsEOF(); rs.MoveNext()) {
        std::string row;
        for (int c = 0; c < rs.ColumnCount(); ++c) {
            const vo::db::Value& v = rs.Get(c);
            char number[40] = "-";
            if (const auto* d = std::get_if<double>(&v))
                std::snprintf(number, sizeof number, "%.15g", *d);
            else if (const auto* n = std::get_if<long long>(&v))
                std::snprintf(number, sizeof number, "%lld", *n);
            row +=
                (c ? "|" : "") + (std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : number);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// Every column of the rows an import writes, for a small year with each kind
// of record the set may hold: a three-level chart with a quantity and a
// currency account, opening balances, vouchers whose identities sort as
// text, with attachments, open and posted, a quantity and a foreign amount,
// a line of nothing, and vouchers left out for a bad line, a parent account
// and an imbalance; and the summary the user is shown.
TEST(StdImport, EveryColumnOfTheImportedRowsAndTheSummaryAreAsTheSetGivesThem)
{
    StdApp a;
    const std::string accounts =
        "[科目]\n文件名=会计科目.txt\n科目结构=3,2,2\n字段数=4\n字段=科目代码,0,2\n字段=科目名称,1,2\n"
        "字段=科目单位,2,2\n字段=币别,3,2\n";
    const std::string balances =
        "[余额]\n文件名=余额.txt\n字段数=5\n字段=会计年度,0,2\n字段=会计期间,1,2\n"
        "字段=科目代码,2,2\n字段=本位币期初借方余额,3,2\n字段=本位币期初贷方余额,4,2\n";
    const std::string vouchers =
        "[凭证]\n文件名=凭证.txt\n字段数=12\n字段=期间,0,2\n字段=凭证日期,1,2\n字段=凭证字,2,2\n"
        "字段=凭证号,3,2\n字段=摘要,4,2\n字段=科目代码,5,2\n字段=原币金额,6,2\n字段=借方金额,7,2\n"
        "字段=贷方金额,8,2\n字段=数量,9,2\n字段=附单据数,10,2\n字段=是否已过账,11,2\n";
    a.WriteSet(
        {{"Format.int", Format(accounts + kCurrencySection + balances + vouchers)},
         {"货币.txt", "0001\t美元\n"},
         {"会计科目.txt", "101\t现金\t\t\n102\t银行存款\t\t\n10201\t工商银行\t\t\n10202\t美元户\t\t0001\n"
                          "501\t主营业务收入\t\t\n50101\t产品销售\t\t\n5010101\t钢材\t吨\t\n"},
         {"余额.txt", "2024\t1\t101\t1000\t0\n2024\t1\t10201\t0\t250.5\n"},
         {"凭证.txt", "1\t20240110\t记\t10\t提取现金\t101\t0\t100.5\t0\t0\t2\t1\n"
                      "1\t20240110\t记\t10\t提取现金\t10201\t0\t0\t100.5\t0\t2\t1\n"
                      "1\t20240115\t记\t9\t销售钢材\t10202\t10\t68.4\t0\t0\t1\t0\n"
                      "1\t20240115\t记\t9\t销售钢材\t5010101\t0\t0\t68.4\t-2.5\t1\t0\n"
                      "1\t20240120\t收\t1\t错科目\t109\t0\t5\t0\t0\t0\t1\n"
                      "1\t20240120\t收\t1\t错科目\t101\t0\t0\t5\t0\t0\t1\n"
                      "2\t20240203\t\t1\t上级科目\t101\t0\t5\t0\t0\t0\t1\n"
                      "2\t20240203\t\t1\t上级科目\t102\t0\t0\t5\t0\t0\t1\n"
                      "2\t20240229\t\t2\t月末\t101\t0\t7.25\t0\t0\t0\t1\n"
                      "2\t20240229\t\t2\t空行\t10201\t0\t0\t0\t0\t0\t1\n"
                      "2\t20240229\t\t2\t月末\t10201\t0\t0\t7.25\t0\t0\t1\n"
                      "2\t20240228\t\t3\t不平\t101\t0\t1\t0\t0\t0\t1\n"
                      "2\t20240228\t\t3\t不平\t10201\t0\t0\t2\t0\t0\t1\n"}});
    CStdReport report;
    std::string message;
    ASSERT_TRUE(a.Import(&message, &report)) << message;
    auto db = a.OpenYear();
    const std::vector<std::string> heads =
        Rows(*db, "Select T,TT,CER,OPP,OPN,PN,LY,MK,bz From CerDir Order By TT,CER");
    const std::vector<std::string> lines =
        Rows(*db, "Select T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz From P0 Order By TT,CER,RN,KNO");
    const std::vector<std::string> chart =
        Rows(*db, "Select KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW From Subt Order By KNO");
    const std::vector<std::string> currencies = Rows(*db, "Select * From Wbt Order By WNO");
    const std::vector<std::string> operators = Rows(*db, "Select OPNO,NA,PSD From OPR Order By OPNO");
    EXPECT_EQ(heads, (std::vector<std::string>{
                         "20240110|01|0001|102|103|2|0|4|0",
                         "20240115|01|0002|102||1|0|0|0",
                         "20240229|02|0001|102|103|0|0|4|0",
                     }));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "20240101|01|    |0|年初余额|101|1|1000|0|4|102|0|0",
                         "20240101|01|    |0|年初余额|102-1|-1|250.5|0|4|102|0|0",
                         "20240110|01|0001|1|提取现金|101|1|100.5|0|4|102|0|0",
                         "20240110|01|0001|2|提取现金|102-1|-1|100.5|0|4|102|0|0",
                         "20240115|01|0002|1|销售钢材|102-2|1|68.4|10|0|102|0|0",
                         "20240115|01|0002|2|销售钢材|501-1-1|-1|68.4|2.5|0|102|0|0",
                         "20240229|02|0001|1|月末|101|1|7.25|0|4|102|0|0",
                         "20240229|02|0001|2|月末|102-1|-1|7.25|0|4|102|0|0",
                     }));
    EXPECT_EQ(chart, (std::vector<std::string>{
                         "101|现金|1|0|0||0|0|0|||",
                         "102|银行存款|1|0|0||0|0|0|||",
                         "102-1|工商银行|2|0|0||0|0|0|||",
                         "102-2|美元户|2|0|2|0001|0|0|0|||",
                         "501|主营业务收入|1|0|0||0|0|0|||",
                         "501-1|产品销售|2|0|0||0|0|0|||",
                         "501-1-1|钢材|3|0|1|吨|0|0|0|||",
                     }));
    EXPECT_EQ(currencies, std::vector<std::string>{"0001|美元|"});
    EXPECT_EQ(operators,
              (std::vector<std::string>{"101|管理员|", "102|×××|", "103|复核员|$argon2id$locked"}));
    EXPECT_EQ(report.ImportSummary(), "货币.txt：读入1行，导入1行，跳过0行\n"
                                      "会计科目.txt：读入7行，导入7行，跳过0行\n"
                                      "余额.txt：读入2行，导入2行，跳过0行\n"
                                      "凭证.txt：读入13行，导入6行，不需导入1行，跳过6行\n"
                                      "    第5行：科目109不存在\n"
                                      "    第6行：所在凭证的第5行有错误，整张凭证未导入\n"
                                      "    第7行：所在凭证的第8行：会计科目非最低级！整张凭证未导入\n"
                                      "    第8行：所在凭证的第8行：会计科目非最低级！整张凭证未导入\n"
                                      "    第12行：所在凭证借-贷=-1.00，借贷不平！整张凭证未导入\n"
                                      "    第13行：所在凭证借-贷=-1.00，借贷不平！整张凭证未导入\n"
                                      "凭证.txt：导入凭证3张\n");
}

// While the user waits, the import says which step it is at, and how far a
// year's vouchers are read and written.
TEST(StdImport, TheImportTellsWhatItIsDoingAsItGoes)
{
    StdApp a;
    std::string vouchers;
    for (int v = 1; v <= 5000; ++v) {
        const std::string head = std::to_string(1 + v % 12) + "\t" + std::to_string(v) + "\t";
        vouchers += head + "101\t10\t0\t0\t1\n" + head + "102\t0\t10\t0\t1\n";
    }
    a.WriteSet({{"Format.int", Format(std::string(kAccountSection) + kVoucherSection)},
                {"会计科目.txt", "101\t现金\t\n102\t银行\t\n"},
                {"凭证.txt", vouchers}});
    CStdImport import(a.app);
    std::vector<std::string> said;
    import.SetStatus([&](const std::string& text) { said.push_back(text);
});
std::string message;
ASSERT_TRUE(import.ReadFormat(a.setFolder, message)) << message;
ASSERT_TRUE(import.Run(message)) << message;
EXPECT_EQ(said, (std::vector<std::string>{"正在建立新的年度数据文件……", "正在读入会计科目.txt……已读入1行",
                                          "正在读入凭证.txt……已读入1行", "正在读入凭证.txt……已读入10000行",
                                          "正在检查凭证……", "正在写入凭证……已写入5000张，共5000张",
                                          "正在建立索引……", "正在检查新的年度数据文件……"}));
EXPECT_EQ(Count(*a.OpenYear(), "Select Count(*) From P0"), 10000);
}
