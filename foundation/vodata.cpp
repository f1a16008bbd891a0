/*
 * Reads, checks and changes database rows whose columns lie in three arrays of longs, doubles and
 * texts. GetTableInfo turns the marked column names of a table into positions, and the statement
 * builders write parameterised SQL from them. Codes such as "1-2-3" form a tree, and a where mode
 * picks the row itself (0), its subtree (1) or its direct children (2). Select and LoadAt take
 * their key from the object and overwrite it with what they read, so work that must keep the
 * object's values runs on a WorkingCopy. Inserting, renaming and deleting each use one transaction
 * for the row, its descendants and its references.
 */
#include "foundation/vodata.h"

#include "foundation/otheryearfile.h"
#include "foundation/strhelp.h"
#include "foundation/typedinput.h"
#include "foundation/vosql.h"
#include "platform/db/jetfunctions.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using vo::db::Database;
using vo::db::Value;

namespace {

void Say(bool show, const std::string& text, bool error = false)
{
    if (show)
        vo::fw::ShowMessage(QString::fromStdString(text),
                            vo::fw::msg::Ok | (error ? vo::fw::msg::IconError : vo::fw::msg::IconWarning));
}

// Mid in SQL counts characters, so positions and lengths put into statements must not be the byte
// sizes of the strings.
int Chars(const std::string& s)
{
    return static_cast<int>(vo::text::CharCount(s));
}

std::string Join(const std::vector<std::string>& parts, const std::string& glue)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? glue : std::string()) + parts[i];
    return out;
}

void Append(std::vector<Value>& to, const std::vector<Value>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// The part of a code before its last separator; empty for a top-level code.
std::string ParentCode(const std::string& code, const std::string& separator)
{
    if (separator.empty())
        return std::string();
    const std::size_t at = code.rfind(separator);
    // "1-2-3" gives "1-2". A separator at the very start has nothing before it, so such a code
    // counts as top-level.
    return at == std::string::npos || at == 0 ? std::string() : code.substr(0, at);
}

bool SameFile(Database* a, Database* b)
{
    return a == b || IsSameFile(a->Path(), b->Path());
}

const char* const kCopyPrefix = "复件：";

} // namespace

// ----- declaration -----

void CVoData::Clear()
{
    // Only the values are reset; the arrays keep their sizes, so column positions stay valid.
    std::fill(m_Longs.begin(), m_Longs.end(), 0);
    std::fill(m_Doubles.begin(), m_Doubles.end(), 0.0);
    std::fill(m_Texts.begin(), m_Texts.end(), std::string());
}

// These hooks do nothing by default. Without ReferenceClauses, for example, IsReferenced finds no
// use of a record and CanDelete lets it go.
void CVoData::GetTableDef(std::string&, std::vector<std::string>&) const {}
void CVoData::SizeArrays() {}
void CVoData::ReferenceClauses(std::vector<CVoSql>&) const {}
void CVoData::RenameStatements(Database*, const CVoData&) const {}
void CVoData::FieldSpecs(CFieldSpecArray&) const {}
void CVoData::CheckBeforeUpdate(Database*, CVoData&, const CVoData&) const {}

bool CVoData::ValidateField(const CFieldSpec&) const
{
    return true;
}

// Asked by InsertRecord with false and by RenameCode with true, before either opens its
// transaction. An override that refuses puts the message to show into the last argument.
bool CVoData::MayTakeCode(Database*, const std::string&, bool, std::string&)
{
    return true;
}

// Marks before a column name give its role: "#" a key, "#-#" the code column with separator "-",
// "?" the name and "|" the level. With one long and two texts, "|L", "#-#C", "?N" give level 0,
// code 0 and name 1, where code and name count within the texts and level within the longs. The
// marks are stripped, so the names can go straight into SQL.
CVoTableInfo CVoData::GetTableInfo()
{
    SizeArrays();
    CVoTableInfo info;
    info.nLong = static_cast<int>(m_Longs.size());
    info.nDouble = static_cast<int>(m_Doubles.size());
    info.nText = static_cast<int>(m_Texts.size());
    info.names.resize(info.Count());
    info.keys.assign(info.Count(), 0);
    GetTableDef(info.table, info.names);
    // GetTableDef receives the vector itself and may change its length; the loop below needs
    // exactly one name for each column.
    info.names.resize(info.Count());
    for (int i = 0; i < info.Count(); ++i) {
        std::string name = TrimChars(info.names[i], " ");
        const bool isText = i >= info.nLong + info.nDouble;
        if (!name.empty() && name[0] == '#') {
            info.keys[i] = 1;
            name.erase(0, 1);
            const std::size_t hash = name.find('#');
            // Only the first text key with a second "#" becomes the code column. "##C" is valid
            // too and declares a code without a separator.
            if (info.code < 0 && hash != std::string::npos) {
                if (isText) {
                    info.separator = name.substr(0, hash);
                    info.code = i - info.nLong - info.nDouble;
                }
                name.erase(0, hash + 1);
            }
        } else if (info.name < 0 && !name.empty() && name[0] == '?') {
            name.erase(0, 1);
            if (isText)
                info.name = i - info.nLong - info.nDouble;
        } else if (info.level < 0 && !name.empty() && name[0] == '|') {
            name.erase(0, 1);
            if (i < info.nLong)
                info.level = i;
        }
        info.names[i] = TrimChars(name, " ");
    }
    return info;
}

CFieldSpecArray CVoData::MakeFieldSpecs(const CVoTableInfo& info) const
{
    CFieldSpecArray specs(info.Count());
    for (int i = 0; i < info.Count(); ++i)
        specs[i].m_strName = info.names[i];
    // The names are set first, so the hook already finds them in the specs and can change them.
    FieldSpecs(specs);
    return specs;
}

