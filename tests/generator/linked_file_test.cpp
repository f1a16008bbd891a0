/*
 * Tests the way from a ledger year file to the goods data file linked to it: the year's file is
 * found by a stored pattern and opened read-only, accounts are linked to its keys, its documents
 * are read, and a command-line tool writes and links a sample set. The generator tests work on a
 * GeneratorFile, whose collected messages are cleared before an exact list is expected again. The
 * tool tests run the tool inside the test process through RunTool and compare exit code, both
 * output streams, table rows and file bytes. Settings are read from SysCsTab, so rows are changed
 * before the object under test loads or opens.
 */
#include "generator/goodsdoc.h"
#include "generator/ledgerlink.h"
#include "generator/linkedfile.h"
#include "tests/common/holderprocess.h"
#include "tests/foundation/help_env.h"
#include "tests/generator/generator_fixture.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using gentest::GeneratorFile;

namespace {

// The parent folders come first because an ofstream does not create them. The single byte x makes
// the file exist without being a database, which the usage test at the end relies on.
void Touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// Neither the list of files nor a name in it may be empty: the loop looks at the last character of
// each name to tell a folder from a file, and the failure text prints the first name.
struct SearchCase {
    std::vector<std::string> files; // relative to the base folder; "dir/" makes a folder
    std::string pattern;
    std::string expected; // relative, empty for none
    bool confined = false;
};

} // namespace

TEST(LinkedFileSearch, FindsTheYearsFileByPatternAndCaseWithoutMovingTheCurrentDirectory)
{
    // Every search asks for 2024, so 2023.CHD does not match. In the second row both names fit and
    // the order decides: 'C' (0x43) sorts before 'c' (0x63), which gives 2024.CHD; the row needs a
    // file system that tells case apart. Both slashes separate folders in a pattern. In the
    // confined rows data/ is refused though it lies below the base, while ./ is the base itself.
    const SearchCase cases[] = {
        {{"2023.CHD", "2024.chd"}, ".\\*.CHD", "2024.chd"},
        {{"2024.chd", "2024.CHD"}, ".\\*.CHD", "2024.CHD"}, // name order fixes the choice
        {{"2023.CHD"}, ".\\*.CHD", ""},
        {{"2024.CHD/"}, ".\\*.CHD", ""}, // a folder is no file
        {{"data/2024.CHD"}, "data\\*.chd", "data/2024.CHD"},
        {{"data/2024.CHD"}, "data/2024.CHD", "data/2024.CHD"},
        {{"2024.CHD"}, "*.txt", ""},
        {{"data/2024.ykd"}, "data/*.ykd", "", true}, // confined to the base folder
        {{"2024.YKD"}, "./*.ykd", "2024.YKD", true},
    };
    for (const SearchCase& c : cases) {
        // A new folder for each row, as a file left from an earlier row could match a later
        // pattern.
        vo::test::TempDir dir;
        for (const std::string& f : c.files)
            if (f.back() == '/')
                fs::create_directories(dir.path() / f);
            else
                Touch(dir.path() / f);
        // The patterns are relative to the base folder passed in, which must be reached without a
        // change of directory, as that would shift relative paths for the whole process.
        const fs::path before = fs::current_path();
        const std::string found = gen::FindYearFile(c.pattern, dir.path().string(), 2024, c.confined);
        EXPECT_EQ(fs::current_path(), before);
        // The result is a resolved path, so the base is made canonical too; the temporary folder
        // may itself be reached through a link. An empty expectation must not be joined, or it
        // would name the folder instead of nothing.
        const std::string expected =
            c.expected.empty() ? std::string() : (fs::canonical(dir.path()) / c.expected).string();
        EXPECT_EQ(found, expected) << c.pattern << " " << c.files.front();
    }
}

TEST(LinkedFileSearch, AnAbsolutePatternAndLinksAreResolvedFirst)
{
    vo::test::TempDir dir, other;
    Touch(other.path() / "2024.CHD");
    // The base folder is dir, yet the file is found in other: an absolute pattern is not joined to
    // the base.
    EXPECT_EQ(gen::FindYearFile((other.path() / "*.CHD").string(), dir.path().string(), 2024),
              (fs::canonical(other.path()) / "2024.CHD").string());
    // A link in the folder that names a file elsewhere is no file of the folder.
    fs::create_directories(dir.path() / "d");
    fs::create_symlink(other.path() / "2024.CHD", dir.path() / "d" / "2024.CHD");
    // The name fits both pattern and year, and a plain file in a subfolder is found, as the
    // data/2024.CHD rows above show. Just the place the link resolves to makes the result empty.
    EXPECT_EQ(gen::FindYearFile("d/*.CHD", dir.path().string(), 2024), "");
}

