/*
 * Drives an editable sheet grid with key, input-method and mouse events sent straight to its view,
 * then checks the document's cells, the caret, the undo list, the clipboard and the stored search
 * history. One group uses the test sheet's own view, one puts CForthView over the same document
 * class, and the last works on the find dialog over a plain EditGrid. A modal dialog is answered
 * by a zero timer queued before the command that opens it, because that command returns only once
 * the dialog has closed. Documents get their databases through static pointers, set before an
 * entry is opened and cleared after the windows are gone.
 */
#include "admin/rootapp.h"
#include "foundation/clipboard.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "sheet/views/findhistory.h"
#include "sheet/views/widgets/findtextdlg.h"
#include "sheet/views/widgets/forthview.h"
#include "tests/sheet/editgrid.h"
#include "tests/sheet/layoutfixture.h"
#include "tests/sheet/widgets/sheetkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace vo::test;
namespace cmd = vo::fw::cmd;

// Opens one sheet per test and leaves its view focused at the start. The fixture owns the
// databases, the application and the root; module, doc and view are borrowed and become invalid
// once TearDown has run.
class GridEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSheetModule::InstallResources();
        // Only raw pointers are lent here. They must be in place before OpenEntry builds the
        // document, and db and settings must outlive it.
        TestSheetDoc::s_database = db.get();
        TestSheetDoc::s_settings = settings.get();
        fw = StartSheetApplication();
        root = std::make_unique<RecordingRoot>();
        // The books take the common keys of sheet windows (Ctrl+Z, Ctrl+C, Ctrl+V...).
        module = static_cast<TestSheetModule*>(root->AddModule(std::make_unique<TestSheetModule>()));
        doc = dynamic_cast<TestSheetDoc*>(module->OpenEntry(kBookTemplate, 0));
        Flush();
        // A failed open, a document of another class or a document without views all end as a null
        // view, which the assertion below reports. A fatal failure in SetUp makes gtest skip the
        // test body, so the tests use view and doc without checking them.
        view = doc && !doc->Views().empty() ? dynamic_cast<TestSheetView*>(doc->Views().front()) : nullptr;
        ASSERT_NE(view, nullptr);
        view->setFocus();
        Flush();
    }
    void TearDown() override
    {
        // The application and the root go first, then the pending events run, and only then are
        // the static pointers cleared, so nothing that is still closing finds its database pointer
        // gone.
        fw.reset();
        root.reset();
        Flush();
        TestSheetDoc::s_database = TestSheetDoc::s_settings = nullptr;
    }

    // Reads the text from the document and not from the view, so a passing check means the edit
    // has reached the stored row. Type, width and decimals are needed only to satisfy the call.
    std::string Cell(int row, int col)
    {
        std::string text, type;
        int width = 0, decimals = 0;
        doc->GetCell(row, col, "TEXT", text, type, width, decimals);
        return text;
    }
    // Sends a press and its release synchronously, so the edit is finished on return. A printable
    // key has to carry its character in text; for a shortcut or a cursor key the empty default is
    // enough.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(view, &release);
    }
    // Commits the whole string in a single event with no preedit text. The grid therefore sees one
    // insertion however many characters there are, and one undo takes all of them back.
    void Compose(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(view, &event);
    }
    // A click at the middle of a body cell, in the window's coordinates.
    void Click(int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const auto dc = view->WindowMetrics();
        // GetCellRect answers in coordinates of the scrolled content, so the scroll position is
        // subtracted to get the point inside the viewport. Without that, a click after scrolling
        // would land on another cell.
        const QPointF at = view->GetCellRect(row, col, "TEXT", *dc).center() - view->ScrollPosition();
        QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(view->viewport(), &press);
        // For a release, the button that changed is still the left one, while the set of buttons
        // held down is already empty.
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(view->viewport(), &release);
    }

    // The order of these members matters: the folder is built before the database files inside it,
    // and, as members are destroyed in reverse, the files are closed before the folder goes.
    TempDir dir;
    std::unique_ptr<vo::db::Database> db = LayoutYearFile(dir);
    std::unique_ptr<vo::db::Database> settings = SettingsFile(dir);
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<RecordingRoot> root;
    TestSheetModule* module = nullptr;
    TestSheetDoc* doc = nullptr;
    TestSheetView* view = nullptr;
};

