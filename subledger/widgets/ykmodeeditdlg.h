#pragma once

// Dialog 953: makes an account a sub-ledger account (add mode) or changes
// its mode: first and second project type, unit, balance side. What it
// checks and stores is CYkModeEdit's.

#include "subledger/ykmode.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CYkModeEditDlg : public CVoDlg {
    Q_OBJECT
public:
    CYkModeEditDlg(bool adding, const std::string& code, vo::db::Database* db, QWidget* parent = nullptr);
    ~CYkModeEditDlg() override;

    const std::string& Code() const { return m_edit.code; }

    CMaskEdit* m_pAccount = nullptr;
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pType0 = nullptr;
    QComboBox* m_pType1 = nullptr;
    QCheckBox* m_pUnit = nullptr;
    QRadioButton* m_pDebit = nullptr;
    QRadioButton* m_pCredit = nullptr;

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void ShowName();
    void PickAccount();

    vo::db::Database* m_pDatabase;
    CYkModeEdit m_edit;
};