TEST(GeneratorContext, OpensTheLinkedFileReadOnlyAndForgetsAPathThatFailed)
{
    GeneratorFile f;
    std::unique_ptr<vo::db::Database> linked;
    // The result is 1 for success, and the open database is handed over through the second
    // argument. Further down the argument is left out where the result alone matters.
    ASSERT_EQ(f.generator.OpenDataFile(0, &linked), 1);
    EXPECT_TRUE(linked->IsReadOnly());
    EXPECT_EQ(f.generator.m_dataSets[0].filePath, fs::canonical(f.linkedPath).string());
    EXPECT_THROW(linked->Execute("Update GdDir Set TT='01'"), vo::db::DbError);
    // Closes the connection before its file is removed and another is made under the same name.
    linked.reset();

    // A file of the year without CH does not count; the path is then empty.
    fs::remove(f.linkedPath);
    // The replacement has the right name and year but a GdDir of a single column, so a match by
    // name is not enough to be accepted.
    auto bad = vo::db::Database::Create(f.linkedPath);
    bad->Execute("CREATE TABLE GdDir(Yw CHAR(2))");
    bad.reset();
    // A fresh generator, so that no path remembered from the successful open above can play a
    // part.
    CVoucherGenerator g;
    g.Load(*f.db);
    EXPECT_EQ(g.OpenDataFile(0), 0);
    EXPECT_EQ(g.m_dataSets[0].filePath, "");
    // Asked again, the answer is the same: the emptied path must not pass for a file already
    // found.
    EXPECT_EQ(g.OpenDataFile(0), 0);
}

TEST(GeneratorContext, TakesTheStoredPathRelativeOrAbsolute)
{
    GeneratorFile f;
    fs::create_directories(f.dir.path() / "inv");
    fs::rename(f.linkedPath, f.dir.path() / "inv" / "2024.CHD");
    // Both forms lead to inv/2024.CHD: the first is relative to the year file's folder and has a
    // backslash, the second is absolute and has the extension in the other case.
    for (const std::string& stored : {std::string("inv\\*.CHD"), (f.dir.path() / "inv" / "*.chd").string()}) {
        // The old row goes first so that one row stands for setting 9130. The generator is built
        // after the insert because Load has to see the new value.
        f.Run("Delete From SysCsTab Where Cs=9130");
        f.Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货账套',?)", {stored});
        CVoucherGenerator g;
        g.Load(*f.db);
        EXPECT_EQ(g.OpenDataFile(0), 1) << stored;
    }
    CVoucherGenerator g;
    // With no stored path the search falls back to the year file's own folder. The data file was
    // moved into inv above, so nothing is found there and the result is 0.
    f.Run("Delete From SysCsTab Where Cs=9130");
    g.Load(*f.db);
    EXPECT_EQ(g.OpenDataFile(0), 0); // nothing of the year beside the year file now
}

TEST(GeneratorContext, KindInUseAndItsMessages)
{
    // Built with -1, the fixture has no kind in use. ReadKindInUse then gives -1, and OpenCurrent
    // fails with its own message before a data file matters.
    GeneratorFile f(-1);
    EXPECT_EQ(f.generator.ReadKindInUse(), -1);
    std::unique_ptr<vo::db::Database> linked;
    EXPECT_EQ(f.generator.OpenCurrent(linked), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{gen::kNoKindInUse});
    f.Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','6')");
    // No Load comes between the insert and this call, so OpenCurrent reads the kind anew; the text
    // '6' becomes the number 6.
    EXPECT_EQ(f.generator.OpenCurrent(linked), 1);
    EXPECT_EQ(f.generator.m_nKindInUse, 6);
    fs::remove(f.linkedPath);
    f.messages.clear();
    // The kind is still 6 here but its file is gone, so the failure carries the other message,
    // kNoDataFile rather than kNoKindInUse.
    CVoucherGenerator g;
    g.Load(*f.db);
    EXPECT_EQ(g.OpenCurrent(linked), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{gen::kNoDataFile});
}

