#pragma once

// Dialog 865: adds or changes one foreign currency (code, name and the
// account of its exchange gains and losses). What it proposes and stores is
// the ledger's (ledger/currencyedit.h).

#include "ledger/accounts/currencyedit.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;

class CCurrencyEditDlg : public CPosDialog {
    Q_OBJECT
public:
    // record: the currency to change, or for a new one the currency chosen in the list.
    CCurrencyEditDlg(vo::db::Database* db, const CCurrencyRecord& record, bool isNew,
                     QWidget* parent = nullptr);
    ~CCurrencyEditDlg() override;

    // After OK: the currency stored.
    const CCurrencyRecord& Record() const { return m_edit.Record(); }

    CMaskEdit* CodeEdit() const { return m_pCode; }
    CMaskEdit* NameEdit() const { return m_pName; }
    CMaskEdit* AccountEdit() const { return m_pAccount; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    CCurrencyEdit m_edit;
    CMaskEdit* m_pCode = nullptr;
    CMaskEdit* m_pName = nullptr;
    CMaskEdit* m_pAccount = nullptr;
};
