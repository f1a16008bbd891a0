/*
 * Runs the conversions between the sub-accounts of an account and its project or unit dimensions,
 * both ways, on SQLite year files. ConvertToProject and ConvertToUnit move the sub-accounts'
 * voucher lines into PM and leave P0 with sums on the parent account; RevokeDimension goes the
 * other way. The tests seed a file, convert it and compare the text that the query helpers make of
 * Subt, PRG, YKDW, PM and P0. For refusals and errors the same text is taken before and after, and
 * must not differ.
 */
#include "subledger/ykconvert.h"
#include "tests/subledger/subledger_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using yktest::SubLedgerFile;

namespace {

// Account 5501 with the sub-accounts given and one voucher line on each
// (amounts 10, 20, ... with quantities 1, 2, ... on voucher 0001), and a
// credit line of voucher 0002 on the first.
struct ConvertFile : SubLedgerFile {
    explicit ConvertFile(const std::vector<std::string>& subs)
    {
        AddAccount("5501", "管理费用");
        // The name takes what follows the four digits and the dash, so 5501-1-7 is called 子目1-7.
        for (const std::string& sub : subs)
            AddAccount(sub, "子目" + sub.substr(5));
        int n = 0;
        for (const std::string& sub : subs) {
            ++n;
            Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values('20240115','0001',?,'摘要',?,1,?,?,'4','01','102','0','0')",
                {static_cast<long long>(n), sub, 10.0 * n, static_cast<double>(n)});
        }
        if (!subs.empty())
            Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values('20240120','0002',1,'摘要',?,-1,5.05,0.5,'4','01','102','0','0')",
                {subs.front()});
    }
    // Everything a conversion touches, to show that a refusal changed nothing.
    std::string State()
    {
        return Codes("Select Rtrim(KNO)&'/'&Rtrim(OP)&Rtrim(K0)&Rtrim(K1)&Rtrim(DW) From Subt Order By KNO") + "|" +
               Codes("Select Rtrim(KNO) From PRG Order By KNO") + "|" + Codes("Select Rtrim(KNO) From YKDW Order By KNO") +
               "|" + PmLines() + "|" + P0Lines();
    }
    // F Desc puts the debit lines of a voucher before its credit lines, and the amount comes last
    // in the order so that lines with equal codes still print in a fixed sequence.
    std::string PmLines()
    {
        return Codes("Select Rtrim(KNO)&'/'&Rtrim(KNO0)&'/'&Rtrim(KNO1)&'/'&Rtrim(DW)&'/'&CER&'/'&F&'/'&MY&'/'&NU "
                     "From PM Order By CER,F Desc,KNO0,KNO1,DW,MY");
    }
    std::string P0Lines()
    {
        return Codes("Select Rtrim(KNO)&'/'&CER&'/'&F&'/'&MY&'/'&NU From P0 Order By KNO,CER,F Desc,RN");
    }
};

} // namespace

TEST(YkConvert, PlainSubAccountsBecomeProjectSubjectsWithTheirLinesAndQuantities)
{
    ConvertFile f({"5501-1", "5501-2"});
    const yk::ConvertResult result = yk::ConvertToProject(*f.db, "5501", 3);
    ASSERT_TRUE(result.done) << result.message;
    EXPECT_EQ(result.message, "数据转换完毕！");
    // The segment 1 is padded to the two digits of the first level and set behind the type digit:
    // 5501-1 becomes 301.
    EXPECT_EQ(f.Codes("Select Rtrim(KNO)&'/'&Rtrim(NA) From PRG Order By KNO"), "301/子目1,302/子目2");
    EXPECT_EQ(f.Codes("Select Rtrim(KNO)&'/'&Rtrim(OP)&Rtrim(K0)&Rtrim(K1)&Rtrim(DW) From Subt Where KNO Like '5501*'"),
              "5501/a3");
    EXPECT_EQ(f.PmLines(), "5501/301///0001/1/10.0/1.0,5501/302///0001/1/20.0/2.0,5501/301///0002/-1/5.05/0.5");
    // One line of the account per voucher and direction, summed with the quantities.
    EXPECT_EQ(f.P0Lines(), "5501/0001/1/30.0/3.0,5501/0002/-1/5.05/0.5");
}

