/*
 * Tests CVoData, a record whose table is a tree of codes such as 1001-1-5, through the small
 * subclass CTestSubt. The subclass supplies the array sizes, the column definition, the field
 * rules and the statements for referring rows; the base class builds on these to load, insert,
 * delete, rename, paste and edit. The fixture holds a Subt table for the codes, a PZ table whose
 * rows refer to them, and a handler that collects messages. Tests compare the full lists from
 * Codes and Refs before and after, so a change in an unexpected row shows up too.
 */
#include "foundation/vodata.h"

#include "platform/fw/message.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using vo::db::Database;
using vo::db::Value;

namespace {

std::string Trimmed(const std::string& s)
{
    // For an empty or blank text find_last_not_of returns npos, and adding 1 wraps it to 0, which
    // gives an empty result.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// An account-like code table: level, a flag, a balance, the code, the name
// and a free text; voucher lines in PZ refer to it by code.
class CTestSubt : public CVoData {
public:
    // The arrays are sized here and not by the base constructor, because a virtual call made there
    // would not reach this override.
    CTestSubt() { SizeArrays(); }
    // The longs and the double stay 0, so the level is not set until an operation fills it in.
    CTestSubt(const std::string& code, const std::string& name, const std::string& op = "")
    {
        SizeArrays();
        m_Texts = {code, name, op};
    }
    // A class derived from this one needs its own Clone, or its copies come out as plain
    // CTestSubt. The copy keeps failReferences, so a clone fails in the same way.
    std::unique_ptr<CVoData> Clone() const override { return std::make_unique<CTestSubt>(*this); }

    // 2 longs, 1 double and 3 texts must match the six names in GetTableDef, which are listed in
    // that order.
    void SizeArrays() override
    {
        m_Longs.resize(2);
        m_Doubles.resize(1);
        m_Texts.resize(3);
    }
    // Marks before a name give the column a role: "|" the level, "?" the name, and "#-#" the key
    // code with "-" as its separator. The blanks around the code column are dropped when the
    // definition is read.
    void GetTableDef(std::string& table, std::vector<std::string>& names) const override
    {
        table = "Subt";
        names = {"|CLAS", "DLF", "YE", " #-#KNO ", "?NA", "OP"};
    }
    // The clause is what follows From in a query for the rows that refer to this code or to one
    // below it. The separator before the star keeps 10011 from counting as a child of 1001, and
    // LikeLiteral keeps a star inside the code from acting as a pattern.
    void ReferenceClauses(std::vector<CVoSql>& clauses) const override
    {
        const std::string code = Trimmed(m_Texts[0]);
        clauses.push_back({"PZ Where KNO=? Or KNO Like ?", {code, LikeLiteral(code) + "-*"}});
    }
    // This object is the new row and oldRow the former one. Mid keeps what follows the old code:
    // when 1001 becomes 1009-3 it starts at 5, so 1001-1-5 leaves "-1-5" and becomes 1009-3-1-5,
    // while 1001 itself leaves nothing and becomes 1009-3.
    void RenameStatements(Database* db, const CVoData& oldRow) const override
    {
        // The table does not exist, so this throws in the middle of a larger change and lets a
        // test see whether the rest is undone.
        if (failReferences)
            db->Execute("Update NoSuchTable Set KNO=''");
        const std::string oldCode = Trimmed(oldRow.m_Texts[0]);
        db->Execute("Update PZ Set KNO=?&Mid(KNO,?) Where KNO=? Or KNO Like ?", vo::db::kFailOnError,
                    std::vector<Value>{Trimmed(m_Texts[0]), static_cast<long long>(oldCode.size() + 1),
                                       oldCode, LikeLiteral(oldCode) + "-*"});
    }
    // The index is the column's place in GetTableDef, counted over all kinds together, so 3 is the
    // code though it is the first text. Columns 1 and 5 keep the default and set no rule. The
    // name's false at the end goes with the refusal of an empty name in the insertion test.
    void FieldSpecs(CFieldSpecArray& specs) const override
    {
        specs[0].Set("级次", "NUMBER 1 13", 2, 0, true);
        specs[2].Set("余额", "NUMBER 13 2", 2, 2, true);
        specs[3].Set("账户代码", "CLASSNOSTRING", 13, 25, false);
        specs[4].Set("账户名称", "MDBSTRING", 30, 0, false);
    }
    // An account with sub-accounts keeps its own DLF in a multi-row edit.
    void CheckBeforeUpdate(Database* db, CVoData& editFlags, const CVoData&) const override
    {
        const std::string code = Trimmed(m_Texts[0]);
        // Clearing the flag keeps this row's DLF out of the update. The other flags are left
        // alone, so the rest of the edit still reaches the row.
        if (QueryLong(db, "Select Count(*) From Subt Where KNO Like ?", {LikeLiteral(code) + "-*"}) > 0)
            editFlags.m_Longs[1] = 0;
    }

    bool failReferences = false;
};

// The order of the members matters: dir before db, which is created in it, and messages before
// handler, which writes to it and is therefore destroyed first.
struct VoDataTest : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = MakeDb(dir.file("2008.ykd"));
    std::vector<std::string> messages;
    // The answer IdOk comes back at once, so a message does not hold up the test, and its text can
    // be compared later.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};

    // Static because it also makes the second database of the paste tests. The widths are part of
    // the tests: KNO holds 25 characters and OP 10. ID is a counter, which keeps the order in
    // which references were added.
    static std::unique_ptr<Database> MakeDb(const std::string& path)
    {
        auto d = Database::Create(path);
        d->Execute(
            "Create Table Subt (CLAS LONG, DLF LONG, YE DOUBLE, KNO CHAR(25), NA CHAR(30), OP CHAR(10))");
        d->Execute("Create Table PZ (ID COUNTER, KNO CHAR(25))");
        return d;
    }
    // Writes the row by plain SQL and so bypasses the checks of InsertRecord and its moving of
    // references. This lets a test set up trees that lack a parent. The level is computed from the
    // code.
    static void Add(Database* d, const std::string& code, const std::string& name, const std::string& op = "",
                    int dlf = 0)
    {
        d->Execute("Insert Into Subt(CLAS,DLF,YE,KNO,NA,OP) Values(?,?,?,?,?,?)", vo::db::kFailOnError,
                   std::vector<Value>{static_cast<long long>(CVoData::CountLevels(code)),
                                      static_cast<long long>(dlf), 0.0, code, name, op});
    }
    void Add(const std::string& code, const std::string& name, const std::string& op = "", int dlf = 0)
    {
        Add(db.get(), code, name, op, dlf);
    }
    void Ref(const std::string& code)
    {
        db->Execute("Insert Into PZ(KNO) Values(?)", 128, std::vector<Value>{code});
    }

    static std::vector<std::string> Column(Database* d, const std::string& sql)
    {
        std::vector<std::string> out;
        for (auto rs = d->Query(sql); !rs.IsEOF(); rs.MoveNext())
            out.push_back(rs.GetText(0));
        return out;
    }
    // Without an argument it reads the fixture's database. The order is that of text, so 1001-10
    // stands before 1001-2, unlike in the listings that CVoData makes.
    std::vector<std::string> Codes(Database* d = nullptr)
    {
        return Column(d ? d : db.get(), "Select KNO & ':' & CLAS & ':' & NA From Subt Order By KNO");
    }
    // Ordered by the counter, so a reference keeps its place in the list when its code is changed.
    std::vector<std::string> Refs() { return Column(db.get(), "Select KNO From PZ Order By ID"); }

    // 1001 现金 with 1001-1 甲 and 1001-1-5 乙; 1002 银行 with 1002-1 and 1002-2.
    void AddChart()
    {
        // The quote goes along when rows are renamed or pasted and would break a statement that
        // joined it in as text.
        Add("1001", "现金", "O'Neil");
        Add("1001-1", "甲");
        Add("1001-1-5", "乙");
        Add("1002", "银行");
        Add("1002-1", "工行");
        Add("1002-2", "农行");
    }
};

using Strings = std::vector<std::string>;

} // namespace

