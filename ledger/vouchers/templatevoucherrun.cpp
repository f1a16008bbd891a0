/*
 * Runs a template as a loop over m_lines that can stop and resume between two OK clicks. StartRun
 * resets the evaluator and expands the lines; RunLines then calls ProcessLine, which accepts a
 * line, erases it or passes it over for a later pass. m_current is the position, m_calc.m_nPass
 * the pass, and m_done counts the accepted lines, which stay in m_lines. Because dropped lines are
 * erased, the run is complete once m_done reaches the size of m_lines.
 */
#include "ledger/vouchers/templatevoucherrun.h"

#include "admin/logentry.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/ledgermodule.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <cmath>

using vo::db::Database;

namespace {

// The log's operation 记账凭证操作 of the ledger.
constexpr int kVoucherOperation = 5;

void Show(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok);
}

std::string ErrorText(const CCaculateChild& calc)
{
    int code = 0, position = 0;
    std::string text;
    calc.GetError(code, text, position);
    return text;
}

} // namespace

CTemplateVoucherRun::CTemplateVoucherRun(std::string templateNumber, int year, int month, int day,
                                         Database& db)
    : m_number(std::move(templateNumber)), m_db(db), m_year(year), m_month(month), m_day(day)
{
}

bool CTemplateVoucherRun::Open()
{
    if (m_head.Load(m_number, m_db).empty()) {
        Show("无此凭证分录模板！");
        return false;
    }
    // -1 marks a run not yet started; Validate and RunButtonText both test for it.
    m_current = -1;
    m_done = 0;
    m_stepMode = false;
    return true;
}

std::string CTemplateVoucherRun::Caption() const
{
    return "利用分录模板--(" + m_number + ")" + m_head.NA + "：自动生成凭证";
}

std::string CTemplateVoucherRun::RunButtonText() const
{
    if (m_current == -1)
        return "开始(&S)";
    // When every line was dropped, both figures are 0 and the run counts as complete.
    return m_done < static_cast<int>(m_lines.size()) ? "继续(&S)" : "确认(&S)";
}

CTemplateVoucherRun::Answer CTemplateVoucherRun::Validate()
{
    if (m_current == -1) {
        if (!StartRun())
            return Answer::Cancel;
    } else if (m_done >= static_cast<int>(m_lines.size())) {
        // Logged only at the confirming OK, after the last line has been processed.
        CLogEntry(zw::kModuleNumber, kVoucherOperation, "使用分录模板“" + m_head.NA + "”生成记账凭证");
        return Answer::EndWithOk;
    }
    RunLines();
    return Answer::Stay;
}

void CTemplateVoucherRun::RunLines()
{
    // With three lines whose amounts belong to passes 0, 1 and 0, pass 0 accepts the first and
    // third (m_done 2); pass 1 passes over the first and accepts the second (m_done 3), which ends
    // the loop.
    while (m_done < static_cast<int>(m_lines.size())) {
        // Erasing the last line leaves m_current one past the end. NextLine then wraps to the
        // first line and starts the next pass, so ProcessLine gets a valid index.
        if (m_current > static_cast<int>(m_lines.size()) - 1)
            NextLine();
        if (ProcessLine() != 2 && m_stepMode)
            break;
    }
}

void CTemplateVoucherRun::ResetRun()
{
    m_calc.m_pFetchDb = &m_db;
    // A fresh context drops the account and totals of an earlier run.
    m_calc.m_entry = CEntryContext();
    m_calc.m_entry.nYear = m_year;
    m_calc.m_entry.nMonth = m_month;
    m_calc.m_entry.nDay = m_day;
    // The template variable table (menu 43119 分录模板变量表).
    m_calc.m_varTable = CFormulaVarTable(zw::kModuleNumber, 0);
    m_calc.m_varTable.Load(m_db);
    m_calc.m_bPrePass = true;
    m_calc.m_bPassMode = true;
    m_calc.m_nPass = 0;
    m_done = 0;
    m_current = 0;
    m_debitFen = 0;
    m_creditFen = 0;
    m_generated.clear();
    m_shown = {};
    m_calc.Prepare();
}

bool CTemplateVoucherRun::StartRun()
{
    // The reset comes first because ExpandLine builds its account conditions with m_calc.
    ResetRun();
    return LoadLines();
}

bool CTemplateVoucherRun::LoadLines()
{
    m_lines.clear();
    if (LoadTemplateEntries(m_number, m_lines, m_db) == 0) {
        Show("此模板未定义凭证分录行！");
        return false;
    }
    // From the last line up, so that an expansion never moves a line still to expand.
    for (int i = static_cast<int>(m_lines.size()) - 1; i >= 0; --i)
        ExpandLine(i);
    return true;
}

