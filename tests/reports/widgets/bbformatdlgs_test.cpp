/*
 * Drives the report format dialogs without a user: a test builds a dialog from the state of a
 * selection, changes it through its methods or its controls, confirms it and reads the result. Two
 * things are checked throughout: what the selection doesn't share stays untouched unless something
 * is chosen, and bad input is refused with a message while the dialog stays usable. The dialogs
 * are never run modally, so a test can correct a refused entry and confirm the same dialog again.
 */
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "reports/widgets/bbformatdlgs.h"
#include "tests/reports/report_fixture.h"
#include "ui/widgets/updownedit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class ReportFormatDialogs : public ::testing::Test {
protected:
    void SetUp() override { fw = std::make_unique<vo::fw::Application>(); }
    void TearDown() override { fw.reset(); }
    // Clicks the first button that carries either label and stops there. If no button matches,
    // nothing happens, and only the checks after the call would show it.
    static void Confirm(CVoDlg& dlg)
    {
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&S.确认") || b->text() == QStringLiteral("确认"))
                return b->click();
    }
    std::unique_ptr<vo::fw::Application> fw;
    std::vector<std::string> messages;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
};

TEST_F(ReportFormatDialogs, LinesKeepWhatDiffersUnlessAStyleIsChosen)
{
    CBbBorderState state;
    state.sameStyles[1] = false; // the top edge differs
    state.styles[0] = 2;
    CBbLineDlg dlg(state);
    dlg.show();
    // The top border is current at start and shows "保持原状".
    EXPECT_TRUE(dlg.DlgItem<QRadioButton>(1025)->isChecked());
    // Targets and edges are numbered differently: target 1, the bottom, comes back as edge 3,
    // while the top is the target current at the start but edge 1.
    dlg.SelectTarget(1); // bottom
    dlg.ChooseStyle(2);
    dlg.SelectTarget(4); // inner lines
    // Style 0 is a real choice, so the value alone can't tell "chosen" from "untouched";
    // `setInnerStyle` carries that.
    dlg.ChooseStyle(0);
    dlg.ChooseBackground(true, 255);
    Confirm(dlg);
    const CBbBorderChange c = dlg.Change();
    EXPECT_FALSE(c.setStyles[1]); // top kept
    EXPECT_TRUE(c.setStyles[3]);
    EXPECT_EQ(c.styles[3], 2);
    // Edge 0 had the common style 2, but nothing was chosen for it, so it isn't set.
    EXPECT_FALSE(c.setStyles[0]);
    EXPECT_TRUE(c.setInnerStyle);
    EXPECT_EQ(c.innerStyle, 0);
    EXPECT_TRUE(c.setBackground);
    EXPECT_EQ(c.background, 255);
}

TEST_F(ReportFormatDialogs, AlignmentForbidsSpansOverSeveralAreas)
{
    CBbAlignmentState state;
    state.horizontal = 2;
    state.sameVertical = false;
    state.severalAreas = true;
    CBbCellLayoutDlg dlg(state);
    // The common horizontal value 2 checks button 1102. Nothing is clicked, yet confirming still
    // sets the horizontal alignment to 2, because the cells agree on it.
    EXPECT_TRUE(dlg.DlgItem<QRadioButton>(1102)->isChecked());
    EXPECT_FALSE(dlg.DlgItem<QRadioButton>(1104)->isEnabled());
    EXPECT_FALSE(dlg.DlgItem<QRadioButton>(1114)->isEnabled());
    Confirm(dlg);
    EXPECT_TRUE(dlg.setHorizontal);
    EXPECT_EQ(dlg.horizontal, 2);
    EXPECT_FALSE(dlg.setVertical); // not common and nothing chosen
}

TEST_F(ReportFormatDialogs, NumberFormatStepsAndTheTextType)
{
    CBbNumFormatDlg dlg(2, 2, true);
    // The first argument picks the least (true) or the most (false) number of places, the second
    // steps up. From 2 and 2 the least can't go to 3 until the most has, which leads to 3 and 3.
    EXPECT_FALSE(dlg.Step(true, true)); // least above most
    EXPECT_TRUE(dlg.Step(false, true));
    EXPECT_TRUE(dlg.Step(true, true));
    Confirm(dlg);
    EXPECT_EQ(dlg.GetRange(), std::pair(3, 3));
    CBbNumFormatDlg text(2, 2, true);
    text.SetText(true);
    Confirm(text);
    // Text is reported as the pair -1 and 0, in the same result as the number of places.
    EXPECT_EQ(text.GetRange(), std::pair(-1, 0));
    CBbNumFormatDlg kept(1, 4, false); // differs: kept, the given pair comes back
    Confirm(kept);
    EXPECT_EQ(kept.GetRange(), std::pair(1, 4));
}

