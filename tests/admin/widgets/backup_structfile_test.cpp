/*
 * Checks moving document layouts between year files: CStructFile::Unload writes chosen (t, n)
 * layouts to a file and CStructFile::Load reads them into the open year file, asking a target list
 * whether a number is taken. The fixture builds two year files, unloads two layouts from the
 * first, then opens the second, so a test starts with a filled layout file and an empty target.
 * Messages are caught and answered from a queue, and Layout turns stored rows into text that can
 * be compared before and after. The last tests drive UnloadStructures and LoadStructures, with a
 * hook supplying the path.
 */
#include "admin/rootapp.h"
#include "admin/structfile.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "tests/admin/widgets/layout_schema.h"
#include "tests/common/keptfiles.h"
#include "tests/common/ownfiles.h"
#include "tests/common/testutil.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
using vo::db::Database;
using vo::db::Value;
namespace msg = vo::fw::msg;

namespace {

// One schema for the year files, the application and the Unload and Load calls, so layout rows
// meet the same columns wherever they are copied.
void CreateSchema(Database& db)
{
    db.Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),"
               "T13 CHAR(8))");
    db.Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(128))");
    db.Execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
    vo::test::CreateLayoutSchema(db);
}

class TestApp : public CRootApp {
public:
    void CreateCoreTables(Database& db) override { CreateSchema(db); }
};

// Both year files are called 2008.ykd and differ only in folder, so the parent folder has to be
// created first. Operator 101 is the one SetUp passes when it opens them.
void MakeYearFile(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    auto db = Database::Create(path);
    CreateSchema(*db);
    db->Execute("INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES('岚衡公司','','A01',2008,3,'','','')");
    db->Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')");
}

// Rows of every layout table for (T, N), as text.
std::string Layout(Database& db, int t, int n)
{
    std::string out;
    const std::vector<Value> key = {Value(static_cast<long long>(t)), Value(static_cast<long long>(n))};
    // The page, font and width tables are looked up with the number as text, so layout 3 is bound
    // as "3" here and as the integer 3 in the key above.
    const std::vector<Value> textKey = {Value(static_cast<long long>(t)), Value(std::to_string(n))};
    for (const char* table : {"VoFormList", "VoFormFormula", "VoFormTopWord", "VoFormHeadNote"}) {
        auto rs = db.Query(std::string("SELECT * FROM ") + table + " WHERE nFlag=? AND nForm=?", key);
        // Starts at column 2 to leave out the two key columns; a layout stored under another
        // number can then still be matched by its contents.
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int c = 2; c < rs.ColumnCount(); ++c)
                out += rs.GetText(c) + "|";
        // The line ends even when a table has no rows. An absent layout therefore reads as seven
        // newlines, four from these tables and three from the next group, not as an empty string.
        out += "\n";
    }
    for (const char* table : {"VOPAGESET", "VOFONT", "FIELDWIDTH"}) {
        auto rs =
            db.Query(std::string("SELECT * FROM ") + table + " WHERE nFlag=? AND sFieldMode=?", textKey);
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int c = 2; c < rs.ColumnCount(); ++c)
                out += rs.GetText(c) + "|";
        out += "\n";
    }
    return out;
}

