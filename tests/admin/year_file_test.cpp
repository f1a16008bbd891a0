/*
 * Builds small year files with four tables, opens them through CYearFile and compares the outcome,
 * the remembered fields and the exact message texts. A test writes a file with MakeYearFile,
 * passes its path to Open or CheckFile, and reads what was shown from the list MessageApp
 * collects. The password tests follow the stored text from plain to hashed and reopen the file to
 * see what reached the disk. The hash cost is a global setting shared by the tests, so the fixture
 * lowers it before a test and puts it back afterwards.
 */
#include "admin/operators.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "tests/common/testutil.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using vo::db::Database;

namespace {

// The application with the messages it would have shown, each a box with
// an OK button and no icon.
struct MessageApp {
    CRootApp root;
    std::vector<std::string> messages;
    // The handler captures this, so a MessageApp must stay where it was built. It is declared
    // after messages and is therefore destroyed before the list it writes to.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int flags) {
        EXPECT_EQ(flags, vo::fw::msg::Ok);
        messages.push_back(text.toStdString());
        // Answers OK at once, so code that shows a message carries on without a user.
        return vo::fw::msg::IdOk;
    }};
    // The year file of the application object, which HasRightCode, HasModuleRight and
    // GetYearDatabase consult. Most tests open a local CYearFile instead, which those functions do
    // not see.
    CYearFile& YearFile() { return root.YearFile(); }
};

// Holds bare pointers, so the strings must outlive the MakeYearFile call. A literal does, and so
// does hash.c_str() while the hash is a named variable.
struct Operator {
    const char* no;
    const char* name;
    const char* password;
};

// A year file with a header row of the given year and the given operators;
// pswWidth lets a test build the narrow password column of older files.
void MakeYearFile(const std::string& path, int py, std::vector<Operator> ops,
                  std::vector<std::pair<const char*, const char*>> rights = {},
                  int pswWidth = kPasswordColumnWidth, bool headerRow = true)
{
    // The file name and py are independent here, which lets a test build a file whose name
    // contradicts its header. The database object is local and goes when the function returns,
    // before a test opens the file.
    auto db = Database::Create(path);
    db->Execute(
        "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),"
        "T13 CHAR(8))");
    // The width becomes part of the column's declared type. With 10 a hash does not fit, so the
    // column has to be widened before one can be stored.
    db->Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(" + std::to_string(pswWidth) + "))");
    db->Execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
    db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    // Without this row the tables are complete but SYSTAB is empty, a case Open has to refuse
    // separately from a missing table.
    if (headerRow) {
        const vo::db::Value y[] = {vo::db::Value(static_cast<long long>(py))};
        // The unit name is stored with a trailing blank, and the opening test expects it back
        // without one.
        db->Execute("INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES('岚衡公司 "
                    "','张三','A01',?,3,'031','李四','')",
                    vo::db::kFailOnError, y);
    }
    for (const Operator& op : ops) {
        const vo::db::Value v[] = {vo::db::Value(op.no), vo::db::Value(op.name), vo::db::Value(op.password)};
        db->Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES(?,?,?)", vo::db::kFailOnError, v);
    }
    // Rows go in exactly in the order given, so a test can mix the codes of several operators.
    for (const auto& [no, code] : rights) {
        const vo::db::Value v[] = {vo::db::Value(no), vo::db::Value(code)};
        db->Execute("INSERT INTO PWR(OPNO,PWR) VALUES(?,?)", vo::db::kFailOnError, v);
    }
}

class YearFileTest : public ::testing::Test {
protected:
    // Minimum cost keeps the many hashes made here quick. The setting outlives the fixture object,
    // so TearDown must restore it for tests that run later in the same process.
    void SetUp() override { SetPasswordHashLimits(PasswordHashLimits::Minimum); }
    void TearDown() override { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    std::string Path(const std::string& name) const { return dir.file(name); }

    // Declared before app, so the directory is removed only after the application, and a year file
    // it may still have open, is gone.
    vo::test::TempDir dir;
    MessageApp app;
};

} // namespace