TEST(GeneratorLinks, ALinkAndItsMarkChangeTogetherAndADuplicateKeyChangesNothing)
{
    GeneratorFile f;
    // The fixture's own links and marks are cleared so that the counts and OP values below come
    // from this test alone.
    f.Run("Delete From PzMakerKno");
    f.Run("Update Subt Set OP='0'");
    auto op = [&](const std::string& code) { return f.Text("Select OP From Subt Where KNO=?", {code}); };
    // The first two arguments are the kind and the link type. In the row the account code comes
    // first, followed by five keys, with empty strings for those not used.
    EXPECT_EQ(f.generator.InsertLink(0, 0, {"1401", "01", "01", "", "", ""}), 1);
    EXPECT_EQ(op("1401"), "1");
    // The same keys 01 and 01 are free again under type 4, as keys must differ within one type. A
    // link of this type leaves OP at 0, where the type 0 link set it to 1.
    EXPECT_EQ(f.generator.InsertLink(0, 4, {"2221-1", "01", "01", "", "", ""}), 1); // same keys, other type
    EXPECT_EQ(op("2221-1"), "0");

    // Another account does not help: keys 01 and 01 of type 0 already belong to 1401. The count
    // stays at 2, the links of 1401 and 2221-1, and 1402 gets no mark.
    EXPECT_EQ(f.generator.InsertLink(0, 0, {"1402", "01", "01", "", "", ""}), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{gen::kDuplicateLink});
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno"), 2);
    EXPECT_EQ(op("1402"), "0");

    // Moving the link to another account moves the mark.
    ASSERT_EQ(f.generator.InsertLink(0, 0, {"1402", "02", "", "", "", ""}), 1);
    // 1401 gives up its one link of type 0 and loses the mark. 1402 now holds two, with keys 02
    // and 01/02, which the refused update and the deletions below build on.
    EXPECT_EQ(f.generator.UpdateLink(0, 0, {"1401", "01", "01", "", "", ""}, {"1402", "01", "02", "", "", ""}), 1);
    EXPECT_EQ(op("1401"), "0");
    EXPECT_EQ(op("1402"), "1");
    // An update onto the keys of another link is refused and changes nothing.
    f.messages.clear();
    // Key 02 belongs to the other link of 1402. Had the mark been moved before the duplicate was
    // noticed, 1401 would show 1 here, so link and mark have to succeed or fail as one.
    EXPECT_EQ(f.generator.UpdateLink(0, 0, {"1402", "01", "02", "", "", ""}, {"1401", "02", "", "", "", ""}), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{gen::kDuplicateLink});
    EXPECT_EQ(op("1401"), "0");
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where ZWNO='1402'"), 2);

    std::vector<CGenLinkRow> rows;
    EXPECT_EQ(f.generator.LoadLinks(0, 0, rows), 2);
    EXPECT_NE(std::find(rows.begin(), rows.end(), CGenLinkRow{"1402", "01", "02", "", "", ""}), rows.end());

    // The mark goes with the account's last link of the type.
    f.generator.DeleteLink(0, 0, {"1402", "01", "02", "", "", ""});
    // The link with key 02 is still there, so the mark has to stay. Clearing it at each deletion
    // would leave a linked account unmarked.
    EXPECT_EQ(op("1402"), "1");
    f.generator.DeleteLink(0, 0, {"1402", "02", "", "", "", ""});
    EXPECT_EQ(op("1402"), "0");
}

TEST(GeneratorLinks, CodesLieInASubtreeOnlyAfterTheSeparator)
{
    // 01-02 is 01 followed by the separator, while 0102 merely begins with the same digits. A code
    // lies in its own subtree, and an empty parent stands for the root, so 7 lies in it.
    const struct {
        const char* code;
        const char* parent;
        bool in;
    } cases[] = {{"01-02", "01", true}, {"01", "01", true}, {"0102", "01", false},
                 {"7", "", true},       {"02-01", "01", false}, {"01-1", "01", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsCodeInSubtree(c.code, c.parent, "-"), c.in) << c.code << " " << c.parent;
}

TEST(GeneratorLinks, KeysAreLookedUpAndListedInTheLinkedFile)
{
    GeneratorFile f;
    auto linked = f.Linked();
    // Type and field choose which key is looked up: 01-01 is found as field 1 of type 0. The last
    // value would make a condition true if it were pasted into the SQL text; false shows it is
    // compared as a plain value.
    const struct {
        int type, field;
        const char* value;
        bool exists;
    } cases[] = {{0, 0, "01", true}, {0, 0, "03", false}, {0, 1, "01-01", true}, {1, 0, "02", true},
                 {3, 0, "01", true}, {6, 0, "02", true}, {7, 0, "02", false},   {8, 0, "0002", true},
                 {9, 0, "01", true}, {10, 0, "02", false}, {11, 0, "01", false}, {6, 0, "' Or 1=1 Or '", false}};
    for (const auto& c : cases)
        EXPECT_EQ(f.generator.KeyExists(0, c.type, c.field, c.value, *linked), c.exists) << c.type << c.value;
    // KeyListQuery returns SQL text for a type, which is run here on the linked file. For type 11
    // the text is empty, so a caller has to test for that before running it.
    const struct {
        int type;
        long rows;
    } lists[] = {{0, 8}, {1, 4}, {3, 1}, {6, 2}, {7, 1}, {8, 2}, {9, 1}};
    for (const auto& l : lists)
        EXPECT_EQ(linked->Query(f.generator.KeyListQuery(l.type)).RowCount(), l.rows) << l.type;
    EXPECT_EQ(f.generator.KeyListQuery(11), "");
}

TEST(LedgerLinkSettings, MissingAndOutOfRangeOptionsTakeTheirDefaults)
{
    GeneratorFile f;
    auto linked = f.Linked();
    CLedgerLink empty;
    // The year is set before Load, as Load also looks for the ledger file of that year.
    empty.m_nYear = 2024;
    empty.Load(*linked);
    const int defaults[] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(empty.m_nOptions[k], defaults[k]) << k;

    // Deletes before inserting so that one row stands for each setting, also when option 10 is set
    // three times in the loop.
    const auto set = [&](int cs, int csn, const std::string& v) {
        linked->Execute("Delete From SysCsTab Where Cs=? And CsN=?", vo::db::kFailOnError,
                        std::vector<vo::db::Value>{static_cast<long long>(cs), static_cast<long long>(csn)});
        linked->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,'',?)", vo::db::kFailOnError,
                        std::vector<vo::db::Value>{static_cast<long long>(cs), static_cast<long long>(csn), v});
    };
    set(1, 2, "0");
    set(1, 4, "-5");
    set(5, 12, "3");
    // Option 10 keeps -5 and 2, while 3 is out of its range and becomes the default -1. Likewise
    // the -5 stored for option 4 gives its default 1, but the 0 stored for option 2 is valid and
    // replaces the default 1.
    const struct {
        const char* option10;
        int expected;
    } bounds[] = {{"-5", -5}, {"3", -1}, {"2", 2}};
    for (const auto& b : bounds) {
        set(1, 10, b.option10);
        // A new object for each bound, so that a value loaded in the round before cannot hide a
        // missing default.
        CLedgerLink l;
        l.m_nYear = 2024;
        l.Load(*linked);
        EXPECT_EQ(l.m_nOptions[2], 0);
        EXPECT_EQ(l.m_nOptions[4], 1);
        EXPECT_EQ(l.m_nOptions[10], b.expected) << b.option10;
    }
}

