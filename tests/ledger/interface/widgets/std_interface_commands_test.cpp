/*
 * Runs the export and import of standard interface data as the administrator would, through
 * CAdminCommands or directly on the commands object, against the year file of a StdApp. A subclass
 * answers the folder and password prompts, while the fixture answers message boxes from its answer
 * field and records their texts. An import reads the folder that an export filled, so tests of a
 * successful import export first. The outcome is judged by the recorded messages, the count of
 * re-logins and the rows of the year file opened again. The last test works the password dialog on
 * its own.
 */
#include "admin/operators.h"
#include "ledger/interface/widgets/reviewerpassworddlg.h"
#include "ledger/interface/widgets/stdinterfacecommands.h"
#include "shell/widgets/admincommands.h"
#include "tests/ledger/std_fixture.h"
#include "ui/widgets/maskedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

using stdtest::StdApp;

namespace {

// The commands with the folder dialog and the password dialog answered.
class AnsweredCommands : public CStdInterfaceCommands {
public:
    AnsweredCommands(CRootApp& app, std::string folder, std::string password)
        : CStdInterfaceCommands(app), m_folder(std::move(folder)), m_password(std::move(password))
    {
    }
    // Public so that a test can tell a prompt shown once from one repeated or left out.
    int passwordAsked = 0;

protected:
    std::string ChooseFolder() override { return m_folder; }
    std::string AskReviewerPassword() override
    {
        ++passwordAsked;
        return m_password;
    }

private:
    // An empty m_password plays the administrator who declines to set one.
    std::string m_folder, m_password;
};

bool Enabled(vo::fw::CommandTarget& target, int id)
{
    vo::fw::CommandState state(id);
    // The target must also claim the id: an unhandled command fails the test here instead of
    // passing for a disabled one.
    EXPECT_TRUE(target.UpdateCommand(state)) << id;
    return state.IsEnabled();
}

bool HasMessage(const std::vector<std::string>& messages, const std::string& part)
{
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
}

} // namespace

// The two commands are known to CAdminCommands before Install, but disabled. Install enables them
// with no operator logged in, and logging in 102 disables them again, so the state follows the
// current operator and isn't fixed at Install.
TEST(StdInterfaceCommands, BothCommandsAreTheAdministratorsOnceInstalled)
{
    StdApp a;
    CAdminCommands admin(a.app);
    EXPECT_FALSE(Enabled(admin, admincmd::ImportStd));
    EXPECT_FALSE(Enabled(admin, admincmd::ExportStd));
    CStdInterfaceCommands::Install(admin, std::make_shared<AnsweredCommands>(a.app, a.setFolder, ""));
    EXPECT_TRUE(Enabled(admin, admincmd::ImportStd));
    EXPECT_TRUE(Enabled(admin, admincmd::ExportStd));
    ASSERT_TRUE(a.Login(a.path, "102", {"0001", "0116"}));
    EXPECT_FALSE(Enabled(admin, admincmd::ImportStd));
    EXPECT_FALSE(Enabled(admin, admincmd::ExportStd));
}

TEST(StdInterfaceCommands, AnImportAnsweredYesReplacesTheYearFileAndLogsInAgain)
{
    StdApp a;
    stdtest::FillFullYear(a.Db());
    CAdminCommands admin(a.app);
    int reLogins = 0;
    // A counter takes the place of the real login, so the test sees whether a re-login was
    // requested without going through one.
    admin.SetReLogin([&] { ++reLogins; });
    auto commands = std::make_shared<AnsweredCommands>(a.app, a.setFolder, "abc123");
    CStdInterfaceCommands::Install(admin, commands);

    admin.RunCommand(admincmd::ExportStd);
    EXPECT_TRUE(HasMessage(a.messages, "标准接口数据已导出到：\n" + a.setFolder));
    EXPECT_TRUE(std::filesystem::exists(a.setFolder + "/凭证.txt"));

    // No: nothing changes.
    a.messages.clear();
    // The answer applies to the yes/no question of the import. The question must name the file to
    // be replaced and the closed months after the import, so it is looked for in the first
    // message.
    a.answer = vo::fw::msg::IdNo;
    admin.RunCommand(admincmd::ImportStd);
    ASSERT_FALSE(a.messages.empty());
    EXPECT_NE(a.messages[0].find("导入后已结账月份：0个月"), std::string::npos);
    EXPECT_NE(a.messages[0].find(a.path), std::string::npos);
    EXPECT_EQ(reLogins, 0);
    EXPECT_TRUE(a.app.YearFile().IsOpen());

    // Yes: the file is replaced, the counts shown, the reviewer given a password.
    a.messages.clear();
    a.answer = vo::fw::msg::IdYes;
    admin.RunCommand(admincmd::ImportStd);
    EXPECT_EQ(reLogins, 1);
    EXPECT_TRUE(HasMessage(a.messages, "标准接口数据导入完成。\n货币.txt：读入2行，导入2行，跳过0行\n"
                                       "会计科目.txt：读入10行，导入10行，跳过0行\n"));
    EXPECT_TRUE(HasMessage(a.messages, "他的口令须由管理员设置"));
    EXPECT_EQ(commands->passwordAsked, 1);
    // The rows are read through a connection opened after the import, so they come from the file
    // that replaced the old one.
    auto db = a.OpenYear();
    COperatorRec reviewer;
    ASSERT_TRUE(LookupOperator("103", reviewer, *db));
    EXPECT_TRUE(VerifyOperatorPassword(reviewer.PSD, "abc123"));
    EXPECT_EQ(QueryLong(db.get(), "Select Count(*) From CerDir"), 4);
}

