/*
 * Checks that reports exported from one year file into an exchange file arrive in another, and
 * that refused or failed runs change nothing. The fixture gives each test a sender holding report
 * 12 with sub-tables 1 and 1\3, and a receiver holding report 7 with sub-table 1. An export writes
 * rows of target and source numbers, opening the file reads them back, the test sets the targets,
 * and the import applies them to the receiver. Outcomes are read from the catalogue, the stored
 * values and the message log. A last test, outside the fixture, covers clearing up leftover
 * temporary folders.
 */
#include "platform/db/safefile.h"
#include "reports/catalogue/bbcatalogrec.h"
#include "reports/catalogue/bbexchange.h"
#include "tests/common/ownfiles.h"
#include "tests/common/unwritablenames.h"
#include "tests/foundation/help_env.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

using vo::test::MessageLog;

// Joins name and reporting number with a bar, so one comparison covers both fields or the absence
// of the row. "甲|" is a row with an empty reporting number, "-" is no row.
std::string Catalog(vo::db::Database& db, int nNo, const std::string& path)
{
    CBbCatalogRec rec;
    if (!rec.Load(nNo, path, db))
        return "-";
    return rec.sNa + "|" + rec.srptNo;
}

// The report is loaded first and the sub-table's values are then loaded into the same sheet. The
// result of the second load is not looked at, so "-" speaks only for the report itself.
std::string FirstValue(vo::db::Database& db, int nNo, const std::string& path)
{
    CVobbData s;
    if (!s.LoadFromDatabase(nNo, std::string(), true, db))
        return "-";
    s.LoadSubTableValues(nNo, path, true, db);
    return s.aCellText.empty() ? std::string() : s.aCellText[0];
}

class ReportExchange : public ::testing::Test {
protected:
    ReportExchange()
        : sender(vo::test::MakeYearFile(dir.file("sender.ykd"))),
          receiver(vo::test::MakeYearFile(dir.file("receiver.ykd")))
    {
        // The sender: report 12 with sub-table 1\3 holding a value.
        CVobbData s = vo::test::SampleSheet();
        // Differs from the receiver's password on purpose: after an import the two tell which
        // side's password the report ended up with.
        s.sWritePsd = "发送方";
        // EXPECT is needed here because a fatal assertion contains a return and does not compile
        // in a constructor. A failed set-up is therefore reported, but the test body still runs.
        EXPECT_TRUE(s.SaveToDatabase(12, "", false, *sender));
        // The same sheet object is saved three times, each save storing it as it stands at that
        // moment, so names and cells have to be changed before the save they are meant for.
        s.sTableNa = "一月";
        EXPECT_TRUE(s.SaveSubTableValues(12, "1", false, *sender));
        s.sTableNa = "三日";
        // The literal is split because a hex escape swallows as many hex digits as follow: joined
        // up, the last \x01 would run on into 123. The stored text thus has three control
        // characters before the value.
        s.aCellText[0] = "\x01\x01\x01" "123.45";
        EXPECT_TRUE(s.SaveSubTableValues(12, "1\\3", false, *sender));
        // The receiver: report 7 with sub-table 1, locked.
        CVobbData r = vo::test::BlankSheet(2, 3, "旧");
        r.sNa = r.sTableNa = "汇总表";
        r.sWritePsd = "本单位";
        EXPECT_TRUE(r.SaveToDatabase(7, "", false, *receiver));
        // This sub-table exists only on the receiver, so it shows whether replacing report 7
        // spares the sub-tables already there.
        r.sTableNa = "甲";
        EXPECT_TRUE(r.SaveSubTableValues(7, "1", false, *receiver));
    }

    // Exports the rows and opens the file for loading.
    void ExportAndOpen(const std::vector<BbExchangeRow>& rows)
    {
        // A fatal failure leaves only this helper, not the calling test. A test that goes on to
        // index the rows has to check their number itself.
        ASSERT_TRUE(BbExportReports(*sender, rows, "下级单位", path));
        ASSERT_TRUE(file.Open(path));
    }