TEST(LedgerLinkSettings, FindsTheLedgerYearFileBesideTheLinkedFileOnly)
{
    GeneratorFile f;
    auto linked = f.Linked();
    // An empty argument means that no row is stored at all, which is how the default pattern is
    // reached. It is not the same as a row holding an empty value.
    const auto locate = [&](const std::string& pattern) {
        linked->Execute("Delete From SysCsTab Where Cs=0");
        if (!pattern.empty())
            linked->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'',?)", vo::db::kFailOnError,
                            std::vector<vo::db::Value>{pattern});
        CLedgerLink l;
        l.m_nYear = 2024;
        l.Load(*linked);
        return l.m_sLedgerFile;
    };
    EXPECT_EQ(locate(""), fs::canonical(f.path).string()); // the default names our extension
    EXPECT_EQ(locate("./*.YKD"), fs::canonical(f.path).string());
    // The pattern leads to the parent folder, outside the linked file's own, and gives an empty
    // path.
    EXPECT_EQ(locate("../*.ykd"), "");
    EXPECT_EQ(locate("./*.CWD"), "");
    // A file of the year without the ledger's tables is refused.
    auto stray = vo::db::Database::Create(f.dir.file("2024.CWD"));
    stray->Execute("CREATE TABLE Subt(KNO CHAR(25))");
    stray.reset();
    EXPECT_EQ(locate("./*.CWD"), "");
    CLedgerLink other;
    other.m_nYear = 2025;
    EXPECT_FALSE(other.Locate(*linked));
    EXPECT_EQ(other.m_sLedgerFile, "");
}

