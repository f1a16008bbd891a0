/*
 * Drives CVoListView through a whole application and also as a bare object. The fixture registers
 * document, frame and view classes by name, and Open lets a DocTemplate build them, so commands
 * start at the application and reach the view, or the document behind it, by the real route. The
 * view subclasses supply rows, a database name and a print target, and answer the popup menu in
 * place of a user. Tests then compare their counters with the state of the list control. The
 * standalone tests have no frame, so they call OnInitialUpdate themselves.
 */
#include "ui/widgets/volistview.h"

#include "foundation/clipboard.h"
#include "platform/fw/classregistry.h"
#include "platform/fw/commands.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/document.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "ui/commands.h"
#include "ui/widgets/vochildfrm.h"
#include "ui/widgets/volistctrl.h"
#include "uitest.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vo::ui;
using vo::test::PressKey;

// A document of the asset-card kind: it only counts the printer setups that
// reach it along the road of commands.
class CardsDocument : public vo::fw::Document {
public:
    CardsDocument()
    {
        AddCommand(ID_FILE_PRINT_SETUP, [this] { ++printerSetups; });
    }
    int printerSetups = 0;
};

// Overrides the view's virtual hooks with values a test sets and counters it reads. Column setup
// and row filling are left alone, so the base class defaults can be observed through it.
class PlainView : public CVoListView {
public:
    std::vector<QString> menu;
    // Zero picks nothing, as if the menu were dismissed. The value is not reset after use, so each
    // later menu picks the same command until a test changes it.
    int nChoose = 0; // the command the next menu returns
    int nModify = 0;
    QString database;
    bool bOwnTarget = false;

    // The event goes to the list control, not to the view, as a key press in the list would.
    // sendEvent delivers it synchronously, so the event may live on the stack and the recorded
    // texts are ready on return.
    void ShowMenu()
    {
        QWidget* list = &GetListCtrl();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list, &event);
    }

protected:
    QString GetDatabaseName() override { return database; }
    // Number and title are filled in even when the result is false, so the return value alone
    // tells the caller whether there is a target.
    bool GetPrintTarget(int& nNumber, QString& title) override
    {
        nNumber = 7;
        title = QStringLiteral("卡片");
        return bOwnTarget;
    }
    void OnModify() override { ++nModify; }
    // Takes the place of the modal popup, which would block the test. It copies the texts instead
    // of keeping the actions, because the actions need not outlive the menu. A null result means
    // that nothing was chosen.
    QAction* ExecPopupMenu(QMenu& m, const QPoint&) override
    {
        menu.clear();
        QAction* chosen = nullptr;
        for (QAction* a : m.actions()) {
            if (!a->isSeparator())
                menu.push_back(a->text());
            // An action without data also converts to 0, so nChoose has to be tested first;
            // otherwise the idle value 0 would pick such an action.
            if (nChoose != 0 && a->data().toInt() == nChoose)
                chosen = a;
        }
        return chosen;
    }
};

// Supplies the rows behind the numbers in the tests: codes 01 to 03 sit at row indexes 0 to 2, so
// selecting "02" means the second row.
class RowsView : public PlainView {
protected:
    void FillRows() override
    {
        InsertItems({QStringLiteral("01"), QStringLiteral("张三"), QStringLiteral("北京")});
        InsertItems({QStringLiteral("02"), QStringLiteral("李四"), QStringLiteral("上海")});
        InsertItems({QStringLiteral("03"), QStringLiteral("王五"), QStringLiteral("北京西")});
    }
};

// A derived view that binds copy to the view's own operation.
class CopyingView : public RowsView {
public:
    CopyingView()
    {
        AddCommand(ID_EDIT_COPY, [this] { OnCopy(); });
    }
};

