// The asset cards in the program: 固定资产卡片 opens from the ledger's page
// of the template box on a group account, lists its cards, edits, saves and
// deletes them and prints a card; 计提固定资产折旧... makes the month's
// depreciation voucher through dialog 796 and warns before a second one.

#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "assets/astcarddoc.h"
#include "assets/widgets/astcardwindow.h"
#include "assets/widgets/depreciationvoucherdlg.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/vouchers/makevoucher.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/views/widgets/forthview.h"
#include "shell/widgets/setupcommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "subledger/widgets/yktype.h"
#include "tests/assets/assets_fixture.h"
#include "tests/common/pdffile.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/program_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/volistctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

#include <functional>

#include <gtest/gtest.h>

using ledgertest::Flush;
using ledgertest::ModalScript;

namespace {

using vo::test::TypeText;

// Runs the program with a small ledger of asset accounts and replaces the two inputs a test cannot
// rely on: the account browser and the current month. Tests steer it through shared state: answer
// is the reply to questions, messages collects the texts shown, answers feeds the account picker
// and picks records what it was asked.
class AssetCardsInTheProgram : public ledgertest::ProgramTest {
protected:
    void SetUp() override
    {
        // Questions are answered Yes unless a test sets IdNo first.
        answer = vo::fw::msg::IdYes;
        MakeCommands();
        // The cards, the picker, the month and the module are all in place before StartProgram
        // runs; keep additions of this kind above that call.
        InstallAssetCards(fw->Setup());
        // The account browser answers with the test's codes.
        CAstCardDoc::SetAccountPicker([this](vo::db::Database&, std::string& code, bool lowest) {
            // Records the code offered as the starting point and the kind of account wanted, so
            // "171>any" means the search began at 171 and a group account would do.
            picks.push_back(code + (lowest ? ">lowest" : ">any"));
            // With no answer left the picker behaves like a cancelled browser and leaves code as
            // it was.
            if (answers.empty())
                return false;
            // Each pick uses up one answer. A test that picks a second time has to fill answers
            // again, or the pick counts as cancelled.
            code = answers.front();
            answers.erase(answers.begin());
            return true;
        });
        // The month is fixed so that the depreciation vouchers land in TT='03' whatever day the
        // tests run.
        CDepreciationVoucherDlg::SetMonthSource([] { return std::string("03"); });
        app.AddModule(std::make_unique<CYkType>());
        // A fatal failure inside StartProgram would only return from that function; the wrapper
        // ends SetUp as well, before the database is touched.
        ASSERT_NO_FATAL_FAILURE(StartProgram({"0129", "0130", "0131"}));
        // Parents come before their sub-accounts. 171-1 is the group the cards open on, 171-1-1
        // and 171-1-2 are its lowest accounts, and 172-1 is where the tests look for the
        // depreciation amount.
        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
                 {"171", "固定资产"},
                 {"171-1", "办公设备"},
                 {"171-1-1", "联想电脑"},
                 {"171-1-2", "激光打印机"},
                 {"172", "累计折旧"},
                 {"172-1", "办公设备折旧"},
                 {"5501", "管理费用"},
                 {"5501-1", "折旧费"}})
            ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(Db(), code, name));
        // Just 171-1-1 gets a card. 171-1-2 has an amount in the ledger but no card, which leaves
        // it free for tests that add a second one.
        SaveAssetCard(assettest::AssetFile::Card("171-1-1"), Db());
        // These rows belong to month 01, so the depreciation checks, which filter on TT='03', do
        // not count them.
        for (const auto& [code, amount] : {std::pair{"171-1-1", 6000.0}, {"171-1-2", 3000.0}})
            Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                         "Values('20240110','0001',1,'购入',?,1,?,0,'4','01','101','0','0')",
                         vo::db::kFailOnError, std::vector<vo::db::Value>{code, amount});
    }
    void TearDown() override
    {
        // The hooks are static and outlive the fixture, and the picker's lambda holds this. They
        // are cleared here so that a later test cannot call into a destroyed object.
        ProgramTest::TearDown();
        CYkType::SetTemplateMaker(CAstCardDoc::kTemplate, {});
        CAstCardDoc::SetAccountPicker({});
        CDepreciationVoucherDlg::SetMonthSource({});
    }

    long Count(const std::string& sql) { return QueryLong(&Db(), sql); }
    // 计提固定资产折旧... dated the 31st without attachments; a refused OK cancels the dialog.
    void RunDepreciation()
    {
        // The script is set up before the command because the modal dialog holds ExecuteCommand
        // until it closes. The cast to a reference throws if a different dialog appears.
        ModalScript script({[](QDialog& d) {
            auto& dlg = dynamic_cast<CDepreciationVoucherDlg&>(d);
            dlg.DlgItem<CMaskEdit>(CMakeVoucher::kDay)->setText(QStringLiteral("31"));
            dlg.DlgItem<CMaskEdit>(CMakeVoucher::kAttachments)->setText(QStringLiteral("0"));
            dlg.accept();
            // A refused accept() leaves the dialog on screen. Without the reject() its modal loop
            // would go on and the test would hang.
            if (dlg.isVisible())
                dlg.reject();
        }});
        EXPECT_TRUE(fw->ExecuteCommand(setupcmd::Depreciation));
        Flush();
        // Fails when the dialog never came up, which the checks on the database alone might not
        // reveal.
        EXPECT_TRUE(script.Done());
    }
    // Opens the cards as a user does, from the template list, and then looks the document up among
    // the open ones. The picker is asked on the way, so answers must hold a group. Returns null if
    // no card document is open afterwards.
    CAstCardDoc* OpenCards()
    {
        // A selection left from earlier would otherwise be part of what the open command acts on.
        list->clearSelection();
        list->SelectItem(EntryRow(QStringLiteral("固定资产卡片")));
        list->RunCommand(vo::ui::ID_LIST_OPEN);
        Flush();
        for (vo::fw::Document* d : fw->Templates().AllDocuments())
            if (auto* doc = dynamic_cast<CAstCardDoc*>(d))
                return doc;
        return nullptr;
    }
    // The cards' form in the active main window, where keys typed into it go.
    CAstCardFrmView* OpenCardForm(CAstCardDoc*& doc)
    {
        // doc is set even when the form is not found, so callers test the returned form before
        // using either.
        doc = OpenCards();
        auto* form = doc ? ViewOf<CAstCardFrmView>(doc) : nullptr;
        frame->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // tests send their keys to that widget.
        QApplication::setActiveWindow(frame);
        return form;
    }
    // The card form showing the first card of the list.
    CAstCardFrmView* OpenFirstCard(CAstCardDoc*& doc)
    {
        auto* form = OpenCardForm(doc);
        auto* cards = doc ? ViewOf<CAstCardListView>(doc) : nullptr;
        if (!form || !cards)
            return nullptr;
        // Selecting the row is what brings the card into the form; Flush lets the pending events
        // run before the form is read.
        cards->GetListCtrl().SelectItem(0);
        Flush();
        return form;
    }
    // Finds the document's first view of the wanted class, or null. doc is dereferenced without a
    // test, so it must not be null.
    template <class View> static View* ViewOf(vo::fw::Document* doc)
    {
        for (vo::fw::View* v : doc->Views())
            if (auto* view = dynamic_cast<View*>(v))
                return view;
        return nullptr;
    }
    // Enters text the way typing would, without needing the focus. A control that is neither a
    // line edit nor a combo box is left untouched.
    static void Type(CAstCardFrmView* form, int id, const QString& text)
    {
        QWidget* w = form->Control(id);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(text);
            // QLineEdit::setText() does not emit textEdited, the signal that tells typing from a
            // program's change, so it is emitted by hand.
            emit e->textEdited(text);
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            // No extra signal is needed here: the combo box emits editTextChanged itself when its
            // edit text changes.
            box->setEditText(text);
        }
    }

    // One entry for each time the picker was asked, in order.
    std::vector<std::string> picks;
    // One answer by default, enough for a single opening on group 171-1.
    std::vector<std::string> answers{"171-1"};
};

} // namespace

