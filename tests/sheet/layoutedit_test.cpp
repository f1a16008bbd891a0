/*
 * Tests the logic behind the dialogs for columns, column-head blocks and head and foot fields,
 * without opening a window. An editor is built on a layout and a position, hands out starting
 * values through Initial, checks changed ones in Validate and writes them into the layout in
 * Apply. A refusal carries a message and the number of the control concerned, and converts to
 * false when there is nothing to refuse. Static functions serve the lists: deleting, showing,
 * defaults and clipboard text. Where defaults or bounds come from the document, it is passed
 * beside the layout.
 */
#include "sheet/columnedit.h"
#include "sheet/headnoteedit.h"
#include "sheet/topwordedit.h"
#include "tests/sheet/layoutdoc.h"

#include <gtest/gtest.h>

using vo::db::Database;
using vo::test::LayoutDoc;
using vo::test::MakeColumn;
using vo::test::MakeField;

namespace {

// The order of the members matters: they are built from top to bottom, the year file needing the
// directory, the document the file and the layout the opened document, and they are destroyed in
// reverse.
struct LayoutEditTest : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = vo::test::LayoutDocYearFile(dir);
    LayoutDoc doc{db.get(), nullptr};
    // Opens the document first, which stores its default layout, and then takes a copy, so the
    // edits of a test do not reach doc.m_form.
    CFormStruct layout = [this] {
        doc.Open();
        return doc.m_form;
    }();

    std::vector<std::string> Captions() const
    {
        std::vector<std::string> names;
        for (const CFormulaItem& f : layout.m_formulas)
            names.push_back(CFormStruct::CaptionOf(f));
        return names;
    }
};

CColumnEdit::Values ValuesOf(const CColumnEdit& edit)
{
    return edit.Initial();
}

// A document that adds its default columns and fields to whatever list it is
// handed, as most documents of the books do.
class AppendingDoc : public LayoutDoc {
public:
    using LayoutDoc::LayoutDoc;
    // Adds to the list where LayoutDoc replaces it, so an editor that passes in a list already
    // filled gets every column twice.
    void DefaultColumns(CFormStruct& layout) override
    {
        for (const CFormulaItem& column : DefaultColumnRecords())
            layout.m_formulas.push_back(column);
        // Calls CVoDoc directly: LayoutDoc's own version would replace the list that was just
        // extended.
        CVoDoc::DefaultColumns(layout);
    }
    void DefaultHeadFoot(CFormStruct& layout) override
    {
        for (const CHeadNoteItem& field : DefaultFields())
            layout.m_headNotes.push_back(field);
    }
};

} // namespace

// ---- columns -------------------------------------------------------------

TEST(ColumnEdit, AColumnsRowShowsItsKindTypeAlignmentWidthsScaleAndTotal)
{
    // 1412 splits into display width 14 and edit width 12. In "22" the first digit is the total
    // across the row, the second the computed kind. The 2 and 3 are the least and most decimals.
    EXPECT_EQ(ColumnRowTexts(MakeColumn(100, 1412, 2, 3, "合计/NUMBER/MID/22/4/#c3+#c4"), 5),
              (std::vector<std::string>{"5", "合计", "#c3+#c4", "运算栏", "数值", "居中", "14", "12", "2",
                                        "3", "万倍", "√→"}));
    // An empty alignment shows as left, and "01" means no total and a formula column. Scale -6 is
    // shown as a millionth.
    EXPECT_EQ(ColumnRowTexts(MakeColumn(102, 2020, 0, 0, "摘要/STRING//01/-6/x"), 1),
              (std::vector<std::string>{"1", "摘要", "x", "公式栏", "文字", "居左", "20", "20", "0", "0",
                                        "百万分之一", ""}));
    EXPECT_EQ(ColumnRowTexts(MakeColumn(103, 1010, 0, 0, "金额/NUMBER/RIGHT/10/0/"), 3)[11], "√↓");
    // The scales run from -6 to 6, which makes thirteen labels; 7 lies outside and has an empty
    // one.
    EXPECT_EQ(ScaleLabels().size(), 13u);
    EXPECT_EQ(ScaleLabel(7), "");
}

