/*
 * Steps through the selected regions of a report and either computes each cell's formula or checks
 * it, holding all progress in a run object. Both constructors copy the formulas, point the
 * calculator at a working copy of the values and place the walk on its first cell. Continue and
 * Next then alternate evaluation of the current cell with Advance, which decides where the walk
 * goes. A calculation stores its results in the working copy, and the document changes when
 * WriteRunResults is called. Both runs keep a reference to the document's sheet, so the document
 * must outlive them and keep its dimensions meanwhile.
 */
#include "reports/document/bbcalc.h"

#include "foundation/fieldhelp.h"
#include "foundation/strhelp.h"
#include "reports/document/bbcells.h"
#include "reports/document/bbformats.h"
#include "reports/document/vobbdoc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::string Name(int col, int row)
{
    return CellName(col, row);
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The working copy a run's formulas read: the sub-table values of an open
// sub-table, else the parent texts.
std::vector<std::string> RunValues(const CVobbDoc& doc)
{
    std::vector<std::string> values;
    GetAllCellTexts(doc.sheet, values, doc.bSubTable ? 3 : 0);
    return values;
}

} // namespace

// An empty sheet gives no regions, so EnterRegion(0) puts the walk at its end at once and no
// formula is indexed.
std::vector<BbRect> RunRegions(const CVobbData& s)
{
    if (s.nRowNum <= 0 || s.nColNum <= 0)
        return {};
    // A clicked cell is no selection: the run takes the whole sheet. Only
    // text selected inside the current cell limits it to that cell.
    if (s.nSelKind == 0)
        return {BbRect{0, 0, s.nColNum - 1, s.nRowNum - 1}};
    return SelectionAreas(s);
}

// The single-cell test comes before the whole-sheet test, so a sheet of one cell is described as a
// cell. With 3 columns and 5 rows, the region 0,0 to 2,4 counts as whole.
std::string RegionText(const CVobbData& s, const std::vector<BbRect>& regions)
{
    if (regions.size() >= 2)
        return "多区域：共 " + std::to_string(regions.size()) + " 个区域";
    if (regions.empty())
        return {};
    const BbRect& r = regions.front();
    if (r.left == r.right && r.top == r.bottom)
        return "单元格：" + Name(r.left, r.top);
    const bool whole = r.left == 0 && r.top == 0 && r.right == s.nColNum - 1 && r.bottom == s.nRowNum - 1;
    return std::string(whole ? "全部" : "单区域") + "：" + Name(r.left, r.top) + " 至 " + Name(r.right, r.bottom);
}

// Looks at the position alone, so it becomes true again when a later pass restarts region 0.
bool CBbCellWalk::AtStart() const
{
    return !atEnd && region == 0 && !regions.empty() && col == regions[0].left && row == regions[0].top;
}

// For columns 1 to 2 and rows 1 to 2, the step from column 2, row 1 wraps to column 1, row 2. The
// step from column 2, row 2 returns false and leaves row at 3, outside the region, so the caller
// must enter a region before it uses the position.
bool CBbCellWalk::StepInRegion()
{
    const BbRect& r = regions[static_cast<std::size_t>(region)];
    if (++col > r.right) {
        col = r.left;
        ++row;
    }
    return row <= r.bottom;
}

void CBbCellWalk::EnterRegion(int index)
{
    region = index;
    // One past the last index means the end. The column and row then keep their old values, which
    // may lie outside the sheet, so users of the walk test atEnd before they index a cell.
    atEnd = index >= static_cast<int>(regions.size());
    if (!atEnd) {
        col = regions[static_cast<std::size_t>(index)].left;
        row = regions[static_cast<std::size_t>(index)].top;
    }
}

std::string CBbCellWalk::ButtonText() const
{
    return atEnd ? "&S.确认" : AtStart() ? "&B.开始" : "&C.继续";
}

// ---- calculation ----

CBbCalcRun::CBbCalcRun(const CVobbDoc& doc, const std::string& yearPath) : m_sheet(doc.sheet)
{
    reportName = doc.bSubTable ? doc.sSubFilePath : doc.sFilePath;
    shownName = reportName;
    // For a year path Y, number 5 and sub-number a\b, formulas see Y\5\a\b and the title shows
    // Y/5/a/b. With an empty sub-number the first name still ends in a backslash, while the second
    // has no trailing slash.
    if (doc.bInDatabase) {
        reportName = yearPath + "\\" + std::to_string(doc.nNo) + "\\" + doc.sSubNo;
        shownName = yearPath + "/" + std::to_string(doc.nNo) + (doc.sSubNo.empty() ? "" : "/") +
                    StrReplaceAll(doc.sSubNo, "\\", "/");
    }
    walk.regions = RunRegions(doc.sheet);
    regionText = RegionText(doc.sheet, walk.regions);
    walk.EnterRegion(0);
    GetAllCellTexts(doc.sheet, formulas, 1);
    m_calc.m_refDefault.Assign(reportName, doc.sheet.nRowNum, doc.sheet.nColNum, {});
    m_values = std::make_shared<std::vector<std::string>>(RunValues(doc));
    // The vector is shared with the calculator, so a value that Evaluate stores is what the
    // following formulas read.
    m_calc.m_refDefault.aRefText = m_values;
    m_calc.m_varTable = doc.sheet.varTable;
    m_calc.m_bPrePass = true;
    m_calc.m_bPassMode = true;
    m_calc.Prepare();
    // The largest order prefix of the formulas: a region ends after its
    // last pass even when a prefix is edited while the run is paused.
    for (const std::string& f : formulas) {
        // Comments are stripped from a copy before the prefix is read, because the formula itself
        // must stay as entered.
        std::string text = f;
        m_calc.StripLineComments(text);
        m_calc.StripBlockComments(text, 0);
        m_maxOrder = std::max(m_maxOrder, m_calc.TakeOrderPrefix(text));
    }
    if (!walk.atEnd)
        Load();
}

