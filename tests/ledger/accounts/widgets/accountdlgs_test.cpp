/*
 * Drives the account browser, the account edit dialog and the attribute dialog as a user would,
 * against a ledger file of their own. A ModalScript holds one step for each modal dialog expected
 * next; the click or accept that follows opens the dialogs, and the steps fill in and close them.
 * The script must therefore exist before the action that opens a dialog. Results are checked in
 * the list, in the collected messages and in the tables Subt and P0.
 */
#include "foundation/clipboard.h"
#include "ledger/accounts/widgets/accountattrdlg.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/accounts/widgets/accounteditdlg.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ledger/widgets/setup_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/commands.h"
#include "ui/widgets/dialogfit.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/posdialog.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

#include <filesystem>
#include <gtest/gtest.h>

using ledgertest::ModalScript;
using Browsing = ledgertest::SetupApp;
using namespace vo::ui;

namespace {

// Reads one column of the list from top to bottom; column 0 holds the codes.
QStringList Rows(CAccountBrowserDlg& dlg, int column = 0)
{
    QStringList rows;
    for (int i = 0; i < dlg.List().GetItemCount(); ++i)
        rows << dlg.List().GetItemText(i, column);
    return rows;
}

// Clears first, so that exactly the given codes are selected whatever was chosen before.
void Select(CAccountBrowserDlg& dlg, const QStringList& codes)
{
    dlg.List().clearSelection();
    dlg.List().SelectTexts(codes);
}

// An account edit step: the tail (empty: keep the proposal), the name, the
// direction and the amount.
ModalScript::Step EditAccount(const QString& tail, const QString& name, int direction = 1,
                              const QString& amount = QString())
{
    // Copies its arguments, because the step runs later, when the dialog is open. The cast to a
    // reference throws if another kind of dialog appears, so a wrong dialog does not go unnoticed.
    return [=](QDialog& dlg) {
        auto& edit = dynamic_cast<CAccountEditDlg&>(dlg);
        if (!tail.isEmpty())
            edit.CodeEdit()->setText(tail);
        edit.NameEdit()->setText(name);
        (direction == 1 ? edit.DebitButton() : edit.CreditButton())->setChecked(true);
        edit.AmountEdit()->setText(amount); // not the proposal taken from the selected account
        edit.accept();
    };
}

} // namespace