TEST(DocumentRecords, HeadsNotesCaptionsAndLinesReadByName)
{
    GeneratorFile f;
    auto linked = f.Linked();
    CGoodsDocRec head;
    ASSERT_TRUE(LoadDocRec(0, "000001", head, *linked));
    EXPECT_EQ(head.GNo, "000001");
    EXPECT_EQ(head.FNo, "01");
    EXPECT_EQ(head.notes, (std::vector<std::string>{"HT-1", "YD-1"}));
    // A number that is not found clears the record of the load before, so old fields cannot be
    // taken for the new document. The notes keep the two places that type 0 calls for.
    EXPECT_FALSE(LoadDocRec(0, "000009", head, *linked));
    EXPECT_EQ(head.GNo, "");
    EXPECT_EQ(head.notes.size(), 2u);
    // A type without a note count reads no notes; Null references read empty.
    CGoodsDocArray heads;
    EXPECT_EQ(LoadDocList(5, "", {}, heads, *linked), 1);
    EXPECT_TRUE(heads[0].notes.empty());
    heads.clear();
    // The condition is added to a query that already has one, hence the leading And; its value is
    // bound in place of the question mark.
    EXPECT_EQ(LoadDocList(0, " And FNo=?", {"02"}, heads, *linked), 1);
    EXPECT_EQ(heads[0].Cer, "");
    heads.clear();
    EXPECT_EQ(LoadDocList(0, "", {}, heads, *linked), 2);
    EXPECT_EQ(heads[1].GNo, "000002");

    std::vector<std::string> captions;
    // Raises the note count of type 0 to 3 while two captions are stored. The third place is
    // filled with 未定义, so the list is as long as the returned count.
    linked->Execute("Update SysCsTab Set CsVal='3' Where Cs=5 And CsN=40");
    EXPECT_EQ(GetDocNoteCaptions("0", captions, *linked), 3);
    EXPECT_EQ(captions, (std::vector<std::string>{"合同号", "运单号", "未定义"}));
    EXPECT_EQ(GetDocNoteCaptions("5", captions, *linked), 0);

    CGenDocLineArray lines;
    EXPECT_EQ(LoadDocLines(0, "000001", lines, *linked), 2);
    // LoadDocLines returns what this call read but adds to the array: 2 lines and then 1 make 3.
    // Indexes 0 and 1 belong to 000001 and index 2 to 000002.
    EXPECT_EQ(LoadDocLines(0, "000002", lines, *linked), 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].KNo, "01-01");
    EXPECT_EQ(lines[0].FNO, "01");
    EXPECT_EQ(lines[0].MRY, "进螺纹钢");
    EXPECT_DOUBLE_EQ(lines[0].Tax, 130);
    EXPECT_EQ(lines[2].CNo, "02");
    EXPECT_DOUBLE_EQ(lines[2].My, 800);

    // Several documents read together come in the order they are given, each
    // in line order, exactly as read one by one; an unknown number adds nothing.
    CGenDocLineArray together;
    // 000002 has one line and 000001 has two, so the four numbers give 1 + 0 + 2 + 1 = 4. A number
    // given twice brings its line twice.
    EXPECT_EQ(LoadDocLines(0, {"000002", "999999", "000001", "000002"}, together, *linked), 4);
    ASSERT_EQ(together.size(), 4u);
    // Positions in lines that match the order asked for: 2 for 000002, then 0 and 1 for 000001,
    // then 2 again.
    const std::size_t order[] = {2, 0, 1, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        const CGenDocLine& a = together[i];
        const CGenDocLine& b = lines[order[i]];
        EXPECT_EQ(a.KNo + a.CNo + a.MRY, b.KNo + b.CNo + b.MRY) << i;
        EXPECT_DOUBLE_EQ(a.My, b.My) << i;
    }
    // More numbers than one statement binds: the same lines, found by walking the type.
    std::vector<std::string> many{"000002", "999999", "000001", "000002"};
    // The numbers 500000 to 500999 name no document. They bring the list to 1004 without changing
    // the expected four lines or their order.
    for (int i = 0; i < 1000; ++i)
        many.push_back(std::to_string(500000 + i));
    CGenDocLineArray walked;
    EXPECT_EQ(LoadDocLines(0, many, walked, *linked), 4);
    ASSERT_EQ(walked.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(walked[i].KNo + walked[i].CNo + walked[i].MRY, together[i].KNo + together[i].CNo + together[i].MRY);
}

TEST(LinkedFile, APasteReadsOnlyASetUnderTheDataRootOrBesideItsOwn)
{
    vo::test::TempDir dir;
    // Both variables point into the temporary folder, so the data root becomes home/岚衡数据 there and
    // the user's real settings and folders play no part.
    vo::test::EnvGuard home{"HOME", (dir.path() / "home").string()};
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    const fs::path root = dir.path() / "home" / "岚衡数据";
    const fs::path own = dir.path() / "进销存" / "2024.CHD";
    for (const fs::path& p : {root / "甲" / "2024.CHD", own, own.parent_path() / "2023.CHD",
                              dir.path() / "outside" / "2024.CHD"})
        Touch(p);
    fs::create_directory_symlink(dir.path() / "outside", root / "链接");
    // Paths are judged after .. and links are resolved: 链接 lies under the root by name but leads
    // outside, whereas the detour through .. returns to the set's own folder. A file that does not
    // exist passes under the root but not beside the own file.
    const struct {
        fs::path source;
        bool allowed;
    } cases[] = {
        {root / "甲" / "2024.CHD", true},
        {own.parent_path() / "2023.CHD", true},        // another year of the set
        {own.parent_path() / ".." / "进销存" / "2023.CHD", true},
        {dir.path() / "outside" / "2024.CHD", false},
        {root / ".." / ".." / "outside" / "2024.CHD", false},
        {root / "链接" / "2024.CHD", false},            // a link out of the root
        {root / "甲" / "none.CHD", true},               // under the root; opening it finds nothing
        {own.parent_path() / "none.CHD", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gen::MayPasteFrom(c.source.string(), own.string()), c.allowed) << c.source;
    // Without an own file there is no set to lie beside, so 2023.CHD, allowed above, is refused
    // and the data root alone counts.
    EXPECT_FALSE(gen::MayPasteFrom((own.parent_path() / "2023.CHD").string(), ""));
}

TEST(LinkedFixture, LinkingTheSampleIntoAUsersYearFileAddsOnlyWhatIsMissingThroughTheChecks)
{
    // The user's own file: links of types 0 and 6, the data-file path, and
    // 2221 with a voucher line and no sub-account.
    ledgertest::VoucherFile f;
    // Naming std::pair in the first element gives the list its type; the braces after it follow
    // that type.
    for (const auto& [code, name] : {std::pair{"1401", "原材料"}, {"2202", "应付账款"}, {"2221", "应交税费"}})
        ASSERT_TRUE(f.AddAccount(code, name));
    f.Run("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,0,'1401','','','','','')");
    f.Run("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,6,'2202','','','','','')");
    f.Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货账套','/data/自己的.CHD')");
    f.Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
          "Values('20240115','0001',1,'税','2221',1,10,0,'4','01','102','0','0')");
    const std::string linked = genfix::WriteLinkedFile(f.dir.path().string(), genfix::SampleSet(2024));
    auto set = vo::db::Database::Open(linked, vo::db::OpenMode::ReadOnly);

    const std::vector<std::string> notes = genfix::LinkSampleSet(*f.db, *set, 0);
    // A sub-account under 2221 would make it a higher-level account while it still carries the
    // voucher line of 10. So 2221-1 is not added, the line stays where it is, and the reason is
    // returned among the notes.
    EXPECT_EQ(f.Count("Select Count(*) From Subt Where KNO Like '2221-*'"), 0);
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where KNO='2221'"), 1);
    EXPECT_EQ(f.Text("Select CsVal From SysCsTab Where Cs=9130"), "/data/自己的.CHD");
    // One link each, the user's own 1401 and 2202: a type that already has a link gets none from
    // the sample. Type 1 had none, so its link to 6001 is added.
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Fn=0 And Rn In (0,6)"), 2);
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Fn=0 And Rn In (4,5)"), 0); // their accounts are left out
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Fn=0 And Rn=1 And ZWNO='6001'"), 1);
    EXPECT_EQ(f.Text("Select CsVal From SysCsTab Where Cs=9131"), "0");
    EXPECT_NE(std::find(notes.begin(), notes.end(), "科目2221-1未增加：2221已有余额或发生额"), notes.end());

    // Run again: nothing more.
    const std::string before = f.Text("Select Count(*) From PzMakerKno") + f.Text("Select Count(*) From Subt");
    genfix::LinkSampleSet(*f.db, *set, 0);
    EXPECT_EQ(f.Text("Select Count(*) From PzMakerKno") + f.Text("Select Count(*) From Subt"), before);
}