TEST_F(LayoutEditTest, AColumnTheDocumentDecidesCannotBeTickedClearedOrDeleted)
{
    // State 1 keeps a column shown and 0 keeps it hidden; 2, which the document answers for
    // columns not listed here, leaves the choice to the user.
    doc.states = {{0, 1}, {1, 0}};
    CColumnEdit::ApplyListStates(doc, layout);
    EXPECT_EQ(layout.m_formulas[0].nType, 101);
    // Hiding takes 100 off the number, 102 becoming 2, so a hidden column still tells which data
    // column it is.
    EXPECT_EQ(layout.m_formulas[1].nType, 2);
    EXPECT_FALSE(CColumnEdit::SetShown(doc, layout, 0, false));
    EXPECT_FALSE(CColumnEdit::SetShown(doc, layout, 1, true));
    EXPECT_EQ(layout.m_formulas[1].nType, 2);
    // Columns the document leaves to the user, and the user's own.
    EXPECT_TRUE(CColumnEdit::SetShown(doc, layout, 3, false));
    EXPECT_EQ(layout.m_formulas[3].nType, 4);
    EXPECT_TRUE(CColumnEdit::SetShown(doc, layout, 4, false));
    // The user's own column has no number of its own, so it goes between 100 and 0.
    EXPECT_EQ(layout.m_formulas[4].nType, 0);
    EXPECT_TRUE(CColumnEdit::SetShown(doc, layout, 4, true));
    EXPECT_EQ(layout.m_formulas[4].nType, 100);

    EXPECT_FALSE(CColumnEdit::CanDelete(layout, 2));
    // Delete returns the row to select afterwards; a column of the document is refused and its row
    // stays selected.
    EXPECT_EQ(CColumnEdit::Delete(layout, 2), 2);
    EXPECT_EQ(layout.m_formulas.size(), 5u);
    ASSERT_TRUE(CColumnEdit::CanDelete(layout, 4));
    EXPECT_EQ(CColumnEdit::Delete(layout, 4), 3); // the last row is selected after the last is gone
    EXPECT_EQ(layout.m_formulas.size(), 4u);

    // Brings back the deleted total and puts the document's list in place of the edited one.
    CColumnEdit::ApplyDefaults(doc, layout);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"日期", "摘要", "金额", "数量", "合计"}));
}

TEST_F(LayoutEditTest, ANewColumnIsAShownFormulaColumnInsertedAtItsOrder)
{
    CColumnEdit edit(doc, layout, 1, true);
    EXPECT_EQ(edit.m_order.high, 6); // one past the last column
    EXPECT_EQ(edit.KindChoices(), (std::vector<std::string>{"公式栏", "运算栏"}));
    CColumnEdit::Values v = ValuesOf(edit);
    EXPECT_EQ(v.order, 2);
    EXPECT_EQ(v.name, "摘要"); // the name of the column it is inserted at
    EXPECT_EQ(v.kindIndex, 0);
    EXPECT_TRUE(v.number);
    EXPECT_EQ(v.align, CColumnEdit::kRight);
    EXPECT_EQ(v.displayWidth, 10);
    EXPECT_EQ(v.minDecimals, 2);
    // Trailing blanks are cut off when the column is stored.
    v.name = "单价  ";
    v.formula = "#c3/#c4";
    // Index 1 stands for the computed kind, stored as 2; with total 2 this gives the "22" in the
    // column text below.
    v.kindIndex = 1;
    v.totalIndex = 2;
    // The order in the dialog counts from 1, positions in the list from 0, so 6 becomes position
    // 5, behind the last column.
    v.order = 6;
    ASSERT_FALSE(edit.Validate(v));
    ASSERT_FALSE(edit.Apply(v));
    EXPECT_EQ(edit.NewPosition(), 5);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"日期", "摘要", "金额", "数量", "合计", "单价"}));
    EXPECT_EQ(layout.m_formulas[5].nType, 100);
    EXPECT_EQ(layout.m_formulas[5].nFact, 1010);
    EXPECT_EQ(layout.m_formulas[5].sFormula, "单价/NUMBER/RIGHT/22/0/#c3/#c4");
}

