#include "ledger/widgets/zwdatatype.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/vobbdoctemplate.h"
#include "reports/document/widgets/bbdialogs.h"
#include "reports/document/widgets/bbrundlgs.h"
#include "reports/document/widgets/vobbfiledialog.h"
#include "reports/widgets/bbdatatype.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/reports/report_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "testutil.h"
#include "ui/widgets/maskedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

namespace msg = vo::fw::msg;

class ReportDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { fw = std::make_unique<vo::fw::Application>(); }
    void TearDown() override
    {
        // Both hooks are static and may hold lambdas that refer to a test's local variables, so
        // they have to be emptied before another test opens a dialog.
        CBbPasswordSetDlg::SetConfirmHook({});
        CVobbFileDialog::SetChooseHook({});
        fw.reset();
    }
    CMaskEdit* Edit(CVoDlg& d, int id) { return d.DlgItem<CMaskEdit>(id); }

    // The order of these members matters: config builds its path from dir, so dir has to be
    // constructed first, and is destroyed after config.
    vo::test::TempDir dir;
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::unique_ptr<vo::fw::Application> fw;
    std::vector<std::string> messages;
    std::vector<int> answers;
    // Answers are used up from the front, one for each message, and IdOk is given once none is
    // left. An unexpected message would therefore take the answer meant for a later one.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        if (answers.empty())
            return msg::IdOk;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }};
};

TEST_F(ReportDialogsTest, ThePasswordDialogClosesOnlyOnTheRightPassword)
{
    CBbPasswordDlg dlg("年报.LNR", [](std::string_view t) { return t == "Ab1"; });
    dlg.show();
    for (const char* typed : {"", "ab1"}) {
        dlg.Edit()->setText(QString::fromUtf8(typed));
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "请输入密码以进行验证。密码应区分大小写字母。");
    EXPECT_EQ(messages[1], "输入的密码不正确。密码应区分大小写字母。");
    dlg.Edit()->setText("Ab1");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Edit(dlg, 1045)->echoMode(), QLineEdit::Password);
}

TEST_F(ReportDialogsTest, PasswordFieldsTakeOnlyDigitsAndLatinLetters)
{
    // Passwords are digits and Latin letters: a Chinese character committed
    // by the input method or put in by a program is dropped, the rest kept.
    std::string checked;
    CBbPasswordDlg dlg("年报.LNR", [&](std::string_view t) {
        // Copying what the dialog hands over shows that the Chinese character does not reach the
        // check, and is not merely hidden in the field.
        checked = t;
        return t == "Ab1";
    });
    for (const char* committed : {"改", "Ab", "1"}) {
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8(committed));
        QApplication::sendEvent(dlg.Edit(), &event);
    }
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("Ab1"));
    dlg.Edit()->setText(QStringLiteral("Ab1改"));
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("Ab1"));
    dlg.accept();
    EXPECT_EQ(checked, "Ab1");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    CBbPasswordSetDlg set("", "", "");
    for (int id : {1045, 1054}) {
        Edit(set, id)->setText(QStringLiteral("改"));
        EXPECT_TRUE(Edit(set, id)->text().isEmpty()) << id;
    }
}

