/*
 * Drives the document, view and frame framework through a running application and checks what a
 * user would see: titles, menus, maximised windows and the question asked before closing. A test
 * opens a document from a template, calls Flush before it looks at the result, and does the same
 * after closing. Closing may delete the document, so a test that closes one holds it in a
 * QPointer, which turns null with the object, instead of a raw pointer. MessageRecorder collects
 * the messages and supplies the answer it was given. ResourceTable and the class registries are
 * reached through Instance(), so a change to them reaches beyond the document under test.
 */
#include "fw_testkit.h"

#include "platform/fw/classregistry.h"
#include "platform/fw/templatelist.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

namespace vo::fw::test {
namespace {

// Keeps the order of the bar and the "&" of the mnemonics, so comparing with a list checks order,
// wording and number of the menus at once.
QStringList MenuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    return titles;
}

TEST_F(FrameworkTest, NewDocumentOpensMaximisedWithItsOwnBarsAndMenu)
{
    // With no document open the bar holds the main menu alone. Further down the document's two
    // menus replace it rather than join it.
    EXPECT_EQ(MenuTitles(app->MainWindow()->menuBar()), QStringList{QString::fromUtf8("系统(&S)")});
    EXPECT_FALSE(app->HasOpenDocumentWindow());
    // Templates registered from below the widgets (the root application's) reach this list.
    EXPECT_EQ(TemplateList::Current(), &app->Templates());

    TestDocument* doc = OpenNew();
    ASSERT_NE(doc, nullptr);
    Flush();
    TestView* view = ViewOf(doc);
    // An ASSERT leaves the test body on failure, which matters here because the pointer is
    // dereferenced on the next line. The same holds for the frame and its sub window.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(view->GetDocument(), doc);
    ChildFrame* frame = view->Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Template(), tmpl);
    EXPECT_EQ(frame->ResourceId(), kTestResource);
    ASSERT_NE(frame->SubWindow(), nullptr);
    EXPECT_TRUE(frame->SubWindow()->isMaximized());
    EXPECT_FALSE(frame->SubWindow()->windowIcon().isNull()) << "the toolkit's logo would show";
    EXPECT_TRUE(frame->SubWindow()->isVisible());
    ASSERT_NE(frame->ToolBar(), nullptr);
    // QToolBar::actions() includes separators, so this is the number of entries in the bar, not of
    // buttons.
    EXPECT_EQ(frame->ToolBar()->actions().size(), 3);
    // isVisibleTo(frame) asks whether the bar would show if the frame did, so the answer does not
    // hang on the main window being on screen.
    EXPECT_TRUE(frame->statusBar()->isVisibleTo(frame));
    EXPECT_EQ(app->MainWindow()->ActiveChild(), frame);
    EXPECT_TRUE(app->HasOpenDocumentWindow());
    EXPECT_EQ(MenuTitles(app->MainWindow()->menuBar()),
              (QStringList{QString::fromUtf8("文件(&F)"), QString::fromUtf8("编辑(&E)")}));
    EXPECT_EQ(doc->Title(), QString::fromUtf8("无标题1"));
    EXPECT_EQ(tmpl->Documents(), std::vector<Document*>{doc});

    // A second window opens maximised as well, with the next untitled number.
    TestDocument* second = OpenNew();
    Flush();
    EXPECT_EQ(second->Title(), QString::fromUtf8("无标题2"));
    EXPECT_TRUE(ViewOf(second)->Frame()->SubWindow()->isMaximized());
    EXPECT_EQ(app->MainWindow()->ActiveChild(), ViewOf(second)->Frame());
    EXPECT_EQ(tmpl->Documents().size(), 2u);
}

