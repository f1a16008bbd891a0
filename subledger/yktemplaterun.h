#pragma once

// The entry-template run of the sub-ledger module: a template line's account
// text may name, beside the account, patterns of the first and second
// project and of the unit ("account\project\project\unit"); each matching
// account becomes one voucher entry and each of its combinations of
// projects and unit one sub-ledger line, whose amounts the entry takes as
// its own. Formulas are evaluated as in the ledger's run.

#include "ledger/vouchers/templatevoucherrun.h"
#include "subledger/ykpmrecord.h"

#include <utility>
#include <vector>

class CYkTemplateVoucherRun : public CTemplateVoucherRun {
public:
    using CTemplateVoucherRun::CTemplateVoucherRun;

    // The sub-ledger lines the run made, for the voucher's document.
    const CYkPmArray& GeneratedPmLines() const { return m_pmLines; }
    // The fields of an account text separated by "\" outside double quotes.
    static int CountFields(const std::string& text);

protected:
    bool LoadLines() override;
    int ProcessLine() override;

private:
    // Drops the current line, shown with why it was refused; 0.
    int RefuseLine(const char* why);

    // One template line per combination, and per entry line {first, count} into them.
    CAutCerArray m_expanded;
    std::vector<std::pair<int, int>> m_pairs;
    CYkPmArray m_pmLines;
};