// code and name are positions in m_Texts and level is one in m_Longs, while keys runs parallel to
// names. -1 stands for a role that no column has.
TEST_F(VoDataTest, DeclarationNamesTheCodeNameAndLevelColumns)
{
    CTestSubt row;
    const CVoTableInfo info = row.GetTableInfo();
    EXPECT_EQ(info.table, "Subt");
    EXPECT_EQ(info.names, (Strings{"CLAS", "DLF", "YE", "KNO", "NA", "OP"}));
    EXPECT_EQ(info.keys, (std::vector<int>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.name, 1);
    EXPECT_EQ(info.level, 0);
    EXPECT_EQ(info.separator, "-");

    // Only the first code name counts; prefixes on columns of the wrong kind give no role.
    class CTwoCodes : public CVoData {
    public:
        void SizeArrays() override
        {
            m_Longs.resize(1);
            m_Texts.resize(3);
        }
        void GetTableDef(std::string& table, std::vector<std::string>& names) const override
        {
            table = "T";
            names = {"?CNT", "#.#KNO", "#-#SUB", "|NA"};
        }
    } two;
    const CVoTableInfo other = two.GetTableInfo();
    // The second code column loses just its first "#" and stays a key; its separator is not read.
    // The marks on CNT and NA are removed although they give no role.
    EXPECT_EQ(other.names, (Strings{"CNT", "KNO", "-#SUB", "NA"}));
    EXPECT_EQ(other.keys, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(other.code, 0);
    EXPECT_EQ(other.separator, ".");
    EXPECT_EQ(other.name, -1);
    EXPECT_EQ(other.level, -1);
}

// Mode 0 is the row itself, 1 the row with everything below it, 2 its direct children. With an
// empty code, 1 takes the whole table and 2 the top level.
TEST_F(VoDataTest, WhereAndOrderClausesSelectByCode)
{
    CTestSubt row("1001", "");
    const CVoTableInfo info = row.GetTableInfo();
    // The order in mode 2 is by the number of the child's own level. For 1001 that level starts at
    // position 6, after four digits and the separator. From 1001-10-1 it leaves "10-1", where the
    // separator is at 3, so two characters are taken and Val gives 10. Without a further separator
    // the 1000 takes the rest of the code.
    const struct {
        const char* code;
        int mode;
        const char* where;
        const char* order;
    } cases[] = {
        {"1001", 0, "Where KNO=?", ""},
        {"1001", 1, "Where (KNO=? Or KNO Like ?)", "Order By KNO"},
        {"", 1, "", "Order By KNO"},
        {"", 2, "Where CLAS=1",
         "Order By Val(Rtrim(Mid(Mid(KNO,1),1,iif(Instr(1,Mid(KNO,1),'-',0)>0,Instr(1,Mid(KNO,1),"
         "'-',0),1000)-1)))"},
        {"1001", 2, "Where KNO Like ? And CLAS=?",
         "Order By "
         "Val(Rtrim(Mid(Mid(KNO,6),1,iif(Instr(1,Mid(KNO,6),'-',0)>0,Instr(1,Mid(KNO,6),'-',0),1000)-1)))"},
    };
    for (const auto& c : cases) {
        row.m_Texts[0] = c.code;
        EXPECT_EQ(row.BuildWhere(info, c.mode).text, c.where) << c.code << " " << c.mode;
        EXPECT_EQ(row.BuildOrderBy(info, c.mode), c.order) << c.code << " " << c.mode;
    }
    EXPECT_EQ(row.BuildOrderBy(info, 0), "");
}

// Both classes must give the same children: the grandchild 1001-10-1 is left out under 1001, and 2
// comes before 10.
TEST_F(VoDataTest, ListsChildrenInNumericOrderWithAndWithoutLevelColumn)
{
    for (const char* code : {"1001", "1001-2", "1001-10", "1001-1", "1001-10-1", "1002"})
        Add(code, code);
    // Without a level column the children are told by their separators.
    class CNoLevel : public CTestSubt {
    public:
        using CTestSubt::CTestSubt;
        // Without this override the copies would be CTestSubt again and would use the level column
        // after all.
        std::unique_ptr<CVoData> Clone() const override { return std::make_unique<CNoLevel>(*this); }
        void GetTableDef(std::string& table, std::vector<std::string>& names) const override
        {
            table = "Subt";
            names = {"CLAS", "DLF", "YE", "#-#KNO", "?NA", "OP"};
        }
    };
    const struct {
        const char* code;
        Strings children;
    } cases[] = {
        {"1001", {"1001-1", "1001-2", "1001-10"}},
        {"", {"1001", "1002"}},
        {"1001-10", {"1001-10-1"}},
        {"100*", {}}, // a code is matched as it stands, not as a pattern
    };
    for (const auto& c : cases) {
        CTestSubt withLevel(c.code, "");
        CNoLevel noLevel(c.code, "");
        for (CVoData* row : std::initializer_list<CVoData*>{&withLevel, &noLevel}) {
            CVoDataArray rows;
            row->LoadAt(db.get(), rows, 2);
            Strings codes;
            for (const CVoData& r : rows)
                codes.push_back(r.m_Texts[0]);
            EXPECT_EQ(codes, c.children) << c.code;
        }
    }
}

// The two numbers are the modes of the Where and the Order By clause. Select returns the number of
// rows and loads the first into the object, which changes the code that the next call starts from:
// after the children of 1002 are read, the object is 1002-1.
TEST_F(VoDataTest, SelectLoadsTheFirstRowAndReportsABadStatement)
{
    AddChart();
    CTestSubt row("1002", "");
    EXPECT_EQ(row.Select(db.get(), 1, 1), 3);
    EXPECT_EQ(row.m_Texts[1], "银行");
    EXPECT_EQ(row.m_Longs[0], 1);
    EXPECT_EQ(row.Select(db.get(), 2, 1), 2);
    EXPECT_EQ(row.m_Texts[0], "1002-1");

    CTestSubt missing("9999", "keep");
    EXPECT_EQ(missing.Select(db.get(), 0, 0), 0);
    // No row found leaves the object as it was.
    EXPECT_EQ(missing.m_Texts[1], "keep");

    db->Execute("Drop Table Subt");
    // A failed statement also returns 0, so it differs from an empty result just by the message.
    EXPECT_EQ(row.Select(db.get(), 0, 0), 0);
    ASSERT_EQ(messages.size(), 1u);
    // Only the beginning is compared; the rest of the message may hold the database's own text.
    EXPECT_EQ(messages[0].rfind("错误1：\nSelect CLAS,DLF,YE,KNO,NA,OP From Subt Where KNO=?", 0), 0u);
}

// The failing checks are the duplicate, the width of a column, an empty name and the rules in
// FieldSpecs. InsertRecord returns false for each of them and names the reason.
TEST_F(VoDataTest, InsertRefusesDuplicatesAndRowsTheColumnsRefuse)
{
    Add("1001", "现金");
    const struct {
        CTestSubt row;
        // -1 is a sign for the loop and not a level: it puts the oversized balance into the row
        // instead.
        int level;
        const char* message;
    } cases[] = {
        {{"1001", "又一个"}, 0, "产生重码，不能插入！"},
        // The key is there already, but the refused row must not pass for inserted.
        {{"1001", "现金", "much too wide"}, 0, "插入失败，可能是某些字段不合要求！"},
        {{"1003", "现金", "much too wide"}, 0, "插入失败，可能是某些字段不合要求！"},
        {{"1003", ""}, 0, "“账户名称”不能为空！"},
        {{"10a", "x"}, 0, "账户代码 ：“10a”不合适！"},
        {{"1001-01", "x"}, 0, "账户代码 ：“1001-01”不合适！"},
        {{"1003", "x'y"}, 0, "账户名称 ：“x'y”不合适！"},
        {{"1003", "x"}, 14, "级次 ：“14.00”不合适！"},
        {{"1003", "x"}, -1, "余额 ：“12345678901234.50”不合适！"},
    };
    for (const auto& c : cases) {
        messages.clear();
        CTestSubt row = c.row;
        if (c.level >= 0)
            row.m_Longs[0] = c.level;
        else
            row.m_Doubles[0] = 12345678901234.5;
        EXPECT_FALSE(row.InsertRecord(db.get(), true)) << c.message;
        EXPECT_EQ(messages, Strings{c.message});
    }
    EXPECT_EQ(Codes(), Strings{"1001:1:现金"});
    messages.clear();
    // Without messages the duplicate is still refused, so the caller has to look at the result.
    CTestSubt silent("1001", "x");
    EXPECT_FALSE(silent.InsertRecord(db.get(), false));
    EXPECT_TRUE(messages.empty());
}

// When 1001 gets its first child, rows that refer to 1001 are moved to that child. A later child
// moves nothing.
TEST_F(VoDataTest, TheFirstChildTakesOverItsParentsReferences)
{
    Add("1001", "现金");
    Ref("1001");
    Ref("1002");
    CTestSubt first("1001-1", "甲", "it's");
    ASSERT_TRUE(first.InsertRecord(db.get(), true));
    EXPECT_EQ(first.m_Longs[0], 2); // the level follows the code
    EXPECT_EQ(Refs(), (Strings{"1001-1", "1002"}));
    // Added when 1001 already has a child, so that the second insertion has a reference it could
    // wrongly take.
    Ref("1001");
    CTestSubt second("1001-2", "乙");
    ASSERT_TRUE(second.InsertRecord(db.get(), true));
    EXPECT_EQ(Refs(), (Strings{"1001-1", "1002", "1001"}));
    EXPECT_EQ(QueryText(db.get(), "Select Rtrim(OP) From Subt Where KNO='1001-1'"), "it's");
}

// References decide what happens. Merging 1001-1 into 1001 removes that level from the codes
// below, so 1001-1-5 becomes 1001-5 with level 2, and the references follow: 1001-1 to 1001 and
// 1001-1-5 to 1001-5.
TEST_F(VoDataTest, DeletionRemovesOrMergesOrRefuses)
{
    const struct {
        const char* code;
        bool referenced;
        bool deleted;
        Strings codes;
        Strings refs;
        Strings messages;
    } cases[] = {
        // Unreferenced: the code and everything below it.
        {"1002", false, true, {"1001:1:现金", "1001-1:2:甲", "1001-1-5:3:乙"}, {"1001-1", "1001-1-5"}, {}},
        // Referenced only child: merged into its parent with descendants and references.
        {"1001-1",
         true,
         true,
         {"1001:1:现金", "1001-5:2:乙", "1002:1:银行", "1002-1:2:工行", "1002-2:2:农行"},
         {"1001", "1001-5"},
         {}},
        // Referenced with siblings: refused.
        {"1002-1", true, false, {}, {}, {"“1002-1”已被引用，不能删除！"}},
        // Referenced top-level code: there is no parent to merge into.
        {"1001", true, false, {}, {}, {"“1001”已被引用，不能删除！"}},
        {"1005-1", true, false, {}, {}, {"“1005-1”已不存在！"}},
        // A row object without a code deletes no subtree, least of all the whole table.
        {"", false, true, {}, {}, {}},
    };
    for (const auto& c : cases) {
        db->Execute("Delete From Subt");
        db->Execute("Delete From PZ");
        AddChart();
        Ref("1001-1");
        Ref("1001-1-5");
        // 1001-1 is referred to already by the setup, and a second reference would not match the
        // expected list.
        if (c.referenced && std::string(c.code) != "1001-1")
            Ref(c.code);
        const Strings before = Codes();
        const Strings refsBefore = Refs();
        messages.clear();
        CTestSubt row(c.code, "");
        EXPECT_EQ(row.DeleteRecord(db.get(), true), c.deleted) << c.code;
        // The empty code reports success and yet deletes nothing, so it is compared with the state
        // before, like the refusals.
        const bool changed = c.deleted && *c.code != 0;
        EXPECT_EQ(Codes(), changed ? c.codes : before) << c.code;
        EXPECT_EQ(Refs(), changed ? c.refs : refsBefore) << c.code;
        EXPECT_EQ(messages, c.messages) << c.code;
    }
}

// The failure comes from RenameStatements, in the middle of the merge. Codes, references and the
// code held by the object must all be as before.
TEST_F(VoDataTest, AFailedMergeChangesNothing)
{
    AddChart();
    Ref("1001-1");
    Ref("1001-1-5");
    const Strings before = Codes();
    CTestSubt row("1001-1", "");
    row.failReferences = true;
    EXPECT_THROW(row.DeleteRecord(db.get(), true), vo::db::DbError);
    EXPECT_EQ(Codes(), before);
    EXPECT_EQ(Refs(), (Strings{"1001-1", "1001-1-5"}));
    EXPECT_EQ(row.m_Texts[0], "1001-1");
}

// The object holds the new row and gets the old one as an argument. 1009-3 lies one level deeper
// than 1001, so the levels of the descendants rise by one as well. 10011 merely begins with the
// same digits and keeps its reference. The new parent 1009 does not have to exist.
TEST_F(VoDataTest, ChangingACodeCarriesItsDescendantsAndReferences)
{
    AddChart();
    Ref("1001");
    Ref("1001-1-5");
    Ref("10011");
    CTestSubt old("1001", "现金", "O'Neil");
    CTestSubt renamed("1009-3", "库存现金", "O'Neil");
    ASSERT_TRUE(renamed.RenameCode(db.get(), old, true));
    EXPECT_EQ(Codes(), (Strings{"1002:1:银行", "1002-1:2:工行", "1002-2:2:农行", "1009-3:2:库存现金",
                                "1009-3-1:3:甲", "1009-3-1-5:4:乙"}));
    EXPECT_EQ(Refs(), (Strings{"1009-3", "1009-3-1-5", "10011"}));
    EXPECT_EQ(QueryText(db.get(), "Select Rtrim(OP) From Subt Where KNO='1009-3'"), "O'Neil");

    // A change of other columns only leaves codes and references alone.
    CTestSubt before("1002-1", "工行");
    CTestSubt after("1002-1", "工商银行");
    ASSERT_TRUE(after.RenameCode(db.get(), before, true));
    EXPECT_EQ(QueryText(db.get(), "Select Rtrim(NA) From Subt Where KNO='1002-1'"), "工商银行");
    EXPECT_TRUE(messages.empty());
}

// The new code in the length case has 24 characters and would fit the column by itself. Its
// deepest descendant adds the six of "-1-1-1", which makes 30 against 25, so the lengths below the
// code have to be checked before the change.
TEST_F(VoDataTest, ARefusedChangeOfCodeChangesNothing)
{
    AddChart();
    Add("1003-1", "浅");
    Add("1003-1-1-1-1", "深");
    Ref("1001");
    Ref("1001-1");
    const Strings codes = Codes(), refs = Refs();
    const struct {
        const char* from;
        const char* to;
        bool failReferences;
        const char* message;
    } cases[] = {
        {"1001", "1002", false, "目标代码“1002”产生重码，不能修改！"},
        {"1003-1", "1003-1234567890123456789", false,
         "源对象“1003-1”修改成“1003-1234567890123456789”后代码超长，不能修改！"},
        {"1004", "1005", false, "源对象“1004”已不存在，不能修改！"},
        {"1001", "1001-7", false, "目标代码“1001-7”在源对象“1001”之下，不能修改！"},
        {"1001", "1008", true, nullptr},
    };
    for (const auto& c : cases) {
        messages.clear();
        CTestSubt old(c.from, "x");
        CTestSubt row(c.to, "新名");
        row.failReferences = c.failReferences;
        // A null message marks the row that must fail with an exception instead of a refusal.
        if (c.message == nullptr) {
            EXPECT_THROW(row.RenameCode(db.get(), old, true), vo::db::DbError);
        } else {
            EXPECT_FALSE(row.RenameCode(db.get(), old, true)) << c.to;
            EXPECT_EQ(messages, Strings{c.message});
        }
        EXPECT_EQ(Codes(), codes) << c.to;
        EXPECT_EQ(Refs(), refs) << c.to;
    }
    // The refused duplicate leaves the existing row's values in the object.
    CTestSubt row("1002", "新名");
    row.RenameCode(db.get(), CTestSubt("1001", ""), false);
    EXPECT_EQ(row.m_Texts[1], "银行");
}

// Children are compared as numbers and gaps are not filled: after 1005 and 1009 comes 1010, and 10
// counts as more than 2. The grandchild 1001-1-30 does not count. Without children numbering
// starts at 1, with the parent and separator in front if there is a parent.
TEST_F(VoDataTest, NextCodeIsOneAboveTheLargestChild)
{
    const struct {
        Strings existing;
        const char* parent;
        const char* next;
    } cases[] = {
        {{"1001", "1001-1", "1001-2"}, "1001", "1001-3"},
        {{"1001", "1001-1", "1001-10", "1001-1-30"}, "1001", "1001-11"},
        {{"1001", "1002-5"}, "1001", "1001-1"},
        {{"1001", "1005", "1009", "1001-12"}, "", "1010"},
        {{}, "", "1"},
    };
    for (const auto& c : cases) {
        db->Execute("Delete From Subt");
        for (const auto& code : c.existing)
            Add(code, "x");
        CTestSubt row(c.parent, "");
        EXPECT_EQ(row.GetNextCode(db.get()), c.next) << c.parent;
    }
}

// SplitCodeLevels replaces the old content with the code's prefixes, from the top down to the code
// itself. For an empty code it gives 0 levels, but CountLevels gives 1, so the two cannot stand in
// for each other there.
TEST_F(VoDataTest, CodeLevelsAndLongestCode)
{
    Strings codes{"stale"};
    EXPECT_EQ(CVoData::SplitCodeLevels(codes, "1001-1-3", '-'), 3);
    EXPECT_EQ(codes, (Strings{"1001", "1001-1", "1001-1-3"}));
    EXPECT_EQ(CVoData::SplitCodeLevels(codes, "", '-'), 0);
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(CVoData::CountLevels(""), 1);
    EXPECT_EQ(CVoData::CountLevels("1001-2"), 2);

    AddChart();
    Add("2101-10-100", "长");
    CTestSubt row("1001", "");
    // The longest code in this subtree is 1001-1-5, with 8 characters; the longer 2101-10-100 lies
    // outside it.
    EXPECT_EQ(row.GetMaxCodeLength(db.get()), 8);
    row.m_Texts[0] = "";
    EXPECT_EQ(row.GetMaxCodeLength(db.get()), 11); // the whole table
}

// The starting row is not in the list. A name gets two blanks for each level below the first, so
// level 2 has two and level 3 has four, and siblings follow their numbers.
TEST_F(VoDataTest, SubtreeListIsDepthFirstAndIndented)
{
    AddChart();
    Add("1001-10", "丙");
    Add("1001-2", "丁");
    CTestSubt row("1001", "现金");
    CVoDataArray rows;
    row.EnumSubtree(db.get(), rows);
    Strings names;
    for (const CVoData& r : rows)
        names.push_back(r.m_Texts[0] + "|" + r.m_Texts[1]);
    EXPECT_EQ(names, (Strings{"1001-1|  甲", "1001-1-5|    乙", "1001-2|  丁", "1001-10|  丙"}));

    rows.clear();
    CTestSubt top("", "");
    top.EnumSubtree(db.get(), rows);
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].m_Texts[1], "现金");
}