// Needs a walk that is not at its end. Cells lie row after row, so column 1, row 1 of a sheet with
// 5 columns is index 6.
void CBbCalcRun::Load()
{
    formula = formulas[static_cast<std::size_t>(walk.row * m_sheet.nColNum + walk.col)];
    cellName = Name(walk.col, walk.row);
    m_calc.m_refDefault.nRefCol = walk.col;
    m_calc.m_refDefault.nRefRow = walk.row;
    hint.clear();
    result.clear();
}

bool CBbCalcRun::Evaluate()
{
    // A blank formula does not reach the calculator, so its order is set here. It counts as order
    // 0 and is finished in pass 0.
    m_calc.m_nOrder = 0;
    result.clear();
    bool ok = true;
    if (IsBlank(formula)) {
        hint = "无公式!";
    } else {
        std::string value;
        int type = 0;
        if (!m_calc.Evaluate(formula, value, type)) {
            int code = 0, position = 0;
            std::string text;
            m_calc.GetError(code, text, position);
            hint = text.empty() ? "错误!" : text;
            // A formula whose order belongs to another pass falls through here: its value is
            // dropped, the hint stays as Load left it, and the call still succeeds.
            ok = false;
        } else if (m_calc.m_nOrder == m_calc.m_nPass) {
            hint = "正确!";
            const std::size_t i = static_cast<std::size_t>(walk.row * m_sheet.nColNum + walk.col);
            if (type == kCalcNumber) {
                // A cell without an entry in the format list is rounded with the pair 2, 2.
                const auto& fmt = i < m_sheet.aNumFormat.size() ? m_sheet.aNumFormat[i] : std::pair<int, int>{2, 2};
                value = FormatNumber(std::strtod(value.c_str(), nullptr), 0, std::max(0, fmt.first),
                                     std::max(fmt.first, fmt.second));
                // Grouping commas are removed so that later formulas can read the value as a
                // number: 1,234.50 is stored as 1234.50.
                value.erase(std::remove(value.begin(), value.end(), ','), value.end());
            }
            result = value;
            (*m_values)[i] = value;
        }
        // An edited formula may carry a higher order than the constructor found, and the region
        // then needs more passes.
        m_maxOrder = std::max(m_maxOrder, m_calc.m_nOrder);
    }
    // Counts the cells finished so far over all passes of the region, which lets Advance stop
    // early.
    if (m_calc.m_nOrder == m_calc.m_nPass)
        ++m_counter;
    return ok;
}

void CBbCalcRun::Advance()
{
    if (walk.atEnd || walk.StepInRegion())
        return;
    const BbRect& r = walk.regions[static_cast<std::size_t>(walk.region)];
    const int cells = (r.right - r.left + 1) * (r.bottom - r.top + 1);
    // In a region of 4 cells where three have no prefix and one has order 2, the counter is 3
    // after passes 0 and 1 and 4 after pass 2, which ends the region. The order limit ends it too
    // when some cells were never counted. Pass and counter restart for the next region.
    if (m_counter >= cells || m_calc.m_nPass >= m_maxOrder) {
        m_calc.m_nPass = 0;
        m_counter = 0;
        walk.EnterRegion(walk.region + 1);
    } else {
        ++m_calc.m_nPass;
        walk.EnterRegion(walk.region);
    }
}

bool CBbCalcRun::Continue()
{
    if (walk.atEnd)
        return true;
    // Must come before the loop, since Load reads the formula back from this list and would
    // otherwise discard the edit.
    formulas[static_cast<std::size_t>(walk.row * m_sheet.nColNum + walk.col)] = formula;
    while (!walk.atEnd) {
        Load();
        // The walk stays on the failed cell, so the next call evaluates it again with the
        // corrected formula.
        if (!Evaluate() && pause)
            return false;
        Advance();
    }
    return true;
}

// Moves on before evaluating, so a failed cell can be passed over. The shown formula is not
// stored, unlike in Continue.
void CBbCalcRun::Next()
{
    if (walk.atEnd)
        return;
    Advance();
    if (!walk.atEnd) {
        Load();
        Evaluate();
    }
}

