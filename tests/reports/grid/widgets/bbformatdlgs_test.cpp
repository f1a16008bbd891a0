/*
 * Drives the report format dialogs through their own controls, found by numeric id, and compares
 * the values each dialog holds after confirmation. A test usually builds a dialog from a state,
 * sets fields or steps arrows, then clicks the confirm button and reads the outcome. Refusals
 * arrive as message texts, which the fixture records and answers with OK, so no box waits for a
 * user. Several tests reuse one dialog after a refusal, so their later steps depend on what the
 * earlier ones left in the fields.
 */
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "reports/grid/widgets/bbformatdlgs.h"
#include "tests/reports/report_fixture.h"
#include "ui/widgets/updownedit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The handler's lambda writes into messages through this, so it is declared after that vector and
// destroyed before it. It is in place for the whole life of the fixture, while the application
// exists only between SetUp and TearDown.
class ReportFormatDialogs : public ::testing::Test {
protected:
    void SetUp() override { fw = std::make_unique<vo::fw::Application>(); }
    void TearDown() override { fw.reset(); }
    static void Confirm(CVoDlg& dlg)
    {
        // Two labels are accepted because the confirm button's text differs between dialogs. The
        // first match is clicked and ends the search. Without a match nothing happens, and the
        // test fails later on the result it expects.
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
    // Target numbers are not the indexes of the styles array: target 1 comes back as styles[3],
    // while the top edge is index 1. Target 4 has no index and comes back as innerStyle.
    dlg.SelectTarget(1); // bottom
    dlg.ChooseStyle(2);
    dlg.SelectTarget(4); // inner lines
    dlg.ChooseStyle(0);
    dlg.ChooseBackground(true, 255);
    Confirm(dlg);
    const CBbBorderChange c = dlg.Change();
    EXPECT_FALSE(c.setStyles[1]); // top kept
    EXPECT_TRUE(c.setStyles[3]);
    EXPECT_EQ(c.styles[3], 2);
    // Edge 0 came in with the common style 2, but its target was never selected, so it must not be
    // reported as a change.
    EXPECT_FALSE(c.setStyles[0]);
    // Style 0 is a real choice, so only the flag tells it apart from lines left alone.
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
    // The state's horizontal value 2 checks radio 1102. With several areas selected, both span
    // choices, 1104 and 1114, are disabled.
    EXPECT_TRUE(dlg.DlgItem<QRadioButton>(1102)->isChecked());
    EXPECT_FALSE(dlg.DlgItem<QRadioButton>(1104)->isEnabled());
    EXPECT_FALSE(dlg.DlgItem<QRadioButton>(1114)->isEnabled());
    Confirm(dlg);
    // A value common to the selection is handed back as set even though nobody touched it. The
    // vertical one was not common, so it stays unset.
    EXPECT_TRUE(dlg.setHorizontal);
    EXPECT_EQ(dlg.horizontal, 2);
    EXPECT_FALSE(dlg.setVertical); // not common and nothing chosen
}

TEST_F(ReportFormatDialogs, NumberFormatStepsAndTheTextType)
{
    CBbNumFormatDlg dlg(2, 2, true);
    // The first argument picks the least (true) or the most (false) number, the second steps up.
    // From 2..2 the least cannot become 3 until the most has, so the same step succeeds two lines
    // below and the range ends as 3..3.
    EXPECT_FALSE(dlg.Step(true, true)); // least above most
    EXPECT_TRUE(dlg.Step(false, true));
    EXPECT_TRUE(dlg.Step(true, true));
    Confirm(dlg);
    EXPECT_EQ(dlg.GetRange(), std::pair(3, 3));
    CBbNumFormatDlg text(2, 2, true);
    text.SetText(true);
    Confirm(text);
    // The text type has no range of its own and is reported as the pair -1, 0, whatever numbers
    // the dialog began with.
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
    insert.DlgItem<CUpDownEdit>(1030)->Step(1);
    EXPECT_EQ(insert.DlgItem<QLineEdit>(1029)->text(), QStringLiteral("900"));
    // The start column steps by letters and beeps past the last column.
    CRowColOpDlg remove(false, 5, 3, 1, 1);
    // The column index 1 given to the dialog shows as B. In a sheet of 3 columns one step reaches
    // C, and the next is refused with the text unchanged.
    EXPECT_EQ(remove.DlgItem<QLineEdit>(1027)->text(), QStringLiteral("B"));
    EXPECT_TRUE(remove.DlgItem<CUpDownEdit>(1028)->Step(1));
    EXPECT_FALSE(remove.DlgItem<CUpDownEdit>(1028)->Step(1));
    EXPECT_EQ(remove.DlgItem<QLineEdit>(1027)->text(), QStringLiteral("C"));
    // Typing goes around the limit of the up-down, so the confirmation has to check the number
    // again. The dialog is then not accepted.
    insert.DlgItem<QLineEdit>(1029)->setText("901");
    Confirm(insert);
    EXPECT_EQ(messages.back(), "企图增加的行数太多！");
    EXPECT_NE(insert.result(), QDialog::Accepted);

    const CVobbData s = vo::test::BlankSheet(4, 3);
    // The pair is width then height in tenths of a millimetre, so the height 60 shows as 6.0.
    CBbRowColSizeDlg sizes(s, {0, 0, 2, 3}, {200, 60}, {true, true});
    EXPECT_EQ(sizes.DlgItem<QLineEdit>(1009)->text(), QStringLiteral("6.0"));
    sizes.DlgItem<QLineEdit>(1009)->setText("200.1");
    Confirm(sizes);
    EXPECT_EQ(messages.back(), "行高不合理！");
    // The refused dialog is still usable, so the same one is corrected and confirmed again. The
    // limit itself is allowed: 200.0 millimetres come back as 2000 tenths, and the untouched width
    // stays 200.
    sizes.DlgItem<QLineEdit>(1009)->setText("200.0");
    Confirm(sizes);
    EXPECT_EQ(sizes.result(), QDialog::Accepted);
    EXPECT_EQ(sizes.choice.height, 2000);
    EXPECT_EQ(sizes.choice.width, 200);
}

TEST_F(ReportFormatDialogs, PageSetupShowsA4InMillimetresAndCentimetres)
{
    const CVobbData s = vo::test::BlankSheet(10, 6);
    CBbPageSetupDlg dlg(PageSetupOf(s), 6 * 300, 10 * 60);
    // The sheet is 6 * 300 = 1800 tenths wide, or 18.0 centimetres; the margins of 20 millimetres
    // on either side make 22.0. Downwards it is 6.0 centimetres plus 2.5 and 2.0, which gives
    // 10.5.
    EXPECT_EQ(dlg.DlgItem<QLabel>(1048)->text(), QStringLiteral("表宽+左右边距=22.0(厘米)"));
    EXPECT_EQ(dlg.DlgItem<QLabel>(1049)->text(), QStringLiteral("表长+上下边距=10.5(厘米)"));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1005)->text(), QStringLiteral("210.00"));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1007)->text(), QStringLiteral("297.00"));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1008)->text(), QStringLiteral("25.00"));
    EXPECT_EQ(dlg.DlgItem<QComboBox>(1190)->currentText(), QStringLiteral("100％"));
    dlg.SetMillimetres(false);
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1005)->text(), QStringLiteral("21.00"));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1007)->text(), QStringLiteral("29.70"));
    // Breaks on neighbouring rows are refused.
    dlg.DlgItem<QListWidget>(1032)->item(4)->setSelected(true);
    dlg.DlgItem<QListWidget>(1032)->item(5)->setSelected(true);
    Confirm(dlg);
    EXPECT_EQ(messages.back(), "行分页线不能连续！");
    // Clearing one of the two neighbours is enough, since the refused confirmation left the other
    // selection in place.
    dlg.DlgItem<QListWidget>(1032)->item(5)->setSelected(false);
    Confirm(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The paper comes back in tenths of a millimetre although the fields show centimetres at this
    // point.
    EXPECT_EQ(dlg.setup.paper, (BbSize{2100, 2970}));
    EXPECT_EQ(dlg.setup.rowBreaks, std::vector<std::int32_t>{4});
}

