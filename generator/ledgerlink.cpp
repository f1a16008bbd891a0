/*
 * Reads the link settings from the linked data set, puts defaults in place of missing ones and
 * turns the ledger name pattern into the path of a real year file. Load reads and calls Complete,
 * which ends with FindLedgerFile; that replaces the pattern in m_sLedgerFile with the path found,
 * or empties it.
 */
#include "generator/ledgerlink.h"

#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/strhelp.h"
#include "generator/linkedfile.h"
#include "platform/db/database.h"

#include <cmath>

namespace {

constexpr int kDefaults[CLedgerLink::kOptionCount] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1};

int Whole(double value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace

CLedgerLink::CLedgerLink() : m_sLedgerFile(kDefaultLedgerFile)
{
    for (int i = 0; i < kOptionCount; ++i)
        m_nOptions[i] = kDefaults[i];
}

void CLedgerLink::Load(vo::db::Database& linked)
{
    const CParamTable params(&linked);
    m_sLedgerFile = RightTrimmed(params.ReadValue(0, 0));
    for (int k = 0; k < kOptionCount; ++k)
        m_nOptions[k] = Whole(params.ReadNumber(1, k));
    Complete(linked);
}

void CLedgerLink::Complete(vo::db::Database& linked)
{
    // A negative option counts as missing. Option 10 is left out because -1 is its own default; it
    // falls back to that when it reaches the limit read below.
    for (int k = 0; k < 10; ++k)
        if (m_nOptions[k] < 0)
            m_nOptions[k] = kDefaults[k];
    const CParamTable params(&linked);
    if (m_nOptions[10] >= 0 && m_nOptions[10] >= Whole(params.ReadNumber(5, 12)))
        m_nOptions[10] = -1;
    if (m_sLedgerFile.empty())
        m_sLedgerFile = kDefaultLedgerFile;
    FindLedgerFile(linked);
}

bool CLedgerLink::FindLedgerFile(vo::db::Database& linked)
{
    // With no year set and no root application the year stays 0, and the search finds nothing.
    int year = m_nYear;
    if (year <= 0 && GetRootApp())
        year = GetRootApp()->YearFile().GetYear();
    // The year file is looked for only beside the linked file, and opened
    // as a plain database: it has to hold the ledger's tables, and nobody
    // logs in to it.
    const std::string found = gen::FindYearFile(m_sLedgerFile, gen::FolderOf(linked.Path()), year, true);
    bool ok = false;
    if (!found.empty())
        try {
            auto db = vo::db::Database::Open(found, vo::db::OpenMode::ReadOnly);
            ok = db->TableExists("Subt") && db->TableExists("CerDir");
        } catch (const vo::db::DbError&) {
            ok = false;
        }
    m_sLedgerFile = ok ? found : std::string();
    return ok;
}

bool CLedgerLink::Locate(vo::db::Database& linked)
{
    Load(linked);
    // After a failed search the field is empty, so this pass tries the default pattern.
    Complete(linked);
    return !m_sLedgerFile.empty();
}