TEST_F(ReportDialogsTest, SettingPasswordsFollowsItsRules)
{
    std::vector<std::pair<std::string, std::string>> confirmed;
    // Takes the place of the dialog that asks for the passwords again; returning true means they
    // were confirmed. The read-only password comes first, the modify one second.
    CBbPasswordSetDlg::SetConfirmHook([&](const std::string& r, const std::string& w) {
        confirmed.emplace_back(r, w);
        return true;
    });
    // Only a read-only password, Yes to the warning: the modify one is the same.
    {
        CBbPasswordSetDlg dlg("", "", "");
        dlg.show();
        Edit(dlg, 1054)->setText("r1");
        // The warning comes up inside accept, so its answer is queued beforehand. After Yes, the
        // one password typed, r1, becomes the modify password too.
        answers = {msg::IdYes};
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.newWrite, "r1");
        EXPECT_EQ(dlg.newRead, "r1");
        EXPECT_EQ(confirmed.back(), (std::pair<std::string, std::string>{"r1", ""}));
    }
    // Nothing changed: closed as cancelled.
    {
        CBbPasswordSetDlg dlg("", "", "");
        dlg.show();
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // Clearing both passwords needs no confirmation.
    {
        const std::size_t asked = confirmed.size();
        CBbPasswordSetDlg dlg("a.LNR", "r", "w");
        dlg.show();
        Edit(dlg, 1045)->clear();
        Edit(dlg, 1054)->clear();
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.newWrite, "");
        EXPECT_EQ(confirmed.size(), asked);
    }
    // A changed modify password alone is confirmed alone.
    {
        CBbPasswordSetDlg dlg("", "r", "w");
        dlg.show();
        Edit(dlg, 1045)->setText("w2");
        dlg.accept();
        EXPECT_EQ(confirmed.back(), (std::pair<std::string, std::string>{"", "w2"}));
    }
    CVobbDoc doc;
    EXPECT_TRUE(doc.SetPasswords("r1", "r1"));
    // Only a real change counts: the first call raises counter 8 to 1, and the repeated call with
    // the same pair returns false.
    EXPECT_EQ(doc.changeCount[8], 1);
    EXPECT_FALSE(doc.SetPasswords("r1", "r1"));

    CConfirmPasswordDlg confirm("", "w2");
    confirm.show();
    EXPECT_FALSE(Edit(confirm, 1057)->isEnabled());
    Edit(confirm, 1045)->setText("w3");
    confirm.accept();
    EXPECT_EQ(messages.back(), "确认的修改密码与先前输入的不一致。");
    Edit(confirm, 1045)->setText("w2");
    confirm.accept();
    EXPECT_EQ(confirm.result(), QDialog::Accepted);
}

TEST_F(ReportDialogsTest, CaptionLettersReachTheirFieldsAndEnterInTheLastFieldPressesOk)
{
    auto db = vo::test::MakeYearFile(dir.file("2024.ykd"));
    CBbFileSaveDlg save(0, -1, "", *db);
    CBbPasswordSetDlg set("a.LNR", "", "");
    for (CVoDlg* dlg : {static_cast<CVoDlg*>(&save), static_cast<CVoDlg*>(&set)}) {
        vo::test::ShowActive(dlg);
        vo::test::ExpectMnemonicsReachTheirFields(dlg, dlg->windowTitle().toStdString().c_str());
    }
    const struct {
        CVoDlg* dlg;
        const char* caption;
        int field;
    } cases[] = {{&save, "&1.表    号：", 1045}, {&save, "&2.表    名：", 1046},
                 {&set, "&M.修改权限密码:", 1045}, {&set, "&R.只读权限密码:", 1054}};
    for (const auto& c : cases) {
        QLabel* label = nullptr;
        for (QLabel* l : c.dlg->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(c.caption))
                label = l;
        ASSERT_NE(label, nullptr) << c.caption;
        EXPECT_EQ(label->buddy(), c.dlg->GetDlgItem(c.field)) << c.caption;
    }

    // Enter in the read-only password, the last field, presses 确认: nothing
    // changed, so the dialog closes as cancelled.
    set.activateWindow();
    Edit(set, 1054)->setFocus();
    vo::test::PressKey(Edit(set, 1054), Qt::Key_Return);
    EXPECT_FALSE(set.isVisible());
    EXPECT_EQ(set.result(), QDialog::Rejected);

    // The password asked before a report opens: typed, then Enter.
    CBbPasswordDlg ask("年报.LNR", [](std::string_view t) { return t == "Ab1"; });
    vo::test::ShowActive(&ask);
    ask.Edit()->setFocus();
    ask.Edit()->setText("Ab1");
    vo::test::PressKey(ask.Edit(), Qt::Key_Return);
    EXPECT_EQ(ask.result(), QDialog::Accepted);
    EXPECT_FALSE(ask.isVisible());
}

