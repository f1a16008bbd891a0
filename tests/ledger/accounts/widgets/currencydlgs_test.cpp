/*
 * Drives the currency and exchange-rate dialogs through their own widgets and checks the resulting
 * lists, records, messages and database rows. A test first sets up a SetupApp, because the dialogs
 * work on its database. Where a click or Enter opens a modal edit dialog, a ModalScript with the
 * steps for it must exist beforehand, since the call does not return until those dialogs are
 * closed. Edit dialogs that a test builds itself are shown without a script, and a MessageRecorder
 * collects their refusals.
 */
#include "foundation/clipboard.h"
#include "ledger/accounts/widgets/currencydlg.h"
#include "ledger/accounts/widgets/currencyeditdlg.h"
#include "ledger/accounts/widgets/rateeditdlg.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ledger/widgets/setup_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/maskedit.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using ledgertest::ModalScript;
using ledgertest::SetupApp;

namespace {

// Reads one column from top to bottom, so a single comparison checks content, order and row count;
// an empty list gives an empty result.
QStringList Rows(CVoListCtrl& list, int column = 0)
{
    QStringList rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows << list.GetItemText(i, column);
    return rows;
}

// The step runs later, when the dialog opens, so the name is captured by value. The code field is
// left alone, which lets the proposed code go into the record.
ModalScript::Step NewCurrency(const QString& name)
{
    return [=](QDialog& d) {
        // A cast to a reference throws if a different dialog has opened, so the step cannot go on
        // with the wrong widgets.
        auto& edit = dynamic_cast<CCurrencyEditDlg&>(d);
        edit.NameEdit()->setText(name);
        edit.AccountEdit()->clear();
        edit.accept();
    };
}

// Year and foreign amount are not set here; the values the dialog starts with, 2024 and 100 in the
// test below, become part of the rate.
ModalScript::Step Rate(const QString& month, const QString& day, const QString& home)
{
    return [=](QDialog& d) {
        auto& edit = dynamic_cast<CRateEditDlg&>(d);
        edit.MonthEdit()->setText(month);
        edit.DayEdit()->setText(day);
        edit.HomeEdit()->setText(home);
        edit.accept();
    };
}

} // namespace