// Puts rows in all seven tables that Layout reads. Apart from the keys, only name and nOpen vary
// between calls, so those two tell an old layout from a loaded one.
void AddLayout(Database& db, int t, int n, const std::string& name, int nOpen)
{
    const Value T(static_cast<long long>(t));
    const Value N(static_cast<long long>(n));
    const Value mode(std::to_string(n));
    auto ex = [&](const char* sql, std::vector<Value> v) { db.Execute(sql, vo::db::kFailOnError, v); };
    ex("INSERT INTO VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(?,?,?,?,2)",
       {T, N, Value(name), Value(static_cast<long long>(nOpen))});
    ex("INSERT INTO VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
       "VALUES(?,?,1,4,0,0,0,'A1+B1')",
       {T, N});
    ex("INSERT INTO VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
       "VALUES(?,?,2,5,0,0,0,'km')",
       {T, N});
    ex("INSERT INTO VoFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) VALUES(?,?,0,0,2,1,'借方')",
       {T, N});
    ex("INSERT INTO VoFormHeadNote(nFlag,nForm,bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords) "
       "VALUES(?,?,0,1,50,1,0,'单位','#u')",
       {T, N});
    ex("INSERT INTO VOPAGESET(nFlag,sFieldMode,nTop,fScale) VALUES(?,?,20,0.875)", {T, mode});
    // Four font rows per layout, so a load that added to old rows instead of replacing them would
    // show up as extra text in Layout.
    for (int ord = 0; ord < 4; ++ord)
        ex("INSERT INTO VOFONT(nFlag,sFieldMode,nOrd,sFace) VALUES(?,?,?,'宋体')",
           {T, mode, Value(static_cast<long long>(ord))});
    ex("INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(?,?,1,120)", {T, mode});
}

// The module's entries: (T, N) -> (name, stored); every template allows copies.
class FakeTarget : public IStructureTarget {
public:
    bool FindEntry(int t, int n, std::string& name, bool& stored) override
    {
        // When the pair is unknown, name and stored are left as the caller set them; only a true
        // result makes them meaningful.
        auto it = entries.find({t, n});
        if (it == entries.end())
            return false;
        name = it->second.first;
        stored = it->second.second;
        return true;
    }
    // Refuses copies for t 200 alone; the layouts in these tests use t 100, where a copy may be
    // made.
    bool AllowsCopies(int t) override { return t != 200; }
    bool LastEntryNumber(int t, int& n) override
    {
        bool found = false;
        // The map is ordered by (t, n), so the last match holds the highest number: entries
        // (100,0) and (100,3) give 3. With no match n is not touched and the result is false.
        for (const auto& [key, value] : entries)
            if (key.first == t)
                n = key.second, found = true;
        return found;
    }
    // The new entry gets a fixed name and counts as stored. Tests look for its key here and check
    // the real name in the database rows.
    void AppendEntry(int t, int n) override { entries[{t, n}] = {"copy", true}; }

    std::map<std::pair<int, int>, std::pair<std::string, bool>> entries;
};

class StructFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lowered before any year file is opened and put back in TearDown, because the limit is
        // not a member of the fixture and would carry over into later tests.
        SetPasswordHashLimits(PasswordHashLimits::Minimum);
        source = dir.file("a/2008.ykd");
        target = dir.file("b/2008.ykd");
        MakeYearFile(source);
        MakeYearFile(target);
        {
            // The inner block ends this connection before the application opens the same file.
            auto db = Database::Open(source);
            AddLayout(*db, 100, 0, "记账凭证", 0);
            AddLayout(*db, 100, 3, "\t我的凭证", 1);
        }
        ASSERT_TRUE(app.YearFile().Open(source, "101", false, "ykd"));
        file = dir.file("岚衡公司文档结构." + CStructFile::Extension("ykd"));
        // Layout (100,9) was never added. The unload still succeeds with the two that exist, which
        // is why later loads report 2.
        ASSERT_TRUE(CStructFile::Unload(Db(), {{100, 0}, {100, 3}, {100, 9}}, file, CreateSchema));
        // Both texts must be taken before the next Open, since Db() refers to the target from then
        // on.
        sourceLayout0 = Layout(Db(), 100, 0);
        sourceLayout3 = Layout(Db(), 100, 3);
        ASSERT_TRUE(app.YearFile().Open(target, "101", false, "ykd"));
    }
    void TearDown() override { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    // Fetches the database anew on each call, so it follows the switch from source to target; a
    // reference kept across Open would not.
    Database& Db() { return *app.YearFile().GetDatabase(); }

    vo::test::TempDir dir;
    TestApp app;
    std::string source, target, file, sourceLayout0, sourceLayout3;
    std::vector<std::string> messages;
    std::vector<int> answers;
    // Answers are used up in the order the questions come, and an empty queue answers IdOk.
    // Declared after messages and answers, the handler is destroyed before them and cannot write
    // to a dead vector.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        if (answers.empty())
            return msg::IdOk;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }};
    FakeTarget entries;
};

} // namespace