TEST_F(FrameworkTest, ClosingTheLastDocumentWindowRestoresTheMainMenuAndDeletesTheDocument)
{
    // QPointer is cleared when the QObject is destroyed, so the test can ask about document and
    // frame after the close without touching freed memory.
    QPointer<TestDocument> doc = OpenNew();
    Flush();
    QPointer<ChildFrame> frame = ViewOf(doc)->Frame();
    EXPECT_TRUE(app->ExecuteCommand(cmd::FileClose));
    Flush();
    EXPECT_TRUE(doc.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(tmpl->Documents().empty());
    EXPECT_FALSE(app->HasOpenDocumentWindow());
    EXPECT_EQ(MenuTitles(app->MainWindow()->menuBar()), QStringList{QString::fromUtf8("系统(&S)")});
}

// One row of the closing table: the answer to the question, whether the document's save then
// works, and what must follow. saveSucceeds has an effect just in the rows that answer Yes, as No
// and Cancel attempt no save.
struct SaveCase {
    const char* name;
    int answer;
    bool saveSucceeds;
    bool closes;
    int saves;
};

// FrameworkTest already derives from testing::Test. WithParamInterface adds the parameter without
// bringing in Test a second time, as TestWithParam would.
class SaveModifiedTest : public FrameworkTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveModifiedTest, UnsavedChangesAskYesNoCancelBeforeClosing)
{
    const SaveCase& c = GetParam();
    QPointer<TestDocument> doc = OpenNew();
    Flush();
    doc->saveSucceeds = c.saveSucceeds;
    doc->SetModified();
    MessageRecorder messages(c.answer);
    // Closing through the window's close box takes the same road as the close command.
    ViewOf(doc)->Frame()->SubWindow()->close();
    Flush();
    // Exactly one question, and an ASSERT because flagsSeen[0] is read next.
    ASSERT_EQ(messages.texts.size(), 1u);
    // The mask keeps the low four bits, where the set of buttons is found. Other flags sent with
    // the message cannot make the comparison fail.
    EXPECT_EQ(messages.flagsSeen[0] & 0x0F, msg::YesNoCancel);
    EXPECT_EQ(doc.isNull(), c.closes);
    // The counter lives in the document, so it can be read just in the rows where the document
    // stays. There a refused or failed save must also leave the modified flag set, so that the
    // next close asks again.
    if (!c.closes) {
        EXPECT_EQ(doc->saves, c.saves);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(ViewOf(doc)->Frame()->SubWindow()->isVisible());
    }
}

// Traced by row: Yes with a working save closes. Yes with a failing save tries once (saves is 1)
// and stays. No closes without a save, and Cancel stays with saves at 0. The last argument turns
// the name of a row into the test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Answers, SaveModifiedTest,
                         ::testing::Values(SaveCase{"YesSaves", msg::IdYes, true, true, 1},
                                           SaveCase{"YesWithFailingSaveStays", msg::IdYes, false, false, 1},
                                           SaveCase{"NoClosesUnsaved", msg::IdNo, true, true, 0},
                                           SaveCase{"CancelStays", msg::IdCancel, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameworkTest, UnmodifiedDocumentClosesWithoutAsking)
{
    QPointer<TestDocument> doc = OpenNew();
    Flush();
    // Cancel is the telling answer here: were the question asked after all, it would be recorded
    // and the document would stay open, failing the checks below.
    MessageRecorder messages(msg::IdCancel);
    EXPECT_TRUE(doc->SaveModified());
    doc->OnCloseDocument();
    Flush();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_TRUE(doc.isNull());
}

TEST_F(FrameworkTest, InvisibleOpenIsEmbeddedAndShowsNoWindow)
{
    // Passing false opens the document without showing it. The view still gets its one initial
    // update, but the application does not count the window as open.
    TestDocument* doc = OpenNew(false);
    Flush();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsEmbedded());
    EXPECT_FALSE(ViewOf(doc)->isVisible());
    EXPECT_EQ(ViewOf(doc)->initialUpdates, 1);
    EXPECT_FALSE(app->HasOpenDocumentWindow());
}

TEST_F(FrameworkTest, FailedFrameShowsTheCreateMessageAndLeavesNothingOpen)
{
    // Document and view can be made and the frame cannot, so opening fails part of the way. The
    // cast gives the lambda a ChildFrame pointer as its return type, where a bare nullptr would
    // give std::nullptr_t.
    auto* broken = app->AddDocTemplate(std::make_unique<DocTemplate>(
        kTestResource, [] { return static_cast<Document*>(new TestDocument); },
        [] { return static_cast<ChildFrame*>(nullptr); }, [] { return static_cast<View*>(new TestView); }));
    MessageRecorder messages;
    EXPECT_EQ(broken->OpenNewDocument(), nullptr);
    Flush();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QString::fromUtf8("建立空文档失败。"));
    EXPECT_TRUE(broken->Documents().empty());
    EXPECT_TRUE(app->MainWindow()->Children().empty());
}

// Refuses at OnNewDocument. OpenNewDocument then returns null as it does for a failed frame, but
// without a message.
class RefusingDocument : public TestDocument {
public:
    bool OnNewDocument() override { return false; }
};

