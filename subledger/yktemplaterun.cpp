/*
 * Runs a voucher template whose account formulas may also name projects and a unit. LoadLines
 * expands each template line into accounts and their combinations; m_pairs runs parallel to
 * m_lines and gives each entry its first index and count in m_expanded. ProcessLine works out the
 * combinations' sub-ledger lines first, lets the ledger's run make the entry, then puts their sum
 * in place of its amount. Whatever removes a line must remove its pair, or later entries would
 * take the wrong combinations.
 */
#include "subledger/yktemplaterun.h"

#include "foundation/caculate.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "subledger/ykexpand.h"

#include <QString>

#include <cmath>

namespace {

void Show(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok);
}

} // namespace

int CYkTemplateVoucherRun::CountFields(const std::string& text)
{
    int fields = 1;
    bool quoted = false;
    for (char ch : text) {
        // A backslash inside quotes belongs to a formula's text and parts no fields; one outside
        // adds a field, so two of them make three.
        if (ch == '"')
            quoted = !quoted;
        else if (ch == '\\' && !quoted)
            ++fields;
    }
    return fields;
}

bool CYkTemplateVoucherRun::LoadLines()
{
    m_lines.clear();
    m_expanded.clear();
    m_pairs.clear();
    m_pmLines.clear();
    CAutCerArray lines;
    if (LoadTemplateEntries(m_number, lines, m_db) == 0) {
        Show("此模板未定义凭证分录行！");
        return false;
    }
    for (const CAutCerRec& line : lines) {
        if (!CCaculate::IsNotBlank(line.KNO))
            continue;
        const int fields = CountFields(line.KNO);
        // A line with too many fields is reported and left out, and the remaining lines are still
        // loaded.
        if (fields < 1 || fields > 4) {
            vo::fw::ShowMessage(QString::fromStdString("科目“" + line.KNO + "”出错！"),
                                vo::fw::msg::Ok | vo::fw::msg::IconInformation);
            continue;
        }
        std::vector<CYkExpandedLine> accounts;
        std::vector<std::pair<int, int>> pairs;
        ExpandTemplateLine(accounts, pairs, CYkPatterns::Split(line.KNO), line.nSubChoice != 0, m_calc, m_db);
        for (const CYkExpandedLine& account : accounts) {
            CAutCerRec entry = line;
            entry.KNO = account.account;
            m_lines.push_back(entry);
            // Taken before the combinations are appended, so the size is the index of the first
            // one: two combinations after five give the pair 5, 2. A count of 0 marks an entry
            // without sub-ledger lines.
            m_pairs.emplace_back(static_cast<int>(m_expanded.size()), static_cast<int>(account.combinations.size()));
            for (const std::string& combination : account.combinations) {
                CAutCerRec part = line;
                part.KNO = combination;
                m_expanded.push_back(part);
            }
        }
    }
    return true;
}

int CYkTemplateVoucherRun::ProcessLine()
{
    const std::size_t k = static_cast<std::size_t>(m_current);
    const auto [first, count] = k < m_pairs.size() ? m_pairs[k] : std::pair<int, int>{0, 0};
    if (count == 0) {
        const std::size_t before = m_generated.size();
        const int result = CTemplateVoucherRun::ProcessLine();
        // A line the run drops leaves the template lines: its pair goes with it.
        if (result != 2 && m_generated.size() == before && k < m_pairs.size())
            m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(k));
        return result;
    }
    // The lines of the combinations first: their amounts make the entry's.
    long long sumFen = 0;
    const char* refused = nullptr;
    CYkPmArray made;
    for (int i = first; i < first + count; ++i) {
        const CAutCerRec& part = m_expanded.at(static_cast<std::size_t>(i));
        const CYkPatterns fields = CYkPatterns::Split(part.KNO);
        m_calc.m_entry.sMain = part.KNO;
        m_calc.m_entry.sParts[0] = fields.account;
        m_calc.m_bPassMode = true;
        double value = 0.0;
        const bool amountOk = m_calc.EvaluateNumber(part.FML, value);
        // The line waits for another pass. Sum and lines so far are locals and are lost here, so
        // the later pass starts the entry afresh.
        if (m_calc.m_nOrder != m_calc.m_nPass) {
            NextLine();
            return 2;
        }
        m_calc.m_bPassMode = false;
        std::string summary;
        int type = kCalcText;
        if (!amountOk || !m_calc.Evaluate(part.MRY, summary, type))
            continue; // the entry fails below with the same formulas
        if (!IsAmountInBounds(value)) {
            refused = kAmountOutOfBounds;
            break;
        }
        const double amount = RoundTo(value, 2);
        // A combination without an amount gets no sub-ledger line and adds nothing to the sum.
        if (std::fabs(amount) <= 0.001)
            continue;
        CYkPmRecord line;
        line.Mry = summary;
        line.F = part.F < 0 ? -1 : 1;
        line.MY = amount;
        line.KNO = fields.account;
        line.KNOS[0] = fields.project0;
        line.KNOS[1] = fields.project1;
        line.DW = fields.unit;
        if (!CheckedAdd(sumFen, ToFen(amount))) {
            refused = kSumOutOfBounds;
            break;
        }
        made.push_back(std::move(line));
    }
    // No entry line can carry a sum beyond the bound; the entry takes the sum
    // into the voucher's totals in place of its own amount.
    long long total = m_lines.at(k).F > 0 ? m_debitFen : m_creditFen;
    if (!refused && (!IsFenInBounds(sumFen) || !CheckedAdd(total, sumFen)))
        refused = kSumOutOfBounds;
    if (refused)
        return RefuseLine(refused);
    const std::size_t before = m_generated.size();
    const int result = CTemplateVoucherRun::ProcessLine();
    if (result == 1 && m_generated.size() == before + 1) {
        CVoucherLine& entry = m_generated.back();
        long long& entryTotal = entry.F > 0 ? m_debitFen : m_creditFen;
        // Neither add can fail: the entry's own amount was just added, and the
        // sum fitted the total without it.
        CheckedAdd(entryTotal, ToFen(entry.MY), -1);
        // With an own amount of 100.00 and combinations of 60.00 and 30.00, the total loses 10000
        // fen and gains 9000, and the entry then carries 90.00.
        CheckedAdd(entryTotal, sumFen);
        entry.MY = FenToYuan(sumFen);
        m_calc.m_entry.dDebit = FenToYuan(m_debitFen);
        m_calc.m_entry.dCredit = FenToYuan(m_creditFen);
        // Handed over only once the entry exists, so a dropped or waiting entry leaves no
        // sub-ledger lines behind.
        for (CYkPmRecord& line : made)
            m_pmLines.push_back(std::move(line));
    } else if (result != 2 && m_generated.size() == before) {
        m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return result;
}

int CYkTemplateVoucherRun::RefuseLine(const char* why)
{
    // As the ledger's run drops a line whose amount fails: shown with the
    // reason, no entry and no sub-ledger line made.
    const CAutCerRec& line = m_lines.at(static_cast<std::size_t>(m_current));
    m_shown = {};
    m_shown.summaryFormula = line.MRY;
    m_shown.account = line.KNO;
    m_shown.direction = line.F < 0 ? "贷" : "借";
    m_shown.amount = why;
    m_shown.amountFormula = line.FML;
    m_shown.quantityFormula = line.FMLNU;
    // The line is a reference into m_lines, so m_shown has to be filled before the erase. The next
    // line moves up to m_current, which therefore is not advanced.
    m_pairs.erase(m_pairs.begin() + m_current);
    m_lines.erase(m_lines.begin() + m_current);
    return 0;
}