TEST(AccountBrowser, ATwoLevelChartWithOpeningBalancesIsAddedThroughTheAccountDialog)
{
    Browsing a;
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::Maintain, QString(), 0, 1);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("设置修改账户、调整年初账户余额"));
    QString proposal, caption;
    {
        // Reads the proposal and the caption before anything is typed, then runs an ordinary
        // EditAccount step on the same dialog.
        ModalScript script({[&](QDialog& d) {
                                auto& edit = dynamic_cast<CAccountEditDlg&>(d);
                                proposal = edit.CodeEdit()->text();
                                caption = edit.windowTitle();
                                EditAccount("1001", "现金", 1, "1000")(d);
                            },
                            EditAccount("1002", "银行存款"), ModalScript::Cancel()});
        // After each stored account the add command opens the dialog again, so one click uses all
        // three steps and only the Cancel ends it.
        dlg.Button(1005)->click();
        EXPECT_TRUE(script.Done());
    }
    // In an empty chart the first code proposed is 1.
    EXPECT_EQ(proposal, QStringLiteral("1"));
    EXPECT_EQ(caption, QStringLiteral("增加新账户..."));
    EXPECT_EQ(Rows(dlg), (QStringList{"1001", "1002"}));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1002"});

    // With no row chosen the row buttons are off.
    dlg.List().clearSelection();
    for (int id : {1006, 1003, 1004, 1047})
        EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
    // Two selected rows can be deleted together, but only a single one can be modified.
    Select(dlg, {"1001", "1002"});
    EXPECT_TRUE(dlg.Button(1003)->isEnabled());
    EXPECT_FALSE(dlg.Button(1006)->isEnabled());

    // Into 1002, which may take its first sub-accounts.
    Select(dlg, {"1002"});
    EXPECT_TRUE(dlg.Button(1004)->isEnabled());
    dlg.Button(1004)->click();
    EXPECT_EQ(dlg.ParentLabel()->text(), QStringLiteral("1002  银行存款"));
    EXPECT_EQ(dlg.Button(1007)->text(), QStringLiteral("&X.后退"));
    {
        // An empty tail keeps the proposed code, so the two accounts become 1002-1 and 1002-2.
        ModalScript script(
            {EditAccount("", "工行", 1, "5000"), EditAccount("", "借款", -1, "300"), ModalScript::Cancel()});
        dlg.NewCode();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(Rows(dlg), (QStringList{"1002-1", "1002-2"}));
    EXPECT_EQ(Rows(dlg, 4), (QStringList{"借", "贷"}));
    EXPECT_EQ(Rows(dlg, 5), (QStringList{"5,000.00", "300.00"}));
    // Of the three totals 1015 is the debit side, 1016 the credit side and 1017 the difference:
    // 5,000 less 300 gives 4,700.
    EXPECT_EQ(dlg.TotalLabel(1015)->text().trimmed(), QStringLiteral("5,000.00"));
    EXPECT_EQ(dlg.TotalLabel(1016)->text().trimmed(), QStringLiteral("300.00"));
    EXPECT_EQ(dlg.TotalLabel(1017)->text().trimmed(), QStringLiteral("4,700.00"));
    EXPECT_EQ(dlg.RememberedDirection(), -1);

    dlg.Button(1007)->click(); // back
    // 1002 now shows the net balance of its sub-accounts. The debit total adds the rows as shown,
    // 1,000 and 4,700, not the 5,000 and 300 one level down.
    EXPECT_EQ(Rows(dlg, 5), (QStringList{"1,000.00", "4,700.00"}));
    EXPECT_EQ(dlg.TotalLabel(1015)->text().trimmed(), QStringLiteral("5,700.00"));
    // A plain comparison ignores trailing blanks, so strcomp with mode 0 is needed to match
    // exactly four of them. The three rows belong to 1001, 1002-1 and 1002-2; the parent has none.
    EXPECT_EQ(a.Count("Select Count(*) From P0 Where strcomp(CER,'    ',0)=0"), 3);
    EXPECT_EQ(a.Text("Select NA From Subt Where KNO='1002-2'"), "借款");
    dlg.Button(1007)->click(); // at the top: close
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(AccountBrowser, OpeningOnALowestAccountInTheOpeningFormEditsItsBalance)
{
    Browsing a;
    a.Add("1001", "现金");
    a.Add("1403", "原材料", "1");
    a.Db().Execute("Update Subt Set FZN='公斤' Where KNO='1403'");
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::Maintain, QString(), 0, 1);
    dlg.show();
    Select(dlg, {"1403"});
    QString unit, caption;
    int layout = 0;
    ModalScript script({[&](QDialog& d) {
        auto& edit = dynamic_cast<CAccountEditDlg&>(d);
        caption = edit.windowTitle();
        unit = qobject_cast<QLabel*>(edit.GetDlgItem(1031))->text();
        layout = edit.BalanceLayout();
        // Leaving the price works out the amount, 3 times 2.5 being 7.50. Leaving the quantity or
        // the amount works out the price instead: 10 over 4 gives 2.5000.
        edit.QuantityEdit()->setText(QStringLiteral("3"));
        edit.PriceEdit()->setText(QStringLiteral("2.5"));
        edit.OnPriceLeft();
        EXPECT_EQ(edit.AmountEdit()->text(), QStringLiteral("7.50"));
        edit.AmountEdit()->setText(QStringLiteral("10"));
        edit.QuantityEdit()->setText(QStringLiteral("4"));
        edit.OnQuantityOrAmountLeft();
        EXPECT_EQ(edit.PriceEdit()->text(), QStringLiteral("2.5000"));
        edit.accept();
    }});
    // In the opening form, accepting on a lowest account edits its balance instead of closing the
    // browser, which is still visible at the end.
    dlg.accept(); // Enter, the default button
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(caption, QStringLiteral("修改账户代码、名称和期初数..."));
    EXPECT_EQ(unit, QStringLiteral("公斤"));
    EXPECT_EQ(layout, 2);
    EXPECT_EQ(a.Text("Select F&'/'&MY&'/'&NU From P0 Where KNO='1403'"), "1/10.0/4.0");
    // 1001 is not kept in quantity, so its quantity and price cells stay empty.
    EXPECT_EQ(Rows(dlg, 2), (QStringList{"", "4"}));
    EXPECT_EQ(Rows(dlg, 3), (QStringList{"", "2.50"}));
    EXPECT_TRUE(dlg.isVisible());
}