// One card goes through its whole life here, and each step builds on the state the previous one
// left in the window and in AST, so the order of the blocks matters.
TEST_F(AssetCardsInTheProgram, CardsAreListedEditedSavedAndDeletedUnderTheGroupAccount)
{
    ASSERT_GE(EntryRow(QStringLiteral("固定资产卡片")), 0);
    CAstCardDoc* doc = OpenCards();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(picks, (std::vector<std::string>{"171>any"})) << "the first opening starts at 171";
    auto* form = ViewOf<CAstCardFrmView>(doc);
    auto* cards = ViewOf<CAstCardListView>(doc);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(doc->m_sGroupName, "固定资产/办公设备");
    ASSERT_EQ(cards->GetListCtrl().GetItemCount(), 1);
    // The list shows the last part of the account's name, while m_sGroupName and m_sCodeName hold
    // the path from the top account.
    EXPECT_EQ(cards->GetListCtrl().GetItemText(0, 1), QStringLiteral("联想电脑"));

    // Choosing the card shows it with its book value.
    cards->GetListCtrl().SelectItem(0);
    Flush();
    EXPECT_EQ(static_cast<QLineEdit*>(form->Control(astctl::Code))->text(), QStringLiteral("171-1-1"));
    EXPECT_DOUBLE_EQ(doc->m_card.m_dGrossValue, 6000);

    // A second card typed over the first keeps the first and adds itself.
    Type(form, astctl::Code, QStringLiteral("171-1-2"));
    Type(form, astctl::Location, QStringLiteral("打印室"));
    EXPECT_EQ(doc->m_card.m_sCodeName, "固定资产/办公设备/激光打印机");
    // The year and month are written as six digits; 202413 has the right length but month 13, so
    // it is the value that is refused, not the shape.
    Type(form, astctl::Purchased, QStringLiteral("202413"));
    messages.clear();
    EXPECT_EQ(doc->SaveData(0), 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"未录入有效的固定资产购建年月！"}));
    // A refused save puts the focus on the field at fault.
    EXPECT_EQ(QApplication::focusWidget(), form->Control(astctl::Purchased));
    Type(form, astctl::Purchased, QStringLiteral("202312"));
    // The window started from 171-1-1, but the code now typed is 171-1-2, so the save inserts a
    // row: AST goes from one card to two.
    EXPECT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(Count("Select Count(*) From AST"), 2);
    EXPECT_EQ(cards->GetListCtrl().GetItemCount(), 2);

    // Saving under the code of another card asks first; No changes nothing.
    Type(form, astctl::Code, QStringLiteral("171-1-1"));
    // The card just saved is 171-1-2, so the code 171-1-1 now belongs to a different stored card
    // and the save has to ask.
    answer = vo::fw::msg::IdNo;
    EXPECT_EQ(doc->SaveData(0), 0);
    CAssetCardRecord stored;
    ASSERT_TRUE(stored.Load(false, "171-1-1", Db()));
    // The window still holds 打印室 for the location; finding 财务室 in the table shows that nothing was
    // written over.
    EXPECT_EQ(stored.m_sLocation, "财务室");

    // Delete the selected card after the question.
    Type(form, astctl::Code, QStringLiteral("171-1-2"));
    // The document and the list are both brought to 171-1-2, so that the delete command finds the
    // intended row selected.
    doc->SelectCard("171-1-2");
    cards->Refill("171-1-2");
    answer = vo::fw::msg::IdYes;
    ASSERT_TRUE(cards->RunCommand(vo::ui::ID_LIST_DELETE));
    Flush();
    EXPECT_EQ(Count("Select Count(*) From AST Where KNO='171-1-2'"), 0);
    EXPECT_EQ(cards->GetListCtrl().GetItemCount(), 1);

    // The card prints with its values.
    cards->GetListCtrl().SelectItem(0);
    Flush();
    // Printing goes to a file in the test's own directory, where its pages can be counted.
    const QString pdf = QString::fromStdString(dir.file("card.pdf"));
    fw->Printer().SetOutputFile(pdf);
    form->FilePrint(true);
    Flush();
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
    // Cell 1 is the code's cell. Its caption in the document's layout stays empty even after a
    // print, so the printed values must not be left behind in it.
    EXPECT_EQ(doc->m_layout.m_items[1].m_sCaption, "") << "the screen shows the values in the controls";
}