// Puts one file or folder in place for each kind of refusal, then runs CheckFile over the table of
// cases. 2004.ykd is deliberately not created.
TEST_F(YearFileTest, CheckingAPathCompletesTheExtensionAndRefusesWhatIsNoYearFile)
{
    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", ""}});
    MakeYearFile(Path("2006.mdb"), 2006, {{"101", "管理员", ""}});
    // The header agrees with the name, so the refusal can come only from 1989 not being accepted
    // as a year.
    MakeYearFile(Path("1989.ykd"), 1989, {{"101", "管理员", ""}});
    MakeYearFile(Path("02007.ykd"), 2007, {{"101", "管理员", ""}});
    MakeYearFile(Path(".2008.ykd"), 2008, {{"101", "管理员", ""}});
    MakeYearFile(Path("2009.ykd"), 2009, {{"101", "管理员", ""}});
    fs::permissions(Path("2009.ykd"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directory(Path("2010.ykd"));
    std::ofstream(Path("2011.ykd")) << "not a database";
    // A genuine database but without the year file's tables. It gets the same message as the text
    // file 2011.ykd.
    Database::Create(Path("2012.ykd"))->Execute("CREATE TABLE T(A LONG)");
    std::ofstream(Path("年度.ykd")) << "x";

    struct Case {
        std::string path;
        bool ok;
        std::string message;
        std::string finalPath;
        // The year shows how far the check came: 0 when the path itself was refused, but 2011 or
        // 2012 when the name was good and the content was not.
        int year;
        std::string ext;
    } cases[] = {
        {Path("2005"), true, "", Path("2005.ykd"), 2005, "ykd"},
        {Path("2005."), true, "", Path("2005.ykd"), 2005, "ykd"},
        {Path("2006.mdb"), true, "", Path("2006.mdb"), 2006, "mdb"},
        {Path("02007.ykd"), true, "", Path("02007.ykd"), 2007, "ykd"},
        {"", false, "文件名为空！", "", 0, "ykd"},
        {Path("2004.ykd"), false, "该文件不存在！", Path("2004.ykd"), 0, "ykd"},
        {Path("2010.ykd"), false, "岚衡账务数据文件不能是文件夹！", Path("2010.ykd"), 0, "ykd"},
        {Path("2009.ykd"), false, "岚衡账务数据文件不能是只读文件！", Path("2009.ykd"), 0, "ykd"},
        {Path(".2008.ykd"), false, "岚衡账务数据文件不能是隐藏文件！", Path(".2008.ykd"), 0, "ykd"},
        {Path("1989.ykd"), false, "文件名不是由有效年度构成！", Path("1989.ykd"), 0, "ykd"},
        {Path("年度.ykd"), false, "文件名不是由有效年度构成！", Path("年度.ykd"), 0, "ykd"},
        {Path("2011.ykd"), false, "无法打开此文件！", Path("2011.ykd"), 2011, "ykd"},
        {Path("2012.ykd"), false, "无法打开此文件！", Path("2012.ykd"), 2012, "ykd"},
    };
    for (const Case& c : cases) {
        CYearFile yf;
        yf.Open("", "", false, "ykd"); // sets the extension the way every caller does
        // The Open call with an empty path may itself show a message, which must not count as one
        // from CheckFile.
        app.messages.clear();
        std::string path = c.path, folder;
        // A value no case expects, so the comparison below also proves that CheckFile sets the
        // year on refusal.
        int year = -1;
        EXPECT_EQ(yf.CheckFile(path, folder, year, true), c.ok) << c.path;
        EXPECT_EQ(app.messages, c.ok ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.path;
        // The path is passed by reference and completed in place: both "2005" and "2005." come
        // back as "2005.ykd".
        EXPECT_EQ(path, c.finalPath) << c.path;
        EXPECT_EQ(year, c.year) << c.path;
        EXPECT_EQ(yf.GetExtension(), c.ext) << c.path;
        if (c.ok) {
            EXPECT_EQ(folder, fs::absolute(dir.path()).string());
        }
    }
}

// The name says 2006 and the header 2005. Open refuses the file, yet GetYear afterwards gives the
// header's 2005, which is also the year used in the proposed name.
TEST_F(YearFileTest, AFileWhoseHeaderYearDiffersProposesTheRightName)
{
    MakeYearFile(Path("2006.ykd"), 2005, {{"101", "管理员", ""}});
    CYearFile yf;
    EXPECT_FALSE(yf.Open(Path("2006.ykd"), "101", true, "ykd"));
    EXPECT_FALSE(yf.IsOpen());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "文件名中的年度与实际账务年度不相符！\n文件名应当改为：“2005.ykd”");
    EXPECT_EQ(yf.GetYear(), 2005);
}

TEST_F(YearFileTest, AFileWithoutHeaderRowHasNoEnvironment)
{
    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", ""}}, {}, kPasswordColumnWidth, false);
    CYearFile yf;
    EXPECT_FALSE(yf.Open(Path("2005.ykd"), "101", true, "ykd"));
    EXPECT_EQ(app.messages, std::vector<std::string>{"无环境信息！"});
}

// The getters answer from fields remembered by Open, not from the table. Changing SYSTAB behind
// them therefore shows nothing until a forced reread.
TEST_F(YearFileTest, OpeningReadsTheHeaderAndTheOperator)
{
    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", ""}, {"102", "王五", ""}},
                 {{"102", "0003"}, {"101", "0001"}, {"102", "0116"}});
    CYearFile yf;
    ASSERT_TRUE(yf.Open(Path("2005"), "102", true, "ykd"));
    EXPECT_TRUE(yf.IsOpen());
    EXPECT_EQ(yf.GetFilePath(), Path("2005.ykd"));
    EXPECT_EQ(yf.GetUnitName(), "岚衡公司");
    EXPECT_EQ(yf.GetManagerName(), "张三");
    EXPECT_EQ(yf.GetIdentCode(), "A01");
    EXPECT_EQ(yf.GetLegalPerson(), "李四");
    EXPECT_EQ(yf.GetMonth(), 3);
    // The month as text is padded to two digits: 3 gives "03".
    EXPECT_EQ(yf.GetMonthText(), "03");
    EXPECT_EQ(yf.GetOperatorName(), "王五");
    yf.GetDatabase()->Execute("UPDATE SYSTAB SET NA='新单位',MM=11");
    EXPECT_EQ(yf.GetUnitName(), "岚衡公司");
    EXPECT_EQ(yf.GetMonthText(), "03");
    // Passing true rereads the header row, and not just the month: the unit name asked for next is
    // the new one as well.
    EXPECT_EQ(yf.GetMonthText(true), "11");
    EXPECT_EQ(yf.GetUnitName(), "新单位");
    // Open does not load the rights; LoadRights has to be called before they can be tested.
    EXPECT_EQ(yf.GetRights(), "");
    EXPECT_TRUE(yf.LoadRights());
    // Only the rows of operator 102 are taken, and a blank follows every code including the last,
    // so 101's "0001" is absent.
    EXPECT_EQ(yf.GetRights(), "0003 0116 ");

    // The rights tests of the application read the rights of its year file.
    ASSERT_TRUE(app.YearFile().Open(Path("2005.ykd"), "102", false, "ykd"));
    app.YearFile().LoadRights();
    EXPECT_TRUE(HasRightCode("0116"));
    // Module 1 with "16" is met by the operator's code "0116".
    EXPECT_TRUE(HasModuleRight(1, "16"));
    EXPECT_FALSE(HasRightCode("0001"));
    EXPECT_EQ(GetYearDatabase(), app.YearFile().GetDatabase());

    // A copy has no database but the remembered fields.
    CYearFile copy(yf);
    EXPECT_EQ(copy.GetDatabase(), nullptr);
    EXPECT_EQ(copy.GetOperatorNo(), "102");
    EXPECT_EQ(copy.GetRights(), "0003 0116 ");
    // IsOpen goes by remembered state, so it can be true while GetDatabase is null. Code holding a
    // copy must test the pointer before using it.
    EXPECT_TRUE(copy.IsOpen());
}

// An empty request picks the first operator, but passes over 101 if there is another: 101 and 102
// give 102, while 101 alone gives 101. An unknown number such as 109 shows a message and then
// falls back the same way. Asking for 101 by number is honoured.
TEST_F(YearFileTest, TheDefaultOperatorIsTheFirstButNotTheAdministratorWhenAnotherExists)
{
    struct Case {
        std::vector<Operator> ops;
        std::string asked;
        std::string expected;
        std::vector<std::string> messages;
    } cases[] = {
        {{{"101", "管理员", ""}, {"102", "甲", ""}}, "", "102", {}},
        {{{"101", "管理员", ""}}, "", "101", {}},
        {{{"100", "乙", ""}, {"101", "管理员", ""}}, "", "100", {}},
        {{{"101", "管理员", ""}, {"102", "甲", ""}}, "109", "102", {"无此操作员！"}},
        {{{"101", "管理员", ""}, {"102", "甲", ""}}, "101", "101", {}},
    };
    int year = 2005;
    for (const Case& c : cases) {
        const std::string path = Path(std::to_string(year) + ".ykd");
        // The path was built from the year before this increment, so name and header agree and
        // every case gets a file of its own.
        MakeYearFile(path, year++, c.ops);
        app.messages.clear();
        CYearFile yf;
        ASSERT_TRUE(yf.Open(path, c.asked, true, "ykd"));
        EXPECT_EQ(yf.GetOperatorNo(), c.expected);
        EXPECT_EQ(app.messages, c.messages);
    }

    MakeYearFile(Path("2030.ykd"), 2030, {});
    app.messages.clear();
    CYearFile yf;
    EXPECT_FALSE(yf.Open(Path("2030.ykd"), "101", true, "ykd"));
    // Two messages in order: the number asked for is not found, then the fallback finds no
    // operator at all and Open fails.
    EXPECT_EQ(app.messages, (std::vector<std::string>{"无此操作员！", "本账套无操作员！"}));
}

// True asks for the year before and false for the year after. The neighbours are created after
// Open and still found, so the search happens at the call and is not remembered from opening.
TEST_F(YearFileTest, AdjacentYearFilesAreFoundOnlyWhenTheyExist)
{
    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", ""}});
    CYearFile yf;
    ASSERT_TRUE(yf.Open(Path("2005.ykd"), "101", false, "ykd"));
    EXPECT_EQ(yf.GetAdjacentYearFile(true), "");
    EXPECT_EQ(yf.GetAdjacentYearFile(false), "");
    MakeYearFile(Path("2004.ykd"), 2004, {{"101", "管理员", ""}});
    MakeYearFile(Path("2006.ykd"), 2006, {{"101", "管理员", ""}});
    EXPECT_EQ(yf.GetAdjacentYearFile(true), fs::absolute(dir.path()).string() + "/2004.ykd");
    EXPECT_EQ(yf.GetAdjacentYearFile(false), fs::absolute(dir.path()).string() + "/2006.ykd");
}

TEST_F(YearFileTest, PasswordsAreCheckedAgainstTheirHash)
{
    const std::string hash = HashOperatorPassword("秘密123");
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_EQ(hash.find("秘密123"), std::string::npos);
    // A hash longer than the column's declared width could not be stored, so this ties the hash
    // format to kPasswordColumnWidth.
    EXPECT_LE(hash.size(), static_cast<std::size_t>(kPasswordColumnWidth));
    EXPECT_NE(HashOperatorPassword("秘密123"), hash); // salted

    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", ""}, {"102", "甲", hash.c_str()}});
    CYearFile yf;
    ASSERT_TRUE(yf.Open(Path("2005.ykd"), "102", false, "ykd"));
    EXPECT_EQ(yf.GetOperatorPassword(), hash);
    EXPECT_FALSE(yf.CheckPassword(""));
    EXPECT_FALSE(yf.CheckPassword("秘密12"));
    EXPECT_TRUE(yf.CheckPassword("秘密123"));

    // Opening again on the same object switches the operator, and the checks that follow are
    // against 101's empty password.
    ASSERT_TRUE(yf.Open(Path("2005.ykd"), "101", false, "ykd"));
    EXPECT_TRUE(yf.CheckPassword(""));
    EXPECT_FALSE(yf.CheckPassword("x"));
    // An empty password is stored as empty text instead of a hash, which is why an operator
    // without a password is accepted with nothing typed.
    EXPECT_EQ(HashOperatorPassword(""), "");
}

// Stands outside the fixture and sets the limits itself, so it does not depend on which test ran
// before it.
TEST(PasswordHash, TheProductSettingUsesArgon2idWithInteractiveLimits)
{
    SetPasswordHashLimits(PasswordHashLimits::Interactive);
    const std::string hash = HashOperatorPassword("pw");
    // The parameters are part of the hash text: m counts KiB, so 65536 is 64 MiB, with two passes
    // and one lane. A change of limits shows up here.
    EXPECT_EQ(hash.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0), 0u) << hash;
    EXPECT_TRUE(VerifyOperatorPassword(hash, "pw"));
}

