/*
 * Drives the setup dialogs for voucher classes, entry templates and entry types, and the base
 * dialog that makes a voucher for another module, then compares widgets, messages and year file
 * with what is expected. A SetupApp supplies the year file, the operator's rights and the captured
 * message texts. Modal dialogs block the call that opens them, so a ModalScript holding one step
 * per expected dialog must exist before the click, and Done() afterwards tells that every step
 * ran. Messages accumulate in the SetupApp, which is why they are cleared before an action whose
 * exact messages are compared.
 */
#include "foundation/clipboard.h"
#include "ledger/vouchers/entrytemplate.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherstore.h"
#include "ledger/vouchers/widgets/categoryeditdlg.h"
#include "ledger/vouchers/widgets/entrytemplatedlg.h"
#include "ledger/vouchers/widgets/entrytypedlg.h"
#include "ledger/vouchers/widgets/entrytypeeditdlg.h"
#include "ledger/vouchers/widgets/makevoucherdlg.h"
#include "ledger/vouchers/widgets/templateeditdlg.h"
#include "ledger/vouchers/widgets/templateentrydlg.h"
#include "ledger/vouchers/widgets/templatevoucherdlg.h"
#include "ledger/vouchers/widgets/vouchercategorydlg.h"
#include "tests/ledger/voucher_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ledger/widgets/setup_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using ledgertest::Line;
using ledgertest::ModalScript;
using ledgertest::SetupApp;
using namespace vo::ui;

namespace {

using Strings = std::vector<std::string>;

// Reads one column from top to bottom as the list displays it, so a comparison checks the order of
// the rows as well as their texts. An empty list gives an empty QStringList.
QStringList Rows(CVoListCtrl& list, int column = 0)
{
    QStringList rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows << list.GetItemText(i, column);
    return rows;
}

// Returns a step instead of filling the dialog at once, because the dialog exists only once the
// script meets it. The texts are captured by value, since the step may run after the arguments are
// gone. A longer step can also call the result directly on the dialog it already holds, to finish
// after its own checks.
ModalScript::Step NewClass(const QString& code, const QString& name)
{
    return [=](QDialog& d) {
        // The cast to a reference throws std::bad_cast when a different dialog comes up, so a step
        // cannot fill in the wrong one unnoticed.
        auto& edit = dynamic_cast<CCategoryEditDlg&>(d);
        edit.CodeEdit()->setText(code);
        edit.NameEdit()->setText(name);
        edit.accept();
    };
}

// A voucher of the logged-in operator, stored as the store stores it.
void StoreVoucher(SetupApp& a, const std::string& number, CVoucherLineArray lines)
{
    CVoucher v;
    v.head.T = "20240310";
    v.head.TT = "03";
    v.head.CER = number;
    v.head.OPP = a.app.YearFile().GetOperatorNo();
    v.lines = std::move(lines);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // without the voucher and fails again at its later checks.
    ASSERT_TRUE(InsertVoucher(a.Db(), v));
}

// A year file of 2023 of the same account set, to paste from.
std::unique_ptr<vo::db::Database> LastYear(SetupApp& a, std::string& path)
{
    // The path goes back through the parameter because the clipboard texts name the source file by
    // path. Callers let the returned database go out of scope before they paste, so that the
    // dialog opens the file by itself.
    path = (a.root / "2023.ykd").string();
    auto db = vo::db::Database::Create(path);
    ledgertest::CreateCoreTables(*db, 2023);
    CheckLedgerSchema(*db);
    return db;
}

} // namespace

// ------------------------------------------------------------------ voucher classes