namespace {

// Binary mode, so that the compare sees the bytes as stored. A file that cannot be opened reads as
// an empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ToolRun {
    int code;
    std::string out, err;
};

// The tool runs as a function call, not as a process of its own, so a lock taken by a test and the
// tool share one process id.
ToolRun RunTool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = genfix::RunFixtureTool(args, out, err);
    return {code, out.str(), err.str()};
}

// Looks for a whole line: the newline put in front lets the first line match as well, and each
// line must end in one. Asking for 关联5501 does not match a longer line that contains it.
bool Says(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

} // namespace

TEST(LinkedFixture, TheToolLinksTheDataSetItWroteAndWritesOverOneOnlyWhenTold)
{
    // The user's chart has 5501 管理费用 where the sample has 6602.
    ledgertest::VoucherFile f;
    const std::string linked = (f.dir.path() / "2024.CHD").string();
    const std::string yearBytes = FileBytes(f.path);
    ToolRun run = RunTool({f.path});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Says(run.out, "已生成数据文件：" + linked)) << run.out;
    EXPECT_EQ(FileBytes(f.path), yearBytes) << "the plain run only reads the year file";

    // An existing data file stops the plain run, and also --link once a kind and sizes are given.
    // With --link and the path alone, as further down, the existing file is used.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{f.path}, {"--link", f.path, "0", "5", "2"}}) {
        run = RunTool(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "数据文件“" + linked +
                               "”已存在，未改动。--link 关联已有的数据文件，--replace 重新生成它。\n");
    }
    EXPECT_EQ(FileBytes(f.path), yearBytes);

    run = RunTool({"--link", f.path});
    ASSERT_EQ(run.code, 0) << run.err;
    // The chart has no 6602, but its 5501 bears the same name 管理费用, so the link of type 3 goes to
    // 5501 and no second account is added.
    for (const std::string& line :
         {"使用已有的数据文件：" + linked, std::string("科目6602 管理费用：关联已有的科目5501"),
          std::string("关联类型0（存货(资产类)）：关联1401（全部，01）"),
          std::string("关联类型3（存货领用成本(损益类或成本类)）：关联5501")})
        EXPECT_TRUE(Says(run.out, line)) << line << "\n" << run.out;
    EXPECT_EQ(f.Count("Select Count(*) From SUBT Where KNO='6602'"), 0);
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Fn=0 And Rn=3 And ZWNO='5501'"), 1);

    run = RunTool({"--link", "--replace", f.path});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Says(run.out, "已重新生成数据文件：" + linked)) << run.out;
    EXPECT_TRUE(Says(run.out, "关联类型3（存货领用成本(损益类或成本类)）：5501已关联")) << run.out;
    // Writing the data file anew does not repeat the links: 5501 is reported as already linked and
    // its row is still the single one of type 3.
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Fn=0 And Rn=3"), 1);
}