TEST(CurrencyDialog, ACurrencyWithTwoRatesIsAddedThroughTheCurrencyDialogs)
{
    // Declared before the dialog so that it is destroyed after it; the dialog holds a pointer to
    // its database.
    SetupApp a;
    CCurrencyDlg dlg(&a.Db());
    vo::test::ShowActive(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("外币币种设置..."));
    // 1 stands for the currency list and 0 for the rate list, as the focus change further down
    // shows.
    EXPECT_EQ(dlg.ActiveList(), 1);
    EXPECT_EQ(dlg.MarkerPicture(), 413);
    // 1030 adds, 1036 modifies and 1037 deletes. With no currency yet, only adding is possible.
    EXPECT_TRUE(dlg.Button(1030)->isEnabled());
    EXPECT_FALSE(dlg.Button(1036)->isEnabled());
    EXPECT_FALSE(dlg.Button(1037)->isEnabled());

    QString proposal, caption;
    {
        // Adding opens a fresh edit dialog after each accepted record, so one currency takes two
        // steps: fill in, then cancel. The first step reads the preset fields before it accepts.
        ModalScript script({[&](QDialog& d) {
                                auto& edit = dynamic_cast<CCurrencyEditDlg&>(d);
                                proposal = edit.CodeEdit()->text();
                                caption = edit.windowTitle();
                                NewCurrency(QStringLiteral("美元"))(d);
                            },
                            ModalScript::Cancel()});
        dlg.Button(1030)->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(proposal, QStringLiteral("1"));
    EXPECT_EQ(caption, QStringLiteral("增加外币币种..."));
    // The proposed code 1 is stored padded to four digits.
    EXPECT_EQ(Rows(dlg.Currencies()), QStringList{"0001"});
    EXPECT_EQ(dlg.Currencies().SelectedCode(), "0001");
    // The rate list follows the currency just added and selected; the rates entered below depend
    // on this.
    EXPECT_EQ(dlg.Rates().m_strCurrency, "0001");

    // Into the rate list: the arrow turns and 增加 adds a rate to 0001.
    vo::test::ShowActive(&dlg); // back from the edit dialog
    // The focused list decides what the shared buttons act on, so the same button 1030 now adds a
    // rate.
    dlg.Rates().setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dlg.ActiveList(), 0);
    EXPECT_EQ(dlg.MarkerPicture(), 414);
    EXPECT_TRUE(dlg.Button(1030)->isEnabled());
    QString year, foreign;
    {
        ModalScript script({[&](QDialog& d) {
                                auto& edit = dynamic_cast<CRateEditDlg&>(d);
                                year = edit.YearEdit()->text();
                                foreign = edit.ForeignEdit()->text();
                                Rate(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("827"))(d);
                            },
                            Rate(QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("828.5")),
                            ModalScript::Cancel()});
        dlg.Button(1030)->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(year, QStringLiteral("2024"));
    EXPECT_EQ(foreign, QStringLiteral("100"));
    // The key joins the preset year with padded month and day: 2024, 6 and 1 give 20240601.
    EXPECT_EQ(Rows(dlg.Rates()), (QStringList{"20240101", "20240601"}));
    EXPECT_EQ(Rows(dlg.Rates(), 1), (QStringList{"100", "100"}));
    EXPECT_EQ(Rows(dlg.Rates(), 2), (QStringList{"827", "828.5"}));

    // Enter modifies the selected rate of the active list.
    {
        // Modifying opens the dialog once, so no cancelling step follows. The selected rate is the
        // one added last: 828.5 in the list, 828.50 in the edit field.
        ModalScript script({[](QDialog& d) {
            auto& edit = dynamic_cast<CRateEditDlg&>(d);
            EXPECT_EQ(edit.windowTitle(), QStringLiteral("修改汇率..."));
            EXPECT_EQ(edit.HomeEdit()->text(), QStringLiteral("828.50"));
            edit.HomeEdit()->setText(QStringLiteral("829"));
            edit.accept();
        }});
        // Enter reaches a dialog as accept(); here it must open the rate for editing and leave the
        // currency dialog open.
        dlg.accept();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Rows(dlg.Rates(), 2), (QStringList{"827", "829"}));
    // Still two rows: the change from 828.5 to 829 replaced a rate and did not add a third.
    EXPECT_EQ(a.Count("Select Count(*) From Wbr Where WNO='0001'"), 2);
}

TEST(CurrencyDialog, TheEditDialogsRefuseWithTheirOwnCaptionAndStayOpen)
{
    SetupApp a;
    a.Add("6603", "财务费用");
    a.Add("6603-1", "汇兑损益");
    vo::test::MessageRecorder messages;
    CCurrencyEditDlg currency(&a.Db(), {}, true);
    currency.show();
    currency.CodeEdit()->setText(QStringLiteral("0"));
    currency.NameEdit()->setText(QStringLiteral("美元"));
    currency.accept();
    currency.CodeEdit()->setText(QStringLiteral("12"));
    // 6603 is refused while its sub-account 6603-1 is accepted further down.
    currency.AccountEdit()->setText(QStringLiteral("6603"));
    currency.accept();
    EXPECT_TRUE(currency.isVisible());
    // The code is shown with its four digits; four at most, and a name of ten bytes.
    EXPECT_EQ(currency.CodeEdit()->text(), QStringLiteral("0012"));
    // Text that is too long is turned away whole, not cut: five digits leave 0012 standing.
    currency.CodeEdit()->setText(QStringLiteral("12345"));
    EXPECT_EQ(currency.CodeEdit()->text(), QStringLiteral("0012"));
    // Six Chinese characters take 12 bytes in GBK and 18 in UTF-8, over the limit of ten either
    // way.
    currency.NameEdit()->setText(QStringLiteral("一二三四五六"));
    EXPECT_EQ(currency.NameEdit()->text(), QStringLiteral("美元"));
    currency.AccountEdit()->setText(QStringLiteral("6603-1"));
    currency.accept();
    EXPECT_FALSE(currency.isVisible());
    EXPECT_EQ(currency.Record(), (CCurrencyRecord{"0012", "美元", "6603-1"}));
    // Stops the test here on a wrong count, before the messages are indexed.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(CCurrencyEdit::kBadCodeText));
    EXPECT_EQ(messages.messages[1].text, QString::fromUtf8(CCurrencyEdit::kBadAccountText));
    for (const auto& m : messages.messages) {
        EXPECT_EQ(m.caption, QStringLiteral("岚衡软件"));
        EXPECT_EQ(m.icon, vo::ui::MsgIcon::Warning);
    }

    messages.messages.clear();
    CRateEditDlg rate(&a.Db(), QStringLiteral("0012"), {}, true);
    rate.show();
    rate.YearEdit()->setText(QStringLiteral("2023"));
    rate.MonthEdit()->setText(QStringLiteral("2"));
    // 2023 is not a leap year, so 29 February does not exist; the next test enters the 28th and is
    // accepted.
    rate.DayEdit()->setText(QStringLiteral("29"));
    rate.HomeEdit()->setText(QStringLiteral("827"));
    rate.accept();
    EXPECT_TRUE(rate.isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(CRateEdit::kBadDayText));
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("岚衡软件"));
    EXPECT_EQ(messages.messages[0].icon, vo::ui::MsgIcon::Error);
    rate.reject();
}