// The application, its main window and a template whose frame makes the view by name.
class ListViewTest : public ::testing::Test {
protected:
    // The template creates its objects by looking up these names, so they must be registered
    // before Open is called. SetUp runs before each fixture test, so the same names are added
    // repeatedly.
    void SetUp() override
    {
        vo::fw::ClassRegistry<vo::fw::Document>::Instance().Add<CardsDocument>(QStringLiteral("CCardsDoc"));
        vo::fw::ClassRegistry<vo::fw::ChildFrame>::Instance().Add<CVoChildFrm>(QStringLiteral("CVoChildFrm"));
        vo::fw::ClassRegistry<vo::fw::View>::Instance().Add<RowsView>(QStringLiteral("CCardsView"));
        vo::fw::ClassRegistry<vo::fw::View>::Instance().Add<CopyingView>(QStringLiteral("CCopyingView"));
        app = std::make_unique<vo::fw::Application>();
        app->SetMainWindow(std::make_unique<vo::fw::MainFrame>(128));
        app->MainWindow()->resize(900, 700);
        vo::test::ShowActive(app->MainWindow());
    }
    void TearDown() override
    {
        app.reset();
        // Objects released with deleteLater are destroyed only when their DeferredDelete event is
        // delivered. No event loop runs here, so the events are sent by hand for all receivers,
        // and such objects do not linger into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a new document of a template made from class names; its view.
    template <class V> V* Open(const char* viewClass)
    {
        // The application takes ownership of the template and tmpl merely points to it. The result
        // is null when no document opens, when it does not have exactly one view, or when that
        // view is not a V, so callers assert on it before use.
        tmpl = app->AddDocTemplate(std::make_unique<vo::fw::DocTemplate>(
            951, QStringLiteral("CCardsDoc"), QStringLiteral("CVoChildFrm"), QString::fromUtf8(viewClass)));
        document = static_cast<CardsDocument*>(tmpl->OpenNewDocument());
        if (!document || document->Views().size() != 1)
            return nullptr;
        // Handles the events still pending after the frame is shown, so that layout has run before
        // a test compares sizes or item positions.
        QApplication::processEvents();
        return dynamic_cast<V*>(document->Views().front());
    }

    std::unique_ptr<vo::fw::Application> app;
    vo::fw::DocTemplate* tmpl = nullptr;
    CardsDocument* document = nullptr;
};

TEST_F(ListViewTest, AFrameMakesTheViewWhichSetsItselfUpAtItsFirstUpdate)
{
    RowsView* view = Open<RowsView>("CCardsView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), document);
    ASSERT_NE(view->Frame(), nullptr);
    EXPECT_NE(dynamic_cast<CVoChildFrm*>(view->Frame()), nullptr);
    EXPECT_EQ(view->Frame()->ActiveView(), view);
    EXPECT_TRUE(app->HasOpenDocumentWindow());
    CVoListCtrl& list = view->GetListCtrl();
    EXPECT_EQ(list.GetViewMode(), CVoListCtrl::ViewReport);
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("名称"));
    EXPECT_EQ(list.GetItemCount(), 3);
    // Indexes are row, then column, both from 0: the third row's address. It shows that the view's
    // FillRows ran and kept its order.
    EXPECT_EQ(list.GetItemText(2, 2), QStringLiteral("北京西"));
    // The list fills the view.
    EXPECT_EQ(list.size(), view->viewport()->size());
}

TEST_F(ListViewTest, TheFramesCommandsReachTheViewAndItsRulesDecideThem)
{
    RowsView* view = Open<RowsView>("CCardsView");
    ASSERT_NE(view, nullptr);
    // Each query uses a fresh CommandState, so an earlier answer cannot leak into the next. It is
    // asked of the application, which tests the route as well as the view's rule.
    auto enabled = [&](int id) {
        vo::fw::CommandState state(id);
        app->QueryCommand(state);
        return state.IsEnabled();
    };
    // Without a selection, with one: modify and delete need a row; copy,
    // cut, paste, moving and the calculator are not the view's.
    const struct {
        int id;
        bool none;
        bool selected;
    } rules[] = {
        {ID_LIST_NEW, true, true},
        {ID_LIST_MODIFY, false, true},
        {ID_LIST_DELETE, false, true},
        {ID_EDIT_FIND, true, true},
        {ID_EDIT_SELECT_ALL, true, true},
        {ID_EDIT_COPY, false, false},
        {ID_EDIT_CUT, false, false},
        {ID_EDIT_PASTE, false, false},
        {ID_LIST_MOVEUP, false, false},
        {ID_CALCULATOR, false, false},
        {ID_FILE_PRINT, false, false},
        {ID_FILE_PAGE_SETUP, false, false},
        {vo::fw::cmd::FilePrintPreview, false, false},
    };
    // The first pass must run before any row is selected. The same table is then checked again
    // with row "02" selected, so a rule that ignores the selection shows up as well.
    for (const auto& r : rules)
        EXPECT_EQ(enabled(r.id), r.none) << r.id;
    view->SelectItemByText(QStringLiteral("02"), false);
    for (const auto& r : rules)
        EXPECT_EQ(enabled(r.id), r.selected) << r.id;

    EXPECT_TRUE(app->ExecuteCommand(ID_LIST_MODIFY));
    EXPECT_EQ(view->nModify, 1);
    // Find from the frame searches the first column; no pinyin type-ahead.
    CVoListCtrl& list = view->GetListCtrl();
    // Search text and last hit are put straight into the control, so the repeat command has
    // something to continue from without a find dialog. Starting at row 0, "03" is found at index
    // 2.
    list.m_strFind = QStringLiteral("03");
    list.m_nLastFound = 0;
    EXPECT_TRUE(app->ExecuteCommand(ID_EDIT_REPEAT));
    EXPECT_EQ(view->GetFirstSelectedItem(), 2);
    EXPECT_EQ(list.m_nFindColumn, 0);
}

TEST_F(ListViewTest, TheMenuKeepsFindAndThePrinterSetupWhichGoesTheUsualRoad)
{
    RowsView* view = Open<RowsView>("CCardsView");
    ASSERT_NE(view, nullptr);
    view->ShowMenu();
    const struct {
        const char* text;
        bool offered;
    } items[] = {
        {"查找(&F)\tCtrl+F", true},  {"复制(&C)\tCtrl+C", true},    {"打印机设置 ...", true},
        {"详细资料(&D)", true},      {"查找下一个(&E)\tF3", false}, {"计算器(&B)\tF12", false},
        {"打印 ...\tCtrl+P", false}, {"打印页面设置 ...", false},
    };
    // Entries are compared by their whole text, including the mnemonic and the shortcut after the
    // tab. nChoose is still 0 here, so opening this menu ran no command.
    for (const auto& item : items) {
        const bool offered =
            std::find(view->menu.begin(), view->menu.end(), QString::fromUtf8(item.text)) != view->menu.end();
        EXPECT_EQ(offered, item.offered) << item.text;
    }
    // The printer setup is not the view's: the document on the road runs it.
    view->nChoose = ID_FILE_PRINT_SETUP;
    view->ShowMenu();
    EXPECT_EQ(document->printerSetups, 1);
}

TEST_F(ListViewTest, DoubleClickAndEnterRunModifyAndTheViewHasNoKeysOfItsOwn)
{
    RowsView* view = Open<RowsView>("CCardsView");
    ASSERT_NE(view, nullptr);
    CVoListCtrl& list = view->GetListCtrl();
    view->SelectItemByText(QStringLiteral("02"), false);
    PressKey(&list, Qt::Key_Return);
    // The double click lands on row 0 although row 1 is selected. Item views receive mouse events
    // on their viewport, so both the position and the receiver are the viewport's.
    const QPoint at = list.visualItemRect(list.topLevelItem(0)).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &dbl);
    EXPECT_EQ(view->nModify, 2);

