/*
 * Exports a ledger's year to a folder as a standard-format file set and checks the result against
 * literal bytes and report texts. Each test builds its own year through the shared application
 * object, runs the export, then reads the files back from the set folder. The first test fixes the
 * exact content, the next checks that names and summaries are cleaned so that the set can be
 * imported again, and the last checks which lines the balances count. The tests in between put
 * something in the way of a file and check three things together: the false return, the lists of
 * written and unwritten files, and what is left on disk.
 */
#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdledger.h"
#include "tests/common/keptfiles.h"
#include "tests/common/namechange.h"
#include "tests/common/ownfiles.h"
#include "tests/common/testutil.h"
#include "tests/ledger/std_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using stdtest::StdApp;

namespace {

// The format file expected for the small year, kept in UTF-8 with LF and converted to GBK with CR
// LF before the comparison. In each field line the number after the name is the column, counted
// from 0, so a section with 18 fields ends at 17. The code structure 3,1 gives the length of each
// level: 3 characters for 102, one more for 1021. A change in the columns of a data file must be
// made here and in the literal records below.
const char* const kSmallFormat = "[帐套]\n"
                                 "帐套名称=测试单位\n"
                                 "单位名称=测试单位\n"
                                 "启用会计期=20240101\n"
                                 "会计年度=2024\n"
                                 "软件名称=岚衡财务软件\n"
                                 "软件版本=标准版\n"
                                 "帐套号=0001\n"
                                 "[会计月历]\n"
                                 "期间数=12\n"
                                 "期间=1,20240101,20240131,0\n"
                                 "期间=2,20240201,20240229,1\n"
                                 "期间=3,20240301,20240331,1\n"
                                 "期间=4,20240401,20240430,1\n"
                                 "期间=5,20240501,20240531,1\n"
                                 "期间=6,20240601,20240630,1\n"
                                 "期间=7,20240701,20240731,1\n"
                                 "期间=8,20240801,20240831,1\n"
                                 "期间=9,20240901,20240930,1\n"
                                 "期间=10,20241001,20241031,1\n"
                                 "期间=11,20241101,20241130,1\n"
                                 "期间=12,20241201,20241231,1\n"
                                 "[科目]\n"
                                 "文件名=会计科目.txt\n"
                                 "科目级数=2\n"
                                 "科目结构=3,1\n"
                                 "字段数=7\n"
                                 "字段=科目代码,0,2\n"
                                 "字段=科目级次,1,1\n"
                                 "字段=科目名称,2,2\n"
                                 "字段=科目类别,3,2\n"
                                 "字段=科目方向,4,2\n"
                                 "字段=科目单位,5,2\n"
                                 "字段=币别,6,2\n"
                                 "[货币]\n"
                                 "文件名=货币.txt\n"
                                 "字段数=3\n"
                                 "字段=货币代码,0,2\n"
                                 "字段=货币名称,1,2\n"
                                 "字段=是否本位币,2,2\n"
                                 "[凭证]\n"
                                 "文件名=凭证.txt\n"
                                 "字段数=18\n"
                                 "字段=期间,0,2\n"
                                 "字段=凭证日期,1,2\n"
                                 "字段=凭证字,2,2\n"
                                 "字段=凭证号,3,2\n"
                                 "字段=摘要,4,2\n"
                                 "字段=科目代码,5,2\n"
                                 "字段=货币代码,6,2\n"
                                 "字段=汇率,7,2\n"
                                 "字段=原币金额,8,2\n"
                                 "字段=借方金额,9,2\n"
                                 "字段=贷方金额,10,2\n"
                                 "字段=数量,11,2\n"
                                 "字段=单价,12,2\n"
                                 "字段=制单人,13,2\n"
                                 "字段=审核人,14,2\n"
                                 "字段=过帐人,15,2\n"
                                 "字段=附单据数,16,2\n"
                                 "字段=是否已过账,17,2\n"
                                 "[余额]\n"
                                 "文件名=余额.txt\n"
                                 "字段数=22\n"
                                 "字段=会计年度,0,2\n"
                                 "字段=会计期间,1,2\n"
                                 "字段=科目代码,2,2\n"
                                 "字段=货币代码,3,2\n"
                                 "字段=原币本期借方发生额,4,2\n"
                                 "字段=本位币本期借方发生额,5,2\n"
                                 "字段=本期借方数量,6,2\n"
                                 "字段=原币本期贷方发生额,7,2\n"
                                 "字段=本位币本期贷方发生额,8,2\n"
                                 "字段=本期贷方数量,9,2\n"
                                 "字段=原币期末借方余额,10,2\n"
                                 "字段=本位币期末借方余额,11,2\n"
                                 "字段=期末借方数量,12,2\n"
                                 "字段=原币期末贷方余额,13,2\n"
                                 "字段=本位币期末贷方余额,14,2\n"
                                 "字段=期末贷方数量,15,2\n"
                                 "字段=原币期初借方余额,16,2\n"
                                 "字段=本位币期初借方余额,17,2\n"
                                 "字段=期初借方数量,18,2\n"
                                 "字段=原币期初贷方余额,19,2\n"
                                 "字段=本位币期初贷方余额,20,2\n"
                                 "字段=期初贷方数量,21,2\n";

std::vector<std::string> Lines(const std::string& text)
{
    return vo::text::SplitLines(text);
}

// The size test must come first: with a text shorter than the end, the subtraction would wrap
// round and compare would throw instead of giving false.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Gives n zero fields, each led by its own tab. It is therefore appended straight after a value,
// and a value that follows must bring its own tab. Zeros(2) is "\t0.000000\t0.000000", and
// Zeros(0) is empty.
std::string Zeros(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\t0.000000";
    return s;
}

} // namespace

