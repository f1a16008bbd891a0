/*
 * Drives the sheet that edits a document's layout (title and head rows, columns, caption blocks,
 * head and foot fields) as a user would, then reads the layout back from the database. A test
 * opens the sheet on the fixture's document, changes a page, accepts, and compares what Stored
 * loads with what was entered. A list command that opens a dialog returns after the dialog has
 * closed, so OnNextModal gets its handler before the command runs. Messages must likewise be in
 * scope before an accept that may ask something, because its answer decides whether the layout is
 * written. The last test reads the list menus without a sheet.
 */
#include "admin/rootapp.h"
#include "foundation/clipboard.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "sheet/formdatatype.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/columneditdlg.h"
#include "sheet/widgets/headnoteeditdlg.h"
#include "sheet/widgets/topwordeditdlg.h"
#include "sheet/widgets/vopublicpage2.h"
#include "sheet/widgets/vopublicpage3.h"
#include "sheet/widgets/vopublicpage4.h"
#include "sheet/widgets/vopublicsheet.h"
#include "tests/sheet/layoutdoc.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/updownedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>

#include <gtest/gtest.h>

using vo::db::Database;
using vo::test::LayoutDoc;
using vo::test::MakeField;
using vo::test::OnNextModal;
using namespace vo::ui;
namespace msg = vo::fw::msg;

namespace {

// Answers every message with `answer` and keeps texts and flags.
struct Messages {
    // The handler captures this, so the object must stay where it was built. The lambda's flags
    // parameter hides the member, hence this->flags. As the last member, scope is built after both
    // vectors and destroyed before them, so the handler never outlives what it writes to.
    explicit Messages(int answer = msg::IdYes)
        : scope([this, answer](const QString& text, int flags) {
              texts.push_back(text.toStdString());
              this->flags.push_back(flags);
              return answer;
          })
    {
    }
    std::vector<std::string> texts;
    std::vector<int> flags;
    vo::fw::ScopedMessageHandler scope;
};

// The cash module of the tests: template 300 with its entries 0 and 5, and a
// list that remembers the row it was asked to select.
class CashModule : public CFormDataType {
public:
    CashModule() { m_nSoft = 1; }
    void RegisterTemplates() override
    {
        Register();
        auto t =
            std::make_unique<CVoDocTemplate>(309, QString(), QString(), QString(), LayoutDoc::kTemplate, 1);
        t->AddEntry(0, "现金日记账", "", 0, "0116", 130);
        // Number 5 is what the renumbering test collides with, while 8 stays free for it.
        t->AddEntry(5, "银行日记账", "", 0, "0116", 130);
        AddTemplate(std::move(t));
        CFormDataType::RegisterTemplates();
    }
};

// Records what the module asks of its entry list. A selected value still at -1 shows that no row
// was selected. The window is a member, so its address is good just as long as the list lives, and
// nobody else may delete it.
class SelectingList : public IEntryList {
public:
    QWidget window;
    int refills = 0;
    int selected = -1;
    QWidget* ListWindow() override { return &window; }
    void Refill() override { ++refills; }
    int ListViewMode() const override { return 0; }
    void SetListViewMode(int) override {}
    std::vector<int> SelectedRows() const override { return {}; }
    void SelectRow(int row) override { selected = row; }
};

struct LayoutDialogsTest : ::testing::Test {
    // Declaration order matters: the databases are files in dir, and doc holds plain pointers to
    // them. Destruction runs backwards, so doc goes first and the directory last.
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = vo::test::LayoutDocYearFile(dir);
    std::unique_ptr<Database> settings = vo::test::SettingsFile(dir);
    LayoutDoc doc{db.get(), settings.get()};

    void SetUp() override { doc.Open(); }

    // Loads a new layout object from the database, so a test sees what was written and not what
    // the sheet or the document holds in memory. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value; after a failed load the caller still gets a layout.
    CFormStruct Stored(int form = 0)
    {
        CFormStruct layout(db.get(), LayoutDoc::kTemplate, form);
        EXPECT_TRUE(layout.LoadAll());
        return layout;
    }
};

// Keeps the order of m_formulas, so one comparison checks the names and the column order together.
std::vector<std::string> Captions(const CFormStruct& layout)
{
    std::vector<std::string> names;
    for (const CFormulaItem& f : layout.m_formulas)
        names.push_back(CFormStruct::CaptionOf(f));
    return names;
}

} // namespace