// One long session in which each step starts from the text, caret and clipboard the previous one
// left. Rows and columns count from 0, so cell (0, 0) holds 第1行 and cell (2, 1) holds 3.
TEST_F(GridEditing, TypingComposingUndoingCopyingAndPastingABlockInTheWindow)
{
    // Click into the first cell, go to the end of its text and type.
    Click(0, 0);
    EXPECT_EQ(std::make_pair(view->m_nRow, view->m_nCol), std::make_pair(0, 0));
    Press(Qt::Key_End);
    Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(Cell(0, 0), "第1行a");
    // Chinese text arrives from the input method as one insertion.
    Compose(QStringLiteral("凭证"));
    EXPECT_EQ(Cell(0, 0), "第1行a凭证");
    // The caret counts characters, not bytes: 第, 1, 行, a, 凭 and 证 make 6, although they take
    // 2+1+2+1+2+2 = 10 bytes in GBK. That fills the column, so one more two-byte character is
    // turned down.
    EXPECT_EQ(view->m_nCaret, 6);
    // One character more than the column's ten GBK bytes is refused.
    Compose(QStringLiteral("甲"));
    EXPECT_EQ(Cell(0, 0), "第1行a凭证");
    // The letter and the composed word are the two steps. A refused insertion must leave no step
    // behind, or the next Ctrl+Z would seem to do nothing.
    EXPECT_EQ(view->m_undo.UndoList().size(), 2u);
    view->grab();

    // Ctrl+Z undoes the composed word, then the letter; Ctrl+Y brings the word back.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 0), "第1行a");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 0), "第1行");
    // Redo replays the step undone last. That was the letter, so 第1行 becomes 第1行a.
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 0), "第1行a");
    // Backspace and Delete work on the whole character.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Cell(0, 0), "第1行");
    // Shift+Left selects characters, Ctrl+X cuts them, Ctrl+Z brings them back.
    Press(Qt::Key_Left, Qt::ShiftModifier);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 0), "第");
    std::string cut;
    ASSERT_TRUE(GetClipboardText(cut));
    EXPECT_EQ(cut, "1行");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 0), "第1行");

    // In the number column a full stop of the input method is a decimal point.
    Click(2, 1);
    Press(Qt::Key_End);
    Compose(QStringLiteral("。"));
    Press(Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    EXPECT_EQ(Cell(2, 1), "3.5");

    // Select rows 1 to 2 by the keyboard, copy them with Ctrl+C.
    Click(1, 0);
    // Shift keeps the anchor at (1, 0) while the current cell moves to (2, 1), and the block spans
    // the two corners. On the clipboard a tab parts the cells and every row, the last included,
    // ends in a newline.
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(std::make_pair(view->m_nAnchorRow, view->m_nAnchorCol), std::make_pair(1, 0));
    ASSERT_EQ(std::make_pair(view->m_nRow, view->m_nCol), std::make_pair(2, 1));
    view->grab();
    Press(Qt::Key_C, Qt::ControlModifier);
    std::string copied;
    ASSERT_TRUE(GetClipboardText(copied));
    EXPECT_EQ(copied, "第2行\t2\n第3行\t3.5\n");

    // Pasted at the first column of row 5 the block comes in as two new rows.
    Click(5, 0);
    // In the first column whole rows are inserted in front of row 5. The old row 5, 第6行, moves
    // down to row 7, and the cursor lands there, just behind the block. The view's own row count
    // has to follow the document's.
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(doc->GetRowCount(), kStoredRows + 2);
    EXPECT_EQ(view->m_nBodyRows, kStoredRows + 2);
    EXPECT_EQ(Cell(5, 0), "第2行");
    EXPECT_EQ(Cell(6, 1), "3.5");
    EXPECT_EQ(Cell(7, 0), "第6行");
    EXPECT_EQ(view->m_nRow, 7);
    EXPECT_EQ(view->m_bModified, 1);

    // Pasted at the second column it overwrites what is there.
    SetClipboardText("99\n");
    Click(0, 1);
    // Home puts the caret before the stored 1, so the pasted 99 goes in front of it and the cell
    // reads 991.
    Press(Qt::Key_Home);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(0, 1), "991");
}