TEST_F(StructFileTest, UnloadedLayoutsLoadIntoAnotherYearFileUnderTheirNumbers)
{
    // The target list is empty, so no number is taken and no question is expected.
    EXPECT_EQ(CStructFile::Load(Db(), file, entries, CreateSchema), 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Layout(Db(), 100, 0), sourceLayout0);
    EXPECT_EQ(Layout(Db(), 100, 3), sourceLayout3);
    // The leading tab must survive the trip; 1 and 2 are the nOpen and nTopNum that AddLayout
    // stored. The scale 0.875 is exactly 7/8, so it has no binary rounding to blur the comparison.
    EXPECT_NE(sourceLayout3.find("\t我的凭证|1|2|"), std::string::npos);
    EXPECT_NE(sourceLayout3.find("0.875"), std::string::npos);
    // No temporary database is left beside either year file.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("FormTemplMDB"), std::string::npos);
}

TEST_F(StructFileTest, PageFontAndWidthRowsLeftWithoutAnEntryGiveWayToTheLoadedLayout)
{
    // A layout of which only the list row was deleted earlier.
    AddLayout(Db(), 100, 3, "旧的", 1);
    // Removes only the list row, leaving formulas, headings, page, fonts and widths behind. Since
    // entries is also empty, the load has to clear these without asking, or the old and new rows
    // would appear together.
    Db().Execute("DELETE FROM VoFormList WHERE nFlag=100 AND nForm=3");

    EXPECT_EQ(CStructFile::Load(Db(), file, entries, CreateSchema), 2);
    EXPECT_EQ(Layout(Db(), 100, 3), sourceLayout3);
}

TEST_F(StructFileTest, AnExistingEntryIsReplacedOrCopiedAsTheUserAnswers)
{
    AddLayout(Db(), 100, 0, "旧凭证", 0);
    AddLayout(Db(), 100, 3, "旧的", 1);
    entries.entries = {{{100, 0}, {"记账凭证", false}}, {{100, 3}, {"旧的", true}}};
    answers = {msg::IdNo, msg::IdYes}; // (100,0) becomes a new entry 4; (100,3) is replaced

    EXPECT_EQ(CStructFile::Load(Db(), file, entries, CreateSchema), 2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "记账凭证\n\n　　已存在，覆盖吗？");
    EXPECT_NE(Layout(Db(), 100, 0).find("旧凭证"), std::string::npos);
    EXPECT_EQ(Layout(Db(), 100, 3), sourceLayout3);
    // The highest number in entries is 3, so the copy goes to 4. Its source row had nOpen 0, yet
    // the copy reads 1.
    const std::string copy = Layout(Db(), 100, 4);
    EXPECT_NE(copy.find("记账凭证|1|"), std::string::npos) << copy; // a copy is a stored entry
    EXPECT_TRUE(entries.entries.count({100, 4}));
}

TEST_F(StructFileTest, CancellingEveryLayoutSaysNothingWasLoaded)
{
    AddLayout(Db(), 100, 0, "旧凭证", 0);
    AddLayout(Db(), 100, 3, "旧的", 1);
    const std::string before = Layout(Db(), 100, 0) + Layout(Db(), 100, 3);
    entries.entries = {{{100, 0}, {"记账凭证", false}}, {{100, 3}, {"旧的", true}}};
    answers = {msg::IdCancel, msg::IdCancel};
    // A load in which each layout is declined returns 0, unlike the -1 for a file that cannot be
    // read. The closing message follows the two questions, hence back().
    EXPECT_EQ(CStructFile::Load(Db(), file, entries, CreateSchema), 0);
    EXPECT_EQ(messages.back(), "没有载入任何文档结构！");
    EXPECT_EQ(Layout(Db(), 100, 0) + Layout(Db(), 100, 3), before);
}

