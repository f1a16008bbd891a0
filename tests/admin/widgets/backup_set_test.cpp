/*
 * Saves year files as backup sets, restores them, and checks both the bytes written and what is
 * left on disk after a failure. BackupTest builds a small 2008 year file, opens it through
 * TestApp, and records each message while answering it with a preset reply. A typical test saves a
 * set, changes the books, restores, and compares text dumps from before and after.
 * BackupDialogTest adds a settings database and a media folder and drives the same work through
 * the dialog's steps. The link tests swap a file name in the middle of an operation and check that
 * the file linked to is untouched.
 */
#include "admin/login.h"
#include "admin/mdbbak.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"
#include "tests/common/keptfiles.h"
#include "namechange.h"
#include "ownfiles.h"
#include "tests/common/testutil.h"
#include "tests/common/unwritablenames.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>

#include <sys/stat.h>

namespace fs = std::filesystem;
using vo::db::Database;
using vo::db::Value;
namespace msg = vo::fw::msg;

namespace {

// The schema a rebuilt year file gets in these tests.
void CreateSchema(Database& db)
{
    // These tables are repeated in the narrow schema of the refused-row test, and the mutation
    // test expects exactly 5 of them, so a table added here has to be carried over to both.
    db.Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),"
               "T13 CHAR(8))");
    db.Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(128))");
    db.Execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    db.Execute("CREATE TABLE P0(NO LONG,KM CHAR(20),JE DOUBLE,SL DOUBLE,ZY CHAR(60),N2 INTEGER)");
}

class TestApp : public CRootApp {
public:
    // Direct calls to RestoreYearFile pass CreateSchema themselves, but the dialog is given just
    // the app. This override puts the same tables behind the app.
    void CreateCoreTables(Database& db) override { CreateSchema(db); }
};

std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file, so a test
    // that cares whether the file exists has to ask separately.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Exec(Database& db, const std::string& sql, std::vector<Value> params = {})
{
    db.Execute(sql, vo::db::kFailOnError, params);
}

// Every table's rows as text, values with their kind and full precision.
std::string Dump(Database& db)
{
    std::string out;
    // Rows are taken in the order the query gives them, without sorting. Two dumps are therefore
    // equal just when tables, rows and row order all agree.
    for (const std::string& table : db.TableNames()) {
        out += "[" + table + "]\n";
        auto rs = db.Query("SELECT * FROM " + table);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (int c = 0; c < rs.ColumnCount(); ++c) {
                const Value& v = rs.Get(c);
                char buf[64];
                if (const auto* d = std::get_if<double>(&v)) {
                    // Seventeen significant digits are enough to tell any two doubles apart. The
                    // letters d, l and s keep 1.0, 1 and '1' distinct, and NULL differs from the
                    // empty text s''.
                    std::snprintf(buf, sizeof buf, "d%.17g", *d);
                    out += buf;
                } else if (const auto* l = std::get_if<long long>(&v)) {
                    out.append(1, 'l').append(std::to_string(*l));
                } else if (const auto* s = std::get_if<std::string>(&v)) {
                    out += "s'" + *s + "'";
                } else {
                    out += "NULL";
                }
                out += "|";
            }
            out += "\n";
        }
    }
    return out;
}

long long QueryCount(Database& db)
{
    auto rs = db.Query("SELECT COUNT(*) FROM P0");
    return rs.GetLong(0);
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opening the year file involves an operator, so the password hashing cost is lowered for
        // the test; TearDown puts the interactive limits back.
        SetPasswordHashLimits(PasswordHashLimits::Minimum);
        path = dir.file("2008.ykd");
        {
            // The inner block closes this connection before the application opens the same file.
            auto db = Database::Create(path);
            CreateSchema(*db);
            Exec(*db, "INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) "
                      "VALUES('岚衡公司','张三','A01',2008,3,'031','','')");
            Exec(*db, "INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')");
            Exec(*db, "INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9005,1,'主题','kj(1001)-kj(1002)')");
            // The values sit where a conversion would show. 1/3 has no exact short decimal, 1e-300
            // would vanish in fixed notation, -2147483647 - 1 is the smallest 32-bit integer, and
            // 32767 is the largest 16-bit one. The texts carry an apostrophe and trailing blanks.
            const std::vector<std::vector<Value>> rows = {
                {1LL, std::string("1001"), 1.0 / 3.0, 0.0000001, std::string("现金 it's"), -7LL},
                {2LL, std::string("1002-1"), 2e18, -123456789.125, std::string("trailing  "), 32767LL},
                {-2147483647LL - 1, std::string(""), -0.5, 1e-300, std::string("银行存款"), 0LL},
            };
            for (const auto& r : rows)
                Exec(*db, "INSERT INTO P0(NO,KM,JE,SL,ZY,N2) VALUES(?,?,?,?,?,?)", r);
        }
        ASSERT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
    }
    void TearDown() override { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    // The database is asked for on each call because a restore may leave a different object
    // behind. After a broken restore there is none, and this must not be called until the file is
    // opened again.
    Database& YearDb() { return *app.YearFile().GetDatabase(); }

    // The name is taken relative to the test directory and may include a subfolder, which has to
    // exist. EXPECT is used because the ASSERT macros cannot leave a function that returns a
    // value.
    std::string MakeSet(const std::string& name = "岚衡公司20081214_2008_ykd.bak")
    {
        const std::string set = dir.file(name);
        CVoMDBBak bak(YearDb());
        // The set beside the year file is the program's own name for it.
        EXPECT_TRUE(set == CVoMDBBak::UnloadedSetPath(path) ? bak.SaveUnloadedSet(path)
                                                            : bak.SaveToFile(set));
        return set;
    }

    vo::test::TempDir dir;
    TestApp app;
    std::string path;
    std::vector<std::string> messages;
    int answer = msg::IdYes;
    // A test sets answer before the step that asks; the default is Yes. As the last member the
    // handler is destroyed first, while messages and answer, which it uses, still exist.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return answer;
    }};
};

} // namespace

