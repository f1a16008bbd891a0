/*
 * Takes the save-as-text wizard through its three pages: ticking columns, previewing the text, and
 * naming the file. The ticked columns are read from a SysCsTab row when the wizard opens and
 * written back after a successful save, so tests seed that row before building the sheet and read
 * it with Remembered afterwards. The tests also cover refused files, a document without rows, and
 * operation by keyboard alone.
 */
#include "platform/fw/message.h"
#include "sheet/widgets/saveastextsheet.h"
#include "tests/sheet/layoutdoc.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/maskedit.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using vo::db::Database;
using vo::test::Cells;
using vo::test::LayoutDoc;
namespace fs = std::filesystem;
namespace msg = vo::fw::msg;

namespace {

// Collects texts and flags and answers OK, so a message cannot hold up a test. The handler comes
// last among the members because it writes to both vectors.
struct Messages {
    Messages()
        : scope([this](const QString& text, int flags) {
              texts.push_back(text.toStdString());
              this->flags.push_back(flags);
              return msg::IdOk;
          })
    {
    }
    std::vector<std::string> texts;
    std::vector<int> flags;
    vo::fw::ScopedMessageHandler scope;
};

// Binary mode keeps the CR LF pairs and GBK bytes as they are on disk. A file that cannot be
// opened reads as an empty string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct SaveAsTextWizardTest : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = vo::test::LayoutDocYearFile(dir);
    LayoutDoc doc{db.get(), nullptr};

    void SetUp() override
    {
        doc.Open();
        // Five cells to a row, one for each layout column. The blanks are deliberate input: the
        // export treats an empty text and an empty quantity differently.
        doc.m_rows = {Cells({"2008-01-05", "收到货款", "1200.50", "", "1200.50"}),
                      Cells({"2008-01-06", "", "", "3", ""})};
    }
    // Returns "(none)" when there is no row, which sets a choice never saved apart from one saved
    // as empty text.
    std::string Remembered() const
    {
        auto rs = db->Query("Select CsVal From SysCsTab Where Cs=1358 And CsN=300 And CsNa='0'");
        return rs.IsEOF() ? std::string("(none)") : rs.GetText(0);
    }
    // Qt reports a button as visible just when its window is shown too, so call this after show().
    static bool Enabled(const CSaveAsTextSheet& sheet, int id)
    {
        const QPushButton* b = sheet.GetButton(id);
        return b->isVisible() && b->isEnabled();
    }
};

} // namespace

TEST_F(SaveAsTextWizardTest, TheWizardWritesTheTickedColumnsAsGbkTextAndRemembersThem)
{
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1358,300,'0',' 1 2 ')");
    CSaveAsTextSheet sheet(doc);
    sheet.show();
    CTextColumnList* list = sheet.Page1()->List();
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(2, 1), "金额");
    EXPECT_EQ(list->GetColumnCount(), 11);
    // The seeded " 1 2 " is a blank-separated list of column indexes from 0, so it ticks the
    // second and third columns.
    EXPECT_EQ(sheet.Page1()->Chosen(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Enabled(sheet, CVoPropertySheet::IdNext));
    EXPECT_FALSE(sheet.GetButton(CVoPropertySheet::IdBack)->isEnabled());

    for (int i : {1, 2})
        list->SetCheck(i, false);
    EXPECT_FALSE(Enabled(sheet, CVoPropertySheet::IdNext));
    for (int i : {1, 3})
        list->SetCheck(i, true);
    EXPECT_TRUE(Enabled(sheet, CVoPropertySheet::IdNext));

    sheet.GetButton(CVoPropertySheet::IdNext)->click();
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    // Columns 1 and 3 of both rows, with a tab between them. The first row's empty quantity is
    // written as 0, while the second row's empty summary stays empty, so that line begins with its
    // tab.
    EXPECT_EQ(sheet.Page2()->Preview()->toPlainText(), "收到货款\t0\n\t3\n");
    EXPECT_TRUE(Enabled(sheet, CVoPropertySheet::IdBack));

    sheet.GetButton(CVoPropertySheet::IdNext)->click();
    ASSERT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_TRUE(Enabled(sheet, CVoPropertySheet::IdFinish));
    // On the last page Next is hidden and Finish is offered.
    EXPECT_FALSE(sheet.GetButton(CVoPropertySheet::IdNext)->isVisible());
    EXPECT_TRUE(sheet.Page3()->FileNameEdit()->text().endsWith("/现金日记账.TXT"));

    const fs::path path = dir.path() / "现金.TXT";
    sheet.Page3()->FileNameEdit()->setText(QString::fromStdString(path.string()));
    Messages messages;
    sheet.GetButton(CVoPropertySheet::IdFinish)->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"保存完毕！"});
    EXPECT_EQ(messages.flags[0] & 0xF0, msg::IconInformation);
    // The same text as the preview, but with CR LF line ends and two GBK bytes for each Chinese
    // character.
    EXPECT_EQ(ReadBytes(path), "\xca\xd5\xb5\xbd\xbb\xf5\xbf\xee\t0\r\n\t3\r\n");
    // The new choice replaces the seeded one. It is saved with a blank before each index and none
    // at the end, so reading has to accept both forms.
    EXPECT_EQ(Remembered(), " 1 3");
}