TEST(AccountBrowser, ARatePassedThroughKeepsTheAmountAndABalanceStartsAtTheAccountsOwnSide)
{
    Browsing a;
    a.Add("1002", "银行存款");
    a.Add("1002-1", "工行");
    a.Add("1002-2", "美元户", "2");
    a.Add("1002-3", "招行");
    a.Db().Execute("Update Subt Set FZN='USD' Where KNO='1002-2'");
    // Written directly to get a currency balance with a home amount but no foreign amount, the
    // state from which the second step starts.
    a.Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values('20240101','    ',0,'期 初 余 额','1002-2',1,20000,0,'4','01','102','0','0')");
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::Maintain, QString(), 0, 1);
    dlg.show();
    Select(dlg, {"1002"});
    dlg.Button(1004)->click(); // into 1002
    bool debitAtStart = false;
    ModalScript script({[&](QDialog& d) {
                            // A credit balance entered for one account...
                            auto& edit = dynamic_cast<CAccountEditDlg&>(d);
                            edit.CreditButton()->setChecked(true);
                            edit.AmountEdit()->setText(QStringLiteral("10"));
                            edit.accept();
                        },
                        [&](QDialog& d) {
                            auto& edit = dynamic_cast<CAccountEditDlg&>(d);
                            EXPECT_TRUE(edit.DebitButton()->isChecked());
                            edit.QuantityEdit()->setText(QStringLiteral("2800"));
                            edit.OnQuantityOrAmountLeft();
                            // 20000 over 2800 is 7.142857, shown as 7.1429. Multiplying back would
                            // give 20000.12, so leaving the unchanged rate must not work out the
                            // amount again.
                            EXPECT_EQ(edit.PriceEdit()->text(), QStringLiteral("7.1429"));
                            edit.OnPriceLeft(); // Tab through the rate
                            EXPECT_EQ(edit.AmountEdit()->text(), QStringLiteral("20000.00"));
                            edit.accept();
                        },
                        [&](QDialog& d) {
                            // ...leaves another account without a balance at its own side.
                            debitAtStart = dynamic_cast<CAccountEditDlg&>(d).DebitButton()->isChecked();
                            d.reject();
                        }});
    // Every accept opens the edit dialog for the selected account, so the order of the codes has
    // to match the order of the script's steps.
    for (const char* code : {"1002-1", "1002-2", "1002-3"}) {
        Select(dlg, {code});
        dlg.accept();
    }
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(debitAtStart);
    EXPECT_EQ(a.Text("Select F&'/'&MY From P0 Where KNO='1002-1'"), "-1/10.0");
    EXPECT_EQ(a.Text("Select F&'/'&MY&'/'&NU From P0 Where KNO='1002-2'"), "1/20000.0/2800.0");
}

TEST(AccountBrowser, TheOpeningBalanceListShowsEveryColumnAndKeepsItsWidthAsTheTotalsGrow)
{
    Browsing a;
    a.Add("1001", "现金");
    a.Add("1002", "银行存款");
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::Maintain, QString(), 0, 1);
    dlg.show();
    // Lets pending layout work finish before column positions and the width are measured.
    QCoreApplication::processEvents();
    CVoListCtrl& list = dlg.List();
    ASSERT_EQ(list.columnCount(), 6);
    for (int c = 0; c < list.columnCount(); ++c) {
        EXPECT_FALSE(list.isColumnHidden(c)) << c;
        // The right edge of each column must lie inside the viewport, so nothing has to be
        // scrolled to be seen.
        EXPECT_LE(list.header()->sectionViewportPosition(c) + list.columnWidth(c), list.viewport()->width())
            << c;
    }
    const int width = dlg.width();
    // The amounts grow from one digit to eight before the decimal point. The width is compared
    // after each one, since a longer total could otherwise push the dialog wider.
    for (const char* amount : {"1", "1000", "12345678.9"}) {
        Select(dlg, {"1001"});
        ModalScript script({[&](QDialog& d) {
            dynamic_cast<CAccountEditDlg&>(d).AmountEdit()->setText(QString::fromUtf8(amount));
            d.accept();
        }});
        dlg.accept();
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(dlg.width(), width) << amount;
    }
    EXPECT_EQ(Rows(dlg, 5).front(), QStringLiteral("12,345,678.90"));
    EXPECT_EQ(dlg.TotalLabel(1015)->text().trimmed(), QStringLiteral("12,345,678.90"));
}