TEST(StdInterfaceCommands, AFailedImportSaysSoAndLeavesTheYearFileOpenAndUnchanged)
{
    StdApp a;
    stdtest::AddAccount(a.Db(), "999", "旧科目");
    CAdminCommands admin(a.app);
    int reLogins = 0;
    admin.SetReLogin([&] { ++reLogins; });
    CStdInterfaceCommands::Install(admin, std::make_shared<AnsweredCommands>(a.app, a.setFolder, ""));
    // No export runs here; the format file is written by hand with the year 2023. The exact match
    // on one message below also proves that the mismatch is reported before any question is put to
    // the user.
    stdtest::WriteGbk(a.setFolder + "/Format.int", "[帐套]\n会计年度=2023\n");
    admin.RunCommand(admincmd::ImportStd);
    EXPECT_EQ(a.messages, std::vector<std::string>{"格式文件中的数据年度为：2023,与当前数据文件年度不一致!"});

    EXPECT_TRUE(a.app.YearFile().IsOpen());
    // Account 999 was added before the import, so finding it still there shows that the old data
    // was kept.
    EXPECT_EQ(QueryLong(&a.Db(), "Select Count(*) From Subt Where KNO='999'"), 1);
    EXPECT_EQ(reLogins, 0);
}

// While the import works, its popup is on the screen with the step it is at.
TEST(StdInterfaceCommands, TheImportsPopupSaysWhatItIsDoingWhileTheUserWaits)
{
    // A module after the ledger that looks at the screen once the ledger's
    // data is in the new file.
    class Looker : public CVoDataType {
    public:
        void RegisterTemplates() override
        {
            m_nSoft = 98;
            Register();
        }
        void ImportStdData(vo::db::Database&, const std::string&, const std::string&, CStdReport&) override
        {
            // Hidden windows and empty labels are skipped, so the one text expected in seen must
            // be the only label text on the screen at that moment.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    for (const QLabel* label : window->findChildren<QLabel*>())
                        if (!label->text().isEmpty())
                            seen.push_back(label->text().toStdString());
        }
        std::vector<std::string> seen;
    };
    StdApp a;
    // Ownership passes to the application; the plain pointer is kept to read seen afterwards and
    // is good only while a.app lives.
    auto* looker = static_cast<Looker*>(a.app.AddModule(std::make_unique<Looker>()));
    stdtest::FillFullYear(a.Db());
    a.Export();
    auto commands = std::make_shared<AnsweredCommands>(a.app, a.setFolder, "abc123");
    EXPECT_TRUE(commands->Import());
    EXPECT_EQ(looker->seen, std::vector<std::string>{"正在检查凭证……"});
    EXPECT_TRUE(HasMessage(a.messages, "标准接口数据导入完成。"));
}

TEST(StdInterfaceCommands, AReviewerWhosePasswordTheAdministratorDeclinesCannotLogIn)
{
    StdApp a;
    stdtest::FillSmallYear(a.Db());
    a.Export();
    auto commands = std::make_shared<AnsweredCommands>(a.app, a.setFolder, "");
    // Declining the password doesn't fail the import: it returns true, and the operator is left in
    // the file without a usable password.
    EXPECT_TRUE(commands->Import());
    EXPECT_EQ(commands->passwordAsked, 1);
    EXPECT_EQ(a.messages.back(), "操作员103（复核员）未设置口令，不能登录。");
    auto db = a.OpenYear();
    COperatorRec reviewer;
    ASSERT_TRUE(LookupOperator("103", reviewer, *db));
    // An empty entry must not match either, or an operator with no password could log in by typing
    // nothing.
    EXPECT_FALSE(VerifyOperatorPassword(reviewer.PSD, ""));
}

TEST(StdInterfaceCommands, TheReviewerPasswordMustBeTypedTwiceTheSame)
{
    StdApp a;
    CReviewerPasswordDlg dlg("103", "复核员");
    dlg.show();
    // accept() is called as the OK button would call it. On bad input it must show a message and
    // leave the dialog open, which is why the dialog is shown first and its visibility checked.
    dlg.accept();
    EXPECT_EQ(a.messages, std::vector<std::string>{"口令不能为空！"});
    EXPECT_TRUE(dlg.isVisible());
    dlg.FirstEdit()->setText("abc1");
    dlg.SecondEdit()->setText("abc2");
    dlg.accept();
    EXPECT_EQ(a.messages.back(), "两次输入不一致！请重新确认。");
    EXPECT_TRUE(dlg.isVisible());
    // Only the second entry is corrected, so this passes only if the refusal left the first one as
    // typed.
    dlg.SecondEdit()->setText("abc1");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Password(), "abc1");
}
