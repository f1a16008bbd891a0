#pragma once

// The currency list of the currencies dialog: one row per currency of the
// year file (code, name, gain/loss account) with add, modify, delete, copy
// and paste from another year file. Every change goes to the year file at
// once and the list is filled again from it.

#include "ledger/accounts/currencies.h"
#include "ledger/widgets/yearfilelist.h"

class CCurrencyList : public CYearFileList {
    Q_OBJECT
public:
    explicit CCurrencyList(QWidget* parent = nullptr);

    // One per row, in list order.
    CCurrencyArray m_records;

    void Fill();
    // Selects only the row of the code and shows it; false when there is none.
    bool SelectCode(const std::string& code);
    // The code of the one selected row; empty unless exactly one is selected.
    std::string SelectedCode() const;

    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

protected:
    int GetListNumber() override;
    void GetIcons(QList<QIcon>& icons) override;
};
