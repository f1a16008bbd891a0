#pragma once

// The voucher document of the ledger module with project and unit
// sub-ledgers: the ledger's voucher (CVozwpzDoc) and the sub-ledger lines
// (PM) of its entries on accounts kept by project or unit. The lines are read
// with the voucher and written again inside the save's transaction, under
// the saved head, for every entry whose account and direction the saved
// voucher still has; so changing a voucher keeps its sub-ledger lines.

#include "ledger/vouchers/vozwpzdoc.h"
#include "subledger/ykpmrecord.h"

class CYkDoc : public CVozwpzDoc {
public:
    CYkDoc();
    ~CYkDoc() override;

    void OnNewDoc() override;
    void LoadVoucherLines() override;
    bool OnVoucherWritten(vo::db::Database& db, const CVoucherHead& head, const CVoucherLineArray& lines) override;

    // The lines of every entry of the voucher.
    CYkPmArray m_lines;
};