TEST_F(BackupTest, ABackedUpYearFileComesBackWithEveryRowAndValue)
{
    const std::string before = Dump(YearDb());
    const std::string set = MakeSet();
    // A deleted row, overwritten values and a new row in another table. A restore that merged the
    // set into the existing file would leave the new row behind.
    Exec(YearDb(), "DELETE FROM P0 WHERE NO=1");
    Exec(YearDb(), "UPDATE P0 SET JE=0");
    Exec(YearDb(), "INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(1,1,'x','y')");

    EXPECT_EQ(RestoreYearFile(app.YearFile(), set, CreateSchema), RestoreOutcome::Restored);
    ASSERT_TRUE(app.YearFile().GetDatabase()->IsOpen());
    EXPECT_EQ(Dump(YearDb()), before);
    EXPECT_EQ(messages.back(), "数据恢复成功！\n  请退出重新注册。");
    // Only the year file and the set remain: the safety copy is gone.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

TEST_F(BackupTest, NullsAreWrittenAsZeroAndEmptyText)
{
    Exec(YearDb(), "INSERT INTO P0(NO) VALUES(9)");
    const std::string set = MakeSet();
    ASSERT_EQ(RestoreYearFile(app.YearFile(), set, CreateSchema), RestoreOutcome::Restored);
    auto rs = YearDb().Query("SELECT KM,JE,SL,ZY,N2 FROM P0 WHERE NO=9");
    ASSERT_FALSE(rs.IsEOF());
    // A row in a set is just its values, with no mark for NULL. Columns the INSERT left out come
    // back as zero or empty text, according to their type.
    EXPECT_EQ(rs.Get(0), Value(std::string()));
    EXPECT_EQ(rs.Get(1), Value(0.0));
    EXPECT_EQ(rs.Get(2), Value(0.0));
    EXPECT_EQ(rs.Get(3), Value(std::string()));
    EXPECT_EQ(rs.Get(4), Value(0LL));
}

TEST_F(BackupTest, TheSetIsWrittenByteForByte)
{
    const std::string small = dir.file("small.db");
    auto db = Database::Create(small);
    Exec(*db, "CREATE TABLE T(S CHAR(10),D DOUBLE,L LONG)");
    Exec(*db, "CREATE TABLE SysTab(A LONG)");
    Exec(*db, "INSERT INTO T(S,D,L) VALUES('中a',1.5,-2)");
    CVoMDBBak bak;
    // The fields are filled by hand instead of from a year file, so that each byte of the header
    // is known in advance.
    bak.m_pDatabase = db.get();
    bak.m_sSignature = CVoMDBBak::Signature();
    bak.m_sFileName = "f";
    bak.m_nProduct = 1;
    bak.m_nYear = 2008;
    bak.m_sUnit = "单位";
    bak.m_sOperator = "张(101)";
    bak.m_sTime = "t";
    const std::string set = dir.file("small.bak");
    ASSERT_TRUE(bak.SaveToFile(set));

    std::string want;
    // A text is its GBK length in one byte followed by its bytes. This helper is right just for
    // texts under 255 bytes; longer ones take the prefixes tested further down.
    auto text = [&](const std::string& gbk) { want += static_cast<char>(gbk.size()) + gbk; };
    // Integers are four bytes, lowest first: 2008 is 0x7D8 and is written D8 07 00 00.
    auto i32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            want += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    text(std::string("\x02\x03\x06\x04\x08\x1B\x15\x10\x07", 9));
    text("f");
    i32(1);
    i32(2008);
    text("\xB5\xA5\xCE\xBB"); // 单位
    text("\xD5\xC5(101)");    // 张(101)
    text("t");
    // The number of tables comes first, then for each table its heading, five counts and its rows.
    i32(2);
    text("SysTab(A)"); // listed first whatever its place
    // The counts are all columns, longs, doubles, texts and rows. SysTab has one long column and
    // no rows, hence 1, 1, 0, 0, 0.
    i32(1), i32(1), i32(0), i32(0), i32(0);
    // Columns are regrouped by type, so a table declared S, D, L is headed L,D,S, and its row
    // values follow that order too.
    text("T(L,D,S)"); // longs, doubles, texts
    i32(3), i32(1), i32(1), i32(1), i32(1);
    i32(static_cast<std::uint32_t>(-2));
    // The length is given explicitly because the text starts with zero bytes, which would
    // otherwise end it at once.
    want += std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8); // 1.5
    // The literal is split because a is a hexadecimal digit and would be read as part of the
    // escape before it. The text is three bytes long, two for the character and one for the
    // letter.
    text("\xD6\xD0"
         "a"); // 中a
    EXPECT_EQ(ReadBytes(set), want);
}

