#pragma once

// The table-row object: a subclass declares one table (name, columns and
// their roles, references from other tables, input types) and the base
// builds and runs every statement on it: select, insert, modify with a change
// of code that carries descendants and references, delete unless referenced,
// subtree copy, next free child code, indented subtree list and multi-row
// edit. Codes are hierarchical: 1001-1-3 lies under 1001-1 under 1001.
//
// Column name prefixes in GetTableDef: "#" a key column; "#-#" the key column
// holding the code, with "-" as its level separator; "?" the name column; "|"
// the level column (an integer holding the number of levels of the code).

#include "foundation/dbset.h"
#include "foundation/vosql.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What GetTableDef declares, prefixes removed.
struct CVoTableInfo {
    std::string table;
    int nLong = 0;
    int nDouble = 0;
    int nText = 0;
    int code = -1;  // index among the text columns
    int name = -1;  // index among the text columns
    int level = -1; // index among the integer columns
    std::string separator;
    std::vector<std::string> names; // integer, then floating-point, then text columns
    std::vector<int> keys;          // 1 for a key column

    int Count() const { return nLong + nDouble + nText; }
    int TextColumn(int t) const { return nLong + nDouble + t; }
};

// The description of one column for Validate.
class CFieldSpec {
public:
    void Set(const std::string& caption, const std::string& type, int limit1, int limit2, bool mayBeEmpty)
    {
        m_strCaption = caption;
        m_strType = type;
        m_nLimit1 = limit1;
        m_nLimit2 = limit2;
        m_bMayBeEmpty = mayBeEmpty;
    }

    std::string m_strName;
    std::string m_strCaption;
    std::string m_strValue;
    std::string m_strType; // input-type descriptor of CheckTypedText
    bool m_bMayBeEmpty = true;
    int m_nLimit1 = 0; // also the least decimals a double is written with
    int m_nLimit2 = 0; // for the code column: the longest code allowed
};
using CFieldSpecArray = std::vector<CFieldSpec>;

class CVoData;
// Rows travel in lists as plain values; operations on them work through a
// Clone of the object that declares the table.
using CVoDataArray = std::vector<CVoData>;

class CVoData {
public:
    CVoData() = default;
    virtual ~CVoData() = default;
    CVoData(const CVoData&) = default;
    CVoData& operator=(const CVoData&) = default;

    // Copies the four value arrays.
    void Copy(const CVoData& other) { *this = other; }
    // A new object of the same class holding the same values: a subclass
    // overrides it so that working copies declare the same table.
    virtual std::unique_ptr<CVoData> Clone() const { return std::make_unique<CVoData>(*this); }

    // ----- what a subclass declares -----
    virtual void Clear();
    virtual void GetTableDef(std::string& table, std::vector<std::string>& names) const;
    virtual void SizeArrays();
    // Clauses "Table Where condition" that find rows of other tables
    // referring to this row or its descendants. A clause on a table the file
    // does not hold (an older file) finds nothing.
    virtual void ReferenceClauses(std::vector<CVoSql>& clauses) const;
    // Changes every reference to the old row's code and its descendants'
    // codes into this row's code. Runs inside the caller's transaction.
    virtual void RenameStatements(vo::db::Database* db, const CVoData& oldRow) const;
    virtual void FieldSpecs(CFieldSpecArray& specs) const;
    // May clear edit flags of this row in a multi-row edit.
    virtual void CheckBeforeUpdate(vo::db::Database* db, CVoData& editFlags, const CVoData& common) const;
    // 1 free to delete, 0 refused (message set), 2 delete by merging into the parent.
    virtual int CanDelete(vo::db::Database* db, std::string& message);
    virtual bool IsSameKey(const CVoData& other);
    virtual bool ValidateField(const CFieldSpec& spec) const;
    // Whether the row may take the code where it stands in the tree, asked
    // of a new row (moving false) and of a row whose code changes (moving
    // true) before anything is written; a refusal sets the message. The base
    // accepts every code.
    virtual bool MayTakeCode(vo::db::Database* db, const std::string& code, bool moving,
                             std::string& message);
    // Mode 0: this row by its key; 1: this row and its descendants; 2: the
    // direct children of its code (the top-level rows for an empty code).
    virtual CVoSql BuildWhere(const CVoTableInfo& info, int mode) const;
    virtual std::string BuildOrderBy(const CVoTableInfo& info, int mode) const;

