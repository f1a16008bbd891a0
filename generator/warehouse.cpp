/*
 * Maintains the warehouse directory GdLib: reading, adding, renaming, deleting, numbering and
 * pasting warehouses. Each record has a code, a name and ten note columns, of which a setting
 * decides how many are read. Insert and update write first and then count the code, committing
 * only when it is unique. Paste combines the load, insert and delete functions inside an outer
 * transaction and assigns new two-digit codes.
 */
#include "generator/warehouse.h"

#include "admin/paramtable.h"
#include "foundation/dbset.h"
#include "foundation/vosql.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

using vo::db::Database;
using vo::db::Value;

namespace {

constexpr int kMaxNotes = 10;

std::string Two(int n)
{
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

// Repeats the format with its first '%' replaced by 0, 1 and so on: two columns of ",Nt%" give
// ",Nt0,Nt1". The format must contain a '%', since replace throws without one.
std::string NoteColumns(int count, const char* format)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        std::string c = format;
        c.replace(c.find('%'), 1, std::to_string(i));
        s += c;
    }
    return s;
}

std::string TextAt(const vo::db::Recordset& rs, int c)
{
    return rs.IsNull(c) ? std::string() : rs.GetText(c);
}

// Codes that are empty or not purely digits count as 0, so "A1" gives 0 and "007" gives 7.
// Anything longer than three characters becomes 1000, which keeps stoi from overflowing and lies
// beyond the two-digit range.
int CodeNumber(const std::string& code)
{
    if (code.empty() ||
        !std::all_of(code.begin(), code.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return 0;
    return code.size() > 3 ? 1000 : std::stoi(code);
}

} // namespace

int WarehouseNoteCount(Database& db)
{
    const double n = CParamTable(&db).ReadNumber(5, 10);
    // Fractions are cut off and the result stays within 0 to 10, so it never asks for a column
    // that the insert does not fill.
    return n < 0 ? 0 : std::min(kMaxNotes, static_cast<int>(std::trunc(n)));
}

std::vector<std::string> WarehouseNoteCaptions(int count, Database& db)
{
    std::vector<std::string> all;
    CParamTable(&db).ReadValueList(10, all);
    // Cuts surplus captions or adds empty ones, which the loop then names. The count must not be
    // negative, as WarehouseNoteCount ensures.
    all.resize(static_cast<std::size_t>(count));
    for (std::string& c : all)
        if (c.empty())
            c = "未定义";
    return all;
}

// Fills the name and notes but not row.code, which the caller sets. When the code is not found,
// row stays untouched.
bool LoadWarehouse(const std::string& code, CKeyedStrings& row, Database& db)
{
    const int n = WarehouseNoteCount(db);
    auto rs = db.Query("Select RTrim(Na)" + NoteColumns(n, ",RTrim(Nt%)") + " From GdLib Where Kno=?",
                       std::vector<Value>{code});
    if (rs.IsEOF())
        return false;
    row.name = TextAt(rs, 0);
    row.notes.assign(static_cast<std::size_t>(n), std::string());
    for (int i = 0; i < n; ++i)
        row.notes[static_cast<std::size_t>(i)] = TextAt(rs, i + 1);
    return true;
}

int LoadWarehouses(CKeyedStringsArray& rows, Database& db)
{
    const int n = WarehouseNoteCount(db);
    // The order by code matters to NextWarehouseCode and PasteWarehouses, which take the last row
    // as the highest code.
    auto rs =
        db.Query("Select RTrim(KNo),RTrim(Na)" + NoteColumns(n, ",RTrim(Nt%)") + " From GdLib Order by Kno");
    int count = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++count) {
        CKeyedStrings r;
        r.code = TextAt(rs, 0);
        r.name = TextAt(rs, 1);
        for (int i = 0; i < n; ++i)
            r.notes.push_back(TextAt(rs, i + 2));
        rows.push_back(std::move(r));
    }
    return count;
}

bool InsertWarehouse(const CKeyedStrings& row, Database& db)
{
    std::vector<Value> v{row.code, row.name};
    // All ten notes are written whatever number is in use, with empty text for those the row
    // lacks. Together with code and name that makes twelve values for twelve placeholders.
    for (int i = 0; i < kMaxNotes; ++i)
        v.emplace_back(static_cast<std::size_t>(i) < row.notes.size() ? row.notes[static_cast<std::size_t>(i)]
                                                                      : std::string());
    vo::db::Transaction tx(db);
    db.Execute("Insert Into GdLib(Kno,Na" + NoteColumns(kMaxNotes, ",Nt%") + ") Values(" +
                   ValueMarks(v.size()) + ")",
               vo::db::kDenyWrite, v);
    // The new row is already counted, so 2 means that the code existed before. The function then
    // leaves without committing.
    if (QueryLong(&db, "Select Count(*) From GdLib Where KNo=?", {row.code}) >= 2)
        return false;
    tx.Commit();
    return true;
}

