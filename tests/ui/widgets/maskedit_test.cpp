#include "ui/widgets/maskedit.h"

#include "uitest.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace {

using vo::test::PressKey;
using vo::test::ShowActive;

void Type(CMaskEdit& edit, const QString& text)
{
    for (const QChar c : text)
        PressKey(&edit, 0, Qt::NoModifier, QString(c));
}

TEST(MaskEdit, NumberLimitsRefuseAFourthIntegerOrAThirdDecimalDigit)
{
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("NUMBER"), 3, 2);
    Type(edit, QStringLiteral("1234"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    Type(edit, QStringLiteral(".456"));
    EXPECT_EQ(edit.text(), QStringLiteral("123.45"));
    Type(edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QStringLiteral("123.45"));

    edit.setSelection(1, 1);
    Type(edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("193.45")) << "a selected digit may be replaced";
    PressKey(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("13.45")) << "control keys always pass";
}

TEST(MaskEdit, StoredTextsRefuseTheCharactersTheDatabaseCannotTake)
{
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("MDBSTRING"), 0, 0);
    EXPECT_EQ(edit.GetType(), QStringLiteral("STRING NOT |[]'"));
    Type(edit, QStringLiteral("现金|[]'日记账"));
    EXPECT_EQ(edit.text(), QStringLiteral("现金日记账"));
}

TEST(MaskEdit, APastedOrSetTextThatFailsRestoresThePreviousOne)
{
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("STRING DIGIT"), 0, 0);
    edit.setText(QStringLiteral("a1"));
    EXPECT_EQ(edit.text(), QString()) << "a first failing text gives way to the empty text";
    Type(edit, QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("3x"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("34"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("1234"));
    EXPECT_EQ(edit.GetLastGoodText(), QStringLiteral("1234"));
}

TEST(MaskEdit, ClassCodesCanBeTypedLevelByLevel)
{
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("CLASSNOSTRING"), 13, 25);
    Type(edit, QStringLiteral("1001-1"));
    EXPECT_EQ(edit.text(), QStringLiteral("1001-1"));
    edit.clear();
    Type(edit, QStringLiteral("1001-01"));
    EXPECT_EQ(edit.text(), QStringLiteral("1001-1")) << "a level after the first never begins with 0";
    edit.setText(QStringLiteral("-1001"));
    EXPECT_EQ(edit.text(), QStringLiteral("1001-1"));
}

TEST(MaskEdit, TheByteLimitCountsAChineseCharacterAsTwo)
{
    CMaskEdit edit;
    edit.LimitText(5);
    Type(edit, QStringLiteral("会计科"));
    EXPECT_EQ(edit.text(), QStringLiteral("会计"));
    Type(edit, QStringLiteral("1"));
    EXPECT_EQ(edit.text(), QStringLiteral("会计1"));
}

TEST(MaskEdit, F12OffersTheValueToTheCalculatorAndTakesBackOnlyWhereAllowed)
{
    QString offered;
    bool bSendOffered = false;
    // The calculator hands a result back even when nothing may be sent, so the
    // edit box has to refuse it itself.
    auto previous = vo::ui::SetCalculatorHook([&](bool bSend, const QString& expression, QString* pResult) {
        offered = expression;
        bSendOffered = bSend;
        *pResult = bSend ? QStringLiteral("99") : QStringLiteral("77");
        return true;
    });
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("NUMBER"), 9, 2);
    ShowActive(&edit);
    edit.setText(QStringLiteral("1234.5"));
    PressKey(&edit, Qt::Key_F12);
    EXPECT_EQ(offered, QStringLiteral("1234.5")) << "no group separators";
    EXPECT_TRUE(bSendOffered);
    EXPECT_EQ(edit.text(), QStringLiteral("99"));

    edit.setReadOnly(true);
    PressKey(&edit, Qt::Key_F12);
    EXPECT_EQ(offered, QStringLiteral("99"));
    EXPECT_FALSE(bSendOffered);
    EXPECT_EQ(edit.text(), QStringLiteral("99"));
    vo::ui::SetCalculatorHook(previous);
}

} // namespace
