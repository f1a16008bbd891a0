/*
 * Runs the calculation and audit of report cells on small in-memory sub-tables. The selection
 * gives the regions, a run works through their formulas, and Continue returns true at the end or
 * false when it stops at a failing formula. Calculated values stay in the run until
 * WriteCalcResults stores them as an undoable step. In a cell's text, part 0 is the parent's text,
 * part 1 the calculation formula, part 2 the audit formula and part 3 the sub-table's value.
 */
#include "reports/bbfetch.h"
#include "reports/document/bbcalc.h"
#include "reports/document/vobbdoc.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

using vo::test::BlankSheet;

void SubTable(CVobbDoc& doc, int rows, int cols)
{
    doc.bInDatabase = false;
    doc.bSubTable = true;
    doc.sFilePath = "/r/月报.LNR";
    doc.sSubFilePath = "/r/月报/1.BSJ";
    doc.sheet = BlankSheet(rows, cols);
    doc.nEditPart = 3;
}

void Formula(CVobbDoc& doc, int col, int row, const std::string& f)
{
    std::string& t = doc.sheet.aCellText[static_cast<std::size_t>(row * doc.sheet.nColNum + col)];
    t = SetTextPart(t, f, 1);
}

TEST(ReportCalculation, RegionsAreDescribedByTheSelection)
{
    CVobbData s = BlankSheet(20, 6);
    s.nSelKind = 2;
    // The corners run from bottom right to top left, yet the region reads A1 to F20: columns 0 to
    // 5 and rows 0 to 19 are the whole sheet.
    s.rectSel = {5, 19, 0, 0};
    EXPECT_EQ(RegionText(s, RunRegions(s)), "全部：A1 至 F20");
    s.rectSel = {1, 1, 2, 3};
    EXPECT_EQ(RegionText(s, RunRegions(s)), "单区域：B2 至 C4");
    s.nSelKind = 0; // a clicked cell selects nothing: the whole sheet
    s.nCurCol = 2;
    s.nCurRow = 4;
    EXPECT_EQ(RegionText(s, RunRegions(s)), "全部：A1 至 F20");
    s.nSelKind = 1; // text selected inside the current cell
    EXPECT_EQ(RegionText(s, RunRegions(s)), "单元格：C5");
    s.nSelKind = 2;
    // rectSel is still set and counts beside the two blocks, which makes three.
    s.aSelBlocks = {{0, 0, 0, 0}, {3, 3, 4, 4}};
    EXPECT_EQ(RegionText(s, RunRegions(s)), "多区域：共 3 个区域");
}

TEST(ReportCalculation, OrderedPassesComputeLaterCellsFirstAndValuesGoToTheSubTable)
{
    CVobbDoc doc;
    SubTable(doc, 1, 3);
    doc.sheet.aNumFormat[1] = {2, 2};
    doc.sheet.aCellText[2] = SetTextPart(doc.sheet.aCellText[2], "表头", 0);
    Formula(doc, 0, 0, "1:get(\"B1\")*2"); // pass 1: reads B1 of pass 0
    Formula(doc, 1, 0, "1000+234.5");
    Formula(doc, 2, 0, "   ");
    doc.sheet.nSelKind = 2;
    doc.sheet.rectSel = {0, 0, 2, 0};
    vo::test::OpenYearFile app("", nullptr, &bb::EvalFetchFunction); // get() and its kin
    CBbCalcRun run(doc, "");
    run.pause = true;
    EXPECT_EQ(run.reportName, "/r/月报/1.BSJ");
    EXPECT_EQ(run.walk.ButtonText(), "&B.开始");
    EXPECT_TRUE(run.Continue()) << run.hint;
    EXPECT_EQ(run.walk.ButtonText(), "&S.确认");
    EXPECT_EQ(run.Values()[1], "1234.50"); // decimals, no grouping
    // A1 is computed after B1 and doubles 1234.5. In plain cell order A1 would come first and read
    // B1 before it had a value.
    EXPECT_EQ(run.Values()[0], "2469.00");
    ASSERT_TRUE(WriteCalcResults(doc, run.Values(), run.formulas));
    EXPECT_EQ(GetPlainPart(doc.sheet.aCellText[1], 3), "1234.50");
    EXPECT_EQ(GetPlainPart(doc.sheet.aCellText[1], 0), ""); // the parent text stays
    EXPECT_EQ(doc.undoList.back().kind, CBbUndoRec::kCalculation);
    EXPECT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(GetPlainPart(doc.sheet.aCellText[1], 3), "");
    // Nothing changed: no step.
    const std::size_t steps = doc.undoList.size();
    // Reading parts 3 and 1 back gives the stored texts themselves, so writing them finds no
    // difference and must not add an undo step.
    std::vector<std::string> values, formulas;
    GetAllCellTexts(doc.sheet, values, 3);
    GetAllCellTexts(doc.sheet, formulas, 1);
    EXPECT_FALSE(WriteCalcResults(doc, values, formulas));
    EXPECT_EQ(doc.undoList.size(), steps);
}

