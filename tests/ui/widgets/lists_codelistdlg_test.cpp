/*
 * Tests the code list dialog on a small table of hierarchical codes whose levels are joined by
 * hyphens. TestCodeDlg fills in the table-specific steps that the base dialog calls, such as
 * listing, editing, deleting and pasting, and takes its answers from scripted members. The fixture
 * creates a year file below a temporary home directory, and the tests then navigate, change codes
 * and compare both rows and table. Copy and cut hand the database path and the codes to paste
 * through the clipboard under 0x200, so a test can also write that text itself. m_strCode is the
 * level on view while the dialog is open and, in the choosing modes, the chosen code once it is
 * accepted.
 */
#include "ui/widgets/codelistdlg.h"

#include "common/testutil.h"
#include "foundation/clipboard.h"
#include "platform/db/database.h"
#include "tests/foundation/help_env.h"
#include "ui/commands.h"
#include "uitest.h"

#include <QFile>
#include <QMenu>

#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

using namespace vo::ui;
using vo::db::Database;
using vo::db::Value;

// Creates SYSTAB as well as CODES: a database with CODES alone is refused as a paste source in a
// later test. Returns the open handle, so a caller that only wants the file must let it go.
std::unique_ptr<Database> MakeYearFile(const std::string& path,
                                       const std::vector<std::pair<std::string, std::string>>& codes)
{
    auto db = Database::Create(path);
    db->Execute("Create Table SYSTAB(NA Char(40),KJ Char(8))");
    db->Execute("Create Table CODES(CODE Char(40),NAME Char(40))");
    for (const auto& [code, name] : codes) {
        const Value params[] = {code, name};
        db->Execute("Insert Into CODES(CODE,NAME) Values(?,?)", vo::db::kFailOnError, params);
    }
    return db;
}

// Returns a copy sorted by code, so callers may change the table while they walk through it.
std::map<std::string, std::string> ReadCodes(Database& db)
{
    std::map<std::string, std::string> codes;
    for (auto rs = db.Query("Select CODE,NAME From CODES"); !rs.IsEOF(); rs.MoveNext())
        codes[rs.GetText(0)] = rs.GetText(1);
    return codes;
}

// True for the root itself and its descendants. The hyphen matters: 1001-01 lies under 1001, but
// 10010 does not.
bool IsUnder(const std::string& code, const std::string& root)
{
    return code == root || code.rfind(root + "-", 0) == 0;
}

// A code table as the chart of accounts keeps it: codes and names, a code
// with children is not lowest, referenced codes cannot be deleted.
class TestCodeDlg : public CCodeListDlg {
public:
    TestCodeDlg(Database* pDb, int nMode = 0) : CCodeListDlg(900, 1000, pDb, nMode) {}

    // One scripted answer to the edit dialog; name is used only when a code is added.
    struct Edit {
        QString code;
        QString name;
    };
    // Used from the front. Once it is empty EditCode returns false, as if the user had cancelled.
    std::deque<Edit> edits;
    std::set<QString> referenced;
    // Source codes that PasteCode turns down, to test a paste in which just some rows succeed.
    std::set<QString> refusePaste;
    int nEditCalls = 0;