// A paste onto its own source gets the next free code on the same level, which the target object
// holds afterwards. The source of the second paste already carries the copy mark in its name, and
// the mark is not added twice.
TEST_F(VoDataTest, PastingOntoItselfMakesANumberedCopy)
{
    AddChart();
    CTestSubt source("1001", "");
    CTestSubt target("1001", "");
    ASSERT_TRUE(target.PasteSubtree(db.get(), db.get(), source, true));
    EXPECT_EQ(target.m_Texts[0], "1003");
    CTestSubt again("1003", "");
    // Here the source is named by its path, though it is the file already open, and the result is
    // the same kind of numbered copy.
    ASSERT_TRUE(again.PasteSubtree(db.get(), dir.file("2008.ykd"), CTestSubt("1003", ""), true));
    EXPECT_EQ(Codes(), (Strings{"1001:1:现金", "1001-1:2:甲", "1001-1-5:3:乙", "1002:1:银行", "1002-1:2:工行",
                                "1002-2:2:农行", "1003:1:复件：现金", "1003-1:2:甲", "1003-1-5:3:乙",
                                "1004:1:复件：现金", "1004-1:2:甲", "1004-1-5:3:乙"}));
    EXPECT_EQ(QueryText(db.get(), "Select Rtrim(OP) From Subt Where KNO='1004'"), "O'Neil");
    EXPECT_TRUE(messages.empty());
}