bool WriteRunResults(CVobbDoc& doc, int kind, const std::vector<std::string>& values,
                     const std::vector<std::string>* formulas)
{
    CVobbData& s = doc.sheet;
    const int valuePart = doc.bSubTable ? 3 : 0;
    // Both lists must match the sheet cell for cell, else nothing is written.
    if (values.size() != static_cast<std::size_t>(s.CellCount()) || (formulas && formulas->size() != values.size()))
        return false;
    std::vector<std::string> oldValues, oldFormulas;
    GetAllCellTexts(s, oldValues, valuePart);
    if (formulas)
        GetAllCellTexts(s, oldFormulas, 1);
    if (oldValues == values && (!formulas || oldFormulas == *formulas))
        return false;
    const CStrArray before = s.aCellText;
    PutAllCellTexts(s, values, valuePart);
    if (formulas)
        PutAllCellTexts(s, *formulas, 1);
    // A second comparison is needed because SetTextPart discards a sub-table value where the cell
    // has parent text. The lists can then differ while the stored texts do not, and no undo step
    // is wanted.
    if (s.aCellText == before)
        return false;
    // One step: the texts before, over the whole sheet.
    CBbUndoRec rec;
    rec.kind = kind;
    // Cells are parted by tabs and rows ended by newlines, so a 2 by 2 sheet gives a, tab, b,
    // newline, c, tab, d, newline.
    for (int r = 0; r < s.nRowNum; ++r)
        for (int c = 0; c < s.nColNum; ++c) {
            rec.text += before.GetAt(c + r * s.nColNum);
            rec.text += c + 1 == s.nColNum ? '\n' : '\t';
        }
    doc.RecordUndo(std::move(rec), true, true, true);
    doc.undoList.back().column = 0;
    doc.undoList.back().row = 0;
    return true;
}

bool WriteCalcResults(CVobbDoc& doc, const std::vector<std::string>& values,
                      const std::vector<std::string>& formulas)
{
    return WriteRunResults(doc, CBbUndoRec::kCalculation, values, &formulas);
}

// ---- audit ----

CBbAuditRun::CBbAuditRun(const CVobbDoc& doc) : m_sheet(doc.sheet)
{
    reportName = doc.bSubTable ? doc.sSubFilePath : doc.sFilePath;
    walk.regions = RunRegions(doc.sheet);
    regionText = RegionText(doc.sheet, walk.regions);
    walk.EnterRegion(0);
    GetAllCellTexts(doc.sheet, formulas, 2);
    // An audit leaves these values unchanged, so the order in which cells are checked does not
    // affect the verdicts.
    m_calc.m_refDefault.Assign(reportName, doc.sheet.nRowNum, doc.sheet.nColNum, RunValues(doc));
    m_calc.m_varTable = doc.sheet.varTable;
    m_calc.m_bPrePass = true;
    m_calc.Prepare();
}

bool CBbAuditRun::AuditCurrent()
{
    lastRow = -1;
    if (walk.atEnd)
        return true;
    const std::string formula = formulas[static_cast<std::size_t>(walk.row * m_sheet.nColNum + walk.col)];
    m_calc.m_refDefault.nRefCol = walk.col;
    m_calc.m_refDefault.nRefRow = walk.row;
    if (IsBlank(formula))
        return true;
    double value = 0;
    const bool ok = m_calc.EvaluateNumber(formula, value);
    // A formula that evaluates with a nonzero order gets no row, because an audit makes a single
    // pass.
    if (ok && m_calc.m_nOrder != 0)
        return true;
    CBbAuditRow row{Name(walk.col, walk.row), m_calc.GetNoteText(), {}, formula};
    if (ok) {
        // The fraction is cut off first, so 0.5 counts as 0 and fails, while 1.2 and -1 pass.
        row.verdict = std::trunc(value) != 0 ? "正确!" : "错误!";
    } else {
        int code = 0, position = 0;
        std::string text;
        m_calc.GetError(code, text, position);
        row.verdict = "公式错误：" + text;
    }
    // A cell audited again, for instance after a pause on its error, replaces its row instead of
    // adding a second one.
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const CBbAuditRow& r) { return r.cell == row.cell; });
    if (same != rows.end()) {
        *same = row;
        lastRow = static_cast<int>(same - rows.begin());
    } else {
        rows.push_back(row);
        lastRow = static_cast<int>(rows.size()) - 1;
    }
    return ok;
}

void CBbAuditRun::Advance()
{
    if (!walk.atEnd && !walk.StepInRegion())
        walk.EnterRegion(walk.region + 1);
}

bool CBbAuditRun::Continue()
{
    if (walk.atEnd)
        return true;
    while (!walk.atEnd) {
        // A pause leaves the walk on the failed cell, and the next Continue starts by auditing
        // that cell again.
        if (!AuditCurrent() && pause)
            return false;
        Advance();
    }
    return true;
}

void CBbAuditRun::Next()
{
    if (walk.atEnd)
        return;
    Advance();
    if (!walk.atEnd)
        AuditCurrent();
}