TEST_F(LayoutEditTest, MovingColumnTwoToFiveShiftsTheColumnsBetween)
{
    // A sixth column behind the target shows that columns after the new place do not move.
    layout.m_formulas.push_back(MakeColumn(100, 1010, 0, 0, "备注/MDBSTRING/LEFT/01/0/"));
    CColumnEdit edit(doc, layout, 1, false);
    CColumnEdit::Values v = ValuesOf(edit);
    EXPECT_EQ(v.order, 2);
    // Taken out of position 1 and put in at position 4, so the three columns between each move one
    // place to the left.
    v.order = 5;
    ASSERT_FALSE(edit.Validate(v));
    ASSERT_FALSE(edit.Apply(v));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"日期", "金额", "数量", "合计", "摘要", "备注"}));
}

TEST_F(LayoutEditTest, TheTotalKindFollowsTheColumnsKindAndType)
{
    // The stored digits are total and kind, kind index 0 being written as 1 and index 1 as 2.
    // Asking for total 2 thus gives "11" for a formula column, where the total is lowered to 1,
    // and "22" for a computed one.
    struct Case {
        int kindIndex;
        bool number;
        int total;
        const char* stored;
    } cases[] = {
        {0, true, 2, "合计/NUMBER/RIGHT/11/0/#c3+#c4"},     // a formula column sums vertically at most
        {1, true, 2, "合计/NUMBER/RIGHT/22/0/#c3+#c4"},     // a computed column may compute across
        {1, false, 1, "合计/MDBSTRING/RIGHT/02/0/#c3+#c4"}, // text has no total
        {0, true, 0, "合计/NUMBER/RIGHT/01/0/#c3+#c4"},
    };
    for (const Case& c : cases) {
        // Apply changes the column in place, so each case works on a copy of its own.
        CFormStruct copy = layout;
        CColumnEdit edit(doc, copy, 4, false);
        CColumnEdit::Values v = ValuesOf(edit);
        v.kindIndex = c.kindIndex;
        v.number = c.number;
        v.totalIndex = c.total;
        ASSERT_FALSE(edit.Apply(v));
        EXPECT_EQ(copy.m_formulas[4].sFormula, c.stored);
    }
}

TEST_F(LayoutEditTest, AFixedColumnKeepsItsKindTypeAndFormulaAndTheDocumentsWidths)
{
    CColumnEdit edit(doc, layout, 2, false);
    EXPECT_TRUE(edit.IsFixed());
    EXPECT_EQ(edit.KindChoices(), (std::vector<std::string>{"固定栏"}));
    // The upper limits come from the document's 1412 for this column: 14 to display, 12 to edit.
    EXPECT_EQ(edit.m_displayWidth.high, 14);
    EXPECT_EQ(edit.m_editWidth.high, 12);
    CColumnEdit::Values v = ValuesOf(edit);
    // The type stays NUMBER although text is asked for, while the alignment, the scale and the
    // formula text are taken over. Scale index 2 counts from -6 and is stored as -4.
    v.number = false;
    v.formula = "不用";
    v.align = CColumnEdit::kMid;
    v.scaleIndex = 2;
    ASSERT_FALSE(edit.Apply(v));
    EXPECT_EQ(layout.m_formulas[2].sFormula, "金额/NUMBER/MID/10/-4/不用");
    EXPECT_EQ(layout.m_formulas[2].nType, 103);

    // Moved elsewhere, a data column is still bounded by its own default column.
    std::swap(layout.m_formulas[0], layout.m_formulas[2]);
    // The amount column now stands first, where the default is the date with a width of 10. The
    // limit of 14 shows that the default is found by column number and not by position.
    CColumnEdit moved(doc, layout, 0, false);
    EXPECT_EQ(moved.m_displayWidth.high, 14);
    CColumnEdit user(doc, layout, 4, false);
    // The user's column has no default to be bounded by, so the general limit of 60 applies
    // although its own display width is 14.
    EXPECT_EQ(user.m_displayWidth.high, 60);
    EXPECT_FALSE(user.IsFixed());
}

