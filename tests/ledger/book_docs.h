#pragma once

// A book document (balance table, book record search, account directory) as
// its template makes it on a test's year file, opened the way the template
// opens it, up to its rows, and its cells by column identity.

#include "ledger/books/bookquery.h"
#include "sheet/vodoc.h"

#include <string>

namespace booktest {

template <class Doc> class OpenedDoc : public Doc {
public:
    OpenedDoc(vo::db::Database* db, CStrArray& params, int module, int templateNumber, const CDocEntry& entry)
    {
        this->m_pDatabase = db;
        this->m_nModule = module;
        this->m_nTemplate = templateNumber;
        this->m_entry = entry;
        this->m_nOpen = 1;
        this->SetStateItems(&params);
        this->SetAutoDelete(false); // the test owns it
    }
    // False when the parameters were refused or the dialog cancelled.
    bool Open()
    {
        this->InitFromModule();
        if (!this->AskParams(1))
            return false;
        this->BuildStructure();
        this->FillRows();
        return true;
    }
    // A shown column's cell; "-" when the column is not shown.
    std::string Cell(int row, int id) const
    {
        const int at = this->FindDataColumn(id);
        return at < 0 ? "-" : this->m_rows.at(static_cast<std::size_t>(row)).GetAt(at);
    }
    // The k-th cell after the shown ones.
    std::string Hidden(int row, int k) const
    {
        return this->m_rows.at(static_cast<std::size_t>(row)).GetAt(this->m_nDataCols + k);
    }
    bool Shows(int id) const { return this->FindDataColumn(id) >= 0; }
};

// The balance table's query as its dialog leaves it for every account, all
// levels, from `start` (YYYYMMDD) to the end of 2024; false when refused.
inline bool YearTableQuery(CBookQuery& query, const std::string& start)
{
    query.m_sStartYear = query.m_sEndYear = "2024";
    query.m_sStartMonth = start.substr(4, 2);
    query.m_sStartDay = start.substr(6, 2);
    query.m_sEndMonth = "12";
    query.m_sEndDay = "31";
    query.m_sAccount.clear();
    query.m_sScope = "1";
    query.m_nBalanceOnly = 0;
    query.ApplyTableKind();
    CBookQuery::Refusal refusal;
    return query.Validate(refusal);
}

} // namespace booktest