// Walks through both forms of the dialog. Find next is unavailable until a search text exists,
// which is why the same command state is queried once before and once after the search.
TEST_F(GridEditing, TheFindCommandAsksDialog851AndMovesToTheMatch)
{
    vo::fw::CommandState next(cmd::EditFindNext);
    fw->QueryCommand(next);
    EXPECT_FALSE(next.IsEnabled());
    // The timer has to be queued before the command runs. It fires inside the dialog's own event
    // loop, when the dialog is the active modal widget, and accepting it there lets ExecuteCommand
    // return.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CFindTextDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("查找"));
        EXPECT_TRUE(dialog->ReplaceBox()->isHidden());
        // It opens on the current cell's text.
        EXPECT_EQ(dialog->FindBox()->currentText(), QStringLiteral("第1行"));
        dialog->FindBox()->setEditText(QStringLiteral("第12行"));
        dialog->accept();
    });
    EXPECT_TRUE(fw->ExecuteCommand(cmd::EditFind));
    Flush();
    // Row n holds 第(n+1)行, so the match for 第12行 is in row 11.
    EXPECT_EQ(std::make_pair(view->m_nRow, view->m_nCol), std::make_pair(11, 0));
    EXPECT_EQ(view->m_sFindText, "第12行");
    // The match is in view.
    EXPECT_LE(view->FirstVisibleRow(), 11);
    fw->QueryCommand(next);
    EXPECT_TRUE(next.IsEnabled());

    // Select all, then a block of the whole sheet is the range of a replace.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CFindTextDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("替换"));
        dialog->FindBox()->setEditText(QStringLiteral("行"));
        dialog->ReplaceBox()->setEditText(QStringLiteral("号"));
        dialog->accept();
    });
    // Select all opens no dialog, so the timer queued above stays pending until the replace dialog
    // runs its loop. The search text 行 is only part of each cell, and the rest of the text stays:
    // 第40行 becomes 第40号.
    EXPECT_TRUE(fw->ExecuteCommand(cmd::EditSelectAll));
    EXPECT_TRUE(fw->ExecuteCommand(cmd::EditReplace));
    Flush();
    EXPECT_EQ(Cell(0, 0), "第1号");
    EXPECT_EQ(Cell(kStoredRows - 1, 0), "第40号");
}

// The module views' chain (CForthView) over the test sheet: its own keys
// reach the editing commands, and the find dialog keeps its histories in the
// document's year file.
class ChainModule : public CFormDataType {
public:
    static constexpr int kTemplate = 9400;
    ChainModule()
    {
        m_nSoft = 7;
        m_sTabLabel = "链";
    }
    // The entry is added while this method still owns the template, since the sheet pointer is
    // empty after the move into AddTemplate.
    void RegisterTemplates() override
    {
        Register();
        auto sheet = SheetTemplate<TestSheetDoc, CForthView>(kVoucherResource, kTemplate, 1);
        sheet->AddEntry(0, "链表", "", 0, "0001", 130);
        AddTemplate(std::move(sheet));
        CFormDataType::RegisterTemplates();
    }
};

// Builds by hand what the fixture above provides, because it needs another module and view. The
// inner block ends the root and the application while both databases are still open; only then are
// the static pointers cleared.
TEST(ModuleViewEditing, TheChainsKeysEditFindAndDeleteThroughTheGrid)
{
    TempDir dir;
    auto db = LayoutYearFile(dir);
    // The search histories are kept in this table, so it must exist in the year file before the
    // find dialog is accepted.
    db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    auto settings = SettingsFile(dir);
    TestSheetModule::InstallResources();
    TestSheetDoc::s_database = db.get();
    TestSheetDoc::s_settings = settings.get();
    {
        auto fw = StartSheetApplication();
        RecordingRoot root;
        auto* module = static_cast<ChainModule*>(root.AddModule(std::make_unique<ChainModule>()));
        auto* doc = dynamic_cast<TestSheetDoc*>(module->OpenEntry(ChainModule::kTemplate, 0));
        Flush();
        ASSERT_NE(doc, nullptr);
        auto* view = dynamic_cast<CForthView*>(doc->Views().front());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->m_bEditable, 1);
        auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         const QString& text = {}) {
            QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
            QApplication::sendEvent(view, &event);
        };
        auto cell = [&](int row, int col) {
            std::string text, type;
            int width = 0, decimals = 0;
            doc->GetCell(row, col, "TEXT", text, type, width, decimals);
            return text;
        };

        // The template has keys of its own (Ctrl+K), so Ctrl+Z is the view's.
        press(Qt::Key_End);
        press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        EXPECT_EQ(cell(0, 0), "第1行x");
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(cell(0, 0), "第1行");
        view->grab();

        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<CFindTextDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->WholeMatchBox()->isChecked());
            dialog->FindBox()->setEditText(QStringLiteral("0"));
            dialog->accept();
        });
        // With the whole-match box clear, 0 is found inside a longer text. The first such cell is
        // 第10行 in row 9; F3 then goes on along the same row to the number 10 in column 1, before
        // any lower row.
        press(Qt::Key_F, Qt::ControlModifier);
        Flush();
        EXPECT_EQ(std::make_pair(view->m_nRow, view->m_nCol), std::make_pair(9, 0));
        EXPECT_EQ(CFindHistory::Read(db.get(), CFindHistory::kFind), std::vector<std::string>{"0"});
        press(Qt::Key_F3);
        EXPECT_EQ(std::make_pair(view->m_nRow, view->m_nCol), std::make_pair(9, 1));

        // Delete over a block of part of the rows empties it.
        press(Qt::Key_Down, Qt::ShiftModifier);
        press(Qt::Key_Delete);
        EXPECT_EQ(cell(9, 1), "");
        EXPECT_EQ(cell(10, 1), "");
        EXPECT_EQ(cell(10, 0), "第11行");
        EXPECT_EQ(doc->GetRowCount(), kStoredRows);
    }
    Flush();
    TestSheetDoc::s_database = TestSheetDoc::s_settings = nullptr;
}