TEST_F(LayoutEditTest, TheColumnDialogRefusesInItsOrder)
{
    // An existing column can only go to places 1 to 5, so order 6 is refused here, while a new
    // column may take it.
    CColumnEdit edit(doc, layout, 4, false);
    // A least number of 3 decimals is within its own range but above the stored most of 2, so that
    // refusal names the control of the most decimals, 1026 instead of 1024.
    struct Case {
        std::function<void(CColumnEdit::Values&)> change;
        const char* text;
        int control;
    } cases[] = {
        {[](auto& v) { v.name = "  "; }, "栏名不能为空，重输！", 1014},
        {[](auto& v) { v.order = 6; }, "栏顺序号超界！", 1010},
        {[](auto& v) { v.displayWidth = 61; }, "显示宽度超界！", 1020},
        {[](auto& v) { v.editWidth = 0; }, "编辑宽度超界！", 1022},
        {[](auto& v) { v.minDecimals = 5; }, "至少保留小数位数不合适！", 1024},
        {[](auto& v) { v.minDecimals = 3; }, "最多保留小数位数不合适！", 1026},
        {[](auto& v) { v.kindIndex = -1; }, "未选择栏类型！", 1019},
        {[](auto& v) { v.scaleIndex = -1; }, "未选择放缩因子！", 1028},
    };
    for (const Case& c : cases) {
        // Starts from the column's own values each time, so only the change of this case can cause
        // the refusal.
        CColumnEdit::Values v = ValuesOf(edit);
        c.change(v);
        const CLayoutRefusal r = edit.Validate(v);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.control, c.control);
    }
    // The decimal bounds follow each other.
    EXPECT_EQ(edit.MinDecimalsLeft(3, 2), 3);
    // Leaving the least decimals at 3 raises the most from 2 to 3 and makes 3 its lower limit;
    // leaving the most at 3 in turn caps the least at 3.
    EXPECT_EQ(edit.m_maxDecimals.low, 3);
    edit.MaxDecimalsLeft(3);
    EXPECT_EQ(edit.m_minDecimals.high, 3);

    // A column text beyond its 200 stored bytes.
    CColumnEdit::Values v = ValuesOf(edit);
    // Even at two bytes a character, the 95 characters take 190 bytes, and the 23 bytes of name,
    // type and digits in front bring the text to 213.
    v.formula.clear();
    for (int i = 0; i < 95; ++i)
        v.formula += "栏";
    const CFormulaItem before = layout.m_formulas[4];
    // The length is checked in Apply, on the finished column text, and a refusal there must leave
    // the column as it was.
    EXPECT_EQ(edit.Apply(v).text, "公式长度超界！");
    EXPECT_EQ(layout.m_formulas[4], before);
}

// ---- column-head blocks ----------------------------------------------------

TEST_F(LayoutEditTest, ANewBlockStartsAtTheFirstFreeCellUntilTheGridIsFull)
{
    // The five default blocks each cover one column over both head rows, so no cell is free for a
    // new one until a block is deleted.
    EXPECT_TRUE(CTopWordEdit(layout, 0, true).IsGridFull());
    CTopWordEdit::Delete(layout, 2);
    CTopWordEdit edit(layout, 0, true);
    ASSERT_FALSE(edit.IsGridFull());
    // A block is left column, top row, right column, bottom row and text, counted from 1. Without
    // column 3 the first free cell is 3,1, and a new block starts there with a single cell.
    EXPECT_EQ(edit.Initial(), (CTopWordItem{3, 1, 3, 1, ""}));
    EXPECT_EQ(edit.m_columns.high, 5);
    EXPECT_EQ(edit.m_rows.high, 2);
    EXPECT_FALSE(edit.RowsFixed());

    CTopWordItem block{3, 1, 3, 2, "金额  "};
    // Starts as true, so the false expected below has to come from Validate.
    bool unchanged = true;
    ASSERT_FALSE(edit.Validate(block, unchanged));
    EXPECT_FALSE(unchanged);
    edit.Apply(block);
    // The new block goes to the end of the list and not back to the place of the deleted one; its
    // trailing blanks are gone.
    EXPECT_EQ(layout.m_topWords.back(), (CTopWordItem{3, 1, 3, 2, "金额"}));

    // With a single head row there is no row left to choose.
    layout.nTopNum = 1;
    EXPECT_TRUE(CTopWordEdit(layout, 0, false).RowsFixed());
}