// Every expected text here is a literal, so a change of column order, decimals, encoding or line
// ends shows up as a failure.
TEST(StdExport, TheFileSetOfASmallYearHasExactlyTheseBytes)
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    const CStdReport report = a.Export();
    // The order counts as well: the format file comes first, then the data files in the order of
    // its sections.
    EXPECT_EQ(report.WrittenFiles(),
              (std::vector<std::string>{"Format.int", "会计科目.txt", "货币.txt", "凭证.txt", "余额.txt"}));

    // Read as raw bytes, because a decoding read would hide a wrong encoding or a lone LF.
    const std::string format = stdtest::ReadBytes(a.setFolder + "/Format.int");
    // GBK with CR LF, byte for byte.
    EXPECT_EQ(format.substr(0, 9), "[\xd5\xca\xcc\xd7]\r\n\xd5");
    EXPECT_EQ(format, vo::text::ToGbk(vo::text::ToCrLf(kSmallFormat)));

    // One record per account with the seven fields of the format. Only the foreign currency
    // account fills the last one, with the code 0001 that the currency file defines.
    const std::string accounts = "101\t1\t现金\t资产\t借\t\t\n"
                                 "102\t1\t银行存款\t资产\t借\t\t\n"
                                 "1021\t2\t美元户\t资产\t借\t\t0001\n";
    EXPECT_EQ(stdtest::ReadBytes(a.setFolder + "/会计科目.txt"), vo::text::ToGbk(vo::text::ToCrLf(accounts)));
    EXPECT_EQ(stdtest::ReadBytes(a.setFolder + "/货币.txt"), vo::text::ToGbk("0001\t美元\t0\r\n"));
    // Quantities and foreign amounts are signed, debit positive.
    const std::string vouchers =
        "01\t20240105\t\t0001\t收款\t101\t\t0.000000\t0.000000\t700.00\t0.00\t0.000000\t"
        "0.000000\t102\t103\t103\t2\t1\n"
        "01\t20240105\t\t0001\t收款\t1021\t0001\t7.000000\t-100.000000\t0.00\t700.00\t"
        "0.000000\t0.000000\t102\t103\t103\t2\t1\n";
    // The two lines show the sign rule: the foreign amount is -100 at rate 7, while the 700.00
    // stands unsigned in the credit column. Debit and credit have two decimals; rate, quantity,
    // price and foreign amount have six.
    EXPECT_EQ(stdtest::ReadBytes(a.setFolder + "/凭证.txt"), vo::text::ToGbk(vo::text::ToCrLf(vouchers)));

    const std::vector<std::string> balances = Lines(stdtest::ReadGbk(a.setFolder + "/余额.txt"));
    // Three accounts with twelve months each, grouped by account, so account i begins at record 12
    // * i. It is an ASSERT because the indexes below reach 35.
    ASSERT_EQ(balances.size(), 36u);
    // 101 in January: 700.00 debit movement, 1000.00 opening, 1700.00 closing debit.
    EXPECT_EQ(balances[0], "2024\t1\t101\t\t0.000000\t700.000000\t0.000000" + Zeros(4) +
                               "\t1700.000000\t0.000000" + Zeros(4) + "\t1000.000000" + Zeros(4));
    // February opens with January's closing balance.
    EXPECT_EQ(balances[1], "2024\t2\t101\t" + Zeros(7) + "\t1700.000000\t0.000000" + Zeros(4) +
                               "\t1700.000000" + Zeros(4));
    // 102 sums its sub-account; its credit balance stands on the credit side.
    EXPECT_EQ(balances[12],
              "2024\t1\t102\t" + Zeros(4) + "\t700.000000" + Zeros(5) + "\t700.000000" + Zeros(7));
    // The currency account carries its foreign amounts.
    EXPECT_EQ(balances[24], "2024\t1\t1021\t0001" + Zeros(3) + "\t100.000000\t700.000000" + Zeros(4) +
                                "\t100.000000\t700.000000" + Zeros(7));
    // The last record is December of the last account. The 18 characters are the four key fields
    // with their tabs: 4+1+2+1+4+1+4+1.
    EXPECT_EQ(balances[35].substr(0, 18), "2024\t12\t1021\t0001\t");
}