// While a running program works in the year file (its lock taken at login)
// --link writes nothing and says so in the words a second run of the
// program is told; once the program is gone the link goes through.
TEST(LinkedFixture, TheToolRefusesToLinkAYearFileTheProgramWorksIn)
{
    ledgertest::VoucherFile f;
    const std::string linked = (f.dir.path() / "2024.CHD").string();
    const std::string yearBytes = FileBytes(f.path);
    // The lock file is the year file's path with .lck added. A stale time of 0 keeps the lock from
    // being taken for stale by its age, and tryLock(0) does not wait.
    QLockFile program(QString::fromStdString(f.path) + QStringLiteral(".lck"));
    program.setStaleLockTime(0);
    ASSERT_TRUE(program.tryLock(0));
    // The tool runs in this process, so the holder it names is the test's own process id and host
    // name.
    const std::string holder = "进程 " + std::to_string(QCoreApplication::applicationPid()) + "，计算机 " +
                               QSysInfo::machineHostName().toStdString();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--link", f.path}, {"--link", "--replace", f.path, "0"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "年度数据文件“" + f.path + "”未关联：该年度文件正被另一个程序使用（" + holder +
                               "）。请先退出该程序。\n");
        EXPECT_EQ(run.out, "");
    }
    // The refusal comes before anything is written: the year file keeps its bytes and no data file
    // appears beside it, even with --replace.
    EXPECT_EQ(FileBytes(f.path), yearBytes);
    EXPECT_FALSE(fs::exists(linked));
    // Reading alone (no --link) goes on beside the program.
    ToolRun run = RunTool({f.path});
    EXPECT_EQ(run.code, 0) << run.err;

    program.unlock();
    // The plain run above has already written 2024.CHD, so the tool reports an existing data file
    // here.
    run = RunTool({"--link", f.path});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Says(run.out, "使用已有的数据文件：" + linked)) << run.out;
    EXPECT_FALSE(fs::exists(f.path + ".lck")) << "the tool's own hold is given back";
}

// The program holds the file, not a name of it: --link through a symbolic
// or a hard link of a file another program works in is refused alike. A
// program that was told another works in it and went on, by a hard or a
// symbolic link, holds it too: once the first is gone, --link is refused
// naming it.
TEST(LinkedFixture, TheToolRefusesEveryNameOfAYearFileAnotherProgramWorksIn)
{
    ledgertest::VoucherFile f;
    const std::string linked = (f.dir.path() / "2024.CHD").string();
    const std::string symbolic = (f.dir.path() / "y.ykd").string(), hard = (f.dir.path() / "h.ykd").string();
    fs::create_symlink(f.path, symbolic);
    fs::create_hard_link(f.path, hard);
    const std::string yearBytes = FileBytes(f.path);
    // Two held names times three names asked by make six refusals. The message repeats the name
    // given on the command line but names the same holder. The holder lives for one round of the
    // outer loop, so the next can take the file.
    for (const std::string& heldBy : {f.path, hard}) {
        const vo::test::HolderProcess program(heldBy);
        ASSERT_TRUE(program.Holding());
        for (const std::string& name : {symbolic, hard, f.path}) {
            const ToolRun run = RunTool({"--link", name});
            EXPECT_EQ(run.code, 1) << name;
            EXPECT_EQ(run.err, "年度数据文件“" + name + "”未关联：该年度文件正被另一个程序使用（" +
                                   program.Named() + "）。请先退出该程序。\n");
            EXPECT_EQ(run.out, "");
        }
    }
    for (const std::string& second : {hard, symbolic}) {
        // Held through a pointer so that it can be ended while the second program lives on. After
        // the reset the second is the one left to be named, which shows that its hold did not
        // depend on the first.
        auto first = std::make_unique<vo::test::HolderProcess>(f.path);
        ASSERT_TRUE(first->Holding());
        const vo::test::HolderProcess program(second);
        ASSERT_TRUE(program.Holding());
        EXPECT_EQ(program.Told(), first->Named());
        first.reset();
        const ToolRun run = RunTool({"--link", f.path});
        EXPECT_EQ(run.code, 1) << second;
        EXPECT_EQ(run.err, "年度数据文件“" + f.path + "”未关联：该年度文件正被另一个程序使用（" +
                               program.Named() + "）。请先退出该程序。\n");
    }
    EXPECT_EQ(FileBytes(f.path), yearBytes);
    EXPECT_FALSE(fs::exists(linked));
    // No holder is left, so the link goes through by the hard link as well, and the data file
    // appears beside it in the same folder.
    const ToolRun run = RunTool({"--link", hard});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::exists(linked));
}