// Rows written over several buffers, texts ASCII, Chinese and NULL, and a
// row of more numbers than the buffer takes in at once, each exactly as its
// values are; a value a set cannot hold names its table (and its text).
TEST_F(BackupTest, EveryRowIsWrittenByteForByteAcrossTheBuffersAndWideRows)
{
    const std::string small = dir.file("rows.db");
    auto db = Database::Create(small);
    Exec(*db, "CREATE TABLE SysTab(A LONG)");
    Exec(*db, "CREATE TABLE T(S CHAR(20),D DOUBLE,L LONG)");
    std::string wide = "CREATE TABLE W(", wideHead = "W(";
    for (int i = 0; i < 8; ++i)
        wideHead += "L" + std::to_string(i) + ",";
    // The table is declared with its doubles before its longs, while the expected heading lists L0
    // to L7 first. A writer that kept the declared order would fail here.
    for (int i = 0; i < 32; ++i) {
        wide += "D" + std::to_string(i) + " DOUBLE,";
        wideHead += "D" + std::to_string(i) + ",";
    }
    for (int i = 0; i < 8; ++i)
        wide += "L" + std::to_string(i) + " LONG,";
    wide += "S CHAR(5))";
    wideHead += "S)";
    Exec(*db, wide);

    std::string tRows, wRows;
    auto text = [](std::string& to, const std::string& gbk) { to += static_cast<char>(gbk.size()) + gbk; };
    auto i32 = [](std::string& to, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            to += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    auto f64 = [](std::string& to, double v) {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            to += static_cast<char>((u >> (8 * i)) & 0xFF);
    };
    {
        vo::db::Transaction t(*db);
        for (int i = 0; i < 6000; ++i) {
            // The texts rotate through three kinds: row 3 has r3, row 4 has 中4 and row 5 has NULL,
            // which is expected in the set as an empty text. The long column runs from -3000 to
            // 2999, so both signs are covered.
            const std::string s = i % 3 == 0   ? "r" + std::to_string(i)
                                  : i % 3 == 1 ? "中" + std::to_string(i)
                                               : "";
            Exec(*db, "INSERT INTO T(S,D,L) VALUES(?,?,?)",
                 {i % 3 == 2 ? Value() : Value(s), Value(i + 0.25), Value(static_cast<long long>(i - 3000))});
            i32(tRows, i - 3000);
            f64(tRows, i + 0.25);
            text(tRows, vo::text::ToGbk(s));
        }
        for (int r = 0; r < 3; ++r) {
            std::string sql = "INSERT INTO W VALUES(";
            for (int i = 0; i < 32; ++i)
                sql += std::to_string(r * 100 + i) + ".5,";
            for (int i = 0; i < 8; ++i)
                sql += std::to_string(-r * 100 - i) + ",";
            sql += "'w')";
            Exec(*db, sql);
            // The INSERT lists its values in declared order, but the expected bytes put the longs
            // first. For r = 2 and i = 3 they are the long -203 and the double 203.5.
            for (int i = 0; i < 8; ++i)
                i32(wRows, -r * 100 - i);
            for (int i = 0; i < 32; ++i)
                f64(wRows, r * 100 + i + 0.5);
            text(wRows, "w");
        }
        t.Commit();
    }
    // Builds one table's whole block: heading, counts in the order of the file, then the rows. The
    // search below finds it wherever it stands, so the header and the order of the tables play no
    // part.
    auto block = [&](const std::string& head, int longs, int doubles, int texts, int rows,
                     const std::string& values) {
        std::string b;
        text(b, head);
        i32(b, longs + doubles + texts), i32(b, longs), i32(b, doubles), i32(b, texts), i32(b, rows);
        return b + values;
    };
    auto save = [&] {
        CVoMDBBak bak;
        bak.m_pDatabase = db.get();
        bak.m_sSignature = CVoMDBBak::Signature();
        bak.m_nYear = 2008;
        return bak.SaveToFile(dir.file("rows.bak"));
    };
    ASSERT_TRUE(save());
    const std::string bytes = ReadBytes(dir.file("rows.bak"));
    EXPECT_NE(bytes.find(block("T(L,D,S)", 1, 1, 1, 6000, tRows)), std::string::npos);
    EXPECT_NE(bytes.find(block(wideHead, 8, 32, 1, 3, wRows)), std::string::npos);

    // The Thai letter has no GBK code, so the row cannot be written. It is deleted again before
    // the next fault is planted, which leaves each failed save with a single cause.
    Exec(*db, "INSERT INTO T(S,D,L) VALUES('ก一',0,0)");
    EXPECT_FALSE(save());
    Exec(*db, "DELETE FROM T WHERE S='ก一'");
    // 2147483648 is one above the largest signed 32-bit integer, the widest a set can hold. The
    // row with L0 = -200 is the one made for r = 2.
    Exec(*db, "UPDATE W SET L7=2147483648 WHERE L0=-200");
    EXPECT_FALSE(save());
    EXPECT_EQ(messages, (std::vector<std::string>{"T表中有不能写入备份件的文字“ก一”，备份失败！",
                                                  "W表中有超出长整数范围的数值，备份失败！"}));
}

TEST_F(BackupTest, LongTextsCarryTheLongerLengthPrefixes)
{
    // The sizes stand on both sides of each change of prefix: 254 is the last to fit one byte, and
    // 0xFFFD the last to use two bytes after the FF mark.
    for (std::size_t n : {254u, 255u, 0xFFFDu, 0xFFFEu, 70000u}) {
        CVoMDBBak bak(YearDb());
        bak.m_sFileName = std::string(n, 'x');
        const std::string set = dir.file("len.bak");
        ASSERT_TRUE(bak.SaveToFile(set));
        const std::string bytes = ReadBytes(set);
        const std::size_t at = 10; // after the signature
        if (n < 255) {
            EXPECT_EQ(static_cast<unsigned char>(bytes[at]), n);
        } else if (n < 0xFFFE) {
            // For n = 255 the prefix is FF FF 00: the mark, then the length with its low byte
            // first.
            const std::string prefix{'\xFF', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
            EXPECT_EQ(bytes.substr(at, 3), prefix);
        } else {
            // From 0xFFFE on, three FF bytes come before the length. For 70000, which is 0x11170,
            // the bytes checked next are 70 11 01.
            EXPECT_EQ(bytes.substr(at, 3), "\xFF\xFF\xFF");
            EXPECT_EQ(static_cast<unsigned char>(bytes[at + 3]) |
                          static_cast<unsigned char>(bytes[at + 4]) << 8 |
                          static_cast<unsigned char>(bytes[at + 5]) << 16,
                      n);
        }
        CVoMDBBak reader;
        // The year must be set before the header is read, because ModeHeader refuses a set of any
        // other year.
        reader.m_nYear = 2008;
        ASSERT_TRUE(reader.LoadFromFile(set, CVoMDBBak::ModeHeader)) << n;
        EXPECT_EQ(reader.m_sFileName, std::string(n, 'x'));
    }
}

TEST_F(BackupTest, ATableWithAColumnOfAnotherTypeCannotBeBackedUp)
{
    Exec(YearDb(), "CREATE TABLE NOTES(N LONG,M MEMO)");
    const std::string set = dir.file("x.bak");
    CVoMDBBak bak(YearDb());
    EXPECT_FALSE(bak.SaveToFile(set));
    EXPECT_EQ(messages, std::vector<std::string>{"NOTES表中有无效的栏，备份失败！"});
    EXPECT_FALSE(fs::exists(set));
    // Names with .part- belong to sets still being written; a save that fails must leave neither
    // such a file nor the set itself.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos);
}

TEST_F(BackupTest, HeaderAndProbeRefuseWhatIsNoSetOfThisYear)
{
    const std::string set = MakeSet();
    CVoMDBBak reader;
    reader.m_nYear = 2008;
    EXPECT_TRUE(reader.LoadFromFile(set, CVoMDBBak::ModeProbe));
    EXPECT_TRUE(reader.LoadFromFile(set, CVoMDBBak::ModeHeader));
    EXPECT_EQ(reader.m_sUnit, "岚衡公司");
    EXPECT_EQ(reader.m_sOperator, "管理员(101)");
    EXPECT_EQ(reader.m_sFileName, path);

    // The probe accepts a set of another year, and only reading the header compares the year. A
    // file that passes the probe may therefore still be refused.
    CVoMDBBak otherYear;
    otherYear.m_nYear = 2009;
    EXPECT_TRUE(otherYear.LoadFromFile(set, CVoMDBBak::ModeProbe));
    EXPECT_FALSE(otherYear.LoadFromFile(set, CVoMDBBak::ModeHeader));

    std::string bytes = ReadBytes(set);
    // One length byte and nine signature bytes, then one length byte and the file name. For a path
    // of 20 bytes that gives offset 31. The sum holds while the path is under 255 bytes, since a
    // longer one has a wider prefix.
    const std::size_t product = 1 + 9 + 1 + path.size(); // after signature and file name
    ASSERT_EQ(bytes[product], 1);
    // This single byte is changed and the rest stays valid, so the refusal can only come from the
    // product number.
    bytes[product] = 2;
    WriteBytes(dir.file("p.bak"), bytes);
    EXPECT_FALSE(reader.LoadFromFile(dir.file("p.bak"), CVoMDBBak::ModeHeader));

    WriteBytes(dir.file("empty.bak"), "");
    EXPECT_FALSE(reader.LoadFromFile(dir.file("empty.bak"), CVoMDBBak::ModeProbe));
    EXPECT_FALSE(reader.LoadFromFile(dir.file("empty.bak"), CVoMDBBak::ModeHeader));
}

TEST_F(BackupTest, OnlyUsableSetsAreOfferedAndNeverTheSafetyCopy)
{
    fs::create_directories(dir.path() / "sub");
    // The search goes into subfolders and wants both a fitting name and readable contents.
    // wrong_name.bak is a real set under another name, and the two *_ykd files have the name but
    // no set in them.
    const std::string good = MakeSet("sub/a2008_ykd.bak");
    MakeSet("wrong_name.bak");
    WriteBytes(dir.file("empty_ykd.bak"), "");
    WriteBytes(dir.file("junk_ykd.BAK"), "not a set at all");
    EXPECT_EQ(FindBackupSets(dir.path().string(), "ykd"), std::vector<std::string>{good});

    const std::string safety = SafetyCopyName(path);
    EXPECT_NE(safety, path + ".bak");
    EXPECT_FALSE(IsBackupSetName(safety, "ykd"));
    EXPECT_FALSE(fs::exists(safety));
    // The ending is compared without regard to case, but it must be complete: kd.bak lacks the
    // underscore and part of the extension.
    EXPECT_TRUE(IsBackupSetName(dir.file("X_YKD.Bak"), "ykd"));
    EXPECT_FALSE(IsBackupSetName(dir.file("kd.bak"), "ykd"));
}

TEST_F(BackupTest, RestoringTheSetBesideTheYearFileKeepsThatSet)
{
    // The set unloaded beside the year file has the name the safety copy
    // once had; restoring it must not overwrite it.
    const std::string set = MakeSet("2008.ykd.bak");
    const std::string setBytes = ReadBytes(set);
    EXPECT_EQ(RestoreYearFile(app.YearFile(), set, CreateSchema), RestoreOutcome::Restored);
    EXPECT_EQ(ReadBytes(set), setBytes);
}

TEST_F(BackupTest, DecliningADifferentIdentCodePutsTheOldFileBack)
{
    const std::string set = MakeSet();
    // The set was saved with code A01, and changing the books to B02 brings up the question that
    // is answered No. Row 77 is newer than the set, so it shows whether the old file really came
    // back.
    Exec(YearDb(), "UPDATE SYSTAB SET AN='B02'");
    Exec(YearDb(), "INSERT INTO P0(NO,KM) VALUES(77,'9')");
    app.YearFile().GetIdentCode(true);
    const std::string before = Dump(YearDb());
    answer = msg::IdNo;

    EXPECT_EQ(RestoreYearFile(app.YearFile(), set, CreateSchema), RestoreOutcome::PutBack);
    ASSERT_NE(app.YearFile().GetDatabase(), nullptr);
    EXPECT_EQ(Dump(YearDb()), before);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("两者不一致"), std::string::npos);
    EXPECT_FALSE(IsYearFileBlocked());
}

TEST_F(BackupTest, MalformedSetsAreRefusedAndTheYearFileStaysAsItWas)
{
    const std::string set = MakeSet();
    const std::string good = ReadBytes(set);
    const std::string before = Dump(YearDb());

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string unknownTable = good;
    // The replacements are as long as what they replace, so the length prefixes stay right and the
    // refusal is due to the unknown name alone.
    unknownTable.replace(unknownTable.find("P0("), 3, "PX(");
    std::string unknownColumn = good;
    unknownColumn.replace(unknownColumn.find(",ZY)"), 4, ",ZQ)");
    const std::vector<Case> cases = {
        {"zero length", ""},
        {"truncated in the header", good.substr(0, 30)},
        {"truncated in a row", good.substr(0, good.size() - 5)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"bytes after the last table", good + "x"},
        {"unknown table", unknownTable},
        {"unknown column", unknownColumn},
    };
    for (const Case& c : cases) {
        const std::string bad = dir.file("bad_ykd.bak");
        WriteBytes(bad, c.bytes);
        messages.clear();
        const RestoreOutcome outcome = RestoreYearFile(app.YearFile(), bad, CreateSchema);
        // The cases may fail at different stages and end in different outcomes. What they share is
        // that none counts as restored or broken, a message is shown, and the books are open and
        // unchanged.
        EXPECT_NE(outcome, RestoreOutcome::Restored) << c.what;
        EXPECT_NE(outcome, RestoreOutcome::Broken) << c.what;
        EXPECT_FALSE(messages.empty()) << c.what;
        ASSERT_NE(app.YearFile().GetDatabase(), nullptr) << c.what;
        EXPECT_TRUE(app.YearFile().GetDatabase()->IsOpen()) << c.what;
        EXPECT_EQ(Dump(YearDb()), before) << c.what;
    }
}

TEST_F(BackupTest, ARowTheRebuiltSchemaRefusesIsAskedAboutAndNoGivesUp)
{
    // KM is wider in the backed-up file than in the schema it is rebuilt into.
    const std::string set = MakeSet();
    const std::string before = Dump(YearDb());
    // Only KM differs from CreateSchema, with 4 characters instead of 20. 1001 and the empty text
    // fit, but 1002-1 has 6 characters, so exactly one of the three rows is refused.
    const auto narrow = [](Database& db) {
        db.Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 "
                   "CHAR(8),T13 CHAR(8))");
        db.Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(128))");
        db.Execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
        db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        db.Execute("CREATE TABLE P0(NO LONG,KM CHAR(4),JE DOUBLE,SL DOUBLE,ZY CHAR(60),N2 INTEGER)");
    };
    answer = msg::IdNo;
    EXPECT_EQ(RestoreYearFile(app.YearFile(), set, narrow), RestoreOutcome::PutBack);
    ASSERT_FALSE(messages.empty());
    // rfind from position 0 tests how the message begins. The column list shows the regrouping by
    // type: longs NO and N2, doubles JE and SL, then texts KM and ZY.
    EXPECT_EQ(messages.front().rfind("执行下列语句出错：\nInsert Into "
                                     "P0(NO,N2,JE,SL,KM,ZY)Values(2,32767,2e+18,-123456789.125,'1002-1',",
                                     0),
              0u)
        << messages.front();
    EXPECT_EQ(Dump(YearDb()), before);

    // The put-back left the books whole, so the same set can be tried again. Skipping the refused
    // row leaves two of three.
    answer = msg::IdYes; // go on without the row
    messages.clear();
    EXPECT_EQ(RestoreYearFile(app.YearFile(), set, narrow), RestoreOutcome::Restored);
    EXPECT_EQ(QueryCount(YearDb()), 2);
}

