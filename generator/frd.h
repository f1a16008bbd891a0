#pragma once

// A trading partner or partner group of the linked data set (table Frd):
// four directories split by YW (suppliers, customers, retail outlets,
// using units), each a tree of codes joined by "-". Document lines and
// heads (P3, GdDir) and settlement sheets (MoneySheetDir, MoneySheet) of
// the same YW name partners by code in FNO: a referenced code cannot go,
// and a renamed code takes them along.

#include "foundation/vodata.h"

#include <string>
#include <vector>

class CFrd : public CVoData {
public:
    enum Text : int { kYw, kKno, kNa, kIsGoods, kFno, kNt0 };
    static constexpr int kNoteCount = 10;

    CFrd();
    CFrd(int kind, const std::string& code);
    std::unique_ptr<CVoData> Clone() const override { return std::make_unique<CFrd>(*this); }

    void GetTableDef(std::string& table, std::vector<std::string>& names) const override;
    void SizeArrays() override;
    void ReferenceClauses(std::vector<CVoSql>& clauses) const override;
    void RenameStatements(vo::db::Database* db, const CVoData& oldRow) const override;
    void FieldSpecs(CFieldSpecArray& specs) const override;
    std::string BuildOrderBy(const CVoTableInfo& info, int mode) const override;

    // The row (kind, code) read into this object; false when there is none.
    bool Load(vo::db::Database* db, int kind, const std::string& code);
    bool IsPartner() const;

    std::string& Yw() { return m_Texts[kYw]; }
    std::string& Kno() { return m_Texts[kKno]; }
    std::string& Na() { return m_Texts[kNa]; }
    std::string& IsGoods() { return m_Texts[kIsGoods]; }
    std::string& Note(int i) { return m_Texts[static_cast<std::size_t>(kNt0 + i)]; }
};

// The captions of the note fields of a partner kind (Cs = 20 + kind), at
// most ten, "未定义" for each one missing.
std::vector<std::string> PartnerNoteCaptions(vo::db::Database& db, int kind);

// The name of the partner (kind, code), empty when there is none or the
// code is not a partner code (digits and "-").
std::string PartnerName(vo::db::Database& db, int kind, const std::string& code, bool* found = nullptr);

// Operators of the linked data set as the pickers list them: "number_name"
// in number order, leaving out the administrator 101. Never reads the
// password column.
std::vector<std::string> LinkedOperatorItems(vo::db::Database& db);
