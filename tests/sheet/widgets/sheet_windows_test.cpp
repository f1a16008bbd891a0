/*
 * Drives sheet windows through the framework's application and checks menus, bars, scrolling,
 * command routing, closing and embedded opening. The fixture installs menus and keys first, then
 * starts the application, the recording root and the test module, because windows opened later
 * take their menus and keys from those resources. Tests open an entry by template and entry
 * number, send commands or Qt events, and read the counters that the document, the view and the
 * root keep. Part of the window work is posted or deferred, so checks on it come after a Flush.
 */
#include "admin/rootapp.h"
#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/menus.h"
#include "tests/sheet/layoutfixture.h"
#include "tests/sheet/widgets/sheetkit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace vo::test;
namespace cmd = vo::fw::cmd;
namespace msg = vo::fw::msg;

// Answers message boxes in turn (the last answer for the rest) and keeps the texts.
struct Answers {
    // The list must hold at least one answer, since a box reads its front. The callback captures
    // this, so the object must stay where it was built.
    explicit Answers(std::vector<int> answers)
        : m_answers(std::move(answers)), m_scope([this](const QString& text, int) {
              texts.push_back(text.toStdString());
              const int answer = m_answers.front();
              // With {IdCancel} the list never shrinks, so two boxes in a row both get Cancel.
              // With two answers the first box uses up the first and later ones repeat the second.
              if (m_answers.size() > 1)
                  m_answers.erase(m_answers.begin());
              return answer;
          })
    {
    }
    std::vector<std::string> texts;

private:
    std::vector<int> m_answers;
    // Declared last, so it is built after the answers its callback reads and is taken down before
    // them and the texts.
    vo::fw::ScopedMessageHandler m_scope;
};

QStringList MenuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    return titles;
}

QMenu* PopupTitled(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

std::vector<int> CommandIds(const QMenu* menu)
{
    std::vector<int> ids;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            ids.push_back(vo::fw::CommandIdOf(action));
    }
    return ids;
}

class SheetWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        using vo::fw::MenuItem;
        TestSheetModule::InstallResources();
        // The main menus the document windows borrow 查看 and 帮助 from.
        vo::fw::ResourceTable::Instance().SetMenu(
            CFormChildFrm::kMainMenus,
            {MenuItem::Popup(QStringLiteral("文件(&F)"),
                             {MenuItem::Command(cmd::FileOpen, QStringLiteral("打开"))}),
             MenuItem::Popup(QStringLiteral("系统管理(&Y)"),
                             {MenuItem::Command(43100, QStringLiteral("注册"))}),
             MenuItem::Popup(QStringLiteral("查看(&V)"),
                             {MenuItem::Command(43120, QStringLiteral("工具栏(&T)")),
                              MenuItem::Command(43121, QStringLiteral("状态栏(&S)")),
                              MenuItem::Command(43101, QStringLiteral("模板框(&G)"))}),
             MenuItem::Popup(QStringLiteral("帮助(&H)"),
                             {MenuItem::Command(57670, QStringLiteral("帮助主题"))})});
        // The document's constructor copies these two pointers, so they must be set before the
        // first Open.
        TestSheetDoc::s_database = db.get();
        TestSheetDoc::s_settings = settings.get();
        fw = StartSheetApplication();
        root = std::make_unique<RecordingRoot>();
        module = static_cast<TestSheetModule*>(root->AddModule(std::make_unique<TestSheetModule>()));
    }
    void TearDown() override
    {
        // The application goes before the root, so a window that still calls the root while going
        // down finds it alive. Flush then runs the deferred deletes before the database pointers
        // are cleared and the databases closed.
        fw.reset();
        root.reset();
        Flush();
        TestSheetDoc::s_database = TestSheetDoc::s_settings = nullptr;
    }

    TestSheetDoc* Open(int templateNumber, int entry)
    {
        auto* doc = dynamic_cast<TestSheetDoc*>(module->OpenEntry(templateNumber, entry));
        Flush();
        return doc;
    }
    static TestSheetView* ViewOf(vo::fw::Document* doc)
    {
        return doc && !doc->Views().empty() ? dynamic_cast<TestSheetView*>(doc->Views().front()) : nullptr;
    }
    static CFormChildFrm* FrameOf(vo::fw::Document* doc)
    {
        TestSheetView* view = ViewOf(doc);
        return view ? dynamic_cast<CFormChildFrm*>(view->Frame()) : nullptr;
    }
    QMenuBar* MenuBar() const { return fw->MainWindow()->menuBar(); }
    bool Enabled(int id)
    {
        // The query starts at the application, so the answer depends on which window is active at
        // that moment.
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }

    // Members are destroyed in reverse order, so the directory, declared first, outlives the
    // databases opened from it.
    TempDir dir;
    std::unique_ptr<vo::db::Database> db = LayoutYearFile(dir);
    std::unique_ptr<vo::db::Database> settings = SettingsFile(dir);
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<RecordingRoot> root;
    TestSheetModule* module = nullptr;
};