TEST_F(ReportDialogsTest, TheSaveDialogProposesFreeNumbersAndChecksSubTableNumbers)
{
    auto db = vo::test::MakeYearFile(dir.file("2024.ykd"));
    // Report 4 gets the sub-tables 1 and 3, and 1 has a sub-table 2 of its own. A backslash
    // divides the levels; it is doubled only for the C++ literal.
    for (const char* row : {"4,'','月报',''", "4,'1','一月',''", "4,'1\\2','二',''", "4,'3','三月',''"})
        db->Execute(std::string("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(") + row + ")");
    CBbFileSaveDlg parent(0, -1, "", *db);
    EXPECT_EQ(parent.windowTitle(), QStringLiteral("保存母表"));
    EXPECT_EQ(Edit(parent, 1045)->text(), QStringLiteral("5"));
    EXPECT_FALSE(Edit(parent, 1048)->isEnabled());

    CBbFileSaveForm sub = InitFileSaveForm(2, 4, "", *db);
    // Only the same level counts: beside 1 and 3 the next number is 3 + 1 = 4, and below 1 it
    // follows 1\2, giving 1\3.
    EXPECT_EQ(sub.sub.sSubNo, "4");
    // GBK places 一 (D2BB) after 三 (C8FD), so 一月 is the largest. By Unicode, where 一 is 4E00 and 三
    // is 4E09, it would be 三月.
    EXPECT_EQ(sub.sub.sNa, "一月"); // the siblings' largest name, in GBK order
    EXPECT_EQ(InitFileSaveForm(2, 4, "1", *db).sub.sSubNo, "1\\3");

    struct Case {
        std::string subNo;
        int fault;
        std::string message;
    };
    // The fault is the number of the control to blame, or 0 for none. Doubled, leading and
    // trailing backslashes leave a level without a number; 7\1 fails because there is no sub-table
    // 7, while 1\5 passes because 1 exists.
    const Case cases[] = {
        {"", 1048, "子表号不能为空！"}, {"1\\\\2", 1048, "子表号不正确！"}, {"\\1", 1048, "子表号不正确！"},
        {"1\\", 1048, "子表号不正确！"}, {"7\\1", 1048, "该子表无父级！"}, {"1\\5", 0, ""},
    };
    for (const Case& c : cases) {
        CBbFileSaveForm f = InitFileSaveForm(2, 4, "", *db);
        f.sub.sSubNo = c.subNo;
        std::string message;
        EXPECT_EQ(CheckFileSaveForm(f, *db, message), c.fault) << c.subNo;
        EXPECT_EQ(message, c.message) << c.subNo;
    }
    CBbFileSaveForm f = InitFileSaveForm(0, -1, "", *db);
    f.parent.sNa = "";
    std::string message;
    EXPECT_EQ(CheckFileSaveForm(f, *db, message), 1046);
    f.numberText = "0";
    // The name is as faulty as before, yet the fault moves from 1046 to 1045, so the number is
    // checked before the name.
    EXPECT_EQ(CheckFileSaveForm(f, *db, message), 1045);
    EXPECT_EQ(message, "母表号应为大于 0 的数！");
}

