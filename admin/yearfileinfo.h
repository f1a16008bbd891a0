#pragma once

// The header of the open year file (unit name, identification code,
// business manager, legal representative) as the user changes it, and the
// switch of the operation log.

#include <string>

class CYearFile;

namespace vo::db {
class Database;
}

struct YearFileInfo {
    std::string unit;
    std::string identCode;
    std::string manager;
    std::string legalPerson;
};

// Whether saving is allowed: something differs from the file (or the log
// switch would change) and neither the unit name nor the manager is empty.
bool CanSaveYearFileInfo(CYearFile& yearFile, const YearFileInfo& typed, bool logOn, bool logSwitch);

// Writes the header into SYSTAB, gives it to the year-file object and logs
// the change.
void SaveYearFileInfo(CYearFile& yearFile, const YearFileInfo& info);

// Sets the log switch of the run and of the settings database (the row
// Cs 0, CsN 0 stands only while the log is off), ending or starting the
// work in the log.
void ChangeLogSwitch(vo::db::Database* settings, bool on);