TEST(AccountBrowser, RenameAndDeleteKeepTheirRefusalsAndADatabaseFailureShowsItsStatement)
{
    Browsing a;
    for (const auto& [code, name] :
         {std::pair{"1001", "现金"}, {"1002", "银行存款"}, {"1002-1", "工行"}, {"6001", "收入"}})
        a.Add(code, name);
    // A voucher line on the sub-account 1002-1. It shows that a rename carries the lines along and
    // that a parent counts as referenced through its sub-account.
    a.Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values('20240115','0001',1,'摘要','1002-1',1,50,0,'4','01','101','0','0')");
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::Maintain);
    dlg.show();

    // A rename to a taken code is refused inside the dialog, which stays open.
    Select(dlg, {"1002"});
    {
        // One step covers both the refusal and the second try, because the dialog stays open after
        // the refused accept.
        ModalScript script({[&](QDialog& d) {
            auto& edit = dynamic_cast<CAccountEditDlg&>(d);
            EXPECT_EQ(edit.windowTitle(), QStringLiteral("修改账户代码和名称..."));
            EXPECT_FALSE(edit.AmountEdit()->isVisible());
            edit.CodeEdit()->setText(QStringLiteral("1001"));
            edit.accept();
            EXPECT_TRUE(edit.isVisible());
            EXPECT_EQ(a.messages.back(), "目标代码“1001”产生重码，不能修改！");
            edit.CodeEdit()->setText(QStringLiteral("1012"));
            edit.NameEdit()->setText(QStringLiteral("银行"));
            edit.accept();
        }});
        dlg.Button(1006)->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(Rows(dlg), (QStringList{"1001", "1012", "6001"}));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1012"});
    // Renaming 1002 to 1012 also renamed its sub-account, and the voucher line followed to 1012-1.
    EXPECT_EQ(a.Count("Select Count(*) From P0 Where KNO='1012-1'"), 1);

    // Deleting: asked first; a referenced account stays with the row's refusal.
    a.messages.clear();
    Select(dlg, {"1012", "6001"});
    dlg.Button(1003)->click();
    // 6001 is deleted although 1012 in the same selection is refused: each account is decided on
    // its own.
    EXPECT_EQ(a.messages, (std::vector<std::string>{"真的要删除吗？", "“1012”已被引用，不能删除！"}));
    EXPECT_EQ(Rows(dlg), (QStringList{"1001", "1012"}));

    // A statement the database refuses: "错误1：" with the statement, nothing changed.
    a.app.AddModule(std::make_unique<ledgertest::LinkedModule>(5, "LINKT", "ACC"));
    // The module names ACC as the account column of LINKT, but the table is created without it.
    // Any statement that uses the column fails, which provides the database error.
    a.Db().Execute("Create Table LINKT(OTHER CHAR(25))");
    a.messages.clear();
    Select(dlg, {"1001"});
    {
        ModalScript script({[&](QDialog& d) {
            auto& edit = dynamic_cast<CAccountEditDlg&>(d);
            edit.CodeEdit()->setText(QStringLiteral("1009"));
            edit.accept();
            EXPECT_TRUE(edit.isVisible());
            // The refused change leaves the dialog open, so the step has to close it or the modal
            // call would not return.
            edit.reject();
        }});
        dlg.ModifyCode();
        EXPECT_TRUE(script.Done());
    }
    ASSERT_EQ(a.messages.size(), 1u);
    EXPECT_EQ(a.messages[0].rfind("错误1：Update LINKT", 0), 0u) << a.messages[0];
    dlg.DeleteCodes();
    // The second message is the question before deleting and the third the failed count. The
    // failure stops the deletion, so both accounts remain.
    ASSERT_EQ(a.messages.size(), 3u);
    EXPECT_EQ(a.messages[2].rfind("错误1：Select Count(*) From LINKT", 0), 0u) << a.messages[2];
    EXPECT_EQ(Rows(dlg), (QStringList{"1001", "1012"}));
}

TEST(AccountBrowser, AttributesOfTheSelectedAccountsAreSetThroughTheirDialog)
{
    Browsing a;
    a.Add("1403", "原材料");
    a.Add("1405", "库存商品");
    // The currency list of the dialog is filled from Wbt; without this row it would be empty.
    a.Db().Execute("Insert Into Wbt(WNO,NA,HO) Values('0001','美元','')");
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::Maintain);
    dlg.show();
    Select(dlg, {"1403"});
    ModalScript script({[](QDialog& d) {
        auto& attr = dynamic_cast<CAccountAttrDlg&>(d);
        EXPECT_EQ(attr.windowTitle(), QStringLiteral("账户属性设置、修改"));
        EXPECT_FALSE(attr.UnitEdit()->isEnabled());
        EXPECT_FALSE(attr.MultiColumnBox()->isEnabled());
        EXPECT_FALSE(attr.DebitColumnBox()->isEnabled());
        EXPECT_EQ(attr.CurrencyList()->count(), 1);
        EXPECT_EQ(attr.CurrencyList()->itemText(0), QStringLiteral("0001 美元"));
        // click() acts like the user and sends the clicked signal, which setChecked does not.
        // Ticking quantity or currency clears the other, and the unit can be typed once quantity
        // is ticked.
        attr.QuantityBox()->click();
        EXPECT_TRUE(attr.UnitEdit()->isEnabled());
        attr.CurrencyBox()->click(); // one or the other
        EXPECT_FALSE(attr.QuantityBox()->isChecked());
        attr.QuantityBox()->click();
        EXPECT_FALSE(attr.CurrencyBox()->isChecked());
        // Quantity is ticked but no unit is given, so the dialog stays open with one message. That
        // is the only message of the test, as the later accept succeeds.
        attr.accept(); // no unit yet
        EXPECT_TRUE(attr.isVisible());
        attr.UnitEdit()->setText(QStringLiteral("一二三四五六")); // twelve bytes: refused whole
        // The text is not cut to fit: the field keeps what it held before, which was nothing.
        EXPECT_EQ(attr.UnitEdit()->text(), QString());
        attr.UnitEdit()->setText(QStringLiteral("公斤"));
        attr.accept();
    }});
    dlg.Button(1047)->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(a.messages, std::vector<std::string>{CAccountAttributes::kNeedUnitText});
    // FZ 1 and the unit are written to 1403 only; 1405, which was not selected, keeps an empty
    // attribute cell.
    EXPECT_EQ(a.Text("Select FZ&FZN From Subt Where KNO='1403'"), "1公斤");
    EXPECT_EQ(Rows(dlg, 2), (QStringList{"数量(公斤)", ""}));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1403"});
}