TEST_F(ReportDialogsTest, AReportFileFromTheReportTabAsksItsPasswordAndSaves)
{
    CShellApp app;
    app.AddModule(std::make_unique<CZwDataType>());
    app.AddModule(std::make_unique<CBbDataType>());
    ASSERT_NE(ledgertest::StartLedgerProgram(app, dir, dir.file("2024.ykd"), {"0301"}), nullptr);
    const std::string lnr = dir.file("年报.LNR");
    CVobbData report = vo::test::BlankSheet(2, 2, "x");
    report.sWritePsd = "Key9";
    ASSERT_TRUE(report.SaveToFile(lnr));

    CVobbFileDialog::SetChooseHook([&](QWidget*, bool& readOnly) {
        readOnly = false;
        return std::vector<std::string>{lnr};
    });
    // OpenReportFile blocks in the modal password dialog, so the typing has to be queued
    // beforehand; the timer fires once that dialog runs its event loop. The cast keeps the lambda
    // from typing into some other dialog.
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<CBbPasswordDlg*>(QApplication::activeModalWidget())) {
            dlg->Edit()->setText("Key9");
            dlg->accept();
        }
    });
    // The tab's 用文件对话框打开 (the module's 打开 is the tree's Open).
    CBbDataType::OpenReportFile();
    CVobbDocTemplate* reports = nullptr;
    for (vo::fw::DocTemplate* t : app.DocTemplates())
        if (auto* r = dynamic_cast<CVobbDocTemplate*>(t))
            reports = r;
    ASSERT_NE(reports, nullptr);
    ASSERT_EQ(reports->Documents().size(), 1u);
    auto* doc = dynamic_cast<CVobbDoc*>(reports->Documents().front());
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->bReadOnly);
    doc->SetCellText(0, 0, "改");
    // Raised by hand, so that the report counts as changed when the save command runs.
    doc->changeCount[0] = 1;
    ASSERT_TRUE(doc->RunCommand(CVobbDoc::kCmdSave));
    // Reading into a fresh object tests what is on disk and not the open document; the password
    // has to survive the save as well.
    CVobbData saved;
    ASSERT_TRUE(saved.LoadFromFile(lnr, false));
    EXPECT_EQ(GetPlainPart(saved.aCellText[0], 0), "改");
    EXPECT_EQ(saved.sWritePsd, "Key9");
}

} // namespace

namespace {

void SubTableOf(CVobbDoc& doc)
{
    doc.bInDatabase = false;
    doc.bSubTable = true;
    doc.sFilePath = "/r/月报.LNR";
    doc.sSubFilePath = "/r/月报/1.BSJ";
    // Assigning the sheet replaces all its fields, so the selection is set after it, and a test
    // must fill in its cell texts only after calling this function. One row and two columns make
    // A1 and B1, both selected.
    doc.sheet = vo::test::BlankSheet(1, 2);
    doc.nEditPart = 3;
    doc.sheet.nSelKind = 2;
    doc.sheet.rectSel = {0, 0, 1, 0};
}

TEST_F(ReportDialogsTest, TheCalculationDialogRunsPausesAndConfirms)
{
    CVobbDoc doc;
    SubTableOf(doc);
    doc.sheet.aCellText[0] = "\x01nofunc(1)";
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // \x012 would be one character. The n of nofunc is no hex digit, so the line above needs no
    // split.
    doc.sheet.aCellText[1] = "\x01" "2+3";
    CBbCalcDlg dlg(doc);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("报表计算：/r/月报/1.BSJ"));
    EXPECT_EQ(dlg.DlgItem<QLabel>(1055)->text(), QStringLiteral("全部：A1 至 B1"));
    // One button serves the whole run: it starts, goes on after a pause and confirms at the end,
    // when its caption changes.
    auto* go = dlg.DlgItem<QPushButton>(1049);
    EXPECT_EQ(go->text(), QStringLiteral("&B.开始"));
    dlg.DlgItem<QRadioButton>(1050)->click();
    go->click();
    EXPECT_EQ(dlg.DlgItem<QLabel>(1051)->text(), QStringLiteral("A1")); // paused on the failure
    // Continuing without mending it pauses there again, with the formula
    // selected for mending, so that the press is not lost on the user.
    dlg.DlgItem<QLineEdit>(1045)->deselect();
    go->click();
    EXPECT_EQ(dlg.DlgItem<QLabel>(1051)->text(), QStringLiteral("A1"));
    EXPECT_FALSE(dlg.DlgItem<QLabel>(1054)->text().isEmpty());
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1045)->selectedText(), QStringLiteral("nofunc(1)"));
    dlg.DlgItem<QLineEdit>(1045)->setText("7");
    go->click();
    EXPECT_EQ(go->text(), QStringLiteral("&S.确认"));
    go->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(WriteCalcResults(doc, dlg.Run().Values(), dlg.Run().formulas));
    // Part 1 holds the formula and part 3 its result with two decimals, so the mended 7 is stored
    // as 7.00 and 2+3 as 5.00.
    EXPECT_EQ(GetPlainPart(doc.sheet.aCellText[0], 3), "7.00");
    EXPECT_EQ(GetPlainPart(doc.sheet.aCellText[0], 1), "7");
    EXPECT_EQ(GetPlainPart(doc.sheet.aCellText[1], 3), "5.00");
}