// Joins this object's table hooks with the values of another row. Rows in a CVoDataArray are plain
// CVoData, whose GetTableDef names no table, so they cannot run queries by themselves.
std::unique_ptr<CVoData> CVoData::WorkingCopy(const CVoData& values) const
{
    std::unique_ptr<CVoData> copy = Clone();
    copy->Copy(values);
    return copy;
}

// One running column number covers longs, doubles and texts in that order. With two longs and one
// double, column 3 is the first text.
Value CVoData::ColumnValue(const CVoTableInfo& info, int column) const
{
    if (column < info.nLong)
        return Value(static_cast<long long>(m_Longs[column]));
    if (column < info.nLong + info.nDouble)
        return Value(m_Doubles[column - info.nLong]);
    return Value(m_Texts[column - info.nLong - info.nDouble]);
}

std::string CVoData::GetCode()
{
    const CVoTableInfo info = GetTableInfo();
    return info.code < 0 ? std::string() : RightTrimmed(m_Texts[info.code]);
}

void CVoData::SetCode(const std::string& code)
{
    const CVoTableInfo info = GetTableInfo();
    if (info.code >= 0)
        m_Texts[info.code] = code;
}

int CVoData::CountLevels(const std::string& code)
{
    return CountFields(code, '-', 0);
}

std::string CVoData::ParentOf(const std::string& code)
{
    return ParentCode(code, "-");
}

// Puts the wildcards of Like into brackets so that they stand for themselves: "1#" becomes "1[#]".
// Without this a code holding such a character would select foreign rows.
std::string CVoData::LikeLiteral(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '#' || c == '[')
            out += std::string("[") + c + "]";
        else
            out += c;
    }
    return out;
}

// ----- statement builders -----

CVoSql CVoData::BuildWhere(const CVoTableInfo& info, int mode) const
{
    // Conditions and parameters are added side by side, because the "?" marks are filled by
    // position. When no condition arises the text stays empty and the statement covers the whole
    // table.
    std::vector<std::string> conditions;
    CVoSql where;
    for (int i = 0; i < info.Count(); ++i) {
        if (!info.keys[i])
            continue;
        const std::string& name = info.names[i];
        const int t = i - info.nLong - info.nDouble;
        // With a code column, the other keys are matched by value in modes 1 and 2 as well, so a
        // subtree never reaches into rows that differ in another key.
        if (t != info.code || mode == 0) {
            conditions.push_back(name + "=?");
            where.params.push_back(ColumnValue(info, i));
            continue;
        }
        const std::string code = RightTrimmed(m_Texts[t]);
        const std::string sep = LikeLiteral(info.separator);
        if (mode == 1) {
            // An empty code is the root of the whole tree, so mode 1 adds no condition for it.
            if (code.empty())
                continue;
            // The row itself needs its own test, since "1-*" does not match "1". A plain "1*"
            // would wrongly take in "10".
            conditions.push_back("(" + name + "=? Or " + name + " Like ?)");
            where.params.push_back(code);
            where.params.push_back(LikeLiteral(code) + sep + "*");
        } else if (code.empty()) {
            // The children of the empty code are the top-level rows: level 1, or without a level
            // column the codes that hold no separator.
            if (info.level >= 0) {
                conditions.push_back(info.names[info.level] + "=1");
            } else {
                conditions.push_back(name + " Not Like ?");
                where.params.push_back("*" + sep + "*");
            }
        } else if (info.level < 0) {
            // For code "1" this means Like "1-*" and Not Like "1-*-*", so "1-2" is taken and
            // "1-2-3" is left out.
            conditions.push_back(name + " Like ? And " + name + " Not Like ?");
            where.params.push_back(LikeLiteral(code) + sep + "*");
            where.params.push_back(LikeLiteral(code) + sep + "*" + sep + "*");
        } else {
            conditions.push_back(name + " Like ? And " + info.names[info.level] + "=?");
            where.params.push_back(LikeLiteral(code) + sep + "*");
            where.params.push_back(static_cast<long long>(CountLevels(code) + 1));
        }
    }
    if (!conditions.empty())
        where.text = "Where " + Join(conditions, " And ");
    return where;
}

std::string CVoData::BuildOrderBy(const CVoTableInfo& info, int mode) const
{
    // Mode 0 looks for a single key, so an order would serve nothing.
    if (mode == 0 || info.code < 0)
        return std::string();
    const std::string& name = info.names[info.TextColumn(info.code)];
    if (mode == 1 || info.separator.empty())
        return "Order By " + name;
    const std::string code = RightTrimmed(m_Texts[info.code]);
    // First character of a child's own part: below "1-2" it is 3+1+1=5, and Mid("1-2-10",5) gives
    // "10".
    const int start = code.empty() ? 1 : Chars(code) + Chars(info.separator) + 1;
    const std::string m = "Mid(" + name + "," + std::to_string(start) + ")";
    const std::string i = "Instr(1," + m + ",'" + StrReplaceAll(info.separator, "'", "''") + "',0)";
    const std::string p = "iif(" + i + ">0," + i + ",1000)";
    // Val sorts part "2" before "10", which text order would not. Where no further separator
    // follows, the position 1000 lets Mid take up to 999 characters, in effect the rest of the
    // code.
    return "Order By Val(Rtrim(Mid(" + m + ",1," + p + "-1)))";
}

std::string CVoData::JoinColumns(const std::vector<std::string>& names)
{
    return Join(names, ",");
}