// A link names a lowest-level account: a chart whose 1002 银行存款 has
// sub-accounts gets the sample's money link on its first free one, and the
// links pass 完备性检测; with none free the tool says which link is missing
// and why, and exits with 1.
TEST(LinkedFixture, TheSampleIsLinkedToTheLowestLevelAccountsOfTheChart)
{
    // In the second row 1002-1 has sub-accounts of its own, so the choice falls to 1002-1-1, first
    // by code though added last. In the third 1002-1 is marked for stock and 1002-2 takes the
    // link; in the fourth the one lowest-level account is marked and none remains.
    const struct {
        std::vector<std::pair<std::string, std::string>> accounts; // added to 1002 and 1002-1 工商银行
        std::string stock;                                         // an account marked for stock
        std::string taken;                                         // empty: none can be
    } cases[] = {
        {{}, "", "1002-1 工商银行"},
        {{{"1002-2", "建设银行"}, {"1002-1-2", "美元户"}, {"1002-1-1", "人民币户"}}, "", "1002-1-1 人民币户"},
        {{{"1002-2", "建设银行"}}, "1002-1", "1002-2 建设银行"},
        {{}, "1002-1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        ledgertest::VoucherFile f;
        for (const auto& [code, name] : c.accounts)
            ASSERT_TRUE(f.AddAccount(code, name)) << code;
        if (!c.stock.empty())
            f.Run("Update SUBT Set OP='1' Where KNO=?", {c.stock});
        ToolRun run = RunTool({"--link", f.path});
        const std::string money = "关联类型8（货币资金(资产类)）：";
        // A link that cannot be made does not stop the others: type 7 has its link although the
        // exit code is 1.
        if (c.taken.empty()) {
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, money + "1002未关联：1002有下级科目，但没有可关联的末级科目\n");
            EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Fn=0 And Rn=8"), 0);
            EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Fn=0 And Rn=7"), 1)
                << "the rest is linked";
            continue;
        }
        // The code is the part before the first space, so "1002-1 工商银行" gives 1002-1.
        const std::string code = c.taken.substr(0, c.taken.find(' '));
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Says(run.out, "科目1002有下级科目：关联其末级科目" + c.taken)) << run.out;
        EXPECT_TRUE(Says(run.out, money + "关联" + code)) << run.out;
        CVoucherGenerator generator;
        generator.Load(*f.db);
        auto set = vo::db::Database::Open((f.dir.path() / "2024.CHD").string(), vo::db::OpenMode::ReadOnly);
        // The messages are cleared for each type, since exactly one message is expected from each
        // check.
        for (int rn = 0; rn <= 10; ++rn) {
            f.messages.clear();
            EXPECT_TRUE(generator.CheckCompleteness(0, rn, *set)) << rn;
            EXPECT_EQ(f.messages, std::vector<std::string>{"此项数据关联已定义完备！"}) << rn;
        }
        run = RunTool({"--link", f.path});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(Says(run.out, money + code + "已关联")) << run.out;
    }
}

TEST(LinkedFixture, TheToolTellsItsUsageAndRefusesAWrongCommandLineInChinese)
{
    vo::test::TempDir dir;
    const std::string text = (dir.path() / "2024.ykd").string();
    Touch(text);
    const std::string missing = (dir.path() / "2023.ykd").string();
    const std::string usage =
        "用法：vorn-linked-fixture [--link] [--replace] 年度数据文件 [生成器种类 [单据数 每单行数]]\n";
    // The exit code is 0 for help, 2 for a wrong command line and 1 for a file that cannot be
    // opened. Help and the argument checks come before the file is opened: their rows name a
    // missing year file and still get their own answers.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out, err; // whole, or up to the usage's first line
    } cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"--link", "-h", missing}, 0, usage, ""},
        {{}, 2, "", usage},
        {{"--linked", missing}, 2, "", "未知的选项：--linked\n" + usage},
        {{missing, "九"}, 2, "", "生成器种类应是0到8的整数：九\n"},
        {{missing, "9"}, 2, "", "生成器种类应是0到8的整数：9\n"},
        {{missing, "0", "0", "5"}, 2, "", "单据数应是1到1000000的整数，每单行数应是1到1000的整数：0 5\n"},
        {{missing}, 1, "", "打开年度数据文件“" + missing + "”失败：该文件不存在！\n"},
        {{dir.path().string()},
         1,
         "",
         "打开年度数据文件“" + dir.path().string() + "”失败：岚衡账务数据文件不能是文件夹！\n"},
        {{"--link", text}, 1, "", "打开年度数据文件“" + text + "”失败：无法打开此文件！\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        EXPECT_EQ(run.code, c.code);
        // Usage text may go on after its first line, so an expectation that ends with that line is
        // compared over its own length. Other expectations, the empty one included, must match the
        // whole output.
        const auto shown = [&](const std::string& got, const std::string& expected) {
            return expected.ends_with(usage) ? got.substr(0, expected.size()) : got;
        };
        EXPECT_EQ(shown(run.out, c.out), c.out);
        EXPECT_EQ(shown(run.err, c.err), c.err);
    }
    EXPECT_EQ(FileBytes(text), "x");
}
