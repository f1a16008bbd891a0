#pragma once

// The settings database of the user: "vorn.PST" in the XDG config folder,
// holding SYSCSTAB with the program-wide settings (log switch 0, frame and
// tab state 1201, dialog rectangles 9001, folders 9006 and 9009).

#include <memory>
#include <string>

namespace vo::db {
class Database;
}

class CSettingsDatabase {
public:
    CSettingsDatabase();
    ~CSettingsDatabase();
    CSettingsDatabase(const CSettingsDatabase&) = delete;
    CSettingsDatabase& operator=(const CSettingsDatabase&) = delete;

    // $XDG_CONFIG_HOME/vorn.PST (~/.config when unset).
    static std::string DefaultPath();

    // Opens the file, or creates it with its table when there is none. A file
    // that exists but is not a settings database is never replaced: false.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;
    vo::db::Database* Get() const { return m_db.get(); }

    // The value of (Cs, CsN); empty when there is no row.
    std::string ReadValue(int cs, int csn) const;
    // Replaces the row (Cs, CsN) in one transaction.
    void WriteValue(int cs, int csn, const std::string& name, const std::string& value);

    // Key 0: the log is on unless the value is exactly "0".
    bool ReadLogSwitch() const;
    void WriteLogSwitch(bool on);

private:
    std::unique_ptr<vo::db::Database> m_db;
};
