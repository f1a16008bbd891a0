#pragma once

// Dialog 967: adds or changes one entry type: its code, name, debit and
// credit account patterns (picked from the chart with "..."), and the rules
// for the entry and its reverse. What it checks and stores is the ledger's
// (ledger/entrytypeedit.h).

#include "ledger/vouchers/entrytypeedit.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QComboBox;

class CEntryTypeEditDlg : public CVoDlg {
    Q_OBJECT
public:
    // code: the type to change; when adding, proposal gives the texts shown first.
    CEntryTypeEditDlg(bool adding, const std::string& code, vo::db::Database* db, QWidget* parent = nullptr,
                      const CFlxzRec& proposal = {});
    ~CEntryTypeEditDlg() override;

    // After OK: the type stored.
    const CFlxzRec& Record() const { return m_edit.Record(); }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void PickAccounts(bool debit);

    vo::db::Database* m_pDatabase;
    CEntryTypeEdit m_edit;
    CMaskEdit* m_pCode = nullptr;
    CMaskEdit* m_pName = nullptr;
    CMaskEdit* m_pDebit = nullptr;
    CMaskEdit* m_pCredit = nullptr;
    QComboBox* m_pUse0 = nullptr;
    QComboBox* m_pUse1 = nullptr;
};