    // Ctrl+C of the view copies nothing; the frame's accelerators decide.
    SetClipboardText("keep", kClipboardText);
    PressKey(&list, Qt::Key_C, Qt::ControlModifier);
    std::string clip;
    EXPECT_FALSE(GetClipboardText(clip, 0x200));
    EXPECT_FALSE(app->ExecuteCommand(ID_EDIT_COPY));
}

TEST_F(ListViewTest, ADerivedViewThatBindsCopyCopiesTheSelectedRowsUnderTheListsRule)
{
    CopyingView* view = Open<CopyingView>("CCopyingView");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(app->ExecuteCommand(ID_EDIT_COPY)); // nothing selected
    view->SelectItemByText(QStringLiteral("03"), false);
    EXPECT_TRUE(app->ExecuteCommand(ID_EDIT_COPY));
    std::string clip;
    ASSERT_TRUE(GetClipboardText(clip, 0x200));
    // Of the selected row "03" only the first column is copied, after a heading line; each line
    // ends with a newline.
    EXPECT_EQ(clip, "复制\n03\n");
}

TEST(ListsListView, AViewThatOverridesNothingShowsThreeEmptyColumns)
{
    PlainView view;
    view.OnInitialUpdate();
    CVoListCtrl& list = view.GetListCtrl();
    EXPECT_EQ(list.columnCount(), 3);
    const QStringList titles = {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("地址")};
    const int widths[] = {80, 150, 200};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(list.headerItem()->text(c), titles[c]);
        EXPECT_EQ(list.columnWidth(c), widths[c]);
    }
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetViewMode(), CVoListCtrl::ViewReport);
}

TEST(ListsListView, PrintingNeedsTheViewsOwnTarget)
{
    const struct {
        const char* database;
        bool ownTarget;
        bool prints;
    } cases[] = {
        {"/data/2008.ykd", false, false},
        {"/data/2008.ykd", true, true},
        {"", true, false},
    };
    // A new view for each case keeps the state of one from affecting another. Both a database name
    // and an own target are needed, and the page setup command follows the same rule as printing.
    for (const auto& c : cases) {
        PlainView view;
        view.database = QString::fromUtf8(c.database);
        view.bOwnTarget = c.ownTarget;
        view.OnInitialUpdate();
        EXPECT_EQ(view.IsCommandAvailable(ID_FILE_PRINT), c.prints) << c.database << c.ownTarget;
        EXPECT_EQ(view.IsCommandAvailable(ID_FILE_PAGE_SETUP), c.prints) << c.database << c.ownTarget;
    }
}

} // namespace
