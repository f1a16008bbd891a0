#pragma once

// The module descriptor of the single-entry cash and bank journals: module
// 2, menu 310, tab "单式账", registered right after the ledger's. Its
// templates are the entry sheets 120 and 121 and the ledger's book
// documents over the journal tables (122 account books, 127 record search,
// 126 balance table, 130 account list). The answers to the hooks are the
// engine's (cash/xmmodule.h, cash/xmschema.h, cash/xmfetch.h), gathered in
// xm::kHooks.
//
// The rest of the journals: the row store (journalrow), entry by account
// and by date (voxmdoc1, voxmdoc2, with their views in widgets/), the bank
// reconciliation (reconcile, voxmdoc3) and interest (interest, voxmdoc4,
// widgets/interestwindows with template 108 for the ledger).

#include "admin/modulehooks.h"
#include "sheet/widgets/formdatatype.h"

class CXmDataType : public CHookedDataType<CFormDataType> {
public:
    CXmDataType();

    void RegisterTemplates() override;

    // Menu 310 (设置: 设置账户..., 年初账户余额..., 外币账户设置...) and the
    // sheets' accelerator table 310, unless the program has them already.
    static void InstallResources();
    // The entry sheets' dialogs and pickers.
    static void InstallEntryWindows();
};
