#pragma once

// The ledger's book windows: the voucher summary table (template 101) and
// the account books (template 102) with their views in the sheet frame, and
// the dialogs their documents ask for their parameters (the account
// browser's query form for the books, the voucher directory for the
// summary). The ledger's descriptor adds the templates in its registration.

#include "sheet/vodoctemplate.h"

#include <memory>

// Puts the documents' dialogs in place; safe to call more than once.
void InstallBookWindows();
// Template 101 "记账凭证汇总表", right 0115.
std::unique_ptr<CVoDocTemplate> MakeVoucherSummaryTemplate();
// Template 102 "会计账簿", right 0101.
std::unique_ptr<CVoDocTemplate> MakeAccountBooksTemplate();
