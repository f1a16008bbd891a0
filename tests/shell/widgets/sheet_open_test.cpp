/*
 * Drives the main window with a test sheet module and checks what happens when documents open,
 * save, switch and close. The fixture opens a year file, starts a log, shows the frame and takes
 * the module's template list; the tests then select rows in that list and run its commands.
 * Results are read back from the framework's open documents, the visible bars, the menu titles and
 * the log lines. Events must be flushed after a command before its effects on windows and menus
 * are checked.
 */
#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/menus.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"
#include "shell/widgets/votemplatelist.h"
#include "tests/foundation/help_env.h"
#include "tests/sheet/widgets/sheetkit.h"
#include "tests/shell/widgets/admin_fixture.h"
#include "testutil.h"
#include "ui/commands.h"
#include "ui/widgets/vodlg.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace vo::test;
namespace cmd = vo::fw::cmd;

void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Titles keep their mnemonic marks, as in 文件(&F), so expected lists must carry them too.
QStringList MenuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    return titles;
}

// The command's item in a popup of the menu bar.
QAction* MenuItem(QMenuBar* bar, const QString& popup, int id)
{
    // The popup is matched by its full title and the item by its command id. The result is null
    // when the active menu has no such popup, as with 凭证(&P) while a book document is in front, so
    // callers check it before triggering.
    for (QAction* top : bar->actions()) {
        if (top->text() != popup || !top->menu())
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (vo::fw::CommandIdOf(item) == id)
                return item;
        }
    }
    return nullptr;
}

class SheetOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These locations are static state of the dialog class and point into this test's
        // temporary folder. TearDown empties them, or the next test would inherit paths to a
        // removed folder.
        CVoDlg::SetPictureLocations(QStringLiteral("vorn"), QString::fromStdString(dir.file("prog")),
                                    QString::fromStdString(dir.file("pictures")));
        const std::string path = admintest::MakeFirstYearFile(dir);
        const std::string folder = dir.file("001");
        TestSheetModule::InstallResources();
        app = std::make_unique<CShellApp>();
        fw = std::make_unique<vo::fw::Application>();
        app->SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
        module = static_cast<TestSheetModule*>(app->AddModule(std::make_unique<TestSheetModule>()));
        // Rights are loaded from the opened file, and the later steps dereference its database, so
        // a failure here ends the set-up.
        ASSERT_TRUE(app->YearFile().Open(path, "101", false, "ykd"));
        ASSERT_TRUE(app->YearFile().LoadRights());
        log = std::make_unique<admintest::TestLog>(folder);

        frame = CVoMainFrm::CreateMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 700);
        frame->show();
        Flush();
        app->PrepareModulesAfterLogin(*app->GetYearDatabase());
        // The list is read only after the modules were prepared for the login. A list of another
        // type gives null and stops the test here.
        list = dynamic_cast<CVoTemplateList*>(module->m_pListWnd);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        // The framework goes first and the flush completes its deletions, while the log and app
        // that closing documents may still use are alive. The log goes before app.
        fw.reset();
        Flush();
        log.reset();
        app.reset();
        CVoDlg::SetPictureLocations(QString(), QString(), QString());
    }

    // Runs the list's command on the selected rows.
    void RunOnRows(std::initializer_list<int> rows, int command)
    {
        // Clearing first keeps rows of an earlier call out of the command. Several rows may be
        // passed, so a test can run one command on a multiple selection.
        list->clearSelection();
        for (int row : rows)
            list->SelectItem(row);
        list->RunCommand(command);
        Flush();
    }
    std::vector<TestSheetDoc*> Documents() const
    {
        // A document of another type is added as null rather than skipped, so the size still
        // counts all open documents.
        std::vector<TestSheetDoc*> docs;
        for (vo::fw::Document* d : fw->Templates().AllDocuments())
            docs.push_back(dynamic_cast<TestSheetDoc*>(d));
        return docs;
    }
    static TestSheetView* ViewOf(vo::fw::Document* doc)
    {
        // Null stands for a missing document, a document without views and a first view of another
        // type alike.
        return doc && !doc->Views().empty() ? dynamic_cast<TestSheetView*>(doc->Views().front()) : nullptr;
    }
    // The log lines of opened and new documents.
    std::vector<std::pair<int, std::string>> DocumentLogLines() const
    {
        std::vector<std::pair<int, std::string>> lines = log->Lines();
        // Only ids 12 (new document) and 13 (opened document) are kept. Other entries, such as
        // those for starting work, would otherwise disturb the exact comparisons.
        std::erase_if(lines, [](const auto& line) { return line.first != 12 && line.first != 13; });
        return lines;
    }
    bool MainBarsShown() const
    {
        // isVisibleTo asks whether a bar would show if the frame did, so the answer does not
        // depend on the frame's own state on the screen.
        return frame->MainToolBar()->isVisibleTo(frame) && frame->MainStatusBar()->isVisibleTo(frame);
    }
    bool BoxShown() const { return frame->IsBarVisible(CVoMainFrm::kTemplateBox); }

    TempDir dir;
    EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::unique_ptr<admintest::TestLog> log;
    std::unique_ptr<CShellApp> app;
    std::unique_ptr<vo::fw::Application> fw;
    // These three are borrowed: app holds the module, and the fixture deletes neither the frame
    // nor the list.
    TestSheetModule* module = nullptr;
    CVoMainFrm* frame = nullptr;
    CVoTemplateList* list = nullptr;
};

