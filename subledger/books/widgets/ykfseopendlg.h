#pragma once

// Dialog 964 "打开余额及发生额表": the ledger's book query dialog (870)
// with the sub-ledger's choices below it: the first and second project,
// the unit and the dimension whose sub-items make the rows.

#include "ledger/books/widgets/bookquerydlg.h"

class CYkFseDoc;
class QComboBox;

class CYkFseOpenDlg : public CBookQueryDlg {
    Q_OBJECT
public:
    static constexpr int kDialog = 964;
    enum Control : int { kDimension = 1178, kProject0 = 1181, kProject1 = 1182, kUnit = 1183 };

    CYkFseOpenDlg(CYkFseDoc& doc, QWidget* parent = nullptr);
    ~CYkFseOpenDlg() override;

    // Runs the dialog on the document; true on OK with its fields set.
    static bool Run(CYkFseDoc& doc);

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    void OnAccountChanged();

    CYkFseDoc& m_doc;
    QLineEdit* m_pCode[3] = {nullptr, nullptr, nullptr};
    QComboBox* m_pDimension = nullptr;
    std::string m_types[2];
};
