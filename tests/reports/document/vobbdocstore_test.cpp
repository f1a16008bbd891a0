#include "platform/text/gbk.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/vobbdoctemplate.h"
#include "tests/common/unwritablenames.h"
#include "tests/reports/report_fixture.h"
#include "namechange.h"
#include "ownfiles.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vo::test::BlankSheet;
using vo::test::MessageLog;
namespace msg = vo::fw::msg;
namespace fs = std::filesystem;

// The dialogs of the report document answered by the test: the passwords
// typed into dialog 835, one a dialog (a wrong one or none: cancelled), the number dialog 832
// gives and the file a save dialog gives.
struct Dialogs {
    std::vector<std::string> typed;
    std::vector<std::string> asked;
    int number = 1;
    std::string subNo, name = "利润表", file;
    Dialogs()
    {
        CVobbDocUi& ui = CVobbDoc::Ui();
        ui.askPassword = [this](const std::string& shown, const std::function<bool(std::string_view)>& check) {
            asked.push_back(shown);
            // One entry per dialog: a wrong one stands for giving up.
            if (typed.empty())
                return false;
            const std::string t = typed.front();
            typed.erase(typed.begin());
            return check(t);
        };
        ui.chooseNumber = [this](int, int& n, std::string& sub, std::string& na) {
            n = number;
            sub = subNo;
            na = name;
            return number > 0;
        };
        ui.chooseSaveFile = [this](const std::string&, const std::string&, const std::string&) { return file; };
    }
    ~Dialogs() { CVobbDoc::Ui() = CVobbDocUi{}; }
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct YearFile {
    vo::test::TempDir dir;
    std::unique_ptr<vo::db::Database> db = vo::test::MakeYearFile(dir.file("2024.ykd"));
    std::unique_ptr<CVobbDoc> Doc(int number = -1, const std::string& sub = {}, bool readOnly = false)
    {
        auto doc = std::make_unique<CVobbDoc>();
        doc->pYearDb = db.get();
        doc->nNo = number;
        doc->sSubNo = sub;
        doc->bReadOnly = readOnly;
        return doc;
    }
};

TEST(ReportStorage, AReportAndASubTableSaveToTheYearFileAndReopen)
{
    MessageLog log;
    Dialogs dialogs;
    YearFile y;
    auto doc = y.Doc();
    doc->sheet = BlankSheet(2, 2, "收入");
    doc->sheet.aCellText[3] = "";
    dialogs.number = 5;
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(doc->nNo, 5);
    EXPECT_EQ(doc->Title().toStdString(), "(5)利润表");

    // Saving without changes writes nothing: a name changed behind its back stays.
    y.db->Execute("Update bbInfo Set sNa='别的' Where nNo=5");
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(vo::test::Count(*y.db, "Select Count(*) From bbInfo Where sNa='别的'"), 1);

    auto sub = y.Doc(5, "3");
    ASSERT_TRUE(sub->OnOpenDocument(""));
    EXPECT_TRUE(sub->bSubTable);
    EXPECT_EQ(sub->nEditPart, 3);
    sub->SetCellText(1, 1, "12.5");
    sub->changeCount[3] = 1;
    ASSERT_TRUE(sub->DoFileSave());
    auto again = y.Doc(5, "3");
    ASSERT_TRUE(again->OnOpenDocument(""));
    EXPECT_EQ(GetPlainPart(again->sheet.aCellText[3], 3), "12.5");
    EXPECT_FALSE(again->IsReportModified());
}

TEST(ReportStorage, ANewReportTakesAStoredNumberOnlyAfterTheQuestionAndItsPassword)
{
    MessageLog log;
    Dialogs dialogs;
    YearFile y;
    CVobbData stored = BlankSheet(1, 1, "旧");
    stored.sNa = "旧表";
    stored.sWritePsd = "Secret1";
    ASSERT_TRUE(stored.SaveToDatabase(2, "", false, *y.db));
    CVobbData month = stored;
    month.aCellText.assign(1, "40");
    month.sTableNa = "一月";
    ASSERT_TRUE(month.SaveSubTableValues(2, "1", true, *y.db));
    ASSERT_TRUE(month.WriteCatalogRow(2, "1", *y.db));
    ASSERT_EQ(vo::test::Count(*y.db, "Select Count(*) From bbInfo6 Where nNo=2"), 1);

    auto doc = y.Doc();
    doc->sheet = BlankSheet(1, 1, "新");
    dialogs.number = 2;
    log.next = {msg::IdNo};
    EXPECT_FALSE(doc->DoFileSave());
    log.next = {msg::IdYes};
    dialogs.typed = {"secret1"}; // case counts
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(vo::test::Count(*y.db, "Select Count(*) From bbInfo Where sNa='旧表'"), 1);
    log.next = {msg::IdYes};
    dialogs.typed = {"Secret1"};
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(vo::test::Count(*y.db, "Select Count(*) From bbInfo Where sNa='利润表' And nNo=2"), 1);
    // Replaced whole: the old report's sub-table went with it.
    EXPECT_EQ(vo::test::Count(*y.db, "Select Count(*) From bbInfo6 Where nNo=2"), 0);
    EXPECT_EQ(vo::test::Count(*y.db, "Select Count(*) From bbInfo7 Where nNo=2 And sSubNo<>''"), 0);
    auto old = y.Doc(2, "1");
    ASSERT_TRUE(old->OnOpenDocument(""));
    EXPECT_EQ(GetPlainPart(old->sheet.aCellText[0], 3), "");
}

TEST(ReportStorage, SavedAsUnderItsOwnNumberAReportKeepsEverySubTable)
{
    // The parent, a sub-table copied to a new number of its own report,
    // and the same with a row inserted: no question, nothing replaced.
    struct Case {
        std::string sub, newSub;
        bool insertRow;
    };
    const Case cases[] = {{"", "", false}, {"1", "3", false}, {"1", "3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub + " " + c.newSub + (c.insertRow ? " +row" : ""));
        MessageLog log;
        Dialogs dialogs;
        YearFile y;
        CVobbData stored = BlankSheet(2, 1, "");
        stored.sNa = "月报";
        ASSERT_TRUE(stored.SaveToDatabase(2, "", false, *y.db));
        for (const char* sub : {"1", "2"}) {
            CVobbData v = stored;
            v.aCellText.assign(2, std::string(sub) + "0");
            v.sTableNa = std::string(sub) + "月";
            ASSERT_TRUE(v.SaveSubTableValues(2, sub, true, *y.db));
            ASSERT_TRUE(v.WriteCatalogRow(2, sub, *y.db));
        }

        auto doc = y.Doc(2, c.sub);
        ASSERT_TRUE(doc->OnOpenDocument(""));
        if (c.insertRow)
            doc->InsertRows(0, 1);
        dialogs.number = 2;
        dialogs.subNo = c.newSub;
        dialogs.name = "月报";
        ASSERT_TRUE(doc->SaveReport(std::string(), -1));
        EXPECT_TRUE(log.texts.empty()) << log.Last();
        EXPECT_EQ(doc->sSubNo, c.newSub);

        const int rows = c.insertRow ? 3 : 2;
        std::vector<std::pair<std::string, std::string>> kept{{"1", "10"}, {"2", "20"}};
        if (!c.newSub.empty())
            kept.emplace_back(c.newSub, "10");
        for (const auto& [sub, value] : kept) {
            CVobbData v;
            ASSERT_TRUE(v.LoadFromDatabase(2, sub, false, *y.db)) << sub;
            ASSERT_EQ(v.nRowNum, rows) << sub;
            EXPECT_EQ(GetPlainPart(v.aCellText[rows - 1], 3), value) << sub;
        }
        EXPECT_EQ(vo::test::Count(*y.db, "Select Count(*) From bbInfo7 Where nNo=2 And sSubNo='2' And sNa='2月'"),
                  1);
    }
}

TEST(ReportStorage, PasswordsAreAskedOnOpening)
{
    YearFile y;
    CVobbData stored = BlankSheet(1, 1, "x");
    stored.sNa = "密表";
    stored.sWritePsd = "W1";
    ASSERT_TRUE(stored.SaveToDatabase(1, "", false, *y.db));
    stored.sReadPsd = "R1";
    ASSERT_TRUE(stored.SaveToDatabase(2, "", false, *y.db));

    struct Case {
        int number;
        bool readOnly;
        std::vector<std::string> typed;
        std::vector<int> answers;
        bool opens, endsReadOnly;
    };
    const Case cases[] = {
        {1, false, {"W1"}, {}, true, false},
        {1, false, {"w1"}, {msg::IdYes}, true, true}, // cancelled, then read-only without a further one
        {1, false, {}, {msg::IdNo}, false, false},
        {2, false, {"x", "R1"}, {msg::IdYes}, true, true}, // the read-only password after Yes
        {2, false, {}, {msg::IdYes}, false, true},
        {2, true, {"R1"}, {}, true, true},
        {2, true, {"W1"}, {}, false, true},
        {1, true, {}, {}, true, true},
    };
    for (const Case& c : cases) {
        MessageLog log;
        log.next = c.answers;
        Dialogs dialogs;
        dialogs.typed = c.typed;
        auto doc = y.Doc(c.number, "", c.readOnly);
        EXPECT_EQ(doc->OnOpenDocument(""), c.opens) << c.number << c.readOnly << c.typed.size();
        EXPECT_EQ(doc->bReadOnly, c.endsReadOnly) << c.number << c.readOnly;
    }

    // A report file asks the password of the form it is opened in, without
    // falling back to read-only.
    MessageLog log;
    Dialogs dialogs;
    const std::string lnr = y.dir.file("密.LNR");
    ASSERT_TRUE(stored.SaveToFile(lnr));
    CVobbDoc file;
    file.bInDatabase = false;
    EXPECT_FALSE(file.OnOpenDocument(lnr));
    EXPECT_EQ(dialogs.asked, std::vector<std::string>{lnr});
    EXPECT_TRUE(log.texts.empty());
    dialogs.typed = {"R1"};
    file.bReadOnly = true;
    EXPECT_TRUE(file.OnOpenDocument(lnr));
}

TEST(ReportStorage, ASubTableFileSavesBothFilesAndEveryReportCellHoldsFourParts)
{
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    const std::string lnr = dir.file("年报.LNR");
    fs::create_directories(dir.path() / "年报");
    const std::string bsj = (dir.path() / "年报" / "1.BSJ").string();

    // A name that does not exist yet becomes a new report under it.
    CVobbDoc parent;
    parent.bInDatabase = false;
    ASSERT_TRUE(parent.OnOpenDocument(lnr));
    parent.sheet = BlankSheet(2, 2, "项目");
    parent.sheet.aCellText[3] = "\x01取数";
    ASSERT_TRUE(parent.DoFileSave());
    ASSERT_TRUE(fs::exists(lnr));

    CVobbDoc sub;
    sub.bInDatabase = false;
    ASSERT_TRUE(sub.OnOpenDocument(bsj)); // not stored yet
    EXPECT_EQ(sub.sFilePath, lnr);
    sub.SetCellText(1, 1, "88");
    ASSERT_TRUE(sub.DoFileSave());
    CVobbData values;
    ASSERT_TRUE(values.LoadFromFile(bsj, false));
    EXPECT_EQ(values.aCellText[3], "88");
    CVobbData report;
    ASSERT_TRUE(report.LoadFromFile(lnr, false));
    for (const std::string& text : report.aCellText)
        EXPECT_EQ(std::count(text.begin(), text.end(), '\x01'), 3) << text;
    EXPECT_EQ(report.aCellText[0], "项目\x01\x01\x01");
    EXPECT_EQ(report.aCellText[3], "\x01取数\x01\x01");

    CVobbDoc reopened;
    reopened.bInDatabase = false;
    ASSERT_TRUE(reopened.OnOpenDocument(bsj));
    EXPECT_EQ(GetPlainPart(reopened.sheet.aCellText[3], 3), "88");

    // A values file of another size asks first.
    CVobbData small = BlankSheet(1, 2, "5");
    const std::string other = dir.file("年报.BSJ");
    ASSERT_TRUE(small.SaveToFile(other));
    CVobbDoc odd;
    odd.bInDatabase = false;
    log.next = {msg::IdNo};
    EXPECT_FALSE(odd.OnOpenDocument(other));
    EXPECT_NE(log.Last().find(":2栏,1行\n\n该表和母表的栏、行数目不相等,打开吗?"), std::string::npos);
    log.next = {msg::IdYes};
    ASSERT_TRUE(odd.OnOpenDocument(other));
    EXPECT_EQ(GetPlainPart(odd.sheet.aCellText[1], 3), ""); // the parent shows text there

    // A sub-table without its report, and another extension.
    CVobbDoc lost;
    lost.bInDatabase = false;
    EXPECT_FALSE(lost.OnOpenDocument(dir.file("无.BSJ")));
    EXPECT_EQ(log.Last(), dir.file("无.BSJ") + "\n\n无母表文件!");
    EXPECT_FALSE(lost.OnOpenDocument(dir.file("a.txt")));
    EXPECT_EQ(log.Last(), dir.file("a.txt") + "\n\n该文件名无效!");
}

// A report file with both passwords and a new sub-table file of it opened
// read-only with the read password.
struct LockedSubTable {
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    const std::string lnr = dir.file("年报.LNR");
    const std::string bsj = dir.file("年报.BSJ");
    std::string before;
    CVobbDoc sub;
    explicit LockedSubTable(int rows)
    {
        CVobbData report = BlankSheet(rows, 1, "");
        report.sWritePsd = "W1";
        report.sReadPsd = "R1";
        EXPECT_TRUE(report.SaveToFile(lnr));
        before = ReadFile(lnr);
        sub.bInDatabase = false;
        sub.bReadOnly = true;
        dialogs.typed = {"R1"};
        EXPECT_TRUE(sub.OnOpenDocument(bsj));
        dialogs.asked.clear();
    }
};

TEST(ReportStorage, ANewSubTableFileOpensWritableButItsParentNeedsTheModifyPassword)
{
    LockedSubTable t(1);
    EXPECT_FALSE(t.sub.bReadOnly);
    t.sub.SetCellText(0, 0, "5");
    t.dialogs.typed = {"x"}; // the modify password not known
    ASSERT_TRUE(t.sub.DoFileSave());
    EXPECT_TRUE(fs::exists(t.bsj));
    EXPECT_EQ(ReadFile(t.lnr), t.before);
}

namespace {

// Every file below a folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = ReadFile(e.path().string());
    return files;
}

} // namespace

TEST(ReportStorage, ChangesOfALockedParentStayUnsavedAndCountedWithoutItsPassword)
{
    struct Case {
        const char* what;
        std::function<void(CVobbDoc&)> edit;
        bool parentChanged;
    };
    const Case cases[] = {
        {"text",
         [](CVobbDoc& d) {
             d.nEditPart = 0;
             d.sheet.nCurRow = 1;
             d.sheet.nCaretPos = 0;
             d.TypeText("标题");
         },
         true},
        {"passwords", [](CVobbDoc& d) { d.SetPasswords("", ""); }, true}, // still asks the old one
        {"width", [](CVobbDoc& d) { d.SetColumnWidthPixels(0, 90); }, true},
        {"view only",
         [](CVobbDoc& d) {
             d.sheet.nCurRow = 1;
             d.sheet.nScrFact = 150;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockedSubTable t(2);
        CVobbDoc& sub = t.sub;
        sub.TypeText("5");
        c.edit(sub);
        sub.nEditPart = 3;
        t.dialogs.typed = {"x"}; // the modify password not known
        EXPECT_EQ(sub.DoFileSave(), !c.parentChanged);
        CVobbData values;
        ASSERT_TRUE(values.LoadFromFile(t.bsj, false));
        EXPECT_EQ(values.aCellText[0], "5");
        EXPECT_EQ(ReadFile(t.lnr), t.before);
        EXPECT_EQ(sub.IsReportModified(), c.parentChanged);
        if (!c.parentChanged) {
            EXPECT_TRUE(t.dialogs.asked.empty()); // nothing of the parent to write
            EXPECT_TRUE(t.log.texts.empty()) << t.log.Last();
            continue;
        }
        EXPECT_EQ(t.log.Last(), "没有母表的修改密码，母表的修改不能存盘！");

        t.dialogs.typed = {"W1"};
        ASSERT_TRUE(sub.DoFileSave());
        EXPECT_NE(ReadFile(t.lnr), t.before);
        EXPECT_FALSE(sub.IsReportModified());
    }
}

TEST(ReportStorage, NewRowsOfALockedParentAreRefusedBeforeAnyFileIsWritten)
{
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    const std::string lnr = dir.file("年报.LNR");
    CVobbData report = BlankSheet(2, 1, "");
    report.sWritePsd = "W1";
    report.sReadPsd = "R1";
    ASSERT_TRUE(report.SaveToFile(lnr));
    fs::create_directories(dir.path() / "年报");
    ASSERT_TRUE(BlankSheet(2, 1, "9").SaveToFile((dir.path() / "年报" / "1.BSJ").string()));
    const auto before = Files(dir.path());

    CVobbDoc sub;
    sub.bInDatabase = false;
    sub.bReadOnly = true;
    dialogs.typed = {"R1"};
    ASSERT_TRUE(sub.OnOpenDocument((dir.path() / "年报" / "2.BSJ").string()));
    sub.InsertRows(0, 1);
    dialogs.typed = {"x"}; // the modify password not known
    EXPECT_FALSE(sub.DoFileSave());
    EXPECT_EQ(log.Last(), "没有母表的修改密码，插入或删除的行、栏不能存盘！");
    EXPECT_EQ(Files(dir.path()), before);
    EXPECT_EQ(sub.layoutChanges.size(), 1u);

    dialogs.typed = {"W1"};
    ASSERT_TRUE(sub.DoFileSave());
    for (const char* file : {"年报.LNR", "年报/1.BSJ", "年报/2.BSJ"}) {
        CVobbData v;
        ASSERT_TRUE(v.LoadFromFile(dir.file(file), false));
        EXPECT_EQ(v.nRowNum, 3) << file;
    }
}

TEST(ReportStorage, SavedAsOntoItsOwnLockedParentASubTableIsRefusedAsBySave)
{
    LockedSubTable t(2);
    CVobbDoc& sub = t.sub;
    sub.TypeText("5");
    sub.nEditPart = 0;
    sub.sheet.nCurRow = 1;
    sub.sheet.nCaretPos = 0;
    sub.TypeText("改");
    sub.SetPasswords("", "");
    sub.nEditPart = 3;
    // 另存为 onto the name the dialog proposes, the modify password not known.
    t.dialogs.file = t.lnr;
    t.dialogs.typed = {"x"};
    EXPECT_FALSE(sub.SaveReport(std::string(), -1));
    EXPECT_EQ(t.dialogs.asked, std::vector<std::string>{t.lnr});
    EXPECT_EQ(t.log.Last(), "没有母表的修改密码，母表的修改不能存盘！");
    EXPECT_EQ(ReadFile(t.lnr), t.before);
    CVobbData values;
    ASSERT_TRUE(values.LoadFromFile(t.bsj, false));
    EXPECT_EQ(values.aCellText[0], "5");
    EXPECT_TRUE(sub.IsReportModified());
    EXPECT_TRUE(sub.bSubTable);
    EXPECT_EQ(sub.sSubFilePath, t.bsj);

    // With the password the parent takes the edits, as a save gives them.
    t.dialogs.typed = {"W1"};
    ASSERT_TRUE(sub.SaveReport(std::string(), -1));
    EXPECT_FALSE(sub.IsReportModified());
    CVobbData parent;
    ASSERT_TRUE(parent.LoadFromFile(t.lnr, false));
    EXPECT_EQ(GetPlainPart(parent.aCellText[1], 0), "改");
    EXPECT_EQ(parent.sWritePsd, "");
}

TEST(ReportStorage, SavedAsOverAProtectedReportFileItsModifyPasswordIsAskedFirst)
{
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    const std::string other = dir.file("季报.LNR");
    const std::string open = dir.file("月报.LNR");
    CVobbData protectedReport = BlankSheet(1, 1, "季");
    protectedReport.sWritePsd = "W2";
    protectedReport.sReadPsd = "R2";
    ASSERT_TRUE(protectedReport.SaveToFile(other));
    const std::string before = ReadFile(other);

    // A new report, a report of its own file, and a sub-table file whose
    // parent it opened read-only: none replaces the file without its password.
    const std::function<void(CVobbDoc&)> makers[] = {
        [](CVobbDoc& d) { d.sheet = BlankSheet(2, 2, "新"); },
        [&](CVobbDoc& d) {
            ASSERT_TRUE(BlankSheet(2, 2, "月").SaveToFile(open));
            ASSERT_TRUE(d.OnOpenDocument(open));
        },
        [&](CVobbDoc& d) {
            CVobbData locked = BlankSheet(2, 2, "月");
            locked.sWritePsd = "W1";
            ASSERT_TRUE(locked.SaveToFile(open));
            d.bReadOnly = true;
            ASSERT_TRUE(d.OnOpenDocument(dir.file("月报.BSJ")));
            ASSERT_TRUE(d.bParentLocked);
        },
    };
    for (std::size_t i = 0; i < std::size(makers); ++i) {
        SCOPED_TRACE(i);
        CVobbDoc doc;
        doc.bInDatabase = false;
        makers[i](doc);
        doc.TypeText("7");
        const std::string path = doc.sFilePath;
        dialogs.file = other;
        dialogs.asked.clear();
        dialogs.typed = {"R2"}; // the read password is not the modify one
        EXPECT_FALSE(doc.SaveReport(std::string(), -1));
        EXPECT_EQ(dialogs.asked, std::vector<std::string>{other});
        EXPECT_EQ(ReadFile(other), before);
        EXPECT_EQ(doc.sFilePath, path);
        EXPECT_TRUE(doc.IsReportModified());

        dialogs.typed = {"W2"};
        ASSERT_TRUE(doc.SaveReport(std::string(), -1));
        EXPECT_EQ(doc.sFilePath, other);
        CVobbData replaced;
        ASSERT_TRUE(replaced.LoadFromFile(other, false));
        EXPECT_EQ(replaced.nRowNum, 2);
        ASSERT_TRUE(protectedReport.SaveToFile(other));
    }

    // A file without a modify password is replaced without a question; a
    // name that is no report file's is refused before anything is written.
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.sheet = BlankSheet(1, 1, "新");
    dialogs.asked.clear();
    const std::string values = dir.file("季报.BSJ");
    ASSERT_TRUE(BlankSheet(1, 1, "9").SaveToFile(values));
    dialogs.file = values;
    EXPECT_FALSE(doc.SaveReport(std::string(), -1));
    EXPECT_EQ(log.Last(), values + "\n\n该文件名无效!");
    CVobbData kept;
    ASSERT_TRUE(kept.LoadFromFile(values, false));
    EXPECT_EQ(kept.aCellText[0], "9");
    dialogs.file = dir.file("年报.LNR");
    ASSERT_TRUE(BlankSheet(1, 1, "").SaveToFile(dialogs.file));
    EXPECT_TRUE(doc.SaveReport(std::string(), -1));
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST(ReportStorage, SavedAsOverAReportFileWhosePasswordsCannotBeReadNothingIsWritten)
{
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    // A folder every user writes in, as a shared one.
    ::chmod(dir.path().c_str(), 0777);
    CVobbData locked = BlankSheet(1, 1, "季");
    locked.sWritePsd = "W1";
    const std::string privateFile = dir.file("季报.LNR"), cutFile = dir.file("断报.LNR");
    ASSERT_TRUE(locked.SaveToFile(privateFile));
    const std::string whole = ReadFile(privateFile);
    // A report file that breaks off inside its modify password, after the
    // magic text (one length byte and ten letters).
    const std::string cut = whole.substr(0, 13);
    std::ofstream(cutFile, std::ios::binary) << cut;
    // Another user's report, his alone (for a test not run as root, a file
    // of this user's own that nobody may read).
    ::chmod(privateFile.c_str(), ::geteuid() == 0 ? 0600 : 0000);
    for (const auto& [file, bytes] : {std::pair{privateFile, whole}, std::pair{cutFile, cut}}) {
        SCOPED_TRACE(file);
        log.texts.clear();
        {
            vo::test::AsOrdinaryUser user;
            CVobbDoc doc;
            doc.bInDatabase = false;
            doc.sheet = BlankSheet(2, 2, "新");
            dialogs.file = file;
            EXPECT_FALSE(doc.SaveReport(std::string(), -1));
            EXPECT_EQ(log.Last(), file + "\n\n无法读取该报表文件，不能核对它的修改密码，未存盘！");
            EXPECT_TRUE(dialogs.asked.empty());
            EXPECT_TRUE(doc.sFilePath.empty());
        }
        ::chmod(privateFile.c_str(), 0600);
        EXPECT_EQ(ReadFile(file), bytes);
        EXPECT_EQ(vo::test::FileNames(dir.path()), (std::vector<std::string>{"季报.LNR", "断报.LNR"}));
        ::chmod(privateFile.c_str(), ::geteuid() == 0 ? 0600 : 0000);
    }
}

TEST(ReportStorage, AReportSavedOverAFileThatTookAModifyPasswordAsksIt)
{
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    const std::string lnr = dir.file("年报.LNR");
    CVobbDoc doc;
    doc.bInDatabase = false;
    ASSERT_TRUE(doc.OnOpenDocument(lnr)); // not there yet: a new report
    doc.sheet = BlankSheet(1, 1, "新");
    // Meanwhile another window stored a report with a password under that name.
    CVobbData other = BlankSheet(1, 1, "他");
    other.sWritePsd = "W3";
    ASSERT_TRUE(other.SaveToFile(lnr));
    const std::string before = ReadFile(lnr);
    dialogs.typed = {"x"};
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(dialogs.asked, std::vector<std::string>{lnr});
    EXPECT_EQ(ReadFile(lnr), before);
    dialogs.typed = {"W3"};
    ASSERT_TRUE(doc.DoFileSave());
    // Its own file from then on saves without a question.
    dialogs.asked.clear();
    doc.TypeText("再");
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST(ReportStorage, AReportSavedUnderItsOwnNumberAsksAModifyPasswordStoredMeanwhile)
{
    // 保存 of a typed change, and 另存为 under its own number with a row
    // inserted (the sub-tables adjusted too) and a new name.
    for (const bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs ? "另存为" : "保存");
        MessageLog log;
        Dialogs dialogs;
        YearFile y;
        CVobbData stored = BlankSheet(1, 1, "旧");
        stored.sNa = "月报";
        ASSERT_TRUE(stored.SaveToDatabase(4, "", false, *y.db));
        const auto saved = [&y] {
            CVobbData v;
            EXPECT_TRUE(v.LoadFromDatabase(4, "", false, *y.db));
            return v;
        };
        auto doc = y.Doc(4);
        ASSERT_TRUE(doc->OnOpenDocument(""));
        doc->SetCellText(0, 0, "新");
        doc->changeCount[0] = 1;
        if (saveAs)
            doc->InsertRows(0, 1);
        // Meanwhile another window gave the report a modify password.
        auto other = y.Doc(4);
        ASSERT_TRUE(other->OnOpenDocument(""));
        ASSERT_TRUE(other->SetPasswords("R4", "W4"));
        ASSERT_TRUE(other->DoFileSave());
        const auto save = [&] { return saveAs ? doc->SaveReport(std::string(), -1) : doc->DoFileSave(); };
        dialogs.number = 4;
        dialogs.typed = {"w4"};
        EXPECT_FALSE(save());
        EXPECT_EQ(dialogs.asked, std::vector<std::string>{"月报"});
        EXPECT_EQ(GetPlainPart(saved().aCellText[0], 0), "旧");
        EXPECT_EQ(saved().nRowNum, 1);
        EXPECT_TRUE(doc->IsReportModified());
        EXPECT_EQ(doc->sheet.sNa, "月报");

        dialogs.typed = {"W4"};
        ASSERT_TRUE(save());
        EXPECT_EQ(GetPlainPart(saved().aCellText[saveAs ? 1 : 0], 0), "新");
        EXPECT_EQ(saved().sNa, saveAs ? "利润表" : "月报");
        // The other window's passwords stay, and are not asked again.
        EXPECT_EQ(saved().sWritePsd, "W4");
        EXPECT_EQ(saved().sReadPsd, "R4");
        dialogs.asked.clear();
        doc->SetCellText(0, 0, "再");
        doc->changeCount[0] = 1;
        ASSERT_TRUE(doc->DoFileSave());
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_EQ(GetPlainPart(saved().aCellText[0], 0), "再");
    }
}

TEST(ReportStorage, ASaveCutOffBetweenItsFilesOpensAllOldOrAllNew)
{
    // Stopped once every file is written (-1) or after 1, 2 or all 3 were
    // put in place: the next open finds the old layout or finishes the new.
    for (const int stop : {-1, 1, 2, 3}) {
        SCOPED_TRACE(stop);
        MessageLog log;
        vo::test::TempDir dir;
        const std::string lnr = dir.file("年报.LNR");
        ASSERT_TRUE(BlankSheet(2, 1, "").SaveToFile(lnr));
        fs::create_directories(dir.path() / "年报");
        const std::string own = (dir.path() / "年报" / "1.BSJ").string();
        const std::string other = (dir.path() / "年报" / "2.BSJ").string();
        ASSERT_TRUE(BlankSheet(2, 1, "1").SaveToFile(own));
        ASSERT_TRUE(BlankSheet(2, 1, "2").SaveToFile(other));
        // What a write a kill cut off short leaves.
        std::ofstream(lnr + ".part-0123456789abcdef") << "x";

        CVobbDoc sub;
        sub.bInDatabase = false;
        ASSERT_TRUE(sub.OnOpenDocument(own));
        EXPECT_FALSE(fs::exists(lnr + ".part-0123456789abcdef"));
        sub.InsertRows(0, 1);
        sub.SetCellText(0, 0, "7");
        CVobbDoc::Ui().stopFileSave = [stop](int placed) { return placed == stop; };
        EXPECT_FALSE(sub.DoFileSave());
        CVobbDoc::Ui().stopFileSave = nullptr;

        CVobbDoc again;
        again.bInDatabase = false;
        ASSERT_TRUE(again.OnOpenDocument(own));
        EXPECT_TRUE(log.texts.empty()) << log.Last(); // no size question
        const int rows = stop < 0 ? 2 : 3;
        EXPECT_EQ(again.sheet.nRowNum, rows);
        EXPECT_EQ(GetPlainPart(again.sheet.aCellText[0], 3), stop < 0 ? "1" : "7");
        CVobbData v;
        ASSERT_TRUE(v.LoadFromFile(other, false));
        EXPECT_EQ(v.nRowNum, rows);
        for (const auto& [name, bytes] : Files(dir.path()))
            EXPECT_TRUE(name.find(".part-") == std::string::npos && name.find(".saving") == std::string::npos)
                << name;
    }
}

TEST(ReportStorage, ACutOffSaveListTouchesNothingOutsideTheReportsFolder)
{
    MessageLog log;
    vo::test::TempDir dir;
    const fs::path folder = dir.path() / "r";
    const fs::path out = dir.path() / "外";
    fs::create_directories(folder);
    fs::create_directories(out);
    const std::string lnr = (folder / "年报.LNR").string();
    ASSERT_TRUE(BlankSheet(1, 1, "").SaveToFile(lnr));
    for (const char* name : {"1.BSJ", "2.BSJ"}) {
        ASSERT_TRUE(BlankSheet(1, 1, "旧").SaveToFile((out / name).string()));
        std::ofstream((out / name).string() + ".part-0123456789abcdef", std::ios::binary) << "新";
    }
    // Reached through a linked sub-folder, and through a linked file.
    fs::create_directory_symlink(out, folder / "链");
    fs::create_symlink(out / "2.BSJ", folder / "2.BSJ");
    const std::string real = fs::canonical(out).string();
    const std::string staged1 = real + "/1.BSJ.part-0123456789abcdef";
    const std::string staged2 = real + "/2.BSJ.part-0123456789abcdef";
    const std::string linked1 = (folder / "链" / "1.BSJ").string();
    const std::string linked2 = (folder / "2.BSJ").string();
    const std::string lists[] = {
        "made\n" + staged1 + "\n" + linked1 + "\n",
        "made\n" + staged2 + "\n" + linked2 + "\n",
        "pending\n" + linked1 + "\n" + linked2 + "\n",
    };
    const auto before = Files(out);
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        std::ofstream(lnr + ".saving", std::ios::binary) << list;
        CVobbDoc doc;
        doc.bInDatabase = false;
        ASSERT_TRUE(doc.OnOpenDocument(lnr));
        EXPECT_EQ(Files(out), before);
    }
}

TEST(ReportStorage, ANameMadeALinkToAProtectedReportWhileSavingLeavesThatReport)
{
    // 另存为 over an older report, 保存 of a report file, of a sub-table
    // (with its parent) and of a report whose new row goes into its 30
    // sub-tables: by the time a file is put in place, its name (each name
    // judged when the save began) or the name its staged file was written
    // under leads to the user's own protected report in another folder.
    vo::test::TempDir dir, elsewhere;
    CVobbData protectedReport = BlankSheet(1, 1, "年");
    protectedReport.sWritePsd = "W1";
    ASSERT_TRUE(protectedReport.SaveToFile(elsewhere.file("年报.LNR")));
    const vo::test::VictimFile victim(elsewhere.path(), "年报.LNR", ReadFile(elsewhere.file("年报.LNR")));
    const std::string lnr = dir.file("月报.LNR");
    const auto fresh = [&] {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        ASSERT_TRUE(BlankSheet(2, 2, "月").SaveToFile(lnr));
    };
    // What the user opened and typed, the save, and which placement's staged
    // file is swapped (the lists of a save of several files come first).
    struct Case {
        std::function<void(CVobbDoc&, Dialogs&)> open;
        std::function<bool(CVobbDoc&)> save;
        int at;
    };
    const Case cases[] = {
        {[&](CVobbDoc& d, Dialogs& dialogs) {
             fresh();
             d.sheet = BlankSheet(2, 2, "新");
             dialogs.file = lnr;
         },
         [](CVobbDoc& d) { return d.SaveReport(std::string(), -1); }, 1},
        {[&](CVobbDoc& d, Dialogs&) {
             fresh();
             ASSERT_TRUE(d.OnOpenDocument(lnr));
             d.TypeText("7");
         },
         [](CVobbDoc& d) { return d.DoFileSave(); }, 1},
        {[&](CVobbDoc& d, Dialogs&) {
             fresh();
             ASSERT_TRUE(d.OnOpenDocument(dir.file("月报/1.BSJ")));
             d.InsertRows(0, 1); // the parent changes too
             d.SetCellText(0, 0, "7");
         },
         [](CVobbDoc& d) { return d.DoFileSave(); }, 3},
        {[&](CVobbDoc& d, Dialogs&) {
             fresh();
             fs::create_directories(dir.path() / "月报");
             for (int i = 1; i <= 30; ++i)
                 ASSERT_TRUE(BlankSheet(2, 2, std::to_string(i))
                                 .SaveToFile(dir.file("月报/" + std::to_string(i) + ".BSJ")));
             ASSERT_TRUE(d.OnOpenDocument(lnr));
             d.InsertRows(0, 1);
         },
         [](CVobbDoc& d) { return d.DoFileSave(); }, 2 + 16},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (const vo::test::SwapAtPlacement how : vo::test::kEverySwap) {
            SCOPED_TRACE(std::to_string(i) + " " + vo::test::SwapName(how));
            MessageLog log;
            Dialogs dialogs;
            CVobbDoc doc;
            doc.bInDatabase = false;
            cases[i].open(doc, dialogs);
            const auto before = Files(dir.path());
            EXPECT_GE(vo::test::WhileSwapped(
                          how, victim.Path(), [&] { EXPECT_FALSE(cases[i].save(doc)); }, cases[i].at),
                      1);
            EXPECT_EQ(log.Last(), "保存文档失败。");
            EXPECT_TRUE(dialogs.asked.empty());
            EXPECT_TRUE(victim.Unchanged());
            if (how == vo::test::SwapAtPlacement::Target)
                continue;
            // The files put in place before the swapped one hold the new
            // layout (the next open puts the rest in place); the others,
            // the swapped one's target among them, are as they were.
            int placed = 0;
            for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
                const std::string name = e.path().lexically_relative(dir.path()).string();
                if (!e.is_regular_file() || e.is_symlink() || name.find(".part-") != std::string::npos ||
                    name.ends_with(".saving"))
                    continue;
                ASSERT_TRUE(before.count(name)) << name;
                if (ReadFile(e.path().string()) != before.at(name))
                    ++placed;
            }
            EXPECT_EQ(placed, i == 3 ? 15 : 0);
        }
}

// Two protected reports: the one chosen for 另存为 (modify password W1,
// which the user knows) and another (W2) its name may be made a link to.
struct TwoProtectedReports {
    explicit TwoProtectedReports(const vo::test::TempDir& dir)
        : chosen(dir.file("季报.LNR")), victim(dir.file("年报.LNR"))
    {
        for (const auto& [path, password] : {std::pair{chosen, "W1"}, std::pair{victim, "W2"}}) {
            CVobbData report = BlankSheet(1, 1, "旧");
            report.sWritePsd = password;
            EXPECT_TRUE(report.SaveToFile(path));
        }
        before = ReadFile(victim);
    }
    void MakeChosenALinkToVictim() const
    {
        fs::remove(chosen);
        fs::create_symlink(victim, chosen);
    }
    std::string chosen, victim, before;
};

TEST(ReportStorage, ANameMadeALinkWhileItsPasswordIsAskedReplacesNothing)
{
    // 另存为 over a protected report whose password the user knows; while
    // he types it, the name is made a link to another protected report.
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    const TwoProtectedReports f(dir);
    const std::string &chosen = f.chosen, &victim = f.victim, &before = f.before;
    CVobbDocUi& ui = CVobbDoc::Ui();
    ui.askPassword = [&](const std::string&, const std::function<bool(std::string_view)>& check) {
        f.MakeChosenALinkToVictim();
        return check("W1");
    };
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.sheet = BlankSheet(2, 2, "新");
    dialogs.file = chosen;
    EXPECT_FALSE(doc.SaveReport(std::string(), -1));
    EXPECT_EQ(log.Last(), "保存文档失败。");
    EXPECT_EQ(ReadFile(victim), before);
}

TEST(ReportStorage, ANameMadeALinkAfterItsPasswordWasJudgedReplacesNothing)
{
    // As above, the name made a link once the save has judged it and before
    // the file is written: what it is written beside is what was judged.
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    const TwoProtectedReports f(dir);
    CVobbDocUi& ui = CVobbDoc::Ui();
    ui.askPassword = [](const std::string&, const std::function<bool(std::string_view)>& check) {
        return check("W1");
    };
    ui.stopFileSave = [&](int placed) {
        if (placed == -2)
            f.MakeChosenALinkToVictim();
        return false;
    };
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.sheet = BlankSheet(2, 2, "新");
    dialogs.file = f.chosen;
    EXPECT_FALSE(doc.SaveReport(std::string(), -1));
    ui.stopFileSave = nullptr;
    EXPECT_EQ(log.Last(), "保存文档失败。");
    EXPECT_EQ(ReadFile(f.victim), f.before);
    for (const auto& [name, bytes] : Files(dir.path()))
        EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
}

// A report's name that leads to a file the program keeps for itself: chosen
// for 另存为 (a link "x.LNR" to the open year file, or any such file of an
// account set), or made a link to the open year file once a report or a
// sub-table was opened, before 保存. Each save is refused saying what the
// file is, whatever its name ends in, and nothing is written.
TEST(ReportStorage, AReportIsNeverSavedOverAFileTheProgramKeepsForItself)
{
    MessageLog log;
    Dialogs dialogs;
    YearFile y;
    const vo::test::OwnFiles own(y.dir.path() / "账套", ".LNR");
    const std::string year = y.db->Path(), yearBytes = ReadFile(year);
    const std::string lnr = y.dir.file("x.LNR"), bsj = y.dir.file("x/1.BSJ");
    fs::create_directories(y.dir.path() / "x");
    const auto linkToYear = [&](const std::string& name, bool hard) {
        fs::remove(name);
        if (hard)
            fs::create_hard_link(year, name);
        else
            fs::create_symlink(year, name);
    };
    const auto report = [&](CVobbDoc& d) {
        fs::remove(lnr);
        ASSERT_TRUE(BlankSheet(2, 2, "x").SaveToFile(lnr));
        ASSERT_TRUE(d.OnOpenDocument(lnr));
        d.TypeText("7");
    };
    const auto subTable = [&](CVobbDoc& d) {
        fs::remove(lnr);
        fs::remove(bsj);
        fs::remove(lnr + ".saving");
        ASSERT_TRUE(BlankSheet(2, 2, "x").SaveToFile(lnr));
        ASSERT_TRUE(d.OnOpenDocument(bsj));
        d.SetCellText(0, 0, "7");
    };
    struct Case {
        std::string what;
        std::function<void(CVobbDoc&)> open; // then 保存; none: 另存为 of a new report
        std::string linked;                  // made a link to the year file once opened
        bool hard;
        std::string target; // the name refused
    };
    std::vector<Case> cases = {
        {"另存为", nullptr, lnr, false, lnr},
        {"另存为", nullptr, lnr, true, lnr},
        {"保存", report, lnr, false, lnr},
        {"保存", report, lnr, true, lnr},
        {"保存 of a sub-table", subTable, lnr, false, lnr},
        {"保存 of a sub-table", subTable, lnr, true, lnr},
        {"保存 of a sub-table", subTable, bsj, true, bsj},
        // The list of a save of several files, beside the report.
        {"保存 of a sub-table", subTable, lnr + ".saving", false, lnr + ".saving"},
    };
    for (const std::string& t : own.Targets())
        cases.push_back({"另存为", nullptr, "", false, t});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " " + c.target + (c.hard ? " (hard link)" : ""));
        CVobbDoc doc;
        doc.bInDatabase = false;
        if (c.open) {
            c.open(doc);
        } else {
            doc.sheet = BlankSheet(2, 2, "新");
            dialogs.file = c.target;
        }
        if (!c.linked.empty())
            linkToYear(c.linked, c.hard);
        const auto before = Files(y.dir.path());
        log.texts.clear();
        EXPECT_FALSE(c.open ? doc.DoFileSave() : doc.SaveReport(std::string(), -1));
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(log.Last(), c.target)) << log.Last();
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_TRUE(Files(y.dir.path()) == before);
        EXPECT_TRUE(ReadFile(year) == yearBytes);
        EXPECT_TRUE(own.Unchanged());
        if (!c.linked.empty()) {
            EXPECT_EQ(fs::is_symlink(c.linked), !c.hard);
            EXPECT_TRUE(fs::equivalent(c.linked, year));
        }
    }
}