TEST(YkConvert, TwoLevelSubAccountsKeepTheirOwnSubjects)
{
    // 5501-1 has 5501-1-7 (line of 20) and 5501-1-8 (line of 30): each level is one segment of the code.
    ConvertFile f({"5501-1", "5501-1-7", "5501-1-8"});
    // The parent 5501-1 is to hold no lines of its own here, so both of its seeded lines go, the
    // 10 and the credit of 5.05.
    f.Run("Delete From P0 Where KNO='5501-1'");
    const yk::ConvertResult result = yk::ConvertToProject(*f.db, "5501", 3);
    ASSERT_TRUE(result.done) << result.message;
    EXPECT_EQ(f.Codes("Select Rtrim(KNO)&'/'&Rtrim(NA) From PRG Order By KNO"),
              "301/子目1,30107/子目1-7,30108/子目1-8");
    EXPECT_EQ(f.PmLines(), "5501/30107///0001/1/20.0/2.0,5501/30108///0001/1/30.0/3.0");
    std::string code, message;
    for (const char* project : {"30107", "30108"}) {
        // The way back drops the padding: 30107 gives the segments 01 and 07, hence 5501-1-7.
        // Character 4 of the project is that last digit.
        ASSERT_TRUE(yk::MapProjectToAccountCode(project, "5501", code, message));
        EXPECT_EQ(code, std::string("5501-1-") + project[4]);
    }
}