// Enter in the last field of either edit dialog presses its 确认.
TEST(CurrencyDialog, EnterInTheLastFieldConfirmsTheCurrencyAndTheRate)
{
    SetupApp a;
    a.Add("6603", "财务费用");
    a.Add("6603-1", "汇兑损益");
    vo::test::MessageRecorder messages;
    CCurrencyEditDlg currency(&a.Db(), {}, true);
    // The window must be active, not merely shown, for its fields to take the keyboard focus.
    vo::test::ShowActive(&currency);
    currency.CodeEdit()->setText(QStringLiteral("12"));
    currency.NameEdit()->setText(QStringLiteral("美元"));
    currency.AccountEdit()->setText(QStringLiteral("6603-1"));
    currency.AccountEdit()->setFocus();
    vo::test::PressKey(currency.AccountEdit(), Qt::Key_Return);
    EXPECT_EQ(currency.result(), QDialog::Accepted);
    EXPECT_EQ(currency.Record(), (CCurrencyRecord{"0012", "美元", "6603-1"}));

    CRateEditDlg rate(&a.Db(), QStringLiteral("0012"), {}, true);
    vo::test::ShowActive(&rate);
    rate.YearEdit()->setText(QStringLiteral("2023"));
    rate.MonthEdit()->setText(QStringLiteral("2"));
    rate.DayEdit()->setText(QStringLiteral("28"));
    rate.HomeEdit()->setText(QStringLiteral("827"));
    rate.HomeEdit()->setFocus();
    vo::test::PressKey(rate.HomeEdit(), Qt::Key_Return);
    EXPECT_EQ(rate.result(), QDialog::Accepted);
    // The streamed text is evaluated only when the check fails, that is when a message exists, so
    // front() is never called on an empty list.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
}

TEST(CurrencyDialog, DeletingKeepsCurrenciesInUseAndPasteComesFromAnotherYearFile)
{
    SetupApp a;
    for (const char* sql : {"Insert Into Wbt(WNO,NA,HO) Values('0001','美元','')",
                            "Insert Into Wbt(WNO,NA,HO) Values('0002','日元','')",
                            "Insert Into Wbt(WNO,NA,HO) Values('0003','港币','')"})
        a.Db().Execute(sql);
    a.Add("1002", "外币存款", "2");
    // Account 1002 now refers to 0002, which puts that currency in use; 0001 and 0003 stay free to
    // delete.
    a.Db().Execute("Update Subt Set FZN='0002' Where KNO='1002'");
    CCurrencyDlg dlg(&a.Db());
    dlg.show();
    // Nothing chosen: nothing to delete or modify, and the buttons say so.
    dlg.Currencies().clearSelection();
    EXPECT_FALSE(dlg.Button(1037)->isEnabled());
    EXPECT_FALSE(dlg.Button(1036)->isEnabled());
    EXPECT_TRUE(dlg.Button(1030)->isEnabled());
    // Deleting a mixed selection removes the free currencies and keeps 0002, which ends up
    // selected.
    dlg.Currencies().OnSelectAll();
    EXPECT_TRUE(dlg.Button(1037)->isEnabled());
    dlg.Button(1037)->click();
    EXPECT_EQ(Rows(dlg.Currencies()), QStringList{"0002"});
    EXPECT_EQ(dlg.Currencies().SelectedCode(), "0002");

    // The same file: refused; last year's file under the data root: pasted.
    const std::string own = a.path;
    // The clipboard text holds a marker with the source file's path, then one currency code per
    // line.
    SetClipboardText("复制" + own + "\n0002\n", 521);
    a.messages.clear();
    dlg.Currencies().OnPaste();
    EXPECT_EQ(a.messages, std::vector<std::string>{"不能就地粘贴！"});
    const std::string last = (a.root / "2023.ykd").string();
    {
        // The inner block ends the database object's life before the paste reads the file.
        auto db = vo::db::Database::Create(last);
        ledgertest::CreateCoreTables(*db, 2023);
        CheckLedgerSchema(*db);
        db->Execute("Insert Into Wbt(WNO,NA,HO) Values('0005','欧元','')");
        // 0002 exists in both files under different names, to show which one survives: the paste
        // keeps 日元 and adds only 0005.
        db->Execute("Insert Into Wbt(WNO,NA,HO) Values('0002','旧日元','')");
    }
    SetClipboardText("复制" + last + "\n0002\n0005\n", 521);
    dlg.Currencies().OnPaste();
    EXPECT_EQ(Rows(dlg.Currencies()), (QStringList{"0002", "0005"}));
    EXPECT_EQ(Rows(dlg.Currencies(), 1), (QStringList{"日元", "欧元"}));
    EXPECT_EQ(dlg.Currencies().SelectedCode(), "0005");
    EXPECT_EQ(dlg.Rates().m_strCurrency, "0005");
}
