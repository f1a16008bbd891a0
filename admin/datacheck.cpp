/*
 * Keeps the check formulas of a year file as parameter rows and evaluates them for one month.
 * Themes are read, stored, renumbered and pasted straight through the parameter table, with no
 * copy held in the object. Evaluation has state: Prepare builds the evaluator that Evaluate then
 * uses for each formula, and must run again when the year or month changes.
 */
#include "admin/datacheck.h"

#include "admin/paramtable.h"
#include "admin/yearfile.h"
#include "foundation/caculatechild.h"
#include "foundation/dbset.h"
#include "foundation/formulavar.h"
#include "platform/db/database.h"
#include "platform/text/number.h"

#include <cmath>

CDataCheck::CDataCheck(vo::db::Database& yearDb) : m_db(yearDb) {}

// Defined here because the header only declares CCaculateChild, and the unique_ptr needs the
// complete type to delete it.
CDataCheck::~CDataCheck() = default;

void CDataCheck::EnsureDefaultVariables()
{
    // One variable with nSoft 0 is enough to skip the defaults, so variables already stored are
    // not overwritten.
    if (QueryLong(&m_db, "Select Count(*) From VoVar Where nSoft=0") >= 1)
        return;
    CFormulaVarTable vars(0, 0);
    vars.SetDefaults();
    vars.Save(m_db);
}

std::vector<CheckTheme> CDataCheck::ReadThemes() const
{
    std::vector<CParamTable> rows;
    CParamTable(&m_db).ReadRows(kThemeKey, rows);
    std::vector<CheckTheme> themes;
    for (const auto& row : rows)
        themes.push_back({row.CsN, row.CsNa, row.CsVal});
    return themes;
}

bool CDataCheck::ReadTheme(int number, CheckTheme& theme) const
{
    CParamTable row;
    if (CParamTable(&m_db).ReadRow(kThemeKey, number, row) <= 0)
        return false;
    theme = {row.CsN, row.CsNa, row.CsVal};
    return true;
}

int CDataCheck::NextNumber() const
{
    // Gaps are not refilled: themes 1, 2 and 5 give 6, and an empty list gives 1.
    return static_cast<int>(QueryLong(&m_db, "Select iif(Count(*)>0,max(CsN),0) From SysCsTab Where Cs=?",
                                      {vo::db::Value(static_cast<long long>(kThemeKey))})) +
           1;
}

std::string CDataCheck::StoreTheme(bool add, int openingNumber, const std::string& numberText,
                                   const std::string& theme, const std::string& formula)
{
    const int number = static_cast<int>(vo::text::LeadingLong(numberText));
    CheckTheme existing;
    // An edited theme that keeps its number would find its own row, so the lookup is made only for
    // a new theme or a changed number.
    if ((add || number != openingNumber) && ReadTheme(number, existing))
        return "此序号的主题已存在！";
    vo::db::Transaction trans(m_db);
    CParamTable table(&m_db);
    // Deleting under the opening number and inserting under the typed one also covers renumbering;
    // the transaction keeps the old row if the insert fails.
    if (!add)
        table.DeleteRow(kThemeKey, openingNumber);
    CParamTable row;
    row.Set(kThemeKey, number, theme, formula);
    table.InsertRow(row);
    trans.Commit();
    return {};
}

void CDataCheck::DeleteTheme(int number)
{
    CParamTable(&m_db).DeleteRow(kThemeKey, number);
}

std::string CDataCheck::CopyText(const std::vector<CheckTheme>& themes)
{
    std::string text;
    for (const auto& t : themes)
        text += t.theme + "\n" + t.formula + "\n";
    return text;
}

std::vector<int> CDataCheck::Paste(const std::string& text)
{
    std::vector<int> numbers;
    int number = NextNumber();
    std::vector<CParamTable> rows;
    std::size_t pos = 0;
    // Each round takes two lines, theme and formula. With 6 as the next number, "A\n1+1\nB\n2"
    // stores A as 6 and B as 7, the last formula running to the end of the text. A single leftover
    // character, or a rest without a line feed, starts no theme.
    while (text.size() - pos > 1) {
        const auto lf = text.find('\n', pos);
        if (lf == std::string::npos)
            break;
        const std::string theme = text.substr(pos, lf - pos);
        auto end = text.find('\n', lf + 1);
        const std::string formula =
            text.substr(lf + 1, end == std::string::npos ? std::string::npos : end - lf - 1);
        CParamTable row;
        row.Set(kThemeKey, number, theme, formula);
        rows.push_back(row);
        numbers.push_back(number++);
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    if (!rows.empty())
        CParamTable(&m_db).InsertRows(rows);
    return numbers;
}

std::string CDataCheck::FileDamage() const
{
    const std::string damage = m_db.QuickCheck();
    return damage.empty() ? std::string() : DamagedFileText(m_db.Path(), damage);
}

void CDataCheck::Prepare(int year, int month)
{
    m_calc = std::make_unique<CCaculateChild>();
    m_calc->OpenFetchDatabase(m_db.Path());
    m_calc->m_refDefault.m_nYear = year;
    m_calc->m_refDefault.m_nMonth = month;
    m_calc->m_refDefault.m_nDay = 1;
    m_calc->m_varTable.m_nSoft = 0;
    m_calc->m_varTable.m_nNo = 0;
    m_calc->m_varTable.m_nFlag = 0;
    m_calc->m_varTable.Load(m_db);
    m_calc->m_bPrePass = true;
    m_calc->m_bPassMode = false;
    // A default report that cannot be loaded does not stop the checks.
    m_calc->Prepare();
}

CheckStatus CDataCheck::Evaluate(const std::string& formula)
{
    if (!m_calc)
        return kCheckNotEvaluated;
    double value = 0;
    if (!m_calc->EvaluateNumber(formula, value))
        return kCheckNoNumber;
    // The sign does not matter and the bound is exclusive: -0.09 holds, while 0.1 fails.
    return std::fabs(value) < 0.1 ? kCheckHolds : kCheckFails;
}

std::vector<int> CDataCheck::CarryStatuses(const std::vector<int>& oldNumbers,
                                           const std::vector<int>& oldStatuses,
                                           const std::vector<int>& newNumbers)
{
    std::vector<int> statuses;
    for (int number : newNumbers) {
        int status = kCheckNotEvaluated;
        // Matching goes by number, not position: old numbers 1, 2, 3 with statuses 2, 3, 2 turn
        // new numbers 2, 3, 4 into 3, 2, 0.
        for (std::size_t i = 0; i < oldNumbers.size() && i < oldStatuses.size(); ++i)
            if (oldNumbers[i] == number) {
                status = oldStatuses[i];
                break;
            }
        statuses.push_back(status);
    }
    return statuses;
}