TEST(VoucherClassDialogs, AClassIsAddedThroughTheClassDialogs)
{
    SetupApp a({"0120"});
    CVoucherCategoryDlg dlg(&a.Db());
    vo::test::ShowActive(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("设置凭证类别..."));
    // Nothing is listed yet, so 1007, which modifies, and 1008, which deletes, have no class to
    // act on. Button 1006, which adds, works without a selection.
    EXPECT_FALSE(dlg.Button(1007)->isEnabled());
    EXPECT_FALSE(dlg.Button(1008)->isEnabled());

    // Starts as true so that the check after the script fails if the step never ran, not only if
    // the button was enabled.
    bool confirmWhileEmpty = true;
    QString caption;
    {
        // One click on the add button brings up dialog after dialog: each accepted class is
        // followed by an empty form for the next, until a cancel ends the series. Hence two
        // classes need three steps.
        ModalScript script({[&](QDialog& d) {
                                auto& edit = dynamic_cast<CCategoryEditDlg&>(d);
                                caption = edit.windowTitle();
                                confirmWhileEmpty = edit.ConfirmButton()->isEnabled();
                                NewClass(QStringLiteral("X"), QStringLiteral("现金凭证"))(d);
                            },
                            // The second class takes as many letters as the first.
                            [&](QDialog& d) {
                                auto& edit = dynamic_cast<CCategoryEditDlg&>(d);
                                edit.CodeEdit()->setText(QStringLiteral("YH"));
                                // The first class, X, has one letter. The two letters of YH are
                                // dropped altogether and not cut down to Y, so the edit stays
                                // empty.
                                EXPECT_TRUE(edit.CodeEdit()->text().isEmpty());
                                NewClass(QStringLiteral("Y"), QStringLiteral("银行凭证"))(d);
                            },
                            ModalScript::Cancel()});
        dlg.Button(1006)->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(caption, QStringLiteral("增加凭证类别..."));
    EXPECT_FALSE(confirmWhileEmpty);
    EXPECT_EQ(a.messages, Strings{});
    EXPECT_EQ(Rows(dlg.List()), (QStringList{"X", "Y"}));
    EXPECT_EQ(Rows(dlg.List(), 1), (QStringList{QStringLiteral("现金凭证"), QStringLiteral("银行凭证")}));
    // The class added last is the one selected, and that selection is what enables the modify
    // button checked next.
    EXPECT_EQ(dlg.List().GetSelectedIndexes(), QList<int>{1});
    EXPECT_TRUE(dlg.Button(1007)->isEnabled());
    EXPECT_EQ(a.Text("Select NA From CerCls Where CNO='Y'"), "银行凭证");

    // Modify renames; the class keeps its row.
    {
        // Modifying shows its dialog once and does not come back with another form, so no cancel
        // step follows.
        ModalScript script({[](QDialog& d) {
            auto& edit = dynamic_cast<CCategoryEditDlg&>(d);
            EXPECT_EQ(edit.windowTitle(), QStringLiteral("修改凭证类别..."));
            EXPECT_EQ(edit.CodeEdit()->text(), QStringLiteral("Y"));
            edit.NameEdit()->setText(QStringLiteral("银行存款凭证"));
            edit.accept();
        }});
        dlg.Button(1007)->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(a.Text("Select NA From CerCls Where CNO='Y'"), "银行存款凭证");
    dlg.reject();
}

TEST(VoucherClassDialogs, ClassesInUseStayAndPastesComeOnlyFromAnotherYearFile)
{
    SetupApp a({"0120"});
    a.Add("1001", "现金");
    a.Add("5501", "管理费用");
    for (const char* c : {"A", "B"})
        ASSERT_TRUE(InsertVoucherClass(a.Db(), {c, "类别"}));
    // The number starts with the class letter B, which puts class B in use, while A has no
    // voucher.
    StoreVoucher(a, "B001", {Line("5501", 1, 10), Line("1001", -1, 10)});
    CVoucherCategoryDlg dlg(&a.Db());
    dlg.show();
    dlg.List().OnSelectAll();
    a.messages.clear();
    dlg.Button(1008)->click();
    // Both classes were chosen, but the refusal of B does not hold back the deletion of A: one
    // message appears and only B is left.
    EXPECT_EQ(a.messages, Strings{"类别字“B”已存在记账凭证，不能删除！"});
    EXPECT_EQ(Rows(dlg.List()), QStringList{"B"});

    std::string last;
    {
        // The inner block destroys the database object before the pastes below, which reach the
        // file through its path.
        auto db = LastYear(a, last);
        ASSERT_TRUE(InsertVoucherClass(*db, {"CD", "二字"}));
    }
    a.messages.clear();
    // The clipboard text is a first line of 复制 and the path of the source file, then one key per
    // line. Each kind of list has its own format number: 522 here for classes, 524 for templates
    // and 525 for template lines.
    SetClipboardText("复制" + a.path + "\nB\n", 522);
    dlg.List().OnPaste();
    SetClipboardText("复制" + last + "\nCD\n", 522);
    dlg.List().OnPaste();
    // A file outside the data root is not opened.
    SetClipboardText("复制/etc/passwd\nC\n", 522);
    dlg.List().OnPaste();
    // One message for each paste, in order: the year file's own path, then CD with two letters
    // where the existing class B has one, then the path that is not opened. The list still holds B
    // alone.
    EXPECT_EQ(a.messages, (Strings{"不能就地粘贴！", "类别字长度不相等，不能粘贴！",
                                   "打开源数据库：/etc/passwd 失败！"}));
    EXPECT_EQ(Rows(dlg.List()), QStringList{"B"});
    dlg.reject();

    // Vouchers but no class: the dialog says so and closes.
    a.Db().Execute("Delete From CerCls");
    a.messages.clear();
    // No step is given, because Run is expected to show its message and return without anyone
    // operating the dialog.
    ModalScript script({});
    CVoucherCategoryDlg::Run(a.Db());
    EXPECT_EQ(a.messages, Strings{"本年度已有记账凭证，不能再设置凭证类别!"});
}

// ------------------------------------------------------------------ entry templates

namespace {

// Makes a step that fills in one template line. Account and amount vary, while the summary is the
// same for each line; radio button 1022 is debit and 1023 credit.
ModalScript::Step NewLine(const QString& account, bool debit, const QString& amount)
{
    return [=](QDialog& d) {
        auto& edit = dynamic_cast<CTemplateEntryDlg&>(d);
        // The summary is an expression, so the inner quotes belong to the text typed. Evaluated
        // for account 5501-1, "报销"+pk() gives 报销5501-1, as the generated lines show further down.
        edit.DlgItem<CMaskEdit>(1020)->setText(QStringLiteral("\"报销\"+pk()"));
        edit.DlgItem<CMaskEdit>(1021)->setText(account);
        edit.DlgItem<QRadioButton>(debit ? 1022 : 1023)->setChecked(true);
        edit.DlgItem<CMaskEdit>(1024)->setText(amount);
        edit.accept();
    };
}

} // namespace

TEST(EntryTemplateDialogs, ATemplateMadeInTheDialogsRunsIntoABalancedVoucherOverTwoPasses)
{
    SetupApp a({"0121", "0122"});
    a.Add("1001", "现金");
    a.Add("5501", "管理费用");
    a.Add("5501-1", "差旅费");
    a.Add("5501-2", "办公费");
    // The second argument selects the mode: false opens the dialog to define templates, true, as
    // used below, to choose one to run.
    CEntryTemplateDlg dlg(&a.Db(), false);
    vo::test::ShowActive(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("模板及分录取数公式定义..."));
    // CurrentList tells which list button 1015 adds to: 1 is the templates, 0 the lines. That is
    // why the same button adds a template first and lines later.
    EXPECT_EQ(dlg.CurrentList(), 1);
    EXPECT_TRUE(dlg.Button(1015)->isEnabled());
    EXPECT_FALSE(dlg.Lines().IsCommandAvailable(ID_LIST_NEW)); // no template to add lines to
    {
        ModalScript script({[](QDialog& d) {
                                auto& edit = dynamic_cast<CTemplateEditDlg&>(d);
                                EXPECT_EQ(edit.windowTitle(), QStringLiteral("增加自动凭证模板目录..."));
                                EXPECT_EQ(edit.NumberEdit()->text(), QStringLiteral("1"));
                                edit.NameEdit()->setText(QStringLiteral("报销"));
                                edit.FlagCombo()->setCurrentIndex(2);
                                edit.accept();
                            },
                            ModalScript::Cancel()});
        dlg.Button(1015)->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(Rows(dlg.Templates()), QStringList{"1"});
    EXPECT_EQ(Rows(dlg.Templates(), 2), QStringList{"2"});
    EXPECT_EQ(dlg.CaptionText(), QStringLiteral("(1)报销的分录："));

    // The modal dialogs took the activation away. Keyboard focus reaches a widget only in the
    // active window, so the dialog is activated again and the events are processed before
    // CurrentList is read.
    vo::test::ShowActive(&dlg);
    dlg.Lines().setFocus();
    QApplication::processEvents();
    ASSERT_EQ(dlg.CurrentList(), 0);
    EXPECT_EQ(dlg.MarkerPicture(), 416);
    QString caption, proposal;
    {
        // The expenses by sub-account in pass 0, the cash that balances them in pass 1.
        ModalScript script(
            {[&](QDialog& d) {
                 caption = d.windowTitle();
                 NewLine(QStringLiteral("5501"), true, QStringLiteral("iif(pk()=\"5501-1\",80,20.5)"))(d);
             },
             [&](QDialog& d) {
                 proposal = dynamic_cast<CTemplateEntryDlg&>(d).DlgItem<CMaskEdit>(1019)->text();
                 NewLine(QStringLiteral("1001"), false, QStringLiteral("1:p()-dp()"))(d);
             },
             ModalScript::Cancel()});
        dlg.Button(1015)->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(caption, QStringLiteral("增加模板(1)分录取数公式..."));
    EXPECT_EQ(proposal, QStringLiteral("2"));
    EXPECT_EQ(Rows(dlg.Lines(), 3), (QStringList{QStringLiteral("借"), QStringLiteral("贷")}));
    EXPECT_EQ(Rows(dlg.Lines(), 4),
              (QStringList{QStringLiteral("iif(pk()=\"5501-1\",80,20.5)"), QStringLiteral("1:p()-dp()")}));
    dlg.reject();

    // Run mode: OK on the template list chooses the template.
    CEntryTemplateDlg choose(&a.Db(), true);
    vo::test::ShowActive(&choose);
    // In run mode OK accepts the dialog with the selected template. The only template, number 1,
    // is chosen here without an explicit selection.
    choose.accept();
    EXPECT_EQ(choose.result(), QDialog::Accepted);
    EXPECT_EQ(choose.ChosenNumber(), "1");

    CTemplateVoucherDlg run(a.Db(), choose.ChosenNumber(), 2024, 3, 15);
    run.show();
    EXPECT_EQ(run.windowTitle(), QStringLiteral("利用分录模板--(1)报销：自动生成凭证"));
    EXPECT_EQ(run.RunButton()->text(), QStringLiteral("开始(&S)"));
    // The first OK only computes the lines: the dialog stays open, shows the result and turns its
    // button from 开始 to 确认. The second OK accepts the dialog, and the lines are read from it after
    // that.
    run.accept();
    EXPECT_TRUE(run.isVisible());
    EXPECT_EQ(run.RunButton()->text(), QStringLiteral("确认(&S)"));
    // Account 5501 is expanded into its sub-accounts, with pk() naming each: 5501-1 gets 80 and
    // 5501-2 gets 20.5. The cash line, held back by its prefix 1: until those exist, takes the
    // difference, 80 + 20.5 = 100.5, on the credit side.
    EXPECT_EQ(run.ResultList()->topLevelItem(6)->text(1), QStringLiteral("100.5"));
    EXPECT_EQ(run.ResultList()->topLevelItem(6)->text(2), QStringLiteral("1:p()-dp()"));
    run.accept();
    EXPECT_EQ(run.result(), QDialog::Accepted);
    const CVoucherLineArray& lines = run.GeneratedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].KNO, "5501-1");
    EXPECT_EQ(lines[0].MRY, "报销5501-1");
    EXPECT_DOUBLE_EQ(lines[0].MY, 80);
    EXPECT_EQ(lines[1].KNO, "5501-2");
    EXPECT_DOUBLE_EQ(lines[1].MY, 20.5);
    EXPECT_EQ(lines[2].KNO, "1001");
    EXPECT_EQ(lines[2].F, -1);
    EXPECT_DOUBLE_EQ(lines[2].MY, 100.5);
}

TEST(EntryTemplateDialogs, StepModeStopsAtEachLineOfItsPass)
{
    SetupApp a({"0121"});
    a.Add("1001", "现金");
    a.Add("5501", "管理费用");
    a.Db().Execute("Insert Into AutDir(N,NA,bz) Values(3,'付费用','0')");
    // The cash line comes first by number but carries the prefix 1:, so it must wait for pass 1.
    // This order is what shows that stepping follows the passes and not the line numbers.
    a.Db().Execute(
        "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(3,1,'\"付\"','1001',-1,'1:p()-dp()','')");
    a.Db().Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(3,2,'\"付\"','5501',1,'60','')");
    CTemplateVoucherDlg run(a.Db(), "3", 2024, 3, 15);
    run.show();
    // The step button is a toggle and has to be on before the first OK; otherwise that OK would
    // run through to the end without stopping.
    run.StepButton()->click();
    EXPECT_TRUE(run.StepButton()->isChecked());
    run.accept(); // pass 0: the cash line is passed over, the expense shown
    EXPECT_EQ(run.ResultList()->topLevelItem(2)->text(1), QStringLiteral("5501"));
    EXPECT_EQ(run.RunButton()->text(), QStringLiteral("继续(&S)"));
    run.accept(); // pass 1: the cash line
    EXPECT_EQ(run.ResultList()->topLevelItem(2)->text(1), QStringLiteral("1001"));
    EXPECT_EQ(run.ResultList()->topLevelItem(4)->text(1), QStringLiteral("贷"));
    // Both passes are done, so the button asks for confirmation instead of continuing. One more OK
    // then accepts the dialog with two lines, one for each stop.
    EXPECT_EQ(run.RunButton()->text(), QStringLiteral("确认(&S)"));
    run.accept();
    EXPECT_EQ(run.result(), QDialog::Accepted);
    EXPECT_EQ(run.GeneratedLines().size(), 2u);

    // A template without lines cancels the dialog with its message.
    a.Db().Execute("Insert Into AutDir(N,NA,bz) Values(4,'空','0')");
    CTemplateVoucherDlg empty(a.Db(), "4", 2024, 3, 15);
    empty.show();
    a.messages.clear();
    empty.accept();
    EXPECT_FALSE(empty.isVisible());
    // A template with nothing to generate ends as a cancelled dialog, so a caller that tests the
    // result takes no lines from it.
    EXPECT_EQ(empty.result(), QDialog::Rejected);
    EXPECT_EQ(a.messages, Strings{"此模板未定义凭证分录行！"});
}

TEST(EntryTemplateDialogs, WithoutTheRightTheButtonsAndTheLineChangesAreOff)
{
    // Only 0121 is granted. The tests that change templates through this dialog also have 0122,
    // and its absence is what turns the changes off here.
    SetupApp a({"0121"});
    a.Db().Execute("Insert Into AutDir(N,NA,bz) Values(1,'工资','0')");
    a.Db().Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'\"工资\"','5501',1,'100','')");
    CEntryTemplateDlg dlg(&a.Db(), false);
    vo::test::ShowActive(&dlg);
    for (int id : {1015, 1016, 1017})
        EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
    ASSERT_EQ(Rows(dlg.Lines()), QStringList{"1"});
    dlg.Lines().SelectItem(0);
    // Copying is still allowed and fills the clipboard with a line, so the paste refused below for
    // the lines is not due to an empty clipboard.
    dlg.Lines().OnCommand(ID_EDIT_COPY);
    EXPECT_TRUE(dlg.Templates().IsCommandAvailable(ID_EDIT_COPY));
    // Deleting and pasting lines change the template as much as the buttons do.
    EXPECT_FALSE(dlg.Lines().IsCommandAvailable(ID_LIST_DELETE));
    EXPECT_FALSE(dlg.Lines().IsCommandAvailable(ID_EDIT_PASTE));
    EXPECT_FALSE(dlg.Templates().IsCommandAvailable(ID_EDIT_PASTE));
    // Calls the handler directly, past the command's availability. The line must survive even so,
    // which means that the handler refuses by itself.
    dlg.Lines().OnDelete();
    EXPECT_EQ(a.Count("Select Count(*) From AutCer"), 1);
    dlg.reject();
}

TEST(EntryTemplateDialogs, LinesAndTemplatesArePastedBetweenTemplatesAndYearFiles)
{
    SetupApp a({"0121", "0122"});
    a.Db().Execute("Insert Into AutDir(N,NA,bz) Values(1,'工资','0')");
    a.Db().Execute("Insert Into AutDir(N,NA,bz) Values(2,'奖金','0')");
    a.Db().Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'\"工资\"','5501',1,'100','')");
    CEntryTemplateDlg dlg(&a.Db(), false);
    vo::test::ShowActive(&dlg);
    dlg.Lines().SelectItem(0);
    dlg.Lines().OnCommand(ID_EDIT_COPY);
    std::string text;
    ASSERT_TRUE(GetClipboardText(text, 525));
    EXPECT_EQ(text, "复制" + a.path + "\n1\n1\n");
    // Into another template of the same year file.
    dlg.Templates().clearSelection();
    dlg.Templates().SelectItem(1);
    // The line list follows the template selection and pastes into the template named by
    // m_strTemplate, so exactly one template has to be chosen first.
    ASSERT_EQ(dlg.Lines().m_strTemplate, "2");
    dlg.Lines().OnPaste();
    EXPECT_EQ(Rows(dlg.Lines(), 4), QStringList{"100"});
    // Two templates chosen: no lines shown, and nothing to paste them into.
    dlg.Templates().OnSelectAll();
    EXPECT_EQ(dlg.Lines().GetItemCount(), 0);
    EXPECT_TRUE(dlg.CaptionText().isEmpty());
    EXPECT_FALSE(dlg.Lines().IsCommandAvailable(ID_EDIT_PASTE));

    std::string last;
    {
        auto db = LastYear(a, last);
        db->Execute("Insert Into AutDir(N,NA,bz) Values(7,'结转','0')");
        db->Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(7,1,'\"结转\"','4103',1,'10','')");
    }
    a.messages.clear();
    SetClipboardText("复制" + a.path + "\n1\n", 524);
    dlg.Templates().OnPaste();
    SetClipboardText("复制" + last + "\n7\n", 524);
    dlg.Templates().OnPaste();
    // Templates, unlike their lines, cannot be pasted back into the year file they came from. Only
    // the first of the two pastes is refused; the second brings in template 7.
    EXPECT_EQ(a.messages, Strings{"不能就地粘贴！"});
    EXPECT_EQ(Rows(dlg.Templates()), (QStringList{"1", "2", "7"}));
    // The pasted template becomes the selected one, so the line list shows its line at once.
    // Account 4103 proves that the lines came over with the template.
    EXPECT_EQ(dlg.Lines().m_strTemplate, "7");
    EXPECT_EQ(Rows(dlg.Lines(), 2), QStringList{"4103"});

    // Deleting every template closes the dialog.
    dlg.Templates().OnSelectAll();
    dlg.Button(1017)->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // The lines are deleted together with their templates, so none is left behind without its
    // template.
    EXPECT_EQ(a.Count("Select Count(*) From AutCer"), 0);
}

