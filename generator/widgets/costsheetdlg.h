#pragma once

// The cost-sheet picker (dialog 932): the month cost sheets of the linked
// data set with the voucher in each of their four slots. OK takes one month
// (with a slot kind, only one whose slot is still free); Delete removes the
// latest month's sheet when the logged-in operator made it and no voucher
// was made from it.

#include "ui/widgets/vodlg.h"

#include <QDialog>

#include <string>

class QTreeWidget;

namespace vo::db {
class Database;
}

class CCostSheetDlg : public QDialog {
public:
    CCostSheetDlg(int month, const std::string& caption, int icon, vo::db::Database& linked,
                  QWidget* parent = nullptr);
    // 0 no slot test, 1 to 4 the document kind whose slot must be free.
    int m_nSlotKind = 0;
    int Month() const { return m_month; }
    QTreeWidget* List() const { return m_list; }
    void accept() override;

    bool CanDelete();
    // Deletes the selected month's sheet when allowed (no question asked).
    void Delete();
    void Refill();

private:
    int SelectedMonth() const;
    vo::db::Database& m_db;
    QTreeWidget* m_list = nullptr;
    int m_month = 0;
};
