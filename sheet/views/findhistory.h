#pragma once

// What the find and replace dialog remembers in the parameter table SysCsTab
// of the year file: the texts looked for with Find (1000), the texts looked
// for with Replace (1001), the replacements (1002), each the newest first
// under CsN 0 up to 50, and whether 全部匹配 was ticked at the last OK (1003).

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CFindHistory {
public:
    static constexpr int kFind = 1000;
    static constexpr int kReplaceFind = 1001;
    static constexpr int kReplacement = 1002;
    static constexpr int kWholeMatch = 1003;
    // The oldest place kept.
    static constexpr int kLast = 50;

    // The texts of a history, the newest first; none without a database.
    static std::vector<std::string> Read(vo::db::Database* db, int cs);
    // Adds the text as the newest unless the history holds it already
    // (letter case aside), where it keeps its place; the oldest beyond the
    // 51st falls out. True when the history changed.
    static bool Add(vo::db::Database* db, int cs, const std::string& text);

    // Whether 全部匹配 was ticked at the last OK; unticked before any.
    static bool ReadWholeMatch(vo::db::Database* db);
    static void SaveWholeMatch(vo::db::Database* db, bool whole);
};