// The first run answers Yes and must store a voucher; the second answers No and must leave the
// month alone. The dialog is expected to open in both runs, because RunDepreciation checks that
// its script was used.
TEST_F(AssetCardsInTheProgram, TheDepreciationRunStoresAnUnreviewedVoucherAndWarnsBeforeASecond)
{
    vo::fw::CommandState state(setupcmd::Depreciation);
    fw->QueryCommand(state);
    ASSERT_TRUE(state.IsEnabled());
    RunDepreciation();
    // One card gives two rows, one for each side of the entry; the month from the month source
    // appears both in TT and in the summary text.
    EXPECT_EQ(Count("Select Count(*) From P0 Where TT='03' And MK='0' And MRY='计提03月折旧'"), 2);
    EXPECT_EQ(QueryDouble(&Db(), "Select Sum(MY) From P0 Where TT='03' And KNO='172-1'"), 100);
    EXPECT_EQ(messages.back(), "凭证生成完毕！");

    // A second run warns; No leaves the month with its one voucher.
    answer = vo::fw::msg::IdNo;
    // Cleared so that front() is the first message of the second run and not one left from the
    // first.
    messages.clear();
    RunDepreciation();
    EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='03'"), 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("已有计提折旧的凭证"), std::string::npos);
}

// No row is selected in the list: the form already shows 171-1-1 when the cards open, and the edit
// is made to that card.
TEST_F(AssetCardsInTheProgram, SaveIsOfferedWhileTheCardIsEditedAndCtrlSStoresIt)
{
    CAstCardDoc* doc = nullptr;
    auto* form = OpenCardForm(doc);
    ASSERT_NE(form, nullptr);
    // Asks the frame for the command's state, which starts as the program's own query does, not
    // from the document directly.
    const auto enabled = [this](int id) {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    };
    auto* location = static_cast<QComboBox*>(form->Control(astctl::Location));
    location->setFocus();
    // The text is added to what the box holds, 财务室, so the stored location becomes 财务室仓库.
    TypeText(location, QStringLiteral("仓库"));
    EXPECT_TRUE(enabled(vo::fw::cmd::FileSave)) << "保存 is on with the card changed";
    // The success text must not be there yet, or finding it after Ctrl+S would prove nothing.
    EXPECT_NE(StatusMessage(), QStringLiteral("存盘成功！"));
    // The key goes to whichever widget has the focus, which in an editable combo box may be the
    // inner line edit.
    vo::test::PressKey(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    Flush();
    CAssetCardRecord stored;
    ASSERT_TRUE(stored.Load(false, "171-1-1", Db()));
    EXPECT_EQ(stored.m_sLocation, "财务室仓库");
    std::string prompt;
    // After the save the document must count as unchanged, so that closing it has nothing to ask
    // about.
    EXPECT_EQ(doc->IsChanged(prompt), 0);
    // Told as a voucher's save is told while the information box is hidden.
    ASSERT_FALSE(frame->IsBarVisible(CForthView::kInfoBox));
    EXPECT_EQ(StatusMessage(), QStringLiteral("存盘成功！"));
}

// A line edit normally keeps its caret at the end of the text and scrolls a long figure so that
// its first digits are hidden. The test checks the caret both as a position and as a place on
// screen.
TEST_F(AssetCardsInTheProgram, AFigureWiderThanItsBoxShowsFromItsStartWhileNotEdited)
{
    CAssetCardRecord card = assettest::AssetFile::Card("171-1-1");
    card.m_dPrice = 9999999999999.99;
    // The long price is stored before the cards open, so it reaches the box by loading and not by
    // typing.
    SaveAssetCard(card, Db());
    CAstCardDoc* doc = nullptr;
    auto* form = OpenFirstCard(doc);
    ASSERT_NE(form, nullptr);
    auto* price = static_cast<QLineEdit*>(form->Control(astctl::Price));
    // Where the caret stands after a paint: the left end of the box when the text is shown from its start.
    const auto caretX = [](QLineEdit* edit) {
        // Grabbing the widget makes it paint, which brings its scroll offset up to date before the
        // caret's rectangle is read.
        edit->grab();
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    ASSERT_EQ(price->text(), QStringLiteral("9999999999999.99"));
    // If a wider font or box let the figure fit, the checks below would pass without testing
    // anything.
    ASSERT_GT(price->fontMetrics().horizontalAdvance(price->text()), price->contentsRect().width())
        << "the figure is wider than its box";
    EXPECT_EQ(price->cursorPosition(), 0) << "shown";
    EXPECT_LT(caretX(price), price->width() / 4) << "shown";

    // Typed, the figure shows its end while the box is edited and its start once the box is left.
    price->setFocus();
    // Selecting all first makes the typed figure replace the old one instead of joining it.
    vo::test::PressKey(price, Qt::Key_A, Qt::ControlModifier);
    TypeText(price, QStringLiteral("1234567890123.45"));
    EXPECT_EQ(price->text(), QStringLiteral("1234567890123.45"));
    // The end of the text: 13 digits, the point and 2 decimals make 16 characters.
    EXPECT_EQ(price->cursorPosition(), 16) << "typed";
    // Moving the focus to another box is what sends the caret back to the start.
    form->Control(astctl::Installation)->setFocus();
    ASSERT_FALSE(price->hasFocus());
    EXPECT_EQ(price->cursorPosition(), 0) << "left";
    EXPECT_LT(caretX(price), price->width() / 4) << "left";
}

// The card's 买价 selected with Ctrl+A and pasted over by every way a user
// pastes (the paste keys, the box's context menu, 编辑→粘贴, the tool bar):
// what the box cannot take rings and leaves the figure, an amount takes the
// place of the selection.
TEST_F(AssetCardsInTheProgram, APasteTheAmountBoxCannotTakeRingsAndLeavesItsFigure)
{
    CAstCardDoc* doc = nullptr;
    auto* form = OpenFirstCard(doc);
    ASSERT_NE(form, nullptr);
    auto* price = static_cast<QLineEdit*>(form->Control(astctl::Price));
    ASSERT_EQ(price->text(), QStringLiteral("6000.00"));
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    price->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), price);
    // The tool bar is looked up in the active child frame, not in the main window, while the menu
    // bar comes from the main window.
    vo::fw::ChildFrame* child = frame->ActiveChild();
    ASSERT_NE(child, nullptr);
    auto* toolBar = child->findChild<QToolBar*>(QStringLiteral("frameToolBar"));
    ASSERT_NE(toolBar, nullptr);
    ASSERT_TRUE(toolBar->isVisibleTo(child));
    // Recognises the paste entry of the box's context menu by its object name or, failing that, by
    // its translated text. The text may carry the shortcut after a tab, which section() cuts off.
    const auto boxPaste = [](const QAction* action) {
        return action->objectName() == QLatin1String("edit-paste") ||
               action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
    };
    // held is the figure before the paste, pasted the clipboard's text and after the figure
    // expected. A case is a refusal when after differs from pasted.
    struct Case {
        QString held;
        QString pasted;
        QString after;
    };
    // The limit lies between 13 and 14 digits before the point: 1234567890123.45 is taken,
    // 12345678901234.56 is refused. In the last case 300.5 stays as pasted, without being filled
    // up to two decimals.
    const Case cases[] = {
        {"6000.00", "99999999999999.99", "6000.00"},
        {"6000.00", "12345678901234.56", "6000.00"},
        {"6000.00", "abc", "6000.00"},
        {"6000.00", "1234567890123.45", "1234567890123.45"},
        {"500", "300.5", "300.5"},
    };
    for (const vo::test::PasteWay& way :
         vo::test::PasteWays(price, price, price->rect().center(), boxPaste, frame->menuBar(), toolBar,
                             vo::fw::cmd::EditPaste)) {
        for (const Case& c : cases) {
            // Names the way and the text in each failure, since the same checks run for every
            // combination.
            const std::string what = way.name + " " + c.pasted.toStdString();
            // The user is typing in the box (a menu that closed leaves no window active here).
            QApplication::setActiveWindow(frame);
            price->setFocus();
            // The box is reset for each case, so a paste that was taken does not change the start
            // of the next.
            price->setText(c.held);
            vo::test::PressShortcut(price, QKeyCombination(Qt::ControlModifier, Qt::Key_A));
            // With nothing selected the paste would be inserted into the old figure, and a valid
            // amount could be refused for the wrong reason.
            ASSERT_EQ(price->selectedText(), c.held) << what;
            QApplication::clipboard()->setText(c.pasted);
            // Created after the box is prepared, so it counts the rings of the paste alone.
            vo::test::BellCounter bell;
            ASSERT_TRUE(way.paste()) << what;
            Flush();
            EXPECT_EQ(price->text(), c.after) << what;
            // A refused paste rings exactly once and an accepted one stays silent.
            EXPECT_EQ(bell.rings, c.after == c.pasted ? 0 : 1) << what;
        }
    }
}