TEST_F(FrameworkTest, RefusedNewDocumentDestroysItsHalfMadeWindow)
{
    auto* refusing =
        app->AddDocTemplate(DocTemplate::Make<RefusingDocument, TestFrame, TestView>(kTestResource));
    MessageRecorder messages;
    EXPECT_EQ(refusing->OpenNewDocument(), nullptr);
    Flush();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_TRUE(refusing->Documents().empty());
    EXPECT_TRUE(app->MainWindow()->Children().empty());
    // A refused document uses up no untitled number.
    EXPECT_EQ(refusing->UntitledCount(), 0);
}

TEST_F(FrameworkTest, UpdateAllViewsSkipsTheSender)
{
    TestDocument* doc = OpenNew();
    Flush();
    TestView* first = ViewOf(doc);
    auto* second = new TestView;
    // The second view gets the first one's frame as its parent, so it has an owner and is no
    // window of its own. AddView is what makes it known to the document.
    second->setParent(first->Frame());
    doc->AddView(second);
    doc->UpdateAllViews(first, 7);
    // The first view may hold updates from its opening, so the test asks just that the last one is
    // not the 7 sent here.
    EXPECT_TRUE(first->updates.empty() || first->updates.back() != 7);
    ASSERT_FALSE(second->updates.empty());
    EXPECT_EQ(second->updates.back(), 7);
    EXPECT_EQ(doc->Views().size(), 2u);
    // A view that goes away leaves the document's list.
    delete second;
    EXPECT_EQ(doc->Views().size(), 1u);
}

TEST(TemplateListTest, KeepsRegistrationOrderAndFindsByNumbers)
{
    TemplateList list;
    // Builds the templates (1,100), (1,110) and (2,100). Number 100 occurs in two modules, which
    // is what tells the two forms of FindByNumber apart.
    auto make = [](int module, int number) {
        auto t = DocTemplate::Make<TestDocument, TestFrame, TestView>(kTestResource);
        t->SetModuleNumber(module);
        t->SetTemplateNumber(number);
        return t;
    };
    DocTemplate* a = list.Add(make(1, 100));
    DocTemplate* b = list.Add(make(1, 110));
    DocTemplate* c = list.Add(make(2, 100));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(0), a);
    EXPECT_EQ(list.At(2), c);
    // An index one past the end gives null, so At can be called without checking Count first.
    EXPECT_EQ(list.At(3), nullptr);
    // By number alone the first one registered wins: a and c both carry 100 and a is found. With
    // module 2 given as well, c is found.
    EXPECT_EQ(list.FindByNumber(100), a);
    EXPECT_EQ(list.FindByNumber(2, 100), c);
    EXPECT_EQ(list.FindByNumber(3, 100), nullptr);
    EXPECT_EQ(list.OfModule(1), (std::vector<DocTemplate*>{a, b}));
    EXPECT_EQ(list.OfType<DocTemplate>().size(), 3u);
}

// A type of its own, so that the dynamic_cast below can tell a view made through the registry from
// a plain TestView.
class NamedView : public TestView {};

TEST_F(FrameworkTest, TemplatesAreMadeFromRegisteredClassNames)
{
    // The names are looked up when a document is made: the classes may come after the template.
    auto* named = app->AddDocTemplate(std::make_unique<DocTemplate>(
        kTestResource, QStringLiteral("CTestDoc"), QStringLiteral("CTestFrm"), QStringLiteral("CTestView")));
    // Documents, frames and views have separate registries, one for each base class, so every name
    // must be added to the registry of its kind.
    ClassRegistry<Document>::Instance().Add<TestDocument>(QStringLiteral("CTestDoc"));
    ClassRegistry<ChildFrame>::Instance().Add<TestFrame>(QStringLiteral("CTestFrm"));
    ClassRegistry<View>::Instance().Add<NamedView>(QStringLiteral("CTestView"));
    EXPECT_TRUE(ClassRegistry<View>::Instance().Contains(QStringLiteral("CTestView")));
    EXPECT_EQ(ClassRegistry<View>::Instance().Create(QStringLiteral("CMissing")), nullptr);

    Document* doc = named->OpenNewDocument();
    Flush();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<NamedView*>(doc->Views().front()), nullptr);

    // The document's name alone is unknown. The frame and view names were registered above, so the
    // failure and its message come from the missing document class.
    auto* unknown = app->AddDocTemplate(
        std::make_unique<DocTemplate>(kTestResource, QStringLiteral("CNoSuchDoc"), QStringLiteral("CTestFrm"),
                                      QStringLiteral("CTestView")));
    MessageRecorder messages;
    EXPECT_EQ(unknown->OpenNewDocument(), nullptr);
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST_F(FrameworkTest, MainWindowBarsShowAndHideByNumberWithCheckMarks)
{
    MainFrame* main = app->MainWindow();
    EXPECT_TRUE(main->IsBarVisible(kMainBar));
    // The number of a bar is also its command number: querying it tells the check mark, and
    // executing it switches the bar over. ShowControlBar sets a given state instead.
    CommandState state(kMainBar);
    app->QueryCommand(state);
    EXPECT_EQ(state.Check(), 1);
    EXPECT_TRUE(app->ExecuteCommand(kMainBar));
    EXPECT_FALSE(main->IsBarVisible(kMainBar));
    CommandState after(kMainBar);
    app->QueryCommand(after);
    EXPECT_EQ(after.Check(), 0);
    main->ShowControlBar(kMainBar, true);
    EXPECT_TRUE(main->IsBarVisible(kMainBar));
}