// ------------------------------------------------------------------ one voucher for another module

namespace {

// A module's dialog: its lines are the test's.
class FixedLinesDlg : public CMakeVoucherDlg {
public:
    FixedLinesDlg(vo::db::Database& db, CVoucherLineArray lines)
        : CMakeVoucherDlg(db, "03", QStringLiteral("计提固定资产折旧")), m_lines(std::move(lines))
    {
        m_strExplanation = QStringLiteral("本月折旧");
    }
    CVoucherLineArray m_lines;

protected:
    bool BuildLines() override
    {
        // Copied and not moved, so that a later OK on the same dialog can build the same lines
        // again after a refusal.
        Lines() = m_lines;
        return true;
    }
};

} // namespace

TEST(MakeVoucherDialog, AVoucherForAnotherModuleIsStoredOnlyWhenItsLinesPassTheChecks)
{
    SetupApp a;
    a.Add("5602", "管理费用");
    a.Add("1602", "累计折旧");
    a.Add("1602-1", "房屋");

    // Each case breaks one rule. Account 1602 has the sub-account 1602-1 and so is not of the
    // lowest level; 1603 was not added; the third has no lines at all. The last has lines, but 0
    // and 0.001 come to less than a cent, so none counts as valid, and its message differs from
    // that for no lines.
    const struct {
        CVoucherLineArray lines;
        const char* message;
    } refused[] = {
        {{Line("5602", 1, 10), Line("1602", -1, 10)}, "会计科目(1602)非最低级！"},
        {{Line("5602", 1, 10), Line("1603", -1, 10)}, "会计科目(1603)不存在！"},
        {{}, "未生成有效的会计分录行！"},
        {{Line("5602", 1, 0), Line("1602-1", -1, 0.001)}, "没有生成有效的分录行！"},
    };
    for (const auto& c : refused) {
        FixedLinesDlg dlg(a.Db(), c.lines);
        dlg.show();
        // Day and attachments are filled in properly so that the refusal comes from the lines; the
        // form's own checks are tried further down.
        dlg.DlgItem<CMaskEdit>(CMakeVoucher::kDay)->setText(QStringLiteral("31"));
        dlg.DlgItem<CMaskEdit>(CMakeVoucher::kAttachments)->setText(QStringLiteral("1"));
        a.messages.clear();
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible()) << c.message;
        EXPECT_EQ(a.messages, Strings{c.message});
        EXPECT_EQ(a.Count("Select Count(*) From CerDir"), 0) << c.message;
        dlg.reject();
    }

    // Lines of the same account and side are merged before storing: 100 + 50 = 150 for 5602 and 60
    // + 90 = 150 for 1602-1. Four lines become the two rows counted below, and the merged 5602 row
    // has the text 计提折旧 of its first line.
    FixedLinesDlg dlg(a.Db(), {Line("5602", 1, 100, "计提折旧"), Line("1602-1", -1, 60), Line("5602", 1, 50),
                               Line("1602-1", -1, 90)});
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("计提固定资产折旧"));
    EXPECT_EQ(dlg.DlgItem<CMaskEdit>(CMakeVoucher::kYear)->text(), QStringLiteral("2024"));
    EXPECT_EQ(dlg.DlgItem<CMaskEdit>(CMakeVoucher::kMonth)->text(), QStringLiteral("03"));
    EXPECT_EQ(dlg.DlgItem<CMaskEdit>(CMakeVoucher::kNumber)->text(), QStringLiteral("0001"));
    // March has 31 days, so 32 is refused. The date is checked before the attachments, which are
    // still empty here and are reported only once the day is right.
    dlg.DlgItem<CMaskEdit>(CMakeVoucher::kDay)->setText(QStringLiteral("32"));
    a.messages.clear();
    dlg.accept();
    EXPECT_EQ(a.messages, Strings{"日期不合适！"});
    dlg.DlgItem<CMaskEdit>(CMakeVoucher::kDay)->setText(QStringLiteral("5"));
    dlg.accept();
    EXPECT_EQ(a.messages.back(), "未录入附件数！");
    dlg.DlgItem<CMaskEdit>(CMakeVoucher::kAttachments)->setText(QStringLiteral("2"));
    dlg.accept();
    EXPECT_EQ(a.messages.back(), "凭证生成完毕！");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(a.Count("Select Count(*) From P0 Where TT='03' And CER='0001' And MK='0'"), 2);
    EXPECT_EQ(a.Text("Select MRY From P0 Where KNO='5602'"), "计提折旧");
    EXPECT_EQ(a.Text("Select Format(MY,'0.00') From P0 Where KNO='1602-1'"), "150.00");

    // The number is taken now; 最大号 proposes the next.
    FixedLinesDlg again(a.Db(), {Line("5602", 1, 1), Line("1602-1", -1, 1)});
    again.show();
    // Types the stored number over whatever the dialog proposed, to force the clash. The button
    // then offers 0002, one more than the largest number stored.
    again.DlgItem<CMaskEdit>(CMakeVoucher::kNumber)->setText(QStringLiteral("0001"));
    again.DlgItem<CMaskEdit>(CMakeVoucher::kDay)->setText(QStringLiteral("5"));
    again.DlgItem<CMaskEdit>(CMakeVoucher::kAttachments)->setText(QStringLiteral("0"));
    again.accept();
    EXPECT_EQ(a.messages.back(), "该凭证号已存在，不能存盘！");
    again.LargestButton()->click();
    EXPECT_EQ(again.DlgItem<CMaskEdit>(CMakeVoucher::kNumber)->text(), QStringLiteral("0002"));
    again.reject();

    // The base dialog builds no lines and stores nothing.
    CMakeVoucherDlg base(a.Db(), "03");
    base.show();
    base.DlgItem<CMaskEdit>(CMakeVoucher::kDay)->setText(QStringLiteral("5"));
    base.DlgItem<CMaskEdit>(CMakeVoucher::kAttachments)->setText(QStringLiteral("0"));
    base.accept();
    EXPECT_TRUE(base.isVisible());
    // The one voucher is the one stored above by the first accepted dialog; the base dialog added
    // none and stays open.
    EXPECT_EQ(a.Count("Select Count(*) From CerDir"), 1);
    base.reject();
}

