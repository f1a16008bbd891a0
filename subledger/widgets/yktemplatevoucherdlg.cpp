/*
 * Runs an entry template in the ledger's dialog, handing it a sub-ledger run to work with.
 */
#include "subledger/widgets/yktemplatevoucherdlg.h"

#include "subledger/yktemplaterun.h"

CYkTemplateVoucherDlg::CYkTemplateVoucherDlg(vo::db::Database& db, const std::string& templateNumber, int year,
                                             int month, int day, QWidget* parent)
    : CTemplateVoucherDlg(std::make_unique<CYkTemplateVoucherRun>(templateNumber, year, month, day, db), parent)
{
}

CYkTemplateVoucherDlg::~CYkTemplateVoucherDlg() = default;

CYkTemplateVoucherRun& CYkTemplateVoucherDlg::SubLedgerRun()
{
    // The cast needs no check, because the constructor passes a CYkTemplateVoucherRun.
    return static_cast<CYkTemplateVoucherRun&>(TemplateRun());
}