TEST_F(LayoutDialogsTest, ColumnsChangedOnTheColumnPageAreStoredOnOk)
{
    doc.states = {{0, 1}}; // the date column is always shown
    CVoPublicSheet sheet(doc);
    sheet.show();
    // Page indexes count from 0 and the PageN accessors from 1, so index 1 is Page2.
    ASSERT_TRUE(sheet.SetActivePage(1));
    CColumnList* list = sheet.Page2()->List();
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(4, 3), "运算栏");
    EXPECT_EQ(list->GetItemText(2, 11), "√↓");

    // The document's column keeps its tick; the quantity may be hidden.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(list->GetCheck(0));
    list->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    // Unticking changes the sheet's working layout at once, before OK. Type 4 is how the hidden
    // quantity appears here, and the stored column must show it too.
    EXPECT_EQ(sheet.Properties().Layout().m_formulas[3].nType, 4);

    // A new computed column after the last; its name never takes a "/".
    list->clearSelection();
    OnNextModal([](QDialog& d) {
        auto& dlg = static_cast<CColumnEditDlg&>(d);
        // Five columns exist, so a new one may take positions 1 to 6.
        EXPECT_EQ(dlg.Order()->GetHigh(), 6);
        dlg.NameEdit()->setText("收/支");
        EXPECT_EQ(dlg.NameEdit()->text(), "日期"); // the last acceptable text stays
        dlg.NameEdit()->setText("单价");
        dlg.FormulaEdit()->setText("#c3/#c4");
        dlg.KindCombo()->setCurrentIndex(1);
        dlg.TotalCombo()->setCurrentIndex(1);
        // Positions count from 1 and rows from 0: position 6 becomes row 5, which is checked
        // below.
        dlg.Order()->SetPos(6);
        dlg.accept();
    });
    EXPECT_TRUE(list->RunCommand(ID_LIST_NEW));
    ASSERT_EQ(list->GetItemCount(), 6);
    EXPECT_TRUE(list->IsItemSelected(5));
    EXPECT_EQ(list->GetItemText(5, 1), "单价");

    // The summary becomes text centred, and moves to the end.
    list->clearSelection();
    list->SelectItem(1);
    OnNextModal([](QDialog& d) {
        auto& dlg = static_cast<CColumnEditDlg&>(d);
        EXPECT_FALSE(dlg.KindCombo()->isEnabled()); // a fixed column
        // The trailing blanks must be gone from the stored caption, as the last check of this test
        // shows.
        dlg.NameEdit()->setText("摘要说明  ");
        dlg.AlignButton(CColumnEdit::kMid)->setChecked(true);
        // Moving row 1 to position 6 shifts the rows behind it up by one: the amount goes to row
        // 1, the quantity to row 2, the computed total to row 3 and 单价 to row 4.
        dlg.Order()->SetPos(6);
        dlg.accept();
    });
    EXPECT_TRUE(list->RunCommand(ID_LIST_MODIFY));
    EXPECT_TRUE(list->IsItemSelected(5));

    // A refused OK keeps the dialog and the layout.
    {
        // The block ends this handler before the one for the final OK is set up, so each list of
        // texts holds just its own messages.
        Messages messages;
        list->clearSelection();
        list->SelectItem(0);
        OnNextModal([&](QDialog& d) {
            auto& dlg = static_cast<CColumnEditDlg&>(d);
            dlg.DisplayWidth()->SetPos(99);
            dlg.accept();
            EXPECT_TRUE(dlg.isVisible());
        });
        list->RunCommand(ID_LIST_MODIFY);
        EXPECT_EQ(messages.texts, (std::vector<std::string>{"显示宽度超界！"}));
    }

    // Only the user's columns can be deleted.
    list->clearSelection();
    list->SelectItem(0);
    EXPECT_FALSE(list->IsCommandAvailable(ID_LIST_DELETE));
    EXPECT_FALSE(list->IsCommandAvailable(ID_EDIT_COPY));
    list->clearSelection();
    // Row 3 is the computed total because the summary has left row 1. Deleting it leaves date,
    // amount, quantity, 单价 and summary, the order expected in the database.
    list->SelectItem(3);
    ASSERT_TRUE(list->RunCommand(ID_LIST_DELETE)); // the computed total
    EXPECT_EQ(list->GetItemCount(), 5);

    Messages messages; // the blocks no longer fit the columns: store anyway
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"警告：栏头单元块未定义完备！ 存盘吗？"}));
    const CFormStruct stored = Stored();
    EXPECT_EQ(Captions(stored), (std::vector<std::string>{"日期", "金额", "数量", "单价", "摘要说明"}));
    EXPECT_EQ(stored.m_formulas[2].nType, 4);
    // The parts are joined with "/" and the caption comes first, so a slash in the caption could
    // not be told from a separator. The computation comes last and may contain one, as #c3/#c4
    // does.
    EXPECT_EQ(stored.m_formulas[3].sFormula, "单价/NUMBER/RIGHT/12/0/#c3/#c4");
    EXPECT_EQ(stored.m_formulas[4].sFormula, "摘要说明/MDBSTRING/MID/00/0/");
}

