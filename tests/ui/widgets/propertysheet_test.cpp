/*
 * Checks the property sheet, as tabs and as a wizard, and the number edit with up and down
 * buttons. The sheet asks its pages before it moves or closes, so the tests use a page whose
 * answers they can set and whose calls they can count. The number edit is tested for how its
 * buttons and its typed text treat the range differently, and for staying silent when it is
 * deleted with the focus.
 */
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/propertysheet.h"
#include "ui/widgets/updownedit.h"

#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A page that counts what the sheet tells it and may refuse to be left.
class CountingPage : public CVoPropertyPage {
public:
    explicit CountingPage(const QString& caption) : CVoPropertyPage(900, caption) {}
    bool OnSetActive() override
    {
        ++activations;
        return true;
    }
    bool OnKillActive() override
    {
        ++leaves;
        return mayLeave;
    }
    // In the wizard test 0 lets the sheet go on to the next page and -1 keeps it where it is.
    int OnWizardNext() override { return nextResult; }
    // Refuses the first time (1 > 1 is false) and agrees from the second on.
    bool OnWizardFinish() override { return ++finishes > 1; }
    int inits = 0, activations = 0, leaves = 0, finishes = 0, nextResult = 0;
    bool mayLeave = true;

protected:
    bool OnInitDialog() override
    {
        ++inits;
        return true;
    }
};

} // namespace

TEST(PropertySheet, APageIsSetUpOnceAndMayRefuseToBeLeft)
{
    CVoPropertySheet sheet("属性");
    auto* first = new CountingPage("甲");
    auto* second = new CountingPage("乙");
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.show();
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(second->inits, 0); // not shown yet
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);

    first->mayLeave = false;
    tabs->setCurrentIndex(1);
    // QTabWidget has no veto of its own, so the sheet has to bring the tab back; both indexes are
    // checked to catch the two drifting apart.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    first->mayLeave = true;
    tabs->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(second->inits, 1);
    // One activation from the tab change and one from SetActivePage(1). The refused change must
    // not have counted, and coming back must not set the page up again.
    EXPECT_EQ(second->activations, 2);

    // OK leaves the shown page first; a refusal keeps the sheet.
    second->mayLeave = false;
    sheet.GetButton(CVoPropertySheet::IdOk)->click();
    EXPECT_TRUE(sheet.isVisible());
    second->mayLeave = true;
    sheet.GetButton(CVoPropertySheet::IdOk)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(PropertySheet, AWizardStepsThroughItsPagesAndFinishesWhenThePageAgrees)
{
    CVoPropertySheet sheet("向导");
    auto* first = new CountingPage("一");
    auto* last = new CountingPage("二");
    sheet.AddPage(first);
    sheet.AddPage(last);
    sheet.SetWizardMode();
    sheet.show();
    EXPECT_FALSE(sheet.GetButton(CVoPropertySheet::IdOk)->isVisible());
    sheet.SetWizardButtons(CVoPropertySheet::PSWIZB_NEXT);
    EXPECT_FALSE(sheet.GetButton(CVoPropertySheet::IdBack)->isEnabled());

    first->nextResult = -1;
    sheet.GetButton(CVoPropertySheet::IdNext)->click();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    first->nextResult = 0;
    sheet.GetButton(CVoPropertySheet::IdNext)->click();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);

    sheet.SetWizardButtons(CVoPropertySheet::PSWIZB_BACK | CVoPropertySheet::PSWIZB_FINISH);
    // Next is hidden when Finish is offered without it, while Back, left out of the mask above,
    // was only disabled.
    EXPECT_FALSE(sheet.GetButton(CVoPropertySheet::IdNext)->isVisible());
    sheet.GetButton(CVoPropertySheet::IdFinish)->click();
    EXPECT_TRUE(sheet.isVisible()); // the page said no once
    sheet.GetButton(CVoPropertySheet::IdFinish)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(UpDownEdit, TheButtonsStayInTheRangeWhileTheEditTakesAnyNumber)
{
    CUpDownEdit edit;
    edit.SetRange(1, 3);
    edit.SetPos(3);
    edit.Step(1);
    EXPECT_EQ(edit.Number(), 3);
    edit.Edit()->setText("7");
    int value = 0;
    ASSERT_TRUE(edit.GetNumber(value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(edit.InRange(value));
    // Stepping from a typed 7 would give 6, still above the range, so the result is pulled down to
    // 3.
    edit.Step(-1);
    EXPECT_EQ(edit.Number(), 3);
    edit.Edit()->setText("");
    EXPECT_FALSE(edit.GetNumber(value));
    // With this range, Number() of an empty edit falls outside 1 to 3, so InRange refuses it as
    // well.
    EXPECT_FALSE(edit.InRange(edit.Number()));
    edit.Step(1);
    EXPECT_EQ(edit.Number(), 2); // from the bottom of the range
}

TEST(UpDownEdit, GoingAwayWithTheFocusFinishesNoEdit)
{
    auto window = std::make_unique<QWidget>();
    auto* edit = new CUpDownEdit(window.get());
    int finished = 0;
    QObject::connect(edit, &CUpDownEdit::editingFinished, [&finished] { ++finished; });
    vo::test::ShowActive(window.get());
    edit->Edit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->Edit()->hasFocus());
    // Typing leaves an edit unfinished, which QLineEdit would normally report when it loses the
    // focus.
    vo::test::PressKey(edit->Edit(), Qt::Key_5, Qt::NoModifier, "5");
    // Deleting the child first is fine for the window: a QObject removes itself from its parent,
    // so it is not deleted twice.
    delete edit; // as a dialog deletes its controls
    EXPECT_EQ(finished, 0);
}