TEST(AccountBrowser, APickerReturnsTheChosenAccount)
{
    Browsing a;
    for (const auto& [code, name] :
         {std::pair{"1001", "现金"}, {"1002", "银行存款"}, {"1002-1", "工行"}, {"1002-2", "建行"}})
        a.Add(code, name);

    // A lowest-level account: Open goes into an account with sub-accounts first.
    QString code = QStringLiteral("1001");
    {
        ModalScript script({[](QDialog& d) {
            auto& dlg = dynamic_cast<CAccountBrowserDlg&>(d);
            // The picker opens with the account passed in already selected.
            EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1001"});
            Select(dlg, {"1002"});
            // Accepting on a parent goes down a level, since only a lowest account may be chosen
            // here. The second accept, on 1002-2, ends the dialog.
            dlg.accept();
            EXPECT_EQ(dlg.ParentLabel()->text(), QStringLiteral("1002  银行存款"));
            Select(dlg, {"1002-2"});
            dlg.accept();
        }});
        ASSERT_TRUE(CAccountBrowserDlg::PickAccount(1, a.Db(), CAccountBrowserDlg::PickLowest, code));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(code, QStringLiteral("1002-2"));

    // Starting from a parent given with its separator: a lowest-level choice
    // opens its level, any choice takes the parent itself.
    code = QStringLiteral("1002-");
    {
        ModalScript script({[](QDialog& d) {
            auto& dlg = dynamic_cast<CAccountBrowserDlg&>(d);
            // The trailing separator opens the level below 1002. After the rejection the code
            // still holds 1002-, which the next block uses as its start.
            EXPECT_EQ(Rows(dlg), (QStringList{"1002-1", "1002-2"}));
            dlg.reject();
        }});
        EXPECT_FALSE(CAccountBrowserDlg::PickAccount(1, a.Db(), CAccountBrowserDlg::PickLowest, code));
        EXPECT_TRUE(script.Done());
    }
    {
        ModalScript script({[](QDialog& d) {
            auto& dlg = dynamic_cast<CAccountBrowserDlg&>(d);
            EXPECT_EQ(Rows(dlg), (QStringList{"1001", "1002"}));
            EXPECT_EQ(dlg.SelectedCodes(), QStringList{"1002"});
            dlg.accept();
        }});
        ASSERT_TRUE(CAccountBrowserDlg::PickAccount(1, a.Db(), CAccountBrowserDlg::PickAny, code));
        EXPECT_TRUE(script.Done());
    }
    // The chosen code comes back without the separator it was passed with.
    EXPECT_EQ(code, QStringLiteral("1002"));

    // Cancelled: no choice, the code as it was.
    {
        ModalScript script({ModalScript::Cancel()});
        EXPECT_FALSE(CAccountBrowserDlg::PickAccount(1, a.Db(), CAccountBrowserDlg::PickAny, code));
    }
    EXPECT_EQ(code, QStringLiteral("1002"));

    // With the select-any flag the open item chooses.
    CAccountBrowserDlg any(1, &a.Db(), CAccountBrowserDlg::PickLowest);
    any.m_bSelectAny = true;
    any.show();
    Select(any, {"1002"});
    any.accept();
    EXPECT_EQ(any.result(), QDialog::Accepted);
    EXPECT_EQ(any.ChosenCode(), QStringLiteral("1002"));
}

TEST(AccountBrowser, WithoutTheRightToChangeAccountsBrowsingAndChoosingStillWork)
{
    // An empty list of rights, unlike the default used by the other tests.
    Browsing a(std::vector<std::string>{});
    a.Add("1001", "现金");
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::PickAny);
    dlg.show();
    EXPECT_FALSE(dlg.HasEditRight());
    for (int id : {1005, 1006, 1003, 1047})
        EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
    // With a row selected, a missing selection can no longer be the reason why the row buttons are
    // off.
    Select(dlg, {"1001"});
    // Each button off for want of the right says why.
    for (int id : {1005, 1006, 1003, 1047}) {
        EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
        EXPECT_EQ(dlg.Button(id)->toolTip(), QStringLiteral("没有“会计科目设置”权限")) << id;
    }
    // The unary plus turns the ids into plain integers, so that the braced list has a single
    // element type.
    for (int id : {+ID_LIST_NEW, +ID_LIST_MODIFY, +ID_LIST_DELETE, +ID_EDIT_CUT, +ID_EDIT_PASTE,
                   +CAccountBrowserDlg::ID_ACCOUNT_ATTRIBUTES})
        EXPECT_FALSE(dlg.List().IsCommandAvailable(id)) << id;
    // Copying and opening change no account and stay available without the right.
    EXPECT_TRUE(dlg.List().IsCommandAvailable(ID_EDIT_COPY));
    EXPECT_TRUE(dlg.List().IsCommandAvailable(ID_LIST_OPEN));
    dlg.accept();
    EXPECT_EQ(dlg.ChosenCode(), QStringLiteral("1001"));
}

