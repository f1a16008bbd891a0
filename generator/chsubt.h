#pragma once

// A stock item or item group of the linked data set (table CH): a tree of
// codes joined by "-", with a reference cost and a tax rate per row. The
// document lines (P3), prices (GdPrice) and quantities (GdNum) name items by
// code: a referenced code cannot go, and a renamed code takes them along.

#include "foundation/vodata.h"

class CChSubt : public CVoData {
public:
    enum Text : int { kKno, kNa, kIsGoods, kNt0 };
    enum DoubleColumn : int { kBen, kTaxRate };

    CChSubt();
    std::unique_ptr<CVoData> Clone() const override { return std::make_unique<CChSubt>(*this); }

    void GetTableDef(std::string& table, std::vector<std::string>& names) const override;
    void SizeArrays() override;
    void ReferenceClauses(std::vector<CVoSql>& clauses) const override;
    void RenameStatements(vo::db::Database* db, const CVoData& oldRow) const override;
    void FieldSpecs(CFieldSpecArray& specs) const override;
    std::string BuildOrderBy(const CVoTableInfo& info, int mode) const override;

    // Every row below the group takes the group's tax rate.
    void UpdateGroupTaxRate(vo::db::Database* db) const;

    std::string& Kno() { return m_Texts[kKno]; }
    std::string& Na() { return m_Texts[kNa]; }
    std::string& IsGoods() { return m_Texts[kIsGoods]; }
    double& TaxRate() { return m_Doubles[kTaxRate]; }
    double& Ben() { return m_Doubles[kBen]; }
};