bool UpdateWarehouse(const CKeyedStrings& oldRow, const CKeyedStrings& newRow, Database& db)
{
    if (oldRow == newRow)
        return true;
    vo::db::Transaction tx(db);
    if (newRow.code != oldRow.code) {
        const std::vector<Value> codes{newRow.code, oldRow.code};
        // The rows in P3 and BenToZw that refer to the warehouse take the new code in the same
        // transaction, so they cannot end up pointing to a code that is gone.
        db.Execute("Update P3 Set CNo=? Where CNo=?", vo::db::kDenyWrite, codes);
        db.Execute("Update BenToZw Set CNo=? Where CNo=?", vo::db::kDenyWrite, codes);
        db.Execute("Update GdLib Set KNo=? Where KNo=?", vo::db::kDenyWrite, codes);
        if (QueryLong(&db, "Select Count(*) From GdLib Where KNo=?", {newRow.code}) > 1)
            return false;
    }
    std::string sql = "Update GdLib Set Na=?";
    std::vector<Value> v{newRow.name};
    // Only the notes supplied are changed: a row with three notes sets Nt0 to Nt2 and leaves Nt3
    // to Nt9 as they were.
    for (std::size_t i = 0; i < newRow.notes.size() && i < static_cast<std::size_t>(kMaxNotes); ++i) {
        sql += ",Nt" + std::to_string(i) + "=?";
        v.emplace_back(newRow.notes[i]);
    }
    // The new code is the right key here, because a rename has already been carried out above.
    v.emplace_back(newRow.code);
    db.Execute(sql + " Where Kno=?", vo::db::kFailOnError, v);
    tx.Commit();
    return true;
}

bool DeleteWarehouse(const std::string& code, Database& db)
{
    vo::db::Transaction tx(db);
    // A warehouse still referred to in either table is kept, and false tells the caller so.
    if (QueryLong(&db, "Select Count(*) From P3 Where CNo=?", {code}) != 0 ||
        QueryLong(&db, "Select Count(*) From BenToZw Where CNo=?", {code}) != 0)
        return false;
    db.Execute("Delete From GdLib Where KNo=?", vo::db::kFailOnError, std::vector<Value>{code});
    tx.Commit();
    return true;
}

int WarehousePosition(const std::string& code, Database& db)
{
    // Counting the codes up to this one gives its zero-based place in code order. An absent code
    // gets the place of its predecessor: with 01 and 03 stored, "02" gives 0, while "00" gives -1.
    const long n = QueryLong(&db, "Select Count(*) From GdLib Where KNo<=?", {code});
    return n < 1 ? -1 : static_cast<int>(n - 1);
}

std::string NextWarehouseCode(Database& db)
{
    CKeyedStringsArray rows;
    LoadWarehouses(rows, db);
    if (rows.empty())
        return "01";
    const int next = CodeNumber(rows.back().code) + 1;
    if (next >= 1 && next <= 99)
        return Two(next);
    // Once the last code has reached 99, the lowest unused number is taken: with 01, 02, 04 and 99
    // stored the result is "03". An empty text means that 1 to 99 are all in use.
    std::set<int> taken;
    for (const CKeyedStrings& r : rows)
        taken.insert(CodeNumber(r.code));
    for (int c = 1; c <= 99; ++c)
        if (!taken.count(c))
            return Two(c);
    return {};
}

std::vector<std::string> PasteWarehouses(const std::vector<std::string>& codes, bool cut, Database& source,
                                         Database& db, std::vector<std::string>& refused, bool& full)
{
    full = false;
    std::vector<std::string> pasted;
    // The paste and, for a cut, the deletes in the source stand or fall together.
    vo::db::Transaction tx(db);
    std::optional<vo::db::Transaction> sourceTx;
    // A cut within the same database needs no second transaction, since tx already covers its
    // deletes.
    if (cut && &source != &db)
        sourceTx.emplace(source);
    CKeyedStringsArray rows;
    LoadWarehouses(rows, db);
    int next = rows.empty() ? 1 : CodeNumber(rows.back().code) + 1;
    for (const std::string& code : codes) {
        CKeyedStrings row;
        if (!LoadWarehouse(code, row, source))
            continue;
        // Numbering only continues after the last code and does not fill gaps. With 98 as the last
        // code, the first warehouse becomes 99 and the second sets full; what was pasted before is
        // still committed.
        if (next > 99) {
            full = true;
            break;
        }
        row.code = Two(next);
        if (!InsertWarehouse(row, db))
            continue;
        ++next;
        // If the source warehouse is still in use, its copy stays and the original remains too.
        // refused receives the old code, pasted the new one.
        if (cut && !DeleteWarehouse(code, source))
            refused.push_back(code);
        pasted.push_back(row.code);
    }
    if (sourceTx)
        sourceTx->Commit();
    tx.Commit();
    return pasted;
}
