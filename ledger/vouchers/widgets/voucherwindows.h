#pragma once

// Puts the voucher windows in place: the classes "CVozwpzDoc" and
// "CVozwpzView" of template 100, the keys of the ledger's windows (menu
// resource 309: F2, Ctrl+F2, F11, Ctrl+PageUp and Ctrl+PageDown besides the
// keys of every sheet window), the voucher directory (dialog 878) as the
// voucher document's choice of vouchers, and the chart of accounts (dialog
// 860) as the form's account picker. Safe to call more than once.

#include <memory>

class CVoDocTemplate;

void InstallVoucherWindows();

// Template 100 记账凭证 of the ledger's documents.
std::unique_ptr<CVoDocTemplate> MakeVoucherTemplate();