// A tab or line break left inside a value would shift the columns or split the record, and the
// import could not tell it from a separator.
TEST(StdExport, TabsAndLineBreaksInsideNamesAndSummariesBecomeBlanks)
{
    StdApp a;
    // The name has a tab in the middle and a CR LF at its end. The tab has to become one blank,
    // and the line end has to vanish without leaving a trailing blank.
    stdtest::AddAccount(a.Db(), "101", "现\t金\r\n");
    ASSERT_TRUE(InsertCurrency({"0001", "美\t元", ""}, a.Db()));
    CVoucherRefusal refusal;
    ASSERT_TRUE(InsertVoucher(a.Db(),
                              stdtest::Voucher("20240105", "0001", false, 0,
                                               {stdtest::Line("第一行\n第二行\t完", "101", 1, 5),
                                                stdtest::Line("贷", "101", -1, 5)}),
                              &refusal))
        << refusal.Message();
    a.Export();
    // These texts are compared in UTF-8 with LF, unlike the raw bytes of the test above.
    const auto files = a.SetFiles();
    EXPECT_EQ(Lines(files.at("会计科目.txt")).at(0), "101\t1\t现 金\t资产\t借\t\t");
    EXPECT_EQ(files.at("货币.txt"), "0001\t美 元\t0\n");
    // Finding the text at position 0 makes this a test of how the record begins; the amounts after
    // the account are left open.
    EXPECT_EQ(Lines(files.at("凭证.txt")).at(0).find("01\t20240105\t\t0001\t第一行 第二行 完\t101\t"), 0u);

    // And the set reads back whole: both lines of the voucher come in.
    CStdReport report;
    // The summary read afterwards must be the cleaned one: the blanks replaced the tab and the
    // line break for good, and the import does not bring them back.
    ASSERT_TRUE(a.Import(nullptr, &report));
    EXPECT_EQ(report.SkippedTotal(), 0);
    auto db = a.OpenYear();
    EXPECT_EQ(QueryText(db.get(), "Select RTrim(MRY) From P0 Where RN=1 And CER='0001'"), "第一行 第二行 完");
}