void CTemplateVoucherRun::ExpandLine(int index)
{
    // A copy, since the erase below would invalidate a reference into m_lines.
    const CAutCerRec line = m_lines.at(static_cast<std::size_t>(index));
    m_lines.erase(m_lines.begin() + index);
    if (!CCaculate::IsNotBlank(line.KNO))
        return;
    CVoSql condition;
    if (!m_calc.BuildCodeCondition(line.KNO, "KNO", "-", condition)) {
        Show("科目“" + line.KNO + "”出错！");
        return;
    }
    // Accounts with sub-accounts give no line: their lowest-level
    // descendants match the condition and give their own.
    const CZwSubt chart(1);
    int inserted = 0;
    for (auto rs =
             m_db.Query("SELECT DISTINCT TRIM(KNO) FROM SUBT WHERE " + condition.text, condition.params);
         !rs.IsEOF(); rs.MoveNext()) {
        const std::string code = rs.GetText(0);
        if (chart.CountCodeAndBelow(&m_db, code) != 1)
            continue;
        CAutCerRec copy = line;
        copy.KNO = code;
        // Each copy goes in behind the previous one, which keeps the order of the query.
        m_lines.insert(m_lines.begin() + index + inserted, copy);
        ++inserted;
    }
}

int CTemplateVoucherRun::ProcessLine()
{
    const CAutCerRec line = m_lines.at(static_cast<std::size_t>(m_current));
    m_calc.m_entry.sMain = line.KNO;
    m_calc.m_entry.sParts[0] = line.KNO;
    m_calc.m_bPassMode = true;

    double value = 0.0;
    const bool amountOk = m_calc.EvaluateNumber(line.FML, value);
    // The amount formula alone decides the pass of a line; quantity and summary are not evaluated
    // until that pass is reached.
    if (m_calc.m_nOrder != m_calc.m_nPass) {
        NextLine();
        return 2;
    }
    CTemplateLineShown shown;
    double amount = 0.0;
    bool failed = false;
    if (!amountOk) {
        shown.amount = ErrorText(m_calc);
    } else if (!IsAmountInBounds(value)) {
        // No line can carry it: the line fails like a formula in error.
        shown.amount = kAmountOutOfBounds;
        failed = true;
    } else {
        amount = RoundTo(value, 2);
        shown.amount = PlainNumber(amount, 0, 2);
    }

    m_calc.m_bPassMode = false;
    double quantity = 0.0;
    // A failing quantity or summary does not end the method, so the list still shows the other
    // values beside the error text.
    if (m_calc.EvaluateNumber(line.FMLNU, value)) {
        quantity = RoundTo(value, 4);
        shown.quantity = PlainNumber(quantity, 0, 4);
    } else {
        shown.quantity = ErrorText(m_calc);
        failed = true;
    }
    std::string summary;
    int type = kCalcText;
    if (!m_calc.Evaluate(line.MRY, summary, type)) {
        summary = ErrorText(m_calc);
        failed = true;
    }

    shown.summary = summary;
    shown.summaryFormula = line.MRY;
    shown.account = line.KNO;
    shown.direction = line.F < 0 ? "贷" : "借";
    shown.amountFormula = line.FML;
    shown.quantityFormula = line.FMLNU;
    m_shown = shown;

    // The totals are kept in whole fen, so adding many lines brings no rounding drift.
    const long long fen = ToFen(amount);
    if (!failed && !CheckedAdd(line.F > 0 ? m_debitFen : m_creditFen, fen)) {
        m_shown.amount = kSumOutOfBounds;
        failed = true;
    }
    // The amount is already rounded to 2 decimals and the quantity to 4, so these limits only
    // separate zero from the smallest figures, 0.01 and 0.0001. A line with a quantity but no
    // amount is kept.
    if (!failed && (std::fabs(amount) > 0.001 || std::fabs(quantity) > 0.0000001)) {
        // The context gets the new totals only now, so a line's own formulas see the totals
        // without that line.
        m_calc.m_entry.dDebit = FenToYuan(m_debitFen);
        m_calc.m_entry.dCredit = FenToYuan(m_creditFen);
        CVoucherLine made;
        made.MRY = summary;
        made.KNO = line.KNO;
        made.F = line.F;
        made.MY = FenToYuan(fen);
        made.NU = quantity;
        m_generated.push_back(made);
        ++m_done;
        NextLine();
    } else {
        // The next line moves up to the current index.
        m_lines.erase(m_lines.begin() + m_current);
    }
    // Both results stop a run in step mode, so a dropped or failed line is shown too.
    return failed ? 0 : 1;
}

void CTemplateVoucherRun::NextLine()
{
    if (m_current < static_cast<int>(m_lines.size()) - 1) {
        ++m_current;
    } else {
        m_current = 0;
        // The pass number grows only at this wrap, so each pass goes through the remaining lines
        // from the first to the last.
        ++m_calc.m_nPass;
    }
}