// The column is 10 wide and the passwords are plain. The first successful CheckPassword has to
// widen the column and replace the text by a hash, for this operator alone.
TEST_F(YearFileTest, APlainPasswordOfAnOlderFileIsHashedOnItsFirstUse)
{
    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", "abc"}, {"102", "甲", "xyz"}}, {}, 10);
    CYearFile yf;
    ASSERT_TRUE(yf.Open(Path("2005.ykd"), "101", false, "ykd"));
    EXPECT_FALSE(yf.CheckPassword("abd"));
    EXPECT_EQ(yf.GetOperatorPassword(), "abc"); // a failed check changes nothing

    EXPECT_TRUE(yf.CheckPassword("abc"));
    EXPECT_TRUE(IsPasswordHash(yf.GetOperatorPassword()));
    yf.Close();

    // Read through a fresh connection after Close, so what is checked is the file's content and
    // not the fields yf remembers.
    auto db = Database::Open(Path("2005.ykd"));
    auto rs = db->Query("SELECT OPNO,PSD FROM OPR ORDER BY OPNO");
    ASSERT_EQ(rs.RowCount(), 2);
    EXPECT_TRUE(VerifyOperatorPassword(rs.GetText(1), "abc"));
    rs.MoveNext();
    EXPECT_EQ(rs.GetText(1), "xyz"); // the other operator's until his own login
    const auto fields = db->Fields("OPR");
    // Widening must keep the three columns and their order, with PSD still the last.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[2].name, "PSD");
    EXPECT_EQ(fields[2].size, kPasswordColumnWidth);
    db.reset();

    // The second login takes the hashed path, with the same password accepted and a longer one
    // refused.
    CYearFile again;
    ASSERT_TRUE(again.Open(Path("2005.ykd"), "101", false, "ykd"));
    EXPECT_TRUE(again.CheckPassword("abc"));
    EXPECT_FALSE(again.CheckPassword("abcd"));
}