TEST_F(BackupTest, ASetThatDoesNotOpenAsThisYearsFileIsUndoneFromTheSafetyCopy)
{
    // PY is 2009 just while the set is written, so the wrong year lies in the set's data and not
    // in the books. The set loads, the result does not open as the 2008 file, and the books return
    // from the safety copy.
    Exec(YearDb(), "UPDATE SYSTAB SET PY=2009");
    const std::string set = MakeSet();
    Exec(YearDb(), "UPDATE SYSTAB SET PY=2008");
    const std::string before = Dump(YearDb());

    EXPECT_EQ(RestoreYearFile(app.YearFile(), set, CreateSchema), RestoreOutcome::PutBack);
    EXPECT_EQ(messages, std::vector<std::string>{"数据恢复失败！\n  系统将试图复原原数据！"});
    ASSERT_TRUE(app.YearFile().IsOpen());
    EXPECT_EQ(Dump(YearDb()), before);
    EXPECT_FALSE(IsYearFileBlocked());
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2); // the year file and the set; no safety copy left
}

TEST(BackupNames, TheDefaultNameCarriesUnitDateYearAndExtension)
{
    std::tm now{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March. The file name pads month
    // and day to 20240305, while FormatTime writes 3, 5, 9 and 7 without zeros.
    now.tm_year = 2024 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 5;
    now.tm_hour = 9;
    now.tm_min = 7;
    EXPECT_EQ(CVoMDBBak::DefaultBackupName("岚衡", now, 2008, "ykd"), "岚衡20240305_2008_ykd.bak");
    EXPECT_EQ(CVoMDBBak::FormatTime(now), "2024年3月5日9时7分");
}

// Mutated sets either fail, leaving the target file byte for byte as it
// was, or rebuild a database that opens and holds every schema table.
TEST_F(BackupTest, MutatedSetsNeverLeaveAHalfRestoredFile)
{
    const std::string good = ReadBytes(MakeSet());
    const std::string target = dir.file("target.db");
    {
        auto db = Database::Create(target);
        CreateSchema(*db);
    }
    std::string targetBytes = ReadBytes(target);
    // With No as the answer, a row the schema refuses ends the load instead of being skipped.
    answer = msg::IdNo;
    // The seed is fixed and the generator's sequence is laid down by the standard, so the number
    // in a failure message leads back to the same mutation on every run.
    std::mt19937 rng(20081214);
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        std::string bytes = good;
        switch (i % 3) {
        case 0:
            // The remainder is always below the full size, so at least one byte is cut off.
            bytes.resize(rng() % bytes.size());
            break;
        case 1:
            bytes[rng() % bytes.size()] ^= static_cast<char>(1u << (rng() % 8));
            break;
        default:
            // The random byte may equal the old one, or may change just a stored value. Such a set
            // can load, which is why success is allowed here.
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
            break;
        }
        const std::string mutated = dir.file("m.bak");
        WriteBytes(mutated, bytes);
        auto db = Database::Open(target);
        CVoMDBBak bak;
        bak.m_pDatabase = db.get();
        // The set is loaded directly, without RestoreYearFile and its safety copy, so keeping the
        // target whole is up to LoadFromFile alone.
        bak.m_createSchema = CreateSchema;
        const bool loaded = bak.LoadFromFile(mutated, CVoMDBBak::ModeRebuild);
        // The connection is closed before the file is read, so that the bytes compared are those
        // left on disk. The check connection below is closed for the same reason.
        db.reset();
        if (!loaded) {
            ++refused;
            ASSERT_EQ(ReadBytes(target), targetBytes) << "mutation " << i;
            continue;
        }
        auto check = Database::Open(target);
        EXPECT_EQ(check->TableNames().size(), 5u) << "mutation " << i;
        check->Query("SELECT COUNT(*) FROM P0");
        check.reset();
        // A mutation that loaded has replaced the target, so its bytes become the state the next
        // refusal must preserve.
        targetBytes = ReadBytes(target);
    }
    // A third of the 300 mutations are truncations. Those 100 cannot reach this bound alone, so
    // over 50 of the flipped or overwritten sets must be refused as well.
    EXPECT_GT(refused, 150);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("rebuild"), std::string::npos);
}

