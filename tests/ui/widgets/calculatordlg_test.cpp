/*
 * Drives the calculator dialog through its expression box, buttons and handlers, and checks the
 * text left in m_strResult. That member holds either the number or the error message, so the
 * return value of OnCalculate or the dialog result is needed to tell them apart. The constructor's
 * flag decides whether a result can be sent back, which closes the dialog.
 */
#include "ui/widgets/calculatordlg.h"

#include "uitest.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using vo::test::PressKey;
using vo::test::ShowActive;

struct CalcCase {
    // Expression and expected text are UTF-8, as the error messages are Chinese; hence the
    // fromUtf8 calls in the test body.
    const char* expression;
    const char* shown;
    bool ok;
};

class CalculatorShows : public ::testing::TestWithParam<CalcCase> {};

TEST_P(CalculatorShows, TheNumberOrTheErrorText)
{
    const CalcCase& c = GetParam();
    CCalculatorDlg dlg(false, QString::fromUtf8(c.expression));
    ShowActive(&dlg);
    EXPECT_EQ(dlg.OnCalculate(), c.ok);
    EXPECT_EQ(dlg.m_strResult, QString::fromUtf8(c.shown));
    EXPECT_TRUE(dlg.isVisible()) << "errors are shown in the dialog, which stays open";
}

// 10/3*3 gives 9.999999 because the quotient counts as 3.333333 when it is multiplied. A zero
// result is the empty text and still a success, unlike the error texts.
INSTANTIATE_TEST_SUITE_P(Expressions, CalculatorShows,
                         ::testing::Values(CalcCase{"1+2*3", "7", true}, CalcCase{"1/3", "0.333333", true},
                                           CalcCase{"2^10", "1024", true},
                                           CalcCase{"10/3*3", "9.999999", true}, CalcCase{"5-5", "", true},
                                           CalcCase{"1/0", "除数为零！", false},
                                           CalcCase{"\"abc\"", "数据类型不匹配！", false},
                                           CalcCase{"#a", "变量名出错！", false},
                                           CalcCase{"nosuch(1)", "函数名出错！", false}));

TEST(CalculatorDlg, WithoutSendingTheSendButtonIsOffAndEnterCalculates)
{
    CCalculatorDlg dlg(false, QStringLiteral("2*21"));
    ShowActive(&dlg);
    EXPECT_FALSE(dlg.SendButton()->isEnabled());
    dlg.ExpressionBox()->setFocus();
    // Return must be taken as the command to calculate; the plain text box would otherwise insert
    // a line break into the expression.
    PressKey(dlg.ExpressionBox(), Qt::Key_Return);
    EXPECT_EQ(dlg.m_strResult, QStringLiteral("42"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ExpressionBox()->toPlainText(), QStringLiteral("2*21")) << "Enter adds no line";
}

TEST(CalculatorDlg, SendingClosesOnlyAfterASuccessfulCalculation)
{
    CCalculatorDlg dlg(true, QStringLiteral("1/0"));
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.SendButton()->isEnabled());
    dlg.ExpressionBox()->setFocus();
    PressKey(dlg.ExpressionBox(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_strResult, QStringLiteral("除数为零！"));

    // The same dialog goes on after the error, so the click has to calculate the new text first;
    // the old message would otherwise still be in m_strResult.
    dlg.ExpressionBox()->setPlainText(QStringLiteral("5-5"));
    dlg.SendButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // A caller that finds Accepted with an empty text has received zero, not a missing result.
    EXPECT_TRUE(dlg.m_strResult.isEmpty()) << "a zero is handed back as the empty text";
}

TEST(CalculatorDlg, ClearEmptiesExpressionAndResult)
{
    CCalculatorDlg dlg(false, QStringLiteral("1+1"));
    ShowActive(&dlg);
    dlg.OnCalculate();
    // Member and box are checked separately, because clearing one alone would leave the old
    // expression in the other.
    dlg.OnClear();
    EXPECT_TRUE(dlg.m_strExpression.isEmpty());
    EXPECT_TRUE(dlg.m_strResult.isEmpty());
    EXPECT_TRUE(dlg.ExpressionBox()->toPlainText().isEmpty());
}

} // namespace