CVoSql CVoData::BuildValuesList() const
{
    // The order of longs, doubles and texts must stay that of info.names, since ExecuteInsert
    // pairs this list with JoinColumns by position.
    CVoSql list;
    for (std::int32_t v : m_Longs)
        list.params.push_back(static_cast<long long>(v));
    for (double v : m_Doubles)
        list.params.push_back(v);
    for (const std::string& v : m_Texts)
        list.params.push_back(v);
    list.text = ValueMarks(list.params.size());
    return list;
}

CVoSql CVoData::BuildRenameSet(const CVoData& oldRow, const CVoTableInfo& info) const
{
    // Builds a Set clause that fits the old row and its descendants alike, so that one Update can
    // move a whole subtree.
    std::vector<std::string> parts;
    CVoSql set;
    const std::string newCode = info.code >= 0 ? RightTrimmed(m_Texts[info.code]) : std::string();
    const std::string oldCode = info.code >= 0 ? RightTrimmed(oldRow.m_Texts[info.code]) : std::string();
    for (int i = 0; i < info.Count(); ++i) {
        const std::string& name = info.names[i];
        const int t = i - info.nLong - info.nDouble;
        // Tested before the key test, because the level column need not be a key. The level is
        // shifted by a difference, as rows at different depths share the statement: moving "1-2"
        // to "3" adds -1 to each.
        if (i == info.level && info.code >= 0) {
            parts.push_back(name + "=" + name + "+(?)");
            set.params.push_back(static_cast<long long>(CountLevels(newCode) - CountLevels(oldCode)));
        } else if (!info.keys[i]) {
            continue;
        } else if (t == info.code) {
            if (newCode.empty())
                continue;
            // Replaces only the leading old code. With "1-2" renamed to "3", Mid starts at 4, so
            // "1-2-5" keeps "-5" and becomes "3-5".
            parts.push_back(name + "=?&Mid(" + name + "," + std::to_string(Chars(oldCode) + 1) + ")");
            set.params.push_back(newCode);
        } else {
            parts.push_back(name + "=?");
            set.params.push_back(ColumnValue(info, i));
        }
    }
    if (!parts.empty())
        set.text = "Set " + Join(parts, ",");
    return set;
}

void CVoData::BindNames(VO_Dbset& rs, const CVoTableInfo& info) const
{
    // Each name goes to the slot of its own type, so LoadFrom can later take over the three value
    // arrays whole.
    for (int i = 0; i < info.Count(); ++i) {
        if (i < info.nLong)
            rs.m_LongNames[i] = info.names[i];
        else if (i < info.nLong + info.nDouble)
            rs.m_DoubleNames[i - info.nLong] = info.names[i];
        else
            rs.m_TextNames[i - info.nLong - info.nDouble] = info.names[i];
    }
}

void CVoData::LoadFrom(const VO_Dbset& rs)
{
    m_Longs = rs.m_LongValues;
    m_Doubles = rs.m_DoubleValues;
    m_Texts = rs.m_TextValues;
}

// Copies the columns whose flag equals the value. PasteSubtree passes info.keys with 0 to take
// over everything but the keys. The flags must not outnumber the columns.
void CVoData::CopyFieldsWhere(const CVoData& source, const std::vector<int>& flags, int value)
{
    const int nLong = static_cast<int>(m_Longs.size());
    const int nDouble = static_cast<int>(m_Doubles.size());
    for (int i = 0; i < static_cast<int>(flags.size()); ++i) {
        if (flags[i] != value)
            continue;
        if (i < nLong)
            m_Longs[i] = source.m_Longs[i];
        else if (i < nLong + nDouble)
            m_Doubles[i - nLong] = source.m_Doubles[i - nLong];
        else
            m_Texts[i - nLong - nDouble] = source.m_Texts[i - nLong - nDouble];
    }
}

// Doubles count as equal within 1e-7 and texts without their trailing blanks. RenameCode uses the
// answer to decide whether descendants and references have to move.
bool CVoData::IsSameKey(const CVoData& other)
{
    const CVoTableInfo info = GetTableInfo();
    for (int i = 0; i < info.Count(); ++i) {
        if (!info.keys[i])
            continue;
        if (i < info.nLong) {
            if (m_Longs[i] != other.m_Longs[i])
                return false;
        } else if (i < info.nLong + info.nDouble) {
            if (std::fabs(m_Doubles[i - info.nLong] - other.m_Doubles[i - info.nLong]) > 1e-7)
                return false;
        } else {
            const int t = i - info.nLong - info.nDouble;
            if (RightTrimmed(m_Texts[t]) != RightTrimmed(other.m_Texts[t]))
                return false;
        }
    }
    return true;
}

// ----- reading -----

int CVoData::Select(Database* db, int whereMode, int orderMode)
{
    // Returns the number of matching rows and loads the first of them into this object. With no
    // match or a failed query it returns 0 and leaves the values as they were.
    const CVoTableInfo info = GetTableInfo();
    VO_Dbset rs(info.nLong, info.nDouble, info.nText, db);
    BindNames(rs, info);
    const CVoSql where = BuildWhere(info, whereMode);
    const std::string sql = "Select " + JoinColumns(info.names) + " From " + info.table + " " + where.text +
                            " " + (orderMode != 0 ? BuildOrderBy(info, whereMode) : std::string());
    try {
        rs.Open(sql, where.params);
    } catch (const vo::db::DbError&) {
        Say(true, "错误1：\n" + sql, true);
        return 0;
    }
    if (rs.IsEOF())
        return 0;
    LoadFrom(rs);
    return static_cast<int>(rs.GetRecordCount());
}

