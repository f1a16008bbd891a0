#pragma once

// One account of a chart of accounts: a row of SUBT, the general ledger's
// accounts, or of XM, the cash and bank journals' accounts, which has the
// same columns. A selector fixed at construction picks the table. The row
// base keeps the codes (levels joined by "-"), inserts, changes, deletes and
// copies rows; this class says which rows of other tables hold an account
// code (they forbid a deletion and follow a changed code), which accounts may
// take sub-accounts, and how an account is marked for project and unit
// accounting.

#include "foundation/strarray.h"
#include "foundation/vodata.h"

#include <cstdint>
#include <string>
#include <vector>

class CZwSubt : public CVoData {
public:
    // Column indexes in the value arrays.
    enum LongColumn { kClas, kDlf, kDlw };
    enum TextColumn { kKno, kNa, kOp, kFz, kFzn, kDl, kK0, kK1, kDw };

    // Nonzero: the ledger's SUBT; 0 (also the default): the cash journals' XM.
    explicit CZwSubt(int selector = 0);
    std::unique_ptr<CVoData> Clone() const override { return std::make_unique<CZwSubt>(*this); }

    void GetTableDef(std::string& table, std::vector<std::string>& names) const override;
    void SizeArrays() override;
    void ReferenceClauses(std::vector<CVoSql>& clauses) const override;
    // A changed code follows into the line table, the currencies' gain and
    // loss accounts, the voucher generator's links, the sub-ledger lines, the
    // asset cards and every module's account columns. A table that refuses
    // the new code raises the database error, and the caller's transaction
    // (the rename's) leaves every table as it was.
    void RenameStatements(vo::db::Database* db, const CVoData& oldRow) const override;
    void FieldSpecs(CFieldSpecArray& specs) const override;
    // In an edit of several accounts, an account with sub-accounts does not
    // take quantity accounting: it keeps its own FZ.
    void CheckBeforeUpdate(vo::db::Database* db, CVoData& editFlags, const CVoData& common) const override;
    // A lowest-level account takes its first sub-account only when it keeps
    // no quantity or currency accounting, no project or unit mark and (in the
    // ledger) no fixed-asset card; an account moves under it only when
    // nothing refers to it either, since its postings would stay on a parent.
    bool MayTakeCode(vo::db::Database* db, const std::string& code, bool moving,
                     std::string& message) override;

    // Whether a mark (FZ, OP, DL) says nothing is kept: empty and "0" both
    // mean no auxiliary accounting, no other use, no multi-column ledger.
    static bool IsFreeMark(const std::string& mark);

    int Selector() const { return m_Ints.empty() ? 0 : m_Ints[0]; }
    bool IsLedger() const { return Selector() != 0; }
    // "Subt" or "XM"; the line table "P0" or "PX".
    const char* AccountTable() const { return IsLedger() ? "Subt" : "XM"; }
    const char* LineTable() const { return IsLedger() ? "P0" : "PX"; }

    std::int32_t& Clas() { return m_Longs[kClas]; }
    std::int32_t& Dlf() { return m_Longs[kDlf]; }
    std::int32_t& Dlw() { return m_Longs[kDlw]; }
    std::string& Kno() { return m_Texts[kKno]; }
    std::string& Na() { return m_Texts[kNa]; }
    std::string& Op() { return m_Texts[kOp]; }
    std::string& Fz() { return m_Texts[kFz]; }
    std::string& Fzn() { return m_Texts[kFzn]; }
    std::string& Dl() { return m_Texts[kDl]; }
    std::string& K0() { return m_Texts[kK0]; }
    std::string& K1() { return m_Texts[kK1]; }
    std::string& Dw() { return m_Texts[kDw]; }

    // Whether the account table holds the code; whether the code is held and
    // has no sub-accounts.
    bool CodeExists(vo::db::Database* db, const std::string& code) const;
    bool IsLowestLevel(vo::db::Database* db, const std::string& code) const;
    // The accounts whose code is the code or lies below it: 0 when it does not
    // exist, 1 for a lowest-level account.
    long CountCodeAndBelow(vo::db::Database* db, const std::string& code) const;

    // Copies of this row, one per code, each with KNO set to its code.
    void MakeRowsForCodes(const std::vector<std::string>& codes, CVoDataArray& rows) const;
    // The name of a currency of WBT; empty when there is none.
    static std::string GetWbtName(const std::string& currency, vo::db::Database* db);

    // Pastes the account sourceRow of source with its subtree under this
    // row's code in target (CVoData::PasteSubtree). In the ledger the copies
    // lose their project and unit marks, inside the pasted subtree only.
    // All or nothing.
    bool PasteAccountSubtree(vo::db::Database* target, vo::db::Database* source, const CVoData& sourceRow,
                             bool showMessages, int* notPasted = nullptr);

    // ----- project and unit accounting (ledger only) -----
    // Loads the account of the code when it exists once and is marked "a";
    // NA becomes the full name, the names of its levels joined by "/".
    bool LoadSubLedgerAccount(const std::string& code, vo::db::Database* db);
    // Every marked account in code order, each with its full name.
    int ListSubLedgerAccounts(vo::db::Database* db, CVoDataArray& rows);
    // Whether this row's account may be kept by project or unit: it exists,
    // is lowest-level, free, and has no postings. The refusal is in message.
    bool CheckSubLedgerAccount(std::string& message, vo::db::Database* db) const;
    // Marks this free account with its K0, K1, DW and DLF; a refusal (shown)
    // changes nothing.
    bool SetSubLedgerAccount(vo::db::Database* db);
    // Changes the dimensions of a marked account; refused (shown) once the
    // account has sub-ledger lines, unless only DLF changes.
    bool UpdateSubLedgerSettings(const CZwSubt& oldRow, vo::db::Database* db);
    // Frees a marked account that has no sub-ledger lines (else refused, shown).
    bool ClearSubLedgerAccount(vo::db::Database* db);

    inline static const char* const kNotLowestText = "对应会计科目不是最低级明细科目！";
    inline static const char* const kHasLinesText = "此科目已有余额或发生额！";

private:
    // Every registered module's columns that hold account codes.
    static void LinkedAccountColumns(CStrArray& tables, CStrArray& columns);
};
