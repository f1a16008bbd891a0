#pragma once

// Dialog 877 of the sub-ledger voucher: the ledger's run of an entry
// template with the sub-ledger's run, which also makes the lines of the
// projects and units the template names.

#include "ledger/vouchers/widgets/templatevoucherdlg.h"

class CYkTemplateVoucherRun;

class CYkTemplateVoucherDlg : public CTemplateVoucherDlg {
    Q_OBJECT
public:
    CYkTemplateVoucherDlg(vo::db::Database& db, const std::string& templateNumber, int year, int month, int day,
                          QWidget* parent = nullptr);
    ~CYkTemplateVoucherDlg() override;

    CYkTemplateVoucherRun& SubLedgerRun();
};