TEST(AccountBrowser, AccountsPasteOnlyFromAYearFileUnderTheDataRootOpenedReadOnly)
{
    Browsing a;
    a.Add("1001", "现金");
    // Last year's file of the account set, and a year file of ours elsewhere.
    const std::string last = (a.root / "2023.ykd").string();
    vo::test::TempDir elsewhere;
    const std::string outside = elsewhere.file("2023.ykd");
    // Both files get the same accounts, so the place of the file is the only difference that can
    // decide between refusal and paste. Each database goes out of scope at the end of its round.
    for (const std::string& file : {last, outside}) {
        auto db = vo::db::Database::Create(file);
        ledgertest::CreateCoreTables(*db, 2023);
        CheckLedgerSchema(*db);
        for (const auto& [code, name] : {std::pair{"2202", "应付账款"}, {"2202-1", "甲"}})
            ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(*db, code, name));
    }
    // Taken once the source is complete, so that any later write to it would show in the file
    // time.
    const auto before = std::filesystem::last_write_time(last);
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::Maintain);
    dlg.show();

    // The clipboard text starts with the word for copy or cut joined to the path of the source
    // file; the codes follow, one on each line.
    SetClipboardText("复制" + outside + "\n2202\n", 520);
    dlg.PasteCodes();
    EXPECT_EQ(a.messages, std::vector<std::string>{"打开源数据库：" + outside + " 失败！"});
    // A cut from another file is a copy; a forged row that is no code is dropped.
    SetClipboardText("剪切" + last + "\n2202\n2202' Or '1'='1\n", 520);
    dlg.PasteCodes();
    EXPECT_EQ(Rows(dlg), (QStringList{"1001", "2202"}));
    EXPECT_EQ(dlg.SelectedCodes(), QStringList{"2202"});
    // Only 2202 was on the clipboard, but its sub-account 2202-1 came with it.
    EXPECT_EQ(a.Count("Select Count(*) From Subt Where KNO Like '2202*'"), 2);
    // The unchanged time shows that the cut deleted nothing in the source file.
    EXPECT_EQ(std::filesystem::last_write_time(last), before);
    EXPECT_EQ(a.messages.size(), 1u);
}

