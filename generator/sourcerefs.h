#pragma once

// The voucher store's hook into the generator: while a generated voucher is
// saved, renumbered or deleted, the linked file of its sources is attached
// to the year file's connection, so that the voucher and the references in
// its sources are written in one transaction across both files (the
// engine's rollback journals commit both or neither).

#include "generator/vouchergenerator.h"
#include "ledger/vouchers/voucherstore.h"

#include <memory>

class CGeneratorSourceRefs : public IVoucherSourceRefs {
public:
    ~CGeneratorSourceRefs() override;

    bool OpenSources(vo::db::Database& db, const std::string& origin, int kind) override;
    void CloseSources(vo::db::Database& db) override;
    bool CheckSourcesUnused(vo::db::Database& db, int kind, const std::string& sources,
                            std::string& origin) override;
    bool WriteBackVoucherNo(vo::db::Database& db, int kind, const std::string& sources,
                            const CVoucherKey& key) override;
    void RenumberSourceRefs(const std::string& origin, const CVoucherKey& from, const CVoucherKey& to) override;
    bool UnmarkSourceDocs(vo::db::Database& db, const std::string& origin, const CVoucherKey& key) override;

private:
    std::unique_ptr<CVoucherGenerator> m_generator;
    vo::db::Database* m_db = nullptr; // the year file with the linked file attached
};

// Puts the generator's hook into the voucher store (once, at start-up).
void InstallGeneratorSourceRefs();