TEST_F(ReportFormatDialogs, RowsAndSizesRefuseWithTheirMessages)
{
    CRowColOpDlg insert(true, 0, 0, 0, 0);
    // The up-down stops at 900 rows; a typed number beyond is refused on confirmation.
    insert.DlgItem<QLineEdit>(1029)->setText("900");
    // Stepping up from 900 must leave the field at 900. Typing gets past that limit, so 901 is
    // caught only on confirmation, and the dialog isn't accepted.
    insert.DlgItem<CUpDownEdit>(1030)->Step(1);
    EXPECT_EQ(insert.DlgItem<QLineEdit>(1029)->text(), QStringLiteral("900"));
    insert.DlgItem<QLineEdit>(1029)->setText("901");
    Confirm(insert);
    EXPECT_EQ(messages.back(), "企图增加的行数太多！");
    EXPECT_NE(insert.result(), QDialog::Accepted);

    const CVobbData s = vo::test::BlankSheet(4, 3);
    // Sizes are held in tenths of a millimetre and shown in millimetres, so height 60 reads 6.0.
    // The limit lies at 2000: 200.1 would be 2001 and is refused, 200.0 is accepted. The untouched
    // width comes back as 200.
    CBbRowColSizeDlg sizes(s, {0, 0, 2, 3}, {200, 60}, {true, true});
    EXPECT_EQ(sizes.DlgItem<QLineEdit>(1009)->text(), QStringLiteral("6.0"));
    sizes.DlgItem<QLineEdit>(1009)->setText("200.1");
    Confirm(sizes);
    EXPECT_EQ(messages.back(), "行高不合理！");
    sizes.DlgItem<QLineEdit>(1009)->setText("200.0");
    Confirm(sizes);
    EXPECT_EQ(sizes.result(), QDialog::Accepted);
    EXPECT_EQ(sizes.choice.height, 2000);
    EXPECT_EQ(sizes.choice.width, 200);
}

TEST_F(ReportFormatDialogs, PageSetupShowsA4InMillimetresAndCentimetres)
{
    const CVobbData s = vo::test::BlankSheet(10, 6);
    // The sheet's size is given in tenths of a millimetre: 6 columns of 300 make 18.0 cm and 10
    // rows of 60 make 6.0 cm. With margins of 4.0 and 4.5 cm the labels read 22.0 and 10.5.
    CBbPageSetupDlg dlg(PageSetupOf(s), 6 * 300, 10 * 60);
    EXPECT_EQ(dlg.DlgItem<QLabel>(1048)->text(), QStringLiteral("表宽+左右边距=22.0(厘米)"));
    EXPECT_EQ(dlg.DlgItem<QLabel>(1049)->text(), QStringLiteral("表长+上下边距=10.5(厘米)"));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1005)->text(), QStringLiteral("210.00"));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1007)->text(), QStringLiteral("297.00"));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1008)->text(), QStringLiteral("25.00"));
    EXPECT_EQ(dlg.DlgItem<QComboBox>(1190)->currentText(), QStringLiteral("100％"));
    // Only the display changes unit; the paper is still 2100 by 2970 in the result below.
    dlg.SetMillimetres(false);
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1005)->text(), QStringLiteral("21.00"));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1007)->text(), QStringLiteral("29.70"));
    // Breaks on neighbouring rows are refused.
    dlg.DlgItem<QListWidget>(1032)->item(4)->setSelected(true);
    dlg.DlgItem<QListWidget>(1032)->item(5)->setSelected(true);
    Confirm(dlg);
    EXPECT_EQ(messages.back(), "行分页线不能连续！");
    // The selection survives the refusal, so taking away item 5 is enough, and item 4 comes back
    // as row break 4.
    dlg.DlgItem<QListWidget>(1032)->item(5)->setSelected(false);
    Confirm(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.setup.paper, (BbSize{2100, 2970}));
    EXPECT_EQ(dlg.setup.rowBreaks, std::vector<std::int32_t>{4});
}

} // namespace