TEST(ReportCalculation, APausedFailingFormulaIsCorrectedAndTheRunGoesOn)
{
    CVobbDoc doc;
    SubTable(doc, 1, 2);
    Formula(doc, 0, 0, "nofunc(1)");
    Formula(doc, 1, 0, "5");
    doc.sheet.nSelKind = 2;
    doc.sheet.rectSel = {0, 0, 1, 0};
    CBbCalcRun run(doc, "");
    run.pause = true;
    // The run stops at A1 and keeps its position: the next Continue evaluates run.formula in place
    // of the failed text, then goes on to B1.
    EXPECT_FALSE(run.Continue());
    EXPECT_EQ(run.cellName, "A1");
    EXPECT_FALSE(run.hint.empty());
    EXPECT_NE(run.hint, "正确!");
    run.formula = "1+1";
    EXPECT_TRUE(run.Continue());
    EXPECT_EQ(run.Values()[0], "2.00");
    EXPECT_EQ(run.formulas[0], "1+1");
    EXPECT_EQ(run.Values()[1], "5.00");

    // Without pause the failure is passed over and the cell keeps its value.
    CVobbDoc other;
    SubTable(other, 1, 2);
    Formula(other, 0, 0, "nofunc(1)");
    // SetTextPart keeps a value in part 3 here because the parent's text is empty.
    other.sheet.aCellText[0] = SetTextPart(other.sheet.aCellText[0], "9", 3);
    other.sheet.nSelKind = 2;
    other.sheet.rectSel = {0, 0, 1, 0};
    CBbCalcRun goesOn(other, "");
    EXPECT_TRUE(goesOn.Continue());
    EXPECT_EQ(goesOn.Values()[0], "9");
}

TEST(ReportAudit, EachAuditedCellGetsOneRowWithItsVerdict)
{
    CVobbDoc doc;
    SubTable(doc, 1, 4);
    auto audit = [&](int c, const std::string& f) {
        std::string& t = doc.sheet.aCellText[static_cast<std::size_t>(c)];
        t = SetTextPart(t, f, 2);
    };
    audit(0, "{合计相符}1=1");
    audit(1, "0.5");
    audit(2, "\"文字\"");
    doc.sheet.nSelKind = 2;
    doc.sheet.rectSel = {0, 0, 3, 0};
    doc.sheet.aSelBlocks = {{1, 0, 1, 0}}; // B1 twice
    CBbAuditRun run(doc);
    EXPECT_TRUE(run.Continue());
    // D1 has no audit formula and B1 counts once, which leaves three rows. The extra block is
    // visited before rectSel, so B1 precedes A1.
    ASSERT_EQ(run.rows.size(), 3u);
    EXPECT_EQ(run.rows[0].cell, "B1");
    EXPECT_EQ(run.rows[0].verdict, "错误!");
    EXPECT_EQ(run.rows[1].cell, "A1");
    // The text in braces before the formula becomes the note.
    EXPECT_EQ(run.rows[1].note, "合计相符");
    EXPECT_EQ(run.rows[1].verdict, "正确!");
    // A text result is reported as a formula error. The search from position 0 compares just the
    // start and leaves the rest of the message open.
    EXPECT_EQ(run.rows[2].verdict.rfind("公式错误：", 0), 0u);
}

} // namespace