    using CCodeListDlg::IsLowestCode;
    // Command ids that the dialog reports as disabled.
    std::set<int> refused;

protected:
    bool IsCodeCommandEnabled(int nId) override { return refused.count(nId) == 0; }
    void InitColumns() override
    {
        List().SetColumns({QStringLiteral("代码"), QStringLiteral("名称")}, {100, 150});
    }
    // Shows the direct children of m_strCode. At the top level that is the empty text, which
    // matches codes without a parent. Rows come out in code order because ReadCodes returns a
    // sorted map.
    void FillList() override
    {
        List().clear();
        for (const auto& [code, name] : ReadCodes(*m_pDatabase)) {
            const QString c = QString::fromStdString(code);
            if (GetParentCode(c) == m_strCode)
                List().InsertRow({c, QString::fromStdString(name)});
        }
    }
    // A code is lowest when nothing in the table starts with it and a hyphen. The empty code is
    // the top level and never counts as lowest.
    bool IsLowestCode(const QString& code) override
    {
        if (code.isEmpty())
            return false;
        for (const auto& entry : ReadCodes(*m_pDatabase)) {
            if (QString::fromStdString(entry.first).startsWith(code + '-'))
                return false;
        }
        return true;
    }
    bool IsCodeReferenced(const QString& code) override { return referenced.count(code) > 0; }
    bool CodeExists(const QString& code) override
    {
        return ReadCodes(*m_pDatabase).count(code.toStdString()) > 0;
    }
    // Plays the edit dialog from the script. On success code receives the new value, by which the
    // dialog selects the row afterwards.
    bool EditCode(QString& code, bool bNew) override
    {
        ++nEditCalls;
        if (edits.empty())
            return false;
        const Edit e = edits.front();
        edits.pop_front();
        if (bNew) {
            const Value params[] = {e.code.toStdString(), e.name.toStdString()};
            m_pDatabase->Execute("Insert Into CODES(CODE,NAME) Values(?,?)", vo::db::kFailOnError, params);
        } else {
            const std::string old = code.toStdString();
            for (const auto& [c, name] : ReadCodes(*m_pDatabase)) {
                if (!IsUnder(c, old))
                    continue;
                // Keeps the part after the old code: renaming 1001-01 to 1001-09 turns 1001-01-1
                // into 1001-09 plus -1.
                const Value params[] = {e.code.toStdString() + c.substr(old.size()), c};
                m_pDatabase->Execute("Update CODES Set CODE=? Where CODE=?", vo::db::kFailOnError, params);
            }
        }
        code = e.code;
        return true;
    }
    bool CanDeleteCode(const QString& code) override { return referenced.count(code) == 0; }
    // Removes the code with its whole subtree, one row at a time from a copy of the table.
    void DeleteCode(const QString& code) override
    {
        for (const auto& entry : ReadCodes(*m_pDatabase)) {
            if (!IsUnder(entry.first, code.toStdString()))
                continue;
            const Value params[] = {entry.first};
            m_pDatabase->Execute("Delete From CODES Where CODE=?", vo::db::kFailOnError, params);
        }
    }
    // Copies a subtree from source, which may be this dialog's own database or another file.
    // Returns false without changing anything if the code is on the refusal list, the target
    // exists or the source lacks the code.
    bool PasteCode(Database& source, const QString& oldCode, QString& newCode, bool bCut) override
    {
        if (refusePaste.count(oldCode) > 0 || ReadCodes(*m_pDatabase).count(newCode.toStdString()) > 0)
            return false;
        const std::string old = oldCode.toStdString();
        // The subtree is collected before anything is deleted, since a cut within one file removes
        // the very rows that are to be inserted.
        std::vector<std::pair<std::string, std::string>> subtree;
        for (const auto& entry : ReadCodes(source)) {
            if (IsUnder(entry.first, old))
                subtree.push_back(entry);
        }
        if (subtree.empty())
            return false;
        // DeleteCode works on this dialog's database, so bCut may be true only when the source is
        // that same file.
        if (bCut)
            DeleteCode(oldCode);
        for (const auto& [c, name] : subtree) {
            // Pasting 1001 as 2002-1001 turns 1001-01-1 into 2002-1001-01-1.
            const Value params[] = {newCode.toStdString() + c.substr(old.size()), name};
            m_pDatabase->Execute("Insert Into CODES(CODE,NAME) Values(?,?)", vo::db::kFailOnError, params);
        }
        return true;
    }
};

// Has three levels under 1001 and a second top code without children, which serves as the paste
// target.
const std::vector<std::pair<std::string, std::string>> kChart = {
    {"1001", "现金"}, {"1001-01", "人民币"}, {"1001-01-1", "库存"}, {"1001-02", "外币"}, {"2002", "应付账款"},
};

class CodeListDlgTest : public ::testing::Test {
protected:
    // The directory has to exist before the year file can be created in it.
    void SetUp() override
    {
        std::filesystem::create_directories(root);
        db = MakeYearFile(File("2008.ykd"), kChart);
    }
    // A file of the account set under the data root $HOME/岚衡数据/.
    std::string File(const std::string& name) const { return (root / name).string(); }

    // The codes on view from top to bottom, taken from the first column.
    QStringList Rows(TestCodeDlg& dlg)
    {
        QStringList rows;
        for (int i = 0; i < dlg.List().GetItemCount(); ++i)
            rows << dlg.List().GetItemText(i, 0);
        return rows;
    }
    // Clears first, so that the given codes become the whole selection and do not add to an
    // earlier one.
    void Select(TestCodeDlg& dlg, const QStringList& codes)
    {
        dlg.List().clearSelection();
        dlg.List().SelectTexts(codes);
    }
    // Goes down one level; the code must be a row of the level on view.
    void Enter(TestCodeDlg& dlg, const QString& code)
    {
        Select(dlg, {code});
        dlg.Forward();
    }

