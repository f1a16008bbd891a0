/*
 * Checks and stores an edited year-file header, and switches the operation log. The check compares
 * against the fields CYearFile remembers; a save updates SYSTAB, then those fields, so the next
 * check finds no difference.
 */
#include "admin/yearfileinfo.h"

#include "admin/logdatabase.h"
#include "admin/logentry.h"
#include "admin/paramtable.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"

bool CanSaveYearFileInfo(CYearFile& yf, const YearFileInfo& typed, bool logOn, bool logSwitch)
{
    if (typed.unit.empty() || typed.manager.empty())
        return false;
    return typed.identCode != yf.GetIdentCode() || typed.unit != yf.GetUnitName() ||
           typed.manager != yf.GetManagerName() || typed.legalPerson != yf.GetLegalPerson() ||
           logOn != logSwitch;
}

void SaveYearFileInfo(CYearFile& yf, const YearFileInfo& info)
{
    vo::db::Database* db = yf.GetDatabase();
    if (db == nullptr)
        return;
    const vo::db::Value v[] = {vo::db::Value(info.unit), vo::db::Value(info.identCode),
                               vo::db::Value(info.manager), vo::db::Value(info.legalPerson)};
    // The values in v follow the order of the placeholders: NA, AN, KJ, T1.
    db->Execute("Update Systab Set NA=?,AN=?,KJ=?,T1=?", vo::db::kFailOnError, v);
    // SetHeader overwrites T13 too, so its remembered value is passed back in.
    yf.SetHeader(info.unit, info.manager, info.legalPerson, yf.GetT13());
    yf.SetIdentCode(info.identCode);
    CLogEntry(2, "修改主体及主管名为：" + info.unit + " 和 " + info.manager);
}

void ChangeLogSwitch(vo::db::Database* settings, bool on)
{
    CLogDatabase* log = CLogDatabase::Current();
    // Without a current log there is no state to compare, so the settings are still written.
    if (log != nullptr && log->IsSwitchOn() == on)
        return;
    if (settings != nullptr) {
        CParamTable table(settings);
        vo::db::Transaction tx(*settings);
        // Deleting first keeps a repeated switch-off from adding a second row.
        table.DeleteRow(0, 0);
        if (!on) {
            CParamRow row;
            row.Set(0, 0, "日志开关", "0");
            table.InsertRow(row);
        }
        tx.Commit();
    }
    if (log == nullptr)
        return;
    if (on) {
        log->SetSwitch(true);
        log->StartWork("");
    } else {
        // The end of the work is written while the log still takes lines.
        log->EndWork("");
        log->SetSwitch(false);
    }
}