// A name holding bytes that are no UTF-8, or the U+FFFD the save dialog
// shows them as, would save another file than the one named: 另存为 and
// 另存为文本 refuse it saying so and write nothing, a file of those bytes
// included; a Chinese name of text is saved.
TEST(ReportStorage, ANameHoldingBytesThatAreNoTextIsRefusedByTheSaveAndItsText)
{
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    std::ofstream(dir.file("\xFF\xFE\x80名.LNR")) << "an older file";
    const auto before = Files(dir.path());
    for (const std::string ext : {".LNR", ".TXT"})
        for (const std::string& name :
             {dir.file("\xFF\xFE\x80名" + ext), dir.file("\uFFFD\uFFFD\uFFFD名" + ext)}) {
            SCOPED_TRACE(name);
            CVobbDoc doc;
            doc.bInDatabase = false;
            doc.sheet = BlankSheet(2, 2, "新");
            dialogs.file = name;
            log.texts.clear();
            EXPECT_FALSE(ext == ".TXT" ? doc.SaveAsText() : doc.SaveReport(std::string(), -1));
            EXPECT_EQ(log.texts, std::vector<QString>{QString::fromStdString(
                                     "文件名“" + dir.file("\uFFFD\uFFFD\uFFFD名" + ext) +
                                     "”含有不是文字的字节，不能写入！")});
            EXPECT_TRUE(Files(dir.path()) == before);
        }
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.sheet = BlankSheet(2, 2, "新");
    dialogs.file = dir.file("名.LNR");
    EXPECT_TRUE(doc.SaveReport(std::string(), -1));
    EXPECT_TRUE(fs::is_regular_file(dialogs.file));
}