// ---- dialog 817 -------------------------------------------------------------------

#include "admin/widgets/backupdlg.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/maskedit.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class BackupDialogTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        // The dialog remembers the chosen folder through the app, so the app needs a settings
        // database of its own, which it then owns.
        auto settings = Database::Create(dir.file("vorn.PST"));
        settings->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        app.SetSettingsDatabase(std::move(settings));
        media = (dir.path() / "media").string();
        fs::create_directories(media);
        // The hook answers in place of the folder chooser. It is static and captures this test, so
        // TearDown must put the previous one back before the test object is gone.
        previousHook =
            CBackupDlg::SetFolderHook([this](const QString&) { return QString::fromStdString(media); });
    }
    void TearDown() override
    {
        CBackupDlg::SetFolderHook(previousHook);
        BackupTest::TearDown();
    }

    std::string media;
    CBackupDlg::FolderHook previousHook;
};

} // namespace

TEST_F(BackupDialogTest, UnloadThenCopyPutsTheSetIntoTheChosenFolder)
{
    std::string target;
    {
        CBackupDlg dlg(CBackupDlg::ModeBackup, app);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "数据备份");
        EXPECT_FALSE(dlg.BrowseButton()->isEnabled());
        // OnAction performs whatever the current step calls for: the first call unloads the set
        // and moves from step 0 to 1, the second copies it and moves to 2.
        dlg.OnAction();
        ASSERT_EQ(dlg.GetStep(), 1);
        EXPECT_TRUE(fs::exists(path + ".bak"));
        EXPECT_TRUE(dlg.Hint()->toPlainText().startsWith("    已成功地卸出数据！"));

        dlg.OnBrowse();
        EXPECT_EQ(dlg.FolderLabel()->text().toStdString(), media + "/");
        EXPECT_EQ(CBackupDlg::RememberedFolder(app), media + "/");
        // Choosing the folder also proposes a file name in it. That name starts with the unit's
        // name and follows the pattern by which a later restore finds sets.
        target = dlg.TargetEdit()->text().toStdString();
        EXPECT_EQ(target.rfind(media + "/岚衡公司", 0), 0u);
        EXPECT_TRUE(IsBackupSetName(target, "ykd"));
        dlg.OnAction();
        EXPECT_EQ(dlg.GetStep(), 2);
        EXPECT_EQ(ReadBytes(target), ReadBytes(path + ".bak"));
        // The target is a new name, so not even the overwrite question may appear.
        EXPECT_TRUE(messages.empty());
    }
    // Closed, the dialog leaves the copy and, as its hint promised, the
    // unloaded set beside the year file for another tool to copy.
    EXPECT_EQ(ReadBytes(path + ".bak"), ReadBytes(target));
}

// A name the copy cannot write is refused saying which name and why, with
// the folder box naming a folder that is there, and nothing is written; the
// unloaded set stays beside the year file when the dialog is cancelled.
TEST_F(BackupDialogTest, ACopyToANameThatCannotBeAFileSaysWhyAndTheSetStaysAfterCancel)
{
    std::string longName;
    // The character takes three bytes in UTF-8, so 86 of them make 258, and .bak brings the name
    // to 262. Common Linux file systems allow 255 bytes in a name, although the count of
    // characters is far lower.
    for (int i = 0; i < 86; ++i)
        longName += "备";
    const std::string tooLong = media + "/" + longName + ".bak"; // a name of 262 bytes
    struct Case {
        std::string target, told;
    };
    std::vector<Case> cases = {
        {media + "/无此文件夹/岚衡.bak", "“" + media + "/无此文件夹”不存在！"},
        {media + "/岚衡.bak/", "“" + media + "/岚衡.bak/”是文件夹名，不是文件名！"},
        {tooLong, "文件名“" + tooLong + "”太长，系统不能建立此文件！"},
    };
    // A pipe, a socket, devices, looping links, "x/" and an empty name: all
    // the field takes (260 characters).
    const vo::test::UnwritableNames names(dir.path() / "nodes", ".bak");
    for (const auto& c : names.Cases())
        if (QString::fromStdString(c.name).size() <= 260)
            cases.push_back({c.name, c.told});
    {
        CBackupDlg dlg(CBackupDlg::ModeBackup, app);
        dlg.show();
        dlg.ActionButton()->click();
        ASSERT_EQ(dlg.GetStep(), 1);
        dlg.BrowseButton()->click();
        ASSERT_EQ(dlg.FolderLabel()->text().toStdString(), media + "/");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.target);
            messages.clear();
            vo::test::PressKey(dlg.TargetEdit(), Qt::Key_A, Qt::ControlModifier);
            vo::test::PressKey(dlg.TargetEdit(), Qt::Key_Delete);
            vo::test::TypeText(dlg.TargetEdit(), QString::fromStdString(c.target));
            // The edit field could cut or alter what is typed; without this check a refusal might
            // be about some other name than the one intended.
            ASSERT_EQ(dlg.TargetEdit()->text(), QString::fromStdString(c.target));
            dlg.ActionButton()->click();
            EXPECT_EQ(messages, std::vector<std::string>{c.told});
            EXPECT_EQ(dlg.GetStep(), 1);
        }
        EXPECT_TRUE(vo::test::FileNames(media).empty());
        EXPECT_TRUE(names.Unchanged());
        dlg.CancelButton()->click();
    }
    // As the dialog's hint told: the set is there to be copied by another tool.
    EXPECT_TRUE(fs::is_regular_file(path + ".bak"));
}

