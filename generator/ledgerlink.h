#pragma once

// The link settings that the inventory data set keeps about the ledger in
// its own SysCsTab: the name pattern of the ledger year file and eleven
// whole-number options, with defaults for missing ones, and the search for
// the ledger year file of the open year beside the linked file. Read only:
// the settings belong to the linked data set.

#include <string>

namespace vo::db {
class Database;
}

class CLedgerLink {
public:
    static constexpr const char* kDefaultLedgerFile = ".\\*.YKD";
    static constexpr int kOptionCount = 11;

    CLedgerLink();

    // Reads the settings, then Complete.
    void Load(vo::db::Database& linked);
    // Defaults in place of missing settings, then FindLedgerFile.
    void Complete(vo::db::Database& linked);
    // The ledger file field becomes the full path of the year file found in
    // the linked file's folder, or empty; true when found.
    bool FindLedgerFile(vo::db::Database& linked);
    // Load, then Complete once more; true when the ledger file was found.
    bool Locate(vo::db::Database& linked);

    std::string m_sLedgerFile;
    int m_nOptions[kOptionCount];

    // The year the search looks for; the open year file's unless set.
    int m_nYear = 0;
};