// A report file named where no file of its own can be: a pipe, a socket, a
// device, a looping link or a link to itself, "x.LNR/" (new or a file), a
// name too long for the system (the whole path or one part of it), a name
// in a folder that is not there, and the open year file. Through 另存为 and
// through 保存 of a new report switched to files, each is refused saying
// why, before any modify password, and nothing is written.
TEST(ReportStorage, AReportFileNameThatCanBeNoFileIsRefusedSayingWhy)
{
    MessageLog log;
    Dialogs dialogs;
    YearFile y;
    const vo::test::UnwritableNames names(y.dir.path() / "nodes", ".LNR");
    std::vector<vo::test::UnwritableNames::Case> cases;
    for (const auto& c : names.Cases())
        if (!c.name.empty()) // an empty name is the save dialog cancelled
            cases.push_back(c);
    const std::string missing = y.dir.file("无此");
    cases.push_back({missing + "/月报.LNR", "“" + missing + "”不存在！"});
    const std::string longPart = y.dir.file(std::string(258, 'a') + ".LNR");
    cases.push_back({longPart, "文件名“" + longPart + "”太长，系统不能建立此文件！"});
    const std::string year = y.db->Path(), yearBytes = ReadFile(year);
    cases.push_back({year, "“" + year + "”是年度文件，不能覆盖！"});
    const auto before = vo::test::FileNames(y.dir.path());
    for (const int command : {CVobbDoc::kCmdSaveAs, CVobbDoc::kCmdSave})
        for (const auto& c : cases) {
            SCOPED_TRACE((command == CVobbDoc::kCmdSave ? "保存 " : "另存为 ") + c.name.substr(0, 200));
            auto doc = y.Doc();
            ASSERT_TRUE(doc->OnNewDocument());
            doc->sheet = BlankSheet(3, 2, "12");
            ASSERT_TRUE(doc->RunCommand(CVobbDoc::kCmdFileForm));
            dialogs.file = c.name;
            log.texts.clear();
            ASSERT_TRUE(doc->RunCommand(command));
            ASSERT_EQ(log.texts.size(), 1u);
            EXPECT_EQ(log.Last(), c.told);
            EXPECT_TRUE(dialogs.asked.empty());
            EXPECT_TRUE(doc->sFilePath.empty());
            EXPECT_TRUE(doc->IsReportModified());
            EXPECT_TRUE(names.Unchanged());
            EXPECT_EQ(vo::test::FileNames(y.dir.path()), before);
            EXPECT_TRUE(ReadFile(year) == yearBytes);
        }
}

