/*
 * Appends tables of C strings to the parallel lists a hook fills, each pass adding one entry to
 * each list so that positions keep matching, and passes on the application's year database to the
 * period hooks.
 */
#include "admin/modulehooks.h"

#include "admin/rootapp.h"

namespace vo::module {

void ListRights(std::span<const Right> rights, CStrArray& codes, CStrArray& names)
{
    for (const auto& [code, name] : rights) {
        codes.emplace_back(code);
        names.emplace_back(name);
    }
}

void ListNames(std::span<const char* const> table, std::vector<int>& indexes, CStrArray& names)
{
    // Numbering starts at 0 on each call, even when the lists already hold entries.
    int index = 0;
    for (const char* name : table) {
        indexes.push_back(index++);
        names.emplace_back(name);
    }
}

void ListCarryItems(std::span<const CarryEntry> items, std::vector<int>& keys, CStrArray& captions,
                    CStrArray& tables)
{
    for (const CarryEntry& item : items) {
        keys.push_back(item.key);
        captions.emplace_back(item.caption);
        tables.emplace_back(item.tables);
    }
}

vo::db::Database* OpenYearFile()
{
    return GetYearDatabase();
}

} // namespace vo::module