TEST_F(SheetOpen, AnEntryOpensFromTheTemplateBoxIntoAMaximisedWindowShowingItsRows)
{
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_FALSE(list->GetCheck(3)); // 无权账簿: the operator lacks its right
    EXPECT_TRUE(MainBarsShown());

    RunOnRows({0}, vo::ui::ID_LIST_OPEN);
    ASSERT_EQ(Documents().size(), 1u);
    TestSheetDoc* doc = Documents().front();
    TestSheetView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CFormChildFrm*>(view->Frame());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->SubWindow()->isMaximized());
    EXPECT_TRUE(child->SubWindow()->isVisible());
    EXPECT_EQ(doc->GetRowCount(), kStoredRows);
    // Grabbing renders the view at once, without waiting for a paint event, and fills painted with
    // the rows drawn. Row 0 must come first and more than ten rows must have been drawn.
    view->grab();
    EXPECT_EQ(*view->painted.begin(), 0);
    EXPECT_GT(view->painted.size(), 10u);

    // The window brings its bars; the main bars and the box step back.
    EXPECT_FALSE(frame->MainToolBar()->isVisibleTo(frame));
    EXPECT_FALSE(frame->MainStatusBar()->isVisibleTo(frame));
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(child->PaneText(CFormChildFrm::kOperatorPane),
              QString::fromStdString("操作：101," + app->YearFile().GetOperatorName()));
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral(" - 测试凭证")));
    // No template may remain marked as being opened once the command has finished.
    EXPECT_TRUE(CVoDoc::OpeningTemplates().empty());
    EXPECT_EQ(DocumentLogLines(), (std::vector<std::pair<int, std::string>>{{13, "打开文档：测试凭证"}}));

    // The entry without the operator's right stays shut.
    RunOnRows({3}, vo::ui::ID_LIST_OPEN);
    EXPECT_EQ(Documents().size(), 1u);
}

TEST_F(SheetOpen, NewFromTheBoxFollowsTheEntrysFlagsAndStartsWithOneRow)
{
    RunOnRows({1}, vo::ui::ID_LIST_NEW); // 只读查询 can only be opened
    // Both rows together create nothing, although row 0 alone does so below. The one check after
    // the two calls covers both refusals.
    RunOnRows({0, 2}, vo::ui::ID_LIST_NEW);
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(MainBarsShown());

    RunOnRows({0}, vo::ui::ID_LIST_NEW);
    ASSERT_EQ(Documents().size(), 1u);
    // A new document has m_nOpen 0 and one row, whereas an opened one brings kStoredRows rows.
    EXPECT_EQ(Documents().front()->m_nOpen, 0);
    EXPECT_EQ(Documents().front()->GetRowCount(), 1);
    RunOnRows({1}, vo::ui::ID_LIST_OPEN);
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(DocumentLogLines(), (std::vector<std::pair<int, std::string>>{{12, "新建文档：测试凭证"},
                                                                            {13, "打开文档：只读查询"}}));
}