    // Has to be declared before the other members: they are initialised in declaration order and
    // build their paths from it. It is also destroyed last, after the databases and the exchange
    // file that live in it.
    vo::test::TempDir dir;
    // Stands before the databases, so the cache folder already points into the temporary folder
    // when they are opened.
    vo::test::EnvGuard cache{"XDG_CACHE_HOME", dir.file("cache")};
    MessageLog log;
    std::unique_ptr<vo::db::Database> sender, receiver;
    std::string path = dir.file("下级单位报表数据.bbdata");
    CBbExchangeFile file;
};

TEST_F(ReportExchange, ReportingNumbersAreDigitsAndBackslashesWithoutEmptyLevels)
{
    // White space at both ends is tolerated, so " 7\5 \r\n" passes, but a lone tab counts as empty
    // and fails. An empty level fails wherever it stands: at the start, in the middle or at the
    // end.
    const std::pair<std::string, bool> cases[] = {
        {" 7\\5 \r\n", true}, {"7", true},     {"7\\\\5", false}, {"\\7", false},
        {"7\\", false},       {"7a", false},   {"", false},       {"\t", false},
    };
    for (const auto& [text, ok] : cases) {
        // The check works on a copy, so the failure message shows the text as it was given.
        std::string t = text;
        EXPECT_EQ(BbCheckReportingNumber(t), ok) << text;
    }
}

TEST_F(ReportExchange, AnExportCarriesTheListedTablesWithTheirReportingNumbersAndTheUnit)
{
    BbExchangeRow sub;
    // The source is the report number and the path joined by a backslash, 12 and 1\3 giving
    // 12\1\3. The name is that of the report, not the sub-table's own 三日.
    ASSERT_TRUE(BbExportRowFor(12, "1\\3", *sender, sub));
    EXPECT_EQ(sub, (BbExchangeRow{"", "12\\1\\3", "资产负债表"}));
    sub.target = "7\\5";
    ExportAndOpen({sub});
    // The sender's catalogue remembers the reporting number.
    EXPECT_EQ(Catalog(*sender, 12, "1\\3"), "三日|7\\5");
    EXPECT_EQ(file.unit, "下级单位");
    EXPECT_EQ(file.rows, (std::vector<BbExchangeRow>{{"7\\5", "12\\1\\3", "资产负债表"}}));
    // Report 12's layout stays at home unless listed.
    EXPECT_EQ(Catalog(*file.Db(), 12, ""), "-");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and leaves the rest of the message open.
    EXPECT_EQ(log.Last().rfind("已成功地将报表卸出到文件：", 0), 0U);

    EXPECT_FALSE(BbExportReports(*sender, {}, "下级单位", path));
    EXPECT_EQ(log.Last(), "未选择源报表！");
}

TEST_F(ReportExchange, AnExportNamingAReportFileIsRefusedWritingNothing)
{
    namespace fs = std::filesystem;
    // Reads in binary mode so that the comparison is byte for byte. A file that cannot be opened
    // gives an empty text, which differs from the saved report.
    const auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    const std::string lnr = (out / "年报.LNR").string();
    ASSERT_TRUE(vo::test::BlankSheet(1, 1, "表").SaveToFile(lnr));
    const std::string report = bytes(lnr);
    // The link's own name ends in .bbdata like a proper exchange file, so it can be refused only
    // by looking at where it leads.
    const std::string link = (out / "年报.bbdata").string();
    fs::create_symlink(lnr, link);
    // The folder listing and the catalogue entry are taken once, before the first attempt.
    // Comparing with them after each attempt also catches traces left by an earlier one.
    const std::vector<std::string> names = vo::test::FileNames(out);
    const std::string kept = Catalog(*sender, 12, "");
    // The report file, a sub-table file's name in small letters, a link to
    // the report file.
    for (const std::string& path : {lnr, (out / "月报.bsj").string(), link}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(BbExportReports(*sender, {{"9", "12", "资产负债表"}}, "下级单位", path));
        // The message names the path as given; for the link that is the link itself, not the
        // report file behind it.
        EXPECT_EQ(log.Last(), path + "\n\n该文件名无效!");
        // Compared inside EXPECT_TRUE so that a failure prints the short note rather than two
        // binary texts.
        EXPECT_TRUE(bytes(lnr) == report) << "the report file was replaced";
        EXPECT_EQ(vo::test::FileNames(out), names);
        // Nor does the year file take the reporting number.
        EXPECT_EQ(Catalog(*sender, 12, ""), kept);
    }
}

