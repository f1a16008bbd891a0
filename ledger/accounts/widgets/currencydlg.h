#pragma once

// Dialog 863 "外币币种设置...": the foreign currencies of the open year file
// on the left, the exchange rates of the currency chosen there on the right.
// One of the two lists is active (an arrow beside the titles shows which);
// 增加, 修改 and 删除 work on it, and Enter modifies. Everything is stored as
// the user goes; the dialog closes only through 关闭 or Escape.

#include "ledger/accounts/widgets/currencylist.h"
#include "ledger/accounts/widgets/ratelist.h"
#include "ui/widgets/posdialog.h"

class QLabel;
class QPushButton;

class CCurrencyDlg : public CPosDialog {
    Q_OBJECT
public:
    explicit CCurrencyDlg(vo::db::Database* db, QWidget* parent = nullptr);
    ~CCurrencyDlg() override;

    // The set-up command 43501: runs the dialog modally on the year file.
    static void Run(vo::db::Database& db);

    CCurrencyList& Currencies() { return m_currencies; }
    CRateList& Rates() { return m_rates; }
    // 1 the currency list, 0 the rate list.
    int ActiveList() const { return m_nActive; }
    // The arrow's picture: 413 for the currency list, 414 for the rate list.
    int MarkerPicture() const { return m_nActive == 1 ? 413 : 414; }
    QPushButton* Button(int id) const;
    void SetActive(int active);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVoListCtrl& Active();
    void RunOnActive(int command);
    void UpdateButtons();
    void OnCurrencyChanged();

    CCurrencyList m_currencies;
    CRateList m_rates;
    int m_nActive = 1;
    QLabel* m_pMarker = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pModify = nullptr;
    QPushButton* m_pDelete = nullptr;
};