TEST_F(LayoutEditTest, TheBlockDialogRefusesInItsOrder)
{
    // The edited block is the one over column 2. Reaching into column 3 runs into the next block,
    // and a left column of 3 with a right column of 2 is turned round and refused before overlaps
    // are looked at.
    CTopWordEdit edit(layout, 1, false);
    struct Case {
        CTopWordItem block;
        const char* text;
        int control;
    } cases[] = {
        {{0, 1, 2, 2, "x"}, "左上角栏坐标超界！", 1029},
        {{2, 3, 2, 2, "x"}, "左上角行坐标超界！", 1031},
        {{2, 1, 6, 2, "x"}, "右下角栏坐标超界！", 1033},
        {{2, 1, 2, 0, "x"}, "右下角行坐标超界！", 1035},
        {{3, 1, 2, 2, "x"}, "单元块定义不合适！", 1029},
        {{2, 1, 2, 2, " "}, "栏名不能为空！", 1027},
        {{2, 1, 3, 2, "x"}, "当前定义的单元块与已定义的重叠！", 1029},
        {{2, 1, 2, 1, "摘"}, "", 0}, // the edited block itself is no overlap
    };
    for (Case& c : cases) {
        bool unchanged = false;
        const CLayoutRefusal r = edit.Validate(c.block, unchanged);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.control, c.control);
    }
    CTopWordItem same = layout.m_topWords[1];
    // Trailing blanks do not count as a change, so the dialog can tell that there is nothing to
    // store.
    same.sWords += " ";
    bool unchanged = false;
    EXPECT_FALSE(edit.Validate(same, unchanged));
    EXPECT_TRUE(unchanged);
}

TEST_F(LayoutEditTest, BlocksGoThroughTheClipboardTextAndPasteUnchecked)
{
    // Each block takes two lines, its text and then its four coordinates.
    const std::string text = CTopWordEdit::ClipboardText(layout, {0, 2});
    EXPECT_EQ(text, "日期\n1,1,1,2\n金额\n3,1,3,2\n");
    // The pasted blocks lie exactly on existing ones and are added all the same; the result is the
    // number added.
    EXPECT_EQ(CTopWordEdit::Paste(layout, text), 2);
    ASSERT_EQ(layout.m_topWords.size(), 7u);
    EXPECT_EQ(layout.m_topWords[5], layout.m_topWords[0]);
    EXPECT_EQ(layout.m_topWords[6], layout.m_topWords[2]);
    // Three complete lines leave a text without coordinates, and then nothing is pasted, not even
    // the complete first block.
    EXPECT_EQ(CTopWordEdit::Paste(layout, "甲\n1,1,1,1\n乙\n"), 0);
    EXPECT_EQ(CTopWordEdit::Paste(layout, "甲\n9,x,2\n乙"), 1); // the unended piece is dropped
    // Of "9,x,2" the x is read as 0 and the missing fourth number becomes 0 as well.
    EXPECT_EQ(layout.m_topWords.back(), (CTopWordItem{9, 0, 2, 0, "甲"}));
    EXPECT_EQ(CTopWordEdit::RowTexts(layout.m_topWords[2]),
              (std::vector<std::string>{"金额", "(3,1)", "(3,2)"}));
}

