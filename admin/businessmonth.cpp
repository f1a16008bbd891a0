/*
 * Moves one calendar row inside a single transaction that opens before the modules are asked, so
 * their moves and the row commit together. The log line is separate: SavePeriodDate writes none
 * itself.
 */
#include "admin/businessmonth.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "platform/db/database.h"

bool SavePeriodDate(CRootApp& app, vo::db::Database& db, int csn, const std::string& newDate,
                    const std::string& oldDate)
{
    vo::db::Transaction trans(db);
    if (!app.CanChangePeriod(csn, newDate, oldDate))
        return false;
    app.OnPeriodChanged(csn, newDate, oldDate);
    const vo::db::Value values[] = {vo::db::Value(newDate), vo::db::Value(static_cast<long long>(csn))};
    // Any count but one throws before Commit, which undoes the modules' moves as well.
    if (db.Execute("Update SysCsTab Set CsVal=? Where CS=4 And Csn=?", vo::db::kFailOnError, values) != 1)
        throw vo::db::DbError("calendar row " + std::to_string(csn) + " is missing");
    trans.Commit();
    return true;
}

void LogPeriodDateChange(const std::string& oldDate, const std::string& newDate)
{
    CLogEntry(7, "修改业务月" + oldDate + "为：" + newDate);
}