TEST_F(ReportFormatDialogs, SizeUpDownsStepWithinTheSheetAndBeepAtTheLimits)
{
    const CVobbData s = vo::test::BlankSheet(4, 3);
    CBbRowColSizeDlg dlg(s, {0, 1, 2, 3}, {200, 60}, {true, true});
    QLineEdit* height = dlg.DlgItem<QLineEdit>(1009);
    // Sizes step by 0.1 millimetre, above 0 and up to 200.
    const struct {
        const char* shown;
        int delta;
        bool stepped;
        const char* after;
    } steps[] = {{"199.9", 1, true, "200.0"}, {"200.0", 1, false, "200.0"}, {"0.2", -1, true, "0.1"},
                 {"0.1", -1, false, "0.1"},   {"6.0", 1, true, "6.1"}};
    // The arrows stop at 0.1 and at 200.0, and a refused step must leave the text as it was.
    for (const auto& c : steps) {
        height->setText(QString::fromUtf8(c.shown));
        EXPECT_EQ(dlg.DlgItem<CUpDownEdit>(1010)->Step(c.delta), c.stepped) << c.shown;
        EXPECT_EQ(height->text(), QString::fromUtf8(c.after)) << c.shown;
    }
    // Rows by number and columns by letters stay inside the sheet.
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1024)->text(), QStringLiteral("A"));
    EXPECT_TRUE(dlg.DlgItem<CUpDownEdit>(1025)->Step(1));
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1024)->text(), QStringLiteral("B"));
    EXPECT_FALSE(dlg.DlgItem<CUpDownEdit>(1028)->Step(1)); // end column C is the last
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1027)->text(), QStringLiteral("C"));
    EXPECT_FALSE(dlg.DlgItem<CUpDownEdit>(1008)->Step(1)); // end row 4 is the last
    EXPECT_EQ(dlg.DlgItem<QLineEdit>(1007)->text(), QStringLiteral("4"));
    // The range starts at row index 1, shown as row 2, so one step down is possible before row 1
    // stops it.
    EXPECT_TRUE(dlg.DlgItem<CUpDownEdit>(1005)->Step(-1));
    EXPECT_FALSE(dlg.DlgItem<CUpDownEdit>(1005)->Step(-1)); // start row 1
    // Leaving a field beeps when its value is out of place.
    const struct {
        int id;
        const char* text;
        bool fine;
    } leaves[] = {{1009, "200.0", true}, {1009, "200.1", false}, {1009, "-0.5", false}, {1032, "0", true},
                  {1004, "4", true},     {1004, "5", false},     {1007, "0", false},   {1024, "c", true},
                  {1027, "D", false}};
    // A typed size may be 0, unlike one reached by the arrows, but not negative. Column letters
    // are accepted in lower case. Row 5 and column D lie outside a sheet of 4 rows and 3 columns.
    for (const auto& c : leaves) {
        dlg.DlgItem<QLineEdit>(c.id)->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(dlg.LeaveField(c.id), c.fine) << c.id << " " << c.text;
    }
    // A kept part disables its fields with their arrows.
    CBbRowColSizeDlg kept(s, {0, 1, 2, 3}, {200, 60}, {true, false});
    // The two flags go with width and height in that order, so a false second flag disables only
    // the height's arrows.
    EXPECT_FALSE(kept.DlgItem<CUpDownEdit>(1010)->isEnabled());
    EXPECT_TRUE(kept.DlgItem<CUpDownEdit>(1033)->isEnabled());
}