TEST_F(FrameworkTest, ClosingTheActiveWindowActivatesTheNextOne)
{
    TestDocument* first = OpenNew();
    Flush();
    QPointer<TestDocument> second = OpenNew();
    Flush();
    EXPECT_EQ(app->MainWindow()->ActiveChild(), ViewOf(second)->Frame());
    app->ExecuteCommand(cmd::FileClose);
    Flush();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(app->MainWindow()->ActiveChild(), ViewOf(first)->Frame());
    EXPECT_TRUE(ViewOf(first)->Frame()->SubWindow()->isMaximized());
    EXPECT_TRUE(app->HasOpenDocumentWindow());
}

TEST_F(FrameworkTest, ClosingTheMainWindowAsksEveryModifiedDocument)
{
    QPointer<TestDocument> doc = OpenNew();
    Flush();
    doc->SetModified();
    {
        // The inner block ends this recorder, and with it the Cancel answer, before the next
        // recorder answers No.
        MessageRecorder messages(msg::IdCancel);
        // One Cancel holds the whole main window: close() returns false, as QWidget::close does
        // when the window does not accept the close. The document stays modified, so the second
        // close asks again.
        EXPECT_FALSE(app->MainWindow()->close());
        EXPECT_EQ(messages.texts.size(), 1u);
    }
    Flush();
    ASSERT_FALSE(doc.isNull());
    MessageRecorder messages(msg::IdNo);
    EXPECT_TRUE(app->MainWindow()->close());
    Flush();
    EXPECT_TRUE(doc.isNull());
}

TEST_F(FrameworkTest, AWindowDeletedOutrightTakesItsDocumentAlong)
{
    QPointer<TestDocument> doc = OpenNew();
    Flush();
    // Deleting a widget sends no close event, so the closing code is not entered by its usual way.
    // The document must still go and leave the template's list.
    delete ViewOf(doc)->Frame()->SubWindow();
    Flush();
    EXPECT_TRUE(doc.isNull());
    EXPECT_TRUE(tmpl->Documents().empty());
}

TEST_F(FrameworkTest, OnlyTheLastWindowOfADocumentAsksToSave)
{
    QPointer<TestDocument> doc = OpenNew();
    Flush();
    ChildFrame* first = ViewOf(doc)->Frame();
    // A second window on the same document takes two steps in this order: CreateNewFrame makes
    // frame and view, then InitialUpdateFrame gets them ready for use.
    ChildFrame* second = tmpl->CreateNewFrame(doc, first);
    ASSERT_NE(second, nullptr);
    tmpl->InitialUpdateFrame(second, doc);
    Flush();
    EXPECT_EQ(doc->Views().size(), 2u);
    EXPECT_EQ(doc->Frames().size(), 2u);
    doc->SetModified();

    // One recorder covers both closes. It is still empty after the second window has gone and
    // holds one text after the first, so the question belongs to the last window.
    MessageRecorder messages(msg::IdCancel);
    second->SubWindow()->close();
    Flush();
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_FALSE(doc.isNull());
    EXPECT_EQ(doc->Frames(), std::vector<ChildFrame*>{first});

    first->SubWindow()->close();
    Flush();
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_FALSE(doc.isNull());
}

TEST_F(FrameworkTest, WithoutAutoDeleteAClosedDocumentOutlivesItsWindows)
{
    QPointer<TestDocument> doc = OpenNew();
    Flush();
    // With automatic deletion off, closing takes away views and windows and cuts the link to the
    // template in both directions. The document itself is then the caller's, hence the delete at
    // the end.
    doc->SetAutoDelete(false);
    doc->OnCloseDocument();
    Flush();
    ASSERT_FALSE(doc.isNull());
    EXPECT_TRUE(doc->Views().empty());
    EXPECT_EQ(doc->Template(), nullptr);
    EXPECT_TRUE(tmpl->Documents().empty());
    EXPECT_TRUE(app->MainWindow()->Children().empty());
    delete doc.data();
}

