#pragma once

// The settings database of the user: "vorn.PST" in the XDG config folder,
// holding SYSCSTAB with the program-wide settings (log switch 0, frame and
// tab state 1201, dialog rectangles 9001, folders 9006 and 9009). The
// application owns it from start-up to the end of the run.

#include <memory>
#include <string>

namespace vo::db {
class Database;
}

// $XDG_CONFIG_HOME/vorn.PST (~/.config when unset).
std::string SettingsDatabasePath();

// Opens the file, or creates it with its table when there is none; null when
// neither works. A file that exists but is not ours is never replaced.
std::unique_ptr<vo::db::Database> OpenSettingsFile(const std::string& path);

// Key 0: the log is on unless the value is exactly "0" (also without a database).
bool ReadLogSwitch(vo::db::Database* settings);
void WriteLogSwitch(vo::db::Database& settings, bool on);
