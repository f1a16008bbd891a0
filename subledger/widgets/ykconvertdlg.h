#pragma once

// Dialog 961: converts the sub-accounts of an account into project subjects
// or units (convert mode, command 43811), or one dimension of a sub-ledger
// account back into sub-accounts (revoke mode, 43812). OK runs the
// conversion and leaves the dialog open for the next account; the work is
// yk::ConvertToProject, ConvertToUnit and RevokeDimension.

#include "ui/widgets/vodlg.h"

#include <string>

class CMaskEdit;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vo::db {
class Database;
}

class CYkConvertDlg : public CVoDlg {
    Q_OBJECT
public:
    CYkConvertDlg(bool revoke, vo::db::Database* db, QWidget* parent = nullptr);
    ~CYkConvertDlg() override;

    // Commands 43811 (revoke false) and 43812 on the year file.
    static void Run(vo::db::Database& db, bool revoke);

    CMaskEdit* m_pAccount = nullptr;
    QLineEdit* m_pName = nullptr;
    QRadioButton* m_pByProject = nullptr;
    QRadioButton* m_pByUnit = nullptr;
    QComboBox* m_pCombo = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowName();
    void PickAccount();

    bool m_bRevoke;
    vo::db::Database* m_pDatabase;
};
