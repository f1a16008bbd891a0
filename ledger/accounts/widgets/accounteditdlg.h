#pragma once

// Dialog 861: adds an account under the browser's current parent or changes
// the code and name of one; in the browser's opening-balance form also its
// opening balance (direction and amount, with quantity and unit price or
// foreign amount and rate). The code is edited as its last part only. What
// it proposes and stores is the ledger's (ledger/accountedit.h).

#include "ledger/accounts/accountedit.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;

class CAccountEditDlg : public CPosDialog {
    Q_OBJECT
public:
    // selector 1: SUBT with P0, 0: XM with PX. code: the account to change,
    // or for a new one the account selected in the browser (or empty).
    CAccountEditDlg(int selector, vo::db::Database* db, const QString& parentCode, const QString& code,
                    bool isNew, QWidget* parent = nullptr);
    ~CAccountEditDlg() override;

    // Set by the browser before the dialog is shown.
    bool m_bOpeningFlag = false;
    int m_nDirection = 1; // 1 debit, -1 credit; after OK the direction chosen

    // After OK: the full code stored.
    QString StoredCode() const;

    CMaskEdit* CodeEdit() const { return m_pCode; }
    CMaskEdit* NameEdit() const { return m_pName; }
    CMaskEdit* QuantityEdit() const { return m_pQuantity; }
    CMaskEdit* PriceEdit() const { return m_pPrice; }
    CMaskEdit* AmountEdit() const { return m_pAmount; }
    QRadioButton* DebitButton() const { return m_pDebit; }
    QRadioButton* CreditButton() const { return m_pCredit; }
    int BalanceLayout() const { return m_edit.BalanceLayout(); }

public slots:
    // Leaving the quantity or the amount sets the unit price; leaving the
    // unit price sets the amount.
    void OnQuantityOrAmountLeft();
    void OnPriceLeft();

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void ArrangeBalanceRows();

    CAccountEdit m_edit;
    std::string m_shownPrice; // the unit price or rate as last shown
    QLabel* m_pPrefix = nullptr;
    CMaskEdit* m_pCode = nullptr;
    CMaskEdit* m_pName = nullptr;
    QLabel* m_pDirectionLabel = nullptr;
    QGroupBox* m_pDirectionFrame = nullptr;
    QRadioButton* m_pDebit = nullptr;
    QRadioButton* m_pCredit = nullptr;
    QLabel* m_pFirstLabel = nullptr;
    QLabel* m_pSecondLabel = nullptr;
    QLabel* m_pThirdLabel = nullptr;
    QLabel* m_pUnit = nullptr;
    CMaskEdit* m_pQuantity = nullptr;
    CMaskEdit* m_pPrice = nullptr;
    CMaskEdit* m_pAmount = nullptr;
    QGridLayout* m_pGrid = nullptr;
};
