// At login an operator without a password sets one before work starts: the
// login host shows dialog 812 in its first-password form.

#include "admin/newyearfile.h"
#include "admin/operators.h"
#include "admin/setsearch.h"
#include "admin/widgets/logindlg.h"
#include "admin/widgets/operatorsdlg.h"
#include "admin/yearfile.h"
#include "platform/fw/message.h"
#include "tests/admin/login_fixture.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"
#include "ui/widgets/maskedit.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test starts with the 2005 file open for operator 101, who has no password yet.
class FirstPasswordTest : public ::testing::Test, protected vo::test::TestHome {
protected:
    void SetUp() override
    {
        // The hash limits are set by a free function and outlast the fixture, so TearDown has to
        // put the interactive ones back for the tests that follow.
        SetPasswordHashLimits(PasswordHashLimits::Minimum);
        const std::string folder = vo::test::MakeSetFolder(app, dir.path(), "甲", {"2005"});
        ASSERT_TRUE(app.YearFile().Open(folder + "2005.ykd", "101", false, "ykd"));
    }
    void TearDown() override { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    // Runs the login host's step with `steps` played on the dialog once it is up.
    bool Run(std::function<void(CPasswordDlg&)> steps)
    {
        bool shown = false;
        // Queued before SetFirstPassword is called, because that call blocks in the dialog's own
        // event loop and the shot fires inside it. The steps must end by closing the dialog, or
        // the call does not return. A failed ASSERT leaves only the lambda, so `shown` tells the
        // outer function whether the steps were reached.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CPasswordDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            shown = true;
            steps(*dlg);
        });
        CLoginDialogs host(app, {});
        const bool set = host.SetFirstPassword(app.YearFile());
        EXPECT_TRUE(shown);
        return set;
    }

    // Field 1005 takes the password and 1006 its repetition. Calling accept stands in for pressing
    // OK.
    static void Type(CPasswordDlg& dlg, const char* first, const char* second)
    {
        static_cast<CMaskEdit*>(dlg.GetDlgItem(1005))->setText(QString::fromUtf8(first));
        static_cast<CMaskEdit*>(dlg.GetDlgItem(1006))->setText(QString::fromUtf8(second));
        dlg.accept();
    }

    vo::test::SchemaApp app;
    std::vector<std::string> notes;
    // Answers every message at once, so none waits for a user, and keeps the texts in order. It
    // writes to `notes`, which is declared first and so outlives it.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        notes.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
};

} // namespace

TEST_F(FirstPasswordTest, TheNewPasswordIsAskedTwiceAndMayNotBeEmpty)
{
    ASSERT_EQ(app.YearFile().GetOperatorPassword(), "");
    const bool set = Run([&](CPasswordDlg& dlg) {
        // No old password to type: the dialog opens at the new one.
        EXPECT_EQ(static_cast<QLabel*>(dlg.GetDlgItem(1065))->text(), "输入口令：");
        EXPECT_TRUE(dlg.GetDlgItem(1066)->isVisible());
        EXPECT_TRUE(dlg.GetDlgItem(1006)->isEnabled());
        // Both refused entries, the empty pair and the differing one, must leave the dialog open
        // so that the third can succeed in the same run.
        Type(dlg, "", "");
        Type(dlg, "abc1", "abc2");
        EXPECT_TRUE(dlg.isVisible());
        Type(dlg, "abc1", "abc1");
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_TRUE(set);
    EXPECT_EQ(notes, (std::vector<std::string>{"口令不能为空，请重输！", "两次输入不一致！请重新确认。",
                                               "您的口令设置成功，请牢记之！"}));

    const std::string stored = app.YearFile().GetOperatorPassword();
    EXPECT_TRUE(IsPasswordHash(stored));
    // The record is read from the database as well, so the password is known to be stored and not
    // just held by the open year file. What is stored is the hash, which must still verify against
    // the typed text.
    COperatorRec rec;
    ASSERT_TRUE(LookupOperator("101", rec, *app.YearFile().GetDatabase()));
    EXPECT_EQ(rec.PSD, stored);
    EXPECT_TRUE(VerifyOperatorPassword(stored, "abc1"));
}

TEST_F(FirstPasswordTest, GivingUpSetsNothing)
{
    EXPECT_FALSE(Run([](CPasswordDlg& dlg) { dlg.reject(); }));
    // Closing the dialog without a password must leave both the open year file and the stored
    // record empty.
    EXPECT_EQ(app.YearFile().GetOperatorPassword(), "");
    COperatorRec rec;
    ASSERT_TRUE(LookupOperator("101", rec, *app.YearFile().GetDatabase()));
    EXPECT_EQ(rec.PSD, "");
}
