/*
 * Stores the dialog's lists as rows of SysCsTab, with Cs naming the list and CsN the age of an
 * entry. Add reads the list first and writes only when the text is new; a null database reads as
 * empty and takes no writes.
 */
#include "sheet/views/findhistory.h"

#include "admin/paramtable.h"
#include "platform/db/database.h"

#include <QString>

#include <algorithm>

std::vector<std::string> CFindHistory::Read(vo::db::Database* db, int cs)
{
    std::vector<std::string> texts;
    if (db == nullptr)
        return texts;
    std::vector<CParamRow> rows;
    CParamTable(db).ReadRows(cs, rows);
    for (const CParamRow& row : rows)
        texts.push_back(row.CsVal);
    return texts;
}

bool CFindHistory::Add(vo::db::Database* db, int cs, const std::string& text)
{
    if (db == nullptr)
        return false;
    const QString wanted = QString::fromStdString(text);
    const std::vector<std::string> listed = Read(db, cs);
    if (std::any_of(listed.begin(), listed.end(), [&](const std::string& old) {
            return QString::fromStdString(old).compare(wanted, Qt::CaseInsensitive) == 0;
        }))
        return false;
    const std::vector<vo::db::Value> key{vo::db::Value(static_cast<long long>(cs))};
    const std::vector<vo::db::Value> beyond{vo::db::Value(static_cast<long long>(cs)),
                                            vo::db::Value(static_cast<long long>(kLast))};
    vo::db::Transaction tx(*db);
    // Frees CsN 0 for the new text: 0 becomes 1 and so on. In a full list 50 becomes 51, which the
    // delete below removes.
    db->Execute("Update SysCsTab Set CsN=CsN+1 Where Cs=?", vo::db::kFailOnError, key);
    db->Execute("Delete From SysCsTab Where Cs=? And CsN>?", vo::db::kFailOnError, beyond);
    CParamRow row;
    row.Set(cs, 0, "", text);
    CParamTable(db).InsertRow(row);
    tx.Commit();
    return true;
}

bool CFindHistory::ReadWholeMatch(vo::db::Database* db)
{
    // Before the first OK there is no row (-1): the box starts unticked.
    return db != nullptr && CParamTable(db).ReadNumber(kWholeMatch, 0) == 1.0;
}

void CFindHistory::SaveWholeMatch(vo::db::Database* db, bool whole)
{
    if (db == nullptr)
        return;
    CParamTable table(db);
    CParamRow row;
    row.Set(kWholeMatch, 0, "", whole ? "1" : "0");
    vo::db::Transaction tx(*db);
    // Deleting first keeps a single row under CsN 0, whether or not one was stored before.
    table.DeleteRow(kWholeMatch, 0);
    table.InsertRow(row);
    tx.Commit();
}