// Three obstacles in turn: a folder under a data file's name, a folder under the format file's
// name, and a character the encoding lacks.
TEST(StdExport, AFileThatCannotBeWrittenIsReportedAndTheExportIsNoSuccess)
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    // A folder in the way of one file: the other files are still written.
    std::filesystem::create_directories(a.setFolder + "/凭证.txt");
    CStdReport report;
    // False does not mean that nothing was written. It means the set is incomplete, and only the
    // two lists tell which files are there.
    EXPECT_FALSE(ExportStdInterface(a.app, a.Db(), a.setFolder, report));
    EXPECT_EQ(report.WrittenFiles(),
              (std::vector<std::string>{"Format.int", "会计科目.txt", "货币.txt", "余额.txt"}));
    ASSERT_EQ(report.NotWrittenFiles().size(), 1u);
    // The entry is the file's name in the set, a colon, and then the reason with the full path.
    EXPECT_EQ(report.NotWrittenFiles()[0],
              "凭证.txt：“" + a.setFolder + "/凭证.txt”是文件夹名，不是文件名！");

    // No format file: no data file either.
    std::filesystem::remove_all(a.setFolder);
    std::filesystem::create_directories(a.setFolder + "/Format.int");
    CStdReport second;
    EXPECT_FALSE(ExportStdInterface(a.app, a.Db(), a.setFolder, second));
    EXPECT_TRUE(second.WrittenFiles().empty());
    // The single entry counted is the folder that stands in the way, so no data file was written
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(a.setFolder), {}), 1);

    // A name GBK cannot hold is named, and nothing half written stays.
    std::filesystem::remove_all(a.setFolder);
    std::filesystem::create_directories(a.setFolder);
    // The emoji is outside GBK, so the accounts file fails on its content although its path is
    // free. The single entry expected below shows that the other files did not fail with it.
    a.Db().Execute("Update Subt Set NA='现金😀' Where KNO='101'");
    CStdReport third;
    EXPECT_FALSE(ExportStdInterface(a.app, a.Db(), a.setFolder, third));
    ASSERT_EQ(third.NotWrittenFiles().size(), 1u);
    EXPECT_NE(third.NotWrittenFiles()[0].find("会计科目.txt：GBK 无法表示字符"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(a.setFolder + "/会计科目.txt"));
}

// The year file typed for the export's folder is named for what it is; a
// pipe or a device laid under the name of one of the files is no file to
// write, said so, and left as it is while the others are written.
TEST(StdExport, AFolderThatIsAFileOrAFileThatIsAPipeIsNamedForWhatItIs)
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    // The bytes are taken before the export, so that the check after the refusal compares the
    // whole year file.
    const std::string yearBytes = vo::test::OwnFiles::Read(a.path);
    CStdReport report;
    EXPECT_FALSE(ExportStdInterface(a.app, a.Db(), a.path, report));
    // Only the format file is reported: it is the first to be written, and without it the data
    // files are not tried.
    EXPECT_EQ(report.NotWrittenFiles(),
              std::vector<std::string>{"Format.int：“" + a.path + "”是年度文件，不能覆盖！"});
    // Comparing inside EXPECT_TRUE keeps the binary content of a whole year file out of the
    // failure message, where EXPECT_EQ would print it.
    EXPECT_TRUE(vo::test::OwnFiles::Read(a.path) == yearBytes);

    std::filesystem::create_directories(a.setFolder);
    const std::string voucher = a.setFolder + "/凭证.txt";
    // Opening a pipe for writing blocks until a reader comes, and here there is none. The export
    // has to look at the kind of file before it opens it, or the test would hang.
    ASSERT_EQ(::mkfifo(voucher.c_str(), 0600), 0);
    CStdReport second;
    EXPECT_FALSE(ExportStdInterface(a.app, a.Db(), a.setFolder, second));
    EXPECT_EQ(second.NotWrittenFiles(),
              std::vector<std::string>{"凭证.txt：“" + voucher + "”是管道名，不是文件名！"});
    EXPECT_EQ(second.WrittenFiles(),
              (std::vector<std::string>{"Format.int", "会计科目.txt", "货币.txt", "余额.txt"}));
    // A pipe still lying there shows that no regular file was moved over the name either.
    EXPECT_TRUE(std::filesystem::is_fifo(voucher));
}

