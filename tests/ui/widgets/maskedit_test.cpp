/*
 * Checks what a masked line edit lets in, whether text is typed, set, pasted, dropped or returned
 * by the calculator. Typed characters are judged one at a time, so a refused one is skipped and
 * the next still gets its chance. Pasted, dropped or set text is judged as a whole, and a failure
 * leaves the last accepted text in place. The paste test runs every route against the same cases
 * and also counts the bell.
 */
#include "ui/widgets/maskedit.h"

#include "uitest.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <functional>

#include <gtest/gtest.h>

namespace {

using vo::test::BellCounter;
using vo::test::PressKey;
using vo::test::ShowActive;

// Sends key code 0 with the character as its text, so the field sees the character and no special
// key. Each character is a separate event, and the text already accepted decides the fate of the
// next one.
void Type(CMaskEdit& edit, const QString& text)
{
    for (const QChar c : text)
        PressKey(&edit, 0, Qt::NoModifier, QString(c));
}

TEST(MaskEdit, NumberLimitsRefuseAFourthIntegerOrAThirdDecimalDigit)
{
    CMaskEdit edit;
    // Three integer digits and two decimals: in 1234 the 4 is dropped, and of .456 the point, 4
    // and 5 are taken while 6 is dropped.
    edit.SetMask(QStringLiteral("NUMBER"), 3, 2);
    Type(edit, QStringLiteral("1234"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    Type(edit, QStringLiteral(".456"));
    EXPECT_EQ(edit.text(), QStringLiteral("123.45"));
    Type(edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QStringLiteral("123.45"));

    // Selects the 2 of 123.45. The integer part is full, so the 9 is acceptable just because it
    // takes the place of a digit; the limit has to be applied to the resulting text, not to the
    // present one.
    edit.setSelection(1, 1);
    Type(edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("193.45")) << "a selected digit may be replaced";
    // The cursor stands behind the new 9, so that digit goes and 13.45 remains.
    PressKey(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("13.45")) << "control keys always pass";
}

TEST(MaskEdit, StoredTextsRefuseTheCharactersTheDatabaseCannotTake)
{
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("MDBSTRING"), 0, 0);
    // The mask name is turned into a general rule: a string with a list of refused characters,
    // which are the four typed below.
    EXPECT_EQ(edit.GetType(), QStringLiteral("STRING NOT |[]'"));
    Type(edit, QStringLiteral("现金|[]'日记账"));
    EXPECT_EQ(edit.text(), QStringLiteral("现金日记账"));
}

TEST(MaskEdit, APastedOrSetTextThatFailsRestoresThePreviousOne)
{
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("STRING DIGIT"), 0, 0);
    // The field is still empty, so the text to fall back on is empty as well; the valid 1 in a1 is
    // not kept.
    edit.setText(QStringLiteral("a1"));
    EXPECT_EQ(edit.text(), QString()) << "a first failing text gives way to the empty text";
    Type(edit, QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("3x"));
    // 3x is refused as a unit. Filtering by character would have left 123.
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("34"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("1234"));
    // The fallback text moves on with each accepted change, so a later failure would return to
    // 1234 and not to 12.
    EXPECT_EQ(edit.GetLastGoodText(), QStringLiteral("1234"));
}

// The paste item of the field's context menu, chosen.
void PasteFromTheContextMenu(CMaskEdit& edit)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, edit.rect().center(),
                            edit.mapToGlobal(edit.rect().center()));
    // The menu is opened without blocking, so the call returns while it is still up and it can be
    // found as the active popup.
    QApplication::sendEvent(&edit, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste"))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
}

