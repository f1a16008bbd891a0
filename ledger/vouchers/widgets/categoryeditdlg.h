#pragma once

// Dialog 876: adds or changes one voucher class (class letters and name).
// What it proposes and stores is the ledger's (ledger/voucherclassedit.h).

#include "ledger/vouchers/voucherclassedit.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QPushButton;

class CCategoryEditDlg : public CVoDlg {
    Q_OBJECT
public:
    // pair: the class to change, or for a new one the class chosen in the list.
    CCategoryEditDlg(vo::db::Database* db, const CCodeName& pair, bool adding, QWidget* parent = nullptr);
    ~CCategoryEditDlg() override;

    // After OK: the class stored.
    const CCodeName& Pair() const { return m_edit.Pair(); }

    CMaskEdit* CodeEdit() const { return m_pCode; }
    CMaskEdit* NameEdit() const { return m_pName; }
    QPushButton* ConfirmButton() const { return m_pOk; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void UpdateConfirm();

    CVoucherClassEdit m_edit;
    CMaskEdit* m_pCode = nullptr;
    CMaskEdit* m_pName = nullptr;
    QPushButton* m_pOk = nullptr;
};