// A pipe, a socket, a device, a looping link, "x/", an empty and a far too
// long name given for the exchange file: each is refused saying why, left
// as it was, and the year file does not take the reporting number.
TEST_F(ReportExchange, AnExportToANameThatIsNoFileOfItsOwnSaysWhy)
{
    const std::string kept = Catalog(*sender, 12, "");
    const vo::test::UnwritableNames names(dir.path() / "nodes", ".bbdata");
    for (const auto& c : names.Cases()) {
        // The far too long name is cut to 200 bytes for the trace only; the export gets it whole.
        SCOPED_TRACE(c.name.substr(0, 200));
        // Emptied for each name, so that the count of one below proves this attempt spoke, and
        // spoke only once.
        log.texts.clear();
        EXPECT_FALSE(BbExportReports(*sender, {{"9", "12", "资产负债表"}}, "下级单位", c.name));
        ASSERT_EQ(log.texts.size(), 1u);
        EXPECT_EQ(log.Last(), c.told);
        EXPECT_TRUE(names.Unchanged());
        EXPECT_EQ(Catalog(*sender, 12, ""), kept);
    }
}

// The exchange file named as a file the program keeps for itself: the
// sender's open year file by its name and by links, and every such file of
// an account set. Each is refused saying what it is, nothing is written and
// the year file does not take the reporting number.
TEST_F(ReportExchange, AnExportNamingAFileTheProgramKeepsIsRefusedSayingWhatItIs)
{
    const std::string kept = Catalog(*sender, 12, "");
    vo::test::OwnFiles own(dir.path() / "账套", ".bbdata");
    // The fixture holds the sender open throughout, so this target is the very database the export
    // reads from.
    own.AddOpenYearFile(sender->Path(), dir.path(), ".bbdata");
    for (const std::string& target : own.Targets()) {
        SCOPED_TRACE(target);
        log.texts.clear();
        EXPECT_FALSE(BbExportReports(*sender, {{"9", "12", "资产负债表"}}, "下级单位", target));
        ASSERT_EQ(log.texts.size(), 1u);
        // No fixed wording is compared: the helper judges the message against the target it
        // belongs to, and the message is printed if it does not fit.
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(log.Last(), target)) << log.Last();
        EXPECT_TRUE(own.Unchanged());
        EXPECT_EQ(Catalog(*sender, 12, ""), kept);
    }
}