TEST(YkConvert, MarkedSubAccountsTakeTheNewTypeBesideTheirOwn)
{
    // Sub-accounts kept by type 2: a later type goes second, an earlier one first.
    const struct {
        // The type to convert to; the sub-account itself becomes subject 01 of it, 501 or 101,
        // next to the 201 its line already has.
        int type;
        const char* marks;
        const char* pm;
    } cases[] = {
        {5, "5501/a25", "5501/201/501//0001"},
        {1, "5501/a12", "5501/101/201//0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ConvertFile f({});
        f.AddSubLedgerAccount("5501-1", "2", "", false);
        f.AddPrg("201");
        f.AddPm({"5501-1", "201", "", "", 8, "0001"});
        ASSERT_TRUE(yk::ConvertToProject(*f.db, "5501", c.type).done);
        EXPECT_EQ(f.Codes("Select Rtrim(KNO)&'/'&Rtrim(OP)&Rtrim(K0)&Rtrim(K1) From Subt Where KNO Like '5501*'"),
                  c.marks);
        EXPECT_EQ(f.Codes("Select Rtrim(KNO)&'/'&Rtrim(KNO0)&'/'&Rtrim(KNO1)&'/'&Rtrim(DW)&'/'&CER From PM"), c.pm);
        EXPECT_EQ(f.P0Lines(), "5501/0001/1/8.0/0.0");
    }
}

TEST(YkConvert, RefusalsLeaveTheYearFileAsItWas)
{
    // The codes go just past the limits of the default structure: 123 needs three digits where
    // type 3 allows two, and 1234 needs four where a unit code has three. In the last case 5501-1
    // would become 301, which already has the child 30101.
    const struct {
        std::vector<std::string> subs;
        int type; // -1: to units
        const char* message;
        // Statements run before the attempt, parted by semicolons; empty for none.
        const char* prepare;
    } cases[] = {
        {{"5501-123"}, 3, "根据会计科目5501-123的要求，第3项目的第1级的级长过小，请增加级长后再转换！", ""},
        {{"5501-1", "5501-1-1"}, -1, "能单位化核算的会计科目应只有一级子目！", ""},
        {{}, 3, "该会计科目无子目！", ""},
        {{}, -1, "该会计科目无子目！", ""},
        {{"5501-1"}, 3, "该会计科目有的子目已作它用！", "Update Subt Set OP='b' Where KNO='5501-1'"},
        {{"5501-1"}, 3, "所选项目类别号不能与当前科目已有的项目类别号重复！",
         "Update Subt Set OP='a',K0='3' Where KNO='5501-1'"},
        {{"5501-1", "5501-2"}, 3, "会计科目5501的最低级子目不全是普通科目、或不全是分项目单位核算的科目！",
         "Update Subt Set OP='a',K0='2' Where KNO='5501-2'"},
        {{"5501-1", "5501-2"}, -1, "会计科目5501-2的项目类型、或核算模式与其它不一致！",
         "Update Subt Set OP='a',K0='2' Where KNO In ('5501-1','5501-2');"
         "Update Subt Set K0='4' Where KNO='5501-2'"},
        {{"5501-1"}, -1, "会计科目5501-1已经按单位核算！", "Update Subt Set OP='a',DW='1' Where KNO='5501-1'"},
        {{"5501-1234"}, -1, "由于单位码长太小，会计科目5501-1234无法单位化！", ""},
        {{"5501-1"}, 3, "会计科目5501-1已按项目核算或是在使用最低级明细科目，\n但转换后的项目科目01非最低级明细科目！",
         "Insert Into PRG(KNO,NA,UN) Values('301','项目','');Insert Into PRG(KNO,NA,UN) Values('30101','项目','')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ConvertFile f(c.subs);
        std::string prepare = c.prepare;
        // Takes one statement off the front per pass. When no semicolon is left, at is npos and is
        // passed on as it stands, since npos + 1 would wrap to 0, erase nothing and loop for ever.
        for (std::size_t at; !prepare.empty(); prepare.erase(0, at == std::string::npos ? at : at + 1)) {
            at = prepare.find(';');
            f.Run(prepare.substr(0, at));
        }
        // Taken after the preparation, so that a difference could come only from the conversion
        // itself.
        const std::string before = f.State();
        const yk::ConvertResult result =
            c.type < 0 ? yk::ConvertToUnit(*f.db, "5501") : yk::ConvertToProject(*f.db, "5501", c.type);
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(f.State(), before);
    }
}

TEST(YkConvert, AUnitSubAccountComesBackWhenTheUnitDimensionIsRevoked)
{
    ConvertFile f({"5501-7"});
    ASSERT_TRUE(yk::ConvertToUnit(*f.db, "5501").done);
    // Unit codes are padded to three digits, so 7 becomes 007; the unit inherits the sub-account's
    // name, which the revocation below hands back.
    EXPECT_EQ(f.Codes("Select Rtrim(KNO)&'/'&Rtrim(NA) From YKDW"), "007/子目7");
    EXPECT_EQ(f.PmLines(), "5501///007/0001/1/10.0/1.0,5501///007/0002/-1/5.05/0.5");
    EXPECT_EQ(f.P0Lines(), "5501/0001/1/10.0/1.0,5501/0002/-1/5.05/0.5");

    // The only dimension revoked: the detail lines go back to P0 one by one
    // and the account's PM lines are gone.
    const yk::ConvertResult result = yk::RevokeDimension(*f.db, "5501", 2);
    ASSERT_TRUE(result.done) << result.message;
    EXPECT_EQ(f.Codes("Select Rtrim(KNO)&'/'&Rtrim(NA)&'/'&Rtrim(OP)&Rtrim(K0)&Rtrim(K1)&Rtrim(DW) From Subt "
                      "Where KNO Like '5501*' Order By KNO"),
              "5501/管理费用/0,5501-7/子目7/0");
    EXPECT_EQ(f.PmLines(), "");
    EXPECT_EQ(f.P0Lines(), "5501-7/0001/1/10.0/1.0,5501-7/0002/-1/5.05/0.5");
}

TEST(YkConvert, RevokingOneOfTwoDimensionsKeepsTheOtherOnTheNewSubAccounts)
{
    // Kept by type 3 and unit; the projects go back to sub-accounts that stay kept by unit.
    ConvertFile f({});
    f.AddSubLedgerAccount("5501", "3", "", true);
    f.AddPrg("301", "甲");
    f.AddPrg("302", "乙");
    f.AddUnit("001");
    f.AddPm({"5501", "301", "", "001", 10, "0001"});
    f.AddPm({"5501", "301", "", "001", 2.5, "0001"});
    f.AddPm({"5501", "302", "", "001", 4, "0002"});
    // Dimension 0 is the first project, 1 the second and 2 the unit.
    const yk::ConvertResult result = yk::RevokeDimension(*f.db, "5501", 0);
    ASSERT_TRUE(result.done) << result.message;
    // Here a1 is OP a followed by DW 1, with K0 and K1 empty; the PM lines below bear this out by
    // carrying unit 001 and no project.
    EXPECT_EQ(f.Codes("Select Rtrim(KNO)&'/'&Rtrim(OP)&Rtrim(K0)&Rtrim(K1)&Rtrim(DW) From Subt Where KNO Like '5501*' "
                      "Order By KNO"),
              "5501/0,5501-1/a1,5501-2/a1");
    EXPECT_EQ(f.PmLines(), "5501-1///001/0001/1/2.5/0.0,5501-1///001/0001/1/10.0/0.0,5501-2///001/0002/1/4.0/0.0");
    // The unit lines of one voucher make one ledger line: 10 + 2.5 = 12.5 on 5501-1.
    EXPECT_EQ(f.P0Lines(), "5501-1/0001/1/12.5/0.0,5501-2/0002/1/4.0/0.0");
}

TEST(YkConvert, RevocationsAreRefusedBeforeAnythingChanges)
{
    // Account 5501-1; type 3 with levels of 3, 3, 3, 2, 2, 2 digits.
    const struct {
        int dimension;
        const char* marks; // K0 and DW of the account ("" plain)
        const char* message;
    } cases[] = {
        {2, "", "该科目并没有按项目、单位核算！"},
        {2, "3", "该科目并没有按单位核算！"},
        {1, "31", "该科目并没有按第2项目核算！"},
        // The second subject's sub-account would be too long; the first is not added either.
        {0, "3", "取消按项目核算后产生的会计科目5501-1-123-123-123-12-12-12代码过长！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ConvertFile f({"5501-1"});
        const std::string marks = c.marks;
        if (!marks.empty())
            f.Run("Update Subt Set OP='a',K0=?,DW=?,DLF=1 Where KNO='5501-1'",
                  {marks.substr(0, 1), std::string(marks.size() > 1 ? "1" : "")});
        // Rows 18 to 23 are the six levels of type 3, from 3 * 6 onwards.
        for (const auto& [csn, length] : {std::pair{18, "3"}, {19, "3"}, {20, "3"}, {21, "2"}, {22, "2"}, {23, "2"}})
            f.SetParam(9150, csn, length);
        // RevokeDimension takes no structure as an argument; the shared one is loaded here, after
        // the rows are stored, so that it has the new lengths.
        GetYkCodeStructure().LoadCodeStructure(*f.db);
        f.AddPrg("3001");
        // One type digit and segments of 3, 3, 3, 2, 2 and 2 digits, the deepest code these levels
        // allow; with dashes behind 5501-1 it makes 27 characters.
        f.AddPrg("3123123123121212");
        const std::string before = f.State();
        const yk::ConvertResult result = yk::RevokeDimension(*f.db, "5501-1", c.dimension);
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(f.State(), before);
    }
}

TEST(YkConvert, AnErrorMidwayLeavesTheYearFileAsItWas)
{
    // Another program makes every new voucher line fail: each conversion
    // gets as far as regrouping the account's lines.
    const struct {
        const char* name;
        std::function<yk::ConvertResult(vo::db::Database&)> run;
        std::vector<std::string> subs;
    } cases[] = {
        {"project", [](vo::db::Database& db) { return yk::ConvertToProject(db, "5501", 3); }, {"5501-1", "5501-2"}},
        {"unit", [](vo::db::Database& db) { return yk::ConvertToUnit(db, "5501"); }, {"5501-1", "5501-2"}},
        {"revoke", [](vo::db::Database& db) { return yk::RevokeDimension(db, "5501", 2); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertFile f(c.subs);
        if (c.subs.empty()) {
            // The revocation needs a unit line to give back, so the account is kept by unit with
            // one PM line of 10.
            f.Run("Update Subt Set OP='a',DW='1',DLF=1 Where KNO='5501'");
            f.AddUnit("001");
            f.AddPm({"5501", "", "", "001", 10, "0001"});
        }
        // The trigger goes in through a second connection, after the seeding, since from then on
        // no insert into P0 can succeed. That connection is closed before the conversion starts.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(f.path.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "CREATE TRIGGER full BEFORE INSERT ON P0 BEGIN SELECT RAISE(ABORT, 'full'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        const std::string before = f.State();
        // A database error comes out as an exception, unlike a refusal, which returns done = false
        // with a message. The equal state afterwards shows that nothing done before the failing
        // insert was kept.
        EXPECT_THROW(c.run(*f.db), vo::db::DbError);
        EXPECT_EQ(f.State(), before);
    }
}