TEST_F(SheetOpen, SaveAndCloseFromTheMenuBringTheMainWindowBack)
{
    RunOnRows({2}, vo::ui::ID_LIST_OPEN);
    ASSERT_EQ(Documents().size(), 1u);
    // A QPointer turns null when its object is deleted, so the test can see that the document is
    // gone without touching freed memory.
    QPointer<TestSheetDoc> doc = Documents().front();
    QAction* save = MenuItem(frame->menuBar(), QStringLiteral("文件(&F)"), cmd::FileSave);
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_EQ(doc->saves, std::vector<int>{0});

    // Marks the document as changed, which makes closing ask about saving. The handler must be in
    // place before the close is triggered; it notes the question and answers yes.
    doc->changed = 1;
    std::vector<std::string> asked;
    vo::fw::ScopedMessageHandler answers([&](const QString& text, int) {
        asked.push_back(text.toStdString());
        return vo::fw::msg::IdYes;
    });
    QAction* close = MenuItem(frame->menuBar(), QStringLiteral("文件(&F)"), cmd::FileClose);
    ASSERT_NE(close, nullptr);
    close->trigger();
    Flush();
    EXPECT_EQ(asked, std::vector<std::string>{"当前文档已发生了变化，存盘吗？"});
    EXPECT_TRUE(doc.isNull());

    // The main bars, the box and the module's list with its entry selected come back.
    EXPECT_TRUE(MainBarsShown());
    EXPECT_TRUE(BoxShown());
    // Row 2 is the entry the document was opened from.
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(frame->TemplateBox()->ActiveModule(), module);
    EXPECT_EQ(MenuTitles(frame->menuBar()).at(1), QStringLiteral("设置(&S)"));
}

TEST_F(SheetOpen, DocumentsOfTwoTemplatesSwitchTheMainMenuBetweenThem)
{
    // Taken before any document is open, to compare with the menus after the last one closes.
    const QStringList mainMenus = MenuTitles(frame->menuBar());
    RunOnRows({0}, vo::ui::ID_LIST_OPEN);
    RunOnRows({2}, vo::ui::ID_LIST_OPEN);
    // docs[0] came from row 0 and has the voucher menus; docs[1] came from row 2 and has the book
    // menus. Row 2 was opened last, so its menus are the first to show.
    const std::vector<TestSheetDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 2u);
    const QStringList books = {"文件(&F)", "编辑(&E)", "查看(&V)", "窗口(&W)", "帮助(&H)"};
    const QStringList vouchers = {"文件(&F)", "编辑(&E)", "凭证(&P)", "查看(&V)", "窗口(&W)", "帮助(&H)"};
    EXPECT_EQ(MenuTitles(frame->menuBar()), books);
    ViewOf(docs[0])->Frame()->ActivateFrame();
    // The menu bar is compared only after the activation's events have run.
    Flush();
    EXPECT_EQ(MenuTitles(frame->menuBar()), vouchers);
    // The vouchers' own command reaches their document from their menu.
    QAction* stamp = MenuItem(frame->menuBar(), QStringLiteral("凭证(&P)"), kCmdStamp);
    ASSERT_NE(stamp, nullptr);
    stamp->trigger();
    EXPECT_EQ(docs[0]->stamps, 1);
    ViewOf(docs[1])->Frame()->ActivateFrame();
    Flush();
    EXPECT_EQ(MenuTitles(frame->menuBar()), books);

    // Closing the first window leaves the bars down; closing the last brings them back.
    ASSERT_TRUE(frame->CloseAllDocuments());
    Flush();
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(MainBarsShown());
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(MenuTitles(frame->menuBar()), mainMenus);
}

} // namespace