TEST_F(ReportExchange, LoadingCreatesMissingAncestorsAndReplacesReportsKeepingTheirPasswordsAndSubTables)
{
    BbExchangeRow report;
    ASSERT_TRUE(BbExportRowFor(12, "", *sender, report));
    ExportAndOpen({report, {"", "12\\1\\3", "资产负债表"}});
    std::vector<BbExchangeRow> rows = file.rows;
    // Stops the test before the two index accesses below if the file did not give both rows.
    ASSERT_EQ(rows.size(), 2U);
    rows[0].target = "7";         // report 12 replaces report 7
    rows[1].target = "7\\5\\2";   // neither 7\5 nor 7\5\2 exists
    // The plan keeps the rows in order and appends the missing ancestors. For 7\5\2 it adds 7\5
    // with source number 0 and the name "?"; report 7 exists and needs no such entry. The report's
    // entry bears its own name, the sub-table's the name of the unit.
    const std::vector<BbImportEntry> plan = BbImportPlan(rows, "下级单位", *receiver);
    EXPECT_EQ(plan, (std::vector<BbImportEntry>{{12, "", 7, "", "资产负债表", ""},
                                                {12, "1\\3", 7, "5\\2", "下级单位", ""},
                                                {0, "", 7, "5", "?", ""}}));
    int asked = 0;
    // The callback receives the receiver's existing report and decides whether it may be
    // overwritten. It runs once for three planned entries, because only report 7 exists
    // beforehand; 7\5 and 7\5\2 are newly made.
    ASSERT_TRUE(BbImportReports(file, rows, "下级单位", *receiver, [&asked](const CVobbData& existing) {
        ++asked;
        return existing.CheckWritePassword("本单位");
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.Last(), "数据载入完毕！");
    CVobbData seven;
    ASSERT_TRUE(seven.LoadFromDatabase(7, "", false, *receiver));
    EXPECT_EQ(seven.sNa, "资产负债表");
    // The receiver's own password stays although the rest of the report came from the sender,
    // whose password was 发送方.
    EXPECT_EQ(seven.sWritePsd, "本单位");
    EXPECT_EQ(Catalog(*receiver, 7, "1"), "甲|");
    EXPECT_EQ(Catalog(*receiver, 7, "5"), "?|");
    EXPECT_EQ(Catalog(*receiver, 7, "5\\2"), "下级单位|");
    // The value is searched for, not compared whole, because the cell text starts with control
    // characters.
    EXPECT_EQ(FirstValue(*receiver, 7, "5\\2").find("123.45") != std::string::npos, true);
}

TEST_F(ReportExchange, RowsThatCannotBeLoadedAreLeftOut)
{
    // Target and source must be of the same kind, report to report or sub-table to sub-table. A
    // sub-table target needs its report on the receiver, but not the sub-table itself: 7\5 is
    // usable although only 7 and 7\1 exist.
    const std::pair<BbExchangeRow, bool> cases[] = {
        {{"7", "12", ""}, true},
        {{"7\\5", "12\\1", ""}, true},
        {{"7", "12\\1", ""}, false},  // a report from a sub-table
        {{"7\\5", "12", ""}, false},
        {{"", "12", ""}, false},      // no target
        {{"8\\1", "12\\1", ""}, false}, // no report 8 here
        {{"7a", "12", ""}, false},
    };
    for (const auto& [row, usable] : cases)
        EXPECT_EQ(BbIsUsableRow(row, *receiver), usable) << row.target << " " << row.source;
}

TEST_F(ReportExchange, ACancelledPasswordOrAFailureMidwayLeavesTheYearFileAsItWas)
{
    BbExchangeRow report;
    ASSERT_TRUE(BbExportRowFor(12, "", *sender, report));
    ExportAndOpen({report, {"", "12\\1\\3", "资产负债表"}});
    std::vector<BbExchangeRow> rows = file.rows;
    rows[0].target = "7";
    rows[1].target = "7\\6";
    // Declining a single password gives up the whole import, including sub-table 7\6, which has no
    // password to ask for.
    EXPECT_FALSE(BbImportReports(file, rows, "下级单位", *receiver, [](const CVobbData&) { return false; }));
    EXPECT_EQ(Catalog(*receiver, 7, ""), "汇总表|");
    EXPECT_EQ(Catalog(*receiver, 7, "6"), "-");

    // The report loads first; the sub-table's name (the unit) does not fit.
    const std::string longUnit(61, 'x');
    // The password is granted this time, so report 7 has already been replaced when the sub-table
    // fails. Finding the old name 汇总表 again shows that this earlier step was undone too.
    EXPECT_FALSE(BbImportReports(file, rows, longUnit, *receiver, [](const CVobbData&) { return true; }));
    EXPECT_EQ(Catalog(*receiver, 7, ""), "汇总表|");
    EXPECT_EQ(Catalog(*receiver, 7, "6"), "-");

    // The rows are a copy and outlive the closing, so the refusal below is about the closed file
    // and not about missing rows.
    file.Close();
    EXPECT_FALSE(BbImportReports(file, rows, "下级单位", *receiver, {}));
    EXPECT_EQ(log.Last(), "未未打开指定备份件！");
}

TEST_F(ReportExchange, OnlyBackupSetsAreOpenedAndAFailedOpenKeepsTheRowsRead)
{
    ExportAndOpen({{"7", "12", "资产负债表"}});
    {
        // The inner block closes the stream, so the text is on disk before the file is opened as
        // an exchange file.
        std::ofstream out(dir.file("other.bbdata"), std::ios::binary);
        out << "not a backup set";
    }
    EXPECT_FALSE(file.Open(dir.file("other.bbdata")));
    EXPECT_EQ(file.rows.size(), 1U);
    EXPECT_TRUE(file.IsOpen());
}

// Every table of the year file's reports as one text.
std::string AllReports(vo::db::Database& db)
{
    // Null columns become "-" and each column ends in a bar. The query sets no order, so the text
    // serves to compare one database with itself before and after a step.
    std::string text;
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
        for (auto rs = db.Query(std::string("Select * From ") + table); !rs.IsEOF(); rs.MoveNext())
            for (int c = 0; c < rs.ColumnCount(); ++c)
                text += (rs.IsNull(c) ? std::string("-") : rs.GetText(c)) + "|";
    return text;
}

TEST_F(ReportExchange, EveryKeptFuzzInputLoadsWhollyOrLeavesTheYearFileAsItWas)
{
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(vo::test::FuzzInputs("report_exchange"))) {
        SCOPED_TRACE(entry.path().filename().string());
        ++inputs;
        // The stored input is copied over the fixture's path and only the copy is opened, so the
        // kept inputs stay as they are.
        std::filesystem::copy_file(entry.path(), path, std::filesystem::copy_options::overwrite_existing);
        // A new object for each input, so no rows or open file carry over from the one before.
        CBbExchangeFile kept;
        if (!kept.Open(path))
            continue;
        const std::string before = AllReports(*receiver);
        const bool loaded =
            BbImportReports(kept, kept.rows, kept.unit, *receiver, [](const CVobbData&) { return true; });
        // Checked on success and on failure alike: neither way may leave a transaction open.
        EXPECT_EQ(receiver->TransactionDepth(), 0);
        if (!loaded) {
            EXPECT_EQ(AllReports(*receiver), before);
        }
    }
    // Without this the test would pass on an empty folder, having tried nothing.
    EXPECT_GE(inputs, 2u);
}

} // namespace

TEST(ReportExchangeTemp, FoldersOfKilledRunsGoAndOneInUseStays)
{
    namespace fs = std::filesystem;
    vo::test::TempDir dir;
    // Only the first folder should go. The second has the same pattern of name but will be held
    // open, the third has more than six characters after the prefix, and the fourth lacks the
    // prefix.
    for (const char* folder : {"vorn-Ab12Cd", "vorn-Zz99zz", "vorn-long-name", "mine"}) {
        fs::create_directories(dir.path() / folder);
        std::ofstream(dir.path() / folder / "BbDataMDB.bbdata") << "x";
    }
    // Holds the file until the end of the test, so it is in use while the folders are being
    // cleared; a shorter life would let this folder be removed as well.
    vo::db::HeldFile held((dir.path() / "vorn-Zz99zz" / "BbDataMDB.bbdata").string());
    BbRemoveLeftoverTempFolders(dir.path().string());
    EXPECT_FALSE(fs::exists(dir.path() / "vorn-Ab12Cd"));
    for (const char* kept : {"vorn-Zz99zz", "vorn-long-name", "mine"})
        EXPECT_TRUE(fs::exists(dir.path() / kept / "BbDataMDB.bbdata")) << kept;
}
