/*
 * Runs the list control through a subclass that logs the commands it receives and answers the
 * context menu and the find dialog from preset values. Tests fill the list, select rows, send keys
 * or mouse events to the list or its viewport, and then read the log, the selection or the
 * availability of commands. Further tests cover the rows passed between lists over the clipboard,
 * the find history in the settings, which is redirected to a temporary folder, and the text
 * painted in narrow columns. Selection carries over from step to step within a test, so the order
 * of the calls matters.
 */
#include "ui/widgets/volistctrl.h"

#include "common/testutil.h"
#include "common/textrecorder.h"
#include "foundation/clipboard.h"
#include "ui/commands.h"
#include "ui/widgets/listfinddlg.h"
#include "ui/widgets/vodlg.h"
#include "uitest.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace vo::ui;
using vo::test::PressKey;
using vo::test::ShowActive;

// The database name is passed in because printing and the clipboard depend on it; an empty one
// stands for a list without a database.
class TestList : public CVoListCtrl {
public:
    explicit TestList(QString database = QString(), QWidget* pParent = nullptr)
        : CVoListCtrl(pParent), m_database(std::move(database))
    {
        SetColumns({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("备注")}, {100, 100, 100});
        // Called from this constructor's body, where the overrides below already apply and
        // m_database is set. In the base constructor neither would be true.
        InitList();
    }
    // Replaces the rows. A row may have fewer texts than there are columns, as the accounts below
    // do.
    void Fill(const QList<QStringList>& rows)
    {
        clear();
        for (const QStringList& r : rows)
            InsertRow(r);
    }
    using CVoListCtrl::GetClipboardRows;

    QString m_database;
    std::vector<int> commands;
    std::vector<QString> menuTexts;
    std::vector<int> menuDisabled;
    int nPick = 0;
    // Stays at -1 until the find dialog has been asked for, so a real column index proves that it
    // was.
    int findColumn = -1;
    QString findAnswer;

protected:
    QString GetDatabaseName() override { return m_database; }
    // The overrides only log their command number, so the log shows which commands got through and
    // in what order. Moving down is not logged.
    void OnNew() override { commands.push_back(ID_LIST_NEW); }
    void OnOpen() override { commands.push_back(ID_LIST_OPEN); }
    void OnModify() override { commands.push_back(ID_LIST_MODIFY); }
    void OnDelete() override { commands.push_back(ID_LIST_DELETE); }
    void OnMoveUp() override { commands.push_back(ID_LIST_MOVEUP); }
    // Replaces the blocking menu: it notes the texts and the numbers of the greyed entries, then
    // returns the entry whose data equals nPick, or null.
    QAction* ExecPopupMenu(QMenu& menu, const QPoint&) override
    {
        menuTexts.clear();
        menuDisabled.clear();
        QAction* pPick = nullptr;
        for (QAction* a : menu.actions()) {
            // Separators would add to the entry count, and one without data would match an nPick
            // of 0.
            if (a->isSeparator())
                continue;
            menuTexts.push_back(a->text());
            if (!a->isEnabled())
                menuDisabled.push_back(a->data().toInt());
            if (a->data().toInt() == nPick)
                pPick = a;
        }
        return pPick;
    }
    // Answers in place of the find dialog. An empty findAnswer acts like a cancelled dialog.
    bool RunFindDialog(int nColumn, QString& text) override
    {
        findColumn = nColumn;
        text = findAnswer;
        return !findAnswer.isEmpty();
    }
};

// The tests rely on these rows: the codes ascend, 银行 occurs in rows 1, 2 and 3, 现金 only in row 0,
// and the names of rows 1 and 3 both start with the pinyin initials ZG.
const QList<QStringList> kAccounts = {
    {QStringLiteral("1001"), QStringLiteral("现金")},
    {QStringLiteral("1002"), QStringLiteral("中国银行")},
    {QStringLiteral("1003"), QStringLiteral("银行存款")},
    {QStringLiteral("1004"), QStringLiteral("中国工商银行")},
};

// The event goes to the viewport, so the point counts from the top left of the rows and not of the
// header.
void RightClick(TestList& list, QPoint viewportPoint)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, viewportPoint,
                            list.viewport()->mapToGlobal(viewportPoint));
    QApplication::sendEvent(list.viewport(), &event);
}

