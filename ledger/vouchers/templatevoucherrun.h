#pragma once

// The run of an entry template that makes the lines of a voucher (利用凭证分录
// 模板生成凭证), without its dialog: every template line is expanded into one
// line per lowest-level account its account pattern matches, then each
// line's amount, quantity and summary formulas are evaluated in numbered
// passes. The formulas see the run through the evaluator's entry context:
// the voucher's date (pzt), the line's account (pk) and the debit and credit
// totals of the lines accepted so far (p, jp, pj; dp, pd). A formula of a
// later pass (prefix "1:" ...) therefore sees the totals of every earlier
// pass: a balancing line is "1:p-dp". Lines whose amount and quantity come
// to zero are dropped.
//
// The dialog (877) shows the caption, the button text and the line last
// processed, and calls Validate for its OK button and ToggleStepMode for
// 逐条暂停. The project and unit sub-ledger replaces LoadLines and ProcessLine.

#include "foundation/caculatechild.h"
#include "ledger/vouchers/entrytemplate.h"
#include "ledger/vouchers/voucher.h"

#include <string>

namespace vo::db {
class Database;
}

// What the result list shows of the line processed last: each value with its formula.
struct CTemplateLineShown {
    std::string summary;
    std::string summaryFormula;
    std::string account;
    std::string direction; // "借" or "贷"
    std::string amount;
    std::string amountFormula;
    std::string quantity;
    std::string quantityFormula;
};

class CTemplateVoucherRun {
public:
    // The voucher's date; the database is the open year file's.
    CTemplateVoucherRun(std::string templateNumber, int year, int month, int day, vo::db::Database& db);
    virtual ~CTemplateVoucherRun() = default;
    CTemplateVoucherRun(const CTemplateVoucherRun&) = delete;
    CTemplateVoucherRun& operator=(const CTemplateVoucherRun&) = delete;

    // Loads the template's head; a template without a name shows
    // "无此凭证分录模板！" and the dialog is cancelled (false).
    bool Open();
    // "利用分录模板--(N)name：自动生成凭证".
    std::string Caption() const;

    // What OK (button 1) leads to.
    enum class Answer {
        Stay,      // the run goes on or waits for the confirming OK
        EndWithOk, // complete and confirmed: GeneratedLines() holds the result
        Cancel,    // the template has no lines (shown)
    };
    // The first OK starts the run; each OK runs the lines (with step mode, up
    // to the next line evaluated in its pass); the OK after the last line
    // writes the operation log and ends.
    Answer Validate();
    void ToggleStepMode() { m_stepMode = !m_stepMode; }
    bool StepMode() const { return m_stepMode; }
    // "开始(&S)" before the run, "继续(&S)" while lines remain, "确认(&S)" after.
    std::string RunButtonText() const;

    const CTemplateLineShown& LastShown() const { return m_shown; }
    // Summary, account (lowest level), F, MY to 2 and NU to 4 decimals.
    const CVoucherLineArray& GeneratedLines() const { return m_generated; }
    const CAutCerArray& TemplateLines() const { return m_lines; }
    int LinesDone() const { return m_done; }
    int CurrentLine() const { return m_current; }
    CCaculateChild& Evaluator() { return m_calc; }

protected:
    // Loads the template's lines and expands each, from the last line to the
    // first; false (shown "此模板未定义凭证分录行！") when there is none.
    virtual bool LoadLines();
    // Replaces line index by one line per lowest-level account its pattern
    // selects, in the order the chart returns them; a blank pattern, an
    // unusable one (shown "科目“pattern”出错！") or one without a match
    // leaves no line.
    virtual void ExpandLine(int index);
    // Evaluates the current line in the current pass: 2 when its amount
    // formula belongs to another pass (passed over), else shows it and
    // accepts it (into the totals and the generated lines) or drops it; 1,
    // or 0 when its quantity or summary formula failed.
    virtual int ProcessLine();

    // Evaluator, totals and counters back to the start of a run.
    void ResetRun();
    bool StartRun();
    // The next line; after the last one the first line of the next pass.
    void NextLine();

    std::string m_number;
    vo::db::Database& m_db;
    int m_year;
    int m_month;
    int m_day;
    CAutDirRec m_head;
    CCaculateChild m_calc;
    CAutCerArray m_lines;
    CVoucherLineArray m_generated;
    int m_done = 0;
    int m_current = -1;
    bool m_stepMode = false;
    long long m_debitFen = 0;
    long long m_creditFen = 0;
    CTemplateLineShown m_shown;

private:
    void RunLines();
};