// Every way of pasting into an amount field holding a selected figure: one
// that does not fit whole rings and leaves the figure as it was, also one
// that the field's length would have cut to a figure that fits.
TEST(MaskEdit, APasteThatDoesNotFitWholeIsRefusedAloudAndChangesNothing)
{
    CMaskEdit edit;
    edit.SetAmountMask();
    ShowActive(&edit);
    edit.setFocus();
    std::vector<std::pair<std::string, std::function<void()>>> ways;
    // Takes each key combination bound to Paste, so all of them run through the same cases. The
    // keys are captured by value because the loop variable is gone when the function is called.
    for (const QKeyCombination keys : vo::test::KeysOf(QKeySequence::Paste))
        ways.emplace_back(QKeySequence(keys).toString().toStdString(),
                          [&edit, keys] { vo::test::PressShortcut(&edit, keys); });
    ASSERT_GE(ways.size(), 2U) << "Ctrl+V and Shift+Insert";
    ways.emplace_back("context menu", [&edit] { PasteFromTheContextMenu(edit); });
    // The frames' 粘贴 commands call the slot by its name.
    ways.emplace_back("command", [&edit] { QMetaObject::invokeMethod(&edit, "paste"); });
    struct Case {
        QString pasted;
        QString after;
    };
    // Thirteen integer digits and two decimals fit, with or without a minus sign. The first two
    // cases have fourteen. The third has three decimals and 18 characters; cut to 17, the length
    // of the longest accepted figure, it would read -1234567890123.45 and pass, so it must be
    // judged before any cut.
    const Case cases[] = {{"99999999999999.99", "300.5"},
                          {"12345678901234.56", "300.5"},
                          {"-1234567890123.456", "300.5"},
                          {"abc", "300.5"},
                          {"1\n2", "300.5"},
                          {"1234567890123.45", "1234567890123.45"},
                          {"-9999999999999.99", "-9999999999999.99"}};
    for (const auto& [way, paste] : ways) {
        for (const Case& c : cases) {
            // Every case starts from the same selected figure. A fitting paste replaces all of it,
            // and a refused one must not even delete the selection.
            edit.setText(QStringLiteral("300.5"));
            edit.selectAll();
            QApplication::clipboard()->setText(c.pasted);
            // Created after the field is prepared, so that it counts the rings of the paste alone.
            BellCounter bell;
            paste();
            EXPECT_EQ(edit.text(), c.after) << way << " " << c.pasted.toStdString();
            EXPECT_EQ(bell.rings, c.after == c.pasted ? 0 : 1) << way << " " << c.pasted.toStdString();
        }
    }

    // A drop goes in where it falls, here after the figure.
    for (const Case& c : {Case{"abc", "300.5"}, Case{"12", "300.5"}, Case{"1", "300.51"}}) {
        edit.setText(QStringLiteral("300.5"));
        QMimeData data;
        data.setText(c.pasted);
        // A point just inside the right edge lies beyond the short text, so the drop lands behind
        // the last digit: 1 makes 300.51, while 12 would make 300.512 with a third decimal.
        const QPoint end(edit.width() - 2, edit.height() / 2);
        // The drag has to enter and be accepted before a drop is sent, as in a real drag.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        BellCounter bell;
        QApplication::sendEvent(&edit, &drop);
        EXPECT_EQ(edit.text(), c.after) << "drop " << c.pasted.toStdString();
        EXPECT_EQ(bell.rings, c.after == QStringLiteral("300.5") ? 1 : 0)
            << "drop " << c.pasted.toStdString();
    }
}

TEST(MaskEdit, ClassCodesCanBeTypedLevelByLevel)
{
    CMaskEdit edit;
    edit.SetMask(QStringLiteral("CLASSNOSTRING"), 13, 25);
    Type(edit, QStringLiteral("1001-1"));
    EXPECT_EQ(edit.text(), QStringLiteral("1001-1"));
    edit.clear();
    // The 0 after the hyphen is refused, but the 1 behind it is then typed straight after the
    // hyphen, which gives 1001-1.
    Type(edit, QStringLiteral("1001-01"));
    EXPECT_EQ(edit.text(), QStringLiteral("1001-1")) << "a level after the first never begins with 0";
    // A code cannot begin with the hyphen, so the earlier text comes back.
    edit.setText(QStringLiteral("-1001"));
    EXPECT_EQ(edit.text(), QStringLiteral("1001-1"));
}

TEST(MaskEdit, TheByteLimitCountsAChineseCharacterAsTwo)
{
    CMaskEdit edit;
    // 会计 takes 4 of the 5 bytes. 科 would need 6 and is refused, yet a one-byte 1 still fits, so a
    // refusal does not mean that the field is full.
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
    // The current value is still offered from a read-only field, which also proves that the hook
    // ran again; just the result is turned away.
    EXPECT_EQ(offered, QStringLiteral("99"));
    EXPECT_FALSE(bSendOffered);
    EXPECT_EQ(edit.text(), QStringLiteral("99"));
    // The hook holds references to this test's local variables, so the previous one must be back
    // before they go out of scope.
    vo::ui::SetCalculatorHook(previous);
}

} // namespace
