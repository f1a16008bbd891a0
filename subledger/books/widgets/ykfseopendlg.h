#pragma once

// Dialog 964 "打开余额及发生额表": the ledger's book query dialog (870)
// with the sub-ledger's choices below it: the first and second project,
// the unit (each with its picker) and the dimension whose sub-items make
// the rows. The account edit and its browse button carry this dialog's own
// numbers.

#include "ledger/books/widgets/bookquerydlg.h"

class CYkFseDoc;
class QComboBox;
class QPushButton;

class CYkFseOpenDlg : public CBookQueryDlg {
    Q_OBJECT
public:
    static constexpr int kDialog = 964;
    enum Control : int {
        kProject0Pick = 1030,
        kProject1Pick = 1031,
        kUnitPick = 1032,
        kDimension = 1178,
        kAccount = 1179,
        kAccountBrowse = 1180,
        kProject0 = 1181,
        kProject1 = 1182,
        kUnit = 1183,
    };

    CYkFseOpenDlg(CYkFseDoc& doc, QWidget* parent = nullptr);
    ~CYkFseOpenDlg() override;

    // Runs the dialog on the document; true on OK with its fields set.
    static bool Run(CYkFseDoc& doc);

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    void OnAccountChanged();
    // The project subject list of the account's type (d 0, 1) or the unit
    // list (d 2), picking; OK puts the choice into the code edit.
    void Pick(int d);

    CYkFseDoc& m_doc;
    QLineEdit* m_pCode[3] = {nullptr, nullptr, nullptr};
    QPushButton* m_pPick[3] = {nullptr, nullptr, nullptr};
    QComboBox* m_pDimension = nullptr;
    std::string m_types[2];
};