// ------------------------------------------------------------------ entry types

namespace {

// Fills in all but the code in field 1038, so the proposed code stands unless the calling step
// sets another. The two last arguments are combo box indexes: 0 and 2 appear in the list as ×, 1
// and 1 as √√.
ModalScript::Step NewType(const QString& name, const QString& debit, const QString& credit, int use0,
                          int use1)
{
    return [=](QDialog& d) {
        auto& edit = dynamic_cast<CEntryTypeEditDlg&>(d);
        edit.DlgItem<CMaskEdit>(1039)->setText(name);
        edit.DlgItem<CMaskEdit>(1040)->setText(debit);
        edit.DlgItem<CMaskEdit>(1041)->setText(credit);
        edit.DlgItem<QComboBox>(1042)->setCurrentIndex(use0);
        edit.DlgItem<QComboBox>(1043)->setCurrentIndex(use1);
        edit.accept();
    };
}

} // namespace

TEST(EntryTypeDialogs, EntryTypesAddedInTheDialogsCheckTheVouchersOfTheYear)
{
    SetupApp a({"0132"});
    a.Add("1001", "现金");
    a.Add("1002", "银行存款");
    a.Add("1002-1", "工商银行");
    a.Add("5501", "管理费用");
    CEntryTypeDlg dlg(&a.Db());
    vo::test::ShowActive(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("分录类型"));
    QString caption, proposed;
    {
        ModalScript script(
            {[&](QDialog& d) {
                 auto& edit = dynamic_cast<CEntryTypeEditDlg&>(d);
                 caption = edit.windowTitle();
                 proposed = edit.DlgItem<CMaskEdit>(1038)->text();
                 edit.DlgItem<CMaskEdit>(1038)->setText(QStringLiteral("0"));
                 edit.accept();
                 // Code 0 is refused and the form stays open, so the same step can correct it. The
                 // code 1 is then stored padded to four digits, as 0001.
                 EXPECT_TRUE(edit.isVisible()); // 代码为空或代码不合适！
                 edit.DlgItem<CMaskEdit>(1038)->setText(QStringLiteral("1"));
                 NewType(QStringLiteral("提现"), QStringLiteral("1001"), QStringLiteral("1002"), 0, 2)(d);
             },
             // The next one starts from the texts of the type just added.
             [&](QDialog& d) {
                 auto& edit = dynamic_cast<CEntryTypeEditDlg&>(d);
                 EXPECT_EQ(edit.DlgItem<CMaskEdit>(1038)->text(), QStringLiteral("0002"));
                 EXPECT_EQ(edit.DlgItem<CMaskEdit>(1040)->text(), QStringLiteral("1001"));
                 EXPECT_EQ(edit.DlgItem<QComboBox>(1043)->currentIndex(), 2);
                 // The blank inside the name is removed when the type is stored: the list shows
                 // 存现.
                 NewType(QStringLiteral("存 现"), QStringLiteral("1002"), QStringLiteral("1001"), 1, 1)(d);
             },
             ModalScript::Cancel()});
        dlg.List().OnCommand(ID_LIST_NEW);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(caption, QStringLiteral("新增分录类型"));
    EXPECT_EQ(proposed, QStringLiteral("0001"));
    EXPECT_EQ(a.messages, Strings{"代码为空或代码不合适！"});
    EXPECT_EQ(Rows(dlg.List()), (QStringList{"0001", "0002"}));
    EXPECT_EQ(Rows(dlg.List(), 1), (QStringList{QStringLiteral("×"), QStringLiteral("√√")}));
    EXPECT_EQ(Rows(dlg.List(), 2), (QStringList{QStringLiteral("提现"), QStringLiteral("存现")}));

    // Vouchers: one holds the forbidden entry, one the allowed reverse cleanly.
    StoreVoucher(a, "0001", {Line("1001", 1, 100), Line("1002-1", -1, 100)});
    StoreVoucher(a, "0002", {Line("1002", 1, 50), Line("1001", -1, 50)});
    dlg.List().clearSelection();
    dlg.List().SelectItem(1);
    // Uniqueness compares types with each other, so it is not offered while one type is selected.
    EXPECT_FALSE(dlg.List().IsCommandAvailable(CEntryTypeList::ID_CHECK_UNIQUENESS));
    a.messages.clear();
    dlg.List().OnCommand(CEntryTypeList::ID_CHECK_VOUCHERS);
    // Only the selected types are applied. Voucher 0001 breaks type 0001, which is not selected
    // here, so the result is correct.
    EXPECT_EQ(a.messages, Strings{"检测完毕，结果正确！"});
    dlg.List().OnSelectAll();
    a.messages.clear();
    // The check asks at a voucher that fails whether to go on. Yes takes it to the end, where the
    // second message gives the overall result.
    a.answer = vo::fw::msg::IdYes;
    dlg.List().OnCommand(CEntryTypeList::ID_CHECK_VOUCHERS);
    EXPECT_EQ(a.messages, (Strings{"凭证03_0001不符合：\n(0001)提现\n对分录的限制！\n\t继续检测吗？",
                                   "检测完毕，结果不正确！"}));
    a.messages.clear();
    dlg.List().OnCommand(CEntryTypeList::ID_CHECK_UNIQUENESS);
    EXPECT_EQ(a.messages, Strings{"检测完毕，符合唯一性！"});

    // Copied rows pasted into the same year file come back under new codes.
    dlg.List().OnCopy();
    // Entry types can be pasted into their own year file, where classes and templates are refused.
    // The copies get the next free codes and end up selected.
    dlg.List().OnPaste();
    EXPECT_EQ(Rows(dlg.List()), (QStringList{"0001", "0002", "0003", "0004"}));
    EXPECT_EQ(dlg.List().GetSelectedIndexes(), (QList<int>{2, 3}));

    // Enter modifies the chosen type and the dialog stays.
    dlg.List().clearSelection();
    dlg.List().SelectItem(3);
    {
        ModalScript script({[](QDialog& d) {
            auto& edit = dynamic_cast<CEntryTypeEditDlg&>(d);
            EXPECT_EQ(edit.windowTitle(), QStringLiteral("修改分录类型"));
            EXPECT_EQ(edit.DlgItem<CMaskEdit>(1039)->text(), QStringLiteral("存现"));
            edit.DlgItem<CMaskEdit>(1038)->setText(QStringLiteral("9"));
            edit.accept();
        }});
        // OK does not close this dialog but opens the modify form for the selected row. That is
        // row 3, code 0004, the copy of 0002, hence the name 存现.
        dlg.accept();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Rows(dlg.List()), (QStringList{"0001", "0002", "0003", "0009"}));
    dlg.List().OnDelete();
    EXPECT_EQ(Rows(dlg.List()), (QStringList{"0001", "0002", "0003"}));
    // After the last row is deleted, the selection moves to the row that is now last, so there is
    // still a type to act on.
    EXPECT_EQ(dlg.List().GetSelectedIndexes(), QList<int>{2});
    dlg.reject();
}

TEST(EntryTypeDialogs, WithoutTheRightTypesAreCheckedAndCopiedButNotChanged)
{
    // No rights at all, where the test above has 0132. Checking and copying need none of them.
    SetupApp a(std::vector<std::string>{});
    a.Db().Execute(
        "Insert Into Flxz(KNO,NA,KNOJ,KNOD,Use0,Use1) Values('0001','提现','1001','1002','0','2')");
    CEntryTypeDlg dlg(&a.Db());
    dlg.show();
    dlg.List().SelectItem(0);
    // Fills the clipboard first, so that the paste is unavailable for want of the right and not
    // for want of data.
    dlg.List().OnCopy();
    for (int id : {int(ID_LIST_NEW), int(ID_LIST_MODIFY), int(ID_LIST_DELETE), int(ID_EDIT_PASTE)})
        EXPECT_FALSE(dlg.List().IsCommandAvailable(id)) << id;
    EXPECT_TRUE(dlg.List().IsCommandAvailable(CEntryTypeList::ID_CHECK_VOUCHERS));
    EXPECT_TRUE(dlg.List().IsCommandAvailable(ID_EDIT_COPY));
    // Calls the handler directly, as a disabled command would not; the count stays at 1 because
    // the handler refuses too.
    dlg.List().OnPaste();
    EXPECT_EQ(a.Count("Select Count(*) From Flxz"), 1);
    dlg.reject();
}