TEST(VoListCtrl, AnEmptyListOffersNoFindSelectAllOrInvert)
{
    vo::test::MessageRecorder recorder;
    TestList list;
    for (int nId : {ID_EDIT_FIND, ID_EDIT_REPEAT, ID_EDIT_SELECT_ALL, ID_LIST_INVERT, ID_LIST_OPEN})
        EXPECT_FALSE(list.IsCommandAvailable(nId)) << nId;
    // Even with a find text set, F3 must do nothing on an empty list. The absence of a "not found"
    // message shows that the search never ran.
    list.m_strFind = QStringLiteral("X");
    PressKey(&list, Qt::Key_F3);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(list.IsCommandAvailable(ID_LIST_NEW));
}

TEST(VoListCtrl, RowCommandsFollowTheSelection)
{
    TestList list;
    list.Fill(kAccounts);
    for (int nId :
         {ID_LIST_OPEN, ID_LIST_MODIFY, ID_LIST_DELETE, ID_EDIT_COPY, ID_EDIT_CUT, ID_LIST_MOVEDOWN})
        EXPECT_FALSE(list.IsCommandAvailable(nId)) << nId;
    EXPECT_TRUE(list.IsCommandAvailable(ID_LIST_MOVEUP)) << "moving up has no rule of its own";
    list.SelectItem(1);
    for (int nId :
         {ID_LIST_OPEN, ID_LIST_MODIFY, ID_LIST_DELETE, ID_EDIT_COPY, ID_EDIT_CUT, ID_LIST_MOVEDOWN})
        EXPECT_TRUE(list.IsCommandAvailable(nId)) << nId;
    // SelectItem adds to the selection, so rows 1 and 2 are now both selected.
    list.SelectItem(2);
    EXPECT_FALSE(list.IsCommandAvailable(ID_LIST_MOVEDOWN)) << "moving down needs exactly one row";
    EXPECT_TRUE(list.IsCommandAvailable(ID_EDIT_SELECT_ALL));
    // Select all and invert make no sense with single selection, even though the list has rows.
    list.SetSingleSelection(true);
    EXPECT_FALSE(list.IsCommandAvailable(ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(list.IsCommandAvailable(ID_LIST_INVERT));
}

TEST(VoListCtrl, PrintingNeedsADatabaseAndATarget)
{
    // It has a database, but no dialog around it to supply a number and a title for the print.
    TestList bare(QStringLiteral("2008.ykd"));
    EXPECT_FALSE(bare.IsCommandAvailable(ID_FILE_PRINT)) << "no dialog and no own target";

    CVoDlg dlg(947);
    dlg.setWindowTitle(QStringLiteral("科目表"));
    // The dialog is the parent of both lists, so it deletes them. It also supplies the print
    // target: its own number and window title.
    auto* pList = new TestList(QStringLiteral("2008.ykd"), &dlg);
    auto* pNoDb = new TestList(QString(), &dlg);
    int nNumber = 0;
    QString title;
    EXPECT_TRUE(pList->GetPrintTargetOf(nNumber, title));
    EXPECT_EQ(nNumber, 947);
    EXPECT_EQ(title, QStringLiteral("科目表"));
    EXPECT_TRUE(pList->IsCommandAvailable(ID_FILE_PAGE_SETUP));
    EXPECT_FALSE(pNoDb->IsCommandAvailable(ID_FILE_PRINT));
}

TEST(VoListCtrl, ContextMenuGreysWhatIsUnavailableAndRunsTheChoice)
{
    TestList list;
    list.Fill(kAccounts);
    list.resize(400, 200);
    list.nPick = ID_LIST_NEW;
    // No mouse press comes before the menu event, so no row gets selected and the row commands
    // stay grey.
    RightClick(list, QPoint(20, 20));
    // The count leaves out separators. The assertion also guards front() and back() below.
    ASSERT_EQ(list.menuTexts.size(), 19u);
    EXPECT_EQ(list.menuTexts.front(), QStringLiteral("新增(&N)...\tCtrl+N"));
    EXPECT_EQ(list.menuTexts.back(), QStringLiteral("详细资料(&D)"));
    EXPECT_EQ(std::count(list.menuTexts.begin(), list.menuTexts.end(), QStringLiteral("帮助(&H)\tF1")), 0);
    // Open and cut lack a selection, repeat lacks a find text, and printing lacks a dialog.
    for (int nId : {ID_LIST_OPEN, ID_EDIT_CUT, ID_EDIT_REPEAT, ID_FILE_PRINT})
        EXPECT_NE(std::find(list.menuDisabled.begin(), list.menuDisabled.end(), nId), list.menuDisabled.end())
            << nId;
    EXPECT_EQ(list.commands, std::vector<int>{ID_LIST_NEW});
}

TEST(VoListCtrl, KeysSendOnlyAvailableCommands)
{
    int calculators = 0;
    // The comma operator counts the call and then returns false.
    auto previous = SetCalculatorHook([&](bool, const QString&, QString*) { return ++calculators, false; });
    TestList list;
    list.Fill(kAccounts);
    PressKey(&list, Qt::Key_N, Qt::ControlModifier);
    PressKey(&list, Qt::Key_Delete);
    PressKey(&list, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(list.commands, std::vector<int>{ID_LIST_NEW}) << "delete and modify need a selection";
    // With a row selected, the same Delete key now gets through; Return opens and Left moves up.
    list.SelectItem(0);
    PressKey(&list, Qt::Key_Delete);
    PressKey(&list, Qt::Key_Return);
    PressKey(&list, Qt::Key_Left);
    EXPECT_EQ(list.commands, (std::vector<int>{ID_LIST_NEW, ID_LIST_DELETE, ID_LIST_OPEN, ID_LIST_MOVEUP}));
    PressKey(&list, Qt::Key_F12);
    EXPECT_EQ(calculators, 1);
    // The hook refers to a local counter, so it must not stay installed after the test.
    SetCalculatorHook(previous);
}

TEST(VoListCtrl, InADialogEnterBelongsToTheDialog)
{
    // Inside a dialog Return must not open the selected row as it does in a list of its own. The
    // list leaves the key to the dialog, which moves the focus.
    CVoDlg dlg(820);
    auto* pLayout = new QVBoxLayout(&dlg);
    auto* pList = new TestList(QString(), &dlg);
    auto* pNext = new QLineEdit(&dlg);
    pLayout->addWidget(pList);
    pLayout->addWidget(pNext);
    pList->Fill(kAccounts);
    ShowActive(&dlg);
    pList->setFocus();
    pList->SelectItem(0);
    PressKey(pList, Qt::Key_Return);
    EXPECT_TRUE(pList->commands.empty());
    EXPECT_TRUE(pNext->hasFocus()) << "Enter moved on to the next field";
}

TEST(VoListCtrl, FindNextWrapsAroundAndTestsTheFirstItemLast)
{
    vo::test::MessageRecorder recorder;
    TestList list;
    list.Fill(kAccounts);
    // Compares the texts themselves; otherwise the find text would be matched by pinyin initials.
    list.m_bPinyinMatch = false;
    list.m_strFind = QStringLiteral("银行");
    PressKey(&list, Qt::Key_F3);
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{1});
    PressKey(&list, Qt::Key_F3);
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{2}) << "the previous match loses its selection";
    PressKey(&list, Qt::Key_F3);
    // The third press reaches row 3. This fourth one wraps, passes row 0, which does not match,
    // and stops at row 1.
    PressKey(&list, Qt::Key_F3);
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{1})
        << "after the last item the search goes on at the first";

    list.m_strFind = QStringLiteral("现金");
    // The search starts after the selected row 1, tries rows 2 and 3, and reaches row 0 last.
    PressKey(&list, Qt::Key_F3);
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{0});
    PressKey(&list, Qt::Key_F3);
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{0}) << "a single match is found again";
    EXPECT_TRUE(recorder.messages.empty());

    list.m_strFind = QStringLiteral("应付");
    // A search that goes all the way round without a match reports it once and leaves row 0
    // selected.
    PressKey(&list, Qt::Key_F3);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("没有查找到含 “应付”的项！"));
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{0}) << "no match keeps the selection";
}