TEST_F(BackupDialogTest, ACopyThatFailsIsReportedEvenOverAnOlderFileOfTheSameSize)
{
    CBackupDlg dlg(CBackupDlg::ModeBackup, app);
    dlg.show();
    dlg.OnAction();
    ASSERT_EQ(dlg.GetStep(), 1);
    dlg.OnBrowse();
    const std::string target = dlg.TargetEdit()->text().toStdString();
    // An older copy of that name, as long as the new set, on media that
    // takes no new file.
    const std::string older(static_cast<std::size_t>(fs::file_size(path + ".bak")), 'x');
    WriteBytes(target, older);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(media.c_str(), 0555);
    messages.clear();
    {
        // Folder permissions do not hold back root, so the copy is tried as an ordinary user.
        // Otherwise the read-only media folder would accept the file when the tests run as root.
        vo::test::AsOrdinaryUser nobody;
        dlg.OnAction();
    }
    ::chmod(media.c_str(), 0755);
    EXPECT_EQ(dlg.GetStep(), 1);
    // Yes was given to the overwrite question, so the failure comes from the copy itself. The
    // older file has the size of the new set, so comparing sizes would wrongly report success.
    EXPECT_EQ(messages, (std::vector<std::string>{"“" + target + "”已存在，覆盖它吗？", "拷贝失败！"}));
    EXPECT_EQ(ReadBytes(target), older);
}

TEST_F(BackupDialogTest, TheSetIsNotCopiedOverAReportFile)
{
    const vo::test::KeptFiles kept(".LNR");
    CBackupDlg dlg(CBackupDlg::ModeBackup, app);
    dlg.show();
    dlg.OnAction();
    ASSERT_EQ(dlg.GetStep(), 1);
    dlg.OnBrowse();
    const std::string report = media + "/年报.LNR";
    WriteBytes(report, "report");
    dlg.TargetEdit()->setText(QString::fromStdString(report));
    messages.clear();
    dlg.OnAction();
    EXPECT_EQ(dlg.GetStep(), 1);
    // The name is refused before any question about overwriting; otherwise the preset Yes would
    // have let the report be replaced.
    EXPECT_EQ(messages, std::vector<std::string>{report + "\n\n该文件名无效!"});
    EXPECT_EQ(ReadBytes(report), "report");
}

// The user types the name of a file the program keeps for itself as the
// copy's target and presses 拷贝: the program's own open year file (held as a
// login holds it) by its name and by links, its lock file, settings and the
// unloaded set the copy reads, and every such file of another account set.
// Each is refused saying what it is, and nothing is written anywhere.
TEST_F(BackupDialogTest, TheSetIsNeverCopiedOverAFileTheProgramKeepsForItself)
{
    // The hold is taken before the files are recorded, so that the .lck file is among those whose
    // bytes are compared.
    HoldYearFile(path);
    vo::test::OwnFiles own(dir.path() / "账套", ".bak");
    CBackupDlg dlg(CBackupDlg::ModeBackup, app);
    vo::test::ShowActive(&dlg);
    dlg.ActionButton()->click();
    ASSERT_EQ(dlg.GetStep(), 1);
    dlg.BrowseButton()->click();
    own.AddOpenYearFile(path, media, ".bak");
    const std::string set = CVoMDBBak::UnloadedSetPath(path);
    std::map<std::string, std::string> kept;
    for (const std::string& file : {set, path + ".lck", dir.file("vorn.PST")})
        kept[file] = ReadBytes(file);
    // Listed after the unload and the hold, so that the files they make count as already present.
    // Any further name seen in the loop was left by a refused copy.
    const std::vector<std::string> names = vo::test::FileNames(dir.path());
    std::vector<std::string> targets = own.Targets();
    for (const auto& [file, bytes] : kept)
        targets.push_back(file);
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        messages.clear();
        CMaskEdit* edit = dlg.TargetEdit();
        edit->setFocus();
        vo::test::PressKey(edit, Qt::Key_A, Qt::ControlModifier);
        vo::test::TypeText(edit, QString::fromStdString(target));
        ASSERT_EQ(edit->text().toStdString(), target);
        dlg.ActionButton()->click();
        EXPECT_EQ(dlg.GetStep(), 1);
        // Exactly one message means the refusal came straight away, with no overwrite question
        // before it.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(messages[0], target)) << messages[0];
        for (const auto& [file, bytes] : kept)
            EXPECT_TRUE(ReadBytes(file) == bytes) << file;
        EXPECT_EQ(vo::test::FileNames(dir.path()), names);
        EXPECT_TRUE(own.Unchanged());
    }
    ReleaseYearFile();
}

// A name made a link to the year file just after it was judged, as another
// program may make it: the copy and the set are written beside what was
// judged, so nothing is put over the year file.
TEST_F(BackupDialogTest, ANameMadeALinkJustAfterItWasJudgedPutsNothingOverTheYearFile)
{
    const std::string yearBytes = ReadBytes(path);
    CBackupDlg dlg(CBackupDlg::ModeBackup, app);
    vo::test::ShowActive(&dlg);
    dlg.ActionButton()->click();
    ASSERT_EQ(dlg.GetStep(), 1);
    dlg.BrowseButton()->click();
    const std::string copy = media + "/副本.bak";
    {
        // The swap is tied to this block. The count of 1 below matters: had no swap happened, the
        // year file would be intact for the wrong reason.
        const vo::test::NameSwappedAtJudgement swap(path);
        messages.clear();
        CMaskEdit* edit = dlg.TargetEdit();
        edit->setFocus();
        vo::test::PressKey(edit, Qt::Key_A, Qt::ControlModifier);
        vo::test::TypeText(edit, QString::fromStdString(copy));
        dlg.ActionButton()->click();
        EXPECT_EQ(swap.Swaps(), 1);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "拷贝失败！");
    }
    EXPECT_TRUE(ReadBytes(path) == yearBytes);
    {
        // The same swap against SaveToFile itself, so that saving a set is covered apart from the
        // dialog's copy.
        const vo::test::NameSwappedAtJudgement swap(path);
        CVoMDBBak bak(YearDb());
        EXPECT_FALSE(bak.SaveToFile(dir.file("另一套.bak")));
        EXPECT_EQ(swap.Swaps(), 1);
    }
    EXPECT_TRUE(ReadBytes(path) == yearBytes);
}