TEST_F(LayoutDialogsTest, BlocksAndFieldsAreEditedCopiedAndPastedThroughTheClipboard)
{
    CVoPublicSheet sheet(doc);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(2));
    CTopWordList* blocks = sheet.Page3()->List();
    ASSERT_EQ(blocks->GetItemCount(), 5);
    EXPECT_EQ(blocks->GetItemText(2, 1), "(3,1)");

    // Every cell is covered: 新增 adds nothing.
    {
        Messages messages;
        blocks->RunCommand(ID_LIST_NEW);
        EXPECT_EQ(messages.texts, (std::vector<std::string>{"栏头单元块已被定义完毕！"}));
        EXPECT_EQ(blocks->GetItemCount(), 5);
    }

    // Selections add up, so rows 0 and 2 are copied together, in list order.
    blocks->SelectItem(0);
    blocks->SelectItem(2);
    ASSERT_TRUE(blocks->RunCommand(ID_EDIT_COPY));
    std::string clip;
    ASSERT_TRUE(GetClipboardText(clip, 541));
    // A block takes two lines: its caption, then left, top, right and bottom counted from 1.
    // "3,1,3,2" is column 3 over head rows 1 to 2.
    EXPECT_EQ(clip, "日期\n1,1,1,2\n金额\n3,1,3,2\n");
    EXPECT_EQ(ClipboardMimeType(541), "application/x-vorn-clip-541");
    ASSERT_TRUE(blocks->IsCommandAvailable(ID_EDIT_PASTE));
    ASSERT_TRUE(blocks->RunCommand(ID_EDIT_PASTE));
    ASSERT_EQ(blocks->GetItemCount(), 7);
    // Pasted blocks go behind the existing five and become the selection.
    EXPECT_EQ(blocks->GetSelectedIndexes(), (QList<int>{5, 6}));

    blocks->clearSelection();
    // Row 6 is the pasted 金额. The pasted 日期 at row 5 stays and covers the same cells as row 0,
    // which causes the warning at the final OK.
    blocks->SelectItem(6);
    ASSERT_TRUE(blocks->RunCommand(ID_LIST_DELETE));
    EXPECT_EQ(blocks->GetItemCount(), 6);

    blocks->clearSelection();
    blocks->SelectItem(1);
    OnNextModal([](QDialog& d) {
        auto& dlg = static_cast<CTopWordEditDlg&>(d);
        EXPECT_EQ(dlg.Left()->GetHigh(), 5);
        // The literal holds one backslash, which must come through the list and the database
        // unchanged.
        dlg.CaptionEdit()->setText("摘\\要");
        dlg.accept();
    });
    ASSERT_TRUE(blocks->RunCommand(ID_LIST_MODIFY));
    EXPECT_EQ(blocks->GetItemText(1, 0), "摘\\要");

    // The fields: the document's own cannot go; one is copied, pasted and one added.
    ASSERT_TRUE(sheet.SetActivePage(3));
    CHeadNoteList* fields = sheet.Page4()->List();
    ASSERT_EQ(fields->GetItemCount(), 3);
    fields->SelectItem(2);
    // Cutting would remove the field as well, so it is refused along with deleting, while copying
    // stays allowed.
    EXPECT_FALSE(fields->IsCommandAvailable(ID_LIST_DELETE));
    EXPECT_FALSE(fields->IsCommandAvailable(ID_EDIT_CUT));
    ASSERT_TRUE(fields->RunCommand(ID_EDIT_COPY));
    ASSERT_TRUE(GetClipboardText(clip, 542));
    // The two texts come first, then five numbers in the order MakeField takes them: 1, 0, 800, 0,
    // 1.
    EXPECT_EQ(clip, "制表\n制表人\n1\n0\n800\n0\n1\n");
    // Copying the field replaced the blocks' format 541 with 542, so the block list has nothing it
    // can paste.
    EXPECT_FALSE(blocks->IsCommandAvailable(ID_EDIT_PASTE)); // another list's format
    ASSERT_TRUE(fields->RunCommand(ID_EDIT_PASTE));
    ASSERT_EQ(fields->GetItemCount(), 4);
    EXPECT_TRUE(fields->IsItemSelected(3));

    fields->clearSelection();
    OnNextModal([](QDialog& d) {
        auto& dlg = static_cast<CHeadNoteEditDlg&>(d);
        EXPECT_EQ(dlg.Position()->GetHigh(), 99);
        EXPECT_FALSE(dlg.Length()->isEnabled());
        dlg.PromptEdit()->setText("审核");
        dlg.TextEdit()->setText("张三");
        // The dialog counts rows from 1 and the stored field from 0: row 2 is stored as 1 below,
        // while position 99 is stored as it is.
        dlg.Row()->SetPos(2);
        dlg.Position()->SetPos(99);
        dlg.FootButton()->setChecked(true);
        dlg.NoOverlayButton()->setChecked(true);
        dlg.accept();
    });
    ASSERT_TRUE(fields->RunCommand(ID_LIST_NEW));
    ASSERT_EQ(fields->GetItemCount(), 5);
    EXPECT_TRUE(fields->IsItemSelected(4));
    EXPECT_EQ(fields->GetItemText(4, 4), "99％");

    Messages messages; // the pasted block shares its cells: store anyway
    sheet.accept();
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"警告：栏头单元格定义存在重复矩形块！！ 存盘吗？"}));
    const CFormStruct stored = Stored();
    ASSERT_EQ(stored.m_topWords.size(), 6u);
    // Blocks are stored in cell order, not list order. The pasted 日期, last in the list, lands next
    // to its twin at index 1 and moves the renamed summary to index 2.
    EXPECT_EQ(stored.m_topWords[1], (CTopWordItem{1, 1, 1, 2, "日期"}));
    EXPECT_EQ(stored.m_topWords[2], (CTopWordItem{2, 1, 2, 2, "摘\\要"}));
    ASSERT_EQ(stored.m_headNotes.size(), 5u);
    // Fields keep their list order: the pasted one stays at 3 and the new one at 4.
    EXPECT_EQ(stored.m_headNotes[4], MakeField(1, 1, 99, 0, 0, "审核", "张三"));
    EXPECT_EQ(stored.m_headNotes[3], MakeField(1, 0, 800, 0, 1, "制表", "制表人"));
}

