/*
 * Checks the message boxes at two levels: real boxes, whose caption, icon, owner and default
 * button are read while they are open, and database error messages, caught by a handler as text
 * and flags before a box appears. For the real ones a callback is registered first, then the
 * blocking call is made; the callback notes what it sees and clicks the default button, which lets
 * the call return. The widget functions and the framework have their own result constants, so each
 * answer is compared with its own set.
 */
#include "platform/db/value.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/messagebox.h"
#include "ui/widgets/uienv.h"

#include "uitest.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace msg = vo::fw::msg;
using vo::ui::MsgButtons;
using vo::ui::MsgIcon;

// What a real message box showed, answered with Enter (its default button).
struct SeenBox {
    // The defaults mean that nothing was seen; defaultButton stays NoButton when the box has no
    // default.
    QString title;
    QWidget* parent = nullptr;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Returns what the box showed and puts the result of show into answer.
SeenBox AnswerWithEnter(const std::function<int()>& show, int& answer)
{
    SeenBox seen;
    // Has to be registered before show is called, since show does not return until the box is
    // closed. Capturing by reference works because the callback runs inside that call.
    vo::test::OnNextModal([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        // The values are copied out now because the box need not exist once show has returned.
        seen.title = box->windowTitle();
        seen.parent = box->parentWidget();
        seen.icon = box->icon();
        if (QPushButton* button = box->defaultButton()) {
            seen.defaultButton = box->standardButton(button);
            // Clicking the default button is what Enter would do, and it ends the box with that
            // button's result.
            button->click();
        }
    });
    answer = show();
    return seen;
}

TEST(MessageBoxes, AQuestionThatWarnsFirstLeavesEnterOnNoOnBothRoads)
{
    QWidget owner;
    int answer = 0;
    // The widgets' road: its caption and window, No preselected.
    SeenBox seen = AnswerWithEnter(
        [&] {
            return vo::ui::VoMessageBox(&owner, QStringLiteral("删除？"), MsgIcon::Warning,
                                        MsgButtons::YesNoDefaultNo, QStringLiteral("黄牌警告："));
        },
        answer);
    EXPECT_EQ(seen.title, QStringLiteral("黄牌警告："));
    EXPECT_EQ(seen.parent, &owner);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(answer, vo::ui::MB_RESULT_NO);

    // The framework's road with the same flag.
    seen = AnswerWithEnter(
        [] { return vo::fw::ShowMessageBox(QStringLiteral("删除？"), msg::YesNo | msg::DefaultSecond); },
        answer);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(answer, msg::IdNo);
}

TEST(MessageBoxes, APlainQuestionLeavesEnterOnYes)
{
    int answer = 0;
    const SeenBox seen = AnswerWithEnter(
        [] {
            // No owner and no caption are given here, and Yes is the default because the plain
            // YesNo set does not ask for another.
            return vo::ui::VoMessageBox(nullptr, QStringLiteral("继续？"), MsgIcon::Question,
                                        MsgButtons::YesNo);
        },
        answer);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(answer, vo::ui::MB_RESULT_YES);
}

TEST(MessageBoxes, ADatabaseFailureShowsItsStatementAndOnRequestTheEngineWords)
{
    std::vector<std::pair<QString, int>> shown;
    // Takes the place of the box: each message is stored and answered with OK at once, so nothing
    // waits for a user.
    vo::fw::ScopedMessageHandler handler([&shown](const QString& text, int flags) {
        shown.emplace_back(text, flags);
        return msg::IdOk;
    });
    const vo::db::DbError error("no such table: VoBz", "Select * From VoBz");
    // Without the third argument the statement alone follows the error number; with true the
    // engine's text is added on a line of its own. The flags are the same both times.
    vo::ui::ShowDbError(nullptr, error);
    vo::ui::ShowDbError(nullptr, error, true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, QStringLiteral("错误1：Select * From VoBz"));
    EXPECT_EQ(shown[1].first, QStringLiteral("错误1：Select * From VoBz\nno such table: VoBz"));
    EXPECT_EQ(shown[0].second, msg::Ok | msg::IconError);
    EXPECT_EQ(shown[1].second, msg::Ok | msg::IconError);
}

} // namespace