// A sub-table file whose name became a pipe or a looping link after it was
// opened: 保存 says so and writes neither file.
TEST(ReportStorage, ASubTableFileNameThatBecameNoFileIsRefusedSayingWhy)
{
    MessageLog log;
    vo::test::TempDir dir;
    const std::string lnr = dir.file("x.LNR"), bsj = dir.file("x.BSJ");
    ASSERT_TRUE(BlankSheet(2, 2, "").SaveToFile(lnr));
    const std::string report = ReadFile(lnr);
    const std::pair<std::function<void()>, std::string> laid[] = {
        {[&] { ASSERT_EQ(::mkfifo(bsj.c_str(), 0600), 0); }, "是管道名，不是文件名！"},
        {[&] { fs::create_symlink("x.BSJ", bsj); }, "是循环的符号链接，不是文件名！"},
    };
    for (const auto& [lay, told] : laid) {
        SCOPED_TRACE(told);
        fs::remove(bsj);
        CVobbDoc doc;
        doc.bInDatabase = false;
        ASSERT_TRUE(doc.OnOpenDocument(bsj));
        doc.TypeText("7");
        lay();
        const auto before = vo::test::FileNames(dir.path());
        log.texts.clear();
        EXPECT_FALSE(doc.DoFileSave());
        EXPECT_EQ(log.texts.size(), 1u);
        EXPECT_EQ(log.Last(), "“" + bsj + "”" + told);
        EXPECT_EQ(vo::test::FileNames(dir.path()), before);
        EXPECT_EQ(ReadFile(lnr), report);
        EXPECT_TRUE(doc.IsReportModified());
    }
}