TEST_F(LayoutDialogsTest, ARefusedOkKeepsTheSheetAndAnsweringNoStoresNothing)
{
    CVoPublicSheet sheet(doc);
    sheet.show();
    CVoPublicPage1* page = sheet.Page1();
    EXPECT_EQ(page->TitleEdit()->text(), "现金日记账");
    EXPECT_FALSE(page->EntryNumberEdit()->isEnabled()); // a registered entry keeps its number
    EXPECT_EQ(page->HeadRows()->GetLow(), 2);           // the blocks reach the second head row

    // Each case breaks one rule: a title of blanks with a valid row count, then a valid title with
    // one head row where the blocks need two.
    struct Case {
        QString title;
        int rows;
        std::string message;
    } cases[] = {{"   ", 2, "标题名称不能为空，返回修改。"}, {"新标题", 1, "栏头行数不合适，返回修改。"}};
    // The page keeps its values between cases, so the title 新标题 from the second case is the one
    // stored at the end.
    for (const Case& c : cases) {
        Messages messages;
        page->TitleEdit()->setText(c.title);
        page->HeadRows()->SetPos(c.rows);
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message});
    }

    // A third head row leaves the blocks incomplete; No returns to the sheet.
    page->HeadRows()->SetPos(3);
    page->PageSum()->setChecked(true);
    {
        Messages messages(msg::IdNo);
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        // Still two head rows in the database: answering No comes before anything is written.
        EXPECT_EQ(Stored().nTopNum, 2);
    }
    Messages messages(msg::IdYes);
    sheet.accept();
    EXPECT_FALSE(sheet.isVisible());
    const CFormStruct stored = Stored();
    EXPECT_EQ(stored.sFna, "新标题");
    EXPECT_EQ(stored.nTopNum, 3);
    EXPECT_EQ(stored.m_nMarker, 1);
}

