#pragma once

// The application the fetch functions ask for the open year file: a test or
// a bench sets the file it has open.

#include "admin/rootapp.h"
#include "platform/db/database.h"

#include <string>

namespace ledgertest {

class FetchApp : public CRootApp {
public:
    std::string OpenYearFilePath() override { return path; }
    vo::db::Database* OpenYearDatabase() override { return db; }
    std::string path;
    vo::db::Database* db = nullptr;
};

} // namespace ledgertest
