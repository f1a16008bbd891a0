/*
 * Holds the choices for opening a sub-ledger book and checks them against the account.
 * OnAccountChanged comes first: it loads the account row and notes which dimensions it keeps, and
 * the type, name and column methods build on that. Both validations call it again themselves, then
 * report the first failure as a text with the control it concerns. Project codes are held without
 * their type, which ProjectCode puts in front.
 */
#include "subledger/books/ykbookquery.h"

#include "foundation/strhelp.h"
#include "ledger/books/bookfilter.h"
#include "subledger/books/pmbooks.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"

bool CYkBookQuery::OnAccountChanged()
{
    const bool loaded = !m_sAccount.empty() && m_accountRow.LoadSubLedgerAccount(m_sAccount, m_db);
    // A failed load must not leave the previous account's dimensions behind. With a blank row no
    // dimension is kept, so all three codes are cleared below.
    if (!loaded)
        m_accountRow = CZwSubt(1);
    m_keeps[0] = loaded && !RightTrimmed(m_accountRow.K0()).empty();
    m_keeps[1] = loaded && !RightTrimmed(m_accountRow.m_Texts.at(CZwSubt::kK1)).empty();
    m_keeps[2] = loaded && !RightTrimmed(m_accountRow.m_Texts.at(CZwSubt::kDw)).empty();
    for (int d = 0; d < 2; ++d)
        if (!m_keeps[d])
            m_sProject[d].clear();
    if (!m_keeps[2])
        m_sUnit.clear();
    return loaded;
}

// The first character of the account's project text, or empty when the dimension is not kept.
std::string CYkBookQuery::TypeOf(int dimension) const
{
    if (!m_keeps[dimension])
        return {};
    return RightTrimmed(m_accountRow.m_Texts.at(dimension == 0 ? CZwSubt::kK0 : CZwSubt::kK1)).substr(0, 1);
}

// Type "1" and code "012" give "1012"; an empty code gives the bare type.
std::string CYkBookQuery::ProjectCode(int dimension) const
{
    return TypeOf(dimension) + m_sProject[dimension];
}

std::string CYkBookQuery::ProjectName(int dimension) const
{
    CYkKm km(ProjectCode(dimension), {});
    // An empty code is caught before the lookup, since the bare type is not a project of its own.
    if (m_sProject[dimension].empty() || km.SelectPrg(*m_db, 0) != 1)
        return {};
    return km.NA;
}

std::string CYkBookQuery::UnitName() const
{
    CYkDw unit;
    return !m_sUnit.empty() && unit.LoadByCode(m_sUnit, *m_db) ? unit.NA : std::string();
}

// One item for each kept dimension. The number in brackets is what ColumnModeOf reads back, so the
// two must change together: a first project of type 2 without a name gives "(0)2.未命名".
std::vector<std::string> CYkBookQuery::ColumnItems() const
{
    std::vector<std::string> items;
    for (int d = 0; d < 2; ++d) {
        if (!m_keeps[d])
            continue;
        const std::string type = TypeOf(d);
        int flag = 0;
        std::string name;
        CYkKm::GetPrgTypeInfo(StrToInt(type), flag, name, *m_db);
        items.push_back("(" + std::to_string(d) + ")" + type + "." + (name.empty() ? "未命名" : name));
    }
    if (m_keeps[2])
        items.push_back("(2)单位");
    return items;
}

// Reads only the first three characters: "(2)单位" gives 2, while "(3)" or an empty text gives -1.
int CYkBookQuery::ColumnModeOf(const std::string& item)
{
    if (item.size() < 3 || item[0] != '(' || item[1] < '0' || item[1] > '2' || item[2] != ')')
        return -1;
    return item[1] - '0';
}

bool CYkBookQuery::Validate(Refusal& refusal)
{
    auto refuse = [&refusal](const std::string& text, int control) {
        refusal = {text, control};
        return false;
    };
    if (!OnAccountChanged())
        return refuse("未指定会计科目！", kAccount);
    // Codes are digits only: they reach the lines' Like patterns.
    const int controls[] = {kProject0, kProject1, kUnit};
    const std::string* codes[] = {&m_sProject[0], &m_sProject[1], &m_sUnit};
    for (int i = 0; i < 3; ++i) {
        // The check reports a bad code by throwing; its message is shown at the edit the code came
        // from.
        try {
            CheckPmCode(*codes[i]);
        } catch (const CBookFilterError& e) {
            return refuse(e.what(), controls[i]);
        }
    }
    for (const bool last : {false, true}) {
        std::string& month = last ? m_sToMonth : m_sFromMonth;
        try {
            // The month is replaced by the checked text, so later users get the form
            // CheckMonthText returns. The flag tells it whether this is the end month.
            month = CheckMonthText(month, last);
        } catch (const CBookFilterError&) {
            return refuse(std::string("未指定") + (last ? "终止" : "起始") + "月!", last ? kToMonth : kFromMonth);
        }
    }
    // The column choice matters only for a book with multiple columns; without them m_nColumnMode
    // keeps its value.
    if (m_nMultiColumn) {
        const int mode = ColumnModeOf(m_sColumnItem);
        if (mode < 0)
            return refuse("未选择栏模式！", kColumnMode);
        m_nColumnMode = mode;
    }
    return true;
}

// Here entered is the dimension whose items get the opening balances: 0 or 1 for a project, 2 for
// the unit. That one must be kept by the account and its code is cleared, while every other kept
// dimension needs one definite code. With entered 1, the first project must be a leaf and the unit
// must exist.
bool CYkBookQuery::ValidateOpening(int entered, Refusal& refusal)
{
    const auto refuse = [&refusal](std::string text, int control) {
        refusal = {std::move(text), control};
        return false;
    };
    if (!OnAccountChanged())
        return refuse("未指定会计科目！", kAccount);
    const int edits[] = {kProject0, kProject1};
    for (int d = 0; d < 2; ++d) {
        const std::string n = std::to_string(d + 1);
        if (!m_keeps[d]) {
            if (entered == d)
                return refuse("该会计科目不按第" + n + "项目核算!", edits[d]);
            m_sProject[d].clear();
            continue;
        }
        if (entered == d) {
            m_sProject[d].clear();
            continue;
        }
        CYkKm km(ProjectCode(d), {});
        CYkKm lowest(ProjectCode(d), {});
        // The code must both exist and be a lowest-level one. The second lookup has its own
        // object, so km still holds the first result when its type is read below.
        if (m_sProject[d].empty() || km.SelectPrg(*m_db, 0) != 1 || lowest.SelectPrg(*m_db, 1) != 1)
            return refuse("第" + n + "项目的科目应为某一最低级科目!", edits[d]);
        if (CYkKm::KeepsQuantities(km.Type(), *m_db))
            return refuse("第" + n + "项目按数量金额核算，不能用此种方式录入年初余额！!", edits[d]);
    }
    if (!m_keeps[2]) {
        if (entered == 2)
            return refuse("该会计科目不按单位或部门核算!", kUnit);
        m_sUnit.clear();
        return true;
    }
    if (entered == 2) {
        m_sUnit.clear();
        return true;
    }
    CYkDw unit;
    if (m_sUnit.empty() || !unit.LoadByCode(m_sUnit, *m_db))
        return refuse("应指定一个存在的单位或部门!", kUnit);
    return true;
}