// 1009 does not exist but its child 1009-2 does. The source's 1001-2 would land there, so it is
// left out and counted, the existing row stays, and the call still returns true.
TEST_F(VoDataTest, PastingFromAnotherFileSaysWhatWasNotPasted)
{
    AddChart();
    Add("1001-2", "丙");
    // The source is opened again by its path below, so this connection is closed first.
    db->Close();
    auto target = MakeDb(dir.file("2009.ykd"));
    Add(target.get(), "1009-2", "已有");
    Add(target.get(), "1005", "已有");

    CTestSubt row("1009", "");
    // Starts at a value that cannot be a count, which shows that the call has written it.
    int notPasted = -1;
    ASSERT_TRUE(
        row.PasteSubtree(target.get(), dir.file("2008.ykd"), CTestSubt("1001", ""), true, &notPasted));
    EXPECT_EQ(notPasted, 1);
    EXPECT_EQ(messages, Strings{"“1009”的下级有 1 个未能粘贴！"});
    EXPECT_EQ(row.m_Texts[0], "1009");
    EXPECT_EQ(Codes(target.get()),
              (Strings{"1005:1:已有", "1009:1:现金", "1009-1:2:甲", "1009-1-5:3:乙", "1009-2:2:已有"}));

    // The flag silences the message about an existing target; a missing source is reported even
    // without it. A missing file gets the same text as a missing code.
    const struct {
        const char* targetCode;
        const char* sourceCode;
        bool show;
        Strings messages;
        const char* file = "2008.ykd";
    } refusals[] = {
        {"1005", "1001", true, {"目标对象“1005”已存在，不能覆盖！"}},
        {"1005", "1001", false, {}},
        {"1006", "1007", false, {"源对象“1007”已不存在，不能粘贴！"}},
        {"1006", "1001", false, {"源对象“1001”已不存在，不能粘贴！"}, "gone.ykd"},
    };
    const Strings before = Codes(target.get());
    for (const auto& c : refusals) {
        messages.clear();
        CTestSubt t(c.targetCode, "");
        EXPECT_FALSE(t.PasteSubtree(target.get(), dir.file(c.file), CTestSubt(c.sourceCode, ""), c.show));
        EXPECT_EQ(messages, c.messages) << c.targetCode;
    }
    EXPECT_EQ(Codes(target.get()), before);
}