TEST_F(LayoutEditTest, DefaultBlocksFollowTheShownColumns)
{
    layout.m_topWords.clear();
    layout.m_formulas[1].nType = 2; // the summary hidden on the column page
    CTopWordEdit::ApplyDefaults(doc, layout);
    ASSERT_EQ(layout.m_topWords.size(), 4u);
    // Blocks count shown columns only: the amount is third in the list but takes column 2 once the
    // summary is hidden.
    EXPECT_EQ(layout.m_topWords[1], (CTopWordItem{2, 1, 2, 2, "金额"}));
}

// ---- head and foot fields ------------------------------------------------

TEST_F(LayoutEditTest, TheDocumentsFieldsKeepTheirTextsAndCannotBeDeleted)
{
    layout.m_headNotes.push_back(MakeField(1, 1, 30, 0, 0, "审核", "张三"));
    // 1060 holds length 10 and position 60 percent, as length times 100 plus position. The row is
    // stored from 0 and shown from 1.
    EXPECT_EQ(CHeadNoteEdit::RowTexts(layout.m_headNotes[1]),
              (std::vector<std::string>{"日期", "年月", "表头", "1", "60％", "10", "套打"}));
    EXPECT_EQ(CHeadNoteEdit::RowTexts(layout.m_headNotes[3])[6], "不套打");
    EXPECT_FALSE(CHeadNoteEdit::CanDelete(layout, 0));
    // Deleting a field of the document does nothing, so the list keeps its four entries.
    CHeadNoteEdit::Delete(layout, 0);
    EXPECT_EQ(layout.m_headNotes.size(), 4u);

    CHeadNoteEdit system(doc, layout, 1, false);
    EXPECT_FALSE(system.TextsEditable());
    EXPECT_TRUE(system.LengthEditable());
    EXPECT_EQ(system.m_length.low, 1);
    EXPECT_EQ(system.m_length.high, 10); // the document's own field of that prompt
    CHeadNoteEdit::Values v = system.Initial();
    EXPECT_EQ(v.row, 1);
    EXPECT_EQ(v.position, 60);
    v.length = 11;
    EXPECT_EQ(system.Validate(v).text, "编辑框长度不合适！");
    v.length = 6;
    v.foot = true;
    v.position = 0; // onto the place of the foot field 制表: a change may
    ASSERT_FALSE(system.Validate(v));
    system.Apply(v);
    // Length 6 at position 0 is stored as 600, and row 1 of the dialog as row 0.
    EXPECT_EQ(layout.m_headNotes[1], MakeField(1, 0, 600, 1, 1, "日期", "年月"));

    // The user's own field is the reverse of the document's: its texts can be changed, its length
    // cannot.
    CHeadNoteEdit user(doc, layout, 3, false);
    EXPECT_TRUE(user.TextsEditable());
    EXPECT_FALSE(user.LengthEditable());
    ASSERT_TRUE(CHeadNoteEdit::CanDelete(layout, 3));
    CHeadNoteEdit::Delete(layout, 3);
    EXPECT_EQ(layout.m_headNotes.size(), 3u);

    CHeadNoteEdit::ApplyDefaults(doc, layout);
    EXPECT_EQ(layout.m_headNotes, LayoutDoc::DefaultFields());
}

TEST(LayoutEdit, TheDocumentsDefaultsReplaceTheListsAndBoundTheEditedRecords)
{
    vo::test::TempDir dir;
    auto db = vo::test::LayoutDocYearFile(dir);
    AppendingDoc doc{db.get(), nullptr};
    doc.Open();
    CFormStruct layout = doc.m_form;
    // Narrowed by the user: the amount column and the date field.
    layout.m_formulas[2].nFact = 505;
    // 460 is length 4 at 60 percent, where the document's own 1060 allows 10. The column's 505
    // likewise means widths of 5 and 5 against 14 and 12.
    layout.m_headNotes[1].nColPecent = 460;

    // The bounds are the document's own record's, not the narrowed one's.
    const CColumnEdit column(doc, layout, 2, false);
    EXPECT_EQ(column.m_displayWidth.high, 14);
    EXPECT_EQ(column.m_editWidth.high, 12);
    const CHeadNoteEdit field(doc, layout, 1, false);
    EXPECT_EQ(field.m_length.high, 10);

    // This document appends, so the list must be emptied before it is asked; otherwise ten columns
    // would result instead of five.
    CColumnEdit::ApplyDefaults(doc, layout);
    EXPECT_EQ(layout.m_formulas, LayoutDoc::DefaultColumnRecords());
    CHeadNoteEdit::ApplyDefaults(doc, layout);
    EXPECT_EQ(layout.m_headNotes, LayoutDoc::DefaultFields());
}