TEST_F(StructFileTest, NothingToUnloadWritesNoFileAndABrokenFileLoadsNothing)
{
    const std::string none = dir.file("none.ykdtempl");
    // The open target holds no layouts at this point, so the request finds nothing and no file may
    // be created.
    EXPECT_FALSE(CStructFile::Unload(Db(), {{100, 0}}, none, CreateSchema));
    EXPECT_EQ(messages, std::vector<std::string>{"没有卸出文档结构！"});
    EXPECT_FALSE(fs::exists(none));

    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Dropping the last three bytes leaves a file that begins correctly but is incomplete; the
    // load must reject it without leaving part of a layout in the target.
    bytes.resize(bytes.size() - 3);
    std::ofstream(dir.file("cut.ykdtempl"), std::ios::binary) << bytes;
    messages.clear();
    EXPECT_EQ(CStructFile::Load(Db(), dir.file("cut.ykdtempl"), entries, CreateSchema), -1);
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(Layout(Db(), 100, 3), "\n\n\n\n\n\n\n");
}

TEST_F(StructFileTest, NoLayoutIsUnloadedOverAReportFile)
{
    const vo::test::KeptFiles kept(".LNR");
    const std::string report = dir.file("年报.LNR");
    std::ofstream(report, std::ios::binary) << "report";
    // The open target has no layouts either, yet the only message concerns the name: the name is
    // refused before the lack of layouts is reported.
    EXPECT_FALSE(CStructFile::Unload(Db(), {{100, 0}, {100, 3}}, report, CreateSchema));
    EXPECT_EQ(messages, std::vector<std::string>{report + "\n\n该文件名无效!"});
    std::ifstream in(report, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "report");
}

// Layouts unloaded over a file the program keeps for itself: the open year
// file by its name and by links, and every such file of an account set.
TEST_F(StructFileTest, NoLayoutIsUnloadedOverAFileTheProgramKeepsForItself)
{
    const std::string ext = "." + CStructFile::Extension("ykd");
    vo::test::OwnFiles own(dir.path() / "账套", ext);
    own.AddOpenYearFile(target, dir.path(), ext);
    // Listed after AddOpenYearFile, so whatever that adds to the folder belongs to the baseline
    // and only files left by a refused unload would differ.
    const std::vector<std::string> yearNames = vo::test::FileNames(dir.path() / "b");
    for (const std::string& t : own.Targets()) {
        SCOPED_TRACE(t);
        messages.clear();
        EXPECT_FALSE(CStructFile::Unload(Db(), {{100, 0}, {100, 3}}, t, CreateSchema));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(messages[0], t)) << messages[0];
        EXPECT_TRUE(own.Unchanged());
        EXPECT_EQ(vo::test::FileNames(dir.path() / "b"), yearNames);
    }
}

TEST_F(StructFileTest, ThePathsOfTheLastUnloadAndLoadAreRemembered)
{
    auto settings = Database::Create(dir.file("vorn.PST"));
    settings->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    EXPECT_EQ(CStructFile::RememberedPath(settings.get(), false), "");
    // The flag is false for the unload path and true for the load path. The second call with false
    // replaces the first, so three calls leave two rows under CS 9009.
    CStructFile::RememberPath(settings.get(), false, "/x/a.ykdtempl");
    CStructFile::RememberPath(settings.get(), false, "/x/b.ykdtempl");
    CStructFile::RememberPath(settings.get(), true, "/y/c.ykdtempl");
    EXPECT_EQ(CStructFile::RememberedPath(settings.get(), false), "/x/b.ykdtempl");
    EXPECT_EQ(CStructFile::RememberedPath(settings.get(), true), "/y/c.ykdtempl");
    EXPECT_EQ(settings->Query("SELECT COUNT(*) FROM SYSCSTAB WHERE CS=9009").GetLong(0), 2);
}

// ---- the template list's commands ------------------------------------------------