int CVoData::LoadAt(Database* db, CVoDataArray& rows, int mode, const CVoSql& where, const std::string& order)
{
    // Appends to rows without clearing it. Each row passes through this object, which holds the
    // last one read afterwards. A where without text is replaced by the one built from the
    // object's own key.
    const CVoTableInfo info = GetTableInfo();
    VO_Dbset rs(info.nLong, info.nDouble, info.nText, db);
    BindNames(rs, info);
    const CVoSql built = where.text.empty() ? BuildWhere(info, mode) : where;
    const std::string sql = "Select " + JoinColumns(info.names) + " From " + info.table + " " + built.text +
                            " " + (order.empty() ? BuildOrderBy(info, mode) : order);
    try {
        rs.Open(sql, built.params);
    } catch (const vo::db::DbError&) {
        Say(true, "错误2：\n" + sql, true);
        return 0;
    }
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        LoadFrom(rs);
        rows.push_back(CVoData(*this));
    }
    return n;
}

bool CVoData::IsReferenced(Database* db)
{
    std::vector<CVoSql> clauses;
    ReferenceClauses(clauses);
    for (const CVoSql& clause : clauses) {
        // A clause starts with its table name, up to the first blank. A table that this database
        // does not have cannot hold references, and counting in it would fail.
        const std::string table = clause.text.substr(0, clause.text.find(' '));
        if (!table.empty() && !TableExists(db, table))
            continue;
        if (QueryLong(db, "Select Count(*) From " + clause.text, clause.params) > 0)
            return true;
    }
    return false;
}

int CVoData::GetMaxCodeLength(Database* db)
{
    const CVoTableInfo info = GetTableInfo();
    if (info.code < 0)
        return 0;
    // Covers the row and its whole subtree, because RenameCode must know the longest code that a
    // rename would lengthen.
    const CVoSql where = BuildWhere(info, 1);
    return static_cast<int>(QueryLong(db,
                                      "Select Max(Len(RTrim(" + info.names[info.TextColumn(info.code)] +
                                          "))) From " + info.table + " " + where.text,
                                      where.params));
}

int CVoData::SplitCodeLevels(std::vector<std::string>& codes, const std::string& code, char separator)
{
    codes.clear();
    if (code.empty())
        return 0;
    std::string rest = code;
    codes.insert(codes.begin(), rest);
    // Cuts one level at a time and puts it in front, so "1-2-3" ends as "1", "1-2", "1-2-3". A
    // separator at position 0 ends the loop, since no parent code is left before it.
    for (std::size_t at = rest.rfind(separator); at != std::string::npos && at > 0;
         at = rest.rfind(separator)) {
        rest = rest.substr(0, at);
        codes.insert(codes.begin(), rest);
    }
    return static_cast<int>(codes.size());
}

std::string CVoData::GetNextCode(Database* db)
{
    const CVoTableInfo info = GetTableInfo();
    if (info.code < 0)
        return std::string();
    const std::string code = RightTrimmed(m_Texts[info.code]);
    const int start = code.empty() ? 1 : Chars(code) + Chars(info.separator) + 1;
    const std::string& name = info.names[info.TextColumn(info.code)];
    const CVoSql where = BuildWhere(info, 2);
    // Takes the highest child number plus one, not the count: children "1-1" and "1-4" give "1-5",
    // and a parent without children gives "1-1". Gaps below the highest number are not filled.
    const long n = QueryLong(db,
                             "Select iif(Count(*)>0,Max(val(Mid(Trim(" + name + ")," + std::to_string(start) +
                                 "))),0) From " + info.table + " " + where.text,
                             where.params) +
                   1;
    return code.empty() ? std::to_string(n) : code + info.separator + std::to_string(n);
}

void CVoData::EnumSubtree(Database* db, CVoDataArray& rows)
{
    const CVoTableInfo info = GetTableInfo();
    if (info.code < 0)
        return;
    // Without a separator the codes cannot be cut into levels in memory, so each row's children
    // are queried one after another.
    if (info.separator.empty()) {
        EnumChildren(db, rows);
        return;
    }
    // The whole subtree in one read; the tree is then built in memory with
    // the rules of the children's query (BuildWhere and BuildOrderBy, mode 2).
    CVoDataArray all;
    // Read through a copy, because LoadAt would overwrite the code from which the walk at the end
    // has to start.
    WorkingCopy(*this)->LoadAt(db, all, 1);
    const std::string& sep = info.separator;
    auto codeOf = [&](const CVoData& row) { return RightTrimmed(row.m_Texts[info.code]); };
    // Rows by the code of their parent (ASCII case ignored, as Like does).
    std::unordered_map<std::string, std::vector<std::size_t>> children;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string code = codeOf(all[i]);
        if (info.level >= 0) {
            // A child of every code a level above it that its code continues.
            const long level = all[i].m_Longs[static_cast<std::size_t>(info.level)];
            if (level == 1)
                children[std::string()].push_back(i);
            // For "1-2-3" at level 3 the prefixes "1" and "1-2" are tried, and only "1-2" has two
            // levels. The search starts at 1 so that an empty prefix is never taken as a parent.
            for (std::size_t at = code.find(sep, 1); level > 1 && at != std::string::npos;
                 at = code.find(sep, at + 1))
                if (CountLevels(code.substr(0, at)) == level - 1)
                    children[vo::db::UpperAscii(code.substr(0, at))].push_back(i);
        } else {
            const std::size_t at = code.rfind(sep);
            if (at == std::string::npos)
                children[std::string()].push_back(i);
            else if (at > 0)
                children[vo::db::UpperAscii(code.substr(0, at))].push_back(i);
        }
    }
    // Children in the number order of their own level's part of the code.
    auto partValue = [&](const std::string& parent, const std::string& code) {
        // Below parent "1" the code "1-10" gives "10", the same piece that BuildOrderBy cuts out
        // in SQL.
        std::string part = code.substr(parent.empty() ? 0 : parent.size() + sep.size());
        part = RightTrimmed(part.substr(0, part.find(sep)));
        return vo::db::JetVal(part);
    };
    auto walk = [&](auto& self, const std::string& parent) -> void {
        const auto it = children.find(vo::db::UpperAscii(parent));
        if (it == children.end())
            return;
        std::vector<std::pair<double, std::size_t>> order;
        for (std::size_t i : it->second)
            order.emplace_back(partValue(parent, codeOf(all[i])), i);
        // Stable, so that children with equal numbers keep the code order in which LoadAt read
        // them.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Two blanks for each level of the parent: the children of "1-2" are indented by four,
        // top-level rows not at all.
        const std::string indent(parent.empty() ? 0 : 2 * CountLevels(parent), ' ');
        for (const auto& [value, i] : order) {
            CVoData row(all[i]);
            if (info.name >= 0)
                row.m_Texts[info.name] = indent + row.m_Texts[info.name];
            rows.push_back(std::move(row));
            // Descending right after adding the row puts its descendants directly below it, before
            // its next sibling.
            self(self, codeOf(all[i]));
        }
    };
    // The row itself was read as well but is filed under its own parent, so starting at its code
    // lists only what lies below it.
    walk(walk, RightTrimmed(m_Texts[info.code]));
}