TEST_F(ReportDialogsTest, TheCalculationTitleShowsAReportOfTheYearFileAsAPath)
{
    const vo::test::OpenYearFile open("/home/会计/岚衡数据/2024.ykd", nullptr);
    CVobbDoc doc;
    SubTableOf(doc);
    // The helper describes a sub-table kept in a file; these lines turn it into report 12 of the
    // open year file.
    doc.bSubTable = false;
    doc.bInDatabase = true;
    doc.nNo = 12;
    for (const auto& [sub, title] : {std::pair{"", "报表计算：/home/会计/岚衡数据/2024.ykd/12"},
                                     {"3\\1", "报表计算：/home/会计/岚衡数据/2024.ykd/12/3/1"}}) {
        doc.sSubNo = sub;
        CBbCalcDlg dlg(doc);
        // For sub-table 3\1 the title ends in /12/3/1, while reportName keeps the backslashes and
        // ends in \12\3\1.
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(title));
        // Formulas still know the report by its name in the year file.
        EXPECT_EQ(dlg.Run().reportName, "/home/会计/岚衡数据/2024.ykd\\12\\" + std::string(sub));
    }
}

TEST_F(ReportDialogsTest, TheAuditDialogListsVerdicts)
{
    CVobbDoc doc;
    SubTableOf(doc);
    // Two leading marks make an audit formula, where a calculation formula has one. The name in
    // braces goes to column 1 of the list, and the value decides the verdict: 1 is correct, 0 is
    // an error.
    doc.sheet.aCellText[0] = "\x01\x01{平衡}1";
    doc.sheet.aCellText[1] = "\x01\x01" "0";
    CBbAuditDlg dlg(doc);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("报表审核：/r/月报/1.BSJ"));
    dlg.DlgItem<QPushButton>(1063)->click();
    ASSERT_EQ(dlg.List()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1), QStringLiteral("平衡"));
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(2), QStringLiteral("正确!"));
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(2), QStringLiteral("错误!"));
    EXPECT_EQ(dlg.List()->headerItem()->text(3), QStringLiteral("审核公式"));
}

TEST_F(ReportDialogsTest, TheSummationDialogKeepsItsProgramAndAsksWhenCancelledChanged)
{
    CVobbDoc doc;
    SubTableOf(doc);
    {
        CBbSumDlg dlg(doc);
        dlg.show();
        EXPECT_EQ(dlg.DlgItem<QLineEdit>(1045)->text(), QStringLiteral("不缩小"));
        EXPECT_TRUE(dlg.Editor()->toPlainText().startsWith(QStringLiteral("开始")));
        dlg.reject(); // unchanged: no question
        EXPECT_TRUE(messages.empty());
    }
    {
        CBbSumDlg dlg(doc);
        dlg.show();
        dlg.Editor()->setPlainText(QStringLiteral("开始 年度 2003 结束"));
        dlg.DlgItem<QCheckBox>(1067)->setChecked(false);
        answers = {msg::IdYes};
        dlg.reject();
        EXPECT_EQ(messages.back(), "汇总程序被改变，认可吗？");
        // The replace turns 021 into 020, so the stored text is 020, the escape character and then
        // the program.
        EXPECT_EQ(doc.sheet.sExtText, std::string("021\x1b开始 年度 2003 结束").replace(2, 1, "0"));
        EXPECT_EQ(doc.changeCount[9], 1);
    }
    {
        // A file's sub-table has no report number to sum into.
        CBbSumDlg dlg(doc);
        dlg.show();
        dlg.DlgItem<QPushButton>(1096)->click();
        dlg.Editor()->setPlainText(QStringLiteral("/x/2003.ykd/3/1"));
        // The refusal happens inside accept, which shows the message and leaves the dialog open,
        // so the target can still be corrected.
        dlg.accept();
        EXPECT_EQ(messages.back(), "目标表号有误！");
        EXPECT_TRUE(dlg.isVisible());
    }
}

} // namespace
