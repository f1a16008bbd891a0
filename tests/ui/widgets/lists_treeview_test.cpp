/*
 * Drives the tree control with real key, mouse and context menu events and checks which command
 * each one leads to. A subclass builds a small fixed tree and overrides the command hooks so that
 * they log an id, which lets a test compare both the choice and the order of commands. Copy and
 * cut go through the application's clipboard, so a test that depends on its content sets that
 * content first. Availability follows the selection for item commands and the clipboard for paste.
 */
#include "ui/widgets/votreectrl.h"

#include "foundation/clipboard.h"
#include "ui/commands.h"
#include "uitest.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using namespace vo::ui;
using vo::test::PressKey;

// Stands in for a concrete list: the overrides supply what the control asks of its owner and
// record what it does. The items belong to the tree, so c and d stay valid as long as it does.
class TestTree : public CVoTreeCtrl {
public:
    TestTree()
    {
        // A > B > C, and a leaf D beside A.
        auto* a = new QTreeWidgetItem(this, QStringList{QStringLiteral("A")});
        auto* b = new QTreeWidgetItem(a, QStringList{QStringLiteral("B")});
        c = new QTreeWidgetItem(b, QStringList{QStringLiteral("C")});
        d = new QTreeWidgetItem(this, QStringList{QStringLiteral("D")});
        expandAll();
        InitTree();
    }
    QTreeWidgetItem* c = nullptr;
    QTreeWidgetItem* d = nullptr;
    std::vector<int> commands;
    std::vector<std::pair<QString, bool>> menu; // text, enabled at the last menu
    using CVoTreeCtrl::contextMenuEvent;

protected:
    // Also the clipboard format number: a copy from this tree is found under 0x230, so the literal
    // in the tests must change together with this one.
    int GetListNumber() override { return 0x230; }
    // Copied text carries this name right after the word 复制, and GetPasteSource hands it back
    // after a read.
    QString GetDatabaseName() override { return QStringLiteral("/data/2008.ykd"); }
    void OnNew() override { commands.push_back(ID_LIST_NEW); }
    void OnOpen() override { commands.push_back(ID_LIST_OPEN); }
    void OnModify() override { commands.push_back(ID_LIST_MODIFY); }
    void OnDelete() override { commands.push_back(ID_LIST_DELETE); }
    void OnPaste() override { commands.push_back(ID_EDIT_PASTE); }
    // Replaces the blocking popup. The entries are copied out because the menu belongs to the
    // caller, and returning null means that nothing was chosen, so opening the menu adds no
    // command.
    QAction* ExecPopupMenu(QMenu& m, const QPoint&) override
    {
        menu.clear();
        for (QAction* a : m.actions()) {
            if (!a->isSeparator())
                menu.emplace_back(a->text(), a->isEnabled());
        }
        return nullptr;
    }
};

