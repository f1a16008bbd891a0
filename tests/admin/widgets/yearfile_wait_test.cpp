// A login that finds its year file held alone by another program (which is
// compacting or restoring it) shows a window saying so while it waits: it
// goes on once the file is free, or is refused when the user gives it up.

#include "admin/login.h"
#include "admin/newyearfile.h"
#include "admin/setsearch.h"
#include "admin/widgets/logindlg.h"
#include "admin/widgets/yearfilewaitdlg.h"
#include "admin/yearfile.h"
#include "platform/db/safefile.h"
#include "tests/admin/login_fixture.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class YearFileWaitTest : public ::testing::Test, protected vo::test::TestHome {
protected:
    void SetUp() override
    {
        SetPasswordHashLimits(PasswordHashLimits::Minimum);
        path = vo::test::MakeSetFolder(app, dir.path(), "甲", {"2005"}) + "2005.ykd";
    }
    void TearDown() override
    {
        ReleaseYearFile();
        SetPasswordHashLimits(PasswordHashLimits::Interactive);
    }

    // Another program holds the file alone until it is told to let go.
    pid_t HoldAlone()
    {
        ReleaseYearFile();
        vo::db::CloseKeepingLocks(-1);
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(letGo) != 0)
            return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            const YearFileAlone alone(path);
            [[maybe_unused]] const ssize_t n = ::write(ready[1], alone.Holder().empty() ? "y" : "n", 1);
            char c = 0;
            while (::read(letGo[0], &c, 1) < 0) {
            }
            ::_exit(0);
        }
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
        return pid;
    }
    void LetGo() { [[maybe_unused]] const ssize_t n = ::write(letGo[1], "x", 1); }
    void End(pid_t pid)
    {
        LetGo();
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(letGo[0]);
        ::close(letGo[1]);
    }

    // The wait window while it is up, with what it said.
    static CYearFileWaitDlg* WaitWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CYearFileWaitDlg*>(w); dlg != nullptr && dlg->isVisible())
                return dlg;
        return nullptr;
    }

    vo::test::SchemaApp app;
    std::string path;
    int letGo[2] = {-1, -1};
};

} // namespace

TEST_F(YearFileWaitTest, TheWaitIsShownAndTheFileHeldOnceItIsFree)
{
    const pid_t other = HoldAlone();
    QString shown;
    std::function<void()> look = [&] {
        if (CYearFileWaitDlg* dlg = WaitWindow()) {
            shown = dlg->Text()->text();
            LetGo();
        } else {
            QTimer::singleShot(20, look);
        }
    };
    QTimer::singleShot(0, look);
    CLoginDialogs host(app, {});
    EXPECT_EQ(HoldYearFile(path, host.YearFileWaiter()), "");
    End(other);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("另一个程序正在整理或恢复该年度文件（进程 %1，").arg(other)))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("请稍候……"))) << shown.toStdString();
    EXPECT_EQ(WaitWindow(), nullptr) << "the window goes with the wait";
    EXPECT_EQ(HoldYearFile(path), "") << "held already";
    EXPECT_TRUE(YearFileHolder(path).empty());
}

TEST_F(YearFileWaitTest, GivingTheWaitUpRefusesTheHoldSayingWhy)
{
    const pid_t other = HoldAlone();
    bool clicked = false;
    std::function<void()> giveUp = [&] {
        if (CYearFileWaitDlg* dlg = WaitWindow()) {
            dlg->GiveUpButton()->click();
            clicked = true;
        } else {
            QTimer::singleShot(20, giveUp);
        }
    };
    QTimer::singleShot(0, giveUp);
    CLoginDialogs host(app, {});
    const std::string refusal = HoldYearFile(path, host.YearFileWaiter());
    EXPECT_TRUE(clicked);
    EXPECT_EQ(refusal.rfind("另一个程序正在整理或恢复该年度文件（进程 " + std::to_string(other), 0), 0u)
        << refusal;
    EXPECT_NE(refusal.find("现在不能打开！"), std::string::npos) << refusal;
    EXPECT_EQ(WaitWindow(), nullptr);
    End(other);
    // Nothing was held: the file is free for the next program.
    const pid_t again = HoldAlone();
    End(again);
}