    // Declared first because the members below build on its path. Destruction runs backwards, so
    // the database closes before the directory goes.
    vo::test::TempDir dir;
    vo::test::EnvGuard m_home{"HOME", dir.path().string()};
    vo::test::EnvGuard m_config{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    std::filesystem::path root = dir.path() / "岚衡数据" / "测试单位";
    std::unique_ptr<Database> db;
};

TEST_F(CodeListDlgTest, OpensAtTheLevelOfAPreselectedCodeAndWalksForwardAndBack)
{
    TestCodeDlg dlg(db.get());
    // 1001-02 is a lowest code, so the dialog opens at its parent 1001 with the code selected as a
    // row.
    dlg.m_strCode = QStringLiteral("1001-02");
    dlg.show();
    EXPECT_EQ(dlg.m_strCode, QStringLiteral("1001"));
    EXPECT_EQ(Rows(dlg), (QStringList{"1001-01", "1001-02"}));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001-02"});

    dlg.Back();
    EXPECT_TRUE(dlg.m_strCode.isEmpty());
    EXPECT_EQ(Rows(dlg), (QStringList{"1001", "2002"}));
    // Going back selects the code whose level was just left, whereas going forward selects the
    // first row.
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001"});
    EXPECT_FALSE(dlg.List().IsCommandAvailable(ID_LIST_MOVEUP));

    // Right arrow goes forward, left arrow back, as the menu items say.
    vo::test::PressKey(&dlg.List(), Qt::Key_Right);
    EXPECT_EQ(dlg.m_strCode, QStringLiteral("1001"));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001-01"});
    vo::test::PressKey(&dlg.List(), Qt::Key_Left);
    EXPECT_TRUE(dlg.m_strCode.isEmpty());
    dlg.close();
}

TEST_F(CodeListDlgTest, NewModifyAndDeleteCodesWithTheirLevels)
{
    vo::test::MessageRecorder messages(MB_RESULT_YES);
    TestCodeDlg dlg(db.get());
    dlg.show();
    Enter(dlg, QStringLiteral("1001"));

    // New keeps asking until the user stops; the last code entered is selected.
    dlg.edits = {{QStringLiteral("1001-03"), QStringLiteral("美元")},
                 {QStringLiteral("1001-04"), QStringLiteral("日元")}};
    dlg.NewCode();
    // Two entries are added, and the third call finds the script empty and ends the loop.
    EXPECT_EQ(dlg.nEditCalls, 3);
    EXPECT_EQ(Rows(dlg), (QStringList{"1001-01", "1001-02", "1001-03", "1001-04"}));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001-04"});

    // Modify renames the code with its descendants and selects it again.
    Select(dlg, {QStringLiteral("1001-01")});
    dlg.edits = {{QStringLiteral("1001-09"), QString()}};
    dlg.ModifyCode();
    auto codes = ReadCodes(*db);
    EXPECT_EQ(codes.count("1001-01"), 0u);
    // The child moves along with its parent although the script names only the parent.
    EXPECT_EQ(codes.count("1001-09-1"), 1u);
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001-09"});

    // A referenced code is skipped silently and stays selected; the others go.
    dlg.referenced = {QStringLiteral("1001-03")};
    Select(dlg, {QStringLiteral("1001-02"), QStringLiteral("1001-03"), QStringLiteral("1001-04")});
    dlg.DeleteCodes();
    // One question covers all three selected rows.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("真的要删除吗？"));
    EXPECT_EQ(Rows(dlg), (QStringList{"1001-03", "1001-09"}));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001-03"});

    // No keeps everything.
    messages.SetAnswer(MB_RESULT_NO);
    dlg.referenced.clear();
    // With the reference lifted, only the answer No can be what keeps this code.
    Select(dlg, {QStringLiteral("1001-09")});
    dlg.DeleteCodes();
    EXPECT_EQ(ReadCodes(*db).count("1001-09"), 1u);

    // Deleting the whole level goes back one level and selects the former current code.
    messages.SetAnswer(MB_RESULT_YES);
    // These are the last two children of 1001, so the level would be left empty.
    Select(dlg, {QStringLiteral("1001-03"), QStringLiteral("1001-09")});
    dlg.DeleteCodes();
    EXPECT_TRUE(dlg.m_strCode.isEmpty());
    EXPECT_EQ(Rows(dlg), (QStringList{"1001", "2002"}));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001"});
    codes = ReadCodes(*db);
    // Just 1001 and 2002 remain: the parent itself is not deleted with its children.
    EXPECT_EQ(codes.size(), 2u);
    dlg.close();
}

TEST_F(CodeListDlgTest, DeletingTheLastRowsSelectsTheRowAboveTheirPlace)
{
    vo::test::MessageRecorder messages(MB_RESULT_YES);
    TestCodeDlg dlg(db.get());
    dlg.show();
    Select(dlg, {QStringLiteral("2002")});
    dlg.DeleteCodes();
    EXPECT_EQ(Rows(dlg), QStringList{"1001"});
    // 2002 was the last row, so no row moves into its place and the one above is selected.
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001"});
    dlg.close();
}

TEST_F(CodeListDlgTest, CopiedSiblingsKeepTheirStructureUnderTheCurrentCode)
{
    TestCodeDlg dlg(db.get());
    dlg.show();
    Enter(dlg, QStringLiteral("1001"));
    Select(dlg, {QStringLiteral("1001-01"), QStringLiteral("1001-02")});
    vo::test::PressKey(&dlg.List(), Qt::Key_C, Qt::ControlModifier);
    std::string clip;
    ASSERT_TRUE(GetClipboardText(clip, 0x200));
    // The clipboard text is the verb and the database path on the first line, then one selected
    // code per line. Descendants are not listed; the paste finds them in the source.
    EXPECT_EQ(clip, "复制" + db->Path() + "\n1001-01\n1001-02\n");

    dlg.Back();
    Enter(dlg, QStringLiteral("2002"));
    dlg.PasteCodes();
    auto codes = ReadCodes(*db);
    // Only the last part of a copied code is kept and put behind the current one: 1001-01 under
    // 2002 becomes 2002-01.
    EXPECT_EQ(codes.count("2002-01"), 1u);
    EXPECT_EQ(codes.count("2002-01-1"), 1u);
    EXPECT_EQ(codes["2002-02"], "外币");
    EXPECT_EQ(codes.count("1001-01"), 1u); // a copy leaves the source
    EXPECT_EQ(dlg.SelectedCodes(), (QStringList{"2002-01", "2002-02"}));

    // At the top level the same rows become 01 and 02.
    dlg.Back();
    // A copy stays on the clipboard after its first paste, so the same codes can be pasted again
    // here.
    dlg.PasteCodes();
    codes = ReadCodes(*db);
    EXPECT_EQ(codes.count("01"), 1u);
    EXPECT_EQ(codes.count("01-1"), 1u);
    EXPECT_EQ(codes.count("02"), 1u);
    dlg.close();
}

TEST_F(CodeListDlgTest, CutMovesCodesAndRefusesAMoveIntoItsOwnDescendants)
{
    vo::test::MessageRecorder messages;
    TestCodeDlg dlg(db.get());
    dlg.show();
    Select(dlg, {QStringLiteral("1001")});
    dlg.CutCopyCodes(true);
    Enter(dlg, QStringLiteral("1001"));
    Enter(dlg, QStringLiteral("1001-02"));
    ASSERT_EQ(dlg.m_strCode, QStringLiteral("1001-02"));
    // The target would be 1001-02-1001, inside the subtree being moved, and the cut would remove
    // its own destination.
    dlg.PasteCodes();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("不能剪切：1001"));
    EXPECT_EQ(ReadCodes(*db).size(), kChart.size());