// Supplies the dialog with a grid and a database and no sheet window. The grid holds a plain
// pointer to the database, which is declared earlier and so outlives it.
struct FindDialog : ::testing::Test {
    TempDir dir;
    std::unique_ptr<vo::db::Database> db = SettingsFile(dir);
    EditGrid grid;
    FindDialog() { grid.m_pDatabase = db.get(); }
};

TEST_F(FindDialog, OkStoresTheTextsAndTheBoxAndAnEmptyTextKeepsTheDialogOpen)
{
    grid.body[0][2] = "应收账款";
    // Selects the characters from position 2 up to, but not including, 4. Of 应收账款 that is 账款, and
    // both boxes start with it.
    grid.SelectText(0, 2, 2, 4);
    {
        CFindTextDlg dialog(&grid, 0);
        dialog.show();
        // No OK has stored the box yet: it starts unticked.
        EXPECT_FALSE(dialog.WholeMatchBox()->isChecked());
        EXPECT_EQ(dialog.FindBox()->currentText(), QStringLiteral("账款"));
        EXPECT_EQ(dialog.ReplaceBox()->currentText(), QStringLiteral("账款"));
        dialog.FindBox()->setEditText(QString());
        // Accepting with an empty search text must neither close the dialog nor write history. The
        // same dialog is then filled in and accepted again, which shows that the refusal left it
        // usable.
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(CFindHistory::Read(db.get(), CFindHistory::kReplaceFind).empty());
        dialog.FindBox()->setEditText(QStringLiteral("账款"));
        dialog.ReplaceBox()->setEditText(QStringLiteral("票据"));
        dialog.WholeMatchBox()->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // An accepted replace reaches the grid's replace fields and the two replace histories. The
    // history of plain finds is a separate list and stays empty.
    EXPECT_EQ(grid.m_sReplaceFindText, "账款");
    EXPECT_EQ(grid.m_sReplaceText, "票据");
    EXPECT_EQ(grid.m_bWholeMatch, 1);
    EXPECT_EQ(CFindHistory::Read(db.get(), CFindHistory::kReplaceFind), std::vector<std::string>{"账款"});
    EXPECT_EQ(CFindHistory::Read(db.get(), CFindHistory::kReplacement), std::vector<std::string>{"票据"});
    EXPECT_TRUE(CFindHistory::Read(db.get(), CFindHistory::kFind).empty());

    // The next dialog lists the history and shows the box as it was left.
    CFindTextDlg again(&grid, 0);
    again.show();
    EXPECT_TRUE(again.WholeMatchBox()->isChecked());
    EXPECT_EQ(again.FindBox()->count(), 1);
    EXPECT_EQ(again.ReplaceBox()->itemText(0), QStringLiteral("票据"));
    again.reject();
}

TEST_F(FindDialog, AFailedHistorySaveLeavesTheHistoryAsItWasAndTheSearchGoesOn)
{
    // Another program makes the whole-match row, the last write, fail.
    sqlite3* raw = nullptr;
    // A second connection creates the trigger. It becomes part of the database file, so it also
    // applies to the dialog's connection after this one is closed. RAISE(ABORT) fails just the
    // insert with Cs 1003, after the two texts have been written.
    ASSERT_EQ(sqlite3_open(db->Path().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER full BEFORE INSERT ON SysCsTab WHEN NEW.Cs=1003 BEGIN "
                           "SELECT RAISE(ABORT, 'full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    std::vector<int> flags;
    // Records the flags of each message and answers OK, so that no real box waits for a click. The
    // vector is declared first because the handler writes to it until the end of the test.
    vo::fw::ScopedMessageHandler handler([&flags](const QString&, int f) {
        flags.push_back(f);
        return vo::fw::msg::IdOk;
    });
    CFindTextDlg dialog(&grid, 0);
    dialog.show();
    dialog.FindBox()->setEditText(QStringLiteral("账款"));
    dialog.ReplaceBox()->setEditText(QStringLiteral("票据"));
    dialog.WholeMatchBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(grid.m_sReplaceFindText, "账款");
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0], vo::fw::msg::Ok | vo::fw::msg::IconError);
    // Both text histories are empty although their writes came before the failing one, so the save
    // has to be all or nothing.
    EXPECT_TRUE(CFindHistory::Read(db.get(), CFindHistory::kReplaceFind).empty());
    EXPECT_TRUE(CFindHistory::Read(db.get(), CFindHistory::kReplacement).empty());
    EXPECT_FALSE(CFindHistory::ReadWholeMatch(db.get()));
}

} // namespace