// Each box is selected, typed over and pasted into with keys. The exact result shows both that
// Ctrl+A took the whole content and that Ctrl+V added at the caret.
TEST_F(AssetCardsInTheProgram, ThePhraseBoxesAndTheNoteTakeTheClipboardAndSelectAll)
{
    CAstCardDoc* doc = nullptr;
    auto* form = OpenCardForm(doc);
    ASSERT_NE(form, nullptr);
    // The phrase boxes take the clipboard and select all; so do the masked edits and the note.
    QApplication::clipboard()->setText(QStringLiteral("二楼"));
    struct Case {
        int id;
        QString typed;
    };
    for (const Case& c : {Case{astctl::Spec, "A"}, Case{astctl::Location, "B"}, Case{astctl::Department, "C"},
                          Case{astctl::Unit, "D"}, Case{astctl::Note, "E"}}) {
        QWidget* w = form->Control(c.id);
        w->setFocus();
        vo::test::PressKey(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // The letter replaces the selected content and leaves the caret behind it, so the paste
        // gives A二楼 in the first box. Old text left in the result would mean that select all had
        // failed.
        TypeText(QApplication::focusWidget(), c.typed);
        vo::test::PressKey(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        // Whatever is not a combo box is taken for the note's QPlainTextEdit. A control of another
        // class added to the list above needs its own branch here.
        const QString text = qobject_cast<QComboBox*>(w) ? static_cast<QComboBox*>(w)->currentText()
                                                         : static_cast<QPlainTextEdit*>(w)->toPlainText();
        EXPECT_EQ(text, c.typed + QStringLiteral("二楼")) << c.id;
    }
}

// Walks the note from empty to typed, selected and undone, and asks for the command states after
// each step; later states depend on the earlier ones.
TEST_F(AssetCardsInTheProgram, TheEditCommandsAreOnOnlyWhenTheFieldHasSomethingForThem)
{
    CAstCardDoc* doc = nullptr;
    auto* form = OpenCardForm(doc);
    ASSERT_NE(form, nullptr);
    namespace cmd = vo::fw::cmd;
    const auto enabled = [this](int id) {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    };
    // The clipboard is shared with the other tests, and text left in it would turn paste on.
    QApplication::clipboard()->clear();
    // The card's own view is the active one (the user has clicked into it),
    // and the note has the focus.
    form->setFocus();
    auto* note = static_cast<QPlainTextEdit*>(form->Control(astctl::Note));
    note->setFocus();
    note->clear();
    // A remaining undo step would keep undo enabled although the note is empty.
    note->document()->clearUndoRedoStacks();
    Flush();
    for (int id : {cmd::EditCut, cmd::EditCopy, cmd::EditPaste, cmd::EditUndo, cmd::EditRedo, cmd::EditSelectAll})
        EXPECT_FALSE(enabled(id)) << id << " with an empty note and nothing to paste";
    TypeText(note, QStringLiteral("备注"));
    EXPECT_TRUE(enabled(cmd::EditUndo));
    EXPECT_TRUE(enabled(cmd::EditSelectAll));
    EXPECT_FALSE(enabled(cmd::EditCopy)) << "nothing selected";
    note->selectAll();
    EXPECT_TRUE(enabled(cmd::EditCut));
    EXPECT_TRUE(enabled(cmd::EditCopy));
    QApplication::clipboard()->setText(QStringLiteral("二楼"));
    EXPECT_TRUE(enabled(cmd::EditPaste));
    // Undo is run through the frame, so this checks that the command reaches the note as well as
    // that redo becomes available afterwards.
    EXPECT_TRUE(fw->ExecuteCommand(cmd::EditUndo));
    EXPECT_TRUE(enabled(cmd::EditRedo));
}

// Compares the controls' horizontal edges with the layout cells they stand in, at a fixed form
// size. Heights are not compared.
TEST_F(AssetCardsInTheProgram, EveryControlStaysInsideItsCell)
{
    CAstCardDoc* doc = OpenCards();
    ASSERT_NE(doc, nullptr);
    auto* form = ViewOf<CAstCardFrmView>(doc);
    ASSERT_NE(form, nullptr);
    form->resize(800, 600);
    Flush();
    // The table below uses cell numbers up to 41, so the layout needs at least 42 items before any
    // is looked up.
    ASSERT_GE(form->Layout()->m_items.size(), 42u);
    // Pairs of a control's id and the index of its layout cell.
    const std::pair<int, int> placed[] = {
        {astctl::Code, 1},          {astctl::Spec, 5},       {astctl::Location, 7},  {astctl::Department, 9},
        {astctl::Quantity, 13},     {astctl::Unit, 15},      {astctl::Price, 17},    {astctl::Installation, 19},
        {astctl::Residual, 21},     {astctl::Accumulated, 23}, {astctl::Expense, 26}, {astctl::Purchased, 29},
        {astctl::Method, 31},       {astctl::WorkUnit, 33},  {astctl::Life, 35},     {astctl::Period, 39},
        {astctl::Note, 41}};
    for (const auto& [id, cell] : placed) {
        const QRect rect = form->Layout()->GetItemRect(cell, false);
        // A control's geometry moves as the form scrolls; adding the scroll position brings it
        // back to the layout's coordinates.
        const QRect control = form->Control(id)->geometry().translated(form->ScrollPosition());
        EXPECT_GE(control.left(), rect.left()) << id;
        EXPECT_LE(control.right(), rect.right()) << id;
    }
    // The code cells' pick buttons do not cover their fields.
    for (const auto& [field, button] : {std::pair{astctl::Code, 1036}, {astctl::Accumulated, 1034},
                                        {astctl::Expense, 1035}})
        EXPECT_LT(form->Control(field)->geometry().right(), form->Control(button)->geometry().left()) << field;
}

// Changes the group in an open window and then across closing and opening again. Group 171-2 has
// one card and 171-3 has none, which covers both outcomes of a choice.
TEST_F(AssetCardsInTheProgram, AnotherGroupShowsItsOwnCard)
{
    for (const auto& [code, name] : {std::pair{"171-2", "运输设备"}, {"171-2-1", "货车"}, {"171-3", "房屋"}})
        ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(Db(), code, name));
    CAssetCardRecord truck = assettest::AssetFile::Card("171-2-1");
    // A location unlike the other card's shows that the whole card was loaded and not just its
    // code.
    truck.m_sLocation = "车库";
    SaveAssetCard(truck, Db());

    CAstCardDoc* doc = OpenCards();
    ASSERT_NE(doc, nullptr);
    auto* form = ViewOf<CAstCardFrmView>(doc);
    auto* cards = ViewOf<CAstCardListView>(doc);
    cards->GetListCtrl().SelectItem(0);
    Flush();
    // Reads through form, which belongs to the document opened first. After that document is
    // closed, the test fetches the form again from the new one instead of using this.
    const auto shown = [&] { return static_cast<QLineEdit*>(form->Control(astctl::Code))->text().toStdString(); };
    ASSERT_EQ(shown(), "171-1-1");

    // 1037: the group's first card, or an empty card for a group without cards.
    answers = {"171-2"};
    form->ChooseGroup();
    EXPECT_EQ(shown(), "171-2-1");
    EXPECT_EQ(doc->m_card.m_sLocation, "车库");
    answers = {"171-3"};
    form->ChooseGroup();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(cards->GetListCtrl().GetItemCount(), 0);

    // Opening again on another group than the one kept shows that group's card, not the kept one.
    answers = {"171-1"};
    form->ChooseGroup();
    // Going back to the first group makes 171-1-1 the card last shown, so that the opening on
    // 171-2 below has a different card to pass over.
    ASSERT_EQ(shown(), "171-1-1");
    doc->OnCloseDocument();
    Flush();
    answers = {"171-2"};
    doc = OpenCards();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_card.m_sCode, "171-2-1");
    EXPECT_EQ(static_cast<QLineEdit*>(ViewOf<CAstCardFrmView>(doc)->Control(astctl::Code))->text(),
              QStringLiteral("171-2-1"));
}

