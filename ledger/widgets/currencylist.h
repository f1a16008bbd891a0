#pragma once

// The currency list of the currencies dialog: one row per currency of the
// year file (code, name, gain/loss account) with add, modify, delete, copy
// and paste from another year file. Every change goes to the year file at
// once and the list is filled again from it.

#include "ledger/currencies.h"
#include "ui/widgets/volistctrl.h"

#include <functional>

namespace vo::db {
class Database;
}

class CCurrencyList : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CCurrencyList(QWidget* parent = nullptr);

    vo::db::Database* m_pDatabase = nullptr;
    // The record handed to the edit dialog.
    CCurrencyRecord m_current;
    // One per row, in list order.
    CCurrencyArray m_records;
    // Told after every change of the rows or of the selection it made.
    std::function<void()> m_onChanged;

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
    int OnSelectAll() override;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override;
    QString GetDatabaseName() override;
    void GetIcons(QList<QIcon>& icons) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Changed();
};