TEST_F(SheetWindows, DocumentWindowsBringTheirBarsAndMenusAndHandBackTheMainBarsWhenTheLastCloses)
{
    TestSheetDoc* vouchers = Open(kVoucherTemplate, 0);
    ASSERT_NE(vouchers, nullptr);
    CFormChildFrm* frame = FrameOf(vouchers);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->SubWindow()->isMaximized());
    EXPECT_EQ(root->bars, std::vector<bool>{false});
    EXPECT_EQ(vouchers->Title(), QStringLiteral("测试凭证"));
    // Own tool bar (the common one), four status panes, the template's keys.
    ASSERT_NE(frame->ToolBar(), nullptr);
    EXPECT_EQ(frame->ToolBar()->actions().size(),
              static_cast<qsizetype>(CFormChildFrm::StandardToolBar().size()));
    EXPECT_EQ(frame->PaneCount(), 4);
    EXPECT_TRUE(frame->PaneText(CFormChildFrm::kOperatorPane).startsWith(QStringLiteral("操作：")));
    // The voucher resource has a key table of its own with Ctrl+K alone, and that table replaces
    // the common keys instead of adding to them.
    ASSERT_EQ(frame->Accelerators().size(), 1u);
    EXPECT_EQ(frame->Accelerators()[0].id, kCmdStamp);

    // The document menus stand around the template's own.
    const QStringList voucherMenus = {"文件(&F)", "编辑(&E)", "凭证(&P)", "查看(&V)", "窗口(&W)", "帮助(&H)"};
    EXPECT_EQ(MenuTitles(MenuBar()), voucherMenus);
    // 查看 switches this window's bars, not the main window's.
    QMenu* view = PopupTitled(MenuBar(), QStringLiteral("查看(&V)"));
    ASSERT_NE(view, nullptr);
    // Of the borrowed items, 43120 and 43121 give way to the window's own bar commands, while
    // 43101 stays as it came.
    EXPECT_EQ(CommandIds(view), (std::vector<int>{cmd::FrameToolBar, cmd::FrameStatusBar, 43101}));
    EXPECT_EQ(view->actions()[0]->text(), QStringLiteral("工具栏(&G)"));
    EXPECT_EQ(CommandIds(PopupTitled(MenuBar(), QStringLiteral("文件(&F)"))).front(),
              CFormChildFrm::kCmdReLogin);
    fw->ExecuteCommand(cmd::FrameToolBar);
    EXPECT_FALSE(frame->ToolBar()->isVisibleTo(frame));

    // A second window of another template: the bars stay as they are, the
    // placeholder item of its menu gives way, the common keys serve it.
    TestSheetDoc* books = Open(kBookTemplate, 0);
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(root->bars, std::vector<bool>{false});
    EXPECT_EQ(MenuTitles(MenuBar()),
              (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    // No key table is installed for kBookResource, so this window falls back on the common one.
    EXPECT_EQ(FrameOf(books)->Accelerators().size(), CFormChildFrm::StandardAccelerators().size());
    // Back in the vouchers' window, the vouchers' menu is back.
    frame->ActivateFrame();
    Flush();
    EXPECT_EQ(MenuTitles(MenuBar()), voucherMenus);

    // A QPointer turns null when its object is destroyed, so deletion can be checked without
    // touching a dead document.
    QPointer<TestSheetDoc> first = vouchers;
    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileClose));
    Flush();
    EXPECT_TRUE(first.isNull());
    // The books' window is still open, so closing the vouchers neither shows the main bars nor
    // returns to the template box.
    EXPECT_EQ(root->bars, std::vector<bool>{false});
    EXPECT_EQ(root->returns, 0);
    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileClose));
    Flush();
    EXPECT_EQ(root->bars, (std::vector<bool>{false, true}));
    EXPECT_EQ(root->returns, 1);
    EXPECT_FALSE(fw->HasOpenDocumentWindow());
    EXPECT_EQ(MenuTitles(MenuBar()).front(), QStringLiteral("文件(&F)"));
    EXPECT_EQ(MenuTitles(MenuBar()).size(), 4);
}

