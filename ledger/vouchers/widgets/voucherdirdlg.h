#pragma once

// Dialog 878 记账凭证, the voucher directory: the vouchers of the open year
// file narrowed by month, class, maker, reviewer and four check boxes, from
// which the user chooses the vouchers to open (or to sum, for the voucher
// summary). The filters and the last choice live in the template
// parameters of the document that opened it, so the next opening shows the
// same vouchers selected.

#include "ui/widgets/vodlg.h"

class CVoDoc;
class CVoucherDirList;
class QCheckBox;
class QComboBox;

class CVoucherDirDlg : public CVoDlg {
    Q_OBJECT
public:
    static constexpr int kDialog = 878;
    // Controls.
    enum : int {
        kList = 1000,
        kMonthCombo = 1001,
        kClassCombo = 1002,
        kCanReviewCheck = 1003,
        kCanCancelCheck = 1004,
        kMakerCombo = 1005,
        kReviewerCombo = 1006,
        kReviewedCheck = 1007,
        kNotReviewedCheck = 1008,
    };

    CVoucherDirDlg(CVoDoc& document, int mode, QWidget* parent = nullptr);
    ~CVoucherDirDlg() override;

    // Runs the directory for a voucher document: true when vouchers were
    // chosen, browse set for 逐张浏览.
    static bool Run(CVoDoc& document, bool& browse);

    // The list refilled and the combo boxes showing the filters.
    void Reload();
    // The filters and the choice back into the template parameters.
    void StoreParams();
    bool Browse() const;

    CVoucherDirList& List() const { return *m_pList; }
    QComboBox* Combo(int id) const;
    QCheckBox* Check(int id) const;

protected:
    bool OnInitDialog() override;
    bool Validate() override;
    void OnCancel() override;

private:
    void OnComboChosen(int id);
    void OnCheckClicked(int id);
    void ShowChecks();
    void FillOperators(QComboBox* combo, const std::string& current);

    CVoDoc& m_doc;
    CVoucherDirList* m_pList = nullptr;
};