TEST(VoListCtrl, TypedLettersFindTheNextItemByPinyinInitials)
{
    TestList list;
    list.Fill(kAccounts);
    // The last argument is the text of the key. The list stores it in capitals, so "z" becomes
    // "Z", and row 1 is the first match.
    PressKey(&list, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(list.m_strFind, QStringLiteral("Z"));
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{1});
    // The letter is appended to give "ZG". Row 1 matches that too, but the search starts after the
    // selected row and so arrives at row 3.
    PressKey(&list, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
    EXPECT_EQ(list.m_strFind, QStringLiteral("ZG"));
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{3});
    PressKey(&list, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_TRUE(list.m_strFind.isEmpty()) << "a key that is not a letter clears the typed text";
}

TEST(VoListCtrl, FindFromTheContextMenuSearchesTheClickedColumn)
{
    TestList list;
    list.Fill({{QStringLiteral("1001"), QStringLiteral("现金"), QStringLiteral("库存")},
               {QStringLiteral("1002"), QStringLiteral("银行"), QStringLiteral("备用金")}});
    list.resize(400, 200);
    list.show();
    list.nPick = ID_EDIT_FIND;
    list.findAnswer = QStringLiteral("备用");
    // The columns are 100 pixels wide, so x = 250 falls in the third one, index 2. 备用 occurs only
    // there, in row 1.
    RightClick(list, QPoint(250, 10));
    EXPECT_EQ(list.findColumn, 2);
    EXPECT_FALSE(list.m_bPinyinMatch) << "a find through the dialog compares the texts themselves";
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{1});

    // Ctrl+F after a key press keeps the column last searched.
    PressKey(&list, Qt::Key_Down);
    list.findAnswer = QStringLiteral("库存");
    // A key press carries no column, so the last one, index 2, must be used again; 库存 is found
    // there in row 0.
    PressKey(&list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(list.findColumn, 2);
    EXPECT_EQ(list.m_strFind, QStringLiteral("库存"))
        << "the find text survives the key that opened the find";
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{0});

    // The column index counts from 0, the note shown to the user from 1.
    CListFindDlg dlg(2);
    ShowActive(&dlg);
    EXPECT_EQ(dlg.NoteText(), QStringLiteral("注：在第 3 栏中查找"));
}