// Calls PickAssetAccount directly and so meets the real account browser, not the picker that SetUp
// installed. The flag for the lowest level decides the title; the restrictions are the same in
// both cases.
TEST_F(AssetCardsInTheProgram, TheAccountChooserOnlyChoosesAndSaysWhatItWants)
{
    struct Case {
        bool lowest;
        const char* title;
    };
    for (const Case& c : {Case{false, "选择固定资产类组对应的会计科目"}, Case{true, "选择最低级会计科目"}}) {
        std::string code = "171-1";
        ModalScript script({[&](QDialog& d) {
            auto& dlg = dynamic_cast<CAccountBrowserDlg&>(d);
            EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.title));
            for (int id : {1005, 1006, 1003, 1047})
                EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
            dlg.List().clearSelection();
            // With a row selected, a command that is off is off because the dialog only chooses,
            // not because it has nothing to act on.
            dlg.List().SelectItem(0);
            for (int command : {vo::ui::ID_LIST_NEW, vo::ui::ID_LIST_MODIFY, vo::ui::ID_LIST_DELETE,
                                vo::ui::ID_EDIT_PASTE})
                EXPECT_FALSE(dlg.List().IsCommandAvailable(command)) << command;
            // Checked a second time because selecting a row could have turned the button on.
            EXPECT_FALSE(dlg.Button(1006)->isEnabled());
            // Cancelling makes PickAssetAccount return false, which is what is expected below.
            d.reject();
        }});
        EXPECT_FALSE(PickAssetAccount(Db(), code, c.lowest));
        EXPECT_TRUE(script.Done());
    }
}