void CVoData::EnumChildren(Database* db, CVoDataArray& rows)
{
    // Needs a code column, which EnumSubtree has checked. Code and indent are taken before LoadAt,
    // which leaves this object holding the last child.
    const CVoTableInfo info = GetTableInfo();
    const std::string code = RightTrimmed(m_Texts[info.code]);
    const std::string indent(code.empty() ? 0 : 2 * CountLevels(code), ' ');
    CVoDataArray children;
    LoadAt(db, children, 2);
    for (const CVoData& child : children) {
        CVoData row(child);
        if (info.name >= 0)
            row.m_Texts[info.name] = indent + row.m_Texts[info.name];
        rows.push_back(row);
        // The child is a plain row, so a working copy with this object's hooks runs the next
        // query.
        WorkingCopy(child)->EnumChildren(db, rows);
    }
}

int CVoData::BuildCondition(Database* db, std::string& fullName, std::vector<std::string>& codes,
                            std::vector<std::string>& names)
{
    const CVoTableInfo info = GetTableInfo();
    if (info.code < 0 || info.name < 0)
        return 0;
    fullName.clear();
    // The code is split before Select, which replaces this object's values with the first row of
    // the subtree in code order.
    const int n = SplitCodeLevels(codes, RightTrimmed(m_Texts[info.code]), '-');
    if (n == 0)
        return 0;
    const int m = Select(db, 1, 1);
    if (m == 0)
        return 0;
    // One name for each code level, at the same index as in codes; the row's own name comes last.
    names.assign(n, std::string());
    names[n - 1] = m_Texts[info.name];
    if (n == 1) {
        fullName = names[0];
        return m;
    }
    CVoSql where;
    std::vector<std::string> others, ancestors;
    for (int i = 0; i < info.Count(); ++i) {
        if (info.keys[i] && i != info.TextColumn(info.code)) {
            others.push_back(info.names[i] + "=?");
            where.params.push_back(ColumnValue(info, i));
        }
    }
    const std::string& codeName = info.names[info.TextColumn(info.code)];
    // The ancestors' parameters follow those of the other keys, matching the order in which the
    // where text below joins the two groups. For "1-2-3" the codes asked for are "1" and "1-2".
    for (int j = 0; j + 1 < n; ++j) {
        ancestors.push_back(codeName + "=?");
        where.params.push_back(codes[j]);
    }
    where.text = others.empty() ? "Where (" + Join(ancestors, " Or ") + ")"
                                : "Where " + Join(others, " And ") + " And (" + Join(ancestors, " Or ") + ")";
    CVoDataArray rows;
    // A working copy reads the ancestors, so this object keeps the row that Select loaded.
    WorkingCopy(*this)->LoadAt(db, rows, 1, where);
    // A missing ancestor leaves its level's name empty rather than shifting the others.
    for (const CVoData& row : rows) {
        for (int j = 0; j + 1 < n; ++j)
            if (RightTrimmed(row.m_Texts[info.code]) == codes[j])
                names[j] = row.m_Texts[info.name];
    }
    fullName = Join(names, "/");
    return m;
}

// ----- validation -----

bool CVoData::Validate(bool showMessages)
{
    // Turns each column into text and judges it by the descriptor of its field, so stored values
    // follow the same rules as typed ones. It stops at the first column that fails.
    const CVoTableInfo info = GetTableInfo();
    CFieldSpecArray specs = MakeFieldSpecs(info);
    for (int i = 0; i < info.Count(); ++i) {
        CFieldSpec& spec = specs[i];
        std::string value;
        if (i < info.nLong) {
            // Grouping commas would not count as part of a number, so they are removed before the
            // check.
            value = RemoveChars(FormatInteger(m_Longs[i], 0, 2, 2), ",");
        } else if (i < info.nLong + info.nDouble) {
            value = RemoveChars(FormatNumber(m_Doubles[i - info.nLong], 0, spec.m_nLimit1,
                                             std::max(spec.m_nLimit1, spec.m_nLimit2)),
                                ",");
        } else {
            value = RightTrimmed(m_Texts[i - info.nLong - info.nDouble]);
            // CheckTypedText accepts empty text, so a required text must be caught here.
            if (value.empty() && !spec.m_bMayBeEmpty) {
                Say(showMessages, "“" + spec.m_strCaption + "”不能为空！");
                return false;
            }
        }
        // Stored in the spec before ValidateField runs, since that hook receives only the spec.
        spec.m_strValue = value;
        // The empty current text makes this a check of a whole value: a class code ending in its
        // separator, or half a date, is refused.
        if (!CheckTypedText(value, "", 0, spec.m_strType, spec.m_nLimit1, spec.m_nLimit2) ||
            !ValidateField(spec)) {
            Say(showMessages, spec.m_strCaption + " ：“" + value + "”不合适！");
            return false;
        }
    }
    return true;
}

