#pragma once

// The opening dialogs of the cash journals' entry sheets: 880 按账户录入数据
// (year, month and account of template 120) and 881 按日期录入数据 (the date
// of template 121). Their checks are the engine's (cash/journalparams.h).

#include "ui/widgets/vodlg.h"

#include <string>

class CMaskEdit;
class QCheckBox;
class QPushButton;
namespace vo::db {
class Database;
}

class CEntryByAccountDlg : public CVoDlg {
    Q_OBJECT
public:
    CEntryByAccountDlg(vo::db::Database& db, QWidget* parent = nullptr);

    std::string m_sYear;
    std::string m_sMonth;
    std::string m_sAccount;
    bool m_bReadOnly = false;
    // After OK: YYYYMM.
    std::string m_sYearMonth;

    CMaskEdit* YearEdit() const { return m_pYear; }
    CMaskEdit* MonthEdit() const { return m_pMonth; }
    CMaskEdit* AccountEdit() const { return m_pAccount; }
    QCheckBox* ReadOnlyBox() const { return m_pReadOnly; }
    QPushButton* OpenButton() const { return m_pOpen; }
    // Button 1193: the journal accounts, positioned at the typed code.
    void OnBrowse();

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void UpdateOpenButton();

    vo::db::Database& m_db;
    CMaskEdit* m_pYear = nullptr;
    CMaskEdit* m_pMonth = nullptr;
    CMaskEdit* m_pAccount = nullptr;
    QCheckBox* m_pReadOnly = nullptr;
    QPushButton* m_pOpen = nullptr;
};

class CEntryByDateDlg : public CVoDlg {
    Q_OBJECT
public:
    CEntryByDateDlg(vo::db::Database& db, QWidget* parent = nullptr);

    std::string m_sYear;
    std::string m_sMonth;
    std::string m_sDay;
    bool m_bReadOnly = false;
    // After OK: YYYYMMDD.
    std::string m_sDate;

    CMaskEdit* YearEdit() const { return m_pYear; }
    CMaskEdit* MonthEdit() const { return m_pMonth; }
    CMaskEdit* DayEdit() const { return m_pDay; }
    QCheckBox* ReadOnlyBox() const { return m_pReadOnly; }

protected:
    // With no journal account at all the dialog is cancelled at once.
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
    CMaskEdit* m_pYear = nullptr;
    CMaskEdit* m_pMonth = nullptr;
    CMaskEdit* m_pDay = nullptr;
    QCheckBox* m_pReadOnly = nullptr;
};