// The folder is new and nothing lies under the voucher file's name, so the refusal can only come
// from the name itself. The message is the general one for an invalid name and gives no path,
// unlike the one for a folder or a pipe.
TEST(StdExport, AFileKeptForItsOwnWriterIsNotWrittenAndIsNamed)
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    std::filesystem::create_directories(a.setFolder);
    const vo::test::KeptFiles kept("/凭证.txt");
    CStdReport report;
    EXPECT_FALSE(ExportStdInterface(a.app, a.Db(), a.setFolder, report));
    EXPECT_EQ(report.NotWrittenFiles(), std::vector<std::string>{"凭证.txt：该文件名无效!"});
    EXPECT_FALSE(std::filesystem::exists(a.setFolder + "/凭证.txt"));
}

// The folder chosen for the export holds, under the name of one of its
// files, a link to a file the program keeps for itself: the open year file
// (symbolic or hard), or any such file of an account set. That file is not
// written, the report names it and says what it is, and the others are.
TEST(StdExport, AFileTheProgramKeepsForItselfIsNotWrittenAndIsNamedForWhatItIs)
{
    namespace fs = std::filesystem;
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    const vo::test::OwnFiles own(a.dir.path() / "账套");
    const std::string year = a.path, yearBytes = vo::test::OwnFiles::Read(year);
    const std::string voucher = a.setFolder + "/凭证.txt";
    struct Case {
        std::string to;
        bool hard;
    };
    // Both kinds of link are needed. A symbolic link can be followed to its target's path, but a
    // hard link is a second name of equal standing, and only the identity of the file shows what
    // it is.
    std::vector<Case> cases = {{year, false}, {year, true}, {own.YearFile(), true}};
    for (const std::string& t : own.Targets())
        cases.push_back({t, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to + (c.hard ? " (hard link)" : ""));
        // Clears the link of the round before, since creating a link fails on a name that exists.
        // remove_all does not follow symbolic links, so it takes away the name and not the file
        // behind it.
        fs::remove_all(a.setFolder);
        fs::create_directories(a.setFolder);
        if (c.hard)
            fs::create_hard_link(c.to, voucher);
        else
            fs::create_symlink(c.to, voucher);
        CStdReport report;
        EXPECT_FALSE(ExportStdInterface(a.app, a.Db(), a.setFolder, report));
        EXPECT_EQ(report.WrittenFiles(),
                  (std::vector<std::string>{"Format.int", "会计科目.txt", "货币.txt", "余额.txt"}));
        ASSERT_EQ(report.NotWrittenFiles().size(), 1u);
        const std::string& said = report.NotWrittenFiles()[0];
        // Must be an ASSERT: the substr below drops this prefix and would throw on a shorter text.
        ASSERT_TRUE(said.starts_with("凭证.txt："));
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(said.substr(std::string("凭证.txt：").size()), voucher))
            << said;
        EXPECT_EQ(fs::is_symlink(voucher), !c.hard);
        // For a hard link the check above holds for any ordinary file too. Only this one shows
        // that the name still leads to the same file and was not replaced by a new one.
        EXPECT_TRUE(fs::equivalent(voucher, c.to));
        EXPECT_TRUE(own.Unchanged());
        EXPECT_TRUE(vo::test::OwnFiles::Read(year) == yearBytes);
        // The names are in the byte order of UTF-8, not in the order of writing. The full list
        // also shows that no staged file was left behind.
        EXPECT_EQ(
            vo::test::FileNames(a.setFolder),
            (std::vector<std::string>{"Format.int", "会计科目.txt", "余额.txt", "凭证.txt", "货币.txt"}));
    }
}