    // A proper cut moves the subtree and empties the clipboard.
    dlg.Back();
    dlg.Back();
    Select(dlg, {QStringLiteral("1001")});
    dlg.CutCopyCodes(true);
    Enter(dlg, QStringLiteral("2002"));
    dlg.PasteCodes();
    const auto codes = ReadCodes(*db);
    EXPECT_EQ(codes.count("1001"), 0u);
    // A top code has no parent part to drop, so the whole 1001 goes behind 2002.
    EXPECT_EQ(codes.count("2002-1001-01-1"), 1u);
    std::string clip;
    // Once moved, the codes no longer exist at their old place, so the clipboard must not offer
    // them a second time.
    EXPECT_FALSE(GetClipboardText(clip, 0x200));
    EXPECT_FALSE(dlg.List().IsCommandAvailable(ID_EDIT_PASTE));
    dlg.close();
}

TEST_F(CodeListDlgTest, ARowThePasteRefusesIsDroppedSilently)
{
    vo::test::MessageRecorder messages;
    TestCodeDlg dlg(db.get());
    dlg.show();
    Select(dlg, {QStringLiteral("1001"), QStringLiteral("2002")});
    dlg.CutCopyCodes(false);
    Enter(dlg, QStringLiteral("1001"));
    Enter(dlg, QStringLiteral("1001-02"));
    // Set after the copy: both codes are on the clipboard and the refusal happens during the
    // paste.
    dlg.refusePaste = {QStringLiteral("1001")};
    dlg.PasteCodes();
    EXPECT_TRUE(messages.messages.empty());
    // The refused 1001 neither stops 2002 after it nor brings up a message.
    EXPECT_EQ(Rows(dlg), QStringList{"1001-02-2002"});
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001-02-2002"});

    // A lowest code that is referenced takes no paste.
    Select(dlg, {QStringLiteral("1001-02-2002")});
    dlg.Forward();
    // 1001-02 was lowest too and took the paste above. The reference makes the difference here,
    // since children would stop the code from being lowest.
    dlg.referenced = {QStringLiteral("1001-02-2002")};
    dlg.PasteCodes();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("该项为最低级且已被引用，不能在此粘贴！"));
    dlg.close();
}