// Figures typed into column B of a new 3 x 2 report of the year file, as
// its texts (母表正文), fetch formulas (取数公式) or audit formulas (审核公式),
// then 表保存格式：文件 and 另存为 a new report file: the window still shows
// them in the part they were typed into, the file holds them there, the
// report opened again shows them in that part, and the text file holds the
// texts (a formula is no text of the report).
TEST(ReportStorage, FiguresTypedIntoANewReportStayInTheirPartThroughSaveAsAFile)
{
    MessageLog log;
    Dialogs dialogs;
    YearFile y;
    const std::vector<std::string> figures = {"100", "250.5", "-3"};
    for (const int part : {0, 1, 2}) {
        SCOPED_TRACE(part);
        auto doc = y.Doc();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->InsertRows(0, 3);
        doc->InsertColumns(0, 2);
        doc->nEditPart = part;
        for (int r = 0; r < 3; ++r) {
            doc->sheet.nCurCol = 1;
            doc->sheet.nCurRow = r;
            doc->sheet.nCaretPos = 0;
            doc->TypeText(figures[static_cast<std::size_t>(r)]);
        }
        ASSERT_TRUE(doc->RunCommand(CVobbDoc::kCmdFileForm));
        dialogs.file = y.dir.file("月报" + std::to_string(part) + ".LNR");
        log.texts.clear();
        ASSERT_TRUE(doc->RunCommand(CVobbDoc::kCmdSaveAs));
        EXPECT_TRUE(log.texts.empty()) << log.Last();
        EXPECT_EQ(doc->sFilePath, dialogs.file);
        EXPECT_FALSE(doc->IsReportModified());
        EXPECT_EQ(doc->nEditPart, part);
        CVobbDoc again;
        again.bInDatabase = false;
        ASSERT_TRUE(again.OnOpenDocument(dialogs.file));
        EXPECT_EQ(again.nEditPart, 0);
        again.nEditPart = part;
        for (int r = 0; r < 3; ++r) {
            const std::string& typed = figures[static_cast<std::size_t>(r)];
            EXPECT_EQ(doc->GetCellShownText(1, r, false, false), typed) << r;
            EXPECT_EQ(GetPlainPart(again.sheet.aCellText[static_cast<std::size_t>(r * 2 + 1)], part), typed)
                << r;
            EXPECT_EQ(again.GetCellShownText(1, r, false, false), typed) << r;
        }
        const std::string text = y.dir.file("月报" + std::to_string(part) + ".TXT");
        ASSERT_TRUE(again.WriteTextFile(text));
        EXPECT_EQ(ReadFile(text), part == 0 ? "\t100\r\n\t250.5\r\n\t-3\r\n" : "\t\r\n\t\r\n\t\r\n");
    }
}

