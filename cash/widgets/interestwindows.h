#pragma once

// The windows of the interest table and the reconciliation statement:
// their dialogs put in place, and their templates. The cash journals add
// 128 "利息计算表" and 129 "余额调节表"; the ledger's module adds 108
// "利息计算表" over the voucher lines through AddLedgerInterestTemplate.

#include <memory>

class CVoDocTemplate;

// Dialogs 866, 867 and 882 for their documents and views; safe to call more than once.
void InstallInterestWindows();
// Templates 128 and 129 of the cash journals (module 2, menu 310).
std::unique_ptr<CVoDocTemplate> MakeCashInterestTemplate();
std::unique_ptr<CVoDocTemplate> MakeReconcileTemplate();
// Template 108 of the ledger (module 1, menu 309, right 0108).
std::unique_ptr<CVoDocTemplate> MakeLedgerInterestTemplate();
// Adds template 108 to the application once, for module 1.
void AddLedgerInterestTemplate();
