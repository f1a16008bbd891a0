#pragma once

// Dialog 814: the thirteen dates of the accounting calendar, changed one at a
// time. A confirmed date is offered to the modules, announced and stored at
// once (businessmonth.h).

#include "admin/calendar.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace vo::db {
class Database;
}

class CBusinessMonthList : public CVoListCtrl {
    Q_OBJECT
public:
    CBusinessMonthList(vo::db::Database& db, int year, QWidget* parent);
    // Reads the calendar rows (at most 13) and shows them.
    void Load();
    CalendarRowArray& Rows() { return m_rows; }
    // Makes the list high enough for that many rows and wide enough for its columns.
    void FitRows(int rows);

protected:
    bool IsCommandEnabled(int nId) override;
    void InitPopupMenu(QMenu& menu) override;
    void OnOpen() override { OnModify(); }
    void OnModify() override;

signals:
    void EditRequested();

private:
    vo::db::Database& m_db;
    int m_year;
    CalendarRowArray m_rows;
};

class CBusinessMonthDlg : public CVoDlg {
    Q_OBJECT
public:
    CBusinessMonthDlg(vo::db::Database& db, int year, QWidget* parent = nullptr);

    // Offers, announces and stores one date; false when a module refused.
    virtual bool SavePeriodDate(int csn, const std::string& newDate, const std::string& oldDate);
    // Checks and stores the typed date of the selected row (button 1015).
    void Confirm();
    // Starts editing the selected row.
    void StartEdit();
    void SelectRow(int row);
    QLineEdit* DateEdit() const { return m_edit; }
    CBusinessMonthList* List() const { return m_list; }

protected:
    bool OnInitDialog() override;

private:
    vo::db::Database& m_db;
    int m_year;
    int m_selected = -1;
    CBusinessMonthList* m_list = nullptr;
    QLabel* m_name = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_confirm = nullptr;
};