TEST(ReportStorage, ASaveCutOffInFoldersItMadeLeavesNoFolderAfterTheNextOpen)
{
    // A sub-table named in folders not made yet (资金/2024/02.BSJ): the save
    // makes both, and is cut off before its file is put in place.
    MessageLog log;
    vo::test::TempDir dir;
    const std::string lnr = dir.file("资金.LNR");
    ASSERT_TRUE(BlankSheet(2, 1, "").SaveToFile(lnr));
    const std::string sub = (dir.path() / "资金" / "2024" / "02.BSJ").string();
    const auto cutOffSave = [&sub] {
        CVobbDoc doc;
        doc.bInDatabase = false;
        ASSERT_TRUE(doc.OnOpenDocument(sub));
        doc.SetCellText(0, 0, "7");
        CVobbDoc::Ui().stopFileSave = [](int placed) { return placed == -1; };
        EXPECT_FALSE(doc.DoFileSave());
        CVobbDoc::Ui().stopFileSave = nullptr;
    };
    cutOffSave();
    EXPECT_TRUE(fs::is_directory(dir.path() / "资金" / "2024"));
    // A folder the user made meanwhile with a file of his own stays.
    fs::create_directory(dir.path() / "资金" / "mine");
    std::ofstream((dir.path() / "资金" / "mine" / "note.txt").string()) << "x";
    CVobbDoc again;
    again.bInDatabase = false;
    ASSERT_TRUE(again.OnOpenDocument(lnr));
    EXPECT_EQ(vo::test::FileNames(dir.path()), (std::vector<std::string>{"资金", "资金.LNR"}));
    EXPECT_EQ(vo::test::FileNames(dir.path() / "资金"), std::vector<std::string>{"mine"});

    // Cut off with nothing of its own in them: both go.
    fs::remove_all(dir.path() / "资金");
    cutOffSave();
    CVobbDoc third;
    third.bInDatabase = false;
    ASSERT_TRUE(third.OnOpenDocument(lnr));
    EXPECT_EQ(vo::test::FileNames(dir.path()), std::vector<std::string>{"资金.LNR"});
    EXPECT_TRUE(log.texts.empty()) << log.Last();
}

