/*
 * Keeps an account's accounting mode as two type indexes, a unit flag and a side, and carries it
 * to and from the account's record. Load fills the fields from the stored settings; Store checks
 * them, puts the types in order and writes through CZwSubt, as new settings or as an update of the
 * stored ones. ModeText works on a given record alone.
 */
#include "subledger/ykmode.h"

#include "foundation/dbset.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "subledger/ykkm.h"

CYkModeEdit::CYkModeEdit(vo::db::Database& db, bool adding, std::string account)
    : code(std::move(account)), m_db(db), m_adding(adding)
{
}

bool CYkModeEdit::Load()
{
    CZwSubt account(1);
    if (m_adding || !account.LoadSubLedgerAccount(code, &m_db))
        return false;
    // Index 0 is taken by "no project", so type "0" loads as 1 and type "9" as 10; Store takes the
    // 1 off again.
    index0 = account.K0().empty() ? 0 : std::atoi(account.K0().c_str()) + 1;
    index1 = account.K1().empty() ? 0 : std::atoi(account.K1().c_str()) + 1;
    unit = account.Dw() == "1";
    side = account.Dlf() < 0 ? -1 : 1;
    return true;
}

std::string CYkModeEdit::AccountName(const std::string& account) const
{
    return QueryText(&m_db, "Select Rtrim(NA) From Subt Where KNO=?", {account});
}

CYkModeEdit::Result CYkModeEdit::Store()
{
    if (code.empty())
        return Result::NoAccount;
    int a = index0, b = index1;
    // Equal indexes above 0 are the same type twice. With a at 0 the mode still passes when b or
    // the unit is set.
    if (a == b || a < 1) {
        if (a > 0)
            return Result::SameTypes;
        if (b < 1 && !unit)
            return Result::NoneChosen;
    }
    if (b < a && b > 0)
        std::swap(a, b);
    // After both swaps the lower type, or the only one, stands in K0: 5 and 3 become 3 and 5, 0
    // and 4 become 4 and 0.
    if (a == 0 && b != 0)
        std::swap(a, b);
    CZwSubt account(1);
    account.Kno() = code;
    int quantities = 0;
    for (const auto& [index, column] : {std::pair{a, &account.K0()}, std::pair{b, &account.K1()}}) {
        column->clear();
        if (index < 1)
            continue;
        *column = std::to_string(index - 1);
        int flag = 0;
        std::string name;
        CYkKm::GetPrgTypeInfo(index - 1, flag, name, m_db);
        quantities += flag != 0 ? 1 : 0;
    }
    account.Dw() = unit ? "1" : "";
    if (quantities > 1)
        return Result::TwoQuantities;
    account.Dlf() = side < 0 ? -1 : 1;
    if (m_adding)
        return account.SetSubLedgerAccount(&m_db) ? Result::Stored : Result::Refused;
    CZwSubt old(1);
    // An account without stored sub-ledger settings has nothing to update, so it is stored as in
    // adding.
    if (!old.LoadSubLedgerAccount(code, &m_db))
        return account.SetSubLedgerAccount(&m_db) ? Result::Stored : Result::Refused;
    return account.UpdateSubLedgerSettings(old, &m_db) ? Result::Stored : Result::Refused;
}

std::string CYkModeEdit::ModeText(CZwSubt& account, const std::vector<std::string>& typeTexts)
{
    std::vector<std::string> parts;
    for (const std::string* k : {&account.K0(), &account.K1()})
        if (!k->empty()) {
            const int t = std::atoi(k->c_str());
            parts.push_back(t >= 0 && t < static_cast<int>(typeTexts.size()) ? typeTexts[t] : *k);
        }
    if (account.Dw() == "1")
        parts.emplace_back("单位");
    std::string text;
    for (const std::string& p : parts)
        text += (text.empty() ? "" : "×") + p;
    return text;
}