TEST_F(ReportFormatDialogs, PageSetupUpDownsKeepThePaperWiderThanItsMargins)
{
    const CVobbData s = vo::test::BlankSheet(10, 6);
    CBbPageSetupDlg dlg(PageSetupOf(s), 6 * 300, 10 * 60);
    auto text = [&](int id) { return dlg.DlgItem<QLineEdit>(id)->text().toStdString(); };
    auto set = [&](int id, const char* t) { dlg.DlgItem<QLineEdit>(id)->setText(QString::fromUtf8(t)); };
    // Width 1005, length 1007, top 1008, bottom 1009, left 1010, right 1011.
    const struct {
        int field, id;
        const char* shown;
        int delta;
        bool stepped;
        const char* after;
    } steps[] = {
        {0, 1005, "210.00", 1, true, "210.10"},    {0, 1005, "9999.00", 1, false, "9999.00"},
        {0, 1005, "40.20", -1, true, "40.10"},     {0, 1005, "40.10", -1, false, "40.10"}, // 20 + 20
        {4, 1010, "20.00", 1, false, "20.00"},     {4, 1010, "20.00", -1, true, "19.90"},
        {4, 1010, "0.00", -1, false, "0.00"},      {1, 1007, "45.20", -1, true, "45.10"},
        {1, 1007, "45.10", -1, false, "45.10"},    {2, 1008, "25.00", 1, false, "25.00"}, // 25 + 20
        {3, 1009, "20.00", -1, true, "19.90"},     {1, 1007, ".", 1, false, "."},
    };
    // The rows build on each other, because each leaves its field changed. The width ends at
    // 40.10, and that is why the left margin cannot rise from 20.00: 20.10 + 20.00 would equal the
    // paper. In the same way the length left at 45.10 stops the top margin at 25.00. Text that is
    // no number is refused and kept.
    for (const auto& c : steps) {
        set(c.id, c.shown);
        EXPECT_EQ(dlg.StepLength(c.field, c.delta), c.stepped) << c.id << " " << c.shown;
        EXPECT_EQ(text(c.id), c.after) << c.id << " " << c.shown;
    }
    // In centimetres a step is a millimetre, and a margin step recomputes its label.
    set(1005, "210.00");
    set(1007, "297.00");
    set(1008, "25.00");
    set(1009, "20.00");
    set(1010, "20.00");
    // The fields the table changed were put back first, since the sums below start from the A4
    // width and margins of 20.
    dlg.SetMillimetres(false);
    EXPECT_TRUE(dlg.DlgItem<CUpDownEdit>(1014)->Step(1));
    EXPECT_EQ(text(1010), "2.10");
    EXPECT_EQ(dlg.DlgItem<QLabel>(1048)->text(), QStringLiteral("表宽+左右边距=22.1(厘米)"));
    // Leaving a field beeps when the paper no longer takes the margins of its direction.
    set(1011, "20.00");
    // The left margin is now 2.10, so 20.00 on the right makes 22.10 against a paper width of
    // 21.00. With 3.00 the margins take 5.10, which fits, but a width of 4.00 then no longer does.
    EXPECT_FALSE(dlg.LeaveLength(5));
    set(1011, "3.00");
    EXPECT_TRUE(dlg.LeaveLength(5));
    EXPECT_EQ(dlg.DlgItem<QLabel>(1048)->text(), QStringLiteral("表宽+左右边距=23.1(厘米)"));
    set(1005, "4.00");
    EXPECT_FALSE(dlg.LeaveLength(0));
    // Fixed counts: together at most the sheet's rows (columns), each not below 0.
    const struct {
        int field;
        const char *value, *other;
        int delta;
        bool stepped;
    } fixed[] = {{0, "8", "1", 1, true}, {0, "9", "1", 1, false}, {1, "1", "2", -1, true},
                 {1, "0", "2", -1, false}, {2, "5", "1", 1, false}, {3, "4", "1", 1, true}};
    const int fixedIds[4] = {1017, 1018, 1019, 1020};
    // Fields 0 and 1 share the 10 rows, 2 and 3 the 6 columns, and the exclusive or with 1 finds
    // the partner. So 8 + 1 may grow to 10 in all, while 9 + 1 and 5 + 1 are already full.
    for (const auto& c : fixed) {
        set(fixedIds[c.field], c.value);
        set(fixedIds[c.field ^ 1], c.other);
        EXPECT_EQ(dlg.DlgItem<CUpDownEdit>(1021 + c.field)->Step(c.delta), c.stepped) << c.field << " " << c.value;
    }
}