TEST(ReportStorage, AFailedReportFileLeavesTheSubTableFileAsItWas)
{
    MessageLog log;
    vo::test::TempDir dir;
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.bSubTable = true;
    doc.sheet = BlankSheet(1, 1, "\x01\x01\x01" "7");
    doc.sFilePath = dir.file("坏.LNR");
    fs::create_directories(doc.sFilePath); // a folder where the file should go
    doc.sSubFilePath = dir.file("坏.BSJ");
    CVobbData old = BlankSheet(1, 1, "1");
    ASSERT_TRUE(old.SaveToFile(doc.sSubFilePath));
    const std::string before = ReadFile(doc.sSubFilePath);
    EXPECT_FALSE(doc.WriteFiles());
    EXPECT_EQ(ReadFile(doc.sSubFilePath), before);
}

TEST(ReportStorage, InsertedRowsFollowIntoTheStoredSubTablesOfTheYearFile)
{
    MessageLog log;
    Dialogs dialogs;
    YearFile y;
    CVobbData stored = BlankSheet(3, 2, "");
    stored.sNa = "月报";
    ASSERT_TRUE(stored.SaveToDatabase(7, "", false, *y.db));
    for (const char* sub : {"1", "2", "3"}) {
        CVobbData v = stored;
        v.aCellText.assign(6, sub);
        ASSERT_TRUE(v.SaveSubTableValues(7, sub, true, *y.db));
    }
    auto doc = y.Doc(7);
    ASSERT_TRUE(doc->OnOpenDocument(""));
    doc->InsertRows(1, 1);

    // Refused while another window shows one of the sub-tables.
    CVobbDocTemplate windows(CVobbDocTemplate::kResource, [] { return nullptr; }, [] { return nullptr; },
                             [] { return nullptr; });
    auto other = y.Doc(7, "2");
    ASSERT_TRUE(other->OnOpenDocument(""));
    windows.AddDocument(doc.get());
    windows.AddDocument(other.get());
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(log.Last(), "    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n\n    (7)月报/2");
    EXPECT_EQ(doc->layoutChanges.size(), 1u);
    windows.RemoveDocument(other.get());
    windows.RemoveDocument(doc.get());

    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(doc->layoutChanges.empty());
    for (const char* sub : {"1", "2", "3"}) {
        CVobbData v;
        ASSERT_TRUE(v.LoadFromDatabase(7, sub, false, *y.db));
        ASSERT_EQ(v.nRowNum, 4);
        EXPECT_EQ(GetPlainPart(v.aCellText[0], 3), sub);
        EXPECT_EQ(GetPlainPart(v.aCellText[2], 3), ""); // the new row
        EXPECT_EQ(GetPlainPart(v.aCellText[4], 3), sub);
    }

    // A failure of the parent's save leaves every sub-table as it was.
    doc->InsertRows(0, 1);
    doc->sheet.sNa = std::string(80, 'x'); // does not fit its column
    EXPECT_FALSE(doc->DoFileSave());
    CVobbData v;
    ASSERT_TRUE(v.LoadFromDatabase(7, "2", false, *y.db));
    EXPECT_EQ(v.nRowNum, 4);
    EXPECT_EQ(GetPlainPart(v.aCellText[0], 3), "2");
}

TEST(ReportStorage, InsertedRowsFollowOnlyIntoThisReportsSubTableFiles)
{
    MessageLog log;
    vo::test::TempDir dir;
    const std::string lnr = dir.file("年报.LNR");
    CVobbData report = BlankSheet(2, 1, "");
    ASSERT_TRUE(report.SaveToFile(lnr));
    ASSERT_TRUE(report.SaveToFile(dir.file("季报.LNR")));
    fs::create_directories(dir.path() / "年报" / "分");
    fs::create_directories(dir.path() / "季报");
    CVobbData values = BlankSheet(2, 1, "9");
    const std::string own1 = (dir.path() / "年报" / "1.bsj").string(); // any letter case
    const std::string own2 = (dir.path() / "年报" / "分" / "2.BSJ").string();
    const std::string others = (dir.path() / "季报" / "1.BSJ").string();
    for (const std::string& f : {own1, own2, others})
        ASSERT_TRUE(values.SaveToFile(f));

    CVobbDoc doc;
    doc.bInDatabase = false;
    ASSERT_TRUE(doc.OnOpenDocument(lnr));
    EXPECT_EQ(doc.SubTableFiles(), (std::vector<std::string>{own1, own2}));
    doc.InsertRows(0, 1);
    ASSERT_TRUE(doc.DoFileSave());
    CVobbData v;
    ASSERT_TRUE(v.LoadFromFile(own2, false));
    EXPECT_EQ(v.nRowNum, 3);
    EXPECT_EQ(v.aCellText[0], "");
    CVobbData untouched;
    ASSERT_TRUE(untouched.LoadFromFile(others, false));
    EXPECT_EQ(untouched.nRowNum, 2);
}

TEST(ReportStorage, ARowInsertedUnderALinkedSubTableFolderReachesEverySibling)
{
    // Saved whole, or cut off after the first file was put in place and
    // finished by the next open.
    for (const int stop : {0, 1}) {
        SCOPED_TRACE(stop);
        MessageLog log;
        vo::test::TempDir dir;
        const fs::path r = dir.path() / "r", kept = dir.path() / "存放";
        fs::create_directories(r);
        fs::create_directories(kept);
        const std::string lnr = (r / "年报.LNR").string();
        ASSERT_TRUE(BlankSheet(2, 1, "").SaveToFile(lnr));
        for (const char* name : {"1", "2"})
            ASSERT_TRUE(BlankSheet(2, 1, name).SaveToFile((kept / (std::string(name) + ".BSJ")).string()));
        fs::create_directory_symlink(kept, r / "年报");

        CVobbDoc sub;
        sub.bInDatabase = false;
        ASSERT_TRUE(sub.OnOpenDocument((r / "年报" / "1.BSJ").string()));
        EXPECT_EQ(sub.SubTableFiles(), (std::vector<std::string>{(r / "年报" / "1.BSJ").string(),
                                                                 (r / "年报" / "2.BSJ").string()}));
        sub.InsertRows(0, 1);
        CVobbDoc::Ui().stopFileSave = [stop](int placed) { return placed == stop; };
        EXPECT_EQ(sub.DoFileSave(), stop == 0);
        CVobbDoc::Ui().stopFileSave = nullptr;

        CVobbDoc other;
        other.bInDatabase = false;
        ASSERT_TRUE(other.OnOpenDocument((r / "年报" / "2.BSJ").string()));
        EXPECT_TRUE(log.texts.empty()) << log.Last(); // no size question
        for (const std::string& file : {lnr, (kept / "1.BSJ").string(), (kept / "2.BSJ").string()}) {
            CVobbData v;
            ASSERT_TRUE(v.LoadFromFile(file, false));
            EXPECT_EQ(v.nRowNum, 3) << file;
        }
        EXPECT_EQ(GetPlainPart(other.sheet.aCellText[0], 3), "");
        EXPECT_EQ(GetPlainPart(other.sheet.aCellText[1], 3), "2");
        EXPECT_TRUE(fs::is_symlink(r / "年报"));
        for (const auto& [name, bytes] : Files(kept))
            EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    }
}

TEST(ReportStorage, ALinkLeadingOutOfTheSubTableFolderRefusesNewRowsBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& r, const fs::path& out)> make;
        std::string stray; // below r
    };
    const Case cases[] = {
        {"a folder link inside it, to another report's sub-tables",
         [](const fs::path& r, const fs::path&) {
             fs::create_directories(r / "季报");
             ASSERT_TRUE(BlankSheet(2, 1, "").SaveToFile((r / "季报.LNR").string()));
             ASSERT_TRUE(BlankSheet(2, 1, "9").SaveToFile((r / "季报" / "1.BSJ").string()));
             fs::create_directory_symlink(r / "季报", r / "年报" / "链");
         },
         "年报/链"},
        {"a sub-table file link to a file elsewhere",
         [](const fs::path& r, const fs::path& out) {
             ASSERT_TRUE(BlankSheet(2, 1, "9").SaveToFile((out / "3.BSJ").string()));
             fs::create_symlink(out / "3.BSJ", r / "年报" / "3.BSJ");
         },
         "年报/3.BSJ"},
        {"the sub-table folder a link to a folder holding the report's own",
         [](const fs::path& r, const fs::path&) {
             fs::remove_all(r / "年报");
             fs::create_directory_symlink(r.parent_path(), r / "年报");
         },
         "年报"},
        {"the sub-table folder another report's",
         [](const fs::path& r, const fs::path& out) {
             fs::remove_all(r / "年报");
             fs::create_directories(out / "季报");
             ASSERT_TRUE(BlankSheet(2, 1, "").SaveToFile((out / "季报.LNR").string()));
             ASSERT_TRUE(BlankSheet(2, 1, "9").SaveToFile((out / "季报" / "1.BSJ").string()));
             fs::create_directory_symlink(out / "季报", r / "年报");
         },
         "年报/1.BSJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageLog log;
        vo::test::TempDir dir;
        const fs::path r = dir.path() / "r", out = dir.path() / "外";
        fs::create_directories(r / "年报");
        fs::create_directories(out);
        const std::string lnr = (r / "年报.LNR").string();
        ASSERT_TRUE(BlankSheet(2, 1, "").SaveToFile(lnr));
        ASSERT_TRUE(BlankSheet(2, 1, "1").SaveToFile((r / "年报.BSJ").string()));
        c.make(r, out);
        const auto before = Files(dir.path());

        CVobbDoc doc;
        doc.bInDatabase = false;
        ASSERT_TRUE(doc.OnOpenDocument(lnr));
        doc.InsertRows(0, 1);
        EXPECT_FALSE(doc.DoFileSave());
        EXPECT_EQ(log.Last(),
                  (r / c.stray).string() +
                      "\n\n经此链接到达的子表文件不能随母表一起调整，插入或删除的行、栏不能存盘！");
        EXPECT_EQ(Files(dir.path()), before);
        EXPECT_EQ(doc.layoutChanges.size(), 1u);
    }
}