// ----- changes -----

void CVoData::DeleteRows(int options, int whereMode, Database* db)
{
    // The condition comes from this object's own key values. At least one key column is needed, as
    // without a condition the statement would empty the table.
    const CVoTableInfo info = GetTableInfo();
    const CVoSql where = BuildWhere(info, whereMode);
    db->Execute("Delete From " + info.table + " " + where.text, options, where.params);
}

int CVoData::ExecuteInsert(int options, Database* db)
{
    // Returns how many rows carry the key afterwards: 1 is a clean insert, more means duplicates,
    // and 0 means the row was refused. On success the object holds the row as stored.
    const CVoTableInfo info = GetTableInfo();
    // The level is derived from the code here, so whatever the caller left in it does not matter.
    // It must be set before the values are collected.
    if (info.level >= 0 && info.code >= 0)
        m_Longs[info.level] = CountLevels(RightTrimmed(m_Texts[info.code]));
    const CVoSql values = BuildValuesList();
    const long long inserted = db->Execute("Insert Into " + info.table + "(" + JoinColumns(info.names) +
                                               ") Values (" + values.text + ")",
                                           options, values.params);
    // A refused row must not pass for inserted because an equal key was there already.
    const int n = Select(db, 0, 1);
    return inserted > 0 ? n : 0;
}

void CVoData::UpdateKeys(Database* db, const CVoData& oldRow, int whereMode)
{
    const CVoTableInfo info = GetTableInfo();
    if (info.level >= 0 && info.code >= 0)
        m_Longs[info.level] = CountLevels(RightTrimmed(m_Texts[info.code]));
    const CVoSql set = BuildRenameSet(oldRow, info);
    // BuildWhere reads the key from the object it is called on, so the old row needs its own copy,
    // while the new values come from this one.
    const CVoSql where = WorkingCopy(oldRow)->BuildWhere(info, whereMode);
    std::vector<Value> params = set.params;
    // The Set marks come before the Where marks in the statement, so their parameters must come
    // first.
    Append(params, where.params);
    db->Execute("Update " + info.table + " " + set.text + " " + where.text, vo::db::kFailOnError, params);
}

int CVoData::CanDelete(Database* db, std::string& message)
{
    // Answers 1 when nothing refers to the row, 2 when it may be merged into its parent, and 0
    // when it must stay. The message is also filled for 2, but DeleteRecord shows it only for 0.
    if (!IsReferenced(db))
        return 1;
    const CVoTableInfo info = GetTableInfo();
    if (info.code < 0) {
        message = "“" + (info.name >= 0 ? RightTrimmed(m_Texts[info.name]) : std::string()) +
                  "”已被引用，不能删除！";
        return 0;
    }
    const std::string code = RightTrimmed(m_Texts[info.code]);
    message = "“" + code + "”已被引用，不能删除！";
    const std::string parent = ParentCode(code, "-");
    std::unique_ptr<CVoData> siblings = WorkingCopy(*this);
    siblings->SetCode(parent);
    // Counts the children of the parent, this row included, so 1 means it has no siblings and 0
    // that it is gone.
    const int count = siblings->Select(db, 2, 1);
    if (count == 0) {
        message = "“" + code + "”已不存在！";
        return 0;
    }
    // Only the single child of a parent merges into it; a top-level code has
    // no parent to take its references, so it stays.
    return count == 1 && !parent.empty() ? 2 : 0;
}

bool CVoData::DeleteRecord(Database* db, bool showMessages)
{
    std::string message;
    const int answer = CanDelete(db, message);
    if (answer == 0) {
        Say(showMessages, message);
        return false;
    }
    vo::db::Transaction tx(*db);
    if (answer == 1) {
        // An empty code would select every row as its subtree.
        DeleteRows(vo::db::kDenyWrite, GetCode().empty() ? 0 : 1, db);
        tx.Commit();
        return true;
    }
    // Merge: the descendants and every reference move to the parent code,
    // together with the deletion or not at all.
    const std::unique_ptr<CVoData> old = WorkingCopy(*this);
    // Only the row itself goes, and before the rename: otherwise UpdateKeys would give it the code
    // of its existing parent. When "1-2" merges into "1", its descendant "1-2-5" becomes "1-5".
    DeleteRows(vo::db::kDenyWrite, 0, db);
    SetCode(ParentCode(old->GetCode(), "-"));
    try {
        UpdateKeys(db, *old, 1);
        RenameStatements(db, *old);
        tx.Commit();
    } catch (...) {
        // The object already carries the parent's code, so its former values are put back before
        // the error travels on.
        Copy(*old);
        throw;
    }
    return true;
}

