#pragma once

// Dialog 959 "打开" in its detail-book variant: the sub-ledger account (its
// picker is the list of accounting modes, dialog 952), the first and second
// project and the unit, the months, the unreviewed lines and the
// multi-column mode. The rules are CYkBookQuery's.

#include "subledger/books/ykbookquery.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CYkBookOpenDlg : public CVoDlg {
    Q_OBJECT
public:
    CYkBookOpenDlg(CYkBookQuery& query, QWidget* parent = nullptr);
    ~CYkBookOpenDlg() override;

    // Runs the dialog on the query; true on OK.
    static bool Run(CYkBookQuery& query);

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    void OnAccountChanged();
    void OnCodesChanged();
    void OnMultiColumn();
    void PickAccount();

    CYkBookQuery& m_query;
    CMaskEdit* m_pAccount = nullptr;
    QLineEdit* m_pAccountName = nullptr;
    CMaskEdit* m_pCode[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_pName[3] = {nullptr, nullptr, nullptr};
    QComboBox* m_pFrom = nullptr;
    QComboBox* m_pTo = nullptr;
    QCheckBox* m_pUnreviewed = nullptr;
    QCheckBox* m_pMultiColumn = nullptr;
    QComboBox* m_pColumnMode = nullptr;
    QCheckBox* m_pHideEmpty = nullptr;
};