// The unloaded set's name beside the year file made a link to a file the
// program keeps for itself: the open year file, and every such file of an
// account set. 卸出数据 refuses saying what that file is, and writes
// nothing; a link to a file of the user's elsewhere is written through.
TEST_F(BackupDialogTest, TheSetIsNeverUnloadedThroughALinkToAFileTheProgramKeeps)
{
    const vo::test::OwnFiles own(dir.path() / "账套", ".bak");
    const std::string set = CVoMDBBak::UnloadedSetPath(path), yearBytes = ReadBytes(path);
    std::vector<std::string> targets = {path};
    for (const std::string& target : own.Targets())
        targets.push_back(target);
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        // This removes the link and not the file it points to. It has to go on each pass because
        // create_symlink fails when the name exists.
        fs::remove(set);
        fs::create_symlink(target, set);
        messages.clear();
        CBackupDlg dlg(CBackupDlg::ModeBackup, app);
        dlg.show();
        dlg.ActionButton()->click();
        EXPECT_EQ(dlg.GetStep(), 0);
        ASSERT_EQ(messages.size(), 1u);
        // The message has to describe the file at the end of the link, so the link is resolved
        // before the comparison.
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(messages[0], fs::canonical(set).string()))
            << messages[0];
        EXPECT_TRUE(ReadBytes(path) == yearBytes);
        EXPECT_TRUE(own.Unchanged());
        EXPECT_TRUE(fs::is_symlink(set));
    }
    const std::string elsewhere = media + "/卸出.bak";
    WriteBytes(elsewhere, "an older set");
    fs::remove(set);
    fs::create_symlink(elsewhere, set);
    CBackupDlg dlg(CBackupDlg::ModeBackup, app);
    dlg.show();
    dlg.ActionButton()->click();
    EXPECT_EQ(dlg.GetStep(), 1);
    EXPECT_TRUE(fs::is_symlink(set));
    // The probe reads the linked file by its own name: the old text is gone and a set is there,
    // while the link beside the year file is still a link.
    EXPECT_TRUE(CVoMDBBak().LoadFromFile(elsewhere, CVoMDBBak::ModeProbe));
}

// While the copy is put in place, its name or the staged copy's name is
// made a link to a file of the user's own in another folder: that file
// keeps its bytes, mode and owner, an older file of the copy's name stays,
// and the copy is said to have failed.
TEST_F(BackupDialogTest, ACopyWhoseNameIsMadeALinkLeavesTheLinkedFileAlone)
{
    const vo::test::VictimFile victim(dir.path() / "private", "年报.LNR", "protected report");
    CBackupDlg dlg(CBackupDlg::ModeBackup, app);
    dlg.show();
    dlg.ActionButton()->click();
    ASSERT_EQ(dlg.GetStep(), 1);
    dlg.BrowseButton()->click();
    const std::string target = dlg.TargetEdit()->text().toStdString();
    for (const vo::test::SwapAtPlacement how : vo::test::kEverySwap) {
        SCOPED_TRACE(vo::test::SwapName(how));
        // The older copy is laid down anew for each kind of swap, since the pass before may have
        // left a link under that name. A failed copy keeps the dialog at step 1, so the same
        // dialog serves all passes.
        vo::test::OthersOldFile(target, "an older copy");
        messages.clear();
        EXPECT_EQ(vo::test::WhileSwapped(how, victim.Path(), [&] { dlg.ActionButton()->click(); }), 1);
        EXPECT_EQ(dlg.GetStep(), 1);
        EXPECT_EQ(messages, (std::vector<std::string>{"“" + target + "”已存在，覆盖它吗？", "拷贝失败！"}));
        EXPECT_TRUE(victim.Unchanged());
        // When the target's own name is the one swapped, a link there is the test's doing, so the
        // older copy can be looked for just in the other cases.
        if (how != vo::test::SwapAtPlacement::Target) {
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(ReadBytes(target), "an older copy");
        }
        EXPECT_EQ(vo::test::FileNames(media), std::vector<std::string>{fs::path(target).filename().string()});
    }
}

TEST_F(BackupDialogTest, RestoreListsTheSetsOfTheFolderAndRestoresTheChosenOne)
{
    const std::string before = Dump(YearDb());
    const std::string set = MakeSet("media/岚衡公司20261214_2008_ykd.bak");
    Exec(YearDb(), "DELETE FROM P0");

    CBackupDlg dlg(CBackupDlg::ModeRestore, app);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "数据恢复");
    EXPECT_FALSE(dlg.ActionButton()->isEnabled());
    dlg.OnBrowse();
    ASSERT_EQ(dlg.SetList()->count(), 1);
    EXPECT_EQ(dlg.SetList()->currentText().toStdString(), set);
    EXPECT_TRUE(dlg.ActionButton()->isEnabled());
    EXPECT_TRUE(dlg.Hint()->toPlainText().contains("数据文件的主体：岚衡公司"));

    dlg.OnAction();
    // Restore mode ends at step 11, not at the 2 of a backup. The books have been replaced under
    // the running session, so Cancel is off and the button offers a new login.
    EXPECT_EQ(dlg.GetStep(), 11);
    EXPECT_FALSE(dlg.CancelButton()->isEnabled());
    EXPECT_EQ(dlg.ActionButton()->text(), "&S.重新注册");
    EXPECT_EQ(Dump(YearDb()), before);
}