// Validates and asks MayTakeCode first, so a refused row never opens a transaction.
bool CVoData::InsertRecord(Database* db, bool showMessages)
{
    if (!Validate(showMessages))
        return false;
    const CVoTableInfo info = GetTableInfo();
    std::string refusal;
    if (info.code >= 0 && !MayTakeCode(db, GetCode(), false, refusal)) {
        Say(showMessages, refusal);
        return false;
    }
    vo::db::Transaction tx(*db);
    const int n = ExecuteInsert(vo::db::kDenyWrite, db);
    // A count above 1 means that the key was already present, so the new row is taken back as
    // well.
    if (n != 1) {
        tx.Rollback();
        Say(showMessages, n > 1 ? "产生重码，不能插入！" : "插入失败，可能是某些字段不合要求！");
        return false;
    }
    if (info.code >= 0) {
        const std::string parent = ParentCode(RightTrimmed(m_Texts[info.code]), "-");
        if (!parent.empty()) {
            // The first child of a parent takes over the parent's references.
            std::unique_ptr<CVoData> parentRow = WorkingCopy(*this);
            parentRow->SetCode(parent);
            // The probe's Select loads the child it finds, which would overwrite the parent's
            // code; a separate copy keeps parentRow usable as the key for the next query.
            std::unique_ptr<CVoData> probe = WorkingCopy(*parentRow);
            // One child means that the row just inserted is the only one. The parent's own row is
            // then loaded, since it is the old row from which the references move, and a missing
            // parent has none to give.
            if (probe->Select(db, 2, 1) == 1 && parentRow->Select(db, 0, 0) > 0)
                RenameStatements(db, *parentRow);
        }
    }
    tx.Commit();
    return true;
}

bool CVoData::RenameCode(Database* db, const CVoData& oldRow, bool showMessages)
{
    if (!Validate(showMessages))
        return false;
    const CVoTableInfo info = GetTableInfo();
    const CFieldSpecArray specs = MakeFieldSpecs(info);
    std::unique_ptr<CVoData> old = WorkingCopy(oldRow);
    const std::string oldCode = old->GetCode();
    // Confirms that the old row still exists and loads its stored values into the copy.
    if (old->Select(db, 0, 0) == 0) {
        Say(showMessages, "源对象“" + oldCode + "”已不存在，不能修改！");
        return false;
    }
    const std::string newCode = GetCode();
    if (info.code >= 0) {
        const int limit = specs[info.TextColumn(info.code)].m_nLimit2;
        // The longest code in the subtree changes by the difference in length. With a longest code
        // of 8, renaming "1-2" to "10-2" gives 8+4-3=9, which is refused at a limit of 8.
        if (limit > 0 && old->GetMaxCodeLength(db) + Chars(newCode) - Chars(oldCode) > limit) {
            Say(showMessages, "源对象“" + oldCode + "”修改成“" + newCode + "”后代码超长，不能修改！");
            return false;
        }
        // The descendants would follow the code into their own subtree.
        if (!oldCode.empty() && newCode.size() > oldCode.size() &&
            newCode.compare(0, oldCode.size() + info.separator.size(), oldCode + info.separator) == 0) {
            Say(showMessages, "目标代码“" + newCode + "”在源对象“" + oldCode + "”之下，不能修改！");
            return false;
        }
        std::string refusal;
        if (newCode != oldCode && !MayTakeCode(db, newCode, true, refusal)) {
            Say(showMessages, refusal);
            return false;
        }
    }
    vo::db::Transaction tx(*db);
    // The old row goes first, so that saving under an unchanged key does not clash with itself in
    // the test that follows. Its descendants stay until UpdateKeys.
    old->DeleteRows(vo::db::kDenyWrite, 0, db);
    if (Select(db, 0, 0) > 0) {
        tx.Rollback();
        Say(showMessages, "目标代码“" + newCode + "”产生重码，不能修改！");
        return false;
    }
    const int n = ExecuteInsert(vo::db::kDenyWrite, db);
    if (n != 1) {
        tx.Rollback();
        Say(showMessages,
            n > 1 ? "目标代码“" + newCode + "”产生重码，不能修改！" : "修改失败，可能是某些字段不合要求！");
        return false;
    }
    // With an unchanged key only other columns were edited and nothing else has to move. Otherwise
    // the old row is already gone, so UpdateKeys reaches just its descendants, and the references
    // follow.
    if (!IsSameKey(oldRow)) {
        UpdateKeys(db, oldRow, 1);
        RenameStatements(db, oldRow);
    }
    tx.Commit();
    return true;
}

// Pastes to a free target code, or beside the source when the target is the source itself; any
// other existing target is refused. It returns true once the root is in, even if descendants
// failed, and reports their number through notPasted when that is given.
bool CVoData::PasteSubtree(Database* target, Database* source, const CVoData& sourceRow, bool showMessages,
                           int* notPasted)
{
    if (notPasted != nullptr)
        *notPasted = 0;
    const CVoTableInfo info = GetTableInfo();
    const std::string targetCode = GetCode();
    std::unique_ptr<CVoData> src = WorkingCopy(sourceRow);
    const std::string sourceCode = src->GetCode();
    CVoDataArray loaded;
    // The subtree is read completely before the first insert, so rows pasted into the same table
    // are not picked up again. Code order puts the source row itself in front.
    src->LoadAt(source, loaded, 1);
    if (loaded.empty()) {
        Say(true, "源对象“" + sourceCode + "”已不存在，不能粘贴！");
        return false;
    }
    if (Select(target, 0, 0) == 0) {
        CopyFieldsWhere(loaded.front(), info.keys, 0);
        SetCode(targetCode);
    } else if (SameFile(target, source) && IsSameKey(sourceRow)) {
        // Onto itself: a copy beside it, under the next free code of its parent.
        std::unique_ptr<CVoData> parent = WorkingCopy(*this);
        parent->SetCode(ParentCode(targetCode, info.separator));
        // Select has loaded the stored row, so its fields serve as the copy and only the code
        // changes. For "1-2" with siblings up to "1-4" it becomes "1-5".
        SetCode(parent->GetNextCode(target));
        // A name that already starts with the prefix is left alone, so copies of copies do not
        // pile it up.
        if (info.name >= 0 && m_Texts[info.name].rfind(kCopyPrefix, 0) != 0)
            m_Texts[info.name] = kCopyPrefix + m_Texts[info.name];
    } else {
        Say(showMessages, "目标对象“" + targetCode + "”已存在，不能覆盖！");
        return false;
    }
    const std::string root = GetCode();
    if (!InsertRecord(target, showMessages))
        return false;
    int failed = 0;
    // Starts at 1 because the root is already in. Each descendant is inserted in its own
    // transaction, so one refusal is counted and the rest still go in.
    for (std::size_t k = 1; k < loaded.size(); ++k) {
        CopyFieldsWhere(loaded[k], info.keys, 0);
        const std::string code = RightTrimmed(loaded[k].m_Texts[info.code]);
        // Swaps the leading source code for the new root: with "1-2" pasted as "1-5", the row
        // "1-2-3" becomes "1-5-3".
        SetCode(root + code.substr(std::min(code.size(), sourceCode.size())));
        if (!InsertRecord(target, false))
            ++failed;
    }
    // The object still carries the last descendant's code, while the caller expects that of the
    // pasted root.
    SetCode(root);
    if (failed > 0)
        Say(showMessages, "“" + root + "”的下级有 " + std::to_string(failed) + " 个未能粘贴！");
    if (notPasted != nullptr)
        *notPasted = failed;
    return true;
}