TEST(ReportStorage, ALinkToASubTableFileOfTheSameFolderIsAdjustedOnce)
{
    MessageLog log;
    vo::test::TempDir dir;
    const std::string lnr = dir.file("年报.LNR");
    fs::create_directories(dir.path() / "年报");
    ASSERT_TRUE(BlankSheet(2, 1, "").SaveToFile(lnr));
    const std::string own = (dir.path() / "年报" / "1.BSJ").string();
    ASSERT_TRUE(BlankSheet(2, 1, "1").SaveToFile(own));
    fs::create_symlink(own, dir.path() / "年报.BSJ");

    CVobbDoc doc;
    doc.bInDatabase = false;
    ASSERT_TRUE(doc.OnOpenDocument(lnr));
    EXPECT_EQ(doc.SubTableFiles(), std::vector<std::string>{own});
    doc.InsertRows(0, 1);
    ASSERT_TRUE(doc.DoFileSave()) << log.Last();
    EXPECT_TRUE(fs::is_symlink(dir.path() / "年报.BSJ"));
    CVobbData v;
    ASSERT_TRUE(v.LoadFromFile(own, false));
    EXPECT_EQ(v.nRowNum, 3);
}

TEST(ReportStorage, TheTextFileHoldsShownValuesInGbkLines)
{
    MessageLog log;
    Dialogs dialogs;
    vo::test::TempDir dir;
    CVobbDoc doc;
    doc.sheet = BlankSheet(2, 2, "");
    doc.sheet.aCellText[0] = "\x1bG收入";
    doc.sheet.aCellText[1] = "\x1bG \x01\x01\x01" "12.5"; // codes and spaces: the value
    doc.sheet.aCellText[2] = "合计";
    doc.sheet.sNa = "利/润";
    EXPECT_EQ(doc.TextFileName(), "利-润.TXT");
    doc.bSubTable = true;
    doc.sSubNo = "2\\3";
    doc.sheet.sTableNa = "三月";
    EXPECT_EQ(doc.TextFileName(), "利-润(2-3三月).TXT");
    dialogs.file = dir.file("out.XLS");
    ASSERT_TRUE(doc.RunCommand(CVobbDoc::kCmdSaveAsText));
    EXPECT_EQ(ReadFile(dialogs.file), vo::text::ToGbk("收入\t12.5\r\n合计\t\r\n"));
    EXPECT_FALSE(doc.WriteTextFile(dir.file("无此/out.TXT")));
    EXPECT_NE(log.Last().find("无此/out.TXT"), std::string::npos);
    // Never over a report file.
    dialogs.file = dir.file("年报.lnr");
    ASSERT_TRUE(BlankSheet(1, 1, "表").SaveToFile(dialogs.file));
    const std::string report = ReadFile(dialogs.file);
    EXPECT_FALSE(doc.SaveAsText());
    EXPECT_EQ(log.Last(), dialogs.file + "\n\n该文件名无效!");
    EXPECT_EQ(ReadFile(dialogs.file), report);
    // Nor through a link to one.
    const std::string lnr = dialogs.file;
    dialogs.file = dir.file("链.txt");
    fs::create_symlink(lnr, dialogs.file);
    EXPECT_FALSE(doc.SaveAsText());
    EXPECT_EQ(log.Last(), dialogs.file + "\n\n该文件名无效!");
    EXPECT_EQ(ReadFile(lnr), report);
}

// The text of a report saved over a file the program keeps for itself: the
// open year file by its name and by links, and every such file of an
// account set. Each is refused saying what it is, and nothing is written.
TEST(ReportStorage, TheTextIsNeverSavedOverAFileTheProgramKeepsForItself)
{
    MessageLog log;
    Dialogs dialogs;
    YearFile y;
    vo::test::OwnFiles own(y.dir.path() / "账套", ".TXT");
    own.AddOpenYearFile(y.db->Path(), y.dir.path(), ".TXT");
    CVobbDoc doc;
    doc.sheet = BlankSheet(2, 2, "表");
    for (const std::string& target : own.Targets()) {
        SCOPED_TRACE(target);
        log.texts.clear();
        dialogs.file = target;
        EXPECT_FALSE(doc.SaveAsText());
        ASSERT_EQ(log.texts.size(), 1u);
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(log.Last(), target)) << log.Last();
        EXPECT_TRUE(own.Unchanged());
    }
}

} // namespace

TEST(ReportStorage, AWindowSavesItsFileOnlyOverWhatItRead)
{
    struct Case {
        const char* what;
        bool subTable;
        bool deleted; // else another window saved the file
    };
    for (const Case& c :
         {Case{"the report file saved", false, false}, Case{"the report file deleted", false, true},
          Case{"the sub-table file saved", true, false}}) {
        SCOPED_TRACE(c.what);
        MessageLog log;
        Dialogs dialogs;
        vo::test::TempDir dir;
        const std::string lnr = dir.file("年报.LNR");
        fs::create_directories(dir.path() / "年报");
        const std::string bsj = (dir.path() / "年报" / "1.BSJ").string();
        const std::string file = c.subTable ? bsj : lnr;
        const auto open = [&file] {
            auto doc = std::make_unique<CVobbDoc>();
            doc->bInDatabase = false;
            EXPECT_TRUE(doc->OnOpenDocument(file));
            return doc;
        };
        {
            CVobbDoc first;
            first.bInDatabase = false;
            ASSERT_TRUE(first.OnOpenDocument(lnr));
            first.sheet = BlankSheet(2, 2); // every cell takes text and values
            ASSERT_TRUE(first.DoFileSave());
            if (c.subTable) {
                auto sub = open();
                sub->SetCellText(1, 1, "88");
                ASSERT_TRUE(sub->DoFileSave());
            }
        }
        auto stale = open();
        if (c.deleted) {
            fs::remove(file);
        } else {
            // The other window saves twice: its second save goes over its own first.
            auto other = open();
            other->SetCellText(1, 1, "1");
            ASSERT_TRUE(other->DoFileSave());
            other->SetCellText(1, 1, "2");
            ASSERT_TRUE(other->DoFileSave());
        }
        const auto before = Files(dir.path());
        stale->SetCellText(0, 1, "7");
        EXPECT_FALSE(stale->DoFileSave());
        EXPECT_EQ(log.Last(),
                  file + "\n\n该文件已被另一个程序或窗口" + (c.deleted ? "删除" : "修改") + "，不能存盘！");
        EXPECT_EQ(Files(dir.path()), before);
        EXPECT_EQ(GetPlainPart(stale->sheet.aCellText[2], c.subTable ? 3 : 0), "7") << "the window keeps it";

        // Read afresh, the file is saved, and saved again.
        auto fresh = open();
        if (c.deleted)
            fresh->sheet = BlankSheet(2, 2); // a new report under the name
        fresh->SetCellText(0, 1, "7");
        EXPECT_TRUE(fresh->DoFileSave());
        fresh->SetCellText(0, 1, "8");
        EXPECT_TRUE(fresh->DoFileSave());
        CVobbData saved;
        ASSERT_TRUE(saved.LoadFromFile(file, false));
        EXPECT_EQ(GetPlainPart(saved.aCellText[2], 0), "8");
    }
}

// What a window keeps of a file it read: a pipe laid at the name is looked
// at without waiting for a writer, and matches nothing; a plain file matches
// only the same bytes.
TEST(ReportStorage, AFileAsReadIsTakenWithoutWaitingOnAPipe)
{
    vo::test::TempDir dir;
    const std::string pipe = dir.file("1.BSJ");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const CVobbDoc::FileAsRead atPipe = CVobbDoc::ReadFileAsRead(pipe);
    EXPECT_TRUE(atPipe.exists);
    EXPECT_FALSE(atPipe.SameContent(atPipe));

    const std::string plain = dir.file("年报.LNR");
    std::ofstream(plain, std::ios::binary) << "abc";
    const CVobbDoc::FileAsRead read = CVobbDoc::ReadFileAsRead(plain);
    EXPECT_TRUE(read.SameContent(CVobbDoc::ReadFileAsRead(plain)));
    std::ofstream(plain, std::ios::binary) << "abd";
    EXPECT_FALSE(read.SameContent(CVobbDoc::ReadFileAsRead(plain)));
    EXPECT_FALSE(read.SameContent(CVobbDoc::ReadFileAsRead(dir.file("none.LNR"))));
}
