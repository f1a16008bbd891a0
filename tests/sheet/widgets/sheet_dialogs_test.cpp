/*
 * Reaches the layout sheet and the text wizard by the application's own paths: commands sent to an
 * open document, and a template entry opened without a window. The fixture builds the application,
 * the root and the test module, and lends its databases to the documents through static pointers.
 * A test sets its modal handler first, then runs the command, and checks the database or the
 * written file once the command has returned.
 */
#include "admin/rootapp.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/text/gbk.h"
#include "sheet/widgets/saveastextsheet.h"
#include "sheet/widgets/vopublicsheet.h"
#include "tests/sheet/layoutdoc.h"
#include "tests/sheet/widgets/sheetkit.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/maskedit.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace vo::test;
namespace msg = vo::fw::msg;

// An open sheet document of the test module in its window, as the user has it.
class SheetDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSheetModule::InstallResources();
        // The module creates its documents itself, so the databases reach them through these
        // statics, which must be set before an entry is opened.
        TestSheetDoc::s_database = db.get();
        TestSheetDoc::s_settings = settings.get();
        fw = StartSheetApplication();
        root = std::make_unique<CRootApp>();
        module = static_cast<TestSheetModule*>(root->AddModule(std::make_unique<TestSheetModule>()));
    }
    // The application and the root go first. Objects given to deleteLater normally wait for the
    // event loop, so their deletion is forced here. The database pointers are cleared last, while
    // the databases still exist, so anything destroyed before that can still use them.
    void TearDown() override
    {
        fw.reset();
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestSheetDoc::s_database = TestSheetDoc::s_settings = nullptr;
    }
    // Reads the title from the database through a new layout object; a result of 0 or less from
    // ReadListRow gives "(none)".
    std::string StoredTitle(int form = 0)
    {
        CFormStruct layout(db.get(), kVoucherTemplate, form);
        return layout.ReadListRow() > 0 ? layout.sFna : std::string("(none)");
    }

    // The directory is declared before the databases stored in it, so it is removed after they
    // close. The module pointer does not own its object, which belongs to root.
    TempDir dir;
    std::unique_ptr<vo::db::Database> db = LayoutDocYearFile(dir);
    std::unique_ptr<vo::db::Database> settings = SettingsFile(dir);
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<CRootApp> root;
    TestSheetModule* module = nullptr;
};

} // namespace

TEST_F(SheetDialogs, ThePropertiesCommandOfAnOpenSheetShowsTheSheetOnItsDocument)
{
    auto* doc = dynamic_cast<TestSheetDoc*>(module->OpenEntry(kVoucherTemplate, 0));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(StoredTitle(), "测试凭证"); // stored with its defaults when first opened
    OnNextModal([](QDialog& d) {
        auto* sheet = dynamic_cast<CVoPublicSheet*>(&d);
        // ASSERT leaves just this handler when it fails, not the test around it.
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "文档属性");
        sheet->Page1()->TitleEdit()->setText("测试凭证（新）");
        sheet->accept();
    });
    EXPECT_TRUE(fw->ExecuteCommand(CVoDoc::kCmdProperties));
    EXPECT_EQ(StoredTitle(), "测试凭证（新）");
}

TEST_F(SheetDialogs, TheTemplateBoxShowsTheSheetOfAnEntryWithoutAWindow)
{
    CVoDocTemplate* t = module->FindTemplate(kBookTemplate);
    ASSERT_NE(t, nullptr);
    OnNextModal([](QDialog& d) {
        auto& sheet = static_cast<CVoPublicSheet&>(d);
        sheet.Page1()->TitleEdit()->setText("测试总账");
        sheet.accept();
    });
    // The result is null although the sheet was shown and accepted, because no document window is
    // opened. The new title in the database proves that the sheet ran.
    EXPECT_EQ(t->OpenEntry(t->m_entries.front(), 1, true, true), nullptr);
    CFormStruct layout(db.get(), kBookTemplate, 0);
    ASSERT_GT(layout.ReadListRow(), 0);
    EXPECT_EQ(layout.sFna, "测试总账");
    EXPECT_FALSE(fw->HasOpenDocumentWindow());
}

TEST_F(SheetDialogs, TheSaveAsTextCommandWritesTheOpenSheetsRows)
{
    auto* doc = dynamic_cast<TestSheetDoc*>(module->OpenEntry(kVoucherTemplate, 0));
    ASSERT_NE(doc, nullptr);
    const std::filesystem::path path = dir.path() / "凭证.TXT";
    OnNextModal([&](QDialog& d) {
        auto& wizard = static_cast<CSaveAsTextSheet&>(d);
        wizard.Page1()->List()->SetCheck(0, true);
        // Two clicks lead from the columns over the preview to the file name page.
        wizard.GetButton(CVoPropertySheet::IdNext)->click();
        wizard.GetButton(CVoPropertySheet::IdNext)->click();
        wizard.Page3()->FileNameEdit()->setText(QString::fromStdString(path.string()));
        // Answers the message that follows the save. It has to be in place before Finish is
        // clicked and ends with this handler.
        vo::fw::ScopedMessageHandler quiet([](const QString&, int) { return msg::IdOk; });
        wizard.GetButton(CVoPropertySheet::IdFinish)->click();
    });
    EXPECT_TRUE(fw->ExecuteCommand(CVoDoc::kCmdSaveAsText));
    // One ticked column means no tabs: the first row gives "第1行" in GBK and a CR LF, and so on up
    // to kStoredRows.
    std::string expected;
    for (int i = 1; i <= kStoredRows; ++i)
        expected += vo::text::ToGbk("第" + std::to_string(i) + "行") + "\r\n";
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), expected);
}