TEST(VoListCtrl, CutRowsArePastedOnceAndRowsWithoutASourceNotAtAll)
{
    TestList from(QStringLiteral("2008.ykd"));
    from.Fill(kAccounts);
    from.SelectItem(0);
    from.SelectItem(2);
    PressKey(&from, Qt::Key_C, Qt::ControlModifier);

    TestList to(QStringLiteral("2009.ykd"));
    EXPECT_TRUE(to.IsCommandAvailable(ID_EDIT_PASTE));
    QStringList rows;
    // Starts as true, so that false below proves the call has set it.
    bool bCut = true;
    EXPECT_EQ(to.GetClipboardRows(rows, bCut), 2);
    EXPECT_FALSE(bCut);
    // Only the text of the first column travels for each row, not the name beside it.
    EXPECT_EQ(rows, QStringList({"1001", "1003"}));
    EXPECT_EQ(to.GetPasteSource(), QStringLiteral("2008.ykd"));
    EXPECT_EQ(to.GetClipboardRows(rows, bCut), 2) << "copied rows can be pasted again";

    // Rows 0 and 2 are still selected, because copying does not change the selection.
    PressKey(&from, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(to.GetClipboardRows(rows, bCut), 2);
    EXPECT_TRUE(bCut);
    // The first read of cut rows uses them up, so a second paste finds nothing and the paste
    // command goes off too.
    EXPECT_EQ(to.GetClipboardRows(rows, bCut), 0) << "cut rows are pasted only once";
    EXPECT_FALSE(to.IsCommandAvailable(ID_EDIT_PASTE));

    TestList nameless;
    nameless.Fill(kAccounts);
    nameless.SelectItem(1);
    PressKey(&nameless, Qt::Key_C, Qt::ControlModifier);
    // A list without a database name cannot say where its rows come from, so they count as none,
    // even for that same list.
    EXPECT_EQ(nameless.GetClipboardRows(rows, bCut), 0);

    // Text put on the clipboard directly, without the name of a source database, must not be taken
    // for rows either.
    SetClipboardText("粘贴\n1001\n", 0x200);
    EXPECT_EQ(to.GetClipboardRows(rows, bCut), 0);
}

TEST(VoListCtrl, CtrlClickTogglesOneItemAndKeepsTheOthers)
{
    TestList list;
    list.Fill(kAccounts);
    list.resize(400, 200);
    // The list is shown first so that it is laid out and the item rectangles used for the clicks
    // are valid.
    ShowActive(&list);
    list.SelectItem(0);
    list.SelectItem(1);
    // Sends a full click, press and release, at the centre of the row with Ctrl held. On release
    // the button is named as the cause but no longer counts as held down.
    auto click = [&](int nItem) {
        const QPoint at = list.visualItemRect(list.topLevelItem(nItem)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(list.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(list.viewport(), &release);
    };
    // Row 1 was selected, so the click takes it out and leaves row 0. The click on row 3 then adds
    // that one.
    click(1);
    EXPECT_EQ(list.GetSelectedIndexes(), QList<int>{0});
    click(3);
    EXPECT_EQ(list.GetSelectedIndexes(), (QList<int>{0, 3}));
}

TEST(VoListCtrl, FindAndSelectTakesTheExactOrTheFirstNotBelow)
{
    TestList list;
    EXPECT_EQ(list.FindAndSelect(QStringLiteral("1001"), false), -1);
    list.Fill(kAccounts);
    EXPECT_EQ(list.FindAndSelect(QStringLiteral("1003"), false), 2);
    EXPECT_EQ(list.FindAndSelect(QStringLiteral("10025"), false), -1);
    // Codes are compared as text: "10025" comes after "1002" and before "1003", so the first row
    // not below it is index 2.
    EXPECT_EQ(list.FindAndSelect(QStringLiteral("10025"), true), 2);
    // "2" sorts after all four codes, so no row qualifies and the last one, index 3, is taken.
    EXPECT_EQ(list.FindAndSelect(QStringLiteral("2"), true), 3) << "the last item matches in any case";
    // Drops row 3, which the last call selected, so that the check below sees only the work of
    // SelectTexts.
    list.clearSelection();
    // The result counts rows, not texts: the unknown "9999" is skipped and the repeated "1001"
    // counts once.
    EXPECT_EQ(list.SelectTexts({"1004", "1001", "9999", "1001"}), 2);
    EXPECT_EQ(list.GetSelectedIndexes(), (QList<int>{0, 3}));
}

// The find history lives in the user's settings file; each test gets its own.
class FindHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is read before it is replaced, so that TearDown can put it back for the
        // tests that follow.
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_dir.path().string()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    vo::test::TempDir m_dir;
    QByteArray m_previous;
};

TEST_F(FindHistory, KeepsAtMostFiftyTextsInTheOrderFirstUsed)
{
    EXPECT_TRUE(CVoListCtrl::ReadFindHistory(QStringLiteral("科目表")).isEmpty());
    // Adds one text more than the limit. The full history refuses the 51st and does not push out
    // the oldest, so it still runs from 1 to 50.
    for (int i = 1; i <= 51; ++i)
        CVoListCtrl::AddFindHistory(QStringLiteral("科目表"), QStringLiteral("文本%1").arg(i));
    const QStringList history = CVoListCtrl::ReadFindHistory(QStringLiteral("科目表"));
    ASSERT_EQ(history.size(), 50);
    EXPECT_EQ(history.front(), QStringLiteral("文本1"));
    EXPECT_EQ(history.back(), QStringLiteral("文本50"));
    EXPECT_TRUE(CVoListCtrl::ReadFindHistory(QStringLiteral("凭证")).isEmpty()) << "each window has its own";
}

TEST_F(FindHistory, TheFindDialogAddsOnlyNewTextsAndNeedsOne)
{
    QWidget owner;
    // The window title of the owner selects the history, so the dialog must see the entry added
    // under the same title.
    owner.setWindowTitle(QStringLiteral("科目表"));
    CVoListCtrl::AddFindHistory(QStringLiteral("科目表"), QStringLiteral("Bank"));
    CListFindDlg dlg(0, &owner);
    ShowActive(&dlg);
    EXPECT_EQ(dlg.FindBox()->count(), 1);
    EXPECT_EQ(dlg.NoteText(), QStringLiteral("注：在第 1 栏中查找"));

    dlg.FindBox()->setEditText(QString());
    dlg.OnConfirmButton();
    EXPECT_TRUE(dlg.isVisible()) << "an empty text keeps the dialog open";

    dlg.FindBox()->setEditText(QStringLiteral("BANK"));
    dlg.OnConfirmButton();
    EXPECT_FALSE(dlg.isVisible());
    // The search uses the text as typed, while the history keeps the earlier spelling.
    EXPECT_EQ(dlg.m_strFind, QStringLiteral("BANK"));
    EXPECT_EQ(CVoListCtrl::ReadFindHistory(QStringLiteral("科目表")), QStringList{"Bank"})
        << "a text differing only in case is not added";

    // A new dialog on the same owner; its unknown text goes behind the existing one.
    CListFindDlg next(0, &owner);
    ShowActive(&next);
    next.FindBox()->setEditText(QStringLiteral("现金"));
    next.OnConfirmButton();
    EXPECT_EQ(CVoListCtrl::ReadFindHistory(QStringLiteral("科目表")), (QStringList{"Bank", "现金"}));

    // Without an owner there is no title, so a default name takes its place in the settings key.
    CListFindDlg untitled(0);
    EXPECT_EQ(CVoListCtrl::FindHistoryKey(untitled.HistoryTitle()),
              QStringLiteral("Software\\VoFiles\\VoListCtrl\\岚衡列表框"));
}

} // namespace

namespace {

TEST(VoListCtrl, FrameMenusSeeTheListsOwnAvailability)
{
    TestList list;
    vo::fw::CommandState find(ID_EDIT_FIND);
    // The return value says that the list knows the command, and the state says whether it can be
    // used now. On an empty list find is known but disabled.
    EXPECT_TRUE(list.UpdateCommand(find));
    EXPECT_FALSE(find.IsEnabled());
    list.Fill(kAccounts);
    // A fresh state object, so that the result of the first query cannot carry over.
    vo::fw::CommandState again(ID_EDIT_FIND);
    list.UpdateCommand(again);
    EXPECT_TRUE(again.IsEnabled());
    vo::fw::CommandState details(ID_VIEW_DETAILS);
    list.UpdateCommand(details);
    EXPECT_EQ(details.Check(), 1);
    vo::fw::CommandState other(12345);
    // A number the list does not know is declined.
    EXPECT_FALSE(list.UpdateCommand(other));
    EXPECT_TRUE(list.RunCommand(ID_LIST_NEW));
    // RunCommand checks availability itself, so a refused command never reaches the log.
    EXPECT_FALSE(list.RunCommand(ID_LIST_OPEN)) << "no row is selected";
    EXPECT_EQ(list.commands, std::vector<int>{ID_LIST_NEW});
}

// A column too narrow for a figure shows it whole in a smaller font, or "#"
// across the column when even that is too wide; never the first digits
// and "…". A name is shown from its start as before.
TEST(VoListCtrl, AFigureWiderThanItsColumnIsShownWholeOrAsHashes)
{
    const QString figure = QStringLiteral("9,999,999,999,999.99");
    const QString name = QString::fromUtf8("货币资金货币资金货币资金货币资金");
    TestList list;
    list.Fill({{figure, figure, name}});
    list.resize(600, 200);
    // Measured in the list's own font, so the widths below keep their proportion to the figure
    // whatever font the system uses.
    const int full = list.fontMetrics().horizontalAdvance(figure);
    // A little too narrow, far too narrow, and a text far too wide.
    list.setColumnWidth(0, full * 9 / 10);
    // At four tenths of the needed width a smaller font is no longer enough, so this column has to
    // show hashes.
    list.setColumnWidth(1, full * 4 / 10);
    list.setColumnWidth(2, full / 2);
    vo::test::TextRecorder screen(list.size());
    list.render(&screen);
    // Header positions count from the header's left edge, while the recorder sees the whole list,
    // so the offset of the viewport inside the list is added.
    const int left = list.viewport()->mapTo(&list, QPoint(0, 0)).x();
    // The rectangle spans the full height of the list and so takes in the header caption too.
    auto cell = [&](int column) {
        return QRectF(left + list.header()->sectionViewportPosition(column), 0, list.columnWidth(column),
                      list.height());
    };
    std::vector<vo::test::TextRecorder::Drawn> shown[3];
    for (int c = 0; c < 3; ++c)
        for (const auto& d : screen.In(cell(c)))
            if (d.text != list.headerItem()->text(c))
                shown[c].push_back(d);
    ASSERT_EQ(shown[0].size(), 1u);
    EXPECT_EQ(shown[0][0].text.toStdString(), figure.toStdString());
    EXPECT_LE(shown[0][0].box.width(), cell(0).width());
    ASSERT_EQ(shown[1].size(), 1u);
    // An empty text would pass the next check, since it equals zero hashes.
    EXPECT_FALSE(shown[1][0].text.isEmpty());
    EXPECT_EQ(shown[1][0].text, QString(shown[1][0].text.size(), QLatin1Char('#')))
        << shown[1][0].text.toStdString();
    ASSERT_EQ(shown[2].size(), 1u);
    // The name may be cut off at its end, but its first four characters have to be there.
    EXPECT_TRUE(shown[2][0].text.startsWith(name.left(4))) << shown[2][0].text.toStdString();
}

} // namespace
