#pragma once

// Dialog 874: adds or changes one entry template (number, name and fetch
// flag). What it proposes and stores is the ledger's
// (ledger/entrytemplateedit.h).

#include "ledger/vouchers/entrytemplateedit.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QComboBox;

class CTemplateEditDlg : public CVoDlg {
    Q_OBJECT
public:
    // record: the template to change, or for a new one the template chosen in the list.
    CTemplateEditDlg(vo::db::Database* db, const CAutDirRec& record, bool adding, QWidget* parent = nullptr);
    ~CTemplateEditDlg() override;

    // After OK: the template stored.
    const CAutDirRec& Record() const { return m_edit.Record(); }

    CMaskEdit* NumberEdit() const { return m_pNumber; }
    CMaskEdit* NameEdit() const { return m_pName; }
    QComboBox* FlagCombo() const { return m_pFlag; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    CTemplateEdit m_edit;
    CMaskEdit* m_pNumber = nullptr;
    CMaskEdit* m_pName = nullptr;
    QComboBox* m_pFlag = nullptr;
};