TEST_F(FrameworkTest, WindowMenuListsTheDocumentWindowsAndSwitchesBetweenThem)
{
    // Works on a copy of the description and puts it in place before the windows are opened. The
    // last line sets the menu without its final entry, which is the one pushed here, and so
    // restores the shared table.
    MenuDescription menu = *ResourceTable::Instance().Menu(kTestResource);
    menu.push_back(MenuItem::Popup(QString::fromUtf8("窗口(&W)"),
                                   {MenuItem::Command(cmd::WindowNew, QString::fromUtf8("新建窗口(&N)")),
                                    MenuItem::Command(cmd::WindowCascade, QString::fromUtf8("层叠(&C)"))}));
    ResourceTable::Instance().SetMenu(kTestResource, menu);
    TestDocument* first = OpenNew();
    Flush();
    TestDocument* second = OpenNew();
    Flush();

    QMenu* window = nullptr;
    for (QAction* top : app->MainWindow()->menuBar()->actions()) {
        if (top->text() == QString::fromUtf8("窗口(&W)"))
            window = top->menu();
    }
    ASSERT_NE(window, nullptr);
    // QMenu sends this signal when it is about to pop up. The test does not open the menu, so it
    // sends the signal itself before reading the window entries.
    emit window->aboutToShow();
    QStringList entries;
    QAction* firstEntry = nullptr;
    for (QAction* action : window->actions()) {
        // Window entries are told from the commands beside them by being checkable. The added "*"
        // stands for the check mark, so "&2 无标题2*" means that the second window is active.
        if (action->isCheckable() && !action->text().isEmpty()) {
            entries << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
            if (!firstEntry)
                firstEntry = action;
        }
    }
    EXPECT_EQ(entries, (QStringList{QString::fromUtf8("&1 无标题1"), QString::fromUtf8("&2 无标题2*")}));
    ASSERT_NE(firstEntry, nullptr);
    // Choosing the entry activates the first document. WindowNew then works on that one, which is
    // why first has two frames afterwards and second still has one.
    firstEntry->trigger();
    Flush();
    EXPECT_EQ(app->MainWindow()->ActiveChild(), ViewOf(first)->Frame());
    EXPECT_TRUE(ViewOf(first)->Frame()->SubWindow()->isMaximized());

    // A new window on the active document.
    EXPECT_TRUE(app->ExecuteCommand(cmd::WindowNew));
    Flush();
    EXPECT_EQ(first->Frames().size(), 2u);
    EXPECT_EQ(second->Frames().size(), 1u);
    ResourceTable::Instance().SetMenu(kTestResource, MenuDescription(menu.begin(), menu.end() - 1));
}

TEST_F(FrameworkTest, DockedBarsShowAndHideByTheirNumber)
{
    auto* dock = new QDockWidget(QString::fromUtf8("信息框"), app->MainWindow());
    app->MainWindow()->addDockWidget(Qt::BottomDockWidgetArea, dock);
    app->MainWindow()->AddBar(43102, dock);
    dock->show();
    EXPECT_TRUE(app->MainWindow()->IsBarVisible(43102));
    app->ExecuteCommand(43102);
    EXPECT_FALSE(app->MainWindow()->IsBarVisible(43102));
    EXPECT_FALSE(dock->isVisible());
    app->ExecuteCommand(43102);
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(FrameworkTest, DocumentWindowsCarryTheirOwnStatusPanesAndTitle)
{
    TestDocument* doc = OpenNew();
    Flush();
    ChildFrame* frame = ViewOf(doc)->Frame();
    // The pane number returned is 1 because the frame's status bar already has a pane 0.
    const int pane = frame->AddStatusPane(QString::fromUtf8("操作：101,张三"));
    EXPECT_EQ(pane, 1);
    EXPECT_EQ(frame->PaneText(1), QString::fromUtf8("操作：101,张三"));
    doc->SetTitle(QString::fromUtf8("记账凭证"));
    EXPECT_EQ(frame->SubWindow()->windowTitle(), QString::fromUtf8("记账凭证"));
    // Just contained, not equal: the main window's title may hold other text besides the
    // document's.
    EXPECT_TRUE(app->MainWindow()->windowTitle().contains(QString::fromUtf8("记账凭证")));
    // The frame's own bar commands switch its bars.
    app->ExecuteCommand(cmd::FrameStatusBar);
    EXPECT_FALSE(frame->statusBar()->isVisibleTo(frame));
}

} // namespace
} // namespace vo::fw::test