TEST_F(LayoutDialogsTest, AnAddedEntryIsRenumberedUnlessTheNumberIsTakenAndTheListFollows)
{
    vo::fw::Application fw;
    CRootApp root;
    auto* module = static_cast<CashModule*>(root.AddModule(std::make_unique<CashModule>()));
    SelectingList list;
    // The factory is static and refers to a local list, so it must be cleared before this test
    // returns.
    CFormDataType::SetEntryListFactory([&list](CFormDataType&, QWidget*) { return &list; });
    ASSERT_TRUE(module->CreateListWindow(nullptr));

    // Marks the entry as an added one, which unlocks its number; the previous test shows the field
    // locked without this.
    doc.m_entry.m_nStored = 1;
    CVoPublicSheet sheet(doc);
    sheet.show();
    CVoPublicPage1* page = sheet.Page1();
    ASSERT_TRUE(page->EntryNumberEdit()->isEnabled());
    {
        Messages messages;
        page->EntryNumberEdit()->setText("5"); // the module's 银行日记账
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        ASSERT_EQ(messages.texts, std::vector<std::string>{"文档模板的序号已被使用，返回修改！"});
        // The mask keeps the icon bits, so the choice of buttons does not affect the check.
        EXPECT_EQ(messages.flags[0] & 0xF0, msg::IconError);
        // Focus can be checked just when the window is active, which a test platform may not
        // grant.
        EXPECT_TRUE(page->EntryNumberEdit()->hasFocus() || !sheet.isActiveWindow());
    }
    page->EntryNumberEdit()->setText("8");
    sheet.accept();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(Stored(8).sFna, "现金日记账");
    // One refill after two attempts: the refused number 5 did not touch the list.
    EXPECT_EQ(list.refills, 1);
    EXPECT_EQ(list.selected, -1); // entry 8 is listed once the box reads the stored layouts

    // A new title refreshes the list and selects the entry.
    doc.m_entry.m_nStored = 0;
    CVoPublicSheet retitle(doc);
    retitle.show();
    retitle.Page1()->TitleEdit()->setText("银行存款日记账");
    retitle.accept();
    EXPECT_EQ(list.refills, 2);
    EXPECT_EQ(list.selected, 0);
    CFormDataType::SetEntryListFactory({});
}

TEST_F(LayoutDialogsTest, TheCommandRunsTheSheetModallyOnTheDocument)
{
    OnNextModal([](QDialog& d) {
        auto& sheet = static_cast<CVoPublicSheet&>(d);
        sheet.Page1()->TitleEdit()->setText("现金流水");
        sheet.accept();
    });
    EXPECT_EQ(RunDocumentProperties(doc), QDialog::Accepted);
    EXPECT_EQ(Stored().sFna, "现金流水");
    EXPECT_EQ(doc.m_form.sFna, "现金日记账"); // the open document keeps its layout
}

namespace {

// Makes the list's menu reachable from a test and inherits the constructors, so the lists can be
// built directly on the layout properties. InitList is called by hand because no page is shown
// here.
template <class List> struct MenuOf : List {
    using CVoListCtrl::ContextMenu;
    using List::List;
    QStringList Items()
    {
        this->InitList();
        QStringList items;
        // Separators are skipped, so indexes count commands. Qt puts the shortcut after a tab in
        // the action text, and the cut there turns a text such as "复制(&C)\tCtrl+C" into "复制(&C)".
        for (QAction* a : ContextMenu()->actions())
            if (!a->isSeparator())
                items << a->text().section('\t', 0, 0);
        return items;
    }
};

} // namespace

TEST_F(LayoutDialogsTest, TheListMenusOfferTheDefaultsSecondAndOnlyTheirOwnCommands)
{
    CLayoutProperties props(doc);
    MenuOf<CColumnList> columns(props);
    const QStringList columnItems = columns.Items();
    // Stops the test before the indexing below could run past the end of a short menu.
    ASSERT_GE(columnItems.size(), 2);
    EXPECT_EQ(columnItems[0], "新增(&N)...");
    EXPECT_EQ(columnItems[1], "取默认值(De&f)");
    for (const char* gone : {"打开(&O)...", "剪切(&T)", "复制(&C)", "粘贴(&P)", "全选(&A)", "反向选择(&F)"})
        EXPECT_FALSE(columnItems.contains(gone)) << gone;

    MenuOf<CTopWordList> blocks(props);
    const QStringList blockItems = blocks.Items();
    EXPECT_EQ(blockItems[1], "取默认值(De&f)");
    EXPECT_TRUE(blockItems.contains("复制(&C)"));
    EXPECT_TRUE(blockItems.contains("粘贴(&P)"));
    EXPECT_FALSE(blockItems.contains("剪切(&T)"));
    EXPECT_FALSE(blockItems.contains("打开(&O)..."));
}