bool CVoData::PasteSubtree(Database* target, const std::string& sourcePath, const CVoData& sourceRow,
                           bool showMessages, int* notPasted)
{
    // A path to the target's own file uses the connection already open, which also lets the paste
    // recognise a row dropped onto itself.
    if (IsSameFile(sourcePath, target->Path()))
        return PasteSubtree(target, target, sourceRow, showMessages, notPasted);
    std::unique_ptr<Database> source;
    try {
        // Opened for reading only and owned by this call, so the source stays open until the paste
        // has returned. A failed opening is reported as a vanished source.
        source = Database::Open(sourcePath, vo::db::OpenMode::ReadOnly);
    } catch (const vo::db::DbError&) {
        if (notPasted != nullptr)
            *notPasted = 0;
        Say(true, "源对象“" + WorkingCopy(sourceRow)->GetCode() + "”已不存在，不能粘贴！");
        return false;
    }
    return PasteSubtree(target, source.get(), sourceRow, showMessages, notPasted);
}

// ----- multi-row edit -----

void CVoData::Reread(Database* db, CVoDataArray& rows)
{
    // Refreshes each row from the database and drops those that no longer exist. This object
    // serves as the buffer and ends up with the values of the last row tried.
    for (auto it = rows.begin(); it != rows.end();) {
        Copy(*it);
        if (Select(db, 0, 0) == 0) {
            it = rows.erase(it);
        } else {
            it->Copy(*this);
            ++it;
        }
    }
}

void CVoData::LoadCommonValues(Database* db, CVoData& flags, CVoData& common, CVoDataArray& rows)
{
    // Compares fresh values, so rows deleted or edited in the meantime do not distort the result.
    // If no row is left, flags and common stay cleared.
    Reread(db, rows);
    flags.Clear();
    common.Clear();
    if (rows.empty())
        return;
    const CVoData& first = rows.front();
    common.Copy(first);
    // Copied only to give the flags the right array sizes; each value is overwritten below with 1
    // where the rows agree and 0 where they differ.
    flags.Copy(first);
    for (std::size_t i = 0; i < first.m_Longs.size(); ++i) {
        bool same = true;
        for (const CVoData& row : rows)
            same = same && row.m_Longs[i] == first.m_Longs[i];
        flags.m_Longs[i] = same ? 1 : 0;
    }
    for (std::size_t i = 0; i < first.m_Doubles.size(); ++i) {
        bool same = true;
        // Doubles agree within 1e-6 of the first row, so rounding remainders do not show as
        // different values.
        for (const CVoData& row : rows)
            same = same && std::fabs(row.m_Doubles[i] - first.m_Doubles[i]) <= 1e-6;
        flags.m_Doubles[i] = same ? 1.0 : 0.0;
    }
    for (std::size_t i = 0; i < first.m_Texts.size(); ++i) {
        bool same = true;
        for (const CVoData& row : rows)
            same = same && row.m_Texts[i] == first.m_Texts[i];
        flags.m_Texts[i].assign(1, same ? '1' : '0');
    }
}

void CVoData::ApplyCommonValues(Database* db, const CVoData& editFlags, const CVoData& common,
                                CVoDataArray& rows)
{
    // Reads the rows again, so that columns without a flag are written back with their current
    // values and not with those from when the edit began.
    Reread(db, rows);
    for (CVoData& row : rows) {
        Copy(row);
        // A fresh copy for each row: CheckBeforeUpdate may change the flags for this row without
        // affecting the next.
        CVoData flags(editFlags);
        CheckBeforeUpdate(db, flags, common);
        for (std::size_t i = 0; i < m_Longs.size(); ++i)
            if (flags.m_Longs[i] == 1)
                m_Longs[i] = common.m_Longs[i];
        for (std::size_t i = 0; i < m_Doubles.size(); ++i)
            if (std::fabs(flags.m_Doubles[i] - 1.0) < 1e-4)
                m_Doubles[i] = common.m_Doubles[i];
        for (std::size_t i = 0; i < m_Texts.size(); ++i)
            if (flags.m_Texts[i] == "1")
                m_Texts[i] = common.m_Texts[i];
        // Goes through RenameCode because a common value may belong to a key. Each row has its own
        // transaction; a refused row keeps its former values in the list, and the loop carries on.
        if (RenameCode(db, row, true))
            row.Copy(*this);
    }
}
