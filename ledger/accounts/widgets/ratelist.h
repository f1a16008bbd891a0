#pragma once

// The rate list of the currencies dialog: the exchange rates of the currency
// chosen in the currency list, by date, with add, modify and delete. Every
// change goes to the year file at once and the list is filled again from it.

#include "ledger/accounts/currencies.h"
#include "ui/widgets/volistctrl.h"

#include <functional>
#include <string>

namespace vo::db {
class Database;
}

class CRateList : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CRateList(QWidget* parent = nullptr);

    vo::db::Database* m_pDatabase = nullptr;
    // The currency whose rates are shown.
    std::string m_strCurrency;
    // One per row, in list order.
    CRateArray m_records;
    // The record handed to the edit dialog.
    CRateRecord m_working;
    // How many currencies the currency list has selected (a rate is added
    // only to exactly one).
    std::function<int()> m_selectedCurrencies;
    // Told after every change of the rows.
    std::function<void()> m_onChanged;

    void Fill();
    bool SelectDate(const std::string& date);

    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
    void GetIcons(QList<QIcon>& icons) override;

private:
    void Changed();
};
