#pragma once

// Report groups: families of report files whose paths differ only in the
// values of the keys of a group format (年度, 月份, ...). A group's path
// format holds the token "<k>" of each key k it varies in; the tables FMT1
// (formats), FMT2 (keys), FMT3 (values) and SheetTab (groups) keep them in
// the year file. Every change, with the check of its number and the
// renumbering of what depends on it, is one transaction.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

struct BbGroup {
    int number = 0;
    int format = 0;
    std::string name;
    std::string pathFormat;
    std::string formatName; // as listed
};

// A row of a format list: a format, a key of a format or a value of a key.
struct BbFormatItem {
    int number = 0;
    std::string name;
};

// A key of a group's format with the texts of its values.
struct BbGroupKey {
    int number = 0;
    std::string name;
    std::vector<BbFormatItem> values;
};

// Every group, ordered by number; those whose format is gone are left out
// when listing for the group dialog (withFormat).
std::vector<BbGroup> BbLoadGroups(vo::db::Database& db, bool withFormat);
// The keys of a format with their values, in number order.
std::vector<BbGroupKey> BbLoadGroupKeys(int format, vo::db::Database& db);

// The paths of a path format for the values chosen per key (keys in order):
// each key whose token occurs multiplies the paths by its chosen values, the
// first key varying slowest. Empty when a key with a token has none chosen.
std::vector<std::string> BbGroupPaths(const std::string& pathFormat, const std::vector<BbGroupKey>& keys,
                                      const std::vector<std::vector<int>>& chosen);

// The message for a path format with a refused character (* ? " ' | and "\",
// "/" being the folder separator here) or over 250 characters; empty when fine.
std::string BbPathFormatProblem(const std::string& pathFormat);

enum class BbGroupResult { Saved, NumberTaken, Refused };

// Adds a group (oldNumber < 0) or changes group oldNumber; NumberTaken
// ("报表序号重复！") when another group has the number. message is set for
// Refused. Writes the log line.
BbGroupResult BbSaveGroup(const BbGroup& group, int oldNumber, vo::db::Database& db, std::string& message);
// Deletes group number; the log line when others remain.
void BbDeleteGroup(int number, vo::db::Database& db);

// The format lists: level 0 the formats, 1 the keys of format, 2 the values
// of key of format.
std::vector<BbFormatItem> BbLoadFormatItems(int level, int format, int key, vo::db::Database& db);
// Adds (oldNumber < 0) or changes a format, key or value; a renumbered
// format takes its keys, values and groups along, a renumbered key its
// values. NumberTaken ("序号重复！") when the number is used.
BbGroupResult BbSaveFormatItem(int level, int format, int key, const BbFormatItem& item, int oldNumber,
                               vo::db::Database& db);
// Deletes a format (refused while a group uses it: "该报表组格式已被引用！"),
// a key with its values, or a value. False when refused.
bool BbDeleteFormatItem(int level, int format, int key, int number, vo::db::Database& db, std::string& message);