TEST_F(BackupDialogTest, TheFileBoxChoosesTheSetToRestoreOrTheCopysTarget)
{
    fs::create_directories(dir.file("media/sub"));
    const std::string named = MakeSet("media/岚衡公司20261214_2008_ykd.bak");
    // This name lacks the _2008_ykd ending, so a search of the folder passes it over. That is why
    // choosing the other set lists 1 and not 2, while choosing this one directly still lists it.
    const std::string renamed = MakeSet("media/sub/拷贝.bak");
    const std::string notASet = dir.file("media/notes.bak");
    WriteBytes(notASet, "not a backup set at all");
    // A pipe is not waited on for a writer.
    const std::string pipe = dir.file("media/pipe.bak");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // The file chosen in restore mode: listed (whatever its name) and
    // selected, with the other sets of its folder; a file that is no set
    // only gets the message.
    struct Case {
        std::string chosen;
        int listed;
        std::string message;
    };
    const Case cases[] = {
        {named, 1, ""},
        {renamed, 1, ""},
        {notASet, 0, "所选择源文件，不是可用备份件！"},
        {pipe, 0, "所选择源文件，不是可用备份件！"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        messages.clear();
        // The hook refers to the current case, so it is taken out again right after the click. An
        // empty answer stands for a cancelled box and must change nothing and say nothing.
        const auto previous = CBackupDlg::SetFileHook([&](const QString&, bool save) {
            EXPECT_FALSE(save);
            return QString::fromStdString(c.chosen);
        });
        CBackupDlg dlg(CBackupDlg::ModeRestore, app);
        dlg.show();
        ASSERT_TRUE(dlg.FileBoxButton()->isEnabled());
        dlg.FileBoxButton()->click();
        CBackupDlg::SetFileHook(previous);
        EXPECT_EQ(dlg.SetList()->count(), c.listed);
        EXPECT_EQ(dlg.ActionButton()->isEnabled(), c.listed > 0);
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        if (c.listed > 0) {
            EXPECT_EQ(dlg.SetList()->currentText().toStdString(), c.chosen);
            EXPECT_EQ(dlg.FolderLabel()->text().toStdString(),
                      fs::path(c.chosen).parent_path().string() + "/");
            EXPECT_TRUE(dlg.Hint()->toPlainText().contains("这是一个可用备份件"));
        }
    }

    // In backup mode the box names the copy's target once the set is unloaded.
    const std::string target = dir.file("media/目标.bak");
    // The name is returned only when the box is opened for saving; opened in the wrong mode it
    // would seem cancelled, and the target below would not match.
    const auto previous = CBackupDlg::SetFileHook(
        [&](const QString&, bool save) { return save ? QString::fromStdString(target) : QString(); });
    CBackupDlg dlg(CBackupDlg::ModeBackup, app);
    dlg.show();
    EXPECT_FALSE(dlg.FileBoxButton()->isEnabled());
    dlg.OnAction();
    ASSERT_EQ(dlg.GetStep(), 1);
    EXPECT_FALSE(dlg.Hint()->toPlainText().contains("软盘"));
    EXPECT_TRUE(dlg.Hint()->toPlainText().contains("可移动存储介质"));
    ASSERT_TRUE(dlg.FileBoxButton()->isEnabled());
    dlg.FileBoxButton()->click();
    CBackupDlg::SetFileHook(previous);
    EXPECT_EQ(dlg.TargetEdit()->text().toStdString(), target);
    EXPECT_EQ(dlg.FolderLabel()->text().toStdString(), dir.file("media") + "/");
    dlg.OnAction();
    EXPECT_EQ(dlg.GetStep(), 2);
    EXPECT_EQ(ReadBytes(target), ReadBytes(path + ".bak"));
}

// A name changed while a set is written: the old set's name made a link to
// a file of the user's own, or the staged set's name made a link to it by
// another user who may write the folder. Only the set written is ever given
// a mode or a place; the failure is said and no staged file stays.
TEST_F(BackupTest, ANameMadeALinkWhileBackingUpLeavesTheLinkedFileAlone)
{
    const vo::test::VictimFile victim(dir.path() / "private", "年报.LNR", std::string(451, 'R'));
    const std::string set = dir.file("out.bak");
    for (const vo::test::SwapAtPlacement how : vo::test::kEverySwap) {
        SCOPED_TRACE(vo::test::SwapName(how));
        vo::test::OthersOldFile(set, "an older set");
        messages.clear();
        CVoMDBBak bak(YearDb());
        // Starting from true makes the check below depend on the save having run and returned
        // false.
        bool saved = true;
        EXPECT_EQ(vo::test::WhileSwapped(how, victim.Path(), [&] { saved = bak.SaveToFile(set); }), 1);
        EXPECT_FALSE(saved);
        EXPECT_EQ(messages, std::vector<std::string>{"保存文档失败。"});
        EXPECT_TRUE(victim.Unchanged());
        if (how != vo::test::SwapAtPlacement::Target) {
            EXPECT_FALSE(fs::is_symlink(set));
            EXPECT_EQ(ReadBytes(set), "an older set");
        }
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos);
    }
}

// The staged file of a restore's copy of the books, of the restore, or of
// the put-back of the books once a set did not open, made a link to a file
// of the user's own: that file keeps its bytes, mode and owner, and the
// restore says it failed. Refused at its own placement, the restore leaves
// the year file as it was.
TEST_F(BackupTest, ARestoreWhoseStagedFileIsMadeALinkLeavesTheLinkedFileAlone)
{
    const vo::test::VictimFile victim(dir.path() / "private", "年报.LNR", "protected report");
    const std::string set = MakeSet();
    // A set that does not open as this year's file.
    Exec(YearDb(), "UPDATE SYSTAB SET PY=2009");
    const std::string other = MakeSet("other_2008_ykd.bak");
    Exec(YearDb(), "UPDATE SYSTAB SET PY=2008");
    // The number picks which placement of a restore is disturbed: 1 the safety copy, 2 the rebuilt
    // file, 3 the put-back. The third is reached just when the set fails to open, hence the 2009
    // set. In the first two the books survive.
    const struct {
        const std::string& set;
        int at;
        RestoreOutcome outcome;
        const char* last;
    } cases[] = {
        {set, 1, RestoreOutcome::NoCopy, "复制当前数据文件：\n"},
        {set, 2, RestoreOutcome::PutBack, "数据恢复失败！\n  系统将试图复原原数据！"},
        {other, 3, RestoreOutcome::Broken,
         "复原原数据失败！\n  当前数据文件被破坏，您只有新建一套账，\n然后从其它备件中恢复数据！"},
    };
    for (const auto& c : cases)
        for (const vo::test::SwapAtPlacement how : vo::test::kStagedSwaps) {
            SCOPED_TRACE(std::to_string(c.at) + " " + vo::test::SwapName(how));
            // A broken restore leaves no open database, so the next pass has to log in again
            // before it can touch the books.
            if (app.YearFile().GetDatabase() == nullptr) {
                // Logged in again, the hold first: it puts back the books
                // a broken restore left.
                ReleaseYearFile();
                ASSERT_EQ(HoldYearFile(path), "");
                ASSERT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
            }
            // The restored set may have changed the code, so it is set on each pass before the
            // dump is taken. It differs from the set's A01, and the resulting question is answered
            // Yes, so the restore goes on.
            Exec(YearDb(), "UPDATE SYSTAB SET AN='B02'");
            app.YearFile().GetIdentCode(true);
            const std::string before = Dump(YearDb());
            messages.clear();
            // No case expects Restored, so this starting value would show a restore that never
            // ran.
            RestoreOutcome outcome = RestoreOutcome::Restored;
            EXPECT_EQ(vo::test::WhileSwapped(
                          how, victim.Path(),
                          [&] { outcome = RestoreYearFile(app.YearFile(), c.set, CreateSchema); }, c.at),
                      1);
            EXPECT_EQ(outcome, c.outcome);
            ASSERT_FALSE(messages.empty());
            // Just the last message is checked, and by its beginning, because the question about
            // the codes may come first and further text may follow.
            EXPECT_EQ(messages.back().rfind(c.last, 0), 0u) << messages.back();
            EXPECT_TRUE(victim.Unchanged());
            // After a broken restore there is no database, and YearDb would dereference a null
            // pointer.
            if (c.outcome != RestoreOutcome::Broken) {
                EXPECT_EQ(Dump(YearDb()), before);
            }
            // The block is lifted here so that no pass starts under one left by the pass before.
            SetYearFileBlocked(false);
            // The safety copy of a broken restore stays for the user; no staged file does.
            for (const std::string& name : vo::test::FileNames(dir.path()))
                EXPECT_TRUE(name.find(".part-") == std::string::npos &&
                            name.find(".new-") == std::string::npos)
                    << name;
        }
    ReleaseYearFile();
}