TEST(ListsTreeCtrl, CopyPutsThePathFromTheRootAndPasteReadsItBack)
{
    TestTree tree;
    tree.setCurrentItem(tree.c);
    PressKey(&tree, Qt::Key_C, Qt::ControlModifier);
    std::string clip;
    ASSERT_TRUE(GetClipboardText(clip, 0x230));
    // The first line is the word and the source name joined without a separator; then comes one
    // line for each level from the root down to the current item.
    EXPECT_EQ(clip, "复制/data/2008.ykd\nA\nB\nC\n");

    QStringList rows;
    bool bCut = true;
    // The result counts copied items, not lines: one item gives 1 although rows receives three
    // path parts. bCut starts as true so that the check proves the call writes it.
    EXPECT_EQ(tree.GetClipboardRows(rows, bCut), 1);
    EXPECT_FALSE(bCut);
    EXPECT_EQ(rows, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(tree.GetPasteSource(), QStringLiteral("/data/2008.ykd"));

    // A cut is read once: the clipboard is emptied by the paste.
    PressKey(&tree, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(tree.GetClipboardRows(rows, bCut), 1);
    EXPECT_TRUE(bCut);
    EXPECT_FALSE(tree.IsCommandAvailable(ID_EDIT_PASTE));

    // Without the word or the source name there are no rows.
    for (const char* bad : {"移动/data/x\nA\n", "复制\nA\n", "复制x\nA\n"}) {
        // Each text spoils the first line differently: another word in place of 复制, nothing after
        // the word, or a bare x after it. The path line A is the same in all three, so the header
        // alone decides.
        SetClipboardText(bad, 0x230);
        EXPECT_EQ(tree.GetClipboardRows(rows, bCut), 0) << bad;
    }
}

TEST(ListsTreeCtrl, ItemCommandsNeedASelectionAndPasteOnlyTheClipboard)
{
    TestTree tree;
    // Selection and current item are separate states in Qt, so both are cleared to leave the item
    // commands nothing to act on.
    tree.clearSelection();
    tree.setCurrentItem(nullptr);
    // The clipboard outlives a single test, so a copy left by an earlier one must not make paste
    // available here.
    SetClipboardText(std::string(), kClipboardText);
    for (int id : {ID_LIST_OPEN, ID_LIST_MODIFY, ID_LIST_DELETE, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE})
        EXPECT_FALSE(tree.IsCommandAvailable(id)) << id;
    EXPECT_TRUE(tree.IsCommandAvailable(ID_LIST_NEW));
    SetClipboardText("复制/data/2008.ykd\nA\n", 0x230);
    EXPECT_TRUE(tree.IsCommandAvailable(ID_EDIT_PASTE));

    // Keys run only available commands.
    PressKey(&tree, Qt::Key_Delete);
    PressKey(&tree, Qt::Key_N, Qt::ControlModifier);
    PressKey(&tree, Qt::Key_Home, Qt::ShiftModifier);
    // Delete leaves no trace because nothing is selected; Ctrl+N gives New and Shift+Home gives
    // Paste, which needs the clipboard but no item.
    EXPECT_EQ(tree.commands, (std::vector<int>{ID_LIST_NEW, ID_EDIT_PASTE}));
    tree.setCurrentItem(tree.d);
    tree.commands.clear();
    PressKey(&tree, Qt::Key_M, Qt::ControlModifier);
    PressKey(&tree, Qt::Key_O, Qt::ControlModifier);
    PressKey(&tree, Qt::Key_Delete);
    EXPECT_EQ(tree.commands, (std::vector<int>{ID_LIST_MODIFY, ID_LIST_OPEN, ID_LIST_DELETE}));
}

TEST(ListsTreeCtrl, ARightClickSelectsTheItemBeforeTheMenuIsEnabled)
{
    TestTree tree;
    tree.resize(300, 300);
    tree.show();
    tree.clearSelection();
    tree.setCurrentItem(nullptr);
    // Item rectangles are in viewport coordinates, so the global position has to be mapped from
    // the viewport and not from the tree.
    const QPoint at = tree.visualItemRect(tree.d).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    tree.contextMenuEvent(&event);
    EXPECT_EQ(tree.currentItem(), tree.d);
    // Separators were left out when the menu was recorded, so the indexes below count real
    // entries. Open being enabled shows that D was already selected when the states were set.
    ASSERT_EQ(tree.menu.size(), 8u);
    EXPECT_EQ(tree.menu[1].first, QStringLiteral("打开(&O)...\tCtrl+O"));
    EXPECT_TRUE(tree.menu[1].second);
    EXPECT_EQ(tree.menu[7].first, QStringLiteral("计算器(&B)\tF12"));
}

TEST(ListsTreeCtrl, DoubleClickOpensALeafAndOnlyExpandsABranch)
{
    TestTree tree;
    tree.resize(300, 300);
    tree.show();
    for (QTreeWidgetItem* item : {tree.d, tree.topLevelItem(0)}) {
        const QPoint at = tree.visualItemRect(item).center();
        // A double click normally follows a press, which makes the item under the mouse current;
        // both events are therefore sent, to the viewport, where Qt delivers mouse input for item
        // views.
        QMouseEvent press(QEvent::MouseButtonPress, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &press);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &dbl);
    }
    // Two double clicks, one command: it comes from leaf D, while branch A adds none.
    EXPECT_EQ(tree.commands, std::vector<int>{ID_LIST_OPEN});
    QStringList path;
    // The path is that of the item passed in, not of the selection: C gives A, B, C and so 3,
    // while the selected text below is A, the last item clicked.
    EXPECT_EQ(tree.GetItemPath(path, tree.c), 3);
    QString text;
    EXPECT_EQ(tree.GetSelectedText(text), 1);
    EXPECT_EQ(text, QStringLiteral("A"));
}

} // namespace