TEST_F(SaveAsTextWizardTest, AFolderThatCannotBeWrittenIsReportedAndTheWizardStays)
{
    CSaveAsTextSheet sheet(doc);
    sheet.show();
    EXPECT_FALSE(Enabled(sheet, CVoPropertySheet::IdNext)); // nothing remembered, nothing ticked
    sheet.Page1()->List()->SetCheck(0, true);
    ASSERT_TRUE(sheet.SetActivePage(2));

    const fs::path folder = dir.path() / "只读";
    fs::create_directory(folder);
    // An ordinary user needs execute permission on the parent to reach the folder at all. The
    // folder itself gives read and execute without write, so creating a file in it is what fails.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const fs::path path = folder / "现金.TXT";
    sheet.Page3()->FileNameEdit()->setText(QString::fromStdString(path.string()));
    Messages messages;
    {
        // Permission bits do not stop root, so the click runs under an ordinary user. The block
        // ends that before the checks.
        vo::test::AsOrdinaryUser user;
        sheet.GetButton(CVoPropertySheet::IdFinish)->click();
    }
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"文件“" + path.string() + "”不能写入！"});
    EXPECT_EQ(messages.flags[0] & 0xF0, msg::IconError);
    EXPECT_TRUE(fs::is_empty(folder));
    // A failed save must leave no partial file and must not store the ticked columns.
    EXPECT_EQ(Remembered(), "(none)");

    // A name the check refuses keeps the wizard open too.
    messages.texts.clear();
    sheet.Page3()->FileNameEdit()->setText(QString::fromStdString((dir.path() / "a:b.TXT").string()));
    // This click runs outside the ordinary-user block and names a file in the directory the owner
    // can write to, so the refusal comes from the name and not from permissions.
    sheet.GetButton(CVoPropertySheet::IdFinish)->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"文件名不能包含以下字母！\n\n\t/?*|<>\""});
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(SaveAsTextWizardTest, ADocumentWithoutRowsWaitsForATickBeforeNext)
{
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1358,300,'0',' 0 ')");
    doc.m_rows.clear();
    CSaveAsTextSheet sheet(doc);
    sheet.show();
    EXPECT_EQ(sheet.Page1()->Chosen(), std::vector<int>{0});
    // With no rows, a remembered tick is shown but does not enable Next; in the first test, which
    // has rows, it does. A tick made in the list enables it here although there are still no rows.
    EXPECT_FALSE(Enabled(sheet, CVoPropertySheet::IdNext));
    sheet.Page1()->List()->SetCheck(4, true);
    EXPECT_TRUE(Enabled(sheet, CVoPropertySheet::IdNext));
}

// The wizard bears its command's name, on every page, from the first step
// to the last, gone through by its keys; Escape cancels it.
TEST_F(SaveAsTextWizardTest, TheCommandRunsTheWizardModallyUnderItsChineseCaption)
{
    // A remembered column makes Next available from the start, so Return works on the first page.
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1358,300,'0',' 1 ')");
    std::vector<QString> titles;
    std::vector<int> pages;
    vo::test::OnNextModal([&](QDialog& d) {
        auto& sheet = static_cast<CSaveAsTextSheet&>(d);
        vo::test::ShowActive(&sheet);
        const auto press = [&](int key) {
            // The focus is looked up at each press because it moves when the page changes; the
            // sheet itself gets the key when no widget has the focus.
            vo::test::PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet, key);
        };
        for (int step = 0; step < 3; ++step) {
            titles.push_back(sheet.windowTitle());
            pages.push_back(sheet.GetActiveIndex());
            // Three pages are recorded with two presses between them. No Return is pressed on the
            // last page, so nothing is saved.
            if (step < 2)
                press(Qt::Key_Return); // 下一步, the default button
        }
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(RunSaveAsText(doc), QDialog::Rejected);
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(titles, std::vector<QString>(3, QStringLiteral("保存为文本文档")));
}