TEST_F(SheetWindows, TheViewShowsTheDocumentsRowsAndScrollsByRows)
{
    TestSheetDoc* doc = Open(kVoucherTemplate, 0);
    TestSheetView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->GetRowCount(), kStoredRows);
    EXPECT_EQ(view->m_nBodyRows, kStoredRows);
    EXPECT_EQ(view->m_columnWidths, (std::vector<int>{20, 12}));
    EXPECT_EQ(view->m_nLayoutNumber, kVoucherTemplate);
    EXPECT_EQ(view->m_bEditable, 1);

    const int rows = view->GetRowsPerPage(view->ScreenMetrics());
    // If a page held one row, or all 40, the scrolling checks below would prove little or nothing.
    ASSERT_GT(rows, 1);
    ASSERT_LT(rows, kStoredRows);
    // grab() paints at once, through PaintCell. The set of painted rows counts a row once although
    // it has two columns.
    view->grab();
    EXPECT_EQ(view->painted.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(*view->painted.begin(), 0);
    // The last position puts the last row at the bottom: if 25 rows fit, the maximum is 40 - 25 =
    // 15.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), kStoredRows - rows);
    EXPECT_EQ(view->verticalScrollBar()->pageStep(), rows);
    EXPECT_EQ(view->verticalScrollBar()->singleStep(), 1);

    view->ScrollRows(5);
    EXPECT_EQ(view->FirstVisibleRow(), 5);
    // The set grows from paint to paint; without clearing it, row 0 would still come first.
    view->painted.clear();
    view->grab();
    EXPECT_EQ(*view->painted.begin(), 5);
    EXPECT_EQ(*view->painted.rbegin(), 5 + rows - 1);

    // One row a notch, whatever the size of the turn.
    for (const auto& [delta, first] : std::vector<std::pair<int, int>>{{-120, 6}, {360, 5}, {-15, 6}}) {
        // Starting from row 5, -120 moves down to 6, 360 moves back by one to 5, and -15 moves to
        // 6 again: the sign decides, not the amount.
        QWheelEvent wheel(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        EXPECT_EQ(view->FirstVisibleRow(), first) << delta;
    }
    view->ScrollRows(1000);
    EXPECT_EQ(view->FirstVisibleRow(), kStoredRows - rows);

    // Columns scroll by pixels once the window is narrower than the table.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    fw->MainWindow()->resize(250, 700);
    Flush();
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->pageStep(), view->viewport()->width() / 4);
    EXPECT_EQ(view->horizontalScrollBar()->singleStep(), 3 * view->viewport()->width() / 4);
}

TEST_F(SheetWindows, CommandsAndKeysReachTheDocumentAndTheView)
{
    TestSheetDoc* doc = Open(kVoucherTemplate, 0);
    TestSheetView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(fw->ExecuteCommand(kCmdStamp));
    // The document's constructor ties the command to this counter, so a count of one shows that
    // the command travelled from the application to the document.
    EXPECT_EQ(doc->stamps, 1);
    view->setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QApplication::sendEvent(view->viewport(), &key);
    EXPECT_EQ(doc->stamps, 2);

    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileSave));
    // The recorded value is the saveAs argument of SaveData: 0 for a plain save, 1 for save-as.
    EXPECT_EQ(doc->saves, std::vector<int>{0});
    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileSaveAs));
    EXPECT_EQ(doc->saves, (std::vector<int>{0, 1}));

    // The context menu of the grid, and the editing commands that wait for their handlers.
    ASSERT_NE(view->ContextMenu(), nullptr);
    EXPECT_EQ(CommandIds(view->ContextMenu()),
              (std::vector<int>{cmd::EditCut, cmd::EditCopy, cmd::EditPaste}));
    EXPECT_FALSE(Enabled(cmd::EditCopy));
    EXPECT_TRUE(Enabled(cmd::FileNew)); // an editable view

    // The properties sheet and the save-as-text wizard run on the document.
    std::vector<std::string> dialogs;
    // The setter returns the previous handler. It is put back below because the handler outlives
    // this test's document, while the lambda refers to the local dialogs list.
    auto sheet =
        CVoDoc::SetPropertiesSheet([&](CVoDoc& d) { dialogs.push_back("属性" + d.m_entry.m_sName); });
    auto wizard =
        CVoDoc::SetSaveAsTextWizard([&](CVoDoc& d) { dialogs.push_back("文本" + d.m_entry.m_sName); });
    EXPECT_TRUE(fw->ExecuteCommand(CVoDoc::kCmdProperties));
    EXPECT_TRUE(fw->ExecuteCommand(CVoDoc::kCmdSaveAsText));
    CVoDoc::SetPropertiesSheet(sheet);
    CVoDoc::SetSaveAsTextWizard(wizard);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"属性测试凭证", "文本测试凭证"}));

    // A read-only document: no save, no new from its view.
    TestSheetDoc* query = Open(kVoucherTemplate, 1);
    ASSERT_NE(query, nullptr);
    // Entry 1 makes IsReadOnly return nonzero through m_nNoNew, and the view's InitLayout turns
    // that into m_bEditable 0. The two queries below then reach this newly opened window.
    EXPECT_EQ(ViewOf(query)->m_bEditable, 0);
    EXPECT_FALSE(Enabled(cmd::FileSave));
    EXPECT_FALSE(Enabled(cmd::FileNew));
}