// Two guards against a missing period: the window refuses to save such a card, and the
// depreciation run reports those already stored. The run is tried with no usable card and then
// with one.
TEST_F(AssetCardsInTheProgram, ACardAsksForItsPeriodAndTheRunNamesEachCardItLeavesOut)
{
    CAstCardDoc* doc = nullptr;
    auto* form = OpenCardForm(doc);
    ASSERT_NE(form, nullptr);
    // Straight line charges the months of a period: a card without them is not stored.
    auto* period = static_cast<QLineEdit*>(form->Control(astctl::Period));
    period->setFocus();
    period->selectAll();
    TypeText(period, QStringLiteral("0"));
    messages.clear();
    vo::test::PressKey(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    Flush();
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(messages, std::vector<std::string>{"未给出折旧计提期！"});
    EXPECT_EQ(QApplication::focusWidget(), period);
    CAssetCardRecord stored;
    ASSERT_TRUE(stored.Load(false, "171-1-1", Db()));
    // The 0 typed in the window did not reach the table.
    EXPECT_EQ(stored.m_dPeriod, 1);
    doc->SelectCard("171-1-1");

    // Cards stored without a period before the check: the run names each.
    CAssetCardRecord printer = assettest::AssetFile::Card("171-1-2");
    printer.m_dPeriod = 0;
    // SaveAssetCard writes the record without the window's check, which is how a card with period
    // 0 gets into the table here.
    SaveAssetCard(printer, Db());
    // zt is the column that holds the period; with both cards at 0 there is nothing to charge.
    Db().Execute("Update AST Set zt=0 Where KNO='171-1-1'");
    messages.clear();
    RunDepreciation();
    EXPECT_EQ(messages, std::vector<std::string>{"未生成有效的会计分录行！\n\n以下固定资产卡片未计提折旧：\n"
                                                 "171-1-1 未给出折旧计提期\n171-1-2 未给出折旧计提期"});
    EXPECT_EQ(Count("Select Count(*) From P0 Where TT='03'"), 0);

    // With one card mended the run asks whether to go on without the other.
    Db().Execute("Update AST Set zt=1 Where KNO='171-1-1'");
    messages.clear();
    RunDepreciation();
    // The question comes first, is answered Yes by the fixture's default, and the success message
    // follows.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.front(),
              "以下固定资产卡片未计提折旧：\n171-1-2 未给出折旧计提期\n\n要为其余卡片生成折旧凭证吗？");
    EXPECT_EQ(messages.back(), "凭证生成完毕！");
    // The same amount as a run with 171-1-1 alone: the card without a period adds nothing.
    EXPECT_EQ(QueryDouble(&Db(), "Select Sum(MY) From P0 Where TT='03' And KNO='172-1'"), 100);
}

