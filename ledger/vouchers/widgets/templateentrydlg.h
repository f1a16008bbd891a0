#pragma once

// Dialog 873: adds or changes one line of an entry template: its summary
// formula, account patterns (with the chart of accounts behind "…"), side,
// choice of sub-accounts and the formulas of the amount and the quantity.
// What it proposes and stores is the ledger's (ledger/entrytemplateedit.h).

#include "ledger/vouchers/entrytemplateedit.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QRadioButton;
class QPushButton;

class CTemplateEntryDlg : public CVoDlg {
    Q_OBJECT
public:
    // record: the line to change, or for a new one the line chosen in the list.
    CTemplateEntryDlg(vo::db::Database* db, const std::string& templateNumber, const CAutCerRec& record,
                      bool adding, QWidget* parent = nullptr);
    ~CTemplateEntryDlg() override;

    // After OK: the line stored.
    const CAutCerRec& Record() const { return m_edit.Record(); }

    QPushButton* BrowseButton() const { return m_pBrowse; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void OnBrowse();

    vo::db::Database* m_pDatabase;
    CTemplateEntryEdit m_edit;
    CMaskEdit* m_pLine = nullptr;
    CMaskEdit* m_pSummary = nullptr;
    CMaskEdit* m_pAccount = nullptr;
    CMaskEdit* m_pAmount = nullptr;
    CMaskEdit* m_pQuantity = nullptr;
    QRadioButton* m_pDebit = nullptr;
    QRadioButton* m_pCredit = nullptr;
    QRadioButton* m_pAllSubs = nullptr;
    QRadioButton* m_pUsedSubs = nullptr;
    QPushButton* m_pBrowse = nullptr;
};