TEST_F(CodeListDlgTest, ACutFromAnotherYearFileIsPastedAsACopyFromThatFileOpenedReadOnly)
{
    vo::test::MessageRecorder messages;
    const std::string otherPath = File("2007.ykd");
    {
        // The inner block closes this handle before the file time is read, so that creating the
        // file cannot disturb the comparison.
        auto other = MakeYearFile(otherPath, {{"3003", "银行存款"}, {"3003-01", "工行"}});
    }
    const auto before = std::filesystem::last_write_time(otherPath);
    // Written by hand as a cut from the other file, in the form that CutCopyCodes produces.
    SetClipboardText("剪切" + otherPath + "\n3003\n", 0x200);

    TestCodeDlg dlg(db.get());
    dlg.show();
    dlg.PasteCodes();
    EXPECT_TRUE(messages.messages.empty());
    const auto codes = ReadCodes(*db);
    EXPECT_EQ(codes.at("3003"), "银行存款");
    EXPECT_EQ(codes.at("3003-01"), "工行");
    auto other = Database::Open(otherPath);
    // Both source rows are still there, so the cut was carried out as a copy.
    EXPECT_EQ(ReadCodes(*other).size(), 2u);
    // An unchanged write time shows that the paste wrote nothing to the other file.
    EXPECT_EQ(std::filesystem::last_write_time(otherPath), before);
    dlg.close();
}

TEST_F(CodeListDlgTest, APastedPathThatIsNoYearFileUnderTheDataRootIsRefusedAndNeverCreated)
{
    // A missing file, a text file, a database of ours without the year-file
    // header and a year file elsewhere.
    const std::string missing = File("1999.ykd");
    const std::string text = File("notes.ykd");
    {
        QFile f(QString::fromStdString(text));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("3003\n");
    }
    // Holds the requested code and lacks only SYSTAB, so the refusal cannot be due to an absent
    // code.
    const std::string bare = File("bare.ykd");
    {
        auto d = Database::Create(bare);
        d->Execute("Create Table CODES(CODE Char(40),NAME Char(40))");
        d->Execute("Insert Into CODES(CODE,NAME) Values('3003','x')");
    }
    // A year file of ours outside the data root.
    vo::test::TempDir elsewhere;
    const std::string outside = elsewhere.file("2007.ykd");
    // The returned handle is dropped at once, which leaves a closed year file that differs from a
    // usable one by its place.
    MakeYearFile(outside, {{"3003", "银行存款"}});
    TestCodeDlg dlg(db.get());
    dlg.show();
    for (const std::string& path : {missing, text, bare, outside}) {
        SCOPED_TRACE(path);
        // A new recorder for each path, so that one message means one for this paste.
        vo::test::MessageRecorder messages;
        SetClipboardText("复制" + path + "\n3003\n", 0x200);
        dlg.PasteCodes();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("打开源数据库：") + QString::fromStdString(path) +
                                                 QStringLiteral(" 失败！"));
        EXPECT_EQ(ReadCodes(*db).count("3003"), 0u);
    }
    // Opening a database by path could leave an empty file behind; the refused path must still not
    // exist.
    EXPECT_FALSE(std::filesystem::exists(missing));
    dlg.close();
}

