/*
 * Finds the nearest earlier year file, lists what each module can carry and has the modules copy
 * it into the open year. Open must succeed before Carry, which needs the previous database, and
 * LoadItems must have run, since the indexes passed to Carry refer to its list. An item's key
 * holds both its module and the module's own key, so Carry can find the module again. Tables that
 * modules report as failed are collected for the caller.
 */
#include "admin/yearend.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"

#include <filesystem>
#include <set>
#include <sstream>

namespace {

constexpr int kYearEndLogCode = 6;

bool AnyTableHasRows(vo::db::Database& db, const std::string& tables)
{
    std::istringstream in(tables);
    std::string table;
    // Table names are separated by white space; those absent from the database are skipped, and
    // the first one with rows settles the answer.
    while (in >> table) {
        if (!db.TableExists(table))
            continue;
        if (db.Query("Select Count(*) From " + table).GetLong(0) > 0)
            return true;
    }
    return false;
}

} // namespace

CYearEnd::CYearEnd(CRootApp& app) : m_app(app) {}

CYearEnd::~CYearEnd() = default;

std::string CYearEnd::FindPreviousYearFile(const CYearFile& open)
{
    // Nearest year first: with 2024 open, 2023 down to 2014 are tried, and a file that does not
    // open as a year file is passed over.
    for (int n = 1; n <= 10; ++n) {
        const std::string path =
            open.GetFolder() + "/" + std::to_string(open.GetYear() - n) + "." + open.GetExtension();
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            continue;
        try {
            CYearFile probe;
            if (probe.Open(path, "101", false, open.GetExtension())) {
                probe.Close();
                return path;
            }
        } catch (const std::exception&) {
            // not a year file: go on to the year before
        }
    }
    return {};
}

bool CYearEnd::Open()
{
    const std::string path = FindPreviousYearFile(m_app.YearFile());
    if (path.empty())
        return false;
    // The file is named after its year, so the first four characters of "2023.ext" give "2023".
    m_sourceYear = std::filesystem::path(path).filename().string().substr(0, 4);
    m_previous = vo::db::Database::Open(path, vo::db::OpenMode::ReadWrite);
    return true;
}

std::string CYearEnd::TargetYear() const
{
    return std::to_string(m_app.YearFile().GetYear());
}

std::string CYearEnd::UnitName() const
{
    return m_app.YearFile().GetUnitName();
}

void CYearEnd::LoadItems()
{
    m_items.clear();
    vo::db::Database* openDb = m_app.GetYearDatabase();
    std::set<int> sharedTaken;
    for (const auto& module : m_app.Modules()) {
        std::vector<int> keys;
        CStrArray names, tables;
        module->GetCarryItems(keys, names, tables);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Keys from 100 up are shared between modules by their last two digits: after 105, a
            // 205 is skipped because both end in 05. Smaller keys are not checked.
            if (keys[i] >= 100 && !sharedTaken.insert(keys[i] % 100).second)
                continue;
            CarryItem item;
            // Module 12 with key 105 gives 12105. Carry takes it apart again as 12, 1 and 5, which
            // requires module keys below 1000.
            item.key = module->m_nSoft * 1000 + keys[i];
            item.name = i < names.size() ? names[i] : std::string();
            item.tables = i < tables.size() ? tables[i] : std::string();
            // Tells of rows in the open year, so a carry can change it.
            item.hasData = openDb && AnyTableHasRows(*openDb, item.tables);
            m_items.push_back(std::move(item));
        }
    }
}

bool CYearEnd::Carry(const std::vector<int>& indexes, const StatusSink& status)
{
    vo::db::Database* openDb = m_app.GetYearDatabase();
    if (indexes.empty() || !openDb || !m_previous)
        return false;
    // The items are taken before any carry changes what the list shows.
    std::vector<CarryItem> chosen;
    for (int i : indexes)
        if (i >= 0 && i < static_cast<int>(m_items.size()))
            chosen.push_back(m_items[static_cast<std::size_t>(i)]);
    // Emptied for each run, so the list describes the latest carry.
    m_failed.clear();
    for (const auto& item : chosen) {
        CVoDataType* module = m_app.FindModuleType(item.key / 1000);
        if (!module)
            continue;
        for (std::string& table :
             module->CarryItem((item.key / 100) % 10, item.key % 100, *m_previous, *openDb, status))
            m_failed.push_back(std::move(table));
    }
    LoadItems();
    // An empty text tells the receiver that there is no more progress to show.
    if (status)
        status({});
    // Reached when no module threw; tables reported as failed do not prevent the log entry.
    CLogEntry(kYearEndLogCode, "转账：" + m_sourceYear + "到" + TargetYear());
    return true;
}
