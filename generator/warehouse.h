#pragma once

// The warehouses of the linked data set (GdLib): a two-digit code "01" to
// "99", a name and up to ten notes whose number and captions the data set
// defines. Document lines (P3.CNo) and the ledger ties (BenToZw.CNo) name
// them. Every change is one transaction on the linked file opened for
// writing.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

struct CKeyedStrings {
    std::string code, name;
    std::vector<std::string> notes;
    bool operator==(const CKeyedStrings&) const = default;
};
using CKeyedStringsArray = std::vector<CKeyedStrings>;

namespace gen {
inline constexpr int kInventoryModule = 7;
inline constexpr int kWarehouseLogIndex = 0;
inline constexpr const char* kWarehouseInUse = "：该代码对应的仓库本年度内已发生业务或有余额，不能删除！";
} // namespace gen

// The number of note fields (Cs=5, CsN=10), 0 when empty or negative, at most 10.
int WarehouseNoteCount(vo::db::Database& db);
// The captions of the first count notes, "未定义" for each missing one.
std::vector<std::string> WarehouseNoteCaptions(int count, vo::db::Database& db);

// The name and notes of the code; false when there is none.
bool LoadWarehouse(const std::string& code, CKeyedStrings& row, vo::db::Database& db);
// Appends the warehouses in code order; the number of rows.
int LoadWarehouses(CKeyedStringsArray& rows, vo::db::Database& db);
// False, with nothing stored, when the code would then be held twice.
bool InsertWarehouse(const CKeyedStrings& row, vo::db::Database& db);
// A changed code moves the document lines and ledger ties with it, and the
// name and notes are written, in one step; false, with nothing changed,
// when the new code is taken. Equal rows change nothing.
bool UpdateWarehouse(const CKeyedStrings& oldRow, const CKeyedStrings& newRow, vo::db::Database& db);
// False when a document line or a ledger tie names the warehouse.
bool DeleteWarehouse(const std::string& code, vo::db::Database& db);
// The row's place in the code-ordered list, -1 when the list is empty.
int WarehousePosition(const std::string& code, vo::db::Database& db);
// The code a new warehouse is offered: the highest plus one, past 99 the
// first free one, empty when every code is taken.
std::string NextWarehouseCode(vo::db::Database& db);

// Copies (or moves, for a cut) warehouses of another data set into db under
// the next free codes. Codes not found at the source or refused are
// skipped; the copying stops when no code up to 99 is left (full is set).
// refused receives the codes a move could not delete at the source; the
// new codes in order are returned.
std::vector<std::string> PasteWarehouses(const std::vector<std::string>& codes, bool cut,
                                         vo::db::Database& source, vo::db::Database& db,
                                         std::vector<std::string>& refused, bool& full);
