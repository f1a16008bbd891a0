#pragma once

// The two small payroll set-up dialogs: 911 sets the employee code length
// (recoding every employee and value), 912 starts a pay month from an
// earlier one (its employees and carried values).

#include "ui/widgets/vodlg.h"

class QComboBox;
namespace vo::db {
class Database;
}

class CStaffCodeLenDlg : public CVoDlg {
    Q_OBJECT
public:
    explicit CStaffCodeLenDlg(vo::db::Database& db, QWidget* parent = nullptr);
    static void Run(vo::db::Database& db);

    QComboBox* m_pLength;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
};

class CPayCopyMonthDlg : public CVoDlg {
    Q_OBJECT
public:
    explicit CPayCopyMonthDlg(vo::db::Database& db, QWidget* parent = nullptr);
    static void Run(vo::db::Database& db);

    QComboBox* m_pFrom;
    QComboBox* m_pTo;
    // Whether opening found months to copy from (else the dialog closed at once).
    bool HasMonths() const { return m_bHasMonths; }
    void OnCopy();

protected:
    bool OnInitDialog() override;

private:
    vo::db::Database& m_db;
    bool m_bHasMonths = false;
};