TEST_F(YearFileTest, ALegacyPasswordIsComparedExactly)
{
    // The column pads with blanks, so only trailing blanks are padding; a
    // leading blank is part of the password and nothing is trimmed from
    // what is typed.
    const struct {
        const char* stored;
        const char* typed;
        bool accepted;
    } cases[] = {
        {" abc ", "abc", false}, {" abc ", " abc", true}, {" abc ", "abc ", false}, {"abc   ", "abc", true},
        {"abc", "abc ", false},  {"abc", " abc", false},  {"abc", "ABC", false},    {"abc", "abc", true},
    };
    // An accepted password is at once replaced by its hash, so the file is removed and rebuilt for
    // each case. Otherwise later cases would no longer meet a plain password.
    for (const auto& c : cases) {
        const std::string path = Path(std::string("2005.ykd"));
        std::filesystem::remove(path);
        MakeYearFile(path, 2005, {{"101", "管理员", c.stored}}, {}, 10);
        CYearFile yf;
        ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
        EXPECT_EQ(yf.CheckPassword(c.typed), c.accepted) << "[" << c.stored << "] [" << c.typed << "]";
        yf.Close();
    }
}

TEST_F(YearFileTest, OpeningAnOlderFileWritesNothingBeforeALogin)
{
    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", ""}, {"102", "甲", "xyz"}}, {}, 10);
    auto bytes = [&] {
        std::ifstream in(Path("2005.ykd"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The whole file is compared byte by byte, so even a write that leaves the rows unchanged
    // would be noticed.
    const std::string before = bytes();
    CYearFile yf;
    ASSERT_TRUE(yf.Open(Path("2005.ykd"), "102", false, "ykd"));
    EXPECT_FALSE(yf.CheckPassword("xy"));
    // Closed before the bytes are read again, so that anything closing might write is included in
    // the comparison.
    yf.Close();
    EXPECT_EQ(bytes(), before);

    // A matching plain password is hashed at once, so the column is widened then.
    ASSERT_TRUE(yf.Open(Path("2005.ykd"), "102", false, "ykd"));
    EXPECT_TRUE(yf.CheckPassword("xyz"));
    EXPECT_EQ(yf.GetDatabase()->Fields("OPR")[2].size, kPasswordColumnWidth);
}

TEST_F(YearFileTest, AnOlderFileOpenedForUseTakesAHashedPasswordFromTheOperatorList)
{
    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", ""}, {"102", "甲", "xyz"}}, {}, 10);
    CYearFile yf;
    ASSERT_TRUE(yf.Open(Path("2005.ykd"), "101", false, "ykd"));
    // What runs after every login makes room for a hash.
    WidenPasswordColumn(*yf.GetDatabase());
    // The returned text is what was stored, which lets the caller compare it with the row without
    // hashing again; a second hash would differ because of its salt.
    const std::string stored = SetOperatorPassword(*yf.GetDatabase(), "101", "新口令");
    ASSERT_TRUE(IsPasswordHash(stored));
    yf.Close();

    auto db = Database::Open(Path("2005.ykd"));
    auto rs = db->Query("SELECT OPNO,PSD FROM OPR ORDER BY OPNO");
    ASSERT_EQ(rs.RowCount(), 2);
    EXPECT_EQ(rs.GetText(1), stored);
    rs.MoveNext();
    // Widening the column carries the other operator's plain password over unchanged.
    EXPECT_EQ(rs.GetText(1), "xyz");
}

// Two failures leave different states. A path refused by the check leaves the earlier database
// connected; a file refused after it was opened has already replaced it.
TEST_F(YearFileTest, AFailedOpenKeepsTheOldDatabaseOnlyWhenThePathWasRefused)
{
    MakeYearFile(Path("2005.ykd"), 2005, {{"101", "管理员", ""}});
    // Name 2007, header 2006: the path passes the check, and the refusal comes only once the
    // header has been read.
    MakeYearFile(Path("2007.ykd"), 2006, {{"101", "管理员", ""}});
    CYearFile yf;
    ASSERT_TRUE(yf.Open(Path("2005.ykd"), "101", false, "ykd"));
    EXPECT_FALSE(yf.LoadRights()); // an operator without rights rows
    EXPECT_EQ(yf.GetRights(), "");

    EXPECT_FALSE(yf.Open(Path("2004.ykd"), "101", false, "ykd"));
    // IsOpen is false although a database is still connected, so a null test on GetDatabase does
    // not tell whether the last Open succeeded.
    EXPECT_FALSE(yf.IsOpen());
    ASSERT_NE(yf.GetDatabase(), nullptr);
    EXPECT_EQ(fs::path(yf.GetDatabase()->Path()).filename(), "2005.ykd");

    EXPECT_FALSE(yf.Open(Path("2007.ykd"), "101", false, "ykd"));
    ASSERT_NE(yf.GetDatabase(), nullptr);
    EXPECT_EQ(fs::path(yf.GetDatabase()->Path()).filename(), "2007.ykd");

    yf.Close();
    EXPECT_EQ(yf.GetDatabase(), nullptr);
    EXPECT_EQ(yf.GetYear(), 2006); // the remembered fields stay
}