TEST(AccountBrowser, TheQueryFormChecksItsMonthsAndReturnsItsOptions)
{
    Browsing a;
    a.Add("1001", "现金");
    a.Add("1002", "银行存款");
    a.Add("1002-1", "工行");
    CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::PickOrType, QString(), 1, 1, 1, 1, 0, 0);
    // Must be set before show, which takes the year 2024 and the starting month 03 from it.
    dlg.m_strQueryInput = QStringLiteral("20240312");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("查询选取账户"));
    EXPECT_EQ(dlg.m_strQueryCaption, QStringLiteral("查询时间：2024 年"));
    EXPECT_EQ(dlg.m_nQueryYear, 2024);
    EXPECT_EQ(dlg.FromMonthEdit()->text(), QStringLiteral("03"));
    EXPECT_TRUE(dlg.AccountEdit()->isEnabled());
    EXPECT_FALSE(dlg.TotalLabel(1015)->isVisible()); // no opening balances in the query form
    EXPECT_FALSE(dlg.Box(1054)->isVisible());        // SUBT: no own or counter account
    EXPECT_TRUE(dlg.Box(1052)->isVisible());

    // A parent account offers the multi-column book.
    Select(dlg, {"1002"});
    // Selecting a row also fills the account field, from which the choice can be read or typed
    // over.
    EXPECT_EQ(dlg.AccountEdit()->text(), QStringLiteral("1002"));
    EXPECT_TRUE(dlg.Box(1012)->isVisible());
    Select(dlg, {"1001"});
    EXPECT_FALSE(dlg.Box(1012)->isVisible());

    // Pairs of from and to month that match the texts below by position: 0 is below January, 13 is
    // beyond December, and 5 to 4 runs backwards.
    const std::pair<const char*, const char*> refused[] = {{"0", "12"}, {"1", "13"}, {"5", "4"}};
    const char* const texts[] = {CAccountBrowse::kBadFromText, CAccountBrowse::kBadToText,
                                 CAccountBrowse::kToBeforeFromText};
    for (std::size_t i = 0; i < 3; ++i) {
        dlg.FromMonthEdit()->setText(QString::fromUtf8(refused[i].first));
        dlg.ToMonthEdit()->setText(QString::fromUtf8(refused[i].second));
        // Cleared in each round, so the comparison sees the message of this accept alone.
        a.messages.clear();
        dlg.accept();
        EXPECT_EQ(a.messages, std::vector<std::string>{texts[i]});
        EXPECT_TRUE(dlg.isVisible());
    }
    dlg.FromMonthEdit()->setText(QStringLiteral("3"));
    dlg.ToMonthEdit()->setText(QStringLiteral("12"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // A month typed as 3 is returned with two digits.
    EXPECT_EQ(dlg.m_strFromMonth, QStringLiteral("03"));
    EXPECT_EQ(dlg.m_strToMonth, QStringLiteral("12"));
    EXPECT_EQ(dlg.ChosenCode(), QStringLiteral("1001"));
    EXPECT_EQ(dlg.m_nIncludeUnreviewed, 1);
}

TEST(AccountBrowser, TheCashJournalsQueryReturnsTheCounterAccountBoxAsItsUnreviewedOption)
{
    Browsing a;
    // The cash journal has its own tables, and the browser is opened on them with 0 as its first
    // argument where the ledger tests pass 1.
    ledgertest::CreateCashJournalTables(a.Db());
    ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(a.Db(), "101", "现金日记账", "0", "0", 0));
    CAccountBrowserDlg dlg(0, &a.Db(), CAccountBrowserDlg::PickAny, QString(), 1, 0, 1, 1);
    dlg.m_strQueryInput = QStringLiteral("20240101");
    dlg.show();
    EXPECT_FALSE(dlg.Box(1052)->isVisible());
    EXPECT_TRUE(dlg.Box(1057)->isVisible());
    EXPECT_TRUE(dlg.Box(1057)->isChecked());
    // The box starts ticked, so clearing it is what turns the returned option to 0.
    dlg.Box(1057)->setChecked(false);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ChosenCode(), QStringLiteral("101"));
    EXPECT_EQ(dlg.m_nIncludeUnreviewed, 0);
}

TEST(AccountEditDialog, TypedTextsKeepToTheColumnWidthsInGbkBytes)
{
    Browsing a;
    CAccountEditDlg dlg(1, &a.Db(), QStringLiteral("1001"), QString(), true);
    dlg.show();
    // 30 bytes: fifteen Chinese characters, not sixteen.
    const QString fifteen(15, QChar(0x73B0));
    // A Chinese character takes two bytes in GBK, so fifteen of them fill the 30 bytes exactly.
    // One more is refused and the field keeps its earlier text.
    dlg.NameEdit()->setText(fifteen);
    EXPECT_EQ(dlg.NameEdit()->text(), fifteen);
    dlg.NameEdit()->setText(fifteen + QChar(0x91D1));
    EXPECT_EQ(dlg.NameEdit()->text(), fifteen);
    // A quote is refused although three characters would fit easily, so the check covers the
    // content as well as the length.
    dlg.NameEdit()->setText(QStringLiteral("a'b"));
    EXPECT_EQ(dlg.NameEdit()->text(), fifteen);
    // The tail: digits only, at most 25 less "1001-".
    dlg.CodeEdit()->setText(QString(20, QLatin1Char('9')));
    EXPECT_EQ(dlg.CodeEdit()->text().size(), 20);
    dlg.CodeEdit()->setText(QString(21, QLatin1Char('9')));
    EXPECT_EQ(dlg.CodeEdit()->text().size(), 20);
    // The letter makes the whole text invalid. The size stays 20 because the earlier digits are
    // kept, not because 12 was accepted.
    dlg.CodeEdit()->setText(QStringLiteral("12a"));
    EXPECT_EQ(dlg.CodeEdit()->text().size(), 20);
    dlg.reject();
}

