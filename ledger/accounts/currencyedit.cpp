/*
 * Takes a currency from proposed texts to a stored row. Load fills the public text fields, the
 * caller lets them be edited, and Store checks them, puts them in stored form and writes them in
 * one transaction. For a change Load has to run before Store, because it remembers the old code by
 * which Store finds the row. The refusals return before the commit, and the log line is written
 * only after it.
 */
#include "ledger/accounts/currencyedit.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
#include "foundation/stalecopy.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

#include <algorithm>

using vo::db::Database;

CCurrencyEdit::CCurrencyEdit(Database& db, const CCurrencyRecord& record, bool isNew)
    : m_db(db), m_record(record), m_bNew(isNew)
{
}

void CCurrencyEdit::Load()
{
    if (m_bNew) {
        // A next code of 10000 is proposed as 9999, the largest that Store accepts.
        code = std::to_string(std::min(NextCurrencyCode(m_db), 9999));
    } else {
        m_strOldCode = m_record.WNO;
        code = m_record.WNO;
    }
    name = m_record.NA;
    account = m_record.HO;
}

CCurrencyEdit::Result CCurrencyEdit::Store()
{
    const std::string codeText = TrimChars(code, " ");
    const int number = StrToInt(codeText);
    if (codeText.empty() || number < 1 || number > 9999)
        return Result::BadCode;
    // Rewrites the public field itself, so a typed "7" becomes "0007" there as well as in the row.
    IntToPaddedStr(number, code, kCodeChars, true);
    if (TrimChars(name, " ").empty())
        return Result::NoName;
    if (!account.empty()) {
        if (TableExists(&m_db, "SUBT")) {
            if (!CZwSubt(1).IsLowestLevel(&m_db, account))
                return Result::BadAccount;
        } else {
            // A file of the cash journals alone has no ledger accounts.
            account.clear();
        }
    }
    const CCurrencyRecord stored{code, name, account};
    // Changed only over the currency as read, in the change's own transaction.
    vo::db::Transaction tx(m_db);
    if (!m_bNew) {
        CCurrencyRecord now;
        const bool found = GetWbtRecord(m_strOldCode, now, m_db);
        if (!found || now != m_record) {
            const std::string what = "外币“" + m_strOldCode + "”";
            m_strStale = found ? ChangedElsewhereText(what) : DeletedElsewhereText(what);
            return Result::Stale;
        }
    }
    const bool done = m_bNew ? InsertCurrency(stored, m_db) : UpdateCurrency(m_strOldCode, stored, m_db);
    if (!done)
        return Result::Taken;
    // Read back before the commit, so the record holds the row as the database keeps it.
    GetWbtRecord(code, m_record, m_db);
    tx.Commit();
    CLogEntry(20, m_bNew ? "设置外币(" + code + ")：" + name : "修改外币(" + m_strOldCode + ")为：" + code);
    return Result::Stored;
}