TEST_F(ReportFormatDialogs, PageSetupCtrlArrowTogglesTheBreakAtTheCaret)
{
    const CVobbData s = vo::test::BlankSheet(10, 6);
    CBbPageSetupDlg dlg(PageSetupOf(s), 6 * 300, 10 * 60);
    auto* columns = dlg.DlgItem<QListWidget>(1033);
    auto* rows = dlg.DlgItem<QListWidget>(1032);
    auto key = [](QWidget* w, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, modifiers);
        QApplication::sendEvent(w, &press);
    };
    QFocusEvent focus(QEvent::FocusIn);
    // The focus event is sent by hand because this dialog is never shown.
    QApplication::sendEvent(columns, &focus);
    // NoUpdate moves the caret without selecting, so both lists start with no break. The caret in
    // the row list is there to show that keys sent to the columns leave it alone.
    columns->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    rows->setCurrentRow(4, QItemSelectionModel::NoUpdate);
    key(columns, Qt::ControlModifier);
    EXPECT_TRUE(columns->item(2)->isSelected());
    EXPECT_EQ(columns->currentRow(), 2); // the caret stays
    key(columns, Qt::ControlModifier);
    EXPECT_FALSE(columns->item(2)->isSelected());
    // The third toggle sets the break on column 2 again, so that the plain arrow can be seen to
    // leave it behind and the confirmation has one break to return.
    key(columns, Qt::ControlModifier);
    key(columns, Qt::NoModifier); // a plain arrow only moves the caret
    EXPECT_EQ(columns->currentRow(), 3);
    EXPECT_FALSE(columns->item(3)->isSelected());
    EXPECT_FALSE(rows->item(4)->isSelected());
    Confirm(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.setup.columnBreaks, std::vector<std::int32_t>{2});
    EXPECT_TRUE(dlg.setup.rowBreaks.empty());
}

} // namespace