// While the first file is put in place, its name or the staged file's name
// is made a link to a file of the user's own in another folder: that file
// keeps its bytes, mode and owner, an older file stays, and nothing else is
// written.
TEST(StdExport, ANameMadeALinkWhileWritingLeavesTheLinkedFileAlone)
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    std::filesystem::create_directories(a.setFolder);
    const vo::test::TempDir elsewhere;
    // The victim lies in a temporary folder of its own, so the listing of the set folder at the
    // end of each round cannot include it.
    const vo::test::VictimFile victim(elsewhere.path(), "年报.LNR", "report");
    const std::string format = a.setFolder + "/Format.int";
    for (const vo::test::SwapAtPlacement how : vo::test::kEverySwap) {
        SCOPED_TRACE(vo::test::SwapName(how));
        // Laid down again in every round, because the round before may have left a link under this
        // name.
        vo::test::OthersOldFile(format, "older format");
        CStdReport report;
        EXPECT_GE(vo::test::WhileSwapped(
                      how, victim.Path(),
                      [&] { EXPECT_FALSE(ExportStdInterface(a.app, a.Db(), a.setFolder, report)); }),
                  1);
        EXPECT_TRUE(report.WrittenFiles().empty());
        EXPECT_EQ(report.NotWrittenFiles(), std::vector<std::string>{"Format.int：不能写入文件"});
        EXPECT_TRUE(victim.Unchanged());
        // When the target name itself is swapped, the test has put a link in place of the older
        // file, so its bytes can be looked for only in the other cases.
        if (how != vo::test::SwapAtPlacement::Target) {
            EXPECT_FALSE(std::filesystem::is_symlink(format));
            EXPECT_EQ(vo::test::OwnFiles::Read(format), "older format");
        }
        // The one name left shows two things: the staged file was removed, and the failed format
        // file kept the data files from being written.
        EXPECT_EQ(vo::test::FileNames(a.setFolder), std::vector<std::string>{"Format.int"});
    }
}

// Everything is entered on the sub-account 101-1 and nothing on 101, so whatever the parent's
// records show must have come up from below.
TEST(StdExport, BalancesTakeReviewedLinesOfTheSubtreeAndCarriedRowsAsOpening)
{
    StdApp a;
    stdtest::AddAccount(a.Db(), "101", "现金");
    stdtest::AddAccount(a.Db(), "101-1", "零用金");
    // A row carried from the year before has no voucher number.
    a.Db().Execute("Insert Into P0(TT,T,CER,RN,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) "
                   "Values('01','20240101','',0,'上年结转','101-1','',1,250,0,'4','0','0')");
    CVoucherRefusal refusal;
    // The unreviewed voucher has 40 on both sides of the same account, so its balance would stay
    // 250 even if the lines were counted. Only the turnover columns could give them away, which is
    // why the check below looks for 40 in the February record.
    ASSERT_TRUE(InsertVoucher(
        a.Db(),
        stdtest::Voucher("20240210", "0001", false, 0,
                         {stdtest::Line("未复核", "101-1", 1, 40), stdtest::Line("未复核", "101-1", -1, 40)}),
        &refusal));
    a.Export();
    const std::vector<std::string> balances = Lines(a.SetFiles().at("余额.txt"));
    // Two accounts with twelve months each: the parent starts at 0 and the sub-account at 12.
    ASSERT_EQ(balances.size(), 24u);
    // The parent's opening is its sub-account's; the open voucher counts nowhere.
    for (std::size_t first : {0u, 12u}) {
        // The tail compared is the last six fields of January: the opening debit of 250 between a
        // zero foreign amount and a zero quantity, then three zeros for the credit side.
        EXPECT_TRUE(EndsWith(balances[first], "\t0.000000\t250.000000" + Zeros(4))) << balances[first];
        EXPECT_EQ(balances[first + 1].find("\t40.000000"), std::string::npos);
    }
    // The voucher left out of the balances is still in the voucher file. Its end reads: prepared
    // by 102, reviewer and poster empty, 0 attachments, 0 for not posted.
    EXPECT_TRUE(EndsWith(Lines(a.SetFiles().at("凭证.txt")).at(0), "\t102\t\t\t0\t0"));
}
