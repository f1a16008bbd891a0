#pragma once

// The module descriptor of the double-entry general ledger: module 1, menu
// 309, tab "复式账". It stands first in the module list, so the ledger is the
// first tab of the template box and the first to answer every broadcast. The
// answers themselves are the ledger engine's (ledger/ledgermodule.h,
// ledger/ledgerschema.h), gathered in zw::kHooks.

#include "admin/modulehooks.h"
#include "sheet/widgets/formdatatype.h"

#include <functional>
#include <memory>

class CSetupCommands;
class CVoDocTemplate;

class CZwDataType : public CHookedDataType<CFormDataType> {
public:
    CZwDataType();

    // Module number, tab label and menu, then the ledger's document
    // templates as their documents come, then the base.
    void RegisterTemplates() override;

    // Menu 309, whose first popup is the ledger's "设置(&S)" menu, unless the
    // program has one already.
    static void InstallMenu();
    // Hands the ledger's set-up dialogs to the set-up commands: currencies,
    // accounts and their opening balances (also those of the cash journals
    // once their tables exist), 结账..., voucher classes, entry templates and
    // entry types.
    static void InstallSetupDialogs(CSetupCommands& setup);

protected:
    // Told of each template as the registration adds it, so that a derived
    // module can rename it or add its own templates after it.
    virtual void OnTemplateAdded(CVoDocTemplate* /*added*/) {}
};