TEST(AccountEditDialog, OpensWholeOverItsParentWithItsTitleAndEnterAfterTheNameStores)
{
    Browsing a;
    a.Add("1001", "现金");
    QWidget parent;
    parent.setGeometry(60, 60, 500, 400);
    parent.show();
    CAccountEditDlg dlg(1, &a.Db(), QStringLiteral("1001"), QString(), true, &parent);
    vo::test::ShowActive(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("增加新账户..."));
    EXPECT_TRUE(parent.frameGeometry().contains(dlg.frameGeometry().center())) << "over its parent";
    EXPECT_TRUE(dlg.screen()->availableGeometry().contains(dlg.frameGeometry()));
    // The frame has to be wide enough for the title; 16 pixels of slack are allowed.
    EXPECT_GE(dlg.frameGeometry().width(), vo::ui::TitleFrameWidth(&dlg) - 16);
    dlg.NameEdit()->setFocus();
    dlg.NameEdit()->setText(QStringLiteral("零用金"));
    // Enter in the name field acts as the OK button. The code was not touched, so the account is
    // stored under the one proposed below 1001.
    vo::test::PressKey(dlg.NameEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(a.Text("Select NA From SUBT Where KNO Like '1001-*'"), "零用金");
}

// The modify dialog remembers where it was left and opens there again, not
// a frame's height away each time.
TEST(AccountEditDialog, TheModifyDialogOpensAgainWhereItWasLeft)
{
    Browsing a;
    a.Add("1001", "现金");
    QWidget main;
    main.setGeometry(60, 60, 700, 500);
    main.show();
    vo::ui::SetVoMainWindow(&main);
    // Keeps the remembered rectangles in memory for this test, so that no place from an earlier
    // run takes part.
    CMemoryRectStore store;
    SetDialogRectStore(&store);
    QPoint left;
    for (int round = 0; round < 3; ++round) {
        // A new dialog object in each round, so the place can only come from the store.
        CAccountEditDlg dlg(1, &a.Db(), QString(), QStringLiteral("1001"), false, &main);
        dlg.m_bOpeningFlag = true;
        vo::test::ShowActive(&dlg);
        const QRect frame = dlg.frameGeometry();
        EXPECT_TRUE(main.frameGeometry().contains(frame)) << round;
        if (round > 0) {
            EXPECT_EQ(frame.topLeft(), left) << round;
        } else {
            // The user drags it elsewhere over the main window.
            dlg.move(frame.topLeft() - QPoint(40, 30));
            // Lets the move take effect before the position is read and the dialog closed.
            QApplication::processEvents();
        }
        left = dlg.frameGeometry().topLeft();
        dlg.reject();
    }
    // The store and the main window are local objects, so the global pointers to them are cleared
    // before they are destroyed.
    SetDialogRectStore(nullptr);
    vo::ui::SetVoMainWindow(nullptr);
}

// 年初科目余额's 修改 and 增加新账户 open where they were left, time after
// time, also over a main window without a border (maximised, where a dialog
// still has one): the place is remembered and put back the same way.
TEST(AccountEditDialog, TheOpeningBalanceDialogsOpenAgainWhereTheyWereLeft)
{
    Browsing a;
    a.Add("1001", "现金");
    for (const bool borderless : {false, true}) {
        QWidget main;
        main.setGeometry(60, 60, 700, 500);
        if (borderless)
            main.showFullScreen();
        else
            main.show();
        QApplication::processEvents();
        vo::ui::SetVoMainWindow(&main);
        // A new store for each kind of main window; places remembered with a border cannot help
        // the borderless round.
        CMemoryRectStore store;
        SetDialogRectStore(&store);
        CAccountBrowserDlg dlg(1, &a.Db(), CAccountBrowserDlg::Maintain, QString(), 0, 1, 0, 1, 0, 0, &main);
        dlg.show();
        // 修改 (Enter on the chosen account) and 增加新账户, each opened four times.
        for (const bool add : {false, true}) {
            std::vector<QPoint> places;
            // Runs once for each opening. It moves the dialog on the first one only, notes the
            // place in any case and rejects, so no account is changed.
            const ModalScript::Step look = [&](QDialog& d) {
                if (places.empty())
                    d.move(d.frameGeometry().topLeft() + QPoint(-40, 30)); // dragged once
                places.push_back(d.frameGeometry().topLeft());
                d.reject();
            };
            ModalScript script({look, look, look, look});
            for (int round = 0; round < 4; ++round) {
                // The account is chosen anew each time, so that every round starts from the same
                // selection.
                Select(dlg, {"1001"});
                if (add)
                    dlg.Button(1005)->click();
                else
                    dlg.accept();
            }
            EXPECT_TRUE(script.Done());
            // Has to stop the test on a wrong count, because the loop below reads places[1] and
            // compares the later ones with it.
            ASSERT_EQ(places.size(), 4u);
            // Later openings are compared with the second, the first one restored from the store.
            // A drift by the height of a frame would add up and show here.
            for (std::size_t i = 2; i < places.size(); ++i)
                EXPECT_EQ(places[i], places[1]) << (add ? "增加新账户" : "修改") << " opened " << i + 1
                                                << " times, borderless " << borderless;
        }
        dlg.reject();
        SetDialogRectStore(nullptr);
        vo::ui::SetVoMainWindow(nullptr);
    }
}
