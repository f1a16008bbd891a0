#pragma once

// Dialog 958: adds a unit or department, or changes one, and in the
// opening-balance mode of the unit list also its opening balance of the
// account and projects the list was opened for.

#include "subledger/ykdw.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class QComboBox;

class CYkDwEditDlg : public CPosDialog {
    Q_OBJECT
public:
    CYkDwEditDlg(bool adding, const std::string& code, vo::db::Database* db, QWidget* parent = nullptr);
    ~CYkDwEditDlg() override;

    // The opening-balance fields, for the account and projects.
    void SetBalance(const std::string& account, const std::string& project0, const std::string& project1);
    // After OK: the unit stored.
    const CYkDw& Unit() const { return m_unit; }

    CMaskEdit* m_pCode = nullptr;
    CMaskEdit* m_pName = nullptr;
    CMaskEdit* m_pPath = nullptr;
    QComboBox* m_pSide = nullptr;
    CMaskEdit* m_pAmount = nullptr;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    bool m_bAdding;
    bool m_bBalance = false;
    std::string m_oldCode;
    std::string m_account;
    std::string m_projects[2];
    vo::db::Database* m_pDatabase;
    CYkDw m_unit;
};
