#pragma once

// Defaults an older program stored in a year file that this one stores
// otherwise: a print set-up (page row, fonts and widths of a key) or the
// columns of a document's layout as a module's default gave them when they
// were first stored. A module lists its superseded defaults and rewrites
// them when it checks the year file after a login, so that a file made
// before, or restored or carried from one, prints as a new file does. A
// set-up or layout differing in any value from the default of then is the
// user's and stays exactly as it is.

#include "sheet/formstruct.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vo::db {
class Database;
}

// A print set-up as an older program stored it under a key.
struct SupersededPrintSetup {
    int nFlag = 0;
    // The key text; empty for every key the template has a page row under.
    std::string fieldMode;
    // The widths stored then and those that take their place; empty for none.
    std::vector<int> widthsThen;
    std::vector<int> widthsNow;
    // The page and fonts then were the plain ones (CPrintSetup::ResetDefaults),
    // else today's default of the key: no module adjusted the page then.
    bool plainPageThen = false;
};

// The column widths (nFact) an older program gave a new layout of a template.
struct SupersededColumns {
    int nFlag = 0;
    // The columns a new layout of that number gets today, as they are stored.
    std::vector<CFormulaItem> (*columnsNow)(int nForm) = nullptr;
    // Column id (code modulo 100) and its nFact then; the other columns were
    // as they are today.
    std::vector<std::pair<int, int>> factsThen;
};

// Rewrites, in one transaction, every print set-up and layout of the year
// file that is exactly a default of then: a set-up gets today's page values
// of its key and the widths now (its colours and fonts stay as stored), a
// layout the columns of today. A file without the layout tables is left
// alone; a refused statement raises the database error and leaves the file
// as it was.
void ReplaceSupersededDefaults(vo::db::Database& db, std::span<const SupersededPrintSetup> setups,
                               std::span<const SupersededColumns> layouts = {});