#include "admin/widgets/structfiledlg.h"

TEST_F(StructFileTest, TheCommandsNameTheFileTellTheOutcomeAndRememberThePath)
{
    auto settings = Database::Create(dir.file("vorn.PST"));
    settings->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    app.SetSettingsDatabase(std::move(settings));
    std::vector<QString> proposed;
    const std::string chosen = dir.file("out.ykdtempl");
    // Stands in for the file dialog: it records the proposed name and returns the chosen path for
    // both unload and load. It captures locals by reference, so the previous hook has to be
    // restored before they go out of scope.
    auto previous = SetStructFileHook([&](bool, const QString& name) {
        proposed.push_back(name);
        return QString::fromStdString(chosen);
    });
    AddLayout(Db(), 100, 5, "五", 1);
    UnloadStructures(app, {{100, 5}}, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"已成功地将文档结构卸出到文件：" + chosen + "！"});
    ASSERT_EQ(proposed.size(), 1u);
    // The proposed name starts with the company name that MakeYearFile stored in SYSTAB.
    EXPECT_TRUE(proposed[0].endsWith("/岚衡公司文档结构.ykdtempl"));

    entries.entries = {{{100, 5}, {"五", true}}};
    answers = {msg::IdNo}; // load as a further entry
    messages.clear();
    EXPECT_EQ(LoadStructures(app, entries, nullptr), 1);
    EXPECT_EQ(messages.back(), "已成功地从文件：" + chosen + "中载入文档结构！");
    // Entry 5 is taken and the answer is No, so the layout is added under the next number, 6,
    // while 5 stays.
    EXPECT_NE(Layout(Db(), 100, 6).find("五|1|"), std::string::npos);
    EXPECT_EQ(CStructFile::RememberedPath(app.GetSettingsDatabase(), true), chosen);
    EXPECT_EQ(CStructFile::RememberedPath(app.GetSettingsDatabase(), false), chosen);
    SetStructFileHook(previous);
}

// The next unload opens in the folder the last one wrote to: a name it
// refused (the settings database, a folder that is not there) is not
// remembered in its place.
TEST_F(StructFileTest, ARefusedUnloadIsNotTakenForTheNextUnloadsFolder)
{
    auto settings = Database::Create(dir.file("vorn.PST"));
    settings->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    app.SetSettingsDatabase(std::move(settings));
    // The folder for the first path must exist, because an unload into a missing folder is
    // refused, as the third path shows.
    fs::create_directories(dir.file("out"));
    const std::string written = dir.file("out/a.ykdtempl");
    std::vector<std::string> chosen = {written, dir.file("vorn.PST"), dir.file("无此文件夹/b.ykdtempl"), ""};
    std::vector<QString> proposed;
    // Each call takes the front of chosen, so the four unloads receive the four paths in order.
    auto previous = SetStructFileHook([&](bool, const QString& name) {
        proposed.push_back(name);
        const std::string next = chosen.front();
        chosen.erase(chosen.begin());
        return QString::fromStdString(next);
    });
    AddLayout(Db(), 100, 5, "五", 1);
    for (int i = 0; i < 4; ++i)
        UnloadStructures(app, {{100, 5}}, nullptr);
    // Restored ahead of the checks, since a failed ASSERT_EQ leaves the test at once and would
    // skip it.
    SetStructFileHook(previous);
    ASSERT_EQ(proposed.size(), 4u);
    // Begins at 1 because the first proposal was made before any path had been remembered.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(proposed[i].startsWith(QString::fromStdString(dir.file("out/"))))
            << proposed[i].toStdString();
    EXPECT_EQ(CStructFile::RememberedPath(app.GetSettingsDatabase(), false), written);
    EXPECT_EQ(messages, (std::vector<std::string>{"已成功地将文档结构卸出到文件：" + written + "！",
                                                  "“" + dir.file("vorn.PST") + "”是设置数据库，不能覆盖！",
                                                  "“" + dir.file("无此文件夹") + "”不存在！"}));
}