// The window must notice that the stored card is no longer the one it loaded. The test first
// provokes the refusal, then shows that loading the card again clears it.
TEST_F(AssetCardsInTheProgram, ACardChangedElsewhereSinceItWasShownIsNotSavedOver)
{
    CAstCardDoc* doc = nullptr;
    CAstCardFrmView* form = OpenFirstCard(doc);
    ASSERT_NE(form, nullptr);
    // Another program stores the card meanwhile.
    CAssetCardRecord other = assettest::AssetFile::Card("171-1-1");
    // The other program changes the price and the window changes the location, so the checks can
    // tell whose version was stored.
    other.m_dPrice = 6500;
    SaveAssetCard(other, Db());
    Type(form, astctl::Location, QStringLiteral("仓库"));
    messages.clear();
    EXPECT_EQ(doc->SaveData(0), 0);
    EXPECT_EQ(messages,
              std::vector<std::string>{"固定资产卡片“171-1-1”已被另一个程序或窗口修改，不能存盘！"});
    CAssetCardRecord stored;
    ASSERT_TRUE(stored.Load(false, "171-1-1", Db()));
    // Both fields are as the other program left them, so the refused save wrote no part of the
    // card.
    EXPECT_DOUBLE_EQ(stored.m_dPrice, 6500);
    EXPECT_EQ(stored.m_sLocation, "财务室");
    EXPECT_EQ(doc->m_card.m_sLocation, "仓库") << "the window keeps what was typed";

    // Shown again, the card is saved, and saved again.
    doc->SelectCard("171-1-1");
    // SelectCard changes the document; the hint makes the views show the card it now holds.
    doc->UpdateAllViews(nullptr, CAstCardDoc::kHintCardChanged);
    Flush();
    messages.clear();
    Type(form, astctl::Location, QStringLiteral("仓库"));
    EXPECT_EQ(doc->SaveData(0), 1);
    Type(form, astctl::Location, QStringLiteral("二号仓库"));
    // The second save follows without loading the card again. It would be refused if the window
    // still compared against the state before its own first save.
    EXPECT_EQ(doc->SaveData(0), 1);
    // front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_TRUE(stored.Load(false, "171-1-1", Db()));
    // The other program's price survives because the card was loaded again before the location was
    // edited.
    EXPECT_DOUBLE_EQ(stored.m_dPrice, 6500);
    EXPECT_EQ(stored.m_sLocation, "二号仓库");
}
