#pragma once

// Dialog 862 "账户属性设置、修改": the auxiliary accounting (quantity with a
// unit, or a foreign currency) of lowest-level accounts and the multi-column
// ledger page settings of the accounts chosen in the account browser. What
// it shows and writes is the ledger's (ledger/accountattributes.h).

#include "ledger/accounts/accountattributes.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class QCheckBox;
class QComboBox;
class QSpinBox;

class CAccountAttrDlg : public CPosDialog {
    Q_OBJECT
public:
    CAccountAttrDlg(int selector, vo::db::Database* db, const QString& parentCode, const QStringList& codes,
                    QWidget* parent = nullptr);
    ~CAccountAttrDlg() override;

    QCheckBox* QuantityBox() const { return m_pQuantity; }
    CMaskEdit* UnitEdit() const { return m_pUnit; }
    QCheckBox* CurrencyBox() const { return m_pCurrency; }
    QComboBox* CurrencyList() const { return m_pCurrencies; }
    QCheckBox* MultiColumnBox() const { return m_pMulti; }
    QCheckBox* DebitColumnBox() const { return m_pDebit; }
    QSpinBox* WidthBox() const { return m_pWidth; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void OnAuxClicked(QCheckBox* clicked, QCheckBox* other);

    CAccountAttributes m_attr;
    QCheckBox* m_pQuantity = nullptr;
    CMaskEdit* m_pUnit = nullptr;
    QCheckBox* m_pCurrency = nullptr;
    QComboBox* m_pCurrencies = nullptr;
    QCheckBox* m_pMulti = nullptr;
    QCheckBox* m_pDebit = nullptr;
    QSpinBox* m_pWidth = nullptr;
};