    // ----- operations -----
    CVoTableInfo GetTableInfo();
    // Number of matching rows; the first is loaded into this object.
    int Select(vo::db::Database* db, int whereMode, int orderMode);
    // Appends the matching rows; where and order replace the built clauses
    // when they are not empty. This object holds the last row read.
    int LoadAt(vo::db::Database* db, CVoDataArray& rows, int mode, const CVoSql& where = {},
               const std::string& order = {});
    bool IsReferenced(vo::db::Database* db);
    bool DeleteRecord(vo::db::Database* db, bool showMessages);
    void DeleteRows(int options, int whereMode, vo::db::Database* db);
    bool InsertRecord(vo::db::Database* db, bool showMessages);
    // Rows that carry the new row's key afterwards; 0 when the engine refused the row.
    int ExecuteInsert(int options, vo::db::Database* db);
    // This object holds the new values, oldRow the values before editing.
    bool RenameCode(vo::db::Database* db, const CVoData& oldRow, bool showMessages);
    void UpdateKeys(vo::db::Database* db, const CVoData& oldRow, int whereMode);
    bool Validate(bool showMessages);
    // Every descendant, depth first, names indented two blanks per level of their parent.
    // The chart is read once and the tree built in memory.
    void EnumSubtree(vo::db::Database* db, CVoDataArray& rows);
    int GetMaxCodeLength(vo::db::Database* db);
    // The codes of every level from the top down: 1001-1-3 gives 1001, 1001-1, 1001-1-3.
    static int SplitCodeLevels(std::vector<std::string>& codes, const std::string& code, char separator);
    std::string GetNextCode(vo::db::Database* db);
    // This object holds the target code. The descendants that could not be
    // inserted are counted in notPasted (and reported when messages are shown).
    bool PasteSubtree(vo::db::Database* target, vo::db::Database* source, const CVoData& sourceRow,
                      bool showMessages, int* notPasted = nullptr);
    // The same, opening the source file read-only unless it is the target's file.
    bool PasteSubtree(vo::db::Database* target, const std::string& sourcePath, const CVoData& sourceRow,
                      bool showMessages, int* notPasted = nullptr);
    void LoadCommonValues(vo::db::Database* db, CVoData& flags, CVoData& common, CVoDataArray& rows);
    void ApplyCommonValues(vo::db::Database* db, const CVoData& editFlags, const CVoData& common,
                           CVoDataArray& rows);
    // Rows of this code and its descendants; codes and names of the code's
    // levels; the full name joins the names with "/".
    int BuildCondition(vo::db::Database* db, std::string& fullName, std::vector<std::string>& codes,
                       std::vector<std::string>& names);
    void CopyFieldsWhere(const CVoData& source, const std::vector<int>& flags, int value);
    static std::string JoinColumns(const std::vector<std::string>& names);
    CVoSql BuildValuesList() const;
    CVoSql BuildRenameSet(const CVoData& oldRow, const CVoTableInfo& info) const;
    void BindNames(VO_Dbset& rs, const CVoTableInfo& info) const;

    // The code (without trailing blanks), empty when there is no code column.
    std::string GetCode();
    void SetCode(const std::string& code);
    // The number of "-"-separated levels of a code; an empty code has one.
    static int CountLevels(const std::string& code);
    // The code before its last "-"; empty for a top-level code.
    static std::string ParentOf(const std::string& code);
    // A Like pattern matching the text literally.
    static std::string LikeLiteral(const std::string& text);

    std::vector<std::int32_t> m_Longs;
    std::vector<double> m_Doubles;
    std::vector<std::string> m_Texts;
    std::vector<int> m_Ints;

protected:
    std::unique_ptr<CVoData> WorkingCopy(const CVoData& values) const;
    vo::db::Value ColumnValue(const CVoTableInfo& info, int column) const;
    CFieldSpecArray MakeFieldSpecs(const CVoTableInfo& info) const;
    void LoadFrom(const VO_Dbset& rs);
    void Reread(vo::db::Database* db, CVoDataArray& rows);

private:
    // EnumSubtree by a query of the children of each row, for a table whose
    // codes have no separator.
    void EnumChildren(vo::db::Database* db, CVoDataArray& rows);
};