TEST_F(SheetWindows, ClosingAChangedDocumentAsksToSaveFromTheMenuAndFromTheWindow)
{
    QPointer<TestSheetDoc> doc = Open(kVoucherTemplate, 0);
    doc->changed = 1;
    {
        Answers answers({msg::IdCancel});
        // True means the command was handled, not that the document closed.
        EXPECT_TRUE(fw->ExecuteCommand(cmd::FileClose));
        Flush();
        ASSERT_FALSE(doc.isNull());
        // The document's IsChanged leaves the prompt empty, so this wording is the default used on
        // closing.
        EXPECT_EQ(answers.texts, std::vector<std::string>{"当前文档已发生了变化，存盘吗？"});
        // Closing the window asks the same.
        FrameOf(doc)->SubWindow()->close();
        Flush();
        ASSERT_FALSE(doc.isNull());
        EXPECT_EQ(answers.texts.size(), 2u);
        EXPECT_TRUE(doc->saves.empty());
    }
    {
        // A save that fails keeps the document open.
        Answers answers({msg::IdYes});
        // A SaveData that returns 0 leaves changed at 1, so the second close asks again and, now
        // that saving works, closes the document.
        doc->saveResult = 0;
        fw->ExecuteCommand(cmd::FileClose);
        Flush();
        ASSERT_FALSE(doc.isNull());
        EXPECT_EQ(doc->saves, std::vector<int>{0});
        doc->saveResult = 1;
        fw->ExecuteCommand(cmd::FileClose);
        Flush();
        EXPECT_TRUE(doc.isNull());
    }
    // A single true at the end: the cancelled and failed closings did not bring the main bars
    // back.
    EXPECT_EQ(root->bars, (std::vector<bool>{false, true}));
}

TEST_F(SheetWindows, AnEmbeddedOpenMakesTheDocumentWithoutShowingAWindow)
{
    CVoDocTemplate* books = module->FindTemplate(kBookTemplate);
    // The 1 asks for an embedded document; the false, unlike the true further down, loads the
    // stored rows.
    auto* doc = dynamic_cast<TestSheetDoc*>(books->OpenEntry(books->m_entries[0], 1, false));
    Flush();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsEmbedded());
    EXPECT_EQ(doc->GetRowCount(), kStoredRows);
    ASSERT_NE(FrameOf(doc), nullptr);
    EXPECT_TRUE(FrameOf(doc)->SubWindow()->isHidden());
    EXPECT_FALSE(fw->HasOpenDocumentWindow());

    // A new document whose rows are none still shows one empty row.
    TestSheetDoc* fresh = dynamic_cast<TestSheetDoc*>(books->OpenEntry(books->m_entries[0], 0, true));
    Flush();
    ASSERT_NE(fresh, nullptr);
    // OnNewDoc adds no rows here and LoadRows would have given 40, so this one row comes from the
    // base class.
    EXPECT_EQ(fresh->GetRowCount(), 1);
    EXPECT_EQ(ViewOf(fresh)->m_nBodyRows, 1);
    // An entry the operator has no right to cannot be opened by number.
    books->m_entries[1].m_nEnabled = 0;
    EXPECT_EQ(module->OpenEntry(kBookTemplate, 1), nullptr);
}

} // namespace