TEST_F(CodeListDlgTest, ChoosingModeTakesOnlyLowestCodesAndGoesForwardOtherwise)
{
    TestCodeDlg dlg(db.get(), 1);
    dlg.show();
    Select(dlg, {QStringLiteral("1001")});
    // 1001 has children, so in mode 1 Return goes down a level instead of closing the dialog.
    vo::test::PressKey(&dlg.List(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_strCode, QStringLiteral("1001"));
    Select(dlg, {QStringLiteral("1001-02")});
    dlg.Open();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // After accepting, m_strCode holds the chosen code and no longer the level on view.
    EXPECT_EQ(dlg.m_strCode, QStringLiteral("1001-02"));

    // In mode 1 a preselected code that is not lowest stays the current code.
    TestCodeDlg again(db.get(), 1);
    // Compare 1001-02 in the first test, which is lowest: there the dialog opened at the parent
    // and m_strCode changed.
    again.m_strCode = QStringLiteral("1001");
    again.show();
    EXPECT_EQ(again.m_strCode, QStringLiteral("1001"));
    EXPECT_EQ(Rows(again), (QStringList{"1001-01", "1001-02"}));
    again.close();

    // Above mode 1 any code is chosen.
    TestCodeDlg any(db.get(), 2);
    any.show();
    Select(any, {QStringLiteral("1001")});
    any.Open();
    EXPECT_EQ(any.m_strCode, QStringLiteral("1001"));
    EXPECT_EQ(any.result(), QDialog::Accepted);
}

TEST_F(CodeListDlgTest, CommandsTheDialogRefusesAreIgnoredFromKeysAndMenu)
{
    vo::test::MessageRecorder messages(MB_RESULT_YES);
    TestCodeDlg dlg(db.get());
    dlg.refused = {ID_LIST_DELETE, ID_EDIT_COPY};
    dlg.show();
    Select(dlg, {QStringLiteral("2002")});
    // Puts plain text on the clipboard first, so that finding nothing under 0x200 below shows the
    // refused copy stored nothing.
    SetClipboardText("x", kClipboardText);
    vo::test::PressKey(&dlg.List(), Qt::Key_Delete);
    vo::test::PressKey(&dlg.List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(dlg.List().RunCommand(ID_LIST_DELETE)); // handled by being ignored
    EXPECT_TRUE(messages.messages.empty());
    // The recorder would have answered Yes, so a deletion that got through would show in this
    // count.
    EXPECT_EQ(ReadCodes(*db).size(), kChart.size());
    std::string clip;
    EXPECT_FALSE(GetClipboardText(clip, 0x200));

    // Modify needs exactly one row, forward one row that can be entered.
    Select(dlg, {QStringLiteral("1001"), QStringLiteral("2002")});
    EXPECT_FALSE(dlg.List().IsCommandAvailable(ID_LIST_MODIFY));
    EXPECT_FALSE(dlg.List().IsCommandAvailable(ID_LIST_MOVEDOWN));
    EXPECT_TRUE(dlg.List().IsCommandAvailable(ID_LIST_OPEN));
    dlg.close();
}

TEST_F(CodeListDlgTest, TheContextMenuOffersBackAndForwardBeforeCut)
{
    class MenuDlg : public TestCodeDlg {
    public:
        using TestCodeDlg::TestCodeDlg;
        QStringList added;

    protected:
        // Called with the dialog's own items already in the menu, so positions 5 and 6 can be read
        // here. Taking a code out before them would shift both.
        void AddMenuItems(QMenu& menu) override
        {
            added << menu.actions().at(5)->text() << menu.actions().at(6)->text();
        }
    };
    MenuDlg dlg(db.get());
    dlg.show();
    // Exactly two texts after show() mean that the menu had been built once by then.
    ASSERT_EQ(dlg.added.size(), 2);
    EXPECT_EQ(dlg.added[0], QStringLiteral("后退(&X)\t←"));
    EXPECT_EQ(dlg.added[1], QStringLiteral("前进(&I)\t→"));
    dlg.close();
}

} // namespace