TEST_F(LayoutEditTest, TheFieldDialogRefusesInItsOrder)
{
    // A new field has no position in the list yet, hence -1.
    CHeadNoteEdit edit(doc, layout, -1, true);
    EXPECT_FALSE(edit.LengthEditable());
    EXPECT_EQ(edit.m_position.high, 99);
    // Values are prompt, text, foot, row from 1, position, length and overlay. Position 60 in head
    // row 1 is taken by the date field, while the foot is free there. A prompt must be unique
    // whatever its row.
    struct Case {
        CHeadNoteEdit::Values v;
        const char* text;
        int control;
    } cases[] = {
        {{"审核", "张三", false, 16, 0, 0, true}, "显示行次超界！", 1039},
        {{"审核", "张三", false, 0, 0, 0, true}, "显示行次超界！", 1039},
        {{"审核", "张三", false, 1, 100, 0, true}, "栏位置超界！", 1041},
        {{"审核", "张三", false, 1, 5, 11, true}, "编辑框长度不合适！", 1045},
        {{" ", "张三", false, 1, 5, 0, true}, "字域提示不能为空，重输！", 1047},
        {{"审核", "  ", false, 1, 5, 0, true}, "显示内容不能为空，重输！", 1048},
        {{"审核", "张三", false, 1, 60, 0, true}, "该字域的位置已存在!", 1041},
        {{"单位", "张三", false, 2, 5, 0, true}, "该字域提示已存在!", 1047},
        {{"审核", "张三", true, 1, 60, 0, true}, "", 0}, // the same place on the other side
    };
    for (Case& c : cases) {
        const CLayoutRefusal r = edit.Validate(c.v);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.control, c.control);
    }
    CHeadNoteEdit::Values v{"审核 ", "张三 ", true, 2, 99, 0, false};
    ASSERT_FALSE(edit.Validate(v));
    edit.Apply(v);
    // Row 2 is stored as 1, and length 0 at position 99 as plain 99. The system flag stays 0,
    // which marks the field as the user's own.
    EXPECT_EQ(layout.m_headNotes.back(), MakeField(1, 1, 99, 0, 0, "审核", "张三"));

    // A changed field keeps its prompt unique.
    CHeadNoteEdit change(doc, layout, 3, false);
    CHeadNoteEdit::Values same = change.Initial();
    // Moving onto an occupied place is allowed for an existing field, but taking the prompt of
    // another one is not.
    same.prompt = "制表";
    EXPECT_EQ(change.Validate(same).text, "该字域提示已存在!");
}

TEST_F(LayoutEditTest, FieldsGoThroughTheClipboardWithTheirSystemFlag)
{
    const std::string text = CHeadNoteEdit::ClipboardText(layout, {2});
    // Seven lines make a field: prompt, text, foot, row, length with position, overlay and system
    // flag.
    EXPECT_EQ(text, "制表\n制表人\n1\n0\n800\n0\n1\n");
    // Two fields in one text are both added, although their prompt and place are already taken.
    EXPECT_EQ(CHeadNoteEdit::Paste(layout, text + text), 2);
    ASSERT_EQ(layout.m_headNotes.size(), 5u);
    EXPECT_EQ(layout.m_headNotes[4], layout.m_headNotes[2]);
    // Six lines fall one short of a field, so nothing is added.
    EXPECT_EQ(CHeadNoteEdit::Paste(layout, "a\nb\n0\n0\n0\n0\n"), 0);
    EXPECT_EQ(layout.m_headNotes.size(), 5u);
}