// LoadCommonValues sets a flag to 1 where the rows agree and to 0 where they differ, and takes the
// values from the first row. ApplyCommonValues then writes the columns whose edit flag is 1.
TEST_F(VoDataTest, MultiRowEditChangesOnlyTheCommonValuesEdited)
{
    AddChart();
    Add("1003", "其他", "O'Neil");
    db->Execute("Update Subt Set DLF=0 Where KNO='1002'");
    CVoDataArray rows = {CTestSubt("1001", ""), CTestSubt("1003", ""), CTestSubt("1002", ""),
                         CTestSubt("9999", "")};
    CTestSubt work, flags, common;
    work.LoadCommonValues(db.get(), flags, common, rows);
    ASSERT_EQ(rows.size(), 3u); // the vanished row is dropped
    EXPECT_EQ(flags.m_Texts, (Strings{"0", "0", "0"}));
    EXPECT_EQ(flags.m_Longs, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(flags.m_Doubles, std::vector<double>{1.0});
    EXPECT_EQ(common.m_Texts[1], "现金");

    CTestSubt edit = flags;
    // OP is turned on although the rows differed in it, so all three rows get the new text.
    edit.m_Texts = {"0", "0", "1"};
    // The level stays as it is and DLF is offered to all. 1001 and 1002 have children and keep 0,
    // while 1003 gets 7 though it comes after 1001, so a flag cleared for one row does not carry
    // over to the next.
    edit.m_Longs = {0, 1};
    common.m_Texts[2] = "新's";
    common.m_Longs[1] = 7;
    work.ApplyCommonValues(db.get(), edit, common, rows);
    EXPECT_EQ(
        Column(db.get(), "Select KNO & '|' & NA & '|' & OP & '|' & DLF From Subt Where CLAS=1 Order By KNO"),
        (Strings{"1001|现金|新's|0", "1002|银行|新's|0", "1003|其他|新's|7"}));
    // The rows in memory are updated along with the table.
    EXPECT_EQ(rows[1].m_Texts[2], "新's");
}

// codes and names run in parallel. A level whose row is gone keeps its place with an empty name,
// which is why two slashes meet in the joined text.
TEST_F(VoDataTest, NamesOfACodesLevels)
{
    AddChart();
    Add("1001-1-5-2", "丁");
    db->Execute("Delete From Subt Where KNO='1001-1'");
    CTestSubt row("1001-1-5", "");
    std::string full;
    Strings codes, names;
    // The result agrees with the number of rows at and below the code: 1001-1-5 and 1001-1-5-2
    // make 2, and 1002 with its two children makes 3.
    EXPECT_EQ(row.BuildCondition(db.get(), full, codes, names), 2);
    EXPECT_EQ(codes, (Strings{"1001", "1001-1", "1001-1-5"}));
    EXPECT_EQ(names, (Strings{"现金", "", "乙"}));
    EXPECT_EQ(full, "现金//乙");

    CTestSubt top("1002", "");
    // The variables still hold the first result and are replaced, not added to.
    EXPECT_EQ(top.BuildCondition(db.get(), full, codes, names), 3);
    EXPECT_EQ(full, "银行");
}
